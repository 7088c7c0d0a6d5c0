#pragma once
// Builds "_MHV" height-map images from a float grid, quantised the way the
// engine's in-memory builder does, with knobs for forged headers.
#include <cstdint>
#include <vector>

namespace testsupport {

struct HeightMapImage {
    std::uint32_t width = 1;   // cells along x
    std::uint32_t height = 1;  // cells along z
    float cellSize = 1.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    // (width + 1) x (height + 1) heights, row by row (x fastest); missing
    // entries are the minimum.
    std::vector<float> heights;
    // Attribute bytes per vertex in the same order; missing entries are 0.
    std::vector<std::uint8_t> attributes;
    // When set, written as the total-size field in place of the true size.
    bool forgeSize = false;
    std::uint32_t forgedSize = 0;
};

// q = truncate((h - min) / (max - min) * 16777215).
std::uint32_t quantizeHeight(float h, float minimum, float maximum);
std::vector<std::uint8_t> writeHeightMap(const HeightMapImage& image);

}  // namespace testsupport
