#pragma once
// A surface a render-target level can name: the render-target or
// depth-stencil view of a texture (or of the back buffer) with the
// size, format and sample facts that decide which surfaces go together.
// Its two rectangle arrays hold the scissor and viewport rectangles of the
// immediate context's levels whose size source it is.
#include <cstdint>

#include "engine/graphics/RenderStateKeys.h"
#include "platform/GraphicsDeviceObjects.h"

namespace platform {
class GpuDevice;
}

namespace vexa {

class CRenderSurface {
public:
    // The view gets a reference of the surface's own; `engineFormat` is the
    // engine's format code (depth formats decide the integer depth bias).
    CRenderSurface(platform::GpuView* view, uint32_t engineFormat);
    ~CRenderSurface();
    CRenderSurface(const CRenderSurface&) = delete;
    CRenderSurface& operator=(const CRenderSurface&) = delete;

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
};

}  // namespace vexa
