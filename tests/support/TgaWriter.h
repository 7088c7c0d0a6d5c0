#pragma once
// Builds TGA images: the 18-byte header, image ID, colour map and pixel data
// as given, and a run-length packer for the encoded types.
#include <cstdint>
#include <vector>

namespace testsupport {

struct TgaImage {
    std::uint8_t imageType = 2;  // 1 colour-mapped, 2 true colour, 3 greyscale; +8 run-length encoded
    std::uint8_t colourMapType = 0;
    std::uint16_t firstEntry = 0;
    std::uint16_t mapLength = 0;
    std::uint8_t mapEntryBits = 0;
    std::int16_t width = 0, height = 0;
    std::uint8_t pixelBits = 24;
    std::uint8_t descriptor = 0;  // bit 4 right-to-left, bit 5 top-to-bottom
    std::vector<std::uint8_t> id;
    std::vector<std::uint8_t> map;
    std::vector<std::uint8_t> data;  // pixels as stored (raw, or packets)
};

std::vector<std::uint8_t> writeTga(const TgaImage& image);

// Run-length packets of raw pixels: runs of two or more equal pixels become
// repeat packets, the rest literal packets, at most 128 pixels each.
std::vector<std::uint8_t> tgaRunLength(const std::vector<std::uint8_t>& pixels, std::uint32_t bytesPerPixel);

}  // namespace testsupport
