#pragma once
// The layout font as the text engine measures with it: per font index a
// glyph table of the glyph font data (advance width, height and signed
// vertical offset of each UTF-16 code, in font pixels).
#include <cstdint>

namespace vexa {

class CGlyphFont;

namespace scl {

struct SLayoutGlyph {
    std::uint8_t advance = 0;
    std::uint8_t height = 0;
    std::int8_t offset = 0;
};

class CLayoutFont {
public:
    explicit CLayoutFont(const CGlyphFont* font = nullptr) : font_(font) {}
    virtual ~CLayoutFont() = default;
    // False when the font has no table of that index or the code maps
    // outside it.
    virtual bool Glyph(std::uint32_t fontIndex, std::uint16_t code, SLayoutGlyph* out) const;
    // Whether the font has a glyph table of that index.
    virtual bool HasTable(std::uint32_t fontIndex) const;
    // Width of a run of characters, each in its own font, at the scale.
    float RunWidth(const std::uint16_t* codes, const std::uint32_t* fonts, std::uint32_t count, float scale) const;
    // The glyph of U+3042, or of "M" without one.
    SLayoutGlyph ReferenceGlyph(std::uint32_t fontIndex) const;

private:
    const CGlyphFont* font_;
};

}  // namespace scl
}  // namespace vexa
