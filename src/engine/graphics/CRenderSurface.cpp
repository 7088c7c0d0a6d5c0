#include "engine/graphics/CRenderSurface.h"

#include <algorithm>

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
}

CRenderSurface::~CRenderSurface() = default;

bool CRenderSurface::isDepth() const { return view_ && view_->kind() == platform::GpuKind::DepthView; }

}  // namespace vexa
