#include "game/item/ItemSelectorData.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemList.h"
#include "game/item/ItemTab.h"
#include "game/item/ItemUnit.h"
#include "game/chara/Party.h"
#include "game/save/UserDataParty.h"

namespace {

constexpr std::int32_t kSelectorKeyCategory = 43;

bool selectorIsKind78(const ItemBoxUnit& e) {
    if (!e.unit) return false;
    const std::int32_t k = ItemList::getKindTag(e.unit->getItemTag());
    return k == 7 || k == 8;
}

}  // namespace

namespace ItemSelector {

ItemBox* GetItemBoxByTag(std::int32_t tag) {
    switch (tag) {
    case 0: return &itembox::basket();
    case 1: return &itembox::basket().important();
    case 2: return &itembox::container();
    case 3: return &itembox::container().important();
    case 4: return &itembox::container().expendable();
    case 5: return &itembox::exploreEquip();
    case 6: return &itembox::adventureEquip();
    case 8: case 10: return &itembox::ghost();
    case 11: return &itembox::tempContainer();
    default: return nullptr;
    }
}

void DataManager::SetItemList(const std::vector<ItemBoxUnit>& units) {
    items_ = units;
    changed_.clear();
    Sort(owner_.sortMode);
    resetAfterListChange();
}

bool DataManager::ReloadItemListFromItemBox() {
    items_.clear();
    ItemBox* box = (boxTag_ == 0 || boxTag_ == 2 || boxTag_ == 5 || boxTag_ == 6 || boxTag_ == 8 || boxTag_ == 10)
                       ? GetItemBoxByTag(boxTag_)
                       : nullptr;
    const bool ok = boxTag_ == 9 || VEXA_WARNING(box != nullptr);
    if (box) box->listup(items_);
    if (boxTag_ == 9) {
        // The joined members' equipped items (slots 4..7), then the basket.
        for (std::int32_t slot = 0; slot < UserDataParty::kMemberCount; ++slot) {
            Party* member = UserDataParty::getParty(slot);
            if (!member || !UserDataParty::isJoined(slot)) continue;
            for (std::int32_t s = 4; s < Party::kEquipCount; ++s) {
                ItemUnit& item = member->equip[s];
                if (item.getItemTag() < 0 || item.getItemTag() >= 908) continue;
                ItemBoxUnit e(12, -1, &item);
                e.partyMember = std::uint8_t(slot);
                e.equipSlot = std::uint8_t(s - 4);
                items_.push_back(e);
            }
        }
        if (owner_.type != 2) itembox::basket().listup(items_);
    }
    changed_.clear();
    Sort(owner_.sortMode);
    resetAfterListChange();
    return ok;
}

void DataManager::Sort(SortMode mode) {
    SortItemList(items_, mode, false, sortInputs_);
    RebuildDispList(false);
}

void DataManager::RebuildDispList(bool discardableOnly) {
    disp_.clear();
    const std::int32_t tabType = owner_.tabsShown ? owner_.tabType : 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ItemBoxUnit& e = items_[i];
        if (discardableOnly && !e.isDiscardable()) continue;
        if (!owner_.flag(28) && e.unit && e.unit->getIsProtect()) continue;
        if (owner_.type == 1 && (e.boxKind == 5 || e.boxKind == 6)) {
            const std::int32_t use = e.unit ? ItemList::getUseTag(e.unit->getItemTag()) : -1;
            if (use != 1 && use != 3 && use != 4) continue;
        }
        if (!ItemTab::checkFilterPass(tabType, owner_.tabArgument, e)) continue;
        if (refine_ && (!e.unit || !refine_(*e.unit))) continue;
        disp_.push_back(std::int32_t(i));
    }
    if (cursor_ >= std::int32_t(disp_.size())) cursor_ = disp_.empty() ? -1 : std::int32_t(disp_.size()) - 1;
}

ItemBoxUnit* DataManager::GetItemByRawIndex(std::int32_t i) {
    return i >= 0 && i < std::int32_t(items_.size()) ? &items_[std::size_t(i)] : nullptr;
}

ItemBoxUnit* DataManager::GetItemByDispIndex(std::int32_t i) {
    if (i < 0 || i >= std::int32_t(disp_.size())) return nullptr;
    return GetItemByRawIndex(disp_[std::size_t(i)]);
}

