#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "engine/geometry/RayCast.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

CRay ray(Vector4 o, Vector4 d) {
    const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return CRay{o, P(d.x / l, d.y / l, d.z / l)};
}

struct Case {
    const char* name;
    CRay r;
    bool hit;
    Vector4 point, normal;
};

template <class Shape>
void runCases(const Shape& shape, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        Vector4 point = P(99, 99, 99), normal = P(99, 99, 99);
        const bool hit = shape.RayCast(point, normal, c.r);
        EXPECT_EQ(hit, c.hit) << c.name;
        EXPECT_EQ(shape.RayTest(c.r), c.hit) << c.name;
        if (hit && c.hit) {  // points and normals
            EXPECT_TRUE(Near3(point, c.point, 1e-4f)) << c.name;
            EXPECT_TRUE(Near3(normal, c.normal, 1e-4f)) << c.name;
            EXPECT_EQ(point.w, 1.0f) << c.name;
        }
        if (!hit) {
            EXPECT_TRUE(Near3(point, P(99, 99, 99))) << c.name << ": a miss writes nothing";
        }
    }
}

TEST(RayCast, OrientedBox) {
    const COBB box{P(0, 0, 0), {P(1, 0, 0), P(0, 1, 0), P(0, 0, 1)}, P(1, 2, 3)};
    runCases(box, {
                      {"from outside", ray(P(-5, 0, 0), P(1, 0, 0)), true, P(-1, 0, 0), P(-1, 0, 0)},
                      {"from inside: exit face", ray(P(0, 0, 0), P(0, 0, 1)), true, P(0, 0, 3), P(0, 0, 1)},
                      {"away", ray(P(-5, 0, 0), P(-1, 0, 0)), false, {}, {}},
                      {"parallel outside the slab", ray(P(-5, 2.5f, 0), P(1, 0, 0)), false, {}, {}},
                      {"parallel inside the slab", ray(P(-5, 1.5f, 0), P(1, 0, 0)), true, P(-1, 1.5f, 0),
                       P(-1, 0, 0)},
                  });
}

TEST(RayCast, AxisAlignedBox) {
    const CAABB box{P(1, 1, 1), P(-1, -1, -1)};
    runCases(box, {
                      {"face", ray(P(0, 5, 0), P(0, -1, 0)), true, P(0, 1, 0), P(0, 1, 0)},
                      // Both entry values equal: the lower axis names the face.
                      {"edge", CRay{P(-2, -2, 0), P(1, 1, 0)}, true, P(-1, -1, 0), P(-1, 0, 0)},
                      {"inside", ray(P(0, 0, 0), P(0, 0, -1)), true, P(0, 0, -1), P(0, 0, -1)},
                      {"misses beside", ray(P(-2, 3, 0), P(1, 0, 0)), false, {}, {}},
                      {"parallel outside", ray(P(2, 0, 0), P(0, 1, 0)), false, {}, {}},
                  });
}

TEST(RayCast, Sphere) {
    const CSphere s{P(0, 0, 0), 2.0f};
    runCases(s, {
                    {"front", ray(P(-5, 0, 0), P(1, 0, 0)), true, P(-2, 0, 0), P(-1, 0, 0)},
                    {"inside: exit point", ray(P(0, 0, 0), P(0, 1, 0)), true, P(0, 2, 0), P(0, 1, 0)},
                    {"behind an outside origin", ray(P(-5, 0, 0), P(-1, 0, 0)), false, {}, {}},
                    {"grazing", ray(P(-5, 2, 0), P(1, 0, 0)), true, P(0, 2, 0), P(0, 1, 0)},
                    {"past", ray(P(-5, 2.01f, 0), P(1, 0, 0)), false, {}, {}},
                });
}

TEST(RayCast, TriangleAndPlane) {
    CTriangle t{{P(0, 0, 0), P(0, 0, 2), P(2, 0, 0)}, {}};
    t.CalcPlane();
    runCases(t, {
                    {"from above", ray(P(0.5f, 3, 0.5f), P(0, -1, 0)), true, P(0.5f, 0, 0.5f), P(0, 1, 0)},
                    {"from below: same normal", ray(P(0.5f, -3, 0.5f), P(0, 1, 0)), true, P(0.5f, 0, 0.5f),
                     P(0, 1, 0)},
                    {"outside the edges", ray(P(1.5f, 3, 1.5f), P(0, -1, 0)), false, {}, {}},
                    {"parallel", ray(P(0.5f, 0, -3), P(0, 0, 1)), false, {}, {}},
                });
    Vector4 point, normal;
    const Vector4 plane = P(0, 1, 0, -1);
    // An origin within the tolerance of the plane hits at the origin.
    ASSERT_TRUE(IntersectRayPlane(point, normal, plane, ray(P(3, 1.001f, 4), P(1, 0, 0))));
    EXPECT_TRUE(Near3(point, P(3, 1.001f, 4)));
    EXPECT_FALSE(IntersectRayPlane(point, normal, plane, ray(P(0, 3, 0), P(0, 1, 0))));
    EXPECT_TRUE(TestRayPlane(plane, ray(P(0, 3, 0), P(0, -1, 0))));
    ASSERT_TRUE(IntersectRayPlane(point, normal, plane, ray(P(0, 3, 0), P(0, -1, 0))));
    EXPECT_TRUE(Near3(point, P(0, 1, 0)));
}

