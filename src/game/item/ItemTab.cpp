#include "game/item/ItemTab.h"

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemData.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"

#include <cstring>

#include "game/data/PadConStrID.h"
#include "game/data/TextData.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMouseTraversers.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"

namespace {

struct ItemTabTypeRow {
    std::int32_t image;
    std::int32_t caption;
};

// Image -1: the type has no icon.
constexpr ItemTabTypeRow kItemTabTypeRows[23] = {
    {17, 0x980065}, {13, 0x66004F}, {13, -1},       {13, -1},       {14, 0x660050}, {0, 0x660051},
    {1, 0x660052},  {12, 0x660053}, {6, 0x660054},  {9, 0x660059},  {1, -1},        {7, 0x660056},
    {8, 0x660057},  {13, -1},       {13, 0x66004F}, {-1, 0x660055}, {-1, 0x660058}, {17, 0x980065},
    {16, 0x980066}, {13, 0x66004F}, {14, 0x660050}, {1, 0x660052},  {0, -1},
};

std::int32_t itemTabRecipeCategory(std::int32_t itemTag) {
    const ITEM_RECIPE_DATA* r = ItemXml::findRecipeDataByItemTag(itemTag);
    if (!r || r->RecipeCategory == 0xFFFFFFFFu) return -1;
    return std::int32_t(r->RecipeCategory);
}

}  // namespace

bool ItemTab::checkFilterPass(std::int32_t type, std::int32_t argument, std::int32_t boxKind,
                              std::int32_t itemTag, bool flag, bool equipCheck) {
    (void)argument;
    (void)equipCheck;
    switch (type) {
    case 0:
        return true;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 11: case 12:
        return checkFilterPass_Kind(type, itemTag);
    case 8: case 14: case 15: case 16:
        return checkFilterPass_Box(type, boxKind);
    case 17: case 18: case 19: case 20: case 21: case 22:
        return checkFilterPass_Mix(type, itemTag, flag);
    default:
        VEXA_WARNING(false);
        return false;
    }
}

bool ItemTab::checkFilterPass(std::int32_t type, std::int32_t argument, const ItemBoxUnit& entry,
                              bool equipCheck) {
    if (!entry.unit) return false;
    return checkFilterPass(type, argument, entry.boxKind, entry.unit->getItemTag(), entry.unit->getIsProtect(),
                           equipCheck);
}

bool ItemTab::checkFilterPass_Kind(std::int32_t type, std::int32_t itemTag) {
    if (itemTag < 0 || itemTag >= 908) return false;
    const std::int32_t k = ItemList::getKindTag(itemTag);
    switch (type) {
    case 1: return k >= 2 && k <= 5;
    case 2: return k == 2 || k == 4;
    case 3: return k == 3 || k == 5;
    case 4: return k == 6 || k == 9 || k == 10 || k == 11 || k == 13 || k == 14;
    case 5: return k == 0;
    case 6: return k == 1 || k == 12;
    case 7: return k == 7 || k == 8;
    case 9: return k == 6 || k == 11 || k == 13;
    case 11: return k == 9;
    case 12: return k == 10;
    default:
        VEXA_ASSERT(false);
        return false;
    }
}

bool ItemTab::checkFilterPass_Box(std::int32_t type, std::int32_t boxKind) {
    switch (type) {
    case 8: case 15: return boxKind == 0;
    case 14: return boxKind == 5 || boxKind == 6 || boxKind == 12;
    case 16: return boxKind == 2;
    default:
        VEXA_ASSERT(false);
        return false;
    }
}

bool ItemTab::checkFilterPass_Mix(std::int32_t type, std::int32_t itemTag, bool flag) {
    if (type == 17) return true;
    if (type == 18) return flag;
    if (type < 19 || type > 22) {
        VEXA_ASSERT(false);
        return false;
    }
    if (itemTag < 0 || itemTag >= 908) return false;
    const std::int32_t c = itemTabRecipeCategory(itemTag);
    switch (type) {
    case 19: return c >= 0 && c <= 2;
    case 20: return c == 3 || c == 6 || c == 7 || c == 8;
    case 21: return c == 4 || c == 5;
    default: return c < 0 || c > 8;
    }
}

