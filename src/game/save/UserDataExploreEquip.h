// The 15 exploration-equipment slots and the 25 adventure-equipment slots,
// one item unit each, and the exploration effects the equipped tools grant
// (recomputed, not saved).
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/UserDataBase.h"

class ItemUnit;
class ItemBoxUnit;

class UserDataExploreEquip : public UserDataBase {
public:
    static constexpr const char* kChunkName = "explore_equip";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::int32_t kExploreSlots = 15;
    static constexpr std::int32_t kAdventureSlots = 25;
    // Only the first 15 adventure slots count when the effects are recomputed.
    static constexpr std::int32_t kRecalcSlots = 15;

    struct Effects {
        float rangeA = 100.0f;
        float rangeB = 100.0f;
        float rangeC = 100.0f;
        std::uint32_t flags = 0;
        std::uint8_t level361 = 0;
        std::uint8_t level363 = 0;
        std::int32_t value362 = 0;
        std::int32_t p364 = 0;
        std::int32_t q364 = 0;
        std::int32_t r364 = 0;
    };

    bool save(SaveStream& stream) override;
    // Slots past the stored units are cleared.
    bool load(SaveStream& stream) override;
    static void initialize();

    static ItemUnit* getExploreEquipItem(std::int32_t slot);
    static ItemUnit* getAdventureEquipItem(std::int32_t slot);
    // The previous unit is copied to `out` (for a bad slot the new one, and
    // nothing changes); null clears the slot.
    static void setExploreEquipItem(ItemUnit* out, const ItemUnit* unit, std::int32_t slot);
    static void setAdventureEquipItem(const ItemUnit* unit, std::int32_t slot);
    static void getExploreEquipItemList(std::vector<ItemUnit*>& out);
    static void getExploreEquipItemListNonEmpty(std::vector<ItemUnit*>& out);
    static void getAdventureEquipItemList(std::vector<ItemUnit*>& out);
    static void removeUsedUpItems();
    // Adventure tools the character may use now (uses left, use data, the
    // item allowing the character), as box entries; returns how many.
    static std::int32_t getUsableAdventureItemList(std::int32_t chara, std::vector<ItemBoxUnit>& out);
    // Clears the equipped slot an entry of the exploration or adventure box
    // names, when it still holds the same unit.
    static void removeEquippedItem(const ItemBoxUnit& entry);

    static void recalcExploreEffects();
    static void resetExploreEffects();
    static const Effects& effects();
};
