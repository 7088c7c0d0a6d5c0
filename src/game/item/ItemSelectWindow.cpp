#include "game/item/ItemSelectWindow.h"

#include <algorithm>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "framework/input/QVInputManager.h"
#include "game/data/InputStrID.h"
#include "game/data/PadConStrID.h"
#include "game/data/TextData.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemInfo.h"
#include "game/item/ItemSelect.h"
#include "game/item/ItemSelectorState.h"
#include "game/item/ItemTab.h"
#include "game/item/ItemUnit.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIScrollBar.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "game/item/ItemData.h"
#include "game/item/ItemList.h"
#include "game/item/ItemXml.h"
#include "game/chara/Party.h"
#include "game/data/party/PartyDataManager.h"
#include "game/save/UserDataParty.h"

namespace ItemSelector {

namespace {

struct ItemSelectWindowLayoutRow {
    const char* file;
    const char* variant;
    const char* tabFrame;
};

constexpr ItemSelectWindowLayoutRow kItemSelectWindowLayouts[11] = {
    {"uil_q47_cabinet.xml", "default", "tab_frame"},
    {"uil_q47_cabinet.xml", "expantion", "tab_frame"},
    {"uil_q47_cabinet.xml", "shop", nullptr},
    {"uil_q47_cabinet.xml", "gather", nullptr},
    {"uil_q47_cabinet.xml", "use", nullptr},
    {"uil_q47_cabinet.xml", "weapon_forge_cabinet", "tab_ui_top_3"},
    {"uil_q47_cabinet.xml", "weapon_forge_material", nullptr},
    {"uil_q47_cabinet_mix.xml", "default", "tab_frame"},
    {"uil_q47_cabinet_mix.xml", "normal_and_rebuild2", "tab_frame"},
    {"uil_q47_cabinet_mix.xml", "ev_link", "tab_frame"},
    {"uil_q47_cabinet.xml", "Feeding", nullptr},
};

bool itemSelectWindowDecideHeld(PadConStrID& pad) { return pad.isInput(4, 0); }

}  // namespace

// ---------------------------------------------------------------- sheet

ViewSheet::ViewSheet(Window& window) : window_(window), pad_(std::make_unique<PadConStrID>()) {
    pad_->setup(layoutColumns_, layoutRows_, "", true);
    pad_->setEnableStrID(1, 1, kDecideLabel);
    pad_->setEnableStrID(2, 1, kCancelLabel);
    for (int f : {24, 27, 36, 0}) pad_->setFlag(f, true, "", true);
    for (int f : {33, 35}) pad_->setFlag(f, false, "", true);
    pad_->setRepeat(0.06f, 0.01f, 0.01f, 0.0f);
}

ViewSheet::~ViewSheet() = default;

void ViewSheet::Initialize(UINode* root) {
    root_ = root;
    layoutColumns_ = layoutRows_ = 5;
    cells_.clear();
    itemName_ = root ? root->findNode("item_name") : nullptr;
    scrollBar_ = root ? root->findNode("scroll_bar") : nullptr;
    if (UINode* sheet = root ? root->findNode("sheet") : nullptr) {
        layoutRows_ = std::max<std::int32_t>(1, std::int32_t(sheet->getChildCount()));
        UINode* first = sheet->getChild(0);
        layoutColumns_ = std::max<std::int32_t>(1, first ? std::int32_t(first->getChildCount()) : 1);
        for (UINode* row = sheet->getFirstChild(); row; row = row->getNextBrother())
            for (UINode* cell = row->getFirstChild(); cell; cell = cell->getNextBrother()) cells_.push_back(cell);
    }
    pad_->setVisibleRows(layoutRows_);
    ResizeSheet();
}

std::int32_t ViewSheet::GetCursorIndex() const { return pad_->getCursorY() * pad_->getColumns() + pad_->getCursorX(); }

void ViewSheet::ResizeSheet() {
    DataManager& data = window_.GetOwner().GetDataManager();
    const std::int32_t n = std::int32_t(data.GetDispList().size());
    const std::int32_t c = layoutColumns_;
    const std::int32_t width = std::max(1, n >= c ? c : n);
    const std::int32_t height = std::max(1, (n + c - 1) / c);
    const std::int32_t index = GetCursorIndex();
    pad_->setup(width, height, "", true);
    if (width > 1) pad_->setEnableStrID(11, 1, kSizeLabel);
    if (height > 1) pad_->setEnableStrID(10, 1, kSizeLabel);
    pad_->setCursor(index % width, index / width);
    UpdateCellEnable();
}

void ViewSheet::UpdateCellEnable() {
    ItemSelect& owner = window_.GetOwner();
    DataManager& data = owner.GetDataManager();
    const std::int32_t w = pad_->getColumns(), h = pad_->getRows();
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const ItemBoxUnit* e = data.GetItemByDispIndex(y * w + x);
            const bool on = e && e->unit && e->checkable && (owner.GetFlag(27) || !e->unit->getIsProtect());
            if (on)
                pad_->enableCell(x, y);
            else
                pad_->disableCell(x, y);
        }
    }
    pad_->validateCursor();
    data.SetCursor(GetCursorIndex() < std::int32_t(data.GetDispList().size()) ? GetCursorIndex() : -1);
    window_.Refresh(Window::kSheet, false);
}

