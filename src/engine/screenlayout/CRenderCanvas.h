#pragma once
// A canvas that renders layout content into its own colour texture: mask
// rectangles are written into its depth target first, then its entries are
// drawn in order, each a texture at a position (optionally inside a mask) or
// the latest completed draw list of a ring through a layout renderer.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/screenlayout/Containers.h"
#include "engine/screenlayout/LayoutDeviceState.h"

namespace vexa {
class CGraphicsDevice;
class CTexture;
class IMemoryAllocator;
}  // namespace vexa

namespace vexa::scl {

class CDrawListRing;
class CHeap;
class CLayoutRenderer;
class CLayoutSystem;

struct SCanvasMaskRect {
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One thing the canvas draws: kind 0 a texture at (x, y), inside mask
// `mask` when it is not negative; kind 1 a ring's latest list through
// `renderer` with `projectionMode`.
struct SCanvasEntry {
    std::uint32_t kind = 0;
    std::uint32_t x = 0, y = 0;
    std::int32_t mask = -1;
    std::uint64_t projectionMode = 0;
    CLayoutRenderer* renderer = nullptr;
    CResource* object = nullptr;  // holds a reference: the texture or the ring
};

class CRenderCanvas : public CResource {
public:
    static constexpr std::uint32_t kMaxEntries = 16;
    static constexpr std::uint32_t kMaxMasks = 32;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Null when the allocator refuses the object.
    static CRenderCanvas* CreateRenderCanvas(IMemoryAllocator* allocator);
    ~CRenderCanvas() override;
    void Destroy() override;

    // False when a texture cannot be made.
    bool InitRenderCanvas(CLayoutSystem* system, CGraphicsDevice* device, const std::uint32_t size[2], bool sRGB,
                          std::uint32_t colourFormat);
    bool InitRenderCanvasWithTextures(CLayoutSystem* system, CGraphicsDevice* device, CTexture* colour,
                                      CTexture* depth);
    // Each returns the new index, or kNone when its list is full.
    std::uint32_t AddMaskRect(const SCanvasMaskRect& rect, std::uint8_t flag);
    std::uint32_t AddTextureEntry(CTexture* texture, std::uint32_t x, std::uint32_t y, std::int32_t mask);
    std::uint32_t AddDrawListEntry(CDrawListRing* ring, CLayoutRenderer* renderer, std::uint64_t projectionMode);
    void SetMasking(bool on) { masking_ = on; }

    // Clears the targets to `clearColour`, writes the masks and draws every
    // entry; always false.
    bool RenderCanvas(std::uint32_t clearColour);
    bool DrawCanvasTexture(std::uint32_t x, std::uint32_t y);
    bool DrawCanvasTextureRect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);

    CTexture* colourTexture() const { return colour_; }
    CTexture* depthTexture() const { return depth_; }
    std::uint32_t entryCount() const { return entries_.GetCount(); }
    std::uint32_t maskCount() const { return rects_.GetCount(); }
    std::uint8_t maskFlag(std::uint32_t i) const { return i < maskFlags_.GetCount() ? maskFlags_[i] : 0; }

private:
    explicit CRenderCanvas(IMemoryAllocator* allocator);
    void ReleaseRenderCanvas();
    void InitCanvasArrays();
    std::uint32_t AddEntry(const SCanvasEntry& entry);
    void DrawTextureEntry(const SCanvasEntry& entry);
    void DrawDrawListEntry(const SCanvasEntry& entry);

    IMemoryAllocator* allocator_ = nullptr;
    CHeap* heap_ = nullptr;
    CArray<SCanvasEntry> entries_;
    CArray<std::uint8_t> maskFlags_;
    CArray<SCanvasMaskRect> rects_;
    CLayoutSystem* system_ = nullptr;
    CTexture* colour_ = nullptr;  // holds a reference
    CTexture* depth_ = nullptr;   // holds a reference
    CGraphicsDevice* device_ = nullptr;
    bool masking_ = false;
    SDeviceStateBlock saved_;
};

}  // namespace vexa::scl
