// Placing a joining monster on the nine-cell row: column costs by size
// class, crowding next to standing monsters, random ties and a full row.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "game/battle/BtlPlace.h"

namespace {

// The columns a placement picks over many draws.
std::set<std::int32_t> columnsPicked(std::int32_t sizeClass, const std::vector<BtlPlaceStand>& standing) {
    std::set<std::int32_t> picked;
    randSeed(11);
    for (int i = 0; i < 200; ++i) {
        float out[4] = {-1, -1, -1, -1};
        if (!BtlPlace::placeOnGrid(sizeClass, 0.0f, standing, out)) return {};
        picked.insert(4 + std::int32_t(out[0] / 100.0f));
    }
    return picked;
}

TEST(BtlPlaceMonster, ColumnsBySizeClass) {
    struct Row {
        std::int32_t sizeClass;
        std::vector<BtlPlaceStand> standing;
        std::set<std::int32_t> columns;  // empty: nothing fits
    };
    const Row rows[] = {
        {0, {}, {2, 3, 5, 6}},      // the centre cell costs 3
        {1, {}, {2, 6}},            // 3 and 5 reach the centre cell
        {2, {}, {3, 4, 5}},         // all cost 1
        {2, {{0, 150, 0, 2}}, {}},  // a large monster fills columns 1..7
        {0, {{0, 150, 0, 2}}, {0, 8}},
        {1, {{-200, 150, 0, 1}}, {6}},              // columns 1..3 taken; 5 reaches the centre next to them
        {0, {{0, 150 + 150, 0, 0}}, {2, 3, 5, 6}},  // a monster of another row takes no cell
        {0, {{0, 170, 20, 0}}, {2, 6}},             // depth brings it back into row 0 at column 4
    };
    for (const Row& r : rows) {
        EXPECT_EQ(columnsPicked(r.sizeClass, r.standing), r.columns) << "class " << r.sizeClass;
    }
}

TEST(BtlPlaceMonster, PositionUsesTheDepthOffsetAndRepeatsWithTheSeed) {
    float a[4], b[4];
    randSeed(42);
    ASSERT_TRUE(BtlPlace::placeOnGrid(0, 30.0f, {}, a));
    randSeed(42);
    ASSERT_TRUE(BtlPlace::placeOnGrid(0, 30.0f, {}, b));
    EXPECT_EQ(a[0], b[0]);
    EXPECT_FLOAT_EQ(a[2], 120.0f);
    EXPECT_EQ(a[1], 0.0f);
    float out[4] = {7, 7, 7, 7};
    EXPECT_FALSE(BtlPlace::placeOnGrid(2, 0.0f, {{0, 150, 0, 2}}, out));
    EXPECT_EQ(out[0], 7.0f);
}

}  // namespace
