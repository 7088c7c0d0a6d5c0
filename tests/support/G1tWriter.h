#pragma once
// Builds ".g1t" texture files: every texture type, plain and block-compressed
// formats, every version, extended headers and extension records, with
// knobs for forged headers and offsets. The pixel filler lays out a
// texture's full mip chain as the file stores it and says where each GPU
// subresource's bytes are.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

struct G1tTexture {
    std::uint8_t type = 0;  // 0 2D, 1 cube, 2 volume, 3 2D array, 4 cube array; others make no texture
    std::uint8_t mips = 1;
    std::uint8_t format = 0;  // engine pixel-format code
    std::uint8_t widthExp = 0, heightExp = 0, depthExp = 0;
    std::uint8_t extensionCount = 0;
    // Record bytes 4..7 (address modes, filters, anisotropy); the
    // extended-header flag in byte 7's high nibble is added when `extended`.
    std::uint8_t sampling[4] = {0, 0, 0, 0};
    bool extended = false;
    std::uint32_t extendedSize = 12;  // written as given; bytes past 20 are zeros (up to 64 KiB)
    float lodBias = 0;
    std::uint32_t minLod = 0;
    std::uint32_t arraySize = 0;
    bool srgb = false;
    std::uint32_t width = 0, height = 0;  // stored when extendedSize reaches 16 and 20
    std::vector<std::uint8_t> pixels;     // stored as given
};

struct G1tFile {
    char version[4] = {'0', '6', '0', '0'};
    std::uint32_t platformValue = 0;  // versions from "0500"
    std::vector<G1tTexture> textures;
    std::vector<std::uint8_t> extensions;  // the extension-record table
    // Forgeries: added to the true header size (zeros are written for a
    // positive change), a texture count in place of the true one, and
    // changes to the offset entries.
    std::int32_t headerSizeDelta = 0;
    bool forgeCount = false;
    std::uint32_t forgedCount = 0;
    std::vector<std::int32_t> offsetDeltas;
};

std::vector<std::uint8_t> writeG1t(const G1tFile& file);

// An extension record: head {a, b, word count, 0} and the words.
void appendG1tExtension(std::vector<std::uint8_t>& table, std::uint8_t a, std::uint8_t b,
                        const std::vector<std::uint32_t>& words);

// Where the file keeps one GPU subresource (index slice x mips + level).
struct G1tSubresource {
    std::uint32_t index = 0, level = 0, slice = 0;
    std::size_t offset = 0;  // into the texture's pixels
    std::size_t bytes = 0;   // all its depth slices
    std::uint32_t width = 0, height = 0, depth = 1;
};

// The texture's size as the reader takes it (explicit sizes of 2D and array
// textures, else from the exponents).
std::uint32_t g1tWidth(const G1tTexture& t);
std::uint32_t g1tHeight(const G1tTexture& t);
// Fills `pixels` with a pattern for every level from `seed` and returns the
// subresources in file order. Formats known here: 0, 1, 2, 3, 4, 6, 7, 8,
// 15, 16, 95.
std::vector<G1tSubresource> fillG1tPixels(G1tTexture& t, std::uint32_t seed);
// Bytes one level takes in the file (per face, slice or depth slice).
std::size_t g1tLevelBytes(std::uint8_t format, std::uint32_t width, std::uint32_t height, bool rounded);

}  // namespace testsupport
