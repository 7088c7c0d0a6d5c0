// Frame begin and end on an executing context, and copies of texture
// rectangles into surfaces.
#include <algorithm>

#include "engine/graphics/CRenderContext.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTextureBody.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

// Clamp on U, V and W; point filters for same-size copies, linear otherwise.
constexpr uint16_t kCopyPoint = 0x0015;
constexpr uint16_t kCopyLinear = 0x1415;
// The built-in pixel shader that draws texture times vertex colour.
constexpr uint32_t kCopyPixelMode = 3;

const platform::GpuTexture* textureOf(const platform::GpuResource* resource) {
    return resource && !resource->isBuffer() ? static_cast<const platform::GpuTexture*>(resource) : nullptr;
}

}  // namespace

void CRenderContext::SetFrameTargets(CRenderSurface* color, CRenderSurface* depth, CRenderSurface* backBuffer) {
    frameColor_ = color;
    frameDepth_ = depth;
    backBuffer_ = backBuffer;
}

bool CRenderContext::BeginFrame(uint32_t clearFlags, uint32_t color, float depth, uint32_t stencil) {
    if (context_) {
        platform::GpuSamplerState* samplers[16];
        std::fill(samplers, samplers + 16, defaultSampler_);
        context_->setSamplers(platform::GpuShaderStage::Pixel, 0, 16, samplers);
    }
    for (SamplerKey& key : samplerKeys_[4]) key = SamplerKey::none();
    if (!frameColor_) return false;
    return PushLevel(&frameColor_, frameDepth_, 1, std::nullopt, clearFlags, color, depth, stencil);
}

void CRenderContext::EndFrame(uint32_t flags) {
    PopRenderTargets(flags);
    ForgetBindings();
    ++framesEnded_;
    previousCounts_[0] = drawCalls_;
    previousCounts_[1] = imm_.draws;
    previousCounts_[2] = dispatches_;
    drawCalls_ = imm_.draws = dispatches_ = 0;
}

void CRenderContext::UnbindShaderResource(const platform::GpuResource* resource) {
    if (!resource) return;
    for (uint32_t stage = 0; stage < 6; ++stage)
        for (uint32_t slot = 0; slot < 16; ++slot) {
            platform::GpuView* view = bufferViews_[stage][slot];
            if (view && view->resource() == resource) SetShaderViewWithSampler(stage, slot, nullptr, SamplerKey::none());
        }
}

void CRenderContext::CopyTextureToSurface(CRenderSurface* destination, const SRect& dst, const CTextureBody* source,
                                          const SRect& src) {
    if (!destination || !source || !source->resource || dst.width <= 0 || dst.height <= 0 || src.width <= 0 ||
        src.height <= 0)
        return;
    const platform::GpuTexture* from = textureOf(source->resource);
    const platform::GpuTexture* to = textureOf(destination->resource());
    if (!from || !to || !context_) return;
    const bool sameSize = dst.width == src.width && dst.height == src.height;
    if (sameSize && destination->engineFormat() == source->Format() &&
        from->desc().sampleCount == to->desc().sampleCount) {
        FlushImmediateBatch();
        platform::GpuBox box;
        box.left = uint32_t(src.x);
        box.top = uint32_t(src.y);
        box.right = uint32_t(src.x + src.width);
        box.bottom = uint32_t(src.y + src.height);
        box.back = 1;
        const uint32_t level = destination->view() ? destination->view()->desc().firstLevel : 0;
        context_->copySubresourceRegion(destination->resource(), level, uint32_t(dst.x), uint32_t(dst.y), 0,
                                        source->resource, 0, &box);
        return;
    }
    platform::GpuView* view = source->ViewInUse();
    SImmediate& m = imm_;
    if (!view || !m.builtinShader) return;

    // Everything the quad changes is put back afterwards.
    const bool wasImmediate = m.active;
    const uint32_t savedMode = immediatePixelMode_;
    CPixelShader* const savedCustom = m.pixel[5];
    const float savedScale[2] = {m.scale[0], m.scale[1]};
    const bool savedBlend = blendEnable_[0];
    const bool savedAlphaTest = alphaTestEnable_;
    platform::GpuView* const savedView = bufferViews_[4][0];
    const SamplerKey savedKey = samplerKeys_[4][0];

    FlushImmediateBatch();
    CRenderSurface* target = destination;
    if (!PushLevel(&target, nullptr, 1, std::nullopt, 0, 0, 1.0f, 0)) return;
    SetImmediatePixelScale(1.0f, 1.0f);
    SetImmediatePixelMode(kCopyPixelMode, savedCustom);
    if (wasImmediate)
        UpdateScreenTransform();
    else
        BeginImmediate();
    SetBlendEnable(0, false);
    SetAlphaTestEnable(false);
    SamplerKey key;
    key.word0 = sameSize ? kCopyPoint : kCopyLinear;
    SetShaderViewWithSampler(4, 0, view, key);
    const float w = float(source->width), h = float(source->height);
    const float rect[4] = {float(dst.x), float(dst.y), float(dst.x + dst.width), float(dst.y + dst.height)};
    const float uv[4] = {float(src.x) / w, float(src.y) / h, float(src.x + src.width) / w,
                         float(src.y + src.height) / h};
    DrawRect(rect, uv, 0xFFFFFFFFu, 0);
    FlushImmediateBatch();

    if (savedView)
        SetShaderViewWithSampler(4, 0, savedView, savedKey);
    else
        SetShaderViewWithSampler(4, 0, nullptr, SamplerKey::none());
    SetAlphaTestEnable(savedAlphaTest);
    SetBlendEnable(0, savedBlend);
    if (!wasImmediate) EndImmediate();
    SetImmediatePixelMode(savedMode, savedCustom);
    SetImmediatePixelScale(savedScale[0], savedScale[1]);
    PopRenderTargets(0);
    if (wasImmediate) UpdateScreenTransform();
}

}  // namespace vexa
