#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "engine/geometry/SegmentBox.h"
#include "engine/geometry/Shapes.h"

namespace {

using namespace vexa;
using geomtest::P;

TEST(SegmentBoxTest, OverlapTable) {
    const CAABB box{P(1, 1, 1), P(-1, -1, -1)};
    struct Case {
        const char* name;
        CSegment s;
        bool overlap;
    };
    const Case cases[] = {
        {"through the middle", {P(-3, 0, 0, 1), P(3, 0, 0, 1)}, true},
        {"inside", {P(-0.5f, 0, 0, 1), P(0.5f, 0.2f, 0, 1)}, true},
        {"end touching a face", {P(1, 0, 0, 1), P(3, 0, 0, 1)}, true},
        {"apart along x", {P(1.5f, 0, 0, 1), P(3, 0, 0, 1)}, false},
        // Passes a corner diagonally: only a cross axis separates.
        {"past a corner", {P(2.2f, 0, 0, 1), P(0, 2.2f, 0, 1)}, false},
        {"across a corner", {P(1.8f, 0, 0, 1), P(0, 1.8f, 0, 1)}, true},
        {"zero length inside", {P(0.5f, 0.5f, 0.5f, 1), P(0.5f, 0.5f, 0.5f, 1)}, true},
        {"zero length outside", {P(0.5f, 1.5f, 0.5f, 1), P(0.5f, 1.5f, 0.5f, 1)}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlapAABBSegment(box, c.s), c.overlap) << c.name;
        EXPECT_EQ(OverlapSegmentAABB(c.s, box), c.overlap) << c.name;
        // The same box turned a quarter about y and moved answers the same
        // for the segment carried along.
        COBB ob{};
        ob.center = P(5, 1, -2, 1);
        ob.axis[0] = P(0, 0, -1);
        ob.axis[1] = P(0, 1, 0);
        ob.axis[2] = P(1, 0, 0);
        ob.extents = P(1, 1, 1);
        CSegment w;
        ob.LocalToWorld(w.p0, c.s.p0);
        ob.LocalToWorld(w.p1, c.s.p1);
        EXPECT_EQ(OverlapBoxSegment(ob, w), c.overlap) << c.name;
        EXPECT_EQ(OverlapSegmentBox(w, ob), c.overlap) << c.name;
    }
    // The all-axes form stores every separation.
    const CSegment s{P(2.2f, 0, 0, 1), P(0, 2.2f, 0, 1)};
    S_SEGMENT_AABB_SAT sat{};
    sat.box = &box;
    sat.segment = &s;
    EXPECT_FALSE(SatSegmentAABBAll(sat));
    EXPECT_LE(sat.separation[0], 0.0f);
    EXPECT_GT(sat.separation[5], 0.0f);
}

// Witness points, closest points and normals of segments against a unit box,
// checked by hand from the six separations.
TEST(SegmentBoxTest, ClosestAndPenetrationTable) {
    const CAABB box{P(1, 1, 1), P(-1, -1, -1)};
    struct Case {
        const char* name;
        CSegment s;
        bool apart;
        Vector4 boxPoint, segmentPoint, normal;  // normal only when overlapping
    };
    const Case cases[] = {
        // First end outside: clamped onto the face, then pushed out along -x
        // (offset x is 0, so the face axis takes the negative side).
        {"vertical through the centre", {P(0, -3, 0, 1), P(0, 0.5f, 0, 1)}, false, P(-1, -1, 0), P(0, -1, 0),
         P(-1, 0, 0)},
        // The deeper end inside the box is its own witness.
        {"end dipping into the top", {P(0.2f, 0.8f, 0.1f, 1), P(0.2f, 3, 0.1f, 1)}, false, P(0.2f, 1, 0.1f),
         P(0.2f, 0.8f, 0.1f), P(0, 1, 0)},
        {"end above the top", {P(0.5f, 1.5f, 0.5f, 1), P(0.5f, 3, 0.5f, 1)}, true, P(0.5f, 1, 0.5f),
         P(0.5f, 1.5f, 0.5f), {}},
        {"nearest beyond the far end", {P(4, 0.5f, 0, 1), P(2, 0.5f, 0, 1)}, true, P(1, 0.5f, 0), P(2, 0.5f, 0), {}},
        {"zero length outside", {P(3, 0, 0, 1), P(3, 0, 0, 1)}, true, P(1, 0, 0), P(3, 0, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector4 b, p, n;
        EXPECT_EQ(ClosestPointsAABBSegment(b, p, box, c.s), c.apart);
        EXPECT_TRUE(geomtest::Near3(b, c.boxPoint));
        EXPECT_TRUE(geomtest::Near3(p, c.segmentPoint));
        EXPECT_EQ(b.w, 1.0f);
        EXPECT_EQ(p.w, 1.0f);
        Vector4 b2 = P(9, 9, 9), p2 = b2, n2 = b2;
        EXPECT_EQ(PenetrationAABBSegment(b2, p2, box, c.s, &n2), !c.apart);
        if (c.apart) {
            EXPECT_TRUE(geomtest::Near3(b2, P(9, 9, 9), 0.0f));  // untouched
            continue;
        }
        EXPECT_TRUE(geomtest::Near3(n2, c.normal));
        EXPECT_EQ(n2.w, 0.0f);
        // Segment first: the same points exchanged, the normal turned round.
        ASSERT_TRUE(PenetrationSegmentAABB(p, b, c.s, box, &n));
        EXPECT_TRUE(geomtest::Near3(b, b2, 0.0f));
        EXPECT_TRUE(geomtest::Near3(n, P(-n2.x, -n2.y, -n2.z), 0.0f));
    }
}

// A segment along a box axis never takes the cross axis of that axis.
TEST(SegmentBoxTest, ParallelSegmentDropsItsCrossAxis) {
    const CAABB box{P(1, 1, 1), P(-1, -1, -1)};
    const CSegment s{P(-0.5f, 0.95f, 0, 1), P(0.5f, 0.95f, 0, 1)};
    S_SEGMENT_AABB_SAT sat{};
    sat.box = &box;
    sat.segment = &s;
    sat.depth = 3.4028235e38f;
    ASSERT_TRUE(SatSegmentAABBAll(sat));
    const int axis = FindSatPenetrationAxis(sat);
    EXPECT_EQ(sat.separation[3], -3.4028235e38f);
    EXPECT_EQ(axis, 1);
    EXPECT_NEAR(sat.depth, 0.05f, 1e-5f);
}

// An oriented box gives the axis-aligned answers carried by its frame.
TEST(SegmentBoxTest, OrientedBoxMatchesItsFrame) {
    COBB obb{};
    obb.center = P(5, 0, 0, 1);
    obb.axis[0] = P(0, 0, -1);
    obb.axis[1] = P(0, 1, 0);
    obb.axis[2] = P(1, 0, 0);
    obb.extents = P(1, 2, 0.5f);
    const CSegment s{P(5.2f, 1.8f, 0.3f, 1), P(5.2f, 4, 0.3f, 1)};
    Vector4 b, p, n;
    ASSERT_TRUE(PenetrationBoxSegment(b, p, obb, s, &n));
    EXPECT_TRUE(geomtest::Near3(p, P(5.2f, 1.8f, 0.3f)));
    EXPECT_TRUE(geomtest::Near3(b, P(5.2f, 2, 0.3f)));
    EXPECT_TRUE(geomtest::Near3(n, P(0, 1, 0)));
    const CSegment above{P(5.2f, 2.5f, 0.3f, 1), P(5.2f, 4, 0.3f, 1)};
    ASSERT_TRUE(ClosestPointsBoxSegment(b, p, obb, above));
    EXPECT_TRUE(geomtest::Near3(b, P(5.2f, 2, 0.3f)));
    EXPECT_TRUE(geomtest::Near3(p, P(5.2f, 2.5f, 0.3f)));
    // A flat box still meets a segment resting on it.
    obb.extents = P(1, 0, 0.5f);
    EXPECT_TRUE(OverlapBoxSegment(obb, CSegment{P(4.5f, 0, 0, 1), P(5.5f, 0, 0, 1)}));
}

TEST(SegmentBoxTest, CapsuleAgainstBox) {
    COBB box{};
    box.center = P(0, 0, 0, 1);
    box.axis[0] = P(1, 0, 0);
    box.axis[1] = P(0, 1, 0);
    box.axis[2] = P(0, 0, 1);
    box.extents = P(1, 1, 1);
    const CAABB aabb{P(1, 1, 1), P(-1, -1, -1)};
    struct Case {
        const char* name;
        CCapsule c;
        bool overlap;
    };
    const Case cases[] = {
        {"core a radius and a bit above", {P(0, 1.5f, 0, 1), P(1, 0, 0), 0.5f, 0.4f}, false},
        {"radius reaches the top", {P(0, 1.5f, 0, 1), P(1, 0, 0), 0.5f, 0.6f}, true},
        {"touching exactly", {P(0, 1.5f, 0, 1), P(1, 0, 0), 0.5f, 0.5f}, true},
        {"core through the box", {P(0, 0, 0, 1), P(0, 1, 0), 3, 0.1f}, true},
        {"end cap past a corner", {P(2, 2, 0, 1), P(0.70710677f, 0.70710677f, 0), 0.5f, 0.4f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlapBoxCapsule(box, c.c), c.overlap);
        EXPECT_EQ(OverlapAABBCapsule(aabb, c.c), c.overlap);
        EXPECT_EQ(OverlapCapsuleAABB(c.c, aabb), c.overlap);
        Vector4 b, k;
        EXPECT_EQ(ClosestPointsBoxCapsule(b, k, box, c.c), !c.overlap);
    }
    Vector4 b, k;
    ASSERT_TRUE(ClosestPointsBoxCapsule(b, k, box, cases[0].c));
    EXPECT_NEAR(b.y, 1.0f, 1e-5f);
    EXPECT_NEAR(k.y, 1.1f, 1e-5f);
    EXPECT_NEAR(b.x, k.x, 1e-5f);
    ASSERT_TRUE(ClosestPointsCapsuleAABB(k, b, cases[4].c, aabb));
    EXPECT_TRUE(geomtest::Near3(b, P(1, 1, 0)));
}

}  // namespace
