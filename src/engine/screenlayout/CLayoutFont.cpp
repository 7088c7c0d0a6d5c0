#include "engine/screenlayout/CLayoutFont.h"

#include "engine/graphics/CGlyphFont.h"

namespace vexa::scl {

bool CLayoutFont::Glyph(std::uint32_t fontIndex, std::uint16_t code, SLayoutGlyph* out) const {
    if (!font_) return false;
    const GlyphTable table = font_->Table(fontIndex);
    S_GLYPH_RECORD record;
    if (!table || !table.Glyph(code, &record)) return false;
    if (out) *out = SLayoutGlyph{record.width, record.height, record.bearingY};
    return true;
}

bool CLayoutFont::HasTable(std::uint32_t fontIndex) const { return font_ && bool(font_->Table(fontIndex)); }

float CLayoutFont::RunWidth(const std::uint16_t* codes, const std::uint32_t* fonts, std::uint32_t count,
                            float scale) const {
    float width = 0.0f;
    for (std::uint32_t i = 0; i < count; ++i) {
        SLayoutGlyph g;
        if (Glyph(fonts[i], codes[i], &g)) width += float(g.advance) * scale;
    }
    return width;
}

SLayoutGlyph CLayoutFont::ReferenceGlyph(std::uint32_t fontIndex) const {
    SLayoutGlyph g;
    if (Glyph(fontIndex, 0x3042, &g) && g.advance) return g;
    Glyph(fontIndex, 'M', &g);
    return g;
}

}  // namespace vexa::scl
