#pragma once
// Builds the two data blocks of a bitmap font: the font data (glyph tables
// with character maps and records, palettes) and the glyph bitmap data in
// the three encodings, with knobs for forged offsets.
#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

struct GlyphSpec {
    std::uint16_t character = 0;  // the character map sends it to this glyph
    std::uint8_t width = 0, height = 0;
    std::int8_t offsetX = 0, bearingY = 0, advanceX = 0;
    std::int8_t offsetXV = 0, offsetYV = 0, advanceY = 0;
    std::uint8_t encoding = 0;  // 0 4-bit, 1 run-length, 2 8-bit; others store no pixels
    // width x height values: palette indices (encodings 0, 1) or bytes (2).
    std::vector<std::uint8_t> pixels;
    bool forgeBitmapOffset = false;
    std::uint32_t forgedBitmapOffset = 0;
};

struct GlyphFontLayout {
    // One glyph table per font index; characters not listed map to glyph 0.
    std::vector<std::vector<GlyphSpec>> tables;
    std::vector<std::array<std::uint32_t, 16>> palettes;
    // When set, the character map entry of `forgedCharacter` in table 0.
    bool forgeMapEntry = false;
    std::uint16_t forgedCharacter = 0;
    std::uint16_t forgedIndex = 0;
    std::int64_t tableOffsetDelta = 0;  // added to every table offset
};

struct GlyphFontBytes {
    std::vector<std::uint8_t> font;
    std::vector<std::uint8_t> bitmaps;
};

GlyphFontBytes writeGlyphFont(const GlyphFontLayout& layout);

}  // namespace testsupport