void ViewSheet::SetSelectXY(std::int32_t column, std::int32_t row) {
    DataManager& data = window_.GetOwner().GetDataManager();
    if (data.IsConfirmMode()) {
        vexa::ReportWarning(__FILE__, __LINE__, "ItemSelector::Window::ViewSheet::SetSelectXY");
        return;
    }
    pad_->setCursor(column, row);
    pad_->validateCursor();
    data.SetCursor(GetCursorIndex());
    window_.Refresh(Window::kSheet, false);
}

void ViewSheet::SetSelectIndex(std::int32_t index) {
    const std::int32_t w = std::max(1, pad_->getColumns());
    SetSelectXY(index % w, index / w);
}

void ViewSheet::ResetHold() {
    holdTime_ = 0.0f;
    movedWhileHolding_ = longPress_ = shortHoldMove_ = false;
}

void ViewSheet::ResetCursor() {
    pad_->setCursor(0, 0);
    ResetHold();
    decideReleased_ = cursorMarked_ = markChanged_ = autoAdvance_ = decidePressed_ = false;
    pad_->validateCursor();
    window_.GetOwner().GetDataManager().SetCursor(GetCursorIndex());
    window_.Refresh(Window::kSheet, false);
}

void ViewSheet::Jump(std::int32_t kind) {
    DataManager& data = window_.GetOwner().GetDataManager();
    const std::int32_t hit = data.FindNext(kind, GetCursorIndex());
    if (hit >= 0)
        SetSelectIndex(hit);
    else
        window_.Refresh(Window::kSheet, false);
}

void ViewSheet::SetSubButtonsEnable(bool on) {
    subButtons_ = on;
    pad_->setFlag(11, on, "", true);
    pad_->setFlag(10, on, "", true);
}

void ViewSheet::SetDecideEnable(bool on) { pad_->setEnableStrID(1, on ? 1 : 0, kDecideLabel); }

void ViewSheet::SetCancelEnable(bool on) {
    if (on)
        pad_->setEnableStrID(2, 1, kCancelLabel);
    else
        pad_->setEnableText(2, 0, "");
}

void ViewSheet::SetControllerEnable(bool on) {
    if (pad_->isFlag(0) == on) return;
    pad_->setFlag(0, on, "", true);
    window_.Refresh(Window::kSheet, false);
}

void ViewSheet::SetDisplayByte(std::uint8_t value) {
    display_ = value;
    window_.Refresh(Window::kSheet, false);
}