bool DataManager::ChangeMark(std::int32_t dispIndex, bool mark, bool playSE) {
    ItemBoxUnit* e = GetItemByDispIndex(dispIndex);
    if (!VEXA_ASSERT(e && e->unit)) return false;
    if (owner_.style == 0) {
        if (playSE && e->checkable && owner_.flag(24) && owner_.playSE) owner_.playSE(4);
        return false;
    }
    const std::int32_t state = owner_.currentState ? owner_.currentState() : -1;
    const bool keyLocked = owner_.keyItemsLocked || state == 1 || state == 3;
    if (keyLocked && ItemList::hasCategory(e->unit->getItemTag(), kSelectorKeyCategory)) {
        VEXA_WARNING(false);
        return false;
    }
    if (mark) {
        if (owner_.requestStackNum > 0 && GetSelectedStackTotal(true) >= owner_.requestStackNum) return false;
        if (owner_.requestMarkNum > 0 && GetMarkedCount(true) >= owner_.requestMarkNum) return false;
    }
    // The protect mark is the player's lock on an item.
    if (!owner_.flag(27) && e->unit->getIsProtect()) mark = false;
    const std::uint8_t before = e->marked;
    e->setCheck(mark);
    if (e->marked != before) {
        changed_.push_back(e);
        if (playSE && owner_.playSE) owner_.playSE(e->marked ? 0 : 1);
    }
    if (owner_.refresh) owner_.refresh(5);
    return true;
}

bool DataManager::IsFree(const ItemBoxUnit& e) const {
    return !e.marked && e.checkable && (owner_.flag(27) || !e.unit || !e.unit->getIsProtect());
}

std::int32_t DataManager::FindNext(std::int32_t kind, std::int32_t from) const {
    const std::int32_t n = std::int32_t(disp_.size());
    auto matches = [&](std::int32_t d) {
        const ItemBoxUnit& e = items_[std::size_t(disp_[std::size_t(d)])];
        switch (kind) {
        case 0: return IsFree(e);
        case 1: return !e.marked;
        default: return e.checkable != 0;
        }
    };
    if (from < 0) from = 0;
    for (std::int32_t d = from; d < n; ++d)
        if (matches(d)) return d;
    for (std::int32_t d = 0; d < std::min(from, n); ++d)
        if (matches(d)) return d;
    return -1;
}

void DataManager::ClearAllMarks() {
    for (ItemBoxUnit& e : items_) {
        e.marked = 0;
        e.checkable = 1;
        e.selectedCount = 0;
    }
}

void DataManager::SelectStackAllByRawIndex(std::int32_t rawIndex) {
    ItemBoxUnit* e = GetItemByRawIndex(rawIndex);
    if (!VEXA_WARNING(e && e->unit)) return;
    e->selectedCount = e->unit->getNum();
}

void DataManager::GetMarkedItems(std::vector<ItemBoxUnit>& out) const {
    out.clear();
    for (const ItemBoxUnit& e : items_)
        if (e.marked) out.push_back(e);
}

bool DataManager::HasMarkedItem() const {
    return std::any_of(items_.begin(), items_.end(), [](const ItemBoxUnit& e) { return e.marked != 0; });
}

std::int32_t DataManager::GetMarkedCount(bool includeKinds78) const {
    std::int32_t n = 0;
    for (const ItemBoxUnit& e : items_)
        if (e.marked && (includeKinds78 || !selectorIsKind78(e))) ++n;
    return n;
}

std::int32_t DataManager::GetSelectedStackTotal(bool includeKinds78) const {
    std::int32_t n = 0;
    for (const ItemBoxUnit& e : items_)
        if (e.marked && (includeKinds78 || !selectorIsKind78(e))) n += e.selectedCount;
    return n;
}

std::int32_t DataManager::GetDiscardableCount() const {
    std::int32_t n = 0;
    for (std::int32_t raw : disp_)
        if (items_[std::size_t(raw)].isDiscardable()) ++n;
    return n;
}

bool DataManager::HasInvalidData() const {
    bool found = false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ItemBoxUnit& e = items_[i];
        if (e.unit && e.unit->getItemTag() == -1) {
            vexa::DebugPrint("\tItemSelector::DataManager::GetItemList().at(%d), ItemBoxUnit::getIdx() = %d\n",
                             int(i), int(e.index));
            found = true;
        }
    }
    return found;
}

void DataManager::ReturnGhostItemsToBasket() {
    ItemBox& basket = itembox::basket();
    for (const ItemBoxUnit& e : items_) {
        if (e.boxKind != 8 || !e.unit) continue;
        const std::int32_t n = e.marked ? e.unit->getNum() - e.selectedCount : e.unit->getNum();
        if (n > 0) basket.add(*e.unit, n, false);
    }
}

