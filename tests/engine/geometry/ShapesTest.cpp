#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "engine/geometry/Shapes.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

COBB unitBox(Vector4 c = P(0, 0, 0)) { return COBB{c, {P(1, 0, 0), P(0, 1, 0), P(0, 0, 1)}, P(1, 1, 1)}; }

CTriangle makeTri(Vector4 a, Vector4 b, Vector4 c) {
    CTriangle t{{a, b, c}, {}};
    t.CalcPlane();
    return t;
}

TEST(Shapes, SupportPointsFollowTheirTieRules) {
    Vector4 out;
    // A zero dot product counts as the negative side.
    unitBox().Support(out, P(1, 0, 0));
    EXPECT_TRUE(Near3(out, P(1, -1, -1)));

    const CCylinder cyl{P(0, 0, 0), P(0, 1, 0), 2.0f, 1.0f};
    cyl.Support(out, P(0, 1, 0));
    EXPECT_TRUE(Near3(out, P(0, 2, 0)));  // along the axis: the cap centre
    const float tilt = 1e-6f;
    cyl.Support(out, P(tilt, std::sqrt(1 - tilt * tilt), 0));
    EXPECT_TRUE(Near3(out, P(0, 2, 0)));  // within the fine tolerance of the axis
    cyl.Support(out, P(0.6f, 0.8f, 0));
    EXPECT_TRUE(Near3(out, P(1, 2, 0)));  // otherwise a rim point
    cyl.Support(out, P(0, 0, 0));
    EXPECT_TRUE(Near3(out, P(0, -2, 0)));  // zero direction: lower cap centre

    const CTriangle t = makeTri(P(1, 0, 0), P(1, 0, 1), P(0, 0, 5));
    t.Support(out, P(1, 0, 0));  // d0 = d1 > d2: corner 0
    EXPECT_TRUE(Near3(out, t.p[0]));
    const CTriangle t2 = makeTri(P(1, 0, 0), P(0, 0, 1), P(1, 0, 2));
    t2.Support(out, P(1, 0, 0));  // d2 equal to the best: corner 2
    EXPECT_TRUE(Near3(out, t2.p[2]));

    const CCapsule cap{P(0, 0, 0), P(0, 1, 0), 1.0f, 0.5f};
    cap.Support(out, P(0, 0, 1));  // tie between the ends picks e0
    EXPECT_TRUE(Near3(out, P(0, -1, 0.5f)));
}

