#include "game/ui/UIPrimNodes.h"

#include "framework/prim/QVPrimLists2D.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIRenderer.h"

namespace {

// Colour and matrix every draw; the primitive's own blend stays, and the
// context's mask and blur flags are not applied.
void drawColoured(UINode* node, brisal::QVPrimBase2D* prim, UIRendererBase& context) {
    if (!prim) return;
    prim->setColor(UI_packColor(node->getWorldColor()));
    prim->transform = node->getWorldMatrix();
    if (node->getWorldColor().a != 0 && node->hasFlag(UI_NODE_FLAG_IN_VIEW)) prim->draw(context.device);
}

template <class T>
UINode* createNode(UIDataBase* database) {
    auto* node = new T(database);
    database->addNode(node);
    return node;
}

}  // namespace

std::uint32_t UI_packColor(const UIColor& c) {
    return std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16 | std::uint32_t(c.a) << 24;
}

UISprite::UISprite(UIDataBase* database)
    : UINode(database), prim_(std::make_unique<brisal::QVPrimSprite2D>()) {}
UISprite::~UISprite() = default;
UINode* UISprite::create(UIDataBase* database) { return createNode<UISprite>(database); }
void UISprite::render(UIRendererBase& context) { drawColoured(this, prim_.get(), context); }

UIQuads::UIQuads(UIDataBase* database) : UINode(database), prim_(std::make_unique<brisal::QVPrimQuads2D>()) {}
UIQuads::~UIQuads() = default;
UINode* UIQuads::create(UIDataBase* database) { return createNode<UIQuads>(database); }
void UIQuads::render(UIRendererBase& context) { drawColoured(this, prim_.get(), context); }

UILines::UILines(UIDataBase* database) : UINode(database), prim_(std::make_unique<brisal::QVPrimLines2D>()) {}
UILines::~UILines() = default;
UINode* UILines::create(UIDataBase* database) { return createNode<UILines>(database); }

void UILines::render(UIRendererBase& context) {
    if (!prim_) return;
    prim_->transform = getWorldMatrix();
    if (getWorldColor().a != 0 && hasFlag(UI_NODE_FLAG_IN_VIEW)) prim_->draw(context.device);
}