bool DataManager::IsSatisfyRequest() const {
    if (owner_.requestStackNum > 0) return GetSelectedStackTotal(true) >= owner_.requestStackNum;
    if (owner_.requestMarkNum > 0) return GetMarkedCount(true) >= owner_.requestMarkNum;
    VEXA_WARNING(false);
    return false;
}

std::int32_t DataManager::GetAptRequestNum() const {
    if (owner_.requestStackNum <= 0) return owner_.requestMarkNum > 0 ? owner_.requestMarkNum : -1;
    VEXA_WARNING(owner_.requestMarkNum <= 0);
    return owner_.requestStackNum;
}

std::int32_t DataManager::GetAptSelectNum() const {
    if (owner_.requestStackNum <= 0) return owner_.requestMarkNum > 0 ? GetMarkedCount(true) : -1;
    VEXA_WARNING(owner_.requestMarkNum <= 0);
    return GetSelectedStackTotal(true);
}

bool DataManager::PrepareConfirm() {
    if (owner_.style != 0 && !owner_.flag(25)) {
        if ((owner_.style == 2 && HasMarkedItem()) || (owner_.style == 1 && IsSatisfyRequest())) {
            confirmView_ = true;
            return true;
        }
    }
    confirmView_ = false;
    return false;
}

bool DataManager::enterConfirm() {
    if (owner_.style == 0 || owner_.flag(25) || !PrepareConfirm()) return false;
    confirm_ = true;
    return true;
}

bool DataManager::CheckChangeConfirm() {
    if (confirm_) return false;
    if (owner_.requestStackNum >= 1) {
        const std::int32_t total = GetSelectedStackTotal(true);
        if (total >= owner_.requestStackNum) {
            if (ItemBoxUnit* cur = GetItemByDispIndex(cursor_)) cur->selectedCount -= total - owner_.requestStackNum;
            return enterConfirm();
        }
    }
    if (owner_.requestMarkNum >= 1 && GetMarkedCount(true) >= owner_.requestMarkNum) return enterConfirm();
    return false;
}

void DataManager::unmarkCursorEntry() {
    if (owner_.style == 0) return;
    ItemBoxUnit* cur = GetItemByDispIndex(cursor_);
    if (!cur || !cur->marked || !IsSatisfyRequest()) return;
    cur->setCheck(false);
    if (!cur->marked) changed_.push_back(cur);
}

bool DataManager::ChangeConfirmMode(bool confirm, bool unmarkCursor) {
    if (confirm == confirm_ || owner_.style == 0 || owner_.flag(25)) return false;
    if (!confirm && unmarkCursor) {
        unmarkCursorEntry();
    } else if (!PrepareConfirm()) {
        return false;
    }
    confirm_ = confirm;
    return true;
}

void DataManager::resetAfterListChange() {
    cursor_ = disp_.empty() ? -1 : 0;
    if (confirm_ && owner_.style != 0 && !owner_.flag(25)) LeaveConfirm();
    if (owner_.refresh) owner_.refresh(1);
}

void DataManager::LeaveConfirm() {
    if (!confirm_ || owner_.style == 0 || owner_.flag(25)) return;
    unmarkCursorEntry();
    confirm_ = false;
    confirmView_ = false;
    if (owner_.refresh) owner_.refresh(5);
}

bool DataManager::CheckReceivedOverflow() {
    if (boxTag_ != 10) return false;
    const std::int32_t over = GetSelectedStackTotal(false) - itembox::basket().getFreeSpace();
    if (over <= 0) {
        CopyMarkItem(0, false);
        return false;
    }
    std::vector<ItemUnit> kept;
    std::vector<std::int32_t> counts;
    for (const ItemBoxUnit& e : items_)
        if (e.marked && e.unit) {
            kept.push_back(*e.unit);
            counts.push_back(e.unit->getNum());
        }
    ItemBox& ghost = itembox::ghost();
    ghost.reset();
    for (std::size_t i = 0; i < kept.size(); ++i) ghost.add(kept[i], counts[i], false);
    boxTag_ = 0;
    owner_.style = 1;
    owner_.requestMarkNum = over;
    owner_.requestStackNum = 0;
    std::vector<ItemBoxUnit> list;
    itembox::basket().listup(list);
    std::vector<ItemBoxUnit> received;
    ghost.listup(received);
    list.insert(list.end(), received.begin(), received.end());
    owner_.sortMode = 28;
    SetItemList(list);
    return true;
}

