// Battle placement: the cell rectangles around a character's own cell, per
// effect range of skills and items ("RANGE_" index) and per monster size
// ("SIZE_" index).
#pragma once

#include <cstdint>

struct BtlPlaceArea {
    std::int32_t depthMin;
    std::int32_t depthMax;
    std::int32_t sideMin;
    std::int32_t sideMax;
};

class BtlPlace {
public:
    static constexpr std::uint32_t kRangeCount = 7;
    static constexpr std::uint32_t kSizeCount = 3;

    // Null outside the table (negative indexes included).
    static const BtlPlaceArea* getRangeArea(std::int32_t range);
    static const BtlPlaceArea* getSizeArea(std::int32_t size);
};
