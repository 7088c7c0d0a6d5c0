// The records of the bitmap fonts: glyphs, one font page with its glyphs,
// and every table of one language. The tables are made by the font tool
// together with the pages and compiled in; this header is all the made
// source needs.
#pragma once

#include <cstdint>

struct JFontGlyph {
    std::uint32_t code = 0;  // UTF-8 bytes packed big-endian
    std::uint16_t x = 0, y = 0;
    std::uint16_t width = 0, height = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t advance = 0;
    std::uint16_t kind = 0;  // 1: the line-break record
    std::uint16_t reserved = 0;
};
static_assert(sizeof(JFontGlyph) == 28, "glyph records are 28 bytes");

// One font page and its glyphs, sorted by code for the main fonts.
struct JFontData {
    std::uint16_t textureWidth = 0;
    std::uint16_t textureHeight = 0;
    const char* fileName = "";
    std::uint16_t glyphCount = 0;
    const JFontGlyph* glyphs = nullptr;
};

// Every table of one language: the six main fonts, the sub font's page and
// its 17 numeral styles.
struct JFontTableSet {
    static constexpr int kSubStyleCount = 17;
    JFontData mainFonts[6];
    JFontData subFont;
    JFontData subStyles[kSubStyleCount];
};

// The tables the font tool made for a language type (1..6; any other value
// gets the Japanese set, as the language's own tables would).
const JFontTableSet* JFont_generatedTables(int language);
