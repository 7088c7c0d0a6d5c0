#include "game/battle/BtlPlace.h"

namespace {

constexpr BtlPlaceArea kRangeAreas[BtlPlace::kRangeCount] = {
    {0, 0, 0, 0},    // RANGE_SINGLE
    {-1, 1, -2, 2},  // RANGE_RANGE_SMALL
    {-2, 2, -3, 3},  // RANGE_RANGE_MIDDLE
    {-2, 2, -6, 6},  // RANGE_RANGE_LARGE
    {0, 0, 0, 0},    // RANGE_ALL
    {0, 0, 0, 0},    // RANGE_AREA
    {0, 0, 0, 0},    // RANGE_RANDOM
};

constexpr BtlPlaceArea kSizeAreas[BtlPlace::kSizeCount] = {
    {0, 0, 0, 0},    // SIZE_SMALL
    {0, 0, -1, 1},   // SIZE_MEDIUM
    {0, 0, -3, 3},   // SIZE_LARGE
};

}  // namespace

const BtlPlaceArea* BtlPlace::getRangeArea(std::int32_t range) {
    return static_cast<std::uint32_t>(range) < kRangeCount ? &kRangeAreas[range] : nullptr;
}

const BtlPlaceArea* BtlPlace::getSizeArea(std::int32_t size) {
    return static_cast<std::uint32_t>(size) < kSizeCount ? &kSizeAreas[size] : nullptr;
}