void ViewSheet::HandleInputs(float dt) {
    ItemSelect& owner = window_.GetOwner();
    DataManager& data = owner.GetDataManager();
    const bool held = itemSelectWindowDecideHeld(*pad_);
    if (!decideReleased_ && !held) decideReleased_ = true;
    holdingBefore_ = holding_;
    result_ = secondResult_ = -1;
    markChanged_ = holding_ = false;
    if (!pad_->isFlag(0) || !enabled_ || window_.GetMode() != 0) return;
    if (pad_->isInput(4, 1)) decidePressed_ = true;
    holding_ = decidePressed_ && held;

    const std::int32_t before = GetCursorIndex();
    result_ = pad_->animate(dt);
    data.SetCursor(GetCursorIndex());
    holdToMark(dt);
    if (result_ == 0) {
        ItemBoxUnit* e = data.GetItemByDispIndex(GetCursorIndex());
        if (!e) {
            vexa::ReportWarning(__FILE__, __LINE__, "ItemSelector::Window::ViewSheet::HandleInputs");
            return;
        }
        markChanged_ = data.ChangeMark(GetCursorIndex(), !e->marked, true);
        cursorMarked_ = e->marked != 0;
        if (e->marked && owner.GetFlag(23)) autoAdvance_ = true;
    } else if (result_ != 2) {
        if (!autoAdvance() && toggleLock()) {
            UpdateCellEnable();
            if (cursorMarked_) {
                result_ = 2;
                markChanged_ = true;
            }
        }
        return;
    } else if (!dragMark(before, GetCursorIndex())) {
        owner.PlaySE(2);
    }
    window_.Refresh(Window::kSheet, false);
    window_.Refresh(Window::kCount, false);
}

bool ViewSheet::holdToMark(float dt) {
    ItemSelect& owner = window_.GetOwner();
    if (!decideReleased_ || !pad_->isFlag(1) || !owner.GetFlag(7) || owner.GetSelectStyle() == 0) return false;
    if (!itemSelectWindowDecideHeld(*pad_)) {
        ResetHold();
        return true;
    }
    if (!movedWhileHolding_ && !longPress_ && !shortHoldMove_) {
        if (result_ == 2) {
            if (holdTime_ > 0.0f && holdTime_ <= kHoldSeconds)
                shortHoldMove_ = true;
            else
                movedWhileHolding_ = true;
        } else {
            holdTime_ += dt;
            if (holdTime_ > kHoldSeconds) longPress_ = true;
        }
    }
    return longPress_ || shortHoldMove_;
}

bool ViewSheet::dragMark(std::int32_t from, std::int32_t to) {
    if (!longPress_ && !shortHoldMove_) return false;
    if (from == to) return false;
    DataManager& data = window_.GetOwner().GetDataManager();
    // A long hold paints every position walked over (the old one excluded);
    // a short hold and move only the new one. The walk stops at a refusal.
    const std::int32_t dir = to > from ? 1 : -1;
    const std::int32_t start = longPress_ ? from + dir : to;
    bool changed = false;
    for (std::int32_t p = start;; p += dir) {
        const ItemBoxUnit* e = data.GetItemByDispIndex(p);
        if (!e) break;
        const bool before = e->marked != 0;
        if (!data.ChangeMark(p, cursorMarked_, true)) break;
        if ((e->marked != 0) != before) changed = true;
        if (p == to) break;
    }
    if (changed) markChanged_ = true;
    return changed;
}

bool ViewSheet::autoAdvance() {
    ItemSelect& owner = window_.GetOwner();
    if (!owner.GetFlag(23)) {
        autoAdvance_ = false;
        return false;
    }
    if (!autoAdvance_ || !holdingBefore_ || itemSelectWindowDecideHeld(*pad_)) return false;
    autoAdvance_ = false;
    DataManager& data = owner.GetDataManager();
    const bool met = (owner.HasRequestMarkNum() || owner.HasRequestStackNum()) && data.IsSatisfyRequest();
    if (met) return false;
    Jump(0);
    result_ = 2;
    return true;
}

