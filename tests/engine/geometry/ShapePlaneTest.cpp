#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

#include "GeometryTestUtil.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/ShapePlane.h"
#include "engine/geometry/Shapes.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

// One shape kind whose lowest point is (0, h, 0) (or a face/edge through it).
struct Kind {
    std::string name;
    std::function<bool(float h, const Vector4& plane)> overlap;
    std::function<bool(float h, Vector4&, Vector4&, const Vector4&, Vector4*)> penetration;
    std::function<bool(float h, Vector4&, Vector4&, const Vector4&)> separation;
    std::function<bool(float h, Vector4&, Vector4&, const Vector4&, Vector4*)> planeFirst;
};

template <class Make, class O, class Pn, class S, class Pf>
Kind MakeKind(std::string name, Make make, O o, Pn pn, S s, Pf pf) {
    return {std::move(name), [=](float h, const Vector4& pl) { return o(make(h), pl); },
            [=](float h, Vector4& a, Vector4& b, const Vector4& pl, Vector4* n) { return pn(a, b, make(h), pl, n); },
            [=](float h, Vector4& a, Vector4& b, const Vector4& pl) { return s(a, b, make(h), pl); },
            [=](float h, Vector4& a, Vector4& b, const Vector4& pl, Vector4* n) { return pf(a, b, pl, make(h), n); }};
}

class ShapePlaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto bytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(1, 1, 1), false);
        hullData = CConvexHullResource::Create(bytes.data(), bytes.size(), &heap);
        ASSERT_NE(hullData, nullptr);
    }
    void TearDown() override {
        hullData->Release();
        EXPECT_EQ(heap.live, 0);
    }
    std::vector<Kind> Kinds() {
        CConvexHullResource* data = hullData;
        return {
            MakeKind("aabb", [](float h) { return CAABB{P(1, h + 2, 1), P(-1, h, -1)}; }, OverlapAABBPlane,
                     PenetrationAABBPlane, ClosestPointsAABBPlane, PenetrationPlaneAABB),
            MakeKind("box",
                     [](float h) {
                         COBB b{};
                         b.center = P(0, h + 1, 0, 1);
                         b.axis[0] = P(1, 0, 0);
                         b.axis[1] = P(0, 1, 0);
                         b.axis[2] = P(0, 0, 1);
                         b.extents = P(1, 1, 1);
                         return b;
                     },
                     OverlapBoxPlane, PenetrationBoxPlane, ClosestPointsBoxPlane, PenetrationPlaneBox),
            MakeKind("sphere", [](float h) { return CSphere{P(0, h + 1, 0, 1), 1}; }, OverlapSpherePlane,
                     PenetrationSpherePlane, ClosestPointsSpherePlane, PenetrationPlaneSphere),
            MakeKind("cylinder", [](float h) { return CCylinder{P(0, h + 2, 0, 1), P(0, 1, 0), 2, 1}; },
                     OverlapCylinderPlane, PenetrationCylinderPlane, ClosestPointsCylinderPlane,
                     PenetrationPlaneCylinder),
            MakeKind("capsule", [](float h) { return CCapsule{P(0, h + 3, 0, 1), P(0, 1, 0), 2, 1}; },
                     OverlapCapsulePlane, PenetrationCapsulePlane, ClosestPointsCapsulePlane,
                     PenetrationPlaneCapsule),
            MakeKind("triangle",
                     [](float h) {
                         CTriangle t{};
                         t.p[0] = P(0, h, 0, 1);
                         t.p[1] = P(1, h + 1, 0, 1);
                         t.p[2] = P(0, h + 1, 1, 1);
                         t.CalcPlane();
                         return t;
                     },
                     OverlapTrianglePlane, PenetrationTrianglePlane, ClosestPointsTrianglePlane,
                     PenetrationPlaneTriangle),
            MakeKind("hull",
                     [data](float h) {
                         Matrix4 m{};
                         m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
                         m.m[3][1] = h + 1;
                         CConvexHull c{m, {}, 1.0f, data};
                         data->GetVertexBounds(c.localBounds);
                         return c;
                     },
                     OverlapHullPlane, PenetrationHullPlane, ClosestPointsHullPlane, PenetrationPlaneHull),
            MakeKind("segment", [](float h) { return CSegment{P(0, h, 0, 1), P(0, h + 2, 0, 1)}; },
                     OverlapSegmentPlane, PenetrationSegmentPlane, ClosestPointsSegmentPlane,
                     PenetrationPlaneSegment),
        };
    }
    testsupport::TestAllocator heap;
    CConvexHullResource* hullData = nullptr;
};