void DataManager::SettleOverflow() {
    std::vector<std::int32_t> discarded;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].marked && items_[i].boxKind == 0) discarded.push_back(std::int32_t(i));
    RemoveByRawIndices(std::move(discarded));
    ItemBox& basket = itembox::basket();
    for (const ItemBoxUnit& e : items_) {
        if (e.boxKind != 8 || !e.unit) continue;
        const std::int32_t n = e.marked ? e.unit->getNum() - e.selectedCount : e.unit->getNum();
        if (n > 0) basket.add(*e.unit, n, false);
    }
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const ItemBoxUnit& e) { return e.boxKind == 0; }),
                 items_.end());
    changed_.clear();
    RebuildDispList(false);
    resetAfterListChange();
}

bool DataManager::CopyMarkItem(std::int32_t tag, bool partial) {
    ItemBox* target = (tag == 0 || tag == 2 || tag == 11) ? GetItemBoxByTag(tag) : nullptr;
    if (!target) {
        VEXA_SUPER_ASSERT(false, "!! ERROR: Convert ItemBox from ITEM_BOX_TAG is failed !!\n");
        return false;
    }
    for (ItemBoxUnit& e : items_) {
        if (!e.marked || !e.unit) continue;
        const std::int32_t n = partial ? e.selectedCount : e.unit->getNum();
        const ItemBoxUnit added = target->add(*e.unit, n, false);
        if (added.index < 0) {
            vexa::ReportWarning(__FILE__, __LINE__, "ItemSelector::DataManager::copyMarkItem");
            e.setCheck(false);
        }
    }
    return true;
}

void DataManager::MoveMarkedBetweenBoxes() {
    if (boxTag_ == 2)
        CopyMarkItem(0, true);
    else
        CopyMarkItem(2, false);
    std::vector<std::int32_t> marked;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].marked) marked.push_back(std::int32_t(i));
    RemoveByRawIndices(std::move(marked));
    ClearAllMarks();
}

void DataManager::RemoveMarkedItems(bool partial) {
    std::vector<std::int32_t> collected;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        ItemBoxUnit& e = items_[i];
        if (!e.marked || !e.unit) continue;
        if (partial && e.unit->getNum() > e.selectedCount) {
            e.unit->setNum(e.unit->getNum() - e.selectedCount);
            e.selectedCount = e.unit->getNum();
        } else {
            collected.push_back(std::int32_t(i));
        }
    }
    RemoveByRawIndices(std::move(collected));
}

void DataManager::RemoveByRawIndices(std::vector<std::int32_t> rawIndices) {
    std::sort(rawIndices.begin(), rawIndices.end(), std::greater<>());
    rawIndices.erase(std::unique(rawIndices.begin(), rawIndices.end()), rawIndices.end());
    changed_.clear();  // the entries it points at move
    for (std::int32_t raw : rawIndices) {
        if (raw < 0 || raw >= std::int32_t(items_.size())) continue;
        const ItemBoxUnit gone = items_[std::size_t(raw)];
        if (ItemBox* box = GetItemBoxByTag(gone.boxKind); box && gone.index >= 0) box->delUnitAt(gone.index);
        items_.erase(items_.begin() + raw);
        if (gone.index < 0) continue;
        for (ItemBoxUnit& e : items_)
            if (e.boxKind == gone.boxKind && e.index >= gone.index) e.stepBack();
    }
    RebuildDispList(false);
}

void DataManager::DiscardByRawIndex(std::int32_t rawIndex) {
    if (rawIndex < 0 || rawIndex >= std::int32_t(items_.size())) return;
    RemoveByRawIndices({rawIndex});
    resetAfterListChange();
}

std::int32_t DataManager::AddItemsToBox(std::int32_t tag, const std::vector<ItemBoxUnit>& entries) {
    ItemBox* box = tag == 0 || tag == 2 ? GetItemBoxByTag(tag) : nullptr;
    if (!box) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelector::DataManager::AddItemsToBox");
        return 0;
    }
    std::int32_t added = 0;
    for (const ItemBoxUnit& e : entries) {
        if (!e.unit || e.unit->getItemTag() < 0 || e.unit->getItemTag() >= 908) continue;
        if (box->add(*e.unit, std::max(1, e.unit->getNum()), false).index >= 0) ++added;
    }
    ReloadItemListFromItemBox();
    return added;
}

}  // namespace ItemSelector
