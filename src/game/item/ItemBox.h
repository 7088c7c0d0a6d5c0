// Item boxes: fixed arrays of ItemUnit records with a kind, a capacity and a
// usable size. Every owned item lives in one of the global boxes; screens
// list them as ItemBoxUnit entries (box kind, slot index, unit pointer) that
// stay valid only until the box changes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemUnit.h"

enum ITEM_BOX_TAG : std::int32_t {
    ITEM_BOX_NONE = -1,
    ITEM_BOX_BASKET = 0,
    ITEM_BOX_BASKET_IMPORTANT = 1,
    ITEM_BOX_CONTAINER = 2,
    ITEM_BOX_CONTAINER_IMPORTANT = 3,
    ITEM_BOX_CONTAINER_EXPENDABLE = 4,
    ITEM_BOX_EXPLORE_EQUIP = 5,
    ITEM_BOX_ADVENTURE_EQUIP = 6,
    ITEM_BOX_GHOST = 8,
    ITEM_BOX_GHOST_OTHER = 10,
    ITEM_BOX_TEMP_CONTAINER = 11,
    ITEM_BOX_NO_BOX = 12,
};

// What the boxes tell their neighbours: the achievement counters of item
// gains, the quest possession counts after removals, and whether the player
// stands in the town area. Unset hooks do nothing (the town test is false).
struct ItemBoxHooks {
    std::function<void(const ItemUnit& unit, std::int32_t count)> itemGained;
    std::function<void()> possessionChanged;
    std::function<bool()> isInTown;
    static ItemBoxHooks& get();
};

class ItemBox {
public:
    static constexpr std::int32_t kStackMax = 99;
    using Predicate = std::function<bool(const ItemUnit&)>;
    struct NumChange {
        std::int32_t index;
        std::int32_t kind;
        std::int32_t delta;
    };

    ItemBox() = default;
    virtual ~ItemBox() = default;
    ItemBox(const ItemBox&) = delete;
    ItemBox& operator=(const ItemBox&) = delete;

    virtual void reset();
    virtual std::int32_t getNum() const;
    virtual std::int32_t getItemNum(std::int32_t tag) const;
    virtual ItemUnit* getUnit(const ItemBoxUnit& entry);
    // Adds n of the unit. On a stacking box the count is capped at 99; items
    // that do not fit (beyond the cap, or copies past the limit) are counted
    // into *refused when given.
    virtual ItemBoxUnit add(const ItemUnit& unit, std::int32_t n, bool notify,
                            std::int32_t* refused = nullptr);
    virtual void addItemNumList(const std::vector<NumChange>& list);
    virtual bool addItemNum(std::int32_t index, std::int32_t kind, std::int32_t delta, bool removeWhenEmpty);
    virtual void delUnit(const ItemBoxUnit& entry);
    virtual bool delUnit(const ItemUnit& unit);
    virtual std::int32_t listup(std::vector<ItemBoxUnit>& out);
    virtual std::int32_t listupNew(std::vector<ItemBoxUnit>& out);
    virtual std::int32_t listupCategory(std::int32_t cat, std::vector<ItemBoxUnit>& out);
    virtual std::int32_t listupItem(std::int32_t tag, std::vector<ItemBoxUnit>& out);
    virtual void forEach(const std::function<void(ItemUnit&)>& f);
    virtual bool existIf(const Predicate& p) const;
    virtual std::int32_t getItemNumIf(const Predicate& p) const;
    virtual std::int32_t listupIf(const Predicate& p, std::vector<ItemBoxUnit>& out);
    virtual std::int32_t searchUnit(const ItemUnit& unit) const;
    virtual std::int32_t refreshUseNum();
    virtual void cleanZero(bool verbose);

    void setup(std::int32_t kind, std::int32_t size, ItemUnit* units);
    void setLimitSize(std::int32_t n);
    std::int32_t getLimitSize() const { return limitSize_; }
    std::int32_t getCapacity() const { return capacity_; }
    std::int32_t getKind() const { return kind_; }
    std::int32_t getFreeSpace() const { return limitSize_ - getNum(); }
    void adjustArray(std::int32_t from, std::int32_t last);
    void delUnitAt(std::int32_t index);
    void delUnitList(const std::vector<ItemBoxUnit>& entries);
    std::int32_t countNew() const;
    ItemUnit* units() { return units_; }
    const ItemUnit* units() const { return units_; }

protected:
    static bool isValidTag(std::int32_t tag) { return tag >= 0 && tag < 908; }
    ItemBoxUnit entry(std::int32_t i) { return ItemBoxUnit(kind_, i, &units_[i]); }
    void notifyRemoval();

    std::int32_t kind_ = -1;
    std::int32_t limitSize_ = 0;
    std::int32_t capacity_ = 0;
    ItemUnit* units_ = nullptr;
};

// A main box with an embedded key-item box.
class ItemBoxWithImportant : public ItemBox {
public:
    class Important : public ItemBox {};