TEST_F(ShapePlaneTest, EveryKindApartTouchingAndOverlapping) {
    const Vector4 ground = P(0, 1, 0, 0);
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        Vector4 a, b, n;
        // Lowest point half a unit above the ground: apart.
        EXPECT_FALSE(k.overlap(0.5f, ground));
        a = b = n = P(9, 9, 9, 9);
        EXPECT_FALSE(k.penetration(0.5f, a, b, ground, &n));
        EXPECT_EQ(a.w, 9.0f);
        EXPECT_EQ(n.w, 9.0f);
        ASSERT_TRUE(k.separation(0.5f, a, b, ground));
        EXPECT_FLOAT_EQ(a.y, 0.5f);
        EXPECT_FLOAT_EQ(b.y, 0.0f);
        EXPECT_FLOAT_EQ(b.x, a.x);
        EXPECT_EQ(b.w, 1.0f);

        // Touching: overlaps, penetrates with both points equal, not apart.
        EXPECT_TRUE(k.overlap(0.0f, ground));
        ASSERT_TRUE(k.penetration(0.0f, a, b, ground, &n));
        EXPECT_TRUE(Near3(a, b, 0.0f));
        EXPECT_TRUE(Near3(n, P(0, 1, 0), 0.0f));
        EXPECT_EQ(n.w, 0.0f);
        EXPECT_FALSE(k.separation(0.0f, a, b, ground));

        // A quarter unit deep.
        ASSERT_TRUE(k.penetration(-0.25f, a, b, ground, &n));
        EXPECT_FLOAT_EQ(a.y, -0.25f);
        EXPECT_FLOAT_EQ(b.y, 0.0f);
        EXPECT_EQ(a.w, 1.0f);
        Vector4 pa, pb, pn;
        ASSERT_TRUE(k.planeFirst(-0.25f, pa, pb, ground, &pn));
        EXPECT_TRUE(Near3(pa, b, 0.0f));
        EXPECT_TRUE(Near3(pb, a, 0.0f));
        EXPECT_TRUE(Near3(pn, P(0, -1, 0), 0.0f));
    }
}

TEST_F(ShapePlaneTest, ParallelAndZeroComponentPicks) {
    // A segment lying in the plane's direction picks P0.
    Vector4 a, b;
    const CSegment seg{P(1, 3, 0, 1), P(5, 3, 0, 1)};
    ASSERT_TRUE(ClosestPointsSegmentPlane(a, b, seg, P(0, 1, 0, 0)));
    EXPECT_TRUE(Near3(a, P(1, 3, 0)));
    // A zero direction component takes the minimum corner.
    const CAABB box{P(1, 2, 3), P(-1, -2, -3)};
    ASSERT_TRUE(ClosestPointsAABBPlane(a, b, box, P(0, 1, 0, 5)));
    EXPECT_TRUE(Near3(a, P(-1, -2, -3)));
    EXPECT_TRUE(Near3(b, P(-1, -5, -3)));
    // A tilted plane behind a sphere: the deepest point lies along -normal.
    const float s = 0.70710678f;
    ASSERT_TRUE(PenetrationSpherePlane(a, b, CSphere{P(0, 0, 0, 1), 1}, P(s, s, 0, 0.5f), nullptr));
    EXPECT_TRUE(Near3(a, P(-s, -s, 0)));
}

}  // namespace
