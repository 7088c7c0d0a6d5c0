// The layout database's draw entry points and the render states they set.
#include <cstring>

#include "engine/graphics/CCamera.h"
#include "engine/graphics/CDisplayList.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIDataBaseDraw.h"
#include "game/ui/UINode.h"
#include "game/ui/UIRenderer.h"

namespace {

constexpr std::uint32_t kDepthLessEqual = 3, kAlphaGreater = 4, kAlphaGreaterEqual = 6, kAlways = 7;
// The fill code the engine's other draws set before they draw (solid).
constexpr std::uint32_t kSolidFill = 3;
constexpr std::uint32_t kNoCulling = 1;

void copyMatrix(float out[16], const Matrix4& m) { std::memcpy(out, &m.m[0][0], 64); }

}  // namespace

void UIDataBaseDrawDeleter::operator()(UIDataBaseDraw* draw) const { delete draw; }

UIDataBaseDraw& UIDataBase::drawState() const {
    if (!draw_) draw_.reset(new UIDataBaseDraw);
    return *draw_;
}

void UIDataBase::setBlurSource(vexa::CTexture* texture) { drawState().blurSource = texture; }
vexa::CTexture* UIDataBase::getBlurSource() const { return drawState().blurSource; }
void UIDataBase::setFeedFlags(std::uint32_t flags) { drawState().feedFlags = flags; }
std::uint32_t UIDataBase::getFeedFlags() const { return drawState().feedFlags; }
bool UIDataBase::getDepthFlag() const { return drawState().depth != 0; }

brisal::QVPrimSprite2D* UIDataBase::getSprite() const {
    // Made on first use: a primitive made before the shared 2D vertex
    // blocks exist never gets vertices.
    std::unique_ptr<brisal::QVPrimSprite2D>& sprite = drawState().sprite;
    if (!sprite || sprite->capacity() == 0) {
        sprite = std::make_unique<brisal::QVPrimSprite2D>();
        const float position[3] = {0.0f, 0.0f, 0.0f}, size[2] = {1280.0f, 720.0f};
        const float uv0[2] = {0.0f, 0.0f}, uv1[2] = {1.0f, 1.0f};
        sprite->setRect(position, size);
        sprite->setUV(uv0, uv1);
        sprite->setTexture(nullptr);
    }
    return sprite.get();
}

void UIDataBase::applyRenderStates(vexa::CDisplayList* device) {
    if (vexa::CShaderContext* context = vexa::CShaderContext::Default()) {
        vexa::S_SHADER_CAMERA& c = drawState().camera;
        const vexa::CCamera& cam = *camera_;
        std::memcpy(c.eye, &cam.eye, 16);
        std::memcpy(c.target, &cam.at, 16);
        std::memcpy(c.up, &cam.up, 16);
        copyMatrix(c.view, cam.view);
        copyMatrix(c.viewCopy, cam.view);
        copyMatrix(c.projection, cam.projection);
        copyMatrix(c.viewProjection, cam.viewProjection);
        c.nearZ = cam.nearClip, c.farZ = cam.farClip, c.fovY = cam.fovY, c.aspect = cam.aspect;
        drawState().environment.camera = &c;
        context->SetEnvironment(&drawState().environment);
    }
    if (!device) return;
    device->SetFillMode(kSolidFill);
    device->SetCullMode(kNoCulling);
    device->SetAlphaTestEnable(true);
    device->SetAlphaFunc(kAlphaGreater, 1);
    device->SetDepthFunc(kDepthLessEqual);
    device->SetBlendEnable(0, true);
    device->SetDepthEnable(drawState().depth != 0);
    device->SetDepthWrite(drawState().depth != 0);
}

void UIDataBase::resetBlurStates() {
    vexa::CDisplayList* device = UI_getDrawList();
    if (!device) return;
    device->SetStencilEnable(false);
    device->SetStencilWriteMask(0xFF);
    device->SetStencilFunc(kAlways, 0, 0xFF);
    device->SetStencilOps(0, 0, 0);
    device->SetColorWrite(0, true, false);
    device->SetAlphaFunc(kAlphaGreaterEqual, 1);
    device->SetAlphaTestEnable(true);
}

void UIDataBase::render(bool depth, bool alphaWrite) {
    if (!root_) return;
    if (UIDataBaseMgr* mgr = UIDataBaseMgr::getInstance()) mgr->addDrawn(this);
    vexa::CDisplayList* device = UI_getDrawList();
    drawState().depth = depth;
    if (device) {
        drawState().saved = device->fixedStates();
        device->SetColorWriteMask(0, true, true, true, alphaWrite);
        device->SetDepthEnable(false);
        device->SetDepthWrite(false);
    }
    {
        UINormalRenderer renderer(device);
        if (vexa::CShaderContext::Default()) {
            applyRenderStates(device);
            if (!transformsUpdated_) {
                root_->updateWorldMatrix(false);
                root_->updateColor();
                root_->updateCull();
            }
            transformsUpdated_ = false;
            UIRendererTraverser walk(&renderer, this);
            root_->traverse(walk);
        }
        if (device) {
            device->SetDepthEnable(drawState().saved.depthEnable);
            device->SetDepthWrite(drawState().saved.depthWrite);
            device->SetColorWriteMask(0, true, true, true, true);
        }
    }
}

void UIDataBase::renderDepthSort() {
    if (!root_) return;
    if (UIDataBaseMgr* mgr = UIDataBaseMgr::getInstance()) mgr->addDrawn(this);
    vexa::CDisplayList* device = UI_getDrawList();
    if (device) drawState().saved = device->fixedStates();
    UIDepthSortRenderer renderer(device, 64);
    if (vexa::CShaderContext::Default()) {
        applyRenderStates(device);
        if (!transformsUpdated_) {
            root_->updateWorldMatrix(false);
            root_->updateColor();
            root_->updateCull();
        }
        transformsUpdated_ = false;
        UIRendererTraverser walk(&renderer, this);
        root_->traverse(walk);
    }
    renderer.flush();
    if (device) {
        device->SetDepthEnable(drawState().saved.depthEnable);
        device->SetDepthWrite(drawState().saved.depthWrite);
    }
}

void UIDataBase::renderSprite() {
    vexa::CDisplayList* device = UI_getDrawList();
    if (!device) return;
    device->SetColorWrite(0, false, true);
    brisal::QVPrimSprite2D* sprite = getSprite();
    sprite->draw(device);
    sprite->blend = 0;
    device->SetColorWrite(0, true, true);
}
