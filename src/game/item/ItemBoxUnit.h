// A list entry naming one unit by box kind and slot, with the selection
// state of the selection lists.
#pragma once

#include <cstdint>

class ItemUnit;

class ItemBoxUnit {
public:
    ItemBoxUnit() = default;
    ItemBoxUnit(std::int32_t kind, std::int32_t index, ItemUnit* unit);
    ItemBoxUnit(std::int32_t kind, std::int32_t index, ItemUnit* unit, bool marked);

    // Asserts and changes nothing for an entry without a unit.
    void setCheck(bool on);
    std::int32_t getDevelopPoint();
    void stepBack();
    bool isDiscardable() const;

    std::int32_t boxKind = -1;
    std::int32_t index = -1;
    ItemUnit* unit = nullptr;
    std::uint8_t marked = 0;
    std::uint8_t checkable = 1;
    std::int32_t selectedCount = 0;
    std::int32_t sortValue = 0;
    std::int32_t cachedValue = -1;
    std::uint8_t reserved = 0;
    std::uint8_t specialDrop = 0;
    std::uint8_t partyMember = 0xFF;
    std::uint8_t equipSlot = 0xFF;
};
