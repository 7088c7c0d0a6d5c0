#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/navigation/NaviGeometry.h"

namespace {

using vexa::S_NAVI_VERTEX;

TEST(NaviGeometry, SideOfIsExactAndTreatsNanAsRight) {
    EXPECT_EQ(vexa::SideOf({0, 1}, {0, 0}, {1, 0}), 1);
    EXPECT_EQ(vexa::SideOf({1, 0}, {0, 0}, {0, 1}), -1);
    EXPECT_EQ(vexa::SideOf({1, 1}, {0, 0}, {2, 2}), 0);
    EXPECT_EQ(vexa::SideOf({1, 1}, {0, 0}, {2, 2.0001f}), -1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(vexa::SideOf({nan, 1}, {0, 0}, {1, 0}), -1);
}

TEST(NaviGeometry, ClassifySegmentsCases) {
    struct Case {
        const char* name;
        S_NAVI_VERTEX a, b, c, d;
        int expected;
    };
    const Case cases[] = {
        {"proper cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1},
        {"end on the other", {0, 0}, {2, 0}, {1, 0}, {1, 3}, 0},
        {"shared end", {0, 0}, {2, 0}, {2, 0}, {3, 4}, 0},
        {"apart", {0, 0}, {1, 0}, {2, 1}, {3, 5}, -1},
        {"line would cross, segment stops short", {0, 0}, {1, 0}, {2, -1}, {2, 1}, -1},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, -1},
        // On one line: overlapping or touching end to end meet, a gap does not.
        {"collinear overlap", {0, 0}, {4, 0}, {2, 0}, {6, 0}, 0},
        {"collinear contained", {0, 0}, {4, 4}, {1, 1}, {2, 2}, 0},
        {"collinear end to end", {0, 0}, {2, 0}, {2, 0}, {5, 0}, 0},
        {"collinear gap", {0, 0}, {2, 0}, {3, 0}, {5, 0}, -1},
        {"collinear vertical gap", {0, 0}, {0, 1}, {0, 3}, {0, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vexa::ClassifySegments(c.a, c.b, c.c, c.d), c.expected);
        EXPECT_EQ(vexa::ClassifySegments(c.c, c.d, c.a, c.b), c.expected);
    }
}

TEST(NaviGeometry, IntersectionsNeedMeetingNonParallelSegments) {
    S_NAVI_VERTEX m{};
    ASSERT_TRUE(vexa::IntersectSegments({0, 0}, {4, 4}, {0, 4}, {4, 0}, &m));
    EXPECT_FLOAT_EQ(m.x, 2.0f);
    EXPECT_FLOAT_EQ(m.z, 2.0f);
    EXPECT_FALSE(vexa::IntersectSegments({0, 0}, {1, 1}, {0, 4}, {4, 0}, &m));  // the lines meet, not the segments
    EXPECT_FALSE(vexa::IntersectSegments({0, 0}, {4, 0}, {2, 0}, {6, 0}, &m));  // collinear overlap
    ASSERT_TRUE(vexa::IntersectLines({0, 0}, {1, 1}, {0, 4}, {4, 0}, &m));
    EXPECT_FLOAT_EQ(m.x, 2.0f);
    EXPECT_FALSE(vexa::IntersectLines({0, 0}, {1, 0}, {0, 1}, {5, 1}, &m));
}

TEST(NaviGeometry, BoxProjectionAndDistance) {
    EXPECT_TRUE(vexa::IsInBox({4, 4}, {0, 0}, {2, 3}));  // corners in any order
    EXPECT_TRUE(vexa::IsInBox({0, 0}, {4, 4}, {4.00001f, 2}));
    EXPECT_FALSE(vexa::IsInBox({0, 0}, {4, 4}, {4.01f, 2}));
    S_NAVI_VERTEX foot{};
    EXPECT_TRUE(vexa::ProjectOnSegment({0, 0}, {4, 0}, {1, 3}, &foot));
    EXPECT_FLOAT_EQ(foot.x, 1.0f);
    EXPECT_FLOAT_EQ(foot.z, 0.0f);
    EXPECT_FALSE(vexa::ProjectOnSegment({0, 0}, {4, 0}, {6, 3}, &foot));
    EXPECT_FLOAT_EQ(vexa::DistanceToSegment({0, 0}, {4, 0}, {1, 3}), 3.0f);
    EXPECT_FLOAT_EQ(vexa::DistanceToSegment({0, 0}, {4, 0}, {7, 4}), 5.0f);  // nearer end
}

TEST(NaviGeometry, StepTowardAndClampLength) {
    S_NAVI_VERTEX p{0, 0};
    EXPECT_FALSE(vexa::StepToward(&p, {10, 0}, 4));
    EXPECT_FLOAT_EQ(p.x, 4.0f);
    EXPECT_TRUE(vexa::StepToward(&p, {10, 0}, 6));
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    const S_NAVI_VERTEX c = vexa::ClampLength({3, 4}, 2.5f);
    EXPECT_FLOAT_EQ(c.x, 1.5f);
    EXPECT_FLOAT_EQ(c.z, 2.0f);
    EXPECT_FLOAT_EQ(vexa::ClampLength({3, 4}, 9).x, 3.0f);
    EXPECT_FLOAT_EQ(vexa::ClampLength({0, 0}, 1).x, 0.0f);
}

}  // namespace