TEST(RayCast, Cylinder) {
    const CCylinder cyl{P(0, 0, 0), P(0, 1, 0), 2.0f, 1.0f};
    runCases(cyl,
             {
                 {"side", ray(P(-5, 0, 0), P(1, 0, 0)), true, P(-1, 0, 0), P(-1, 0, 0)},
                 {"along the axis from below: the cap", ray(P(0, -5, 0), P(0, 1, 0)), true, P(0, -2, 0),
                  P(0, -1, 0)},
                 {"along the axis from inside: cap ahead", ray(P(0, 0, 0), P(0, 1, 0)), true, P(0, 2, 0),
                  P(0, 1, 0)},
                 {"side at the rim height", ray(P(-5, 2, 0), P(1, 0, 0)), true, P(-1, 2, 0), P(-1, 0, 0)},
                 {"above the rim", ray(P(-5, 2.01f, 0), P(1, 0, 0)), false, {}, {}},
                 {"slanted onto the top cap", ray(P(0, 5, -3), P(0, -1, 1)), true, P(0, 2, 0), P(0, 1, 0)},
                 {"misses", ray(P(-5, 0, 1.5f), P(1, 0, 0)), false, {}, {}},
             });
}

TEST(RayCast, Capsule) {
    const CCapsule cap{P(0, 0, 0), P(0, 1, 0), 2.0f, 1.0f};
    runCases(cap, {
                      {"side", ray(P(-5, 1, 0), P(1, 0, 0)), true, P(-1, 1, 0), P(-1, 0, 0)},
                      {"top end", ray(P(0, 5, 0), P(0, -1, 0)), true, P(0, 3, 0), P(0, 1, 0)},
                      {"from inside the tube: exit through the side", ray(P(0, 0, 0), P(1, 0, 0)), true,
                       P(1, 0, 0), P(1, 0, 0)},
                      {"from inside: exit through the end ahead", ray(P(0, 1, 0), P(0, 1, 0)), true,
                       P(0, 3, 0), P(0, 1, 0)},
                      {"end sphere", ray(P(-5, 2.5f, 0), P(1, 0, 0)), true, P(-std::sqrt(1 - 0.25f), 2.5f, 0),
                       P(-std::sqrt(1 - 0.25f), 0.5f, 0)},
                      {"misses", ray(P(-5, 3.1f, 0), P(1, 0, 0)), false, {}, {}},
                  });
}

TEST(RayClosest, ParametersAndShapes) {
    float a, b;
    // Parallel, same direction, B behind A: B travels to come level.
    ClosestRayParameters(a, b, ray(P(0, 0, 0), P(1, 0, 0)), ray(P(-3, 1, 0), P(1, 0, 0)));
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 3.0f);
    ClosestRayParameters(a, b, ray(P(0, 0, 0), P(1, 0, 0)), ray(P(2, -1, 1), P(0, 1, 0)));
    EXPECT_NEAR(a, 2.0f, 1e-5f);
    EXPECT_NEAR(b, 1.0f, 1e-5f);

    float s, t;
    const CSegment seg{P(0, 0, 0), P(1, 0, 0)};
    ClosestSegmentRayParameters(s, t, seg, ray(P(3, -1, 1), P(0, 1, 0)));
    EXPECT_EQ(s, 1.0f);
    EXPECT_NEAR(t, 1.0f, 1e-5f);

    Vector4 p;
    CTriangle tri{{P(0, 0, 0), P(0, 0, 2), P(2, 0, 0)}, {}};
    tri.CalcPlane();
    tri.ClosestToRay(p, t, ray(P(0.5f, 2, 0.5f), P(0, -1, 0)));
    EXPECT_TRUE(Near3(p, P(0.5f, 0, 0.5f)));
    EXPECT_NEAR(t, 2.0f, 1e-5f);
    tri.ClosestToRay(p, t, ray(P(3, 1, 3), P(0, 1, 0)));  // outside: nearest edge point
    EXPECT_TRUE(Near3(p, P(1, 0, 1), 1e-4f));

    EXPECT_FALSE(ClosestPlaneToRay(p, t, P(0, 1, 0, 0), ray(P(1, 2, 3), P(0, 1, 0))));
    EXPECT_TRUE(Near3(p, P(1, 0, 3)));
    EXPECT_EQ(t, 0.0f);

    const CSphere sphere{P(0, 0, 0), 1.0f};
    sphere.ClosestToRay(p, t, ray(P(-5, 2, 0), P(1, 0, 0)));
    EXPECT_TRUE(Near3(p, P(0, 1, 0)));
    EXPECT_NEAR(t, 5.0f, 1e-5f);

    const COBB box{P(0, 0, 0), {P(1, 0, 0), P(0, 1, 0), P(0, 0, 1)}, P(1, 1, 1)};
    box.ClosestToRay(p, t, ray(P(-5, 3, 0.5f), P(1, 0, 0)));
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);  // on the face turned toward the ray
    EXPECT_GE(t, 0.0f);
    // The ray aims straight at the centre from inside: the undefined
    // direction falls back to the smallest-extent axis; still a surface point.
    const COBB flat{P(0, 0, 0), {P(1, 0, 0), P(0, 1, 0), P(0, 0, 1)}, P(2, 0.5f, 2)};
    flat.ClosestToRay(p, t, ray(P(0, 0, 0), P(1, 0, 0)));
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(t));
    EXPECT_GE(t, 0.0f);
}

}  // namespace
