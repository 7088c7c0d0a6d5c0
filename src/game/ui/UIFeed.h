// The system feed picture ("ui/sys_feed.g1t", whole texture) centred on the
// node's origin. Whether the node makes its sprite and whether it draws are
// switches of its layout database (both off unless a screen turns them on).
#pragma once

#include <memory>

#include "game/ui/UINode.h"
#include "game/ui/UITexture.h"

namespace brisal {
class QVPrimSprite2D;
}

class UIFeed : public UINode {
public:
    static constexpr const char* kTexturePath = "ui/sys_feed.g1t";

    explicit UIFeed(UIDataBase* database);
    ~UIFeed() override;
    static UINode* create(UIDataBase* database);
    void render(UIRendererBase& context) override;
    brisal::QVPrimBase2D* getPrim() override;
    std::uint32_t getType() const override { return UI_FEED; }
    UIFeed* asFeed() override { return this; }
    const UITexture& getTexture() const { return texture_; }

private:
    std::unique_ptr<brisal::QVPrimSprite2D> sprite_;
    UITexture texture_;
};
