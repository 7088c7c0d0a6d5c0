#include "engine/graphics/CRenderSurface.h"

#include <algorithm>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/EngineFormat.h"
#include "platform/GraphicsDevice.h"

namespace vexa {

CRenderSurface::CRenderSurface(platform::GpuView* view, uint32_t engineFormat)
    : view_(view), engineFormat_(engineFormat) {
    auto* texture = view ? dynamic_cast<platform::GpuTexture*>(view->resource()) : nullptr;
    if (!texture) return;
    const platform::GpuTextureDesc& d = texture->desc();
    const uint32_t level = view->desc().firstLevel;
    width_ = std::max(1u, d.width >> level);
    height_ = std::max(1u, d.height >> level);
    arrayCount_ = std::max(1u, view->desc().sliceCount);
    for (uint32_t s = d.sampleCount; s > 1; s >>= 1) ++sampleShift_;
    scissors[0] = viewports[0] = SRect{0, 0, int32_t(width_), int32_t(height_)};
}

CRenderSurface::~CRenderSurface() = default;

void CRenderSurface::Destroy() {
    if (embedded_) {
        refCount = 1;
        return;
    }
    if (device_) {
        device_->DestroyRenderSurface(this);
        return;
    }
    delete this;
}

uint64_t CRenderSurface::GetByteSize() const {
    return uint64_t(EngineFormatBits(engineFormat_)) * (uint64_t(arrayCount_ << sampleShift_) * height_ * width_) / 8;
}

bool CRenderSurface::isDepth() const { return view_ && view_->kind() == platform::GpuKind::DepthView; }

platform::GpuView* CRenderSurface::ShaderView(platform::GpuDevice* device, bool sRGB) {
    if (shaderView_ && shaderViewSrgb_ == sRGB) return shaderView_.get();
    if (!device || !view_ || isDepth()) return nullptr;
    const platform::GpuViewDesc& target = view_->desc();
    const EngineFormatInfo f = GetEngineFormat(engineFormat_);
    platform::GpuViewDesc d;
    d.format = sRGB && f.viewSrgb ? f.viewSrgb : f.view;
    d.firstLevel = target.firstLevel;
    d.levelCount = 1;
    d.firstSlice = target.firstSlice;
    d.sliceCount = arrayCount_;
    d.dimension = arrayCount_ > 1 ? platform::GpuViewDimension::Texture2DArray
                                  : (sampleShift_ ? platform::GpuViewDimension::Texture2DMS
                                                  : platform::GpuViewDimension::Texture2D);
    platform::GpuView* out = nullptr;
    if (device->createShaderView(view_->resource(), &d, &out) != platform::GPU_OK) return nullptr;
    shaderView_ = platform::GpuRef<platform::GpuView>(out);
    out->release();
    shaderViewSrgb_ = sRGB;
    return out;
}

}  // namespace vexa
