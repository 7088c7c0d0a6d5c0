#include "game/ui/UIFeed.h"

#include "framework/prim/QVPrimBase2D.h"
#include "game/data/GameDiag.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImageLoad.h"
#include "game/ui/UIPrimNodes.h"
#include "game/ui/UIRenderer.h"

UIFeed::UIFeed(UIDataBase* database) : UINode(database) {
    if (!database || !(database->getFeedFlags() & UIDataBase::kFeedCreate)) return;
    sprite_ = std::make_unique<brisal::QVPrimSprite2D>();
    texture_ = UI_loadTexture(kTexturePath, 0);
    if (!texture_.isValid()) gamediag::assertion(__FILE__, __LINE__, "UIFeed::UIFeed");
    sprite_->setTexture(texture_.getTexture());
    const float w = float(texture_.getWidth()), h = float(texture_.getHeight());
    const float uv0[2] = {0.0f, 0.0f}, uv1[2] = {1.0f, 1.0f};
    const float position[3] = {-w / 2.0f, -h / 2.0f, 0.0f}, size[2] = {w, h};
    sprite_->setUV(uv0, uv1);
    sprite_->setRect(position, size);
}

UIFeed::~UIFeed() = default;

UINode* UIFeed::create(UIDataBase* database) {
    auto* node = new UIFeed(database);
    database->addNode(node);
    return node;
}

brisal::QVPrimBase2D* UIFeed::getPrim() { return sprite_.get(); }

void UIFeed::render(UIRendererBase& context) {
    UIDataBase* db = getDataBase();
    if (!sprite_ || !db || !(db->getFeedFlags() & UIDataBase::kFeedDraw)) return;
    sprite_->setColor(UI_packColor(getWorldColor()));
    sprite_->transform = getWorldMatrix();
    if (getWorldColor().a != 0 && hasFlag(UI_NODE_FLAG_IN_VIEW)) sprite_->draw(context.device);
}
