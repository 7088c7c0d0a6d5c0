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
class CGraphicsDevice;
class CPixelShader;
class CTexture;
class IMemoryAllocator;
struct GlyphTable;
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
    // The pixel shader the next quads draw with and the value of its
    // alpha-test constant (at the parameter handle); null: the plain glyph
    // drawing of texture times colour.
    virtual void SetGlyphShader(CPixelShader* shader, uint32_t alphaTestHandle, float alphaTest);
    // Corners top-left, top-right, bottom-left, bottom-right as (x, y);
    // `quadParam` travels as the quad's depth word.
    virtual void DrawQuad2D(const int32_t corners[8], const float uvs[8], const uint32_t colours[4],
                            uint32_t quadParam) = 0;
};

class CGlyphBatch : public CThreadSafeResource {
public:
    // The alpha-test value distance-field glyphs are drawn with.
    static constexpr float kDistanceFieldAlphaTest = 0.45f;

    // Without a device: no distance-field shader.
    static CGlyphBatch* Create(uint32_t capacity);
    // From `allocator` (the engine system's default allocator when null),
    // with the distance-field pixel shader made on `device`.
    static CGlyphBatch* Create(CGraphicsDevice* device, uint32_t capacity, IMemoryAllocator* allocator);
    void Destroy() override;

    bool BindGlyphSet(CGlyphSet* set, bool lock);
    void UnbindGlyphSet();
    void PutText16(const uint16_t* text, uint32_t count);
    void PutTextMB(const char* text, uint32_t count);
    void PutTextF(const char* format, ...);
    int32_t PutLine16(const uint16_t* text);
    int32_t PutLineMB(const char* text);
    // One character looked up in the given glyph table instead of the
    // active font's (the set's cache still keys it by the active font).
    void PutChar(const GlyphTable& table, uint16_t character);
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
    // Moves the pen the next character is placed at.
    void SetPen(int32_t x, int32_t y) {
        penX_ = x;
        penY_ = y;
    }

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
    // Set for fonts whose glyphs hold a distance field: drawn with the
    // batch's pixel shader.
    uint8_t fontKindFlag = 0;
    CPixelShader* PixelShader() const { return pixelShader_; }

private:
    explicit CGlyphBatch(uint32_t capacity);
    ~CGlyphBatch() override;
    void PutChar(uint16_t character);
    static void Free(CGlyphBatch* batch, IMemoryAllocator* allocator);
    bool Place(const S_GLYPH_RECORD& g);
    void DrawQuads(IGlyphQuadSink* sink, uint32_t first, uint32_t n, bool transform, float x, float y,
                   float scaleX, float scaleY, uint32_t align);

    std::vector<S_GLYPH_QUAD> quads_;
    uint32_t quadCount_ = 0;
    CGlyphSet* previous_ = nullptr;
    CGlyphSet* bound_ = nullptr;
    int32_t penX_ = 0, penY_ = 0;
    bool locked_ = false;
    CPixelShader* pixelShader_ = nullptr;
    IMemoryAllocator* allocator_ = nullptr;
};

}  // namespace vexa