bool ViewSheet::toggleLock() {
    ItemSelect& owner = window_.GetOwner();
    if (!owner.GetFlag(26)) return false;
    DataManager& data = owner.GetDataManager();
    ItemBoxUnit* e = data.GetItemByDispIndex(GetCursorIndex());
    if (!e || !e->unit) return false;
    const bool locked = e->unit->getIsProtect();
    const int button = owner.GetFlag(29) ? 4 : 0;
    const int keySlot = owner.GetFlag(29) && !brisal::QVInputManager::isPadConnected() ? 4 : -1;
    if (!InputStrID::isButton(button, 1, locked ? kUnlockLabel : kLockLabel, 0, keySlot)) return false;
    owner.PlaySoundId(kLockSound);
    cursorMarked_ = e->marked != 0;
    e->unit->setIsProtect(!locked);
    data.ChangeMark(GetCursorIndex(), false, false);
    window_.Refresh(Window::kSheet, false);
    return true;
}

void ViewSheet::Update() {
    ItemSelect& owner = window_.GetOwner();
    if (ItemInfoI* panel = owner.GetItemInfo(); panel && window_.IsOpen()) {
        const ItemBoxUnit* cur = owner.GetCursorItem();
        if (cur && cur->unit) {
            panel->SetItem(cur->unit);
            panel->Open(false, false);
        } else {
            panel->Close(false, false);
        }
    }
    if (root_) root_->setVisible(enabled_);
    if (enabled_) refreshCells();
}

void ViewSheet::refreshCells() {
    ItemSelect& owner = window_.GetOwner();
    DataManager& data = owner.GetDataManager();
    const std::int32_t columns = std::max(1, pad_->getColumns());
    const std::int32_t first = pad_->getScrollTop() * columns;
    const std::int32_t cursor = GetCursorIndex();
    const bool highlight = display_ && owner.GetFlag(16) && window_.GetMode() == 0;
    const bool showCC = owner.GetFlag(20) && window_.GetLayoutMode() == 5;
    auto show = [](UINode* cell, const char* name, bool on) {
        if (UINode* n = cell->findNode(name)) n->setVisible(on);
    };
    for (std::size_t k = 0; k < cells_.size(); ++k) {
        UINode* cell = cells_[k];
        const std::int32_t p = first + std::int32_t(k);
        const ItemBoxUnit* e = data.GetItemByDispIndex(p);
        // Tags of 908 or more are never drawn.
        const bool drawn = e && e->unit && e->unit->getItemTag() >= 0 && e->unit->getItemTag() < 908;
        cell->setVisible(drawn);
        if (!drawn) continue;
        const ItemUnit& unit = *e->unit;
        show(cell, "checkmark", e->marked != 0);
        show(cell, "sp_drop", e->specialDrop != 0);
        show(cell, "disable", !e->checkable);
        show(cell, "bookmark", unit.getIsProtect());
        show(cell, "new_icon", owner.GetFlag(17) && unit.getIsNew());
        show(cell, "highlight", highlight && p == cursor);
        show(cell, "highlight_next", false);
        if (UINode* stack = cell->findNode("stack_value")) {
            const bool expendable = ItemList::getKindTag(unit.getItemTag()) == 12;
            if (!expendable && unit.getNum() > 1)
                vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelector::Window::ViewSheet::Cell::setItem");
            stack->setVisible(expendable || unit.getNum() > 1);
            if (UIText* t = stack->asText()) t->setText(std::to_string(unit.getNum()).c_str());
        }
        if (UIImage* image = UI_findImage(cell, "item_image"))
            if (const ITEM_DATA* d = ItemXml::getItemData(unit.getItemTag())) image->setImageNo(d->imgNo, false);
        if (UINode* cc = cell->findNode("cc_value")) {
            // The CC cost shows only in the "use" layout while the CC count is.
            cc->setVisible(showCC);
            if (UIText* t = cc->asText(); t && showCC) t->setText(std::to_string(unit.getCCCost()).c_str());
        }
        refreshElements(cell, unit);
        if (UINode* equip = cell->findNode("equip_chara")) {
            const std::int32_t icon = equipIconOf(*e);
            equip->setVisible(icon >= 0 && icon < 1600);
            if (UIImage* image = equip->asImage(); image && icon >= 0 && icon < 1600) image->setImageNo(icon, false);
        }
        if (UINode* essence = cell->findNode("essence")) essence->setVisible(unit.getMixFieldState().hasEssence());
    }
    refreshScrollBar();
    if (UIText* name = itemName_ ? itemName_->asText() : nullptr) {
        const ItemBoxUnit* cur = data.GetItemByDispIndex(cursor);
        const ITEM_DATA* d = cur && cur->unit ? ItemXml::getItemData(cur->unit->getItemTag()) : nullptr;
        name->setText(d ? TextData::getStr(d->nameID) : "");
    }
}

