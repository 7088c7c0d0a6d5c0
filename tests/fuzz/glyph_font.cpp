// Glyph fonts: the first four bytes split the rest into font data and glyph
// bitmap data; every glyph the first tables give for the first 512
// characters is decoded into a buffer of exactly its size, and text is
// measured.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/CGlyphFont.h"
#include "support/GlyphFontWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t split = (size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24);
    const size_t rest = size - 4;
    const size_t fontBytes = split < rest ? split : rest;
    vexa::CGlyphFont* font = vexa::CGlyphFont::Create(data + 4, fontBytes, data + 4 + fontBytes, rest - fontBytes);
    if (!font) return 0;
    std::vector<uint16_t> text;
    for (uint32_t t = 0; t < font->TableCount() && t < 4; ++t) {
        const vexa::GlyphTable table = font->Table(t);
        for (uint32_t c = 0; c < 512; ++c) {
            vexa::S_GLYPH_RECORD g;
            if (!table.Glyph(uint16_t(c), &g)) continue;
            std::vector<uint8_t> pixels(size_t(g.width) * g.height * 4);
            font->DecodeBitmap(g, font->Palette(c % 3), pixels.data(), uint32_t(g.width) * 4);
            text.push_back(uint16_t(c));
        }
        text.push_back(0);
        vexa::MeasureGlyphText16(table, t % 2 != 0, 0.75f, text.data(), 0xFFFFFFFFu);
        const char mb[] = {'a', char(0x82), char(0xA0), char(0xB1), char(0x82), 0};
        vexa::MeasureGlyphTextMB(table, false, 1.0f, mb, 0xFFFFFFFFu);
    }
    font->Release();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::GlyphFontLayout layout;
    std::array<uint32_t, 16> palette{};
    for (uint32_t i = 0; i < 16; ++i) palette[i] = 0xFF000000u | i * 0x111111u;
    layout.palettes = {palette};
    std::vector<testsupport::GlyphSpec> glyphs;
    for (uint8_t e = 0; e < 4; ++e) {
        testsupport::GlyphSpec g;
        g.character = uint16_t('A' + e);
        g.width = uint8_t(3 + e);
        g.height = 4;
        g.encoding = e;
        g.advanceX = g.advanceY = 5;
        g.pixels.assign(size_t(g.width) * g.height, uint8_t(e * 3 + 1));
        glyphs.push_back(g);
    }
    layout.tables = {glyphs};
    const testsupport::GlyphFontBytes b = testsupport::writeGlyphFont(layout);
    std::vector<uint8_t> seed = {uint8_t(b.font.size()), uint8_t(b.font.size() >> 8), uint8_t(b.font.size() >> 16),
                                 uint8_t(b.font.size() >> 24)};
    seed.insert(seed.end(), b.font.begin(), b.font.end());
    seed.insert(seed.end(), b.bitmaps.begin(), b.bitmaps.end());
    return {seed};
}
