#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "GeometryTestUtil.h"
#include "engine/geometry/CMprSolver.h"
#include "engine/geometry/MprPairTests.h"
#include "support/ConvexHullWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

// Portal refinement stops once a step gains at most 0.0002 along the normal;
// the answers below are held to this.
constexpr float kTol = 2e-3f;

Vector4 diff(const Vector4& a, const Vector4& b) { return P(a.x - b.x, a.y - b.y, a.z - b.z); }
float len(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// pointA - pointB = depth x normal with a unit normal and depth >= 0.
void expectContactForm(const Vector4& a, const Vector4& b, const Vector4& n, float& depth) {
    EXPECT_NEAR(len(n), 1.0f, 1e-4f);
    const Vector4 d = diff(a, b);
    depth = d.x * n.x + d.y * n.y + d.z * n.z;
    EXPECT_GE(depth, -1e-5f);
    EXPECT_TRUE(Near3(d, P(depth * n.x, depth * n.y, depth * n.z), kTol));
}

COBB axisBox(Vector4 c, Vector4 e) { return COBB{c, {P(1, 0, 0), P(0, 1, 0), P(0, 0, 1)}, e}; }

TEST(MprSolver, SpheresAgainstTheClosedForm) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-2.0f, 2.0f), rad(0.3f, 1.5f);
    int overlapping = 0, apart = 0;
    for (int i = 0; i < 300; ++i) {
        const CSphere a{P(pos(rng), pos(rng), pos(rng), 1), rad(rng)};
        const CSphere b{P(pos(rng), pos(rng), pos(rng), 1), rad(rng)};
        const Vector4 ab = diff(b.center, a.center);
        const float dist = len(ab), sum = a.radius + b.radius;
        if (std::fabs(dist - sum) < 1e-2f || dist < 1e-2f) continue;  // too close to call
        const CSupportSphere sa(&a), sb(&b);
        CMprSolver s;
        s.Begin(&sa, &sb);
        const bool expected = dist < sum;
        EXPECT_EQ(s.Intersect() != 0, expected) << i;
        CMprSolver p;
        p.Begin(&sa, &sb);
        Vector4 n;
        ASSERT_EQ(p.Penetrate(&n) != 0, expected) << i;
        if (expected) {
            ++overlapping;
            float depth;
            expectContactForm(p.pointA, p.pointB, n, depth);
            EXPECT_NEAR(depth, sum - dist, kTol) << i;
            EXPECT_TRUE(Near3(n, P(ab.x / dist, ab.y / dist, ab.z / dist), 1e-2f)) << i;
        } else {
            ++apart;
            CMprSolver c;
            c.Begin(&sa, &sb);
            ASSERT_TRUE(c.Separate());
            EXPECT_NEAR(len(diff(c.pointB, c.pointA)), dist - sum, 5e-2f) << i;
        }
    }
    EXPECT_GT(overlapping, 20);
    EXPECT_GT(apart, 20);
}

TEST(MprSolver, BoxesAgainstTheClosedForm) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-1.5f, 1.5f), ext(0.2f, 1.0f);
    for (int i = 0; i < 300; ++i) {
        const COBB a = axisBox(P(pos(rng), pos(rng), pos(rng), 1), P(ext(rng), ext(rng), ext(rng)));
        const COBB b = axisBox(P(pos(rng), pos(rng), pos(rng), 1), P(ext(rng), ext(rng), ext(rng)));
        float minOverlap = 1e30f;
        for (int k = 0; k < 3; ++k) {
            const float c[2] = {k == 0   ? a.center.x
                                : k == 1 ? a.center.y
                                         : a.center.z,
                                k == 0   ? b.center.x
                                : k == 1 ? b.center.y
                                         : b.center.z};
            const float e = (k == 0   ? a.extents.x + b.extents.x
                             : k == 1 ? a.extents.y + b.extents.y
                                      : a.extents.z + b.extents.z);
            minOverlap = std::fmin(minOverlap, e - std::fabs(c[1] - c[0]));
        }
        if (std::fabs(minOverlap) < 1e-2f) continue;
        const bool expected = minOverlap > 0.0f;
        const CSupportBox sa(&a), sb(&b);
        CMprSolver s;
        s.Begin(&sa, &sb);
        EXPECT_EQ(s.Intersect() != 0, expected) << i;
        CMprSolver p;
        p.Begin(&sa, &sb);
        Vector4 n;
        ASSERT_EQ(p.Penetrate(&n) != 0, expected) << i;
        if (expected) {
            float depth;
            expectContactForm(p.pointA, p.pointB, n, depth);
            // The portal's depth is measured along its own normal: never
            // below the least penetration.
            EXPECT_GE(depth, minOverlap - kTol) << i;
        }
    }
}

