// The user item data: the item unit id counter, the new-item mark and the
// global boxes' set-up.
#pragma once

#include <cstdint>

class UserDataItem {
public:
    static constexpr std::int32_t kCompactAt = 31767;
    static constexpr std::int32_t kIdLimit = 32766;
    static constexpr std::int32_t kIdRestart = 16383;

    // Sets every global box up with its kind, size and array.
    static void setup();
    // New game: resets basket, container, temporary container and the large
    // ghost box; basket limit 200, container limit 5000; ids restart.
    static void reset();

    // The next unique unit id. At 31767 the ids in use are compacted first;
    // a counter above 32766 is reported and restarts at 16383.
    static std::int16_t generateItemUnitID();
    static std::int32_t nextItemUnitID();
    static void setNextItemUnitID(std::int32_t id);
    // Units whose id is at least the mark count as new.
    static std::int32_t newItemMarkID();
    static void setNewItemMarkID(std::int32_t id);
    // Renumbers the units of every global box 0..n-1 in id order.
    static void compactItemUnitID();
};