void ViewSheet::refreshElements(UINode* cell, const ItemUnit& unit) {
    UINode* elem = cell->findNode("elem");
    if (!elem) return;
    ItemSelect& owner = window_.GetOwner();
    elem->setVisible(owner.GetFlag(21));
    const bool level = owner.GetFlag(22);
    if (UINode* lv = elem->findNode("item_lv")) lv->setVisible(level);
    if (UIText* value = UI_findText(elem, "elem_value"))
        value->setText(std::to_string(level ? unit.getLevel() : unit.calcElementValue()).c_str());
    UINode* list = elem->findNode("list");
    if (!list) return;
    std::uint8_t flags[4] = {};
    unit.getElementFlags(flags);
    std::int32_t used = 0;
    for (std::int32_t e = 0; e < 4; ++e) {
        if (!flags[e]) continue;
        UINode* slot = list->getChild(used);
        if (!slot) break;
        slot->setVisible(true);
        if (UIImage* on = UI_findImage(slot, "on")) {
            on->setVisible(true);
            on->setImageNo(e, false);
        }
        ++used;
    }
    for (std::int32_t k = used; k < 4; ++k)
        if (UINode* slot = list->getChild(k)) slot->setVisible(false);
    UINode* first = list->getChild(0);
    UINode* last = used > 0 ? list->getChild(used - 1) : nullptr;
    UINode* home = elem->findNode("list_default_pos");
    if (!first || !last || !home) return;
    // k slots used: the row is moved by half the span of the slots past the first.
    UIVec4 p = list->getPosition();
    p.x = (first->getPosition().x - last->getPosition().x) * 0.5f + home->getPosition().x;
    list->setPosition(p);
}

std::int32_t ViewSheet::equipIconOf(const ItemBoxUnit& entry) const {
    std::int32_t member = entry.partyMember != 0xFF ? std::int32_t(entry.partyMember) : -1;
    if (member < 0 && window_.GetOwner().GetFlag(18)) {
        // The joined member wearing this very unit.
        for (std::int32_t slot = 0; slot < UserDataParty::kMemberCount && member < 0; ++slot) {
            Party* p = UserDataParty::isJoined(slot) ? UserDataParty::getParty(slot) : nullptr;
            for (std::int32_t s = 0; p && s < Party::kEquipCount; ++s)
                if (&p->equip[s] == entry.unit) member = slot;
        }
    }
    return member >= 0 ? PartyDataManager::getPartyCharaTag(member) : -1;
}

void ViewSheet::refreshScrollBar() {
    UIScrollBar* bar = scrollBar_ ? scrollBar_->asScrollBar() : nullptr;
    if (!bar) return;
    UIScrollBar::Property p = bar->getScrollParam();
    p.dispLines = std::uint32_t(layoutRows_);
    p.totalLines = std::uint32_t(std::max(pad_->getRows(), layoutRows_));
    p.selectLine = std::uint32_t(std::max(0, pad_->getCursorY()));
    p.pageHead = std::uint32_t(std::max(0, pad_->getScrollTop()));
    bar->setScrollParam(p);
}

// ---------------------------------------------------------------- confirm

void ViewConfirm::HandleInputs() {
    result_ = -1;
    if (!focused_ || !enabled_ || window_.GetMode() != 1) return;
    ItemSelect& owner = window_.GetOwner();
    if (brisal::QVInputManager::isMenuButton(4, 1, TextData::getStr(ViewSheet::kDecideLabel), false, false, -1)) {
        result_ = 0;
        owner.PlaySE(4);
    } else if (brisal::QVInputManager::isMenuButton(5, 1, TextData::getStr(ViewSheet::kCancelLabel), false, false,
                                                    1)) {
        result_ = 1;
        owner.PlaySE(5);
    } else {
        return;
    }
    window_.Refresh(Window::kConfirm, false);
}