TEST(Shapes, BoundsOfEachKind) {
    CAABB b;
    const CSegment seg{P(0, 1, 2), P(3, 1, 2)};
    seg.GetBounds(b);
    EXPECT_FLOAT_EQ(b.min.y, 1.0f - 0.0011920929f);
    EXPECT_FLOAT_EQ(b.min.z, 2.0f - 0.0011920929f);
    EXPECT_FLOAT_EQ(b.min.x, 0.0f);

    const CCapsule cap{P(1, 0, 0), P(1, 0, 0), 2.0f, 0.5f};
    cap.GetBounds(b);
    EXPECT_TRUE(Near3(b.max, P(3.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Near3(b.min, P(-1.5f, -0.5f, -0.5f)));

    const CCylinder cyl{P(0, 0, 0), P(0, 1, 0), 2.0f, 1.0f};
    cyl.GetBounds(b);
    EXPECT_TRUE(Near3(b.max, P(1, 2, 1)));
    EXPECT_TRUE(Near3(b.min, P(-1, -2, -1)));
}

TEST(Shapes, ContainmentTolerances) {
    const COBB box = unitBox();
    EXPECT_TRUE(box.ContainsPoint(P(1.001f, 0, 0)));
    EXPECT_FALSE(box.ContainsPoint(P(1.0012f, 0, 0)));

    const CTriangle t = makeTri(P(0, 0, 0), P(0, 0, 1), P(1, 0, 0));
    EXPECT_TRUE(t.ContainsPoint(P(0.2f, 0.001f, 0.2f)));
    EXPECT_FALSE(t.ContainsPoint(P(0.2f, 0.002f, 0.2f)));
    EXPECT_FALSE(t.ContainsPoint(P(0.8f, 0, 0.8f)));
    EXPECT_TRUE(t.ContainsPoint(P(0.5f, 0, 0.5f)));  // on an edge

    const CCapsule cap{P(0, 0, 0), P(0, 1, 0), 1.0f, 0.5f};
    EXPECT_TRUE(cap.ContainsPoint(P(0, 1.49f, 0)));
    EXPECT_FALSE(cap.ContainsPoint(P(0.4f, 1.4f, 0)));
    const CCylinder cyl{P(0, 0, 0), P(0, 1, 0), 1.0f, 0.5f};
    EXPECT_FALSE(cyl.ContainsPoint(P(0, 1.2f, 0)));
}

TEST(Shapes, Validity) {
    COBB box = unitBox();
    EXPECT_TRUE(box.IsValid());
    box.axis[0] = P(1.001f, 0, 0);
    EXPECT_TRUE(box.IsValid());
    box.axis[0] = P(1.002f, 0, 0);
    EXPECT_FALSE(box.IsValid());
    EXPECT_TRUE(IsValidTriangle(P(0, 0, 0), P(0, 0, 1), P(1, 0, 0)));
    EXPECT_FALSE(IsValidTriangle(P(0, 0, 0), P(1, 0, 0), P(2, 0, 0)));
}

TEST(Shapes, ClosestPointsFallBackForDegenerateQueries) {
    Vector4 out;
    const CSphere s{P(1, 2, 3, 1), 2.0f};
    s.ClosestPoint(out, s.center);
    EXPECT_TRUE(Near3(out, P(3, 2, 3)));

    const CCapsule cap{P(0, 0, 0), P(0, 1, 0), 1.0f, 0.5f};
    cap.ClosestPoint(out, P(0, 0.3f, 0));
    EXPECT_NEAR(std::hypot(out.x, out.z), 0.5f, 1e-6f);
    EXPECT_NEAR(out.y, 0.3f, 1e-6f);

    const CCylinder tall{P(0, 0, 0), P(0, 1, 0), 3.0f, 1.0f};
    tall.ClosestPoint(out, P(0, 0, 0));
    EXPECT_NEAR(std::hypot(out.x, out.z), 1.0f, 1e-6f);  // the side
    const CCylinder disc{P(0, 0, 0), P(0, 1, 0), 0.2f, 1.0f};
    disc.ClosestPoint(out, P(0, 0.05f, 0));
    EXPECT_TRUE(Near3(out, P(0, 0.2f, 0)));  // the cap centre

    COBB box = unitBox();
    box.extents = P(2, 3, 1);
    box.ClosestPoint(out, P(0, 0, 0));
    EXPECT_TRUE(Near3(out, P(0, 0, 1)));  // nearest face: smallest extent
    box.extents = P(1, 1, 1);
    box.ClosestPoint(out, P(0, 0, 0));
    EXPECT_TRUE(Near3(out, P(0, 0, 1)));  // ties choose z

    const CTriangle t = makeTri(P(0, 0, 0), P(0, 0, 2), P(2, 0, 0));
    t.ClosestPoint(out, P(0.5f, 3, 0.5f));
    EXPECT_TRUE(Near3(out, P(0.5f, 0, 0.5f)));
    t.ClosestPoint(out, P(-1, 0, -1));
    EXPECT_TRUE(Near3(out, P(0, 0, 0)));
    t.ClosestPoint(out, P(2, 0, 2));
    EXPECT_TRUE(Near3(out, P(1, 0, 1)));
    t.ClosestPointByProjection(out, P(2, 5, 2));
    EXPECT_TRUE(Near3(out, P(1, 0, 1), 1e-5f));
}

TEST(Shapes, SegmentParameterAndZeroLength) {
    const CSegment seg{P(0, 0, 0), P(2, 0, 0)};
    EXPECT_FLOAT_EQ(seg.GetParameter(P(3, 1, 0)), 1.5f);
    Vector4 out;
    seg.ClosestPoint(out, P(3, 1, 0));
    EXPECT_TRUE(Near3(out, P(2, 0, 0)));
    // A zero-length segment is its first point at parameter 0.
    const CSegment dot{P(1, 1, 1), P(1, 1, 1)};
    EXPECT_EQ(dot.GetParameter(P(5, 5, 5)), 0.0f);
    dot.ClosestPoint(out, P(5, 5, 5));
    EXPECT_TRUE(Near3(out, P(1, 1, 1)));
    const CCapsule pointCapsule{P(1, 1, 1), P(0, 1, 0), 0.0f, 1.0f};
    pointCapsule.ClosestPoint(out, P(1, 5, 1));
    EXPECT_TRUE(Near3(out, P(1, 2, 1)));
    CCapsule fromPoint{};
    fromPoint.SetFromSegment(dot, 0.5f);
    EXPECT_EQ(fromPoint.halfHeight, 0.0f);
    EXPECT_TRUE(Near3(fromPoint.axis, P(0, 1, 0)));
    Quaternion q;
    dot.GetRotation(q);
    EXPECT_EQ(q.w, 1.0f);
}

TEST(Shapes, FeaturesInADirection) {
    S_FEATURE_POINTS f;
    const CAABB box{P(1, 1, 1), P(-1, -1, -1)};
    box.GetFaceInDirection(f, P(1, 1, 0));
    ASSERT_EQ(f.count, 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.points[i].x, 1.0f);  // tie keeps x

    const CCylinder cyl{P(0, 0, 0), P(0, 1, 0), 2.0f, 1.0f};
    float c;
    ASSERT_TRUE(cyl.GetSideLine(c, f, P(1, 0, 0)));
    EXPECT_EQ(f.count, 2u);
    EXPECT_TRUE(Near3(f.points[0], P(1, -2, 0)));
    EXPECT_TRUE(Near3(f.points[1], P(1, 2, 0)));
    EXPECT_FALSE(cyl.GetSideLine(c, f, P(std::cos(0.1f), std::sin(0.1f), 0)));
    EXPECT_EQ(cyl.GetFeatureInDirection(f, P(0, 1, 0)), 1);
    EXPECT_EQ(f.count, 1u);

    const CSegment seg{P(0, 0, 0), P(0, 2, 0)};
    seg.GetFeatureInDirection(f, P(1, 0, 0));
    EXPECT_EQ(f.count, 2u);
    seg.GetFeatureInDirection(f, P(0, -1, 0));
    EXPECT_EQ(f.count, 1u);
    EXPECT_TRUE(Near3(f.points[0], P(0, 0, 0)));

    // Face planes face outward and put the far corner outside.
    Vector4 planes[6];
    unitBox(P(5, 0, 0)).GetFacePlanes(planes);
    for (const Vector4& pl : planes) EXPECT_NEAR(pl.x * 5 + pl.w, -1.0f, 1e-5f);  // centre one extent inside
}

TEST(Shapes, TransformsKeepUnitAxesAndScaleByFirstColumn) {
    Matrix4 m;
    m.setRotationY(0.7f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] *= 2.0f;
    m.m[3][0] = 1;
    m.m[3][1] = 2;
    m.m[3][2] = 3;
    COBB box = unitBox(P(1, 0, 0, 1));
    box.Transform(m);
    for (const Vector4& a : box.axis) EXPECT_NEAR(std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), 1.0f, 1e-6f);
    EXPECT_TRUE(Near3(box.extents, P(2, 2, 2), 1e-4f));  // the rotation's own sine is approximate
    EXPECT_TRUE(Near3(box.center, P(m.m[0][0] + 1, m.m[0][1] + 2, m.m[0][2] + 3)));

    Matrix4 s = Matrix4::identity();
    s.m[0][0] = 2.0f;
    CCapsule cap{P(0, 0, 0), P(0, 1, 0), 1.0f, 0.5f};
    cap.Transform(s);
    EXPECT_FLOAT_EQ(cap.halfHeight, 2.0f);
    EXPECT_FLOAT_EQ(cap.radius, 1.0f);

    cap.SetRotation(Quaternion{0, 0, 0, 1});
    EXPECT_TRUE(Near3(cap.axis, P(0, 1, 0)));
    cap.SetFromSegment(CSegment{P(0, 0, 0), P(0, 4, 0)}, 1.0f);
    EXPECT_TRUE(Near3(cap.center, P(0, 2, 0)));
    EXPECT_FLOAT_EQ(cap.halfHeight, 2.0f);
}

TEST(Shapes, TriangleScaleTranslateAndRotation) {
    CTriangle t = makeTri(P(0, 1, 0), P(0, 1, 3), P(3, 1, 0));
    const Vector4 plane = t.plane;
    t.Scale(P(2, 2, 2));
    EXPECT_TRUE(Near3(t.p[0], P(-1, 1, -1)));
    EXPECT_EQ(t.plane.w, plane.w);  // uniform: the plane stays
    t.Translate(P(0, 1, 0));
    EXPECT_FLOAT_EQ(t.plane.w, plane.w - 1.0f);

    // Non-uniform scale of a tilted triangle: the plane is recomputed.
    CTriangle tilted = makeTri(P(0, 0, 0), P(0, 1, 1), P(1, 0, 0));
    tilted.Scale(P(1, 3, 1));
    for (const Vector4& c : tilted.p)
        EXPECT_NEAR(tilted.plane.x * c.x + tilted.plane.y * c.y + tilted.plane.z * c.z + tilted.plane.w, 0.0f,
                    1e-5f);

    // Rotating to the orientation it has leaves the triangle in place.
    CTriangle r = makeTri(P(0, 0, 0), P(0, 0, 2), P(2, 0, 0));
    Quaternion q;
    r.GetRotation(q);
    const CTriangle before = r;
    r.SetRotation(q);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near3(r.p[i], before.p[i], 1e-5f));
    // A quarter turn about the normal keeps the plane and the centroid.
    Quaternion quarter;
    quarter.setShortestArc(Vector3{1, 0, 0}, Vector3{0, 0, 1});
    Quaternion target{q.w * quarter.x + q.x * quarter.w + q.y * quarter.z - q.z * quarter.y,
                      q.w * quarter.y - q.x * quarter.z + q.y * quarter.w + q.z * quarter.x,
                      q.w * quarter.z + q.x * quarter.y - q.y * quarter.x + q.z * quarter.w,
                      q.w * quarter.w - q.x * quarter.x - q.y * quarter.y - q.z * quarter.z};
    r.SetRotation(target);
    EXPECT_TRUE(Near3(r.plane, before.plane, 1e-5f));
}

