#include "game/ui/UIMouseCursor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/input/QVInputManager.h"
#include "framework/input/QVMouseCursorDevice.h"
#include "framework/input/QVPadController.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMouseMenu.h"
#include "game/ui/UIMouseTraversers.h"

namespace {

bool g_overFollowed = false;

constexpr int kCursorFlagDecide = 1;

}  // namespace

// The flag lives with the pad controllers, which set it when a list-scroll
// input moves their selection.
void UI_setMouseWaitMove(bool on) { brisal::QVPadController::setMouseWaitMove(on); }
bool UI_isMouseWaitMove() { return brisal::QVPadController::isMouseWaitMove(); }
bool UI_isMouseOverFollowedNode() { return g_overFollowed; }

bool UI_isMouseInUse() {
    // The input manager keeps no separate keyboard state: a mouse without a
    // pad is always in use.
    return !brisal::QVInputManager::isPadConnected();
}

UIMouseCursor::UIMouseCursor() = default;

UIMouseCursor::~UIMouseCursor() = default;

void UIMouseCursor::initialize() {
    db_ = std::make_unique<UIDataBase>();
    db_->load(kLayout);
    UINode* found = db_->getRoot() ? db_->getRoot()->findNode("image") : nullptr;
    image_ = found ? found->asImage() : nullptr;
    hideMode = drawMode = 0;
    hidden_ = hiddenLast_ = 0;
    hover_ = nullptr;
    target_ = nullptr;
}

UIVec4 UIMouseCursor::getPosition() const { return image_ ? image_->getPosition() : UIVec4{}; }

void UIMouseCursor::getMouseMove(std::int32_t& x, std::int32_t& y) const {
    x = y = 0;
    brisal::QVMouseCursorDevice* device = brisal::QVMouseCursorDevice::get();
    if (!device || !UI_isMouseInUse()) return;
    device->getMove(&x, &y);
}

void UIMouseCursor::getMouseMoveOver(std::int32_t& x, std::int32_t& y, float threshold) const {
    getMouseMove(x, y);
    if (std::hypot(float(x), float(y)) < 200.0f * threshold) x = y = 0;
}

void UIMouseCursor::update(float dt) {
    const bool notWantedLastFrame = UI_isCursorNotWanted();
    UI_setCursorNotWanted(true);
    if (!image_) return;
    brisal::QVInputManager::clearForceButtons();
    if (UIMouseMenu* menu = UIMouseMenu::getInstance()) menu->applyPendingButton();
    db_->animate(dt);

    brisal::QVMouseCursorDevice* device = brisal::QVMouseCursorDevice::get();
    if (!device) return;
    const bool padOrIdle = brisal::QVInputManager::isPadConnected() || !UI_isMouseInUse();
    bool hide = hideMode == 1 ? false : hideMode == 2 ? true : notWantedLastFrame;
    if (padOrIdle) hide = true;
    if (hide && !hiddenLast_) device->getPosition(&saved_[0], &saved_[1]);
    device->setHidden(hide);
    if (!hide && hiddenLast_) {
        std::int32_t w = 0, h = 0;
        device->getClientSize(&w, &h);
        device->setPosition(std::clamp(saved_[0], 0, std::max(w - 1, 0)), std::clamp(saved_[1], 0, std::max(h - 1, 0)));
    }
    hidden_ = hiddenLast_ = hide ? 1 : 0;
    if (padOrIdle) return;

    std::int32_t mx = 0, my = 0, w = 0, h = 0;
    device->getPosition(&mx, &my);
    device->getClientSize(&w, &h);
    const float x = w > 0 ? float(std::int64_t(mx) * 1280 / w) : 0.0f;
    const float y = h > 0 ? float(std::int64_t(my) * 720 / h) : 0.0f;
    UIVec4 pos = image_->getPosition();
    pos.x = x, pos.y = y;
    image_->setPosition(pos);

    UINode* node = nullptr;
    search(x, y, node);

    if (UI_isMouseWaitMove()) {
        std::int32_t dx, dy;
        getMouseMoveOver(dx, dy, dt);
        if (dx == 0 && dy == 0) return;
        UI_setMouseWaitMove(false);
    }

    if (!node) {
        image_->setImageNo(0, false);
        target_ = nullptr;
        g_overFollowed = false;
        hover_ = nullptr;
        return;
    }
    UIImage* settings = node->asImage();
    const UIImageProp prop = settings ? settings->getProperty() : UIImageProp{};
    brisal::QVPadController* pad = prop.mousePadCon;
    const bool live = pad && pad->isUpdatedThisFrame();
    if (device->getButtonState(0) == brisal::QVMouseCursorDevice::kPressed) click(node, settings);
    if (node != hover_) {
        if (!pad || !live) {
            if (UIDataBaseMgr* mgr = UIDataBaseMgr::getInstance()) mgr->notifyMouseOver(node);
        } else {
            pad->setPendingCursor(prop.mouseValueX >= 0 ? prop.mouseValueX : -1,
                                  prop.mouseValueY >= 0 ? prop.mouseValueY : -1);
            if (pad->isFlag(kCursorFlagDecide)) target_ = pad;
        }
    }
    g_overFollowed = live && !prop.mouseDecideDisable;
    hover_ = node;
}

void UIMouseCursor::search(float x, float y, UINode*& node) {
    UIMouseOverTraverser over(x, y);
    UIMouseMenu* menu = UIMouseMenu::getInstance();
    if (menu && menu->isOpen()) {
        if (UINode* root = menu->getRootNode()) root->traverseReverse(over);
    } else if (UIDataBaseMgr* mgr = UIDataBaseMgr::getInstance()) {
        std::vector<UIDataBase*> drawn;
        mgr->getDrawnList(drawn);
        std::vector<UIDataBase*> seen;
        for (UIDataBase* db : drawn) {
            if (db == db_.get() || std::find(seen.begin(), seen.end(), db) != seen.end()) continue;
            seen.push_back(db);
            if (UINode* root = db->getRoot()) root->traverseReverse(over);
        }
    }
    node = over.regionNode() ? over.regionNode() : over.hitNode();
}

void UIMouseCursor::click(UINode* node, const UIImage* image) {
    const UIImageProp prop = image ? image->getProperty() : UIImageProp{};
    const std::uint32_t command = prop.mouseAssignPad;
    if (command == 0) {
        if (!prop.mousePadCon || !prop.mousePadCon->isFlag(kCursorFlagDecide)) {
            if (UIDataBaseMgr* mgr = UIDataBaseMgr::getInstance()) mgr->notifyMouseClick(node);
            brisal::QVInputManager::clearInput();
        }
        return;
    }
    if (command <= 12) brisal::QVInputManager::setForceButton(kCommandButtons[command], true);
}

void UIMouseCursor::render() {
    if (!image_) return;
    brisal::QVMouseCursorDevice* device = brisal::QVMouseCursorDevice::get();
    if (!device || !device->isActive()) return;
    if (brisal::QVInputManager::isPadConnected() || !UI_isMouseInUse()) return;
    const bool draw = drawMode == 1 ? false : drawMode == 2 ? true : !UI_isCursorNotWanted();
    if (draw) db_->render(false, false);
}
