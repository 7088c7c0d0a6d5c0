#include <gtest/gtest.h>

#include "game/battle/BtlPlace.h"
#include "game/data/ConvertTagName.h"

namespace {

TEST(BtlPlace, AreasFollowTheRangeAndSizeTagsAndRefuseOtherIndexes) {
    struct Case {
        const BtlPlaceArea* area;
        BtlPlaceArea expected;
    } cases[] = {
        {BtlPlace::getRangeArea(convertTagName::convertRange("RANGE_RANGE_LARGE")), {-2, 2, -6, 6}},
        {BtlPlace::getRangeArea(convertTagName::convertRange("RANGE_RANGE_SMALL")), {-1, 1, -2, 2}},
        {BtlPlace::getRangeArea(6), {0, 0, 0, 0}},
        {BtlPlace::getSizeArea(convertTagName::convertSize("SIZE_LARGE")), {0, 0, -3, 3}},
        {BtlPlace::getSizeArea(1), {0, 0, -1, 1}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.area, nullptr);
        EXPECT_EQ(c.area->depthMin, c.expected.depthMin);
        EXPECT_EQ(c.area->depthMax, c.expected.depthMax);
        EXPECT_EQ(c.area->sideMin, c.expected.sideMin);
        EXPECT_EQ(c.area->sideMax, c.expected.sideMax);
    }
    for (int bad : {7, -1}) EXPECT_EQ(BtlPlace::getRangeArea(bad), nullptr) << bad;
    for (int bad : {3, -1}) EXPECT_EQ(BtlPlace::getSizeArea(bad), nullptr) << bad;
}

}  // namespace
