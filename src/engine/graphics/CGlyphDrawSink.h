#pragma once
// Glyph quads recorded into a display list: the glyph cache texture bound to
// the pixel stage's first slot, each quad an immediate textured quad whose
// vertex colours modulate the glyph bitmap.
#include <cstdint>

#include "engine/graphics/CGlyphBatch.h"

namespace vexa {

class CDisplayList;

class CGlyphDrawSink : public IGlyphQuadSink {
public:
    // The immediate pixel mode that multiplies texture and vertex colour.
    static constexpr uint32_t kGlyphPixelMode = 3;

    explicit CGlyphDrawSink(CDisplayList* list) : list_(list) {}
    ~CGlyphDrawSink() override;
    CGlyphDrawSink(const CGlyphDrawSink&) = delete;
    CGlyphDrawSink& operator=(const CGlyphDrawSink&) = delete;

    void SetGlyphTexture(CTexture* texture) override;
    void DrawQuad2D(const int32_t corners[8], const float uvs[8], const uint32_t colours[4],
                    uint32_t quadParam) override;
    // Closes the immediate batch the quads opened; further quads open a new one.
    void Finish();

private:
    CDisplayList* list_;
    bool open_ = false;
};

}  // namespace vexa
