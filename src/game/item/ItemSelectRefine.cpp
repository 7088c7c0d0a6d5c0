#include "game/item/ItemSelectRefine.h"

#include <string>

#include "game/data/TextData.h"
#include "game/item/ItemUnit.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"

ItemSelectRefine::ItemSelectRefine() : modes_(this) {
    modes_.addMode(nullptr, &ItemSelectRefine::updateMain, nullptr);
    modes_.addMode(&ItemSelectRefine::enterSub, &ItemSelectRefine::updateSub, nullptr);
    modes_.addMode(nullptr, nullptr, nullptr);
    modes_.keepInput = true;
    modes_.changeMode(kClosedMode);
    Reset();
}

ItemSelectRefine::~ItemSelectRefine() = default;

void ItemSelectRefine::Reset() {
    conditions_.values.fill(-1);
    conditions_.bytes.fill(0);
    conditions_.flag = 0;
    enabled_ = false;
}

void ItemSelectRefine::SetMenuFlag(int bit, bool on) {
    if (bit < 0 || bit > 7) return;
    menuFlags_ = on ? std::uint8_t(menuFlags_ | (1u << bit)) : std::uint8_t(menuFlags_ & ~(1u << bit));
}

bool ItemSelectRefine::Accepts(const ItemUnit& unit) const {
    // Condition 0 is the item, condition 1 a category; the others are kept
    // for the refine window's own tests.
    if (conditions_.values[0] >= 0 && unit.getItemTag() != conditions_.values[0]) return false;
    if (conditions_.values[1] >= 0 && !unit.hasCategory(conditions_.values[1])) return false;
    if (conditions_.flag && !unit.getIsProtect()) return false;
    return true;
}

void ItemSelectRefine::CollectHits(std::vector<const ItemUnit*>& out) const {
    for (const ItemUnit* u : candidates_)
        if (u && Accepts(*u)) out.push_back(u);
}

ItemSelectRefine::Window& ItemSelectRefine::OpenWindow() {
    if (!window_) window_ = std::make_unique<Window>(*this);
    return *window_;
}

ItemSelectRefine::Window::Window(ItemSelectRefine&) : layout_(std::make_unique<UIDataBase>()) {
    if (!layout_->load(kLayoutFile)) {
        layout_.reset();
        return;
    }
    UINode* root = layout_->getRoot();
    subMenu_ = root ? root->findNode("sub/menu") : nullptr;
    subTemplate_ = root ? root->findNode("sub/org_menu_node") : nullptr;
    hitCount_ = root ? root->findNode("text_hit_label/text_hitnum") : nullptr;
    // The sub menu starts empty.
    std::vector<UINode*> lines;
    for (UINode* c = subMenu_ ? subMenu_->getFirstChild() : nullptr; c; c = c->getNextBrother()) lines.push_back(c);
    layout_->deleteNodes(lines);
}

ItemSelectRefine::Window::~Window() = default;

UINode* ItemSelectRefine::Window::addSubMenu(const char* text, std::int32_t value) {
    if (!layout_ || !subMenu_ || !subTemplate_) return nullptr;
    UINode* line = layout_->cloneTree(subTemplate_, subMenu_);
    if (!line) return nullptr;
    if (UINode* name = line->findNode("name"))
        if (UIText* t = name->asText()) t->setText(text);
    line->setUserValue(std::uint32_t(value));
    line->setVisible(true);
    return line;
}

UINode* ItemSelectRefine::Window::AddSubMenuNumber(std::int32_t number, std::int32_t value) {
    return addSubMenu(std::to_string(number).c_str(), value);
}

UINode* ItemSelectRefine::Window::AddSubMenuText(std::uint32_t textId, std::int32_t value) {
    return addSubMenu(TextData::getStr(textId), value);
}