std::int32_t ItemTab::getImageNo(std::int32_t type) {
    if (type < 0 || type > 22 || kItemTabTypeRows[type].image < 0) {
        VEXA_ASSERT(false);
        return -1;
    }
    return kItemTabTypeRows[type].image;
}

std::int32_t ItemTab::getCaptionIdOf(std::int32_t type) {
    if (type < 0 || type > 22) return -1;
    return kItemTabTypeRows[type].caption;
}

// ---------------------------------------------------------------- tab row

ItemTab::ItemTab() : cursor_(std::make_unique<PadConStrID>()) {
    cursor_->setup(kTabCount, 1, "", true);
    cursor_->setFlag(0, true, "", true);
    cursor_->setEnableStrID(11, 1, kMoveLabel);
    cursor_->setEnableText(12, 1, "");
    // The sound table is not loaded here: the sound id stands for its entry.
    cursor_->setSeHashTable(2, std::uint32_t(kMoveSound));
    reset();
}

ItemTab::~ItemTab() = default;

void ItemTab::reset() {
    for (std::int32_t i = 0; i < kTabCount; ++i) {
        SetTabState(i, kHidden);
        types_[std::size_t(i)] = 0;
        icons_[std::size_t(i)] = -1;
    }
    slots_ = {};
    cursor_->clampScroll();
    iconsPending_ = captionPending_ = true;
}

bool ItemTab::inCursor(std::int32_t i) const {
    if (i >= 0 && i < cursor_->getColumns() * cursor_->getRows()) return true;
    vexa::DebugPrint("maperr\n");
    vexa::ReportAssertion(__FILE__, __LINE__, "ItemTab::SetTabState");
    return false;
}

void ItemTab::clampCursor() {
    cursor_->validateCursor();
    cursor_->clampScroll();
}

void ItemTab::InitUINode(UINode* root) {
    root_ = root;
    off_.clear();
    on_.clear();
    nodeCount_ = 0;
    if (root) {
        UINode* off = root->findNode("taboff");
        UINode* on = root->findNode("tabon");
        const std::uint32_t offCount = off ? off->getChildCount() : 0;
        const std::uint32_t onCount = on ? on->getChildCount() : 0;
        VEXA_ASSERT(offCount == onCount);
        nodeCount_ = std::int32_t(offCount);
        auto collect = [this](UINode* parent, std::vector<TabNodes>& out) {
            const std::uint32_t n = parent ? parent->getChildCount() : 0;
            for (std::uint32_t i = 0; i < n; ++i) {
                TabNodes t;
                t.tab = parent->getChild(std::int32_t(i));
                t.text = t.tab->findNode("text");
                t.tab->setVisible(false);
                if (t.text) t.text->setVisible(true);
                UIMouseValueSetTraverser value(i, 0, cursor_.get());
                t.tab->traverse(value);
                out.push_back(t);
            }
        };
        collect(off, off_);
        collect(on, on_);
    }
    for (std::int32_t i = 0; i < kTabCount; ++i) {
        SetTabState(i, states_[std::size_t(i)]);
        if (states_[std::size_t(i)] != kHidden) setIcon(i, types_[std::size_t(i)]);
    }
}

void ItemTab::setIcon(std::int32_t i, std::int32_t type) {
    const std::int32_t image = getImageNo(type);
    if (image < 0) return;  // asserted; the icon stays
    icons_[std::size_t(i)] = image;
    for (std::vector<TabNodes>* nodes : {&off_, &on_}) {
        if (i >= std::int32_t(nodes->size())) continue;
        if (UINode* text = (*nodes)[std::size_t(i)].text)
            if (UIImage* picture = text->asImage()) picture->setImageNo(image, false);
    }
}

void ItemTab::SetTabType(std::int32_t i, std::int32_t type) {
    if (i < 0 || i >= kTabCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemTab::SetTabType");
        return;
    }
    types_[std::size_t(i)] = type;
    SetTabState(i, kShown);
    setIcon(i, type);
}