void ViewConfirm::SetEnable(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    window_.Refresh(Window::kConfirm, false);
}

void ViewConfirm::SetFocus(bool on) {
    if (focused_ == on) return;
    focused_ = on;
    window_.Refresh(Window::kConfirm, false);
}

// ---------------------------------------------------------------- window

Window::Window(ItemSelect& owner)
    : owner_(owner),
      tab_(std::make_unique<ItemTab>()),
      sheet_(std::make_unique<ViewSheet>(*this)),
      confirm_(std::make_unique<ViewConfirm>(*this)) {}

Window::~Window() = default;

const char* Window::GetLayoutFile(std::int32_t layoutMode) {
    return layoutMode >= 1 && layoutMode <= 11 ? kItemSelectWindowLayouts[layoutMode - 1].file
                                               : "uil_q47_cabinet.xml";
}

const char* Window::GetVariantName(std::int32_t layoutMode) {
    return layoutMode >= 1 && layoutMode <= 11 ? kItemSelectWindowLayouts[layoutMode - 1].variant : "";
}

void Window::Initialize(std::int32_t layoutMode) {
    if (layoutMode == layoutMode_) return;
    layoutMode_ = layoutMode;
    if (layoutMode < 1 || layoutMode > 11) vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelector::Window::Initialize");
    const std::string file = std::string(kFolder) + GetLayoutFile(layoutMode);
    if (file != file_ || !layout_) {
        file_ = file;
        layout_ = std::make_unique<UIDataBase>();
        if (!layout_->load(file.c_str())) layout_.reset();
    }
    top_ = variant_ = nullptr;
    if (layout_ && layout_->getRoot()) {
        UINode* root = layout_->getRoot();
        root->setVisible(true);
        top_ = root->findNode("top");
        if (top_) {
            if (top_->getChildCount() == 0) vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelector::Window::Initialize");
            const std::string wanted = GetVariantName(layoutMode);
            UINode* fallback = nullptr;
            for (UINode* c = top_->getFirstChild(); c; c = c->getNextBrother()) {
                c->setVisible(false);
                if (c->getName() == wanted) variant_ = c;
                if (c->getName() == "default") fallback = c;
            }
            if (!variant_) variant_ = fallback;
            if (variant_) variant_->setVisible(true);
        }
    }
    if (layoutMode < 1 || layoutMode > 11) vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelector::Window::Initialize");
    tab_->InitUINode(variant_ ? variant_->findNode("tab_top") : nullptr);
    count_ = variant_ ? variant_->findNode("count") : nullptr;
    sortName_ = variant_ ? variant_->findNode("Sort_Mode_View") : nullptr;
    sortNameTabOff_ = variant_ ? variant_->findNode("Sort_Mode_View_Tab_Off") : nullptr;
    sheet_->Initialize(variant_);
    fadeIn_ = nullptr;
    if (variant_)
        if (UINode* fade = variant_->findNode("fade_in")) fadeIn_ = fade->asAnimCtrl();
    iconL1_ = iconR1_ = nullptr;
    const char* frameName = layoutMode >= 1 && layoutMode <= 11 ? kItemSelectWindowLayouts[layoutMode - 1].tabFrame
                                                                 : nullptr;
    if (frameName && layout_ && layout_->getRoot())
        if (UINode* frame = layout_->getRoot()->findNode(frameName)) {
            iconL1_ = frame->findNode("l1");
            iconR1_ = frame->findNode("r1");
        }
    showTabIcons();
    refresh_.fill(true);
    RefreshViews(true);
    Animate(0.0f);
}

bool Window::IsAnimPlaying() const { return fadeIn_ && fadeIn_->isPlaying(); }

void Window::showTabIcons() {
    const bool pad = brisal::QVInputManager::isPadConnected();
    if (iconL1_) iconL1_->setVisible(pad);
    if (iconR1_) iconR1_->setVisible(pad);
}