// Points of a capsule's region facing down, as the ground queries use them.
TEST(Shapes, CapsuleFeaturePointsFacingDown) {
    const Vector4 down = P(0, -1, 0);
    const auto unit = [](float x, float y) {
        const float l = std::sqrt(x * x + y * y);
        return P(x / l, y / l, 0);
    };
    struct Case {
        const char* name;
        CCapsule c;
        std::uint64_t count;
    };
    const Case cases[] = {
        {"horizontal", {P(0, 2, 0), P(1, 0, 0), 1, 0.5f}, 2},
        {"vertical", {P(0, 2, 0), P(0, 1, 0), 1, 0.5f}, 1},
        {"45 degrees", {P(0, 2, 0), unit(1, 1), 1, 0.5f}, 2},
        {"slightly tilted", {P(0, 2, 0), unit(1, 0.005f), 1, 0.5f}, 4},
        {"short and thick at 45 degrees", {P(0, 2, 0), unit(1, 1), 0.1f, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S_FEATURE_POINTS f{};
        c.c.GetFeatureInDirection(f, down);
        ASSERT_EQ(f.count, c.count);
        // Every point lies on the capsule's surface.
        CSegment core;
        c.c.GetCoreSegment(core);
        for (std::uint64_t i = 0; i < f.count; ++i) {
            Vector4 q;
            core.ClosestPoint(q, f.points[i]);
            const Vector4 d = P(f.points[i].x - q.x, f.points[i].y - q.y, f.points[i].z - q.z);
            EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), c.c.radius, 1e-4f) << i;
        }
    }
    S_FEATURE_POINTS f{};
    cases[0].c.GetFeatureInDirection(f, down);
    EXPECT_TRUE(Near3(f.points[0], P(-1, 1.5f, 0)));
    EXPECT_TRUE(Near3(f.points[1], P(1, 1.5f, 0)));
    f = {};
    cases[1].c.GetFeatureInDirection(f, down);
    EXPECT_TRUE(Near3(f.points[0], P(0, 0.5f, 0)));
    f = {};
    cases[2].c.GetFeatureInDirection(f, down);
    const float h = 0.70710677f;
    EXPECT_TRUE(Near3(f.points[0], P(-h, 2 - h - 0.5f, 0), 1e-5f));  // lower end's bottom
    EXPECT_TRUE(Near3(f.points[1], P(h, 2 + h - 1.4142135f * 0.5f, 0), 1e-5f));
}

}  // namespace
