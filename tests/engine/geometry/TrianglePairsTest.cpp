#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/TrianglePairs.h"
#include "engine/geometry/VectorOps.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

CTriangle Tri(const Vector4& a, const Vector4& b, const Vector4& c) {
    CTriangle t{};
    t.p[0] = a;
    t.p[1] = b;
    t.p[2] = c;
    t.CalcPlane();
    return t;
}

// A large triangle in y = 0 facing up.
CTriangle Ground() { return Tri(P(-1, 0, -1, 1), P(-1, 0, 2, 1), P(2, 0, -1, 1)); }

TEST(SegmentTriangleTest, CrossingAndClosestTable) {
    const CTriangle t = Ground();
    ASSERT_TRUE(Near3(t.plane, P(0, 1, 0)));
    struct Case {
        const char* name;
        CSegment s;
        bool crosses;
        Vector4 onTriangle, onSegment;  // when apart
    };
    const Case cases[] = {
        {"through the face", {P(0, -1, 0, 1), P(0, 1, 0, 1)}, true, {}, {}},
        {"one end on the plane", {P(0, 0, 0, 1), P(0, 1, 0, 1)}, true, {}, {}},
        {"above the face", {P(0, 0.5f, 0, 1), P(0, 2, 0, 1)}, false, P(0, 0, 0), P(0, 0.5f, 0)},
        // Both ends on one side never cross, whatever the closest points.
        {"lying above", {P(-0.5f, 0.2f, 0, 1), P(0.5f, 0.3f, 0, 1)}, false, P(-0.5f, 0, 0), P(-0.5f, 0.2f, 0)},
        // Crosses the plane beside the triangle: the edges decide.
        {"beside the triangle", {P(3, -1, 3, 1), P(3, 1, 3, 1)}, false, P(0.5f, 0, 0.5f), P(3, 0, 3)},
        {"zero length on the face", {P(0, 0, 0, 1), P(0, 0, 0, 1)}, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlapTriangleSegment(t, c.s), c.crosses);
        Vector4 pt, ps, n = P(7, 7, 7);
        EXPECT_EQ(PenetrationTriangleSegment(pt, ps, t, c.s, &n), c.crosses);
        if (c.crosses) {
            // Oriented from the triangle toward the segment's midpoint.
            EXPECT_NEAR(geom::len3(n), 1.0f, 1e-5f);
            continue;
        }
        EXPECT_TRUE(Near3(n, P(7, 7, 7), 0.0f));
        ASSERT_TRUE(ClosestPointsTriangleSegment(pt, ps, t, c.s));
        EXPECT_TRUE(Near3(pt, c.onTriangle));
        EXPECT_TRUE(Near3(ps, c.onSegment));
        EXPECT_EQ(pt.w, 1.0f);
        Vector4 ps2, pt2;
        ASSERT_TRUE(ClosestPointsSegmentTriangle(ps2, pt2, c.s, t));
        EXPECT_TRUE(Near3(pt2, pt, 0.0f));
    }
}

TEST(CapsuleTriangleTest, OverlapPenetrationAndContact) {
    const CTriangle t = Ground();
    // Core 0.3 above the face, radius 0.5: the core is apart, the capsule
    // is not.
    const CCapsule low{P(0, 0.3f, 0, 1), P(1, 0, 0), 0.5f, 0.5f};
    Vector4 a, b, n;
    EXPECT_FALSE(ClosestPointsCapsuleTriangle(a, b, low, t));
    EXPECT_TRUE(OverlapCapsuleTriangle(low, t));
    ASSERT_TRUE(PenetrationTriangleCapsule(a, b, t, low, &n));
    EXPECT_TRUE(Near3(a, P(-0.5f, 0, 0)));
    EXPECT_TRUE(Near3(b, P(-0.5f, -0.2f, 0)));
    EXPECT_TRUE(Near3(n, P(0, 1, 0)));
    ASSERT_TRUE(PenetrationCapsuleTriangle(b, a, low, t, &n));
    EXPECT_TRUE(Near3(n, P(0, -1, 0)));

    S_CONTACT c{};
    ASSERT_EQ(ContactsCapsuleTriangle(c, low, t), 1u);
    EXPECT_EQ(c.featureA, feature::Make(kFeatureEdge, 0, 1));  // the side line
    EXPECT_EQ(c.featureB, feature::MakeFace(0));
    EXPECT_TRUE(Near3(c.normal, P(0, -1, 0)));

    // High above: apart, with the capsule's surface point.
    const CCapsule high{P(0, 2, 0, 1), P(1, 0, 0), 0.5f, 0.5f};
    EXPECT_FALSE(OverlapCapsuleTriangle(high, t));
    ASSERT_TRUE(ClosestPointsCapsuleTriangle(a, b, high, t));
    EXPECT_TRUE(Near3(a, P(-0.5f, 1.5f, 0)));
    EXPECT_TRUE(Near3(b, P(-0.5f, 0, 0)));
    S_CONTACT none{};
    none.featureA = 5;
    EXPECT_EQ(ContactsCapsuleTriangle(none, high, t), 0u);
    EXPECT_EQ(none.featureA, 5u);

    // Standing on the face through it: the core crosses.
    const CCapsule through{P(0, 0, 0, 1), P(0, 1, 0), 1, 0.2f};
    EXPECT_TRUE(OverlapCapsuleTriangle(through, t));
    EXPECT_TRUE(PenetrationCapsuleTriangle(a, b, through, t, &n));
    EXPECT_NEAR(geom::len3(n), 1.0f, 1e-5f);
}

