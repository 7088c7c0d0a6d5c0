#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "engine/geometry/CapsulePairs.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

CCapsule Cap(const Vector4& c, const Vector4& axis, float hh = 1.0f, float r = 0.5f) { return {c, axis, hh, r}; }

TEST(CapsulePairsTest, CapsuleCapsuleTable) {
    const CCapsule a = Cap(P(0, 0, 0, 1), P(0, 1, 0));
    struct Case {
        const char* name;
        CCapsule b;
        bool apart;
        Vector4 onA, onB, normal;  // x, y, z checked where `exact`
        bool exact;
    };
    const Case cases[] = {
        {"parallel apart", Cap(P(2, 0, 0, 1), P(0, 1, 0)), true, {}, {}, {}, false},
        // Distance equal to the sum of the radii: overlapping.
        {"touching side by side", Cap(P(1, 0.5f, 0, 1), P(0, 1, 0)), false, {}, {}, P(1, 0, 0), false},
        // Crossing cores: the normal is the cross product of the axes.
        {"crossing cores", Cap(P(0, 0, 0, 1), P(1, 0, 0)), false, P(0, 0, 0.5f), P(0, 0, -0.5f), P(0, 0, 1), true},
        {"end to end", Cap(P(0, 2.8f, 0, 1), P(0, 1, 0)), false, P(0, 1.5f, 0), P(0, 1.3f, 0), P(0, 1, 0), true},
    };
    for (const Case& c : cases) {
        Vector4 pa, pb, n = P(9, 9, 9, 9);
        EXPECT_EQ(ClosestPointsCapsuleCapsule(pa, pb, a, c.b), c.apart) << c.name;
        EXPECT_EQ(OverlapCapsuleCapsule(a, c.b), !c.apart) << c.name;
        EXPECT_EQ(PenetrationCapsuleCapsule(pa, pb, a, c.b, &n), !c.apart) << c.name;
        EXPECT_EQ(pa.w, 1.0f);
        if (c.apart) {
            EXPECT_FLOAT_EQ(pa.x, 0.5f) << c.name;
            EXPECT_FLOAT_EQ(pb.x, 1.5f) << c.name;
            EXPECT_EQ(n.w, 9.0f) << c.name;
            continue;
        }
        EXPECT_TRUE(Near3(n, c.normal)) << c.name;
        EXPECT_EQ(n.w, 0.0f);
        if (c.exact) {
            EXPECT_TRUE(Near3(pa, c.onA)) << c.name;
            EXPECT_TRUE(Near3(pb, c.onB)) << c.name;
        }
    }
    // Parallel and coincident cores: a direction across A's axis.
    Vector4 pa, pb, n;
    ASSERT_TRUE(PenetrationCapsuleCapsule(pa, pb, a, a, &n));
    EXPECT_NEAR(geom::len3(n), 1.0f, 1e-5f);
    EXPECT_NEAR(n.y, 0.0f, 1e-6f);
}

TEST(CapsulePairsTest, SegmentPairs) {
    // Nearest point beyond B's far end: B.P1 and A's point nearest to it.
    const CSegment a{P(3, 1, 0, 1), P(3, -1, 0, 1)};
    const CSegment b{P(0, 0, 0, 1), P(1, 0, 0, 1)};
    Vector4 pa, pb, n;
    ASSERT_TRUE(ClosestPointsSegmentSegment(pa, pb, a, b));
    EXPECT_TRUE(Near3(pa, P(3, 0, 0)));
    EXPECT_TRUE(Near3(pb, P(1, 0, 0)));
    // Crossing segments touch; the normal is across both.
    const CSegment x{P(-1, 0, 0, 1), P(1, 0, 0, 1)};
    const CSegment z{P(0, 0, -1, 1), P(0, 0, 1, 1)};
    ASSERT_TRUE(PenetrationSegmentSegment(pa, pb, x, z, &n));
    EXPECT_TRUE(Near3(pa, P(0, 0, 0)));
    EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-5f);
    EXPECT_TRUE(OverlapSegmentSegment(x, z));
    // A zero-length B is a point.
    const CSegment point{P(0, 2, 0, 1), P(0, 2, 0, 1)};
    ASSERT_TRUE(ClosestPointsSegmentSegment(pa, pb, x, point));
    EXPECT_TRUE(Near3(pa, P(0, 0, 0)));
    EXPECT_TRUE(Near3(pb, P(0, 2, 0)));

    // A segment crossing the core overlaps whatever the angle.
    const CCapsule cap = Cap(P(0, 0, 0, 1), P(0, 1, 0));
    Vector4 pc, ps;
    ASSERT_TRUE(PenetrationCapsuleSegment(pc, ps, cap, CSegment{P(-2, 0, 0, 1), P(2, 0, 0, 1)}, &n));
    EXPECT_TRUE(Near3(pc, P(0, 0, 0.5f)));
    EXPECT_TRUE(Near3(ps, P(0, 0, 0)));
    EXPECT_TRUE(Near3(n, P(0, 0, 1)));
    Vector4 m;
    ASSERT_TRUE(PenetrationSegmentCapsule(ps, pc, CSegment{P(-2, 0, 0, 1), P(2, 0, 0, 1)}, cap, &m));
    EXPECT_TRUE(Near3(m, P(0, 0, -1)));
    EXPECT_TRUE(OverlapSegmentCapsule(CSegment{P(-2, 0.3f, -2, 1), P(2, 0.3f, 2, 1)}, cap));
    EXPECT_FALSE(OverlapCapsuleSegment(cap, CSegment{P(-2, 0, 0.6f, 1), P(2, 0, 0.6f, 1)}));
    EXPECT_TRUE(ClosestPointsCapsuleSegment(pc, ps, cap, CSegment{P(-2, 0, 0.6f, 1), P(2, 0, 0.6f, 1)}));
    EXPECT_TRUE(Near3(pc, P(0, 0, 0.5f)));
}

TEST(CapsulePairsTest, ContactOfCrossingCapsules) {
    const CCapsule a = Cap(P(0, 0, 0, 1), P(0, 1, 0));
    S_CONTACT c{};
    c.featureA = c.featureB = ~0ull;
    ASSERT_EQ(ContactsCapsuleCapsule(c, a, Cap(P(0, 0, 0, 1), P(1, 0, 0))), 1u);
    EXPECT_TRUE(Near3(c.normal, P(0, 0, 1)));
    EXPECT_EQ(c.featureA, feature::Make(kFeatureEdge, 0, 1));
    EXPECT_EQ(c.featureB, feature::Make(kFeatureEdge, 0, 1));
    // End on end: the ends' vertex ids.
    ASSERT_EQ(ContactsCapsuleCapsule(c, a, Cap(P(0, 2.8f, 0, 1), P(0, 1, 0))), 1u);
    EXPECT_EQ(c.featureA, feature::Make(kFeatureVertex, 1));
    EXPECT_EQ(c.featureB, feature::Make(kFeatureVertex, 0));
    S_CONTACT before = c;
    EXPECT_EQ(ContactsCapsuleCapsule(c, a, Cap(P(5, 0, 0, 1), P(0, 1, 0))), 0u);
    EXPECT_EQ(c.featureA, before.featureA);
}

}  // namespace
