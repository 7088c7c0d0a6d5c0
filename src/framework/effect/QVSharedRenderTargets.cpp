#include "framework/effect/QVSharedRenderTargets.h"

#include <memory>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "framework/shader/QVShaderCoordinator.h"

namespace brisal {

namespace {

struct Targets {
    vexa::CTexture* alphaMask = nullptr;
    vexa::CTexture* screenCopy = nullptr;
    vexa::CTexture* blur[QVSharedRenderTargets::kBlurCount] = {};
};

Targets& targets() {
    static Targets t;
    return t;
}

void drop(vexa::CTexture*& texture) {
    if (texture) texture->Release();
    texture = nullptr;
}

// Engine format 1: eight bits per channel, as the framework's other
// screen copies.
constexpr std::uint32_t kTargetFormat = 1;

}  // namespace

bool QVSharedRenderTargets::create(vexa::CGraphicsDevice* device, std::uint32_t width, std::uint32_t height) {
    release();
    if (!device || width == 0 || height == 0) return false;
    Targets& t = targets();
    t.alphaMask = device->CreateRenderTexture(width, height, 1, kTargetFormat, 0, false);
    t.screenCopy = device->CreateRenderTexture(width, height, 1, kTargetFormat, 0, false);
    const std::uint32_t bw = width > 1 ? width / 2 : 1, bh = height > 1 ? height / 2 : 1;
    for (int i = 0; i < kBlurCount; ++i) {
        t.blur[i] = device->CreateRenderTexture(bw, bh, 1, kTargetFormat, 0, false);
    }
    return t.alphaMask && t.screenCopy && t.blur[0] && t.blur[1];
}

void QVSharedRenderTargets::release() {
    Targets& t = targets();
    drop(t.alphaMask);
    drop(t.screenCopy);
    for (int i = 0; i < kBlurCount; ++i) drop(t.blur[i]);
}

void QVSharedRenderTargets::setTargets(vexa::CTexture* alphaMask, vexa::CTexture* screenCopy,
                                       vexa::CTexture* blur0, vexa::CTexture* blur1) {
    release();
    Targets& t = targets();
    t.alphaMask = alphaMask;
    t.screenCopy = screenCopy;
    t.blur[0] = blur0;
    t.blur[1] = blur1;
}

vexa::CTexture* QVSharedRenderTargets::alphaMask() { return targets().alphaMask; }
vexa::CTexture* QVSharedRenderTargets::screenCopy() { return targets().screenCopy; }
vexa::CTexture* QVSharedRenderTargets::blur(int i) {
    return i >= 0 && i < kBlurCount ? targets().blur[i] : nullptr;
}
// The first pass blurs down (the coordinator's Y object), the second across.
QVGaussianBlurShader* QVSharedRenderTargets::blurShader(int i) {
    return i == 0 ? QVShaderCoordinator::getGaussianBlurShader(1)
                  : i == 1 ? QVShaderCoordinator::getGaussianBlurShader(0) : nullptr;
}

}  // namespace brisal
