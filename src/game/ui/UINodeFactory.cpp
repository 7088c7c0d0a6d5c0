#include "game/ui/UINodeFactory.h"

#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIFan.h"
#include "game/ui/UIFeed.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIModel.h"
#include "game/ui/UINode.h"
#include "game/ui/UIPrimNodes.h"
#include "game/ui/UIScrollBar.h"
#include "game/ui/UISelector.h"
#include "game/ui/UIText.h"

namespace {

// Indexed by node type id; a null entry makes the loader skip that element with a warning.
constexpr UINodeCreator kCreators[kUINodeTypeCount] = {
    &UINode::create,        // node
    &UIText::create,        // text
    &UIImage::create,       // image
    &UIMenu::create,        // menu
    &UIMenuItem::create,    // menu_item
    &UIAnimCtrl::create,    // anim_ctrl
    &UIModel::create,       // model
    &UIModelNode::create,   // model_node
    &UIScrollBar::create,   // scroll_bar
    &UIFeed::create,        // feed
    &UISelector::create,    // selector
    &UIFan::create,         // fan
    &UITextSlider::create,  // text_slider
    &UISprite::create,      // sprite
    &UIQuads::create,       // quads
    &UILines::create,       // lines
};

}  // namespace

UINode* UI_createNode(UIDataBase* database, std::uint32_t type) {
    if (type >= kUINodeTypeCount || !kCreators[type]) return nullptr;
    return kCreators[type](database);
}

UINode* UI_createNodeByName(UIDataBase* database, std::string_view word) {
    return UI_createNode(database, UI_convertNodeType(word));
}