void ItemTab::SetTabState(std::int32_t i, std::int32_t state) {
    if (i < 0 || i >= kTabCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemTab::SetTabState");
        return;
    }
    states_[std::size_t(i)] = state;
    if (inCursor(i)) {
        if (state == kShown || state == kShownDisabled) {
            cursor_->enableCell(i, 0);
            cursor_->setSelectable(i, 0, state == kShown);
        } else {
            cursor_->disableCell(i, 0);
        }
    }
    const bool shown = state == kShown || state == kShownDisabled;
    if (i < nodeCount_) {
        off_[std::size_t(i)].tab->setVisible(shown);
        on_[std::size_t(i)].tab->setVisible(false);
    }
    previousIndex_ = getCurrentIndex();
    clampCursor();
    if (shown && i < nodeCount_) on_[std::size_t(i)].tab->setVisible(i == getCurrentIndex());
    iconsPending_ = captionPending_ = true;
}

std::int32_t ItemTab::getCurrentIndex() const { return cursor_->getCursorX(); }

std::int32_t ItemTab::getCurrentType() const {
    const std::int32_t i = getCurrentIndex();
    return i >= 0 && i < kTabCount ? types_[std::size_t(i)] : -1;
}

ItemTab::Slot* ItemTab::getCurrentSlot() {
    const std::int32_t i = getCurrentIndex();
    return i >= 0 && i < kTabCount ? &slots_[std::size_t(i)] : nullptr;
}

std::int32_t ItemTab::countShownTabs() const {
    std::int32_t n = 0;
    for (std::int32_t s : states_) n += s != kHidden;
    return n;
}

void ItemTab::setCurrentIndex(std::int32_t i) {
    previousIndex_ = getCurrentIndex();
    cursor_->setCursor(i, 0);
    clampCursor();
    iconsPending_ = captionPending_ = true;
}

std::int32_t ItemTab::update(float dt) {
    previousIndex_ = getCurrentIndex();
    const std::int32_t result = cursor_->animate(dt);
    if (result == 2) iconsPending_ = captionPending_ = true;
    lastResult_ = result;
    return result;
}

void ItemTab::requestRefresh(std::int32_t which, bool now) {
    if (which == 3 || which == 0) iconsPending_ = true;
    if (which == 3 || which == 1) captionPending_ = true;
    if (now) applyRefresh();
}

void ItemTab::applyRefresh() {
    if (iconsPending_) {
        iconsPending_ = false;
        // Every tab but the current one loses its highlight: several cursor
        // steps may have passed since the last refresh.
        const std::int32_t i = getCurrentIndex();
        for (std::int32_t t = 0; t < nodeCount_; ++t)
            on_[std::size_t(t)].tab->setVisible(t == i && states_[std::size_t(t)] != kHidden);
    }
    if (captionPending_) {
        captionPending_ = false;
        if (root_ && root_->isVisible() && caption_) {
            const std::int32_t id = getCaptionId();
            caption_->setVisible(id >= 0);
            if (id >= 0)
                if (UIText* text = caption_->asText()) text->setText(TextData::getStr(std::uint32_t(id)));
        }
    }
}

void ItemTab::setCaptionNode(UINode* node) {
    caption_ = node;
    if (caption_ && root_ && root_->isVisible()) caption_->setVisible(true);
    captionPending_ = true;
}

void ItemTab::setVisible(bool on) {
    if (root_) root_->setVisible(on);
    if (caption_) caption_->setVisible(on);
}

void ItemTab::setInputEnabled(bool on) { cursor_->setFlag(0, on, "", true); }

bool ItemTab::onMouse(const char* name, std::int32_t index) {
    if (name && std::strcmp(name, "cell") == 0) return false;
    if (!cursor_->isUpdatedThisFrame()) return false;
    if (index < 0 || index >= countShownTabs() || index >= cursor_->getColumns() * cursor_->getRows()) return false;
    cursor_->setPendingCursor(index, 0);
    return true;
}

bool ItemTab::onMouseOver(UINode*, const char*, std::int32_t, std::int32_t) { return false; }

bool ItemTab::onMouseClick(UINode*, const char* name, std::int32_t x, std::int32_t) { return onMouse(name, x); }