// Plays the open animation forwards or backwards; without animating it stands at its end at once.
void Window::playFade(bool reverse, bool animate) {
    if (!fadeIn_) return;
    const bool playing = fadeIn_->isPlaying();
    fadeIn_->setReverse(reverse);
    if (!playing) fadeIn_->rewind();
    if (!animate) fadeIn_->setTime(reverse ? -fadeIn_->getDelay() : fadeIn_->getEndTime());
    fadeIn_->play(false);
    fadeIn_->applyTime();
}

void Window::Open(bool animate) {
    if (open_) return;
    open_ = true;
    playFade(false, animate);
    sheet_->SetDisplayByte(1);
    refresh_.fill(true);
    RefreshViews(true);
    Animate(0.0f);
}

void Window::Close(bool animate) {
    if (!open_) return;
    open_ = false;
    playFade(true, animate);
    sheet_->SetDisplayByte(0);
    refresh_[kFrame] = true;
    RefreshViews(true);
    Animate(0.0f);
}

bool Window::Animate(float dt) {
    showTabIcons();
    if (!owner_.GetFlag(2) || !draw_) return false;
    tab_->applyRefresh();
    RefreshViews(false);
    if (layout_) layout_->animate(dt);
    return true;
}

bool Window::HandleInputs() {
    // A prompt or menu over the list makes the window inactive: it takes no input then.
    if (!owner_.GetFlag(0) || !sheetInput_ || !active_ || !owner_.GetFlag(2) || !draw_ || !open_) {
        ClearResults();
        return false;
    }
    constexpr float kFrameStep = 1.0f / 60.0f;
    tabResult_ = -1;
    if (mode_ == 0) {
        if (tabsShown_) {
            DataManager& data = owner_.GetDataManager();
            const bool normal = owner_.GetStateManager().GetCurrentState() &&
                                owner_.GetStateManager().GetCurrentState()->getNumber() == kStateNormal;
            if ((normal && !data.HasMarkedItem()) || owner_.GetFlag(8)) tabResult_ = tab_->update(kFrameStep);
            if (tabResult_ != 2) {
                if (ItemTab::Slot* slot = tab_->getCurrentSlot()) {
                    slot->column = sheet_->GetPad().getCursorX();
                    slot->row = sheet_->GetPad().getCursorY();
                    slot->scrollRow = sheet_->GetPad().getScrollTop();
                    slot->index = sheet_->GetCursorIndex();
                }
            } else {
                owner_.SetRefineOn(false);
                owner_.GetSettings().tabType = tab_->getCurrentType();
                owner_.SortNow();
                const ItemTab::Slot* slot = tab_->getCurrentSlot();
                sheet_->ResizeSheet();
                sheet_->SetSelectIndex(slot ? slot->index : 0);
            }
        }
        sheet_->HandleInputs(kFrameStep);
    } else if (mode_ == 1) {
        confirm_->HandleInputs();
    }
    return true;
}

bool Window::Render() {
    if (!owner_.GetFlag(2) || !draw_ || !layout_) return false;
    layout_->render(false, false);
    return true;
}

void Window::Refresh(std::int32_t part, bool now) {
    if (part == kAllParts) {
        refresh_.fill(true);
    } else if (part >= 0 && part < kAllParts) {
        refresh_[std::size_t(part)] = true;
    } else {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelector::Window::Refresh");
        return;
    }
    if (now) {
        RefreshViews(true);
        Animate(0.0f);
    }
}

void Window::RefreshViews(bool force) {
    if (!force && !(owner_.GetFlag(2) && draw_ && open_)) return;
    if (refresh_[kFrame] && top_) top_->setVisible(owner_.GetFlag(2) && draw_);
    if (refresh_[kSheet]) {
        refresh_[kSheet] = false;
        sheet_->Update();
    }
    if (refresh_[kCount]) {
        refresh_[kCount] = false;
        updateCount();
    }
    refresh_[kConfirm] = false;
    if (refresh_[kSortName]) {
        refresh_[kSortName] = false;
        updateSortName();
    }
}

