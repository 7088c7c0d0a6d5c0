// The data of one item selection list: its entries, the entries the sheet
// shows after tab filtering, the marks against the request counts and the
// confirmation mode, and the moves of marked items out of their boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemSort.h"

class ItemBox;
class ItemUnit;

namespace ItemSelector {

// Box of an item box tag (0 basket, 1 its key items, 2 container, 3 its key
// items, 4 its expendables, 5/6 equipment boxes, 8/10 ghost box, 11
// temporary container); null for every other tag.
ItemBox* GetItemBoxByTag(std::int32_t tag);

// What the owning selector decides for its data.
struct Settings {
    std::int32_t type = 0;
    std::int32_t style = 0;            // 0 single, 1 and 2 multiple
    std::int32_t requestStackNum = 0;  // selected stack total the list asks for
    std::int32_t requestMarkNum = 0;   // marked entries the list asks for
    SortMode sortMode = 0;
    std::uint32_t flags = 0;           // bit n = flag n
    bool tabsShown = false;
    std::int32_t tabType = 0;
    std::int32_t tabArgument = 0;
    // True while the discard or the overflow step runs: key items stay unmarked.
    bool keyItemsLocked = false;
    // What the owning selector supplies, each may be unset: its present
    // state number (key items stay unmarked in states 1 and 3), its sound
    // player (sound kinds 0..6) and its window refresh (parts 0..5).
    std::function<std::int32_t()> currentState;
    std::function<void(std::int32_t)> playSE;
    std::function<void(std::int32_t)> refresh;

    bool flag(int n) const { return (flags >> n) & 1u; }
};

class DataManager {
public:
    explicit DataManager(Settings& owner) : owner_(owner) {}

    std::vector<ItemBoxUnit>& GetItemList() { return items_; }
    const std::vector<std::int32_t>& GetDispList() const { return disp_; }
    const std::vector<ItemBoxUnit*>& GetChangedList() const { return changed_; }
    void ClearChangedList() { changed_.clear(); }
    bool IsConfirmMode() const { return confirm_; }
    bool IsConfirmViewOn() const { return confirmView_; }

    std::int32_t GetItemBoxTag() const { return boxTag_; }
    void SetItemBoxTag(std::int32_t tag) { boxTag_ = tag; }
    void SetReferenceItem(std::int32_t tag) { sortInputs_.referenceItem = tag; }
    SortInputs& GetSortInputs() { return sortInputs_; }
    // Extra display filter (the refine filter while it is on); unset = all.
    void SetDisplayFilter(std::function<bool(const ItemUnit&)> f) { refine_ = std::move(f); }

    // Sheet cursor as a display index, -1 = on no entry.
    void SetCursor(std::int32_t dispIndex) { cursor_ = dispIndex; }
    std::int32_t GetCursor() const { return cursor_; }

    // Replaces the entries, sorts them and resets the cursor and confirmation.
    void SetItemList(const std::vector<ItemBoxUnit>& units);
    // Rebuilds the entries from the box of the item box tag; false (with a
    // warning) when the tag names no box.
    bool ReloadItemListFromItemBox();
    void Sort(SortMode mode);
    void RebuildDispList(bool discardableOnly = false);

    // Null outside the lists.
    ItemBoxUnit* GetItemByRawIndex(std::int32_t i);
    ItemBoxUnit* GetItemByDispIndex(std::int32_t i);

    // Owner flag 27 lets protected (locked) items be marked; without it a
    // mark on one is turned into an unmark.
    bool ChangeMark(std::int32_t dispIndex, bool mark, bool playSE = false);
    // Unmarked, checkable and unlocked (or flag 27): where the cursor may
    // jump after marking.
    bool IsFree(const ItemBoxUnit& e) const;
    // The first display index from `from` to the end, then from 0, whose
    // entry is free (kind 0), unmarked (1) or checkable (2); -1 for none.
    std::int32_t FindNext(std::int32_t kind, std::int32_t from) const;
    void ClearAllMarks();
    // Selects the entry's whole stack; a raw index outside the list warns.
    void SelectStackAllByRawIndex(std::int32_t rawIndex);
    void GetMarkedItems(std::vector<ItemBoxUnit>& out) const;
    bool HasMarkedItem() const;
    std::int32_t GetMarkedCount(bool includeKinds78) const;
    std::int32_t GetSelectedStackTotal(bool includeKinds78) const;

    // Displayed entries that may be discarded.
    std::int32_t GetDiscardableCount() const;
    // Prints each entry whose unit has no item and answers whether one did.
    bool HasInvalidData() const;
    // Ghost-box entries go back to the basket: unmarked ones whole, marked
    // ones with what is left over their selected count.
    void ReturnGhostItemsToBasket();

    bool IsSatisfyRequest() const;
    std::int32_t GetAptRequestNum() const;
    std::int32_t GetAptSelectNum() const;
    bool PrepareConfirm();
    bool CheckChangeConfirm();
    bool ChangeConfirmMode(bool confirm, bool unmarkCursor);

    // Adds every marked entry's item to the box of `tag` (0 basket, 2
    // container, 11 temporary container) with its selected count (partial)
    // or its whole stack. Entries the box refuses are unmarked with a
    // warning; false (nothing copied) for another tag.
    bool CopyMarkItem(std::int32_t tag, bool partial);
    // Moves the marked entries from the listed box to the other one (basket
    // and container): what the target refuses stays where it was.
    void MoveMarkedBetweenBoxes();
    // The received-items list after a confirmation: when the marked items
    // (kinds 7 and 8 aside) do not fit into the basket, the list becomes the
    // basket plus the kept received items, with a mark request of the
    // excess, and the answer is true; otherwise everything marked goes into
    // the basket. Only for box tag 10.
    bool CheckReceivedOverflow();
    // After the overflow list is confirmed: the marked basket entries are
    // discarded, the received items not given up go into the basket, and the
    // list keeps the received-items entries only.
    void SettleOverflow();
    // Unmarks the cursor entry when the request is met (leaving confirmation).
    void UnmarkCursorEntry() { unmarkCursorEntry(); }
    void LeaveConfirm();
    void SetConfirm(bool on) { confirm_ = on; }
    // Cursor to the first entry; a confirmation in progress is left.
    void ResetAfterListChange() { resetAfterListChange(); }

    // Marked entries lose their selected count (partial, when the stack is
    // larger) or leave their boxes and the list.
    void RemoveMarkedItems(bool partial);
    // Removes the entries at the given raw indices from their boxes and the
    // list, highest index first; indices outside the list are skipped.
    void RemoveByRawIndices(std::vector<std::int32_t> rawIndices);
    // Throws away the one entry at raw index n (its box loses it too).
    void DiscardByRawIndex(std::int32_t rawIndex);
    // Puts each given entry's whole stack into the box of `tag` (0 basket,
    // 2 container) and reloads the list from its boxes. Entries the box
    // refuses are left out; the answer is how many went in.
    std::int32_t AddItemsToBox(std::int32_t tag, const std::vector<ItemBoxUnit>& entries);

private:
    void resetAfterListChange();
    void unmarkCursorEntry();
    bool enterConfirm();

    Settings& owner_;
    std::int32_t boxTag_ = -1;
    bool confirm_ = false;
    bool confirmView_ = false;
    std::int32_t cursor_ = 0;
    std::vector<ItemBoxUnit> items_;
    std::vector<std::int32_t> disp_;
    std::vector<ItemBoxUnit*> changed_;
    SortInputs sortInputs_;
    std::function<bool(const ItemUnit&)> refine_;
};

}  // namespace ItemSelector
