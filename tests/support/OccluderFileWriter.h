#pragma once
// Builds "_COV" occluder files from quads, with knobs for forged headers.
#include <cstdint>
#include <vector>

namespace testsupport {

struct OccluderQuad {
    float points[4][4];
};

struct OccluderFile {
    std::vector<OccluderQuad> quads;
    // When set, written in place of the true values.
    bool forgeSize = false;
    std::uint32_t forgedSize = 0;
    bool forgeCount = false;
    std::uint32_t forgedCount = 0;
    char version[4] = {'0', '1', '0', '0'};
};

std::vector<std::uint8_t> writeOccluderFile(const OccluderFile& file);

}  // namespace testsupport
