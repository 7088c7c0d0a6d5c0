#include "game/item/ItemSelectWrapper.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemSelectWindow.h"
#include "game/item/ItemSelectorState.h"
#include "game/item/ItemTab.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataItem.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"

namespace {

constexpr std::int32_t kWrapperLayoutModes[5] = {1, 3, 1, 8, 5};
constexpr std::int32_t kWrapperFlagBits[15] = {0, 2, 3, 4, 5, 6, 15, 16, 17, 19, 18, 24, 25, 26, 30};
constexpr std::int32_t kWrapperTypes[8] = {0, 1, 2, 5, 3, 4, 6, 7};
constexpr std::int32_t kWrapperSorts[13] = {0, 1, 5, 3, 10, -1, 11, 12, 13, 14, 15, -1, 28};
constexpr std::int32_t kWrapperStatus[8] = {0, 3, 4, 5, 1, 2, 8, 9};

}  // namespace

std::int32_t ItemSelectWrapper::GetLayoutModeOf(std::int32_t wrapperType) {
    if (wrapperType < 0 || wrapperType > 4) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelectWrapper::ItemSelectWrapper");
        return 1;
    }
    return kWrapperLayoutModes[wrapperType];
}

std::int32_t ItemSelectWrapper::GetFlagBitOf(std::int32_t publicFlag) {
    return publicFlag >= 0 && publicFlag < 15 ? kWrapperFlagBits[publicFlag] : -1;
}

std::int32_t ItemSelectWrapper::GetTypeOf(std::int32_t publicType) {
    return publicType >= 0 && publicType < 8 ? kWrapperTypes[publicType] : -1;
}

std::int32_t ItemSelectWrapper::GetSortModeOf(std::int32_t publicSort) {
    return publicSort >= 0 && publicSort < 13 ? kWrapperSorts[publicSort] : -1;
}

std::int32_t ItemSelectWrapper::GetStatusOf(std::int32_t stateNumber) {
    return stateNumber >= 0 && stateNumber < 8 ? kWrapperStatus[stateNumber] : -1;
}

ItemSelectWrapper::ItemSelectWrapper(bool open, std::int32_t wrapperType)
    : select_(std::make_unique<ItemSelect>(GetLayoutModeOf(wrapperType))) {
    if (open) this->open(true);
}

ItemSelectWrapper::~ItemSelectWrapper() = default;

void ItemSelectWrapper::open(bool animate) { select_->Open(animate); }

void ItemSelectWrapper::close(bool atOnce) { select_->Close(!atOnce); }

void ItemSelectWrapper::setFlag(std::int32_t publicFlag, bool on) {
    // A number outside the table reaches the list as a bit above 30, which
    // it refuses with its own report.
    const std::int32_t bit = GetFlagBitOf(publicFlag);
    select_->SetFlag(bit < 0 ? ItemSelect::kFlagCount : bit, on);
}

bool ItemSelectWrapper::getFlag(std::int32_t publicFlag) const {
    const std::int32_t bit = GetFlagBitOf(publicFlag);
    return select_->GetFlag(bit < 0 ? ItemSelect::kFlagCount : bit);
}

void ItemSelectWrapper::setType(std::int32_t publicType) {
    const std::int32_t type = GetTypeOf(publicType);
    if (type >= 0) select_->SetType(type);
}

void ItemSelectWrapper::setSort(std::int32_t publicSort) { select_->SetSortMode(GetSortModeOf(publicSort)); }

void ItemSelectWrapper::setSelectStyle(std::int32_t style, std::int32_t markNum) {
    select_->SetRequestMarkNum(markNum, false);
    select_->SetSelectStyle(style >= 0 && style <= 2 ? style : -1);
}

void ItemSelectWrapper::setSelectStyleGhost(std::int32_t style) {
    VEXA_SUPER_WARNING(false, "!? WARNING: Please use setSelectStyle() ?!\n");
    setSelectStyle(style, itembox::ghost().getNum());
}

void ItemSelectWrapper::setActive(bool on) {
    select_->SetFlag(0, on);
    select_->SetFlag(2, on);
}

void ItemSelectWrapper::setItemBoxTag(std::int32_t tag) {
    select_->GetDataManager().SetItemBoxTag(tag);
    if (tag == 2) select_->GetSettings().tabArgument = 2;
}

void ItemSelectWrapper::reloadItemList() {
    select_->GetDataManager().ReloadItemListFromItemBox();
    select_->GetWindow().GetSheet().ResizeSheet();
    select_->GetWindow().GetSheet().ResetCursor();
}

void ItemSelectWrapper::setSortListEquipment() { select_->SetSortMenuParameter(); }

std::int32_t ItemSelectWrapper::getStatus() const {
    const ItemSelector::StateBase* top = select_->GetStateManager().GetCurrentState();
    return GetStatusOf(top ? top->getNumber() : -1);
}

ItemUnit* ItemSelectWrapper::getCursorItemUnit() {
    ItemBoxUnit* e = select_->GetCursorItem();
    return e ? e->unit : nullptr;
}

void ItemSelectWrapper::markAll(bool on) {
    ItemSelector::DataManager& data = select_->GetDataManager();
    for (ItemBoxUnit& e : data.GetItemList())
        if (e.unit) e.setCheck(on);
    select_->GetWindow().Refresh(ItemSelector::Window::kAllParts, false);
}