void Window::SetCountForm(std::int32_t form, std::int32_t first, std::int32_t second) {
    countForm_ = form >= 0 && form <= 2 ? form : 0;
    countFirst_ = first;
    countSecond_ = second;
    Refresh(kCount, false);
}

void Window::updateCount() {
    if (!count_) return;
    if (countForm_ != 0) {
        count_->setVisible(true);
        UINode* select = count_->findNode("select_num");
        if (select) select->setVisible(true);
        if (UINode* cc = count_->findNode("cc")) cc->setVisible(false);
        if (!select) return;
        const bool two = countForm_ == 2;
        if (UINode* slash = select->findNode("slash")) slash->setVisible(two);
        if (UIText* t = UI_findText(select, "selected_num"))
            t->setText(two ? std::to_string(countFirst_).c_str() : TextData::getStr(kCountCaption));
        if (UIText* t = UI_findText(select, "capacity"))
            t->setText(std::to_string(two ? countSecond_ : countFirst_).c_str());
        return;
    }
    const bool shown = owner_.GetFlag(19) || owner_.GetFlag(20);
    count_->setVisible(shown);
    if (!shown) return;
    DataManager& data = owner_.GetDataManager();
    UINode* select = count_->findNode("select_num");
    if (select) select->setVisible(!owner_.GetFlag(20));
    if (UINode* cc = count_->findNode("cc")) cc->setVisible(owner_.GetFlag(20));
    if (owner_.GetFlag(20) || !select) return;
    const std::int32_t request = data.GetAptRequestNum();
    if (UIText* t = UI_findText(select, "selected_num"))
        t->setText(request < 0 ? "" : std::to_string(data.GetAptSelectNum()).c_str());
    if (UIText* t = UI_findText(select, "capacity")) t->setText(request < 0 ? "" : std::to_string(request).c_str());
}

void Window::updateSortName() {
    UINode* view = tabsShown_ || !sortNameTabOff_ ? sortName_ : sortNameTabOff_;
    if (sortName_) sortName_->setVisible(view == sortName_);
    if (sortNameTabOff_) sortNameTabOff_->setVisible(view == sortNameTabOff_);
    UIText* text = view ? UI_findText(view, "Sort_mode_name") : nullptr;
    if (!text) return;
    const std::int32_t id = owner_.GetSortNameTextId();
    text->setText(id >= 0 ? TextData::getStr(std::uint32_t(id)) : "-");
}

void Window::SetMode(std::int32_t mode) {
    mode_ = mode;
    if (mode == 0) confirm_->SetResult(-1);
    if (mode == 1) {
        sheet_->ClearResult();
        sheet_->ClearSecondResult();
    }
}

void Window::SetTabVisible(bool shown) {
    tabsShown_ = shown;
    tab_->setVisible(shown);
    tab_->setInputEnabled(shown);
    owner_.GetSettings().tabsShown = shown;
}

void Window::SetSheetInput(bool on) {
    if (sheetInput_ == on) return;
    sheetInput_ = on;
    refresh_.fill(true);
}

void Window::SetDrawEnable(bool on) {
    if (draw_ == on) return;
    draw_ = on;
    refresh_.fill(true);
}

void Window::SetInputEnable(bool on) {
    input_ = on;
    refresh_.fill(true);
}

void Window::SetActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    refresh_.fill(true);
}

void Window::SetConfirmActive(bool on) {
    confirm_->SetEnable(on);
    confirm_->SetFocus(on);
}

void Window::ClearResults() {
    tabResult_ = -1;
    sheet_->ClearResult();
    sheet_->ClearSecondResult();
    confirm_->SetResult(-1);
}

std::int32_t Window::GetSheetResult() const { return sheet_->GetResult(); }
std::int32_t Window::GetSheetSecondResult() const { return sheet_->GetSecondResult(); }
std::int32_t Window::GetConfirmResult() const { return confirm_->GetResult(); }

ItemTab* Window::GetVisibleTab() { return tabsShown_ ? tab_.get() : nullptr; }

}  // namespace ItemSelector
