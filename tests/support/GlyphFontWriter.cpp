#include "support/GlyphFontWriter.h"

namespace testsupport {
namespace {

void storeU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<std::uint8_t> encode(const GlyphSpec& g) {
    std::vector<std::uint8_t> out;
    const std::size_t w = g.width, h = g.height;
    switch (g.encoding) {
        case 0:
            for (std::size_t y = 0; y < h; ++y)
                for (std::size_t x = 0; x < w; x += 2) {
                    const std::uint8_t hi = g.pixels[y * w + x] & 15;
                    const std::uint8_t lo = x + 1 < w ? g.pixels[y * w + x + 1] & 15 : 0;
                    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
                }
            break;
        case 1:
            for (std::size_t i = 0; i < w * h;) {
                std::size_t run = 1;
                while (i + run < w * h && run < 16 && g.pixels[i + run] == g.pixels[i]) ++run;
                out.push_back(static_cast<std::uint8_t>((run - 1) << 4 | (g.pixels[i] & 15)));
                i += run;
            }
            break;
        case 2:
            out = g.pixels;
            break;
        default:
            break;
    }
    return out;
}

}  // namespace

GlyphFontBytes writeGlyphFont(const GlyphFontLayout& layout) {
    GlyphFontBytes out;
    const auto tables = static_cast<std::uint32_t>(layout.tables.size());
    const auto palettes = static_cast<std::uint32_t>(layout.palettes.size());
    out.font.assign(32 + 4 * std::size_t(tables) + 64 * std::size_t(palettes), 0);
    storeU32(out.font, 24, palettes);
    storeU32(out.font, 28, tables);
    for (std::uint32_t p = 0; p < palettes; ++p)
        for (int c = 0; c < 16; ++c)
            storeU32(out.font, 32 + 4 * std::size_t(tables) + 64 * std::size_t(p) + 4 * std::size_t(c),
                     layout.palettes[p][std::size_t(c)]);
    for (std::uint32_t t = 0; t < tables; ++t) {
        const std::size_t at = out.font.size();
        storeU32(out.font, 32 + 4 * std::size_t(t),
                 static_cast<std::uint32_t>(std::int64_t(at) + layout.tableOffsetDelta));
        const std::vector<GlyphSpec>& glyphs = layout.tables[t];
        out.font.resize(at + 131072 + 12 * glyphs.size(), 0);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const GlyphSpec& g = glyphs[i];
            out.font[at + 2 * std::size_t(g.character)] = static_cast<std::uint8_t>(i);
            out.font[at + 2 * std::size_t(g.character) + 1] = static_cast<std::uint8_t>(i >> 8);
            const std::size_t r = at + 131072 + 12 * i;
            out.font[r + 0] = g.width;
            out.font[r + 1] = g.height;
            out.font[r + 2] = static_cast<std::uint8_t>(g.offsetX);
            out.font[r + 3] = static_cast<std::uint8_t>(g.bearingY);
            out.font[r + 4] = static_cast<std::uint8_t>(g.advanceX);
            out.font[r + 5] = static_cast<std::uint8_t>(g.offsetXV);
            out.font[r + 6] = static_cast<std::uint8_t>(g.offsetYV);
            out.font[r + 7] = static_cast<std::uint8_t>(g.advanceY);
            const auto offset = static_cast<std::uint32_t>(out.bitmaps.size());
            const std::vector<std::uint8_t> bits = encode(g);
            out.bitmaps.insert(out.bitmaps.end(), bits.begin(), bits.end());
            const std::uint32_t stored = g.forgeBitmapOffset ? g.forgedBitmapOffset : offset;
            storeU32(out.font, r + 8, (stored & 0x0FFFFFFFu) | std::uint32_t(g.encoding & 15) << 28);
        }
        if (t == 0 && layout.forgeMapEntry) {
            out.font[at + 2 * std::size_t(layout.forgedCharacter)] = static_cast<std::uint8_t>(layout.forgedIndex);
            out.font[at + 2 * std::size_t(layout.forgedCharacter) + 1] = static_cast<std::uint8_t>(layout.forgedIndex >> 8);
        }
    }
    return out;
}

}  // namespace testsupport
