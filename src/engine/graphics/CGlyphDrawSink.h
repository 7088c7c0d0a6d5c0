#pragma once
// Glyph quads recorded into a display list: the glyph cache texture bound to
// the pixel stage's first slot, each quad an immediate textured quad whose
// vertex colours modulate the glyph bitmap, or, for distance-field fonts,
// drawn through the glyph batch's own pixel shader.
#include <cstdint>

#include "engine/graphics/CGlyphBatch.h"

namespace vexa {

class CDisplayList;

class CGlyphDrawSink : public IGlyphQuadSink {
public:
    // The immediate pixel mode that multiplies texture and vertex colour.
    static constexpr uint32_t kGlyphPixelMode = 3;
    // The immediate pixel mode of a caller's own pixel shader.
    static constexpr uint32_t kCustomPixelMode = 5;

    explicit CGlyphDrawSink(CDisplayList* list) : list_(list) {}
    ~CGlyphDrawSink() override;
    CGlyphDrawSink(const CGlyphDrawSink&) = delete;
    CGlyphDrawSink& operator=(const CGlyphDrawSink&) = delete;

    void SetGlyphTexture(CTexture* texture) override;
    void SetGlyphShader(CPixelShader* shader, uint32_t alphaTestHandle, float alphaTest) override;
    void DrawQuad2D(const int32_t corners[8], const float uvs[8], const uint32_t colours[4],
                    uint32_t quadParam) override;
    // Closes the immediate batch the quads opened; further quads open a new one.
    void Finish();

private:
    bool Open();

    CDisplayList* list_;
    bool open_ = false;
    CPixelShader* shader_ = nullptr;
    uint32_t alphaTestHandle_ = 0;
    float alphaTest_ = 0;
};

}  // namespace vexa
