#pragma once
// Builds ".g1h" morph files: sets of target models (".g1m" images) for one
// vertex stream set of the morphed model, with an optional group table.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct G1hSet {
    std::uint16_t streamSet = 0;
    std::vector<std::vector<std::uint8_t>> targets;  // complete model files
    std::uint32_t tail = 0;                          // unused bytes after the used part
    std::int32_t targetCountOverride = -1;
};

struct G1hFile {
    std::string version = "1200";
    std::vector<G1hSet> sets;
    std::vector<std::uint16_t> groups;  // "2200": set counts per group
};

std::vector<std::uint8_t> writeG1h(const G1hFile& file);

}  // namespace testsupport
