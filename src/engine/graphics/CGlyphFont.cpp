#include "engine/graphics/CGlyphFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "platform/CodePage.h"

namespace vexa {

namespace {

uint32_t glyphLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putPixel(uint8_t* p, uint32_t colour) {
    p[0] = uint8_t(colour);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour >> 16);
    p[3] = uint8_t(colour >> 24);
}

}  // namespace

bool GlyphTable::Glyph(uint16_t character, S_GLYPH_RECORD* out) const {
    if (!data) return false;
    const uint32_t index = uint32_t(data[size_t(character) * 2]) | uint32_t(data[size_t(character) * 2 + 1]) << 8;
    if (index >= recordCount) return false;
    const uint8_t* r = data + kGlyphCharacterMapBytes + size_t(index) * kGlyphRecordBytes;
    out->width = r[0];
    out->height = r[1];
    out->offsetX = int8_t(r[2]);
    out->bearingY = int8_t(r[3]);
    out->advanceX = int8_t(r[4]);
    out->offsetXV = int8_t(r[5]);
    out->offsetYV = int8_t(r[6]);
    out->advanceY = int8_t(r[7]);
    out->bitmap = glyphLe32(r + 8);
    return true;
}

CGlyphFont* CGlyphFont::Create(const void* fontData, size_t fontBytes, const void* bitmapData, size_t bitmapBytes) {
    if (!fontData || fontBytes < 32 || fontBytes > 0xFFFFFFFFu || (!bitmapData && bitmapBytes)) return nullptr;
    const auto* f = static_cast<const uint8_t*>(fontData);
    const uint64_t words = fontBytes / 4;
    const uint32_t paletteCount = glyphLe32(f + 24), palettePosition = glyphLe32(f + 28);
    // The glyph-table offsets fill the words between the header and the
    // palettes.
    const uint64_t paletteWord = 8 + uint64_t(palettePosition);
    if (paletteWord + uint64_t(paletteCount) * 16 > words) return nullptr;
    for (uint32_t i = 0; i < palettePosition; ++i) {
        const uint64_t offset = glyphLe32(f + 32 + size_t(i) * 4);
        if (offset + kGlyphCharacterMapBytes > fontBytes) return nullptr;
    }
    auto* font = new (std::nothrow) CGlyphFont;
    if (!font) return nullptr;
    font->font_.assign(f, f + fontBytes);
    if (bitmapBytes) {
        const auto* b = static_cast<const uint8_t*>(bitmapData);
        font->bitmaps_.assign(b, b + bitmapBytes);
    }
    font->tableCount_ = palettePosition;
    font->paletteCount_ = paletteCount;
    font->palettes_.resize(size_t(paletteCount) * 16);
    for (size_t i = 0; i < font->palettes_.size(); ++i)
        font->palettes_[i] = glyphLe32(f + (paletteWord + i) * 4);
    return font;
}

void CGlyphFont::Destroy() {
    this->~CGlyphFont();
    ::operator delete(this);
}

GlyphTable CGlyphFont::Table(uint32_t index) const {
    if (index >= tableCount_) return {};
    const uint32_t offset = glyphLe32(font_.data() + 32 + size_t(index) * 4);
    const size_t records = font_.size() - offset - kGlyphCharacterMapBytes;
    return {font_.data() + offset, uint32_t(records / kGlyphRecordBytes)};
}

const uint32_t* CGlyphFont::Palette(uint32_t index) const {
    return index < paletteCount_ ? palettes_.data() + size_t(index) * 16 : nullptr;
}

bool CGlyphFont::DecodeBitmap(const S_GLYPH_RECORD& g, const uint32_t* palette, uint8_t* dst, uint32_t pitch) const {
    const uint64_t offset = g.BitmapOffset();
    const uint32_t w = g.width, h = g.height;
    const uint64_t available = offset <= bitmaps_.size() ? bitmaps_.size() - offset : 0;
    if (offset > bitmaps_.size()) return false;
    const uint8_t* src = bitmaps_.data() + offset;
    auto colour = [&](uint32_t index) { return palette ? palette[index & 15] : 0u; };
    switch (g.Encoding()) {
        case 0: {
            const uint32_t rowBytes = (w + 1) / 2;
            if (uint64_t(rowBytes) * h > available) return false;
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) {
                    const uint8_t b = src[size_t(y) * rowBytes + x / 2];
                    putPixel(dst + size_t(y) * pitch + size_t(x) * 4, colour(x % 2 == 0 ? b >> 4 : b & 15));
                }
            return true;
        }
        case 1: {
            // Runs continue across row ends; a run is cut at the glyph's end.
            const uint64_t total = uint64_t(w) * h;
            uint64_t done = 0;
            size_t at = 0;
            while (done < total) {
                if (at >= available) return false;
                const uint8_t b = src[at++];
                const uint64_t n = std::min<uint64_t>(uint64_t(b >> 4) + 1, total - done);
                for (uint64_t i = 0; i < n; ++i, ++done)
                    putPixel(dst + size_t(done / w) * pitch + size_t(done % w) * 4, colour(b & 15));
            }
            return true;
        }
        case 2: {
            if (uint64_t(w) * h > available) return false;
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) {
                    const uint8_t v = src[size_t(y) * w + x];
                    putPixel(dst + size_t(y) * pitch + size_t(x) * 4, uint32_t(v) * 0x01010101u);
                }
            return true;
        }
        default:
            return false;
    }
}

uint32_t DecodeMultiByteChar(const char* text, uint16_t* character) {
    const auto lead = static_cast<uint8_t>(text[0]);
    const bool twoBytes = lead >= 0x81 && !(lead >= 0xA0 && lead <= 0xDF) && text[1] != 0;
    const uint32_t length = twoBytes ? 2 : 1;
    const std::u16string wide = platform::cp932ToUtf16(std::string_view(text, length));
    *character = wide.empty() ? 0 : uint16_t(wide[0]);
    return length;
}

uint32_t MeasureGlyphText16(const GlyphTable& table, bool vertical, float scale, const uint16_t* text,
                            uint32_t maxCount) {
    uint32_t total = 0;
    S_GLYPH_RECORD g;
    for (uint32_t i = 0; i < maxCount && text[i] != 0; ++i)
        if (table.Glyph(text[i], &g)) total += uint32_t(int32_t((vertical ? g.advanceY : g.advanceX) * scale));
    return total;
}

uint32_t MeasureGlyphTextMB(const GlyphTable& table, bool vertical, float scale, const char* text,
                            uint32_t maxCount) {
    uint32_t total = 0;
    S_GLYPH_RECORD g;
    for (uint32_t i = 0; i < maxCount && *text != 0; ++i) {
        uint16_t c = 0;
        text += DecodeMultiByteChar(text, &c);
        if (!table.Glyph(c, &g)) continue;
        const int32_t advance = vertical ? g.advanceY : g.advanceX;
        total += scale == 1.0f ? uint32_t(advance) : uint32_t(int32_t(advance * scale));
    }
    return total;
}

}  // namespace vexa
