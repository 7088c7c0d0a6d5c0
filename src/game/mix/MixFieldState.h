// The live state of one synthesis field: per ring its flags, element value
// and essence bonuses, plus the recipe in force, the essences put so far and
// the tree-wide essence sums. A plain value: the field state manager keeps
// the state in force and its history, each recipe stage of the made item a
// copy, and a made item stores it in its ring-field record.
#pragma once

#include <cstdint>
#include <vector>

#include "game/mix/MixRingBonus.h"

class ItemUnit;
struct ITEM_RECIPE_DATA;

namespace Mix {

class FieldData;
class RingData;

struct RingState {
    static constexpr std::uint32_t kSeen = 0x1;
    static constexpr std::uint32_t kOpen = 0x2;
    static constexpr std::uint32_t kActive = 0x4;
    static constexpr std::uint32_t kPut = 0x8;
    static constexpr std::uint32_t kEssence = 0x10;
    static constexpr std::uint32_t kDisabled = 0x20;
    static constexpr std::uint32_t kOpening = 0x800;

    std::uint32_t flags = 0;
    std::int32_t value = 0;
    RingBonus bonus;

    bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }
    void Set(std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    void Clear(std::int32_t element = -1) {
        flags = 0;
        value = 0;
        bonus.Clear(element);
    }

    // Adds this ring's essence bonuses for `item` to each number given.
    void CalcBonusAddValue(const ItemUnit* item, const ITEM_RECIPE_DATA* recipe, const RingData* ring,
                           std::int32_t* quality, std::int32_t* value, std::int32_t* range) const;
};

// {add, percent} applied to x: add + percent% of x (truncated toward zero,
// at least 1 in the sign of percent * x when that is not 0).
std::int32_t ApplyBonusValue(const BonusValue& bonus, std::int32_t x);

struct EssenceEntry {
    // 0..31 on that ring; -1 the whole tree; 64..95 put on ring - 64 before a
    // recipe change and no longer acting.
    std::int32_t ring = -1;
    std::int32_t essence = -1;

    bool operator==(const EssenceEntry&) const = default;
};

// The data and the state of one ring side by side.
struct LoopAdapter {
    const RingData* data = nullptr;
    RingState* state = nullptr;

    // Whether a material with these element flags passes value to the ring
    // at this depth from the ring it was put into.
    bool CanReceiveValue(const std::uint8_t elements[4], std::int32_t depth) const;
};

class FieldState {
public:
    static constexpr std::int32_t kWholeFieldPairs = 9;

    FieldState();

    void Initialize();
    void Initialize(const FieldData* field);
    void Reset();

    LoopAdapter GetLoopAdapter(std::int32_t ring);
    std::int32_t GetRingElement(std::int32_t ring) const;
    void CalcBonusAddValue(std::int32_t ring, const ItemUnit* item, std::int32_t* quality,
                           std::int32_t* value, std::int32_t* range) const;

    void AddEssence(std::int32_t ring, std::int32_t essence) { essences.push_back({ring, essence}); }
    void ClearEssences() { essences.clear(); }
    void UpdateEssenceBonus();
    // Sets or clears the active bit of every ring reached from the root
    // (quality < 0: keeps the bit, adds essence unlocks); the rings whose bit
    // changed go into *changed.
    void UpdateQualityLock(std::int32_t quality, std::uint32_t* changed);

    bool IsFilledEssentialLoops() const;
    bool IsPutMaterialWithoutEssentialLoops() const;
    bool HasTreeEssence() const { return treeEssence >= 0 && treeEssence < 30; }

    void LoadFieldState(const ItemUnit& item);
    void SaveFieldState(ItemUnit& item) const;

    bool operator==(const FieldState& o) const;

    RingState rings[32];
    std::int32_t recipeTag = -1;
    const ITEM_RECIPE_DATA* recipeData = nullptr;
    const FieldData* field = nullptr;
    std::int32_t lastItem = -1;
    std::int32_t lastRing = -1;
    std::int32_t overflowTotal = 0;
    bool essentialRule = true;
    std::int32_t treeEssence = -1;
    std::int32_t wholeField[kWholeFieldPairs][2] = {};
    std::vector<EssenceEntry> essences;

private:
    void openRoot();
};

}  // namespace Mix
