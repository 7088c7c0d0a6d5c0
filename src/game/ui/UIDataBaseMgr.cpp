#include "game/ui/UIDataBaseMgr.h"

#include <algorithm>
#include <utility>

#include "framework/input/QVInputManager.h"
#include "game/data/GameDiag.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMouseListener.h"
#include "game/ui/UINode.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

}  // namespace

void UIDataBaseMgr::addDataBase(UIDataBase* database) {
    Guard guard(lock_);
    std::erase(databases_, database);
    databases_.push_back(database);
}

void UIDataBaseMgr::removeDataBase(UIDataBase* database) {
    Guard guard(lock_);
    std::erase(databases_, database);
    std::erase(drawn_, database);
}

void UIDataBaseMgr::addMouseListener(UIMouseListener* listener) {
    Guard guard(lock_);
    listeners_.push_back(listener);
}

void UIDataBaseMgr::removeMouseListener(UIMouseListener* listener) {
    Guard guard(lock_);
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

namespace {

template <typename Call>
bool dispatchMouse(std::recursive_mutex& lock, const std::vector<UIMouseListener*>& listeners, UINode* node,
                   Call call) {
    UIImage* image = node ? node->asImage() : nullptr;
    if (!image) return false;
    // A copy: a listener may change the image while it is being told.
    const UIImageProp prop = image->getProperty();
    Guard guard(lock);
    // By index over the live list: a listener told here may register
    // another or leave (the lock is recursive), and none that left is called.
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        if (call(listeners[i], node, prop)) return true;
    }
    return false;
}

}  // namespace

bool UIDataBaseMgr::notifyMouseOver(UINode* node) {
    return dispatchMouse(lock_, listeners_, node, [](UIMouseListener* l, UINode* n, const UIImageProp& p) {
        return l->onMouseOver(n, p.mouseEventName.c_str(), p.mouseValueX, p.mouseValueY);
    });
}

bool UIDataBaseMgr::notifyMouseClick(UINode* node) {
    return dispatchMouse(lock_, listeners_, node, [](UIMouseListener* l, UINode* n, const UIImageProp& p) {
        return l->onMouseClick(n, p.mouseEventName.c_str(), p.mouseValueX, p.mouseValueY);
    });
}

void UIDataBaseMgr::addDrawn(UIDataBase* database) {
    Guard guard(lock_);
    drawn_.push_back(database);
}

void UIDataBaseMgr::clearDrawn() {
    Guard guard(lock_);
    drawn_.clear();
}

void UIDataBaseMgr::getDrawnList(std::vector<UIDataBase*>& out) {
    Guard guard(lock_);
    out = drawn_;
}

std::vector<UIDataBase*> UIDataBaseMgr::getDataBases() {
    Guard guard(lock_);
    return databases_;
}

std::vector<UIMouseListener*> UIDataBaseMgr::getMouseListeners() {
    Guard guard(lock_);
    return listeners_;
}

void UIDataBaseMgr::updateTransformsAll(bool force) {
    Guard guard(lock_);
    for (UIDataBase* db : databases_) db->updateTransforms(force);
}

void UIDataBaseMgr::update() {
    Guard guard(lock_);
    const bool connected = brisal::QVInputManager::isPadConnected();
    if (connected != padConnected_) {
        padConnected_ = connected;
        // Texts with key icons are laid out again for the new device.
        brisal::QVInputManager::requestModeRefresh();
        for (UIDataBase* db : databases_) db->freeRenderMemory();
    }
    if (brisal::QVInputManager::isPromptDirty()) {
        brisal::QVInputManager::setPromptDirty(false);
        for (UIDataBase* db : databases_) db->freeRenderMemory();
    }
    for (UIDataBase* db : databases_) db->updateDirtyPrims();
}

void UIDataBaseMgr::freeRenderMemoryAll() {
    Guard guard(lock_);
    for (UIDataBase* db : databases_) db->freeRenderMemory();
}

void UIDataBaseMgr::traverseAll(UITraverser& traverser) {
    Guard guard(lock_);
    for (UIDataBase* db : databases_)
        if (UINode* root = db->getRoot()) root->traverse(traverser);
}

void UIDataBaseMgr::traverseAllReverse(UITraverser& traverser) {
    Guard guard(lock_);
    for (UIDataBase* db : databases_)
        if (UINode* root = db->getRoot()) root->traverseReverse(traverser);
}

void UIDataBaseMgr::dumpVertices() {
    Guard guard(lock_);
    struct Row {
        UIDataBase* db;
        UINode* node;
        std::int32_t count;
    };
    std::vector<Row> rows;
    for (UIDataBase* db : databases_) {
        std::vector<std::pair<UINode*, std::int32_t>> found;
        db->collectVertexInfo(found);
        for (const auto& [node, count] : found) rows.push_back({db, node, count});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.count != b.count) return a.count > b.count;
        return std::less<const UINode*>()(a.node, b.node);
    });
    gamediag::print("------------------ UI Vertices Info (top 30) ------------------\n");
    for (std::size_t i = 0; i < rows.size() && i < kVertexReportLines; ++i) {
        std::string path;
        rows[i].node->getPath(path);
        gamediag::print("%2d: %8d vertices. [db = %s][node = %s]%s\n", int(i + 1), rows[i].count,
                        rows[i].db->getFileName().c_str(), path.c_str(), "");
    }
    gamediag::print("---------------------------------------------------------------\n");
}
