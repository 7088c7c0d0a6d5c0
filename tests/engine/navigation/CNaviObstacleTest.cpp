#include <gtest/gtest.h>

#include <cmath>

#include "engine/navigation/CNaviObstacle.h"

namespace {

// Clockwise in (x, z): the interior lies right of every side.
const float kSquare[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

TEST(NaviObstacle, PlacementTurnsTheCorners) {
    vexa::CNaviPolygonObstacle square(kSquare, 4);
    const float at[2] = {10, 20};
    const float north[2] = {0, 3};
    square.SetPlacementByDirection(at, 0, north);
    EXPECT_EQ(square.layer, 0);
    vexa::S_NAVI_VERTEX w = square.ToWorld(1, 0.5f);
    EXPECT_FLOAT_EQ(w.x, 11.0f);
    EXPECT_FLOAT_EQ(w.z, 20.5f);
    square.SetPlacement(at, 1, 3.14159265f / 2);
    w = square.ToWorld(1, 0);
    EXPECT_NEAR(w.x, 10.0f, 1e-6);
    EXPECT_NEAR(w.z, 21.0f, 1e-6);
    const float p[2] = {10, 21.5f};
    EXPECT_TRUE(square.ContainsPoint(p, 1));
}

TEST(NaviObstacle, GrownPolygonSidesAndEnds) {
    vexa::CNaviPolygonObstacle square(kSquare, 4);
    const float origin[2] = {0, 0};
    square.SetPlacement(origin, 0, 0);
    struct Case {
        float x, z;
        bool contained;
    };
    // Grown by 1 the square spans [-2, 2]; a point on a grown side is outside.
    const Case points[] = {{0, 0, true}, {1.9f, 0, true}, {2, 0, false}, {0, -2.1f, false}, {1.9f, 1.9f, true}};
    for (const Case& c : points) {
        const float p[2] = {c.x, c.z};
        EXPECT_EQ(square.ContainsPoint(p, 1), c.contained) << c.x << "," << c.z;
    }
    // A segment ending on a grown side hits it; one passing beside it does not.
    const float onSide[2] = {2, 0}, away[2] = {5, 0}, beside[2] = {-5, 2.5f}, beside2[2] = {5, 2.5f};
    EXPECT_TRUE(square.HitsSegment(onSide, away, 1));
    EXPECT_FALSE(square.HitsSegment(beside, beside2, 1));
    const float left[2] = {-5, 0};
    EXPECT_TRUE(square.HitsSegment(left, away, 1));  // straight through

    float out[2] = {};
    ASSERT_TRUE(square.PushOut(out, origin, away, 0, 0));
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    EXPECT_FALSE(square.PushOut(out, beside, beside2, 0, 0));

    const float p[2] = {4, 0};
    EXPECT_FLOAT_EQ(square.PointClearance(p, 0.5f), 2.5f);
    EXPECT_FLOAT_EQ(square.SegmentClearance(p, away, 0.5f), 2.5f);
    EXPECT_FLOAT_EQ(square.SegmentClearance(left, away, 0.5f), -0.5f);  // crosses it
}

TEST(NaviObstacle, CircleGrazeIsNoHit) {
    vexa::CNaviCircleObstacle circle(1);
    const float origin[2] = {0, 0};
    circle.SetPlacement(origin, 0, 0);
    const float a[2] = {-5, 1}, b[2] = {5, 1}, c[2] = {-5, 0.99f}, d[2] = {5, 0.99f};
    EXPECT_FALSE(circle.HitsSegment(a, b, 0));
    EXPECT_TRUE(circle.HitsSegment(c, d, 0));
    const float edge[2] = {0, 1};
    EXPECT_TRUE(circle.ContainsPoint(edge, 0));
    EXPECT_FLOAT_EQ(circle.PointClearance(b, 0.5f), std::sqrt(26.0f) - 1.5f);

    const float from[2] = {-5, 0}, to[2] = {5, 0};
    float out[2] = {};
    ASSERT_TRUE(circle.PushOut(out, from, to, 1, 0));
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    const float shortTo[2] = {1, 0};
    EXPECT_FALSE(circle.PushOut(out, from, shortTo, 1, 0));  // the exit lies past the segment
}

TEST(NaviObstacle, DisabledObstacleAnswersNothing) {
    vexa::CNaviCircleObstacle circle(1);
    vexa::CNaviPolygonObstacle square(kSquare, 4);
    const float origin[2] = {0, 0}, from[2] = {-5, 0}, to[2] = {5, 0};
    for (vexa::CNaviObstacle* o : {static_cast<vexa::CNaviObstacle*>(&circle), static_cast<vexa::CNaviObstacle*>(&square)}) {
        SCOPED_TRACE(o->GetKind());
        o->SetPlacement(origin, 0, 0);
        EXPECT_TRUE(o->ContainsPoint(origin, 0));
        o->enabled = 0;
        EXPECT_FALSE(o->ContainsPoint(origin, 0));
        EXPECT_FALSE(o->HitsSegment(from, to, 0));
        float out[2] = {9, 9};
        EXPECT_TRUE(o->PushOut(out, from, to, 0, 0.5f));
        EXPECT_EQ(out[0], -5.0f);
    }
}

}  // namespace
