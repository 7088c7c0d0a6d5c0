// The small public face of an item selection list: a wrapper type picks the
// layout, and public numbers for types, styles, flags, sorts and status are
// translated into the list's own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/item/ItemSelect.h"

class ItemSelectWrapper {
public:
    // Layout mode of a wrapper type (0..4); another type asserts and uses 1.
    static std::int32_t GetLayoutModeOf(std::int32_t wrapperType);
    // The list's flag bit of a public flag, -1 outside 0..14.
    static std::int32_t GetFlagBitOf(std::int32_t publicFlag);
    // The list's type of a public type, -1 outside 0..7.
    static std::int32_t GetTypeOf(std::int32_t publicType);
    // The sort mode of a public sort number, -1 for the numbers without one.
    static std::int32_t GetSortModeOf(std::int32_t publicSort);
    // The public status of a state number, -1 outside 0..7.
    static std::int32_t GetStatusOf(std::int32_t stateNumber);

    ItemSelectWrapper(bool open, std::int32_t wrapperType);
    virtual ~ItemSelectWrapper();
    ItemSelectWrapper(const ItemSelectWrapper&) = delete;
    ItemSelectWrapper& operator=(const ItemSelectWrapper&) = delete;

    void open(bool animate);
    void close(bool atOnce);
    void handleInputs() { select_->HandleInputs(); }
    void animate(float dt) { select_->Animate(dt); }
    void render() { select_->Render(); }
    void renderWindow() { select_->RenderWindowLayout(); }

    void setFlag(std::int32_t publicFlag, bool on);
    bool getFlag(std::int32_t publicFlag) const;
    void setType(std::int32_t publicType);
    void setSort(std::int32_t publicSort);
    void setSelectStyle(std::int32_t style, std::int32_t markNum);
    void setSelectStyleGhost(std::int32_t style);
    void setActive(bool on);
    void setItemBoxTag(std::int32_t tag);
    void setItemList(const std::vector<ItemBoxUnit>& units) { select_->SetItemList(units); }
    void reloadItemList();
    void setSortListEquipment();

    std::int32_t getPadConRet() const { return select_->GetPadConRet(); }
    std::int32_t getStatus() const;
    ItemBoxUnit* getCursorItem() { return select_->GetCursorItem(); }
    ItemUnit* getCursorItemUnit();
    ItemInfoI* getItemInfo() const { return select_->GetItemInfo(); }
    void setItemInfo(ItemInfoI* panel) { select_->SetItemInfo(panel); }

    void markAll(bool on);
    // Marks display entry n with the opposite of the cursor entry's mark.
    void toggleMark(std::int32_t n);
    void getMarkedItems(std::vector<ItemBoxUnit>& out) const;
    std::int32_t getMarkedCount() const;
    void copyMarkedItems(std::int32_t tag);
    void removeMarkedItems(bool partial);
    void discardByRawIndex(std::int32_t rawIndex);
    // The given entries go into the basket or the container; the list is
    // reloaded from its boxes. How many entries the box took.
    std::int32_t addItemsToBasket(const std::vector<ItemBoxUnit>& entries);
    std::int32_t addItemsToContainer(const std::vector<ItemBoxUnit>& entries);
    // The count view shows a caption (text 0x660027) with a number, or two
    // numbers with the separator, in place of the selected count.
    void setCountViewText(std::int32_t number);
    void setCountViewNumbers(std::int32_t first, std::int32_t second);
    // The received-items box's entries that are not marked in the list.
    void getUnmarkedReceivedItems(std::vector<ItemBoxUnit>& out);

    // Decide off (lock) or on with its label; the sub buttons likewise.
    void lockDecide(bool lock);
    void lockSubButtons(bool lock);
    // Every entry unmarked, markable, with no selected count.
    void resetAllChecks();
    // Confirmation on or off, with the window following.
    bool changeConfirmMode(bool on);
    bool checkChangeConfirm();
    // Marks (or unmarks) every entry whose unit is at or above the newest-items mark.
    void markNewItems(bool on);
    void setWindowPosition(float x, float y);
    std::int32_t getItemNum() const;
    std::int32_t getCursorIndex() const;
    bool isMarked(std::int32_t dispIndex);
    void setTab(std::int32_t tab);

    ItemSelect& getSelect() { return *select_; }

private:
    std::unique_ptr<ItemSelect> select_;
};
