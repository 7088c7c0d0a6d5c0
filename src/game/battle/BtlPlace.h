// Battle placement: the cell rectangles around a character's own cell, per
// effect range of skills and items ("RANGE_" index) and per monster size
// ("SIZE_" index).
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;

// A monster already standing on the placement row: its position, its depth
// offset and its size class.
struct BtlPlaceStand {
    float x;
    float z;
    float depth;
    std::int32_t sizeClass;
};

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

    // A monster joining a running battle without a position: the cheapest
    // free column of the nine-cell row in front of the origin (ties drawn
    // with the program's generator). False when its shape fits nowhere.
    static bool placeOnGrid(std::int32_t sizeClass, float depth, const std::vector<BtlPlaceStand>& standing,
                            float out[4]);
    // The same for a monster of the table, among the battle's characters
    // (living monsters not left take their cells). `depthOf` gives a
    // monster's depth offset; null or division 1 means 0.
    static bool placeMonster(std::uint32_t monster, const std::vector<BtlChara*>& charas, float out[4],
                             float (*depthOf)(std::uint32_t monster) = nullptr);
};