void ItemSelectWrapper::toggleMark(std::int32_t n) {
    const ItemBoxUnit* cur = select_->GetCursorItem();
    const bool mark = !(cur && cur->marked);
    select_->GetDataManager().ChangeMark(n, mark, true);
}

void ItemSelectWrapper::getMarkedItems(std::vector<ItemBoxUnit>& out) const {
    select_->GetDataManager().GetMarkedItems(out);
}

std::int32_t ItemSelectWrapper::getMarkedCount() const { return select_->GetDataManager().GetMarkedCount(false); }

void ItemSelectWrapper::copyMarkedItems(std::int32_t tag) { select_->GetDataManager().CopyMarkItem(tag, false); }

void ItemSelectWrapper::removeMarkedItems(bool partial) {
    select_->GetDataManager().RemoveMarkedItems(partial);
    select_->GetWindow().GetSheet().ResizeSheet();
}

void ItemSelectWrapper::discardByRawIndex(std::int32_t rawIndex) {
    select_->GetDataManager().DiscardByRawIndex(rawIndex);
    select_->GetWindow().GetSheet().ResizeSheet();
}

std::int32_t ItemSelectWrapper::addItemsToBasket(const std::vector<ItemBoxUnit>& entries) {
    const std::int32_t added = select_->GetDataManager().AddItemsToBox(0, entries);
    select_->GetWindow().GetSheet().ResizeSheet();
    return added;
}

std::int32_t ItemSelectWrapper::addItemsToContainer(const std::vector<ItemBoxUnit>& entries) {
    const std::int32_t added = select_->GetDataManager().AddItemsToBox(2, entries);
    select_->GetWindow().GetSheet().ResizeSheet();
    return added;
}

void ItemSelectWrapper::setCountViewText(std::int32_t number) { select_->GetWindow().SetCountForm(1, number, 0); }

void ItemSelectWrapper::setCountViewNumbers(std::int32_t first, std::int32_t second) {
    select_->GetWindow().SetCountForm(2, first, second);
}

void ItemSelectWrapper::getUnmarkedReceivedItems(std::vector<ItemBoxUnit>& out) {
    out.clear();
    itembox::ghost().listup(out);
    const std::vector<ItemBoxUnit>& list = select_->GetDataManager().GetItemList();
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](const ItemBoxUnit& e) {
                                 return std::any_of(list.begin(), list.end(), [&](const ItemBoxUnit& m) {
                                     return m.marked && m.boxKind == e.boxKind && m.index == e.index;
                                 });
                             }),
              out.end());
}

void ItemSelectWrapper::lockDecide(bool lock) { select_->GetWindow().GetSheet().SetDecideEnable(!lock); }

void ItemSelectWrapper::lockSubButtons(bool lock) { select_->GetWindow().GetSheet().SetSubButtonsEnable(!lock); }

void ItemSelectWrapper::resetAllChecks() {
    select_->GetDataManager().ClearAllMarks();
    select_->GetWindow().Refresh(ItemSelector::Window::kAllParts, false);
}

bool ItemSelectWrapper::changeConfirmMode(bool on) {
    ItemSelector::DataManager& data = select_->GetDataManager();
    if (!data.ChangeConfirmMode(on, !on)) return false;
    ItemSelector::Window& w = select_->GetWindow();
    w.SetMode(on ? 1 : 0);
    w.SetConfirmActive(on);
    w.Refresh(ItemSelector::Window::kAllParts, false);
    select_->PlaySE(on ? 0 : 5);
    return true;
}

bool ItemSelectWrapper::checkChangeConfirm() {
    if (!select_->GetDataManager().CheckChangeConfirm()) return false;
    select_->GetWindow().SetMode(1);
    select_->GetWindow().SetConfirmActive(true);
    return true;
}

void ItemSelectWrapper::markNewItems(bool on) {
    const std::int32_t mark = UserDataItem::newItemMarkID();
    for (ItemBoxUnit& e : select_->GetDataManager().GetItemList())
        if (e.unit && e.unit->getID() >= mark) e.setCheck(on);
    select_->GetWindow().Refresh(ItemSelector::Window::kAllParts, false);
}

void ItemSelectWrapper::setWindowPosition(float x, float y) {
    if (UIDataBase* layout = select_->GetWindow().GetLayout())
        if (UINode* top = layout->getRoot() ? layout->getRoot()->findNode("top") : nullptr)
            top->setPosition(UIVec4{x, y, 0.0f, top->getPosition().w});
}

std::int32_t ItemSelectWrapper::getItemNum() const {
    return std::int32_t(select_->GetDataManager().GetItemList().size());
}

std::int32_t ItemSelectWrapper::getCursorIndex() const { return select_->GetWindow().GetSheet().GetCursorIndex(); }

bool ItemSelectWrapper::isMarked(std::int32_t dispIndex) {
    const ItemBoxUnit* e = select_->GetDispItem(dispIndex);
    return e && e->marked;
}

void ItemSelectWrapper::setTab(std::int32_t tab) {
    ItemTab& t = select_->GetWindow().GetTab();
    t.setCurrentIndex(tab);
    select_->GetSettings().tabType = t.getCurrentType();
    select_->SortNow();
}
