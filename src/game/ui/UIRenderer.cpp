#include "game/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "framework/effect/QVSharedRenderTargets.h"
#include "framework/prim/QVPrimBase2D.h"
#include "framework/shader/QVGaussianBlurShader.h"
#include "game/ui/UIDataBase.h"

namespace {

constexpr float kNearlyNothing = 0.0011920929f;
// Blend code the alpha-mask pass draws with: the source alpha replaces the
// target's.
constexpr std::uint32_t kMaskCreateBlend = 0x111144;
constexpr std::uint32_t kKeep = 0, kReplace = 2;
constexpr std::uint32_t kCmpAlways = 7, kEqual = 2, kNotEqual = 5, kGreaterEqual = 6;
constexpr std::uint32_t kMaskNone = 0, kMaskCreate = 1, kMaskKeepCreate = 2, kMaskMasked = 3,
                        kMaskRevMasked = 4;

UIDrawnFeedListener g_feedListener = nullptr;
vexa::CDisplayList* g_drawList = nullptr;

}  // namespace

void UI_setDrawnFeedListener(UIDrawnFeedListener listener) { g_feedListener = listener; }

void UI_notifyDrawn(UINode* node) {
    if (g_feedListener) g_feedListener(node ? node->asFeed() : nullptr);
}

void UI_setDrawList(vexa::CDisplayList* list) { g_drawList = list; }

vexa::CDisplayList* UI_getDrawList() {
    if (g_drawList) return g_drawList;
    vexa::CGraphicsDevice* device = vexa::CGraphicsDevice::Get();
    return device ? device->DisplayList() : nullptr;
}

void UIRendererBase::drawNode(UINode* node) {
    if (node->getWorldColor().a == 0) return;
    const UIVec4 s = node->getAnimatedScale();
    if (std::fabs(s.x) < kNearlyNothing && std::fabs(s.y) < kNearlyNothing && std::fabs(s.z) < kNearlyNothing)
        return;
    node->render(*this);
    UI_notifyDrawn(node);
}

std::uint32_t UIRendererTraverser::visit(UINode* node) {
    if (!node->isShown() || node->getDataBase() != database_) return 1;
    renderer_->drawNode(node);
    return 0;
}

std::uint32_t UIRendererTraverser::leave(UINode* node) {
    renderer_->leaveNode(node);
    return 0;
}

std::uint32_t UIUpdateDirtyPrimTraverser::visit(UINode* node) {
    if (!node->isShown() || node->getDataBase() != database_) return 1;
    node->updatePrim();
    return 0;
}

// ---- normal renderer -------------------------------------------------------------

UINormalRenderer::~UINormalRenderer() {
    while (!saved_.empty()) {
        restore(*saved_.back());
        saved_.pop_back();
    }
}

void UINormalRenderer::pushStates(UINode* owner) {
    auto s = std::make_unique<SavedStates>();
    s->owner = owner;
    if (device) {
        const vexa::CRenderContext::SFixedStates f = device->fixedStates();
        s->colorWrite = f.colorWrite[0] == 7 ? 7 : 0;
        s->alphaWrite = f.alphaWrite[0];
        s->stencilEnable = f.stencilEnable;
        s->stencilWriteMask = f.stencilWriteMask;
        s->stencilFunc = f.stencilFunc, s->stencilRef = f.stencilRef, s->stencilReadMask = f.stencilReadMask;
        s->stencilFail = f.stencilFail, s->stencilDepthFail = f.stencilDepthFail,
        s->stencilPass = f.stencilPass;
        s->alphaTestEnable = f.alphaTestEnable;
        s->alphaFunc = f.alphaFunc, s->alphaRef = f.alphaRef;
    }
    saved_.push_back(std::move(s));
}

void UINormalRenderer::restore(const SavedStates& s) {
    if (!device) return;
    // Each setter records a command only where the mirror differs.
    device->SetColorWrite(0, s.colorWrite != 0, s.alphaWrite != 0);
    device->SetStencilEnable(s.stencilEnable != 0);
    device->SetStencilWriteMask(s.stencilWriteMask);
    device->SetStencilFunc(s.stencilFunc, s.stencilRef, s.stencilReadMask);
    device->SetStencilOps(s.stencilFail, s.stencilDepthFail, s.stencilPass);
    device->SetAlphaTestEnable(s.alphaTestEnable != 0);
    device->SetAlphaFunc(s.alphaFunc, s.alphaRef);
}

void UINormalRenderer::endMaskCreation() {
    if (maskCreating_ && device) {
        device->PopRenderTargets(1);
        device->SetColorWrite(0, true, false);
    }
    maskCreating_ = 0;
}

void UINormalRenderer::startBlur(UINode* node) {
    blurOwner_ = node;
    if (!device) return;
    UIDataBase* db = node->getDataBase();
    vexa::CTexture* source =
        db && db->getBlurSource() ? db->getBlurSource() : brisal::QVSharedRenderTargets::screenCopy();
    if (source && source->Surface(0) != device->TopColor(0))
        device->CopyToRenderTarget(0, nullptr, &source->body, nullptr);
    device->SetBlendEnable(0, false);
    const float* params = node->getGaussianBlurParams();
    vexa::CTexture* input = source;
    for (int pass = 0; pass < brisal::QVSharedRenderTargets::kBlurCount; ++pass) {
        vexa::CTexture* target = brisal::QVSharedRenderTargets::blur(pass);
        brisal::QVGaussianBlurShader* shader = brisal::QVSharedRenderTargets::blurShader(pass);
        vexa::CRenderSurface* surface = target ? target->Surface(0) : nullptr;
        if (surface && device->PushColorTargets(&surface, 1, true, 0, 0)) {
            if (shader) {
                shader->setWeights(params[1]);
                shader->render(device, input, 1.0f, params[0]);
            }
            device->PopRenderTargets(1);
        }
        input = target;
    }
    brisal::QVPrimBase2D::setScreenBlurTexture(brisal::QVSharedRenderTargets::blur(1));
}

