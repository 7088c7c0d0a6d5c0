// What a battle yields: the experience and money of every defeated monster
// (raised by the party's bonuses), the items of its drop slots and special
// drops, gold coins, five drop mist counters and the encounter's treasure.
// Won items go into the program-wide loot box at once; the result states
// read the totals, put the items into the player's storage and list them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemUnit.h"

class BtlChara;
class GameModeBattle;

class BtlTreasure {
public:
    static constexpr std::int32_t kMistCount = 5;

    explicit BtlTreasure(GameModeBattle* battle = nullptr);
    virtual ~BtlTreasure() = default;

    // A defeated monster's experience, money, gold coins, drop slots,
    // special drops and mists; nothing for another character.
    void addMonsterTreasure(BtlChara* monster);
    // The encounter's treasure, rolled at battle start (index -1: none).
    void encountDrop(std::int32_t treasureIndex, std::int32_t rateBonus);
    // One unit into the loot box; false (and the "ERR" line) when refused.
    bool addItem(const ItemUnit& item);
    // Every won item into the player's storage, in order; each answer is
    // kept. The loot box keeps only what the storage refused.
    void addAllItem();
    void setDropQuality(BtlChara* monster, std::vector<ItemUnit>& items, bool base);

    std::int32_t getExp(const BtlChara* monster) const;
    std::int32_t getMoney(const BtlChara* monster) const;
    std::int32_t getGoldCoin(const BtlChara* monster) const;
    void addDropMist(const BtlChara* monster);
    std::int32_t getDropMist(std::int32_t i) const;
    // Marks every entry whose item tag was stored.
    void markOwnedItems(std::vector<ItemBoxUnit>& list) const;
    void clearItems();
    void clearTotals();
    // Units in the loot box.
    std::int32_t getItemNum() const;

    std::uint32_t getExpTotal() const { return exp_; }
    std::uint32_t getMoneyTotal() const { return money_; }
    std::uint32_t getGoldCoinTotal() const { return goldCoin_; }
    const std::vector<ItemUnit>& getDrops() const { return drops_; }
    // The storage's answer per stored item (unit null: refused).
    const std::vector<ItemBoxUnit>& getResults() const { return results_; }
    bool isSpecialDrop() const { return specialDrop_; }
    // The drop list the result window shows, one entry per won item.
    void makeDropList(std::vector<ItemBoxUnit>& out);

private:
    GameModeBattle* battle_;
    std::vector<ItemUnit> drops_;
    std::vector<ItemBoxUnit> results_;
    std::uint32_t exp_ = 0;
    std::uint32_t money_ = 0;
    std::uint32_t goldCoin_ = 0;
    std::map<std::int32_t, std::int32_t> mist_;
    bool specialDrop_ = false;
};
