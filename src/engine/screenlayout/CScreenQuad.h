#pragma once
// A small shared object of the layout system: a full-screen quad, a
// one-entry texture list, and the drawing of a texture over the whole
// viewport or into a render target.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {
class IMemoryAllocator;
class CGraphicsDevice;
class CVertexBuffer;
class CIndexBuffer;
class CTextureList;
class CTexture;
}  // namespace vexa

namespace vexa::scl {

class CLayoutShader;

class CScreenQuad : public CResource {
public:
    static CScreenQuad* CreateScreenQuad(IMemoryAllocator* allocator);
    ~CScreenQuad() override;
    void Destroy() override;

    // A quad of width x height centred on the origin. False, holding
    // nothing, when a buffer or the texture list cannot be made.
    bool InitScreenQuad(CGraphicsDevice* device, CLayoutShader* shader, std::uint64_t owner,
                        std::uint32_t width, std::uint32_t height);
    void ReleaseScreenQuad();

    // The texture over the whole viewport, with blending and alpha testing
    // off for the draw and put back afterwards.
    void DrawTextureFullscreen(CTexture* texture);
    // Into mip 0 of `target` (cleared first); false when it cannot be pushed.
    bool CopyTextureToTarget(CTexture* target, CTexture* texture);

    CVertexBuffer* vertexBuffer() const { return vertices_; }
    CIndexBuffer* indexBuffer() const { return indices_; }
    CTextureList* textureList() const { return textures_; }

private:
    explicit CScreenQuad(IMemoryAllocator* allocator) : allocator_(allocator) {}

    IMemoryAllocator* allocator_ = nullptr;
    CLayoutShader* shader_ = nullptr;  // stored only
    CGraphicsDevice* device_ = nullptr;
    std::uint64_t owner_ = 0;
    CVertexBuffer* vertices_ = nullptr;  // holds a reference
    CIndexBuffer* indices_ = nullptr;    // holds a reference
    CTextureList* textures_ = nullptr;   // holds a reference
};

}  // namespace vexa::scl