TEST(CylinderCapsuleTest, ClosestAndOverlap) {
    const CCylinder cyl{P(0, 0, 0, 1), P(0, 1, 0), 1, 1};
    const CCapsule apart{P(0, 3.5f, 0, 1), P(0, 1, 0), 1, 0.4f};
    Vector4 a, b;
    ASSERT_TRUE(ClosestPointsCylinderCapsule(a, b, cyl, apart));
    EXPECT_NEAR(a.y, 1.0f, 1e-3f);
    EXPECT_NEAR(b.y, 2.1f, 1e-3f);
    EXPECT_FALSE(OverlapCylinderCapsule(cyl, apart));
    Vector4 b2, a2;
    ASSERT_TRUE(ClosestPointsCapsuleCylinder(b2, a2, apart, cyl));
    EXPECT_TRUE(Near3(a2, a, 0.0f));
    // Radius reaching the cap, and just touching it.
    EXPECT_TRUE(OverlapCylinderCapsule(cyl, CCapsule{P(0, 3.5f, 0, 1), P(0, 1, 0), 1, 1.6f}));
    EXPECT_TRUE(OverlapCapsuleCylinder(CCapsule{P(0, 3.5f, 0, 1), P(0, 1, 0), 1, 1.5f}, cyl));
    EXPECT_FALSE(ClosestPointsCylinderCapsule(a, b, cyl, CCapsule{P(0, 0, 0, 1), P(1, 0, 0), 3, 0.1f}));
}

COBB TriangleTestBox() {
    COBB box{};
    box.center = P(0, 0, 0, 1);
    box.axis[0] = P(1, 0, 0);
    box.axis[1] = P(0, 1, 0);
    box.axis[2] = P(0, 0, 1);
    box.extents = P(1, 1, 1);
    return box;
}

