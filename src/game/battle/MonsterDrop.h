// What a defeated monster or a treasure yields: new items made from a drop
// entry of the enemy tables (random quality, effects and potentials) and
// the weighted draws and money of a treasure. No state of its own: every
// operation reads the enemy tables and appends to the caller's lists.
#pragma once

#include <cstdint>
#include <vector>

class ItemUnit;
struct DropSlot;
struct TreasureEntry;

namespace MonsterDrop {

// Item indices from 908 on name treasures 0..214.
constexpr std::int32_t kFirstTreasureItem = 908;
constexpr std::int32_t kLastTreasureItem = 1122;
constexpr std::int32_t kTreasureCount = 215;
constexpr std::int32_t kPotentialLast = 341;

// The monster's drop entry of the slot: its item, or its treasure's items
// (into `treasureList`) and money; false for a missing or empty entry. The
// slot's drop chance is tested by the caller.
bool dropItem(std::int32_t monster, std::int32_t status, std::int32_t slot, std::vector<ItemUnit>& list,
              std::vector<ItemUnit>& treasureList, std::int32_t* money);
// The treasure of the monster's special drop of the rank; true when the list
// grew.
bool createSpDrop(std::int32_t monster, std::int32_t status, std::int32_t rank, std::vector<ItemUnit>& list,
                  std::int32_t* money);
// A treasure by its item index: its money is written (not added) and its
// drawn items appended.
void addTreasure(std::int32_t item, std::vector<ItemUnit>& list, std::int32_t* money);
void addTreasureItems(std::int32_t treasure, std::vector<ItemUnit>& list);
// The entry numbers drawn from a treasure row, by weight; an entry may be
// drawn more than once.
void chooseTreasureItem(const TreasureEntry* row, std::vector<std::int32_t>& out);
// Appends one new item made from the entry.
void addItem(const DropSlot* entry, std::vector<ItemUnit>& list);
// Effects of the item from a row of the drop effect sets.
void setDropEff(ItemUnit& item, std::int32_t row);
void addPotential(ItemUnit& item, const DropSlot& entry, bool filter);
void addPotentialGroup(std::vector<std::int32_t>& list, std::int32_t group, const ItemUnit& item,
                       bool filter);
bool getTreasureMoney(std::int32_t treasure, std::int32_t* money);
inline bool isTreasureIndex(std::int32_t treasure) { return treasure >= 0 && treasure < kTreasureCount; }

}  // namespace MonsterDrop
