#pragma once
// Glyph batches: text laid out with the metrics of a bound glyph set's font
// into screen-space quads whose texture rectangles point into the set's
// cache, wrapped at a line or column limit and rejected outside the layout
// box; then drawn, all or in part, optionally moved about an anchor, clipped
// to the box and faded towards its edges.
#include <cstdint>
#include <vector>

#include "engine/core/CResource.h"

namespace vexa {

class CGlyphSet;
class CTexture;
struct S_GLYPH_ENTRY;
struct S_GLYPH_RECORD;

struct S_GLYPH_QUAD {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const S_GLYPH_ENTRY* uv = nullptr;
    uint32_t quadParam = 0;
    uint32_t colours[4] = {};  // top-left, top-right, bottom-left, bottom-right
};

// Where drawn glyph quads go: the device's 2D quad command, or a recorder.
class IGlyphQuadSink {
public:
    virtual ~IGlyphQuadSink();
    // The cache texture the quads sample (null when none was filled yet).
    virtual void SetGlyphTexture(CTexture* texture) = 0;
    // Corners top-left, top-right, bottom-left, bottom-right as (x, y).
    virtual void DrawQuad2D(const int32_t corners[8], const float uvs[8], const uint32_t colours[4],
                            uint32_t quadParam) = 0;
};

class CGlyphBatch : public CThreadSafeResource {
public:
    static CGlyphBatch* Create(uint32_t capacity);
    void Destroy() override;

    bool BindGlyphSet(CGlyphSet* set, bool lock);
    void UnbindGlyphSet();
    void PutText16(const uint16_t* text, uint32_t count);
    void PutTextMB(const char* text, uint32_t count);
    void PutTextF(const char* format, ...);
    int32_t PutLine16(const uint16_t* text);
    int32_t PutLineMB(const char* text);
    // left, top, right, bottom over quads first .. first + count - 1.
    void GetBounds(uint32_t first, uint32_t count, float out[4]) const;
    void Draw(IGlyphQuadSink* sink, uint32_t first, uint32_t count);
    void DrawTransformed(IGlyphQuadSink* sink, uint32_t first, uint32_t count, float x, float y, float scaleX,
                         float scaleY, uint32_t align);
    void DrawAt(IGlyphQuadSink* sink, uint32_t first, uint32_t count, float x, float y) {
        DrawTransformed(sink, first, count, x, y, 1.0f, 1.0f, 0);
    }
    bool HasFade() const { return fade[0] || fade[1] || fade[2] || fade[3]; }

    uint32_t QuadCount() const { return quadCount_; }
    const S_GLYPH_QUAD& Quad(uint32_t i) const { return quads_[i]; }
    int32_t PenX() const { return penX_; }
    int32_t PenY() const { return penY_; }

    uint32_t quadParam = 0;
    uint32_t colours[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    float scaleX = 1.0f, scaleY = 1.0f;
    uint32_t fontIndex = 0, paletteIndex = 0;
    int32_t layoutBox[4] = {0, 0, 1280, 720};
    uint8_t clip = 0;
    int32_t originX = 0, originY = 0;
    uint32_t vertical = 0;
    int32_t ascent = 24;
    int32_t lineLimit = 256;
    int32_t lineHeight = 32;
    uint16_t fade[4] = {0, 0, 0, 0};  // left, top, right, bottom

private:
    explicit CGlyphBatch(uint32_t capacity);
    ~CGlyphBatch() override;
    void PutChar(uint16_t character);
    bool Place(const S_GLYPH_RECORD& g);
    void DrawQuads(IGlyphQuadSink* sink, uint32_t first, uint32_t n, bool transform, float x, float y,
                   float scaleX, float scaleY, uint32_t align);

    std::vector<S_GLYPH_QUAD> quads_;
    uint32_t quadCount_ = 0;
    CGlyphSet* previous_ = nullptr;
    CGlyphSet* bound_ = nullptr;
    int32_t penX_ = 0, penY_ = 0;
    bool locked_ = false;
};

}  // namespace vexa