TEST(BoxTriangleTest, OverlapTable) {
    const CAABB box{P(1, 1, 1), P(-1, -1, -1)};
    struct Case {
        const char* name;
        CTriangle t;
        bool overlap;
    };
    const Case cases[] = {
        {"lying in the top face plane", Tri(P(-3, 1, -3, 1), P(-3, 1, 3, 1), P(3, 1, 0, 1)), true},
        {"0.0001 above the top", Tri(P(-3, 1.0001f, -3, 1), P(-3, 1.0001f, 3, 1), P(3, 1.0001f, 0, 1)), false},
        {"small, inside", Tri(P(-0.2f, 0.9f, -0.2f, 1), P(-0.2f, 0.9f, 0.2f, 1), P(0.2f, 0.9f, -0.2f, 1)), true},
        // The plane passes a corner of the box exactly.
        {"plane through a corner", Tri(P(3, 0, 0, 1), P(0, 3, 0, 1), P(0, 0, 3, 1)), true},
        {"beyond a corner", Tri(P(3.1f, 0, 0, 1), P(0, 3.1f, 0, 1), P(0, 0, 3.1f, 1)), false},
        {"past an edge", Tri(P(2.2f, 0, -3, 1), P(2.2f, 0, 3, 1), P(0, 2.2f, 0, 1)), false},
        {"through the middle", Tri(P(-3, -3, 0, 1), P(3, -3, 0, 1), P(0, 3, 0, 1)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlapAABBTriangle(box, c.t), c.overlap);
        EXPECT_EQ(OverlapBoxTriangle(TriangleTestBox(), c.t), c.overlap);
        Vector4 a, b, n;
        EXPECT_EQ(PenetrationAABBTriangle(a, b, box, c.t, &n), c.overlap);
        EXPECT_EQ(ClosestPointsAABBTriangle(a, b, box, c.t), !c.overlap);
    }
}

TEST(BoxTriangleTest, PenetrationAndClosestPoints) {
    const CAABB box{P(1, 1, 1), P(-1, -1, -1)};
    // A small triangle 0.1 under the top face: the y face axis wins as the
    // earliest of the equal gaps; corner 2 by the tie rule.
    const CTriangle small = Tri(P(-0.2f, 0.9f, -0.2f, 1), P(-0.2f, 0.9f, 0.2f, 1), P(0.2f, 0.9f, -0.2f, 1));
    Vector4 a, b, n;
    ASSERT_TRUE(PenetrationAABBTriangle(a, b, box, small, &n));
    EXPECT_TRUE(Near3(b, P(0.2f, 0.9f, -0.2f)));
    EXPECT_TRUE(Near3(a, P(0.2f, 1, -0.2f)));
    EXPECT_TRUE(Near3(n, P(0, 1, 0)));
    Vector4 b2, a2, n2;
    ASSERT_TRUE(PenetrationTriangleAABB(b2, a2, small, box, &n2));
    EXPECT_TRUE(Near3(n2, P(0, -1, 0)));

    // The same in a box turned about y and moved: the answers move with it.
    COBB turned{};
    turned.center = P(4, 0, 0, 1);
    turned.axis[0] = P(0, 0, -1);
    turned.axis[1] = P(0, 1, 0);
    turned.axis[2] = P(1, 0, 0);
    turned.extents = P(1, 1, 1);
    CTriangle moved{};
    for (int i = 0; i < 3; ++i) turned.LocalToWorld(moved.p[i], small.p[i]);
    for (auto& p : moved.p) p.w = 1.0f;
    moved.CalcPlane();
    ASSERT_TRUE(PenetrationBoxTriangle(a2, b2, turned, moved, &n2));
    Vector4 expect;
    turned.LocalToWorld(expect, geom::withW(a, 0.0f));
    EXPECT_TRUE(Near3(a2, expect));
    EXPECT_TRUE(Near3(n2, P(0, 1, 0)));

    // 0.0001 above the top: the point above the centre and the one below it.
    const CTriangle above = Tri(P(-3, 1.0001f, -3, 1), P(-3, 1.0001f, 3, 1), P(3, 1.0001f, 0, 1));
    ASSERT_TRUE(ClosestPointsAABBTriangle(a, b, box, above));
    EXPECT_TRUE(Near3(b, P(0, 1.0001f, 0)));
    EXPECT_TRUE(Near3(a, P(0, 1, 0)));
    EXPECT_EQ(a.w, 1.0f);

    // An edge crossing into the box: the cross axis with its edge witnesses.
    const CTriangle edge = Tri(P(1.9f, 0, -3, 1), P(1.9f, 0, 3, 1), P(0, 1.9f, 0, 1));
    ASSERT_TRUE(PenetrationAABBTriangle(a, b, box, edge, &n));
    EXPECT_TRUE(Near3(n, P(0.70710677f, 0.70710677f, 0), 1e-5f));
    EXPECT_NEAR(a.x, 1.0f, 1e-5f);
    EXPECT_NEAR(a.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.x + b.y, 1.9f, 1e-5f);
}

TEST(BoxTriangleTest, ContactFeatureIds) {
    const COBB box = TriangleTestBox();
    const CTriangle under = Tri(P(-3, 0.95f, -3, 1), P(-3, 0.95f, 3, 1), P(3, 0.95f, 0, 1));
    S_CONTACT c{};
    ASSERT_EQ(ContactsBoxTriangle(c, box, under), 1u);
    EXPECT_EQ(feature::Type(c.featureB), static_cast<std::uint32_t>(kFeatureFace));
    EXPECT_EQ(c.featureB, 0u);
    EXPECT_EQ(c.pointA.w, 1.0f);
    EXPECT_NEAR(c.normal.w, 0.0f, 0.0f);
}

TEST(TriangleTriangleTest, Verdicts) {
    const CTriangle a = Ground();
    struct Case {
        const char* name;
        CTriangle b;
        bool overlap;
    };
    const Case cases[] = {
        {"parallel 0.5 above", Tri(P(-1, 0.5f, -1, 1), P(-1, 0.5f, 2, 1), P(2, 0.5f, -1, 1)), false},
        {"standing through the face", Tri(P(0, -1, 0, 1), P(0.5f, 1, 0, 1), P(-0.5f, 1, 0, 1)), true},
        {"standing beside it", Tri(P(5, -1, 5, 1), P(5.5f, 1, 5, 1), P(4.5f, 1, 5, 1)), false},
        {"one corner on the face", Tri(P(0, 0, 0, 1), P(0.5f, 1, 0, 1), P(-0.5f, 1, 0, 1)), true},
        {"coplanar overlapping", Tri(P(0, 0, 0, 1), P(0, 0, 1, 1), P(1, 0, 0, 1)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlapTriangleTriangle(a, c.b), c.overlap);
        Vector4 pa, pb;
        EXPECT_EQ(ClosestPointsTriangleTriangle(pa, pb, a, c.b), !c.overlap);
    }
    // Face axes separate parallel planes before any edge axis is tried.
    Vector4 pa = P(9, 9, 9), pb = pa, n = pa;
    EXPECT_FALSE(PenetrationTriangleTriangle(pa, pb, a, cases[0].b, &n));
    EXPECT_TRUE(Near3(pa, P(9, 9, 9), 0.0f));
    // Equal triangles one above the other: corner 2 by the tie rule.
    ASSERT_TRUE(ClosestPointsTriangleTriangle(pa, pb, a, cases[0].b));
    EXPECT_TRUE(Near3(pa, P(2, 0, -1)));
    EXPECT_TRUE(Near3(pb, P(2, 0.5f, -1)));
}

TEST(TriangleTriangleTest, PenetrationPointsAndContact) {
    const CTriangle a = Ground();
    // A downward-pointing triangle dipping 0.1 into the face from above.
    const CTriangle b = Tri(P(0, -0.1f, 0, 1), P(-0.5f, 1, 0, 1), P(0.5f, 1, 0, 1));
    Vector4 pa, pb, n;
    ASSERT_TRUE(PenetrationTriangleTriangle(pa, pb, a, b, &n));
    EXPECT_TRUE(Near3(n, P(0, 1, 0)));
    EXPECT_TRUE(Near3(pb, P(0, -0.1f, 0)));
    EXPECT_TRUE(Near3(pa, P(0, 0, 0)));
    EXPECT_EQ(pa.w, 1.0f);
    // Side by side in one plane: no face or edge-pair axis parts them, yet
    // they are apart.
    const CTriangle beside = Tri(P(9, 0, -1, 1), P(9, 0, 2, 1), P(12, 0, -1, 1));
    EXPECT_FALSE(PenetrationTriangleTriangle(pa, pb, a, beside, &n));
    EXPECT_TRUE(PenetrationTriangleTriangle(pa, pb, a, Tri(P(0, 0, 0, 1), P(0, 0, 1, 1), P(1, 0, 0, 1)), &n));
    ASSERT_TRUE(PenetrationTriangleTriangle(pa, pb, a, b, &n));
    // Null normal: the points are still written.
    Vector4 qa, qb;
    ASSERT_TRUE(PenetrationTriangleTriangle(qa, qb, a, b, nullptr));
    EXPECT_TRUE(Near3(qa, pa, 0.0f));

    S_CONTACT c{};
    c.featureA = ~0ull;
    ASSERT_EQ(ContactsTriangleTriangle(c, a, b), 1u);
    EXPECT_EQ(c.featureA, 0u);
    EXPECT_EQ(c.featureB, 0u);
    EXPECT_TRUE(Near3(c.normal, P(0, 1, 0)));
}

TEST(SphereTriangleContactTest, SphereRestingOnTheFace) {
    const CTriangle t = Ground();
    const CSphere s{P(0, 0.9f, 0, 1), 1};
    S_CONTACT c{};
    ASSERT_EQ(ContactsSphereTriangle(c, s, t), 1u);
    EXPECT_EQ(c.featureA, feature::Make(kFeatureVertex, 0));
    EXPECT_EQ(c.featureB, feature::MakeFace(0));
    EXPECT_TRUE(Near3(c.normal, P(0, -1, 0)));
    EXPECT_TRUE(Near3(c.pointA, P(0, -0.1f, 0)));
    EXPECT_TRUE(Near3(c.pointB, P(0, 0, 0)));
}

}  // namespace
