#include "game/app/ScreenCapture.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "framework/core/QVFramework.h"
#include "game/app/mode/GameModeManager.h"
#include "game/effect/PostEffectManager.h"

namespace {

// Linear filtering in the upper six bits of the sampling state.
constexpr uint16_t kCaptureFilter = 5;
constexpr uint16_t kSamplingKeepMask = 0x03FF;
constexpr uint32_t kPostEffectWorkTexture = 3;

vexa::CTexture* activePostEffectTarget() {
    GameModeManager* manager = GameModeManager::getActive();
    PostEffectManager* post = manager ? manager->getPostEffectManager() : nullptr;
    return post ? post->getWorkTexture(kPostEffectWorkTexture) : nullptr;
}

ScreenCapture::PostEffectTargetHook g_postEffectTarget = activePostEffectTarget;

}  // namespace

void ScreenCapture::setPostEffectTargetHook(PostEffectTargetHook hook) {
    g_postEffectTarget = hook ? hook : activePostEffectTarget;
}

ScreenCapture::ScreenCapture(uint32_t width, uint32_t height, vexa::CGraphicsDevice* device)
    : device_(device ? device : brisal::QVFramework::getDevice()), width_(width), height_(height) {
    if (device_) {
        device_->AddRef();
        // One mip of the colour format, linear, no multisampling.
        texture_ = device_->CreateRenderTexture(width, height, 1, 1, 0, false);
    }
    if (texture_)
        texture_->body.sampling =
            uint16_t((texture_->body.sampling & kSamplingKeepMask) | (kCaptureFilter << 10));
}

ScreenCapture::~ScreenCapture() {
    if (texture_) texture_->Release();
    if (device_) device_->Release();
}

uint16_t ScreenCapture::samplingState() const { return texture_ ? texture_->body.sampling : 0; }

void ScreenCapture::addTexture(vexa::CTexture* texture, uint32_t list) {
    if (list < 2) lists_[list].push_back(texture);
}

void ScreenCapture::removeTexture(vexa::CTexture* texture, uint32_t list) {
    if (list >= 2) return;
    auto it = std::find(lists_[list].begin(), lists_[list].end(), texture);
    if (it != lists_[list].end()) lists_[list].erase(it);
}

void ScreenCapture::render() {
    // List 1 goes into the post-effect work texture first, then list 0 into
    // the capture texture.
    vexa::CDisplayList* dl = device_ ? device_->DisplayList() : nullptr;
    for (uint32_t list : {1u, 0u}) {
        std::vector<vexa::CTexture*>& sources = lists_[list];
        if (sources.empty()) continue;
        vexa::CTexture* target = list == 1 ? g_postEffectTarget() : texture_;
        vexa::CRenderSurface* surface = target ? target->Surface(0) : nullptr;
        // A level that cannot be pushed leaves the list for the next render.
        if (!dl || !surface || !dl->PushColorTargets(&surface, 1, true, 0, 0)) continue;
        for (vexa::CTexture* t : sources)
            if (t) dl->CopyToRenderTarget(0, nullptr, &t->body, nullptr);
        sources.clear();
        dl->PopRenderTargets(0);
    }
}

void ScreenCapture::captureScreen(uint32_t index) {
    if (index != 0) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ScreenCapture::captureScreen");
        return;
    }
    if (device_ && texture_) device_->CopyToRenderTarget(0, nullptr, texture_, nullptr);
}
