// The container's contents in an item list with the information panel
// beside it; the main menu's container window derives from it. Leaving the
// list is reported through checkEnd; a count selection picks how many of
// the cursor item.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/app/mode/UtilMode.h"

class ItemBoxUnit;
class ItemInfo;
class ItemSelectWrapper;
class ItemUnit;

class ContainerSelect {
public:
    static constexpr std::uint32_t kClipLabel = 0x40000F;
    static constexpr std::uint32_t kSortLabel = 0x40000C;

    ContainerSelect();
    virtual ~ContainerSelect();
    ContainerSelect(const ContainerSelect&) = delete;
    ContainerSelect& operator=(const ContainerSelect&) = delete;

    // Hooks the main menu's window keeps: which tags the counts take, and
    // whether the clip button is asked.
    virtual bool filterTag(std::int32_t) { return true; }
    virtual bool buttonHook(std::int32_t, std::int32_t, std::uint32_t) { return true; }

    void animate(float dt);
    void handleInputs(float dt);
    void render();
    bool checkEnd();
    void refresh();
    void showItem(ItemUnit* unit);
    void setItemList(const std::vector<ItemBoxUnit>& list, bool keepCursor);
    void listupTagCounts(std::int32_t filterType);
    void listupKnownTagCounts(std::int32_t kind);
    // Starts the count selection of the cursor item up to `request` items.
    void startCountSelection(std::int32_t request);
    bool isClipButton();
    bool isSortButton();

    std::int32_t getMode() const { return modes_.getCurrentMode(); }
    void changeMode(std::int32_t mode) { modes_.changeMode(std::uint32_t(mode)); }
    const std::vector<std::pair<std::int32_t, std::int32_t>>& getTagCounts() const { return counts_; }
    std::int32_t getLastCountResult() const { return lastCount_; }
    ItemSelectWrapper& getList() { return *list_; }
    ItemInfo& getInfo() { return *info_; }

private:
    std::int32_t modeBefore() const { return modes_.lastResultMode; }
    void saveCursor();
    void restore(const std::vector<ItemBoxUnit>& list, bool keepCursor);
    void showCursor(bool open);
    void enterIdle() { counts_.clear(); }
    std::int32_t updateIdle(float);
    void enterEmptied();
    void enterFilled();
    void leaveFilled();
    std::int32_t updateList(float);
    void enterCount();
    std::int32_t updateCount(float);

    UtilMode<ContainerSelect> modes_;
    std::unique_ptr<ItemSelectWrapper> list_;
    std::unique_ptr<ItemInfo> info_;
    std::vector<std::pair<std::int32_t, std::int32_t>> counts_;
    bool end_ = false;
    std::int32_t lastCount_ = -1;
    std::int32_t returnMode_ = 0;
    std::int32_t request_ = 0;
    std::int32_t saved_[3] = {0, 0, 0};
};
