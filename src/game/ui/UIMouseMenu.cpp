#include "game/ui/UIMouseMenu.h"

#include <algorithm>

#include "framework/input/QVInputManager.h"
#include "framework/input/QVMouseCursorDevice.h"
#include "game/data/PadConStrID.h"
#include "game/ui/ButtonHelp.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIMouseCursor.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {

bool g_opening = false;

// Menu order: label slot and the logical button its entry presses.
constexpr struct {
    int slot;
    std::uint32_t button;
} kEntries[] = {{20, 1}, {19, 1}, {18, 3}, {17, 0}, {16, 11}, {15, 10},
                {8, 4},  {9, 7},  {11, 5}, {12, 8}, {13, 6},  {14, 9}};
// Slots whose label carries two icons: one entry per icon.
constexpr struct {
    int slot;
    const char* pair;
    const char* first;
    std::uint32_t firstButton;
    const char* second;
    std::uint32_t secondButton;
} kSplit[] = {{7, "<IM11><IM15>", "<IM11>", 4, "<IM15>", 7}, {10, "<IM14><IM18>", "<IM14>", 5, "<IM18>", 8}};

constexpr int kFlagBalloonButton = 33;

}  // namespace

bool UI_isMouseMenuOpening() { return g_opening; }

UIMouseMenu::UIMouseMenu() : db_(std::make_unique<UIDataBase>()) {}

UIMouseMenu::~UIMouseMenu() = default;

void UIMouseMenu::initialize() {
    if (!brisal::QVMouseCursorDevice::get()) return;
    db_->load(kLayout);
    UINode* root = db_->getRoot();
    menu_ = root ? UI_findMenu(root, "menu") : nullptr;
    if (root) root->setScale(UIVec4{0.8f, 0.8f, 1.0f, 0.0f});
    if (menu_) {
        PadConStrID* pad = menu_->getController();
        pad->setEnableStrID(kFlagBalloonButton, 0, PadConStrID::kNoStrID);
        for (int flag : {1, 2, 10}) pad->setFlagLabel(flag, "", false);
    }
    close();
    initialized_ = 1;
}

bool UIMouseMenu::isOpen() const { return initialized_ && open_; }

UINode* UIMouseMenu::getRootNode() const { return initialized_ ? db_->getRoot() : nullptr; }

bool UIMouseMenu::hasEntries() const {
    return enabled_ && std::any_of(requested_, requested_ + kSlots, [](const std::string& s) { return !s.empty(); });
}

void UIMouseMenu::open() {
    if (!initialized_) return;
    g_opening = true;
    open_ = 1;
    if (UINode* root = db_->getRoot()) {
        UIVec4 at = root->getPosition();
        if (UIMouseCursor* cursor = UIMouseCursor::getInstance()) {
            const UIVec4 p = cursor->getPosition();
            at.x = p.x - 25.0f, at.y = p.y - 25.0f;
        }
        root->setPosition(at);
        root->setVisible(true);
    }
    if (menu_) {
        menu_->setActive(true);
        menu_->clearInputResult();
    }
    refresh();
}

void UIMouseMenu::close() {
    open_ = 0;
    if (menu_) menu_->setActive(false);
    if (UINode* root = db_->getRoot()) root->setVisible(false);
}

void UIMouseMenu::applyPendingButton() {
    if (pending_ == kNoButton) return;
    brisal::QVInputManager::setForceButton(int(pending_), true);
    pending_ = kNoButton;
}

std::string UIMouseMenu::replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
        out.append(text, at, hit - at).append(to);
    return out.append(text, at, std::string::npos);
}

void UIMouseMenu::update(float dt) {
    if (!initialized_) return;
    if (isOpen()) refresh();
    const bool opening = g_opening;
    g_opening = false;
    if (isOpen()) db_->handleInputs(dt);
    db_->animate(dt);
    g_opening = opening;
    if (isOpen() && menu_) {
        // Choosing an entry presses its button in the next frame's cursor
        // update; cancelling just closes.
        const std::int32_t result = menu_->getInputResult();
        if (result == UIMenu::kResultDecided) {
            if (UINode* item = menu_->getCursorItemNode()) pending_ = item->getUserValue();
            close();
        } else if (result == UIMenu::kResultCancelled) {
            close();
        }
        menu_->clearInputResult();
    }
    for (std::string& s : requested_) s.clear();
    ButtonHelp::buildPadEntries(requested_);
}

void UIMouseMenu::refresh() {
    if (std::equal(requested_, requested_ + kSlots, shown_)) return;
    std::copy(requested_, requested_ + kSlots, shown_);
    entries_.clear();
    for (const auto& e : kEntries)
        if (!shown_[e.slot].empty()) entries_.push_back({shown_[e.slot], e.button});
    for (const auto& s : kSplit) {
        if (shown_[s.slot].empty()) continue;
        entries_.push_back({replaceAll(shown_[s.slot], s.pair, s.first), s.firstButton});
        entries_.push_back({replaceAll(shown_[s.slot], s.pair, s.second), s.secondButton});
    }
    if (!menu_) return;
    const std::int32_t selected = menu_->getCursorIndex();
    menu_->clearItems();
    for (const Entry& e : entries_) {
        // The label keeps its tags: the row's text draws the icons.
        UINode* content = UI_createNode(db_.get(), UI_TEXT);
        content->setName("text");
        content->asText()->setText(e.label.c_str());
        if (UINode* item = menu_->addItem(content)) item->setUserValue(e.button);
    }
    UIMenuProp prop = menu_->getProperty();
    prop.dispLines = std::max<std::int32_t>(1, std::int32_t(entries_.size()));
    menu_->setProperty(prop);
    menu_->setCursorIndex(selected);
}

void UIMouseMenu::render() {
    if (initialized_ && open_) db_->render(false, false);
}