TEST(MprSolver, FallbacksForCoincidentCentresAndALinedUpPortal) {
    const CSphere s{P(1, 2, 3, 1), 1.0f};
    const CSupportSphere a(&s), b(&s);
    CMprSolver solver;
    solver.Begin(&a, &b);
    EXPECT_FLOAT_EQ(solver.V0.x, 9.99999975e-6f);
    EXPECT_EQ(solver.Intersect(), 1);

    // Stacked boxes whose centres and first support points line up: the
    // support points are the contact, the normal runs from B's point to A's.
    const COBB lower = axisBox(P(0, 0, 0), P(1, 1, 1)), upper = axisBox(P(0, 1.5f, 0), P(1, 1, 1));
    const CSupportBox la(&lower), ub(&upper);
    CMprSolver p;
    p.Begin(&la, &ub);
    Vector4 n;
    ASSERT_EQ(p.Penetrate(&n), 1);
    EXPECT_TRUE(Near3(p.pointA, P(-1, 1, -1)));
    EXPECT_TRUE(Near3(p.pointB, P(-1, 0.5f, -1)));
    EXPECT_TRUE(Near3(n, P(0, 1, 0)));
}

TEST(SupportAdaptors, ThickTriangleAndLocalHull) {
    S_THICK_TRIANGLE thick{{{P(0, 0, 0), P(0, 0, 2), P(2, 0, 0)}, {}}, 0.5f};
    thick.triangle.CalcPlane();
    const CSupportThickTriangle t(&thick);
    Vector4 p;
    t.GetSupport(p, P(1, 0, 0), nullptr);  // perpendicular to the normal: the top face
    EXPECT_TRUE(Near3(p, P(2, 0, 0)));
    t.GetSupport(p, P(0.6f, -0.8f, 0), nullptr);  // downward: the bottom face, twice the thickness
    EXPECT_TRUE(Near3(p, P(2, -1, 0)));
    t.GetCenter(p);
    EXPECT_TRUE(Near3(p, P(2.0f / 3, -0.5f, 2.0f / 3)));

    testsupport::TestAllocator heap;
    const auto bytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(1, 1, 1), false);
    CConvexHullResource* data = CConvexHullResource::Create(bytes.data(), bytes.size(), &heap);
    ASSERT_NE(data, nullptr);
    const CSupportLocalHull local = CSupportLocalHull::ForData(data);
    local.GetCenter(p);
    EXPECT_TRUE(Near3(p, P(0, 0, 0)));
    std::int32_t feature = -1;
    local.GetSupport(p, P(1, 1, 1), &feature);
    EXPECT_TRUE(Near3(p, P(1, 1, 1)));
    EXPECT_EQ(feature, 7);  // the box writer numbers corners by their sign bits
    local.GetSupport(p, P(-1, -1, -1), nullptr);
    EXPECT_TRUE(Near3(p, P(-1, -1, -1)));
    data->Release();
    EXPECT_EQ(heap.live, 0);
}

