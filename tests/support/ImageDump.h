#pragma once
// Reads render targets of the GPU stand-in back as RGBA8 pixels and dumps
// them as PAM images, so a failing pixel test leaves a picture to look at.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class GpuTexture;
}

namespace testsupport {

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;                // RGBA8, rows top to bottom
    uint32_t at(uint32_t x, uint32_t y) const;  // packed R | G << 8 | B << 16 | A << 24
};

// Level 0, slice 0 of the texture in any format the stand-in can decode.
RgbaImage readTarget(const platform::GpuTexture& texture);
// Writes a PAM file (RGB_ALPHA) into the test output folder and returns its
// path ("" when it cannot be written).
std::string dumpPam(const RgbaImage& image, const std::string& name);

}  // namespace testsupport
