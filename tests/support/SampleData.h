// Where the repository's sample data lives, for tests that boot on it. The
// build passes the source folder in, so the answer does not depend on how a
// compiler cache rewrites source paths.
#pragma once

#include <filesystem>

namespace testsupport {

inline std::filesystem::path sampleDataRoot() {
    return std::filesystem::path(BRISAL_SOURCE_DIR) / "data" / "sample";
}

}  // namespace testsupport