TEST(CylinderPairs, SolverAnswersAndSwappedForms) {
    const CCylinder a{P(0, 0, 0, 1), P(0, 1, 0), 1.0f, 1.0f};
    const CCylinder b{P(1.8f, 0, 0, 1), P(0, 1, 0), 1.0f, 1.0f};
    const CCylinder far{P(5, 0, 0, 1), P(0, 1, 0), 1.0f, 1.0f};
    EXPECT_TRUE(OverlapCylinderCylinder(a, a));
    EXPECT_TRUE(OverlapCylinderCylinder(a, b));
    EXPECT_FALSE(OverlapCylinderCylinder(a, far));
    Vector4 pa, pb, n;
    ASSERT_TRUE(PenetrationCylinderCylinder(pa, pb, a, b, &n));
    float depth;
    expectContactForm(pa, pb, n, depth);
    EXPECT_NEAR(depth, 0.2f, 2e-2f);
    EXPECT_GT(n.x, 0.95f);
    Vector4 keepA = P(7, 7, 7), keepB = P(8, 8, 8), keepN = P(9, 9, 9);
    EXPECT_FALSE(PenetrationCylinderCylinder(keepA, keepB, a, far, &keepN));
    EXPECT_TRUE(Near3(keepA, P(7, 7, 7)) && Near3(keepN, P(9, 9, 9)));
    ASSERT_TRUE(ClosestPointsCylinderCylinder(pa, pb, a, far));
    EXPECT_NEAR(pb.x - pa.x, 3.0f, 5e-2f);

    CTriangle t{{P(-2, 0.9f, -2), P(-2, 0.9f, 2), P(2, 0.9f, -2)}, {}};
    t.CalcPlane();
    Vector4 tp, cp, tn, cn;
    ASSERT_TRUE(PenetrationTriangleCylinder(tp, cp, t, a, &tn));
    ASSERT_TRUE(PenetrationCylinderTriangle(cp, tp, a, t, &cn));
    EXPECT_TRUE(Near3(cn, P(-tn.x, -tn.y, -tn.z)));
    EXPECT_EQ(OverlapCylinderTriangle(a, t), OverlapTriangleCylinder(t, a));

    const CSegment seg{P(0.5f, -3, 0), P(0.5f, 3, 0)};
    EXPECT_TRUE(OverlapCylinderSegment(a, seg));
    ASSERT_TRUE(PenetrationCylinderSegment(pa, pb, a, seg, &n));
    Vector4 sa, sb, sn;
    ASSERT_TRUE(PenetrationSegmentCylinder(sa, sb, seg, a, &sn));
    EXPECT_TRUE(Near3(sa, pb) && Near3(sb, pa));
    EXPECT_TRUE(Near3(sn, P(-n.x, -n.y, -n.z)));
}

TEST(CylinderPairs, CylinderAgainstCapsule) {
    const CCylinder cyl{P(0, 0, 0, 1), P(0, 1, 0), 2.0f, 1.0f};
    Vector4 c = P(7, 7, 7), k = P(8, 8, 8), n = P(9, 9, 9);
    // Clear by more than the radius.
    const CCapsule clear{P(3, 0, 0), P(0, 1, 0), 1.0f, 0.5f};
    EXPECT_FALSE(PenetrationCylinderCapsule(c, k, cyl, clear, &n));
    EXPECT_TRUE(Near3(c, P(7, 7, 7)) && Near3(n, P(9, 9, 9)));

    // The core misses but the radius reaches: the capsule point faces the cylinder.
    const CCapsule reach{P(1.3f, 0, 0), P(0, 1, 0), 1.0f, 0.5f};
    ASSERT_TRUE(PenetrationCylinderCapsule(c, k, cyl, reach, &n));
    EXPECT_NEAR(c.x, 1.0f, 1e-2f);
    EXPECT_NEAR(k.x, 0.8f, 1e-2f);
    EXPECT_GT(n.x, 0.99f);  // from the cylinder toward the capsule

    // A short capsule standing inside near the upper cap: out through it.
    const CCapsule upright{P(0, 1.5f, 0), P(0, 1, 0), 0.2f, 0.1f};
    ASSERT_TRUE(PenetrationCylinderCapsule(c, k, cyl, upright, &n));
    EXPECT_TRUE(Near3(n, P(0, 1, 0)));
    EXPECT_NEAR(c.y, 2.0f, 1e-4f);
    Vector4 c2, k2, n2;
    ASSERT_TRUE(PenetrationCapsuleCylinder(k2, c2, upright, cyl, &n2));
    EXPECT_TRUE(Near3(n2, P(0, -1, 0)));
    EXPECT_TRUE(Near3(c2, c) && Near3(k2, k));

    // Lying across, one end inside, perpendicular to the axis: the nearer cap.
    const CCapsule across{P(1.0f, -1.8f, 0), P(1, 0, 0), 0.8f, 0.1f};
    ASSERT_TRUE(PenetrationCylinderCapsule(c, k, cyl, across, &n));
    EXPECT_TRUE(Near3(n, P(0, -1, 0)));
}