    void reset() override;
    std::int32_t getItemNum(std::int32_t tag) const override;
    ItemUnit* getUnit(const ItemBoxUnit& entry) override;
    ItemBoxUnit add(const ItemUnit& unit, std::int32_t n, bool notify,
                    std::int32_t* refused = nullptr) override;
    bool addItemNum(std::int32_t index, std::int32_t kind, std::int32_t delta, bool removeWhenEmpty) override;
    void delUnit(const ItemBoxUnit& entry) override;
    bool delUnit(const ItemUnit& unit) override;
    std::int32_t listup(std::vector<ItemBoxUnit>& out) override;
    std::int32_t listupNew(std::vector<ItemBoxUnit>& out) override;
    std::int32_t listupCategory(std::int32_t cat, std::vector<ItemBoxUnit>& out) override;
    std::int32_t listupItem(std::int32_t tag, std::vector<ItemBoxUnit>& out) override;
    void forEach(const std::function<void(ItemUnit&)>& f) override;
    bool existIf(const Predicate& p) const override;
    std::int32_t getItemNumIf(const Predicate& p) const override;
    std::int32_t listupIf(const Predicate& p, std::vector<ItemBoxUnit>& out) override;
    void cleanZero(bool verbose) override;
    // The main box only; units whose item has a price of at least 1 (or no
    // record), and that pass the filter when one is given.
    virtual std::int32_t listupWithoutImportant(std::vector<ItemBoxUnit>& out);
    virtual std::int32_t listupWithoutImportant(const Predicate& filter, std::vector<ItemBoxUnit>& out);

    Important& important() { return important_; }
    const Important& important() const { return important_; }

protected:
    Important important_;
};

class ItemBasket : public ItemBoxWithImportant {
public:
    // Removes ceil(candidates x ratio) - keep random units that are not key
    // items; nothing for a ratio above 1.
    void loseItems(float ratio, std::int32_t keep);
    void tidy() { cleanZero(false); }
};

class ItemContainer : public ItemBoxWithImportant {
public:
    void reset() override;
    std::int32_t getItemNum(std::int32_t tag) const override;
    ItemUnit* getUnit(const ItemBoxUnit& entry) override;
    ItemBoxUnit add(const ItemUnit& unit, std::int32_t n, bool notify,
                    std::int32_t* refused = nullptr) override;
    void addItemNumList(const std::vector<NumChange>& list) override;
    bool addItemNum(std::int32_t index, std::int32_t kind, std::int32_t delta, bool removeWhenEmpty) override;
    void delUnit(const ItemBoxUnit& entry) override;
    bool delUnit(const ItemUnit& unit) override;
    std::int32_t listup(std::vector<ItemBoxUnit>& out) override;
    std::int32_t listupNew(std::vector<ItemBoxUnit>& out) override;
    std::int32_t listupCategory(std::int32_t cat, std::vector<ItemBoxUnit>& out) override;
    std::int32_t listupItem(std::int32_t tag, std::vector<ItemBoxUnit>& out) override;
    void forEach(const std::function<void(ItemUnit&)>& f) override;
    bool existIf(const Predicate& p) const override;
    std::int32_t getItemNumIf(const Predicate& p) const override;
    std::int32_t listupIf(const Predicate& p, std::vector<ItemBoxUnit>& out) override;
    void cleanZero(bool verbose) override;
    std::int32_t listupWithoutImportant(std::vector<ItemBoxUnit>& out) override;
    std::int32_t listupWithoutImportant(const Predicate& filter, std::vector<ItemBoxUnit>& out) override;

    void dropPricedItems();
    std::int32_t listupPriced(std::vector<ItemBoxUnit>& out) {
        return ItemBoxWithImportant::listupWithoutImportant(out);
    }

    ItemBox& expendable() { return expendable_; }
    bool overflow = false;

private:
    ItemBox expendable_;
};

class ItemTempContainer : public ItemBox {};

// Equipment positions: empty slots may lie between used ones.
class ItemBoxEquipItem : public ItemBox {
public:
    std::int32_t getNum() const override;
    std::int32_t listup(std::vector<ItemBoxUnit>& out) override;
    std::int32_t listupCategory(std::int32_t cat, std::vector<ItemBoxUnit>& out) override;
    std::int32_t listupItem(std::int32_t tag, std::vector<ItemBoxUnit>& out) override;
    std::int32_t listupIf(const Predicate& p, std::vector<ItemBoxUnit>& out) override;
    std::int32_t searchUnit(const ItemUnit& unit) const override;
    std::int32_t refreshUseNum() override { return 0; }
    bool hasCategoryItem(std::int32_t cat) const;
    bool hasItem(std::int32_t tag) const;
    std::int32_t searchID(std::int32_t id, std::int32_t tag) const;
};

// Staging boxes of kind 8 for received items; a full box asserts on add.
template <std::int32_t N>
class ItemBoxGhostBase : public ItemBox {
public:
    ItemBoxGhostBase() { setup(ITEM_BOX_GHOST, N, array_); }
    ItemBoxUnit add(const ItemUnit& unit, std::int32_t n, bool notify,
                    std::int32_t* refused = nullptr) override;

private:
    ItemUnit array_[N];
};
class ItemBoxGhost : public ItemBoxGhostBase<200> {};
class ItemBoxGhostForEventLeave : public ItemBoxGhostBase<10> {};
class ItemBoxGhostForQuest : public ItemBoxGhostBase<10> {};

// The global boxes.
namespace itembox {
constexpr std::int32_t kBasketSize = 200;
constexpr std::int32_t kBasketImportantSize = 150;
constexpr std::int32_t kContainerSize = 5000;
constexpr std::int32_t kContainerImportantSize = 150;
constexpr std::int32_t kContainerExpendableSize = 50;
constexpr std::int32_t kTempContainerSize = 100;
constexpr std::int32_t kExploreEquipSize = 15;
constexpr std::int32_t kAdventureEquipSize = 25;

ItemBasket& basket();
ItemContainer& container();
ItemTempContainer& tempContainer();
ItemBoxEquipItem& exploreEquip();
ItemBoxEquipItem& adventureEquip();
ItemBoxGhost& ghost();
ItemBoxGhostForEventLeave& ghostForEventLeave();
ItemBoxGhostForQuest& ghostForQuest();
// Every global box's unit array, for id compaction and save data.
void forEachGlobalUnit(const std::function<void(ItemUnit&)>& f);
}  // namespace itembox