void UINormalRenderer::drawNode(UINode* node) {
    // 1. Stencil mask.
    const std::uint32_t stencil = node->getStencilMaskMode();
    const std::uint32_t v = node->getStencilMaskValue();
    if (device && (stencil == kMaskCreate || stencil == kMaskKeepCreate)) {
        if (stencil == kMaskCreate) device->Clear(vexa::kClearStencil, 0, 1.0f, 0);
        pushStates(node);
        device->SetStencilEnable(true);
        device->SetStencilWriteMask(v);
        device->SetStencilFunc(kCmpAlways, v, v);
        device->SetStencilOps(kKeep, kKeep, kReplace);
        device->SetAlphaFunc(kGreaterEqual, 16);
        device->SetColorWrite(0, false, false);
    } else if (device && (stencil == kMaskMasked || stencil == kMaskRevMasked)) {
        pushStates(node);
        device->SetStencilEnable(true);
        device->SetStencilFunc(stencil == kMaskMasked ? kEqual : kNotEqual, v, v);
        device->SetStencilOps(kKeep, kKeep, kKeep);
    }

    // 2. Alpha mask.
    const std::uint32_t alpha = node->getAlphaMaskMode();
    if (alpha == kMaskCreate || alpha == kMaskKeepCreate) {
        endMaskCreation();
        maskOwner_ = node;
        vexa::CTexture* mask = brisal::QVSharedRenderTargets::alphaMask();
        vexa::CRenderSurface* surface = mask ? mask->Surface(0) : nullptr;
        // Colour writes turn to alpha only with the mask target: a refused
        // push leaves the subtree drawing normally into the screen.
        if (device && surface &&
            device->PushColorTargets(&surface, 1, true, alpha == kMaskCreate ? vexa::kClearColor : 0u, 0)) {
            device->SetColorWrite(0, false, true);
            maskCreating_ = 1;
        }
    } else if (alpha == kMaskMasked || alpha == kMaskRevMasked) {
        maskedNode_ = node;
    }

    // 3. The node itself.
    if (maskCreating_) {
        UIRendererBase context(device, kMaskCreateBlend, false, false, false);
        node->render(context);
        return;
    }
    if (!maskedNode_) {
        if (node->hasFlag(UI_NODE_FLAG_GAUSSIAN_BLUR_CREATE) && !blurOwner_) startBlur(node);
        if (blurOwner_) {
            if (device) device->SetBlendEnable(0, true);
            UIRendererBase context(device, 0, false, false, true);
            node->render(context);
            return;
        }
        node->render(*this);
        UI_notifyDrawn(node);
        return;
    }
    vexa::CTexture* mask = brisal::QVSharedRenderTargets::alphaMask();
    std::uint16_t savedSampling = 0;
    if (mask) {
        savedSampling = mask->body.sampling;
        // U, V and W clamp while the subtree samples it.
        mask->body.sampling = std::uint16_t((savedSampling & ~0x3Fu) | 0x15u);
    }
    brisal::QVPrimBase2D::setAlphaMaskTexture(mask);
    UIRendererBase context(device, 0, true, maskedNode_->getAlphaMaskMode() == kMaskRevMasked, false);
    node->render(context);
    if (mask) mask->body.sampling = savedSampling;
    brisal::QVPrimBase2D::setAlphaMaskTexture(nullptr);
    UI_notifyDrawn(node);
}

void UINormalRenderer::leaveNode(UINode* node) {
    if (node == maskOwner_) {
        endMaskCreation();
        maskOwner_ = nullptr;
    }
    if (node == maskedNode_) maskedNode_ = nullptr;
    if (!saved_.empty() && saved_.back()->owner == node) {
        restore(*saved_.back());
        saved_.pop_back();
    }
    if (node == blurOwner_) {
        blurOwner_ = nullptr;
        if (UIDataBase* db = node->getDataBase()) db->resetBlurStates();
    }
}

// ---- depth-sorting renderer ----------------------------------------------------

UIDepthSortRenderer::UIDepthSortRenderer(vexa::CDisplayList* list, std::uint32_t reserve)
    : UIRendererBase(list) {
    entries_.resize(reserve);
}

void UIDepthSortRenderer::drawNode(UINode* node) {
    if (node->getType() == UI_NODE) return;
    if (count_ >= entries_.size()) entries_.resize(entries_.size() + 32);
    entries_[count_] = Entry{node, count_};
    ++count_;
}

void UIDepthSortRenderer::flush() {
    entries_.resize(count_);
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        const float za = a.node->getWorldMatrix().m[3][2], zb = b.node->getWorldMatrix().m[3][2];
        if (za != zb) return za > zb;
        return a.index < b.index;
    });
    for (const Entry& e : entries_) {
        e.node->render(*this);
        UI_notifyDrawn(e.node);
    }
}