class HullPairs : public ::testing::Test {
protected:
    void SetUp() override {
        const auto bytes = testsupport::writeConvexHull(testsupport::hullBoxPoints(1, 1, 1), true);
        data = CConvexHullResource::Create(bytes.data(), bytes.size(), &heap);
        ASSERT_NE(data, nullptr);
        // A unit-half-size box hull turned a quarter about y and moved up 5.
        hull =
            CConvexHull{Matrix4{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 5, 0, 1}}}, {}, 1.0f, data};
        data->GetVertexBounds(hull.localBounds);
    }
    void TearDown() override {
        data->Release();
        EXPECT_EQ(heap.live, 0);
    }
    testsupport::TestAllocator heap;
    CConvexHullResource* data = nullptr;
    CConvexHull hull;
};

TEST_F(HullPairs, BoxRestingOnTheHull) {
    const COBB box = axisBox(P(0, 3.1f, 0, 1), P(1, 1, 1));  // 0.1 into the hull
    EXPECT_EQ(OverlapBoxHull(box, hull), 1);
    Vector4 a, b, n;
    ASSERT_EQ(PenetrationBoxHull(a, b, box, hull, &n), 1);
    float depth;
    expectContactForm(a, b, n, depth);
    EXPECT_NEAR(depth, 0.1f, kTol);
    EXPECT_TRUE(Near3(n, P(0, 1, 0), 1e-3f));  // from the box into the hull, world space
    EXPECT_EQ(a.w, 1.0f);
    Vector4 ha, hb, hn;
    ASSERT_EQ(PenetrationHullBox(ha, hb, hull, box, &hn), 1);
    EXPECT_TRUE(Near3(ha, b) && Near3(hb, a) && Near3(hn, P(-n.x, -n.y, -n.z)));
    EXPECT_EQ(ClosestPointsBoxHull(a, b, box, hull), 0);

    const COBB apart = axisBox(P(0, 1, 0, 1), P(1, 1, 1));
    EXPECT_EQ(OverlapBoxHull(apart, hull), 0);
    ASSERT_EQ(ClosestPointsBoxHull(a, b, apart, hull), 1);
    EXPECT_NEAR(b.y - a.y, 2.0f, 5e-2f);
    const CAABB aabb{P(1, 2, 1), P(-1, 0, -1)};
    EXPECT_EQ(OverlapAABBHull(aabb, hull), OverlapHullAABB(hull, aabb));
}

TEST_F(HullPairs, CapsuleRows) {
    Vector4 a = P(7, 7, 7), b = P(8, 8, 8), n;
    // An end inside the hull: overlap without the solver, no closest points.
    const CCapsule inside{P(0, 4.5f, 0), P(0, 1, 0), 1.0f, 0.2f};
    EXPECT_EQ(OverlapCapsuleHull(inside, hull), 1);
    EXPECT_EQ(ClosestPointsCapsuleHull(a, b, inside, hull), 0);
    EXPECT_TRUE(Near3(a, P(7, 7, 7)));

    // Just beyond its radius below the hull: apart, the point on the capsule's surface.
    const CCapsule below{P(0, 2.5f, 0), P(0, 1, 0), 1.0f, 0.4f};
    EXPECT_EQ(OverlapCapsuleHull(below, hull), 0);
    ASSERT_EQ(ClosestPointsCapsuleHull(a, b, below, hull), 1);
    EXPECT_NEAR(a.y, 3.9f, 5e-2f);
    EXPECT_NEAR(b.y, 4.0f, 5e-2f);

    // Reaching in with its radius only.
    const CCapsule reach{P(0, 2.5f, 0), P(0, 1, 0), 1.0f, 0.6f};
    EXPECT_EQ(OverlapCapsuleHull(reach, hull), 1);
    ASSERT_EQ(PenetrationCapsuleHull(a, b, reach, hull, &n), 1);
    EXPECT_TRUE(Near3(n, P(0, 1, 0), 5e-2f));
    Vector4 ha, hb, hn;
    ASSERT_EQ(PenetrationHullCapsule(ha, hb, hull, reach, &hn), 1);
    EXPECT_TRUE(Near3(ha, b) && Near3(hn, P(-n.x, -n.y, -n.z)));
}

