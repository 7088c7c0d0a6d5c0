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

}  // namespace
