#pragma once
// A surface a render-target level can name: the render-target or
// depth-stencil view of a texture (or of the back buffer) with the
// size, format and sample facts that decide which surfaces go together.
// Its two rectangle arrays hold the scissor and viewport rectangles of the
// immediate context's levels whose size source it is.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/graphics/RenderStateKeys.h"
#include "platform/GraphicsDeviceObjects.h"

namespace platform {
class GpuDevice;
}

namespace vexa {

class CGraphicsDevice;
class CTexture;

// Reference counted: a surface inside a texture's surface table (embedded)
// goes with its texture, and its last release only resets the count; a
// surface of its own made by the device counts its bytes in "D_Texture"
// and is destroyed by its last release.
class CRenderSurface : public CResource {
public:
    // The view gets a reference of the surface's own; `engineFormat` is the
    // engine's format code (depth formats decide the integer depth bias).
    // Entry 0 of both rectangle arrays is the whole surface.
    CRenderSurface(platform::GpuView* view, uint32_t engineFormat);
    ~CRenderSurface() override;
    CRenderSurface(const CRenderSurface&) = delete;
    CRenderSurface& operator=(const CRenderSurface&) = delete;
    void Destroy() override;
    // Owners that hold a surface directly (tables, tests) free it normally.
    static void operator delete(void* p) { ::operator delete(p); }

    // A surface of a texture's table: released with the texture.
    void SetOwner(CTexture* texture, bool sRGB) {
        owner_ = texture;
        embedded_ = true;
        sRGB_ = sRGB;
    }
    // A surface of its own: its last release hands it to the device.
    void SetDevice(CGraphicsDevice* device) { device_ = device; }
    CTexture* owner() const { return owner_; }
    bool embedded() const { return embedded_; }
    bool sRGB() const { return sRGB_; }
    // bpp x (arrays << sample shift) x height x width / 8.
    uint64_t GetByteSize() const;
    SRect* GetRects() { return scissors; }
    SRect* GetScreenRects() { return viewports; }

    platform::GpuView* view() const { return view_.get(); }
    platform::GpuResource* resource() const { return view_ ? view_->resource() : nullptr; }
    bool isDepth() const;
    uint32_t engineFormat() const { return engineFormat_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    uint32_t arrayCount() const { return arrayCount_; }
    uint32_t sampleShift() const { return sampleShift_; }
    bool compatibleWith(const CRenderSurface& o) const {
        return width_ == o.width_ && height_ == o.height_ && arrayCount_ == o.arrayCount_ &&
               sampleShift_ == o.sampleShift_;
    }

    // A shader view of the surface's own level and slices, made on first
    // use (and again when the colour space asked for changes); null when it
    // cannot be made.
    platform::GpuView* ShaderView(platform::GpuDevice* device, bool sRGB);

    SRect scissors[16];
    SRect viewports[16];

private:
    platform::GpuRef<platform::GpuView> view_;
    platform::GpuRef<platform::GpuView> shaderView_;
    bool shaderViewSrgb_ = false;
    uint32_t engineFormat_;
    uint32_t width_ = 0, height_ = 0, arrayCount_ = 1, sampleShift_ = 0;
    CGraphicsDevice* device_ = nullptr;
    CTexture* owner_ = nullptr;
    bool embedded_ = false;
    bool sRGB_ = false;
};

}  // namespace vexa