TEST_F(HullPairs, TwoHullsApart) {
    CConvexHull other = hull;
    other.matrix.m[3][0] = 3.5f;  // moved 3.5 along x: a gap of 1.5
    EXPECT_EQ(OverlapHullHull(other, hull), 0);
    Vector4 a, b;
    ASSERT_EQ(ClosestPointsHullHull(a, b, other, hull), 1);
    EXPECT_NEAR(a.x - b.x, 1.5f, 5e-2f);
    other.matrix.m[3][0] = 1.5f;
    EXPECT_EQ(OverlapHullHull(other, hull), 1);
    Vector4 n;
    ASSERT_EQ(PenetrationHullHull(a, b, other, hull, &n), 1);
    float depth;
    expectContactForm(a, b, n, depth);
    EXPECT_NEAR(depth, 0.5f, kTol);
}

}  // namespace

namespace {

// Shapes of every adaptor kind, some of them flat or thin, at random places.
struct RandomShapes {
    explicit RandomShapes(unsigned seed) : rng(seed) {}
    float f(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vector4 point() { return P(f(-1, 1), f(-1, 1), f(-1, 1), 1); }
    Vector4 unitDir() {
        const Vector4 d = P(f(-1, 1), f(-1, 1), f(-1, 1));
        const float l = len(d);
        return l > 1e-3f ? P(d.x / l, d.y / l, d.z / l) : P(0, 1, 0);
    }
    float size() { return f(0, 1) < 0.15f ? 0.0f : f(0.05f, 1.0f); }
    std::mt19937 rng;
};

}  // namespace

TEST(MprSolver, EveryQueryEndsOnDegenerateAndRandomPairs) {
    RandomShapes r(3);
    for (int i = 0; i < 400; ++i) {
        const COBB box = axisBox(r.point(), P(r.size(), r.size(), r.size()));
        const CSphere sphere{r.point(), r.size()};
        const CCylinder cyl{r.point(), r.unitDir(), r.size(), r.size()};
        const CCapsule cap{r.point(), r.unitDir(), r.size(), r.size()};
        CTriangle tri{{r.point(), r.point(), r.point()}, {}};
        tri.CalcPlane();
        const CSegment seg{r.point(), r.point()};
        const CSupportBox a0(&box);
        const CSupportSphere a1(&sphere);
        const CSupportCylinder a2(&cyl);
        const CSupportCapsule a3(&cap);
        const CSupportTriangle a4(&tri);
        const CSupportSegment a5(&seg);
        const CSupportShape* all[] = {&a0, &a1, &a2, &a3, &a4, &a5};
        const CSupportShape* a = all[i % 6];
        const CSupportShape* b = all[(i / 6) % 6];
        CMprSolver s;
        s.Begin(a, b);
        const bool overlap = s.Intersect() != 0;
        CMprSolver p;
        p.Begin(a, b);
        Vector4 n = P(0, 0, 0);
        if (p.Penetrate(&n)) {
            EXPECT_TRUE(overlap) << i;
            EXPECT_FALSE(std::isnan(p.pointA.x) || std::isnan(p.pointB.y) || std::isnan(n.z))
                << i << " kinds " << i % 6 << "," << (i / 6) % 6;
        }
        CMprSolver c;
        c.Begin(a, b);
        c.Separate();
    }
}
