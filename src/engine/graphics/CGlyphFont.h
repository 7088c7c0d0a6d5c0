#pragma once
// Bitmap fonts of the glyph-text renderer: the font data (glyph tables with
// their character maps and glyph records, colour palettes) and the glyph
// bitmap data, kept together in one reference-counted resource. Every
// offset and index taken from the data is checked against the bytes held.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/CResource.h"

namespace vexa {

struct S_GLYPH_RECORD {
    uint8_t width = 0;
    uint8_t height = 0;
    int8_t offsetX = 0;    // horizontal: pen to bitmap left
    int8_t bearingY = 0;   // horizontal: baseline to bitmap top, upwards
    int8_t advanceX = 0;
    int8_t offsetXV = 0;   // vertical: column centre to bitmap left
    int8_t offsetYV = 0;   // vertical: pen to bitmap top
    int8_t advanceY = 0;
    uint32_t bitmap = 0;   // bits 0-27 offset into the bitmap data, 28-31 encoding

    uint32_t BitmapOffset() const { return bitmap & 0x0FFFFFFFu; }
    uint32_t Encoding() const { return bitmap >> 28; }
};

constexpr uint32_t kGlyphCharacterMapBytes = 65536 * 2;
constexpr uint32_t kGlyphRecordBytes = 12;

// One glyph table: the character map followed by `recordCount` records.
struct GlyphTable {
    const uint8_t* data = nullptr;
    uint32_t recordCount = 0;

    explicit operator bool() const { return data != nullptr; }
    // The record the character map gives for `character`; false when the
    // map sends it past the records.
    bool Glyph(uint16_t character, S_GLYPH_RECORD* out) const;
};

class CGlyphFont : public CThreadSafeResource {
public:
    // Copies both blocks. Null when the font data is too short for its
    // header, its palettes or any glyph table it lists.
    static CGlyphFont* Create(const void* fontData, size_t fontBytes, const void* bitmapData, size_t bitmapBytes);
    void Destroy() override;

    uint32_t TableCount() const { return tableCount_; }
    uint32_t PaletteCount() const { return paletteCount_; }
    // Empty for an index past the tables.
    GlyphTable Table(uint32_t index) const;
    // 16 colours (alpha in the top byte), or null.
    const uint32_t* Palette(uint32_t index) const;
    // Writes the glyph's width x height pixels, rows `pitch` bytes apart,
    // decoded by its encoding (0 and 1 through `palette`; a null palette
    // gives colour 0); nothing outside the glyph. False when the bitmap
    // offset or its data lie outside the bitmap data (nothing is written
    // then) or the encoding has no pixels.
    bool DecodeBitmap(const S_GLYPH_RECORD& glyph, const uint32_t* palette, uint8_t* destination,
                      uint32_t pitch) const;

private:
    CGlyphFont() = default;
    ~CGlyphFont() override = default;
    std::vector<uint8_t> font_;
    std::vector<uint8_t> bitmaps_;
    std::vector<uint32_t> palettes_;
    uint32_t tableCount_ = 0, paletteCount_ = 0;
};

// Sum of the advances (advanceY when vertical, else advanceX), each times
// `scale` truncated; stops at a 0 character or after `maxCount`.
uint32_t MeasureGlyphText16(const GlyphTable& table, bool vertical, float scale, const uint16_t* text,
                            uint32_t maxCount);
// The same over multibyte (code page 932) text; a scale of exactly 1 sums
// the advances as integers.
uint32_t MeasureGlyphTextMB(const GlyphTable& table, bool vertical, float scale, const char* text,
                            uint32_t maxCount);
// Bytes of the next character (1 or 2) and its UTF-16 code unit: a lead
// byte 0x81 or above outside 0xA0-0xDF starts a two-byte character. A lead
// byte followed by the terminating 0 is taken as one byte.
uint32_t DecodeMultiByteChar(const char* text, uint16_t* character);

}  // namespace vexa
