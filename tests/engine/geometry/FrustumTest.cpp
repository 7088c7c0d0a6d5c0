#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "engine/geometry/CFrustum.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"

namespace {

using namespace vexa;
using geomtest::Near3;
using geomtest::P;

// Right-handed perspective, clip w = -z of view space, depth 0..w from zn to zf.
Matrix4 perspective(float xs, float ys, float zn, float zf) {
    return Matrix4{
        {{xs, 0, 0, 0}, {0, ys, 0, 0}, {0, 0, zf / (zn - zf), -1}, {0, 0, zn * zf / (zn - zf), 0}}};
}

Matrix4 ortho(float w, float h, float zn, float zf) {
    return Matrix4{{{2 / w, 0, 0, 0}, {0, 2 / h, 0, 0}, {0, 0, 1 / (zn - zf), 0}, {0, 0, zn / (zn - zf), 1}}};
}

TEST(Frustum, CornersOfPerspectiveAndOrthographicMatrices) {
    struct Case {
        const char* name;
        Matrix4 m;
        bool reversed;
        Vector4 nearLeftTop, farRightBottom;
    };
    const Case cases[] = {
        {"perspective", perspective(1, 1, 1, 10), false, P(-1, 1, -1), P(10, -10, -10)},
        // Near and far swapped in the matrix: slot 4 stays the near plane.
        {"reversed depth", perspective(1, 1, 10, 1), true, P(-1, 1, -1), P(10, -10, -10)},
        {"orthographic", ortho(4, 2, 1, 5), false, P(-2, 1, -1), P(2, -1, -5)},
    };
    for (const Case& c : cases) {
        CFrustum f;
        f.SetFromMatrix(c.m, c.reversed, CFrustum::kDepthZeroToOne);
        Vector4 corners[8];
        f.GetCorners(corners);
        EXPECT_TRUE(Near3(corners[0], c.nearLeftTop, 1e-4f)) << c.name;
        EXPECT_TRUE(Near3(corners[6], c.farRightBottom, 1e-3f)) << c.name;
        EXPECT_NEAR(corners[0].w, 1.0f, 1e-6f);
        for (const Vector4& pl : f.planes) EXPECT_NEAR(pl.x * pl.x + pl.y * pl.y + pl.z * pl.z, 1.0f, 1e-5f);
        // The middle of the volume is inside every plane.
        const Vector4 mid = P((corners[0].x + corners[6].x) / 2, (corners[0].y + corners[6].y) / 2,
                              (corners[0].z + corners[6].z) / 2);
        EXPECT_TRUE(f.ContainsPoint(mid)) << c.name;

        CAABB bounds;
        Vector4 copied[8];
        f.GetBounds(bounds, copied);
        EXPECT_TRUE(Near3(copied[3], corners[3]));
        EXPECT_GE(bounds.max.x, bounds.min.x);
        EXPECT_NEAR(bounds.min.z, c.farRightBottom.z, 1e-3f);
    }
}

TEST(Frustum, DepthRangeFlagAndAutomaticMode) {
    const Matrix4 m = perspective(1, 1, 1, 10);
    CFrustum zeroToOne, minusOneToOne;
    zeroToOne.SetFromMatrix(m, false, CFrustum::kDepthZeroToOne);
    minusOneToOne.SetFromMatrix(m, false, 0);
    // The -w..w range builds another near plane for the same matrix.
    EXPECT_NE(zeroToOne.planes[CFrustum::kNear].w, minusOneToOne.planes[CFrustum::kNear].w);

    // A camera turned about y: the automatic mode agrees with the explicit one.
    Matrix4 view;
    view.setRotationY(0.8f);
    for (bool reversed : {false, true}) {
        const Matrix4 proj = reversed ? perspective(1, 1, 10, 1) : perspective(1, 1, 1, 10);
        Matrix4 vp;
        MatrixMultiply(&vp, &view, &proj);
        CFrustum a, b;
        a.SetFromMatrix(vp, reversed, CFrustum::kDepthZeroToOne);
        b.SetFromMatrixAuto(vp, CFrustum::kDepthZeroToOne);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(Near3(a.planes[i], b.planes[i])) << reversed << " plane " << i;
    }
}

TEST(Frustum, PointAndBoxTestsAtTheBoundary) {
    CFrustum f;
    f.SetFromMatrix(perspective(1, 1, 1, 10), false, CFrustum::kDepthZeroToOne);
    EXPECT_TRUE(f.ContainsPoint(P(0, 0, -1)));  // on the near plane
    EXPECT_FALSE(f.ContainsPoint(P(0, 0, -0.99f)));
    // Touching the near plane from outside is out; a little deeper is in.
    EXPECT_FALSE(f.IntersectsAABB(CAABB{P(0.5f, 0.5f, 0), P(-0.5f, -0.5f, -1)}));
    EXPECT_TRUE(f.IntersectsAABB(CAABB{P(0.5f, 0.5f, 0), P(-0.5f, -0.5f, -1.01f)}));
    EXPECT_FALSE(f.IntersectsAABB(CAABB{P(30, 1, -5), P(20, -1, -6)}));
    EXPECT_TRUE(CFrustum::IntersectsAABB(CAABB{P(1, 1, -4), P(-1, -1, -6)}, f));

    // The support point: a direction between the near and far candidates
    // keeps the far corner.
    Vector4 s;
    f.GetSupportPoint(s, P(1, 1, -1));
    EXPECT_TRUE(Near3(s, P(10, 10, -10), 1e-3f));
    f.GetSupportPoint(s, P(0, 0, 0));
    EXPECT_LT(s.z, -9.0f);

    Vector4 edge[2];
    f.GetEdge(edge, CFrustum::kLeft, CFrustum::kTop);
    EXPECT_TRUE(Near3(edge[0], P(-1, 1, -1), 1e-4f));
    EXPECT_TRUE(Near3(edge[1], P(-10, 10, -10), 1e-3f));
    EXPECT_EQ(edge[0].w, 0.0f);
    Vector4 untouched[2] = {P(7, 7, 7), P(8, 8, 8)};
    f.GetEdge(untouched, CFrustum::kLeft, CFrustum::kRight);
    EXPECT_TRUE(Near3(untouched[0], P(7, 7, 7)));
}

TEST(Frustum, DegenerateMatrixCullsNothing) {
    Matrix4 zero{};
    CFrustum f;
    f.SetFromMatrix(zero, false, CFrustum::kDepthZeroToOne);
    for (const Vector4& pl : f.planes) EXPECT_TRUE(Near3(pl, P(0, 0, 0)) && pl.w == 0.0f);
    EXPECT_TRUE(f.ContainsPoint(P(1e6f, -3, 2)));
    EXPECT_TRUE(f.IntersectsAABB(CAABB{P(1, 1, 1), P(0, 0, 0)}));
    Vector4 c;
    f.IntersectPlanes(c, 0, 2, 4);
    EXPECT_TRUE(Near3(c, P(0, 0, 0)));
    EXPECT_EQ(c.w, 1.0f);
}

}  // namespace

// ---- The frustum against shapes ---------------------------------------------------------

namespace {

CFrustum Camera(const Matrix4& view = Matrix4::identity()) {
    Matrix4 vp;
    const Matrix4 proj = perspective(1, 1, 1, 10);
    MatrixMultiply(&vp, &view, &proj);
    CFrustum f;
    f.SetFromMatrix(vp, false, CFrustum::kDepthZeroToOne);
    return f;
}

CAABB Cube(const Vector4& c, float h) { return CAABB{P(c.x + h, c.y + h, c.z + h), P(c.x - h, c.y - h, c.z - h)}; }

COBB ObbOf(const CAABB& b) {
    COBB o;
    b.ToOBB(o);
    return o;
}

TEST(FrustumShapes, BoxesBeyondACornerHoldingTheFrustumAndInside) {
    // A camera turned so that the world axes are not its own: some small
    // boxes just beyond its far corners pass the plane and axis stages.
    Matrix4 view = Matrix4::identity();
    view.setRotationXYZ(0.4f, 0.7f, 0.2f);
    const CFrustum f = Camera(view);
    Vector4 c[8];
    f.GetCorners(c);
    int beyond = 0;
    for (int k = 0; k < 8; ++k)
        for (float step : {0.6f, 0.9f, 1.2f}) {
            // Out from the corner, away from the volume's middle.
            const Vector4 mid = geom::mul(geom::add(c[0], c[6]), 0.5f);
            const Vector4 out = geom::normalize3(geom::sub(c[k], mid));
            const CAABB box = Cube(geom::madd(c[k], out, step), 0.25f);
            bool sampledInside = false;
            for (int i = 0; i <= 10; ++i)
                for (int j = 0; j <= 10; ++j)
                    for (int l = 0; l <= 10; ++l) {
                        const Vector4 p = P(box.min.x + 0.05f * i, box.min.y + 0.05f * j, box.min.z + 0.05f * l);
                        sampledInside = sampledInside || f.ContainsPoint(p);
                    }
            if (sampledInside || !f.TestAABB(box, false)) continue;
            ++beyond;
            EXPECT_FALSE(f.TestAABB(box, true)) << k << " " << step;
            EXPECT_TRUE(CFrustum::TestAABB(box, f, false));
            EXPECT_FALSE(f.TestBox(ObbOf(box), true)) << k << " " << step;
        }
    EXPECT_GT(beyond, 0);

    // A box holding the whole frustum: a surface triangle meets it.
    const CAABB huge = Cube(P(0, 0, 0), 50);
    EXPECT_TRUE(f.TestAABB(huge, true));
    EXPECT_TRUE(f.TestBox(ObbOf(huge), true));
    // Wholly inside: no surface triangle, the centre test accepts it.
    const Vector4 mid = geom::mul(geom::add(c[0], c[6]), 0.5f);
    const CAABB small = Cube(mid, 0.2f);
    EXPECT_FALSE(CFrustum::FaceTrianglesTouchAABB(c, small));
    EXPECT_TRUE(f.TestAABB(small, true));
    EXPECT_TRUE(f.TestBox(ObbOf(small), true));
    // Far away behind one plane.
    EXPECT_FALSE(f.TestAABB(Cube(geom::mul(mid, -3.0f), 0.5f), true));
    EXPECT_FALSE(f.IntersectsBox(ObbOf(Cube(geom::mul(mid, -3.0f), 0.5f))));
    EXPECT_TRUE(f.IntersectsBox(ObbOf(small)));
}

TEST(FrustumShapes, CapsulesSpheresAndPlanes) {
    const CFrustum f = Camera();
    // Core inside: true whatever exact is.
    const CCapsule inside{P(0, 0, -5), P(1, 0, 0), 1.0f, 0.5f};
    EXPECT_TRUE(f.TestCapsule(inside, false));
    EXPECT_TRUE(f.TestCapsule(inside, true));
    EXPECT_TRUE(f.IntersectsCapsule(inside));
    // Both ends beyond the far plane by exactly the radius: rejected.
    const CCapsule beyond{P(0, 0, -11), P(1, 0, 0), 1.0f, 1.0f};
    EXPECT_FALSE(f.TestCapsule(beyond, false));
    EXPECT_FALSE(f.TestCapsule(beyond, true));
    const CCapsule reaching{P(0, 0, -11), P(1, 0, 0), 1.0f, 1.05f};
    EXPECT_TRUE(f.TestCapsule(reaching, false));
    EXPECT_TRUE(f.TestCapsule(reaching, true));

    struct SphereCase {
        Vector4 c;
        float r;
        bool touches;
    };
    const SphereCase spheres[] = {
        {P(0, 0, -5), 0.5f, true},          // inside
        {P(0, 0, -10.4f), 0.5f, true},      // beyond the far plane only, within the radius
        {P(0, 0, -10.6f), 0.5f, false},     // beyond it by more than the radius
        {P(-1.3f, 1.3f, -0.7f), 0.6f, true},   // beyond three planes, the corner within reach
        {P(-1.3f, 1.3f, -0.7f), 0.5f, false},  // the same, the corner 0.52 away
        // Beyond the right and top planes by 0.283 each, 0.327 from their edge.
        {P(5.4f, 5.4f, -5), 0.3f, false},
        {P(5.4f, 5.4f, -5), 0.35f, true},
    };
    for (const SphereCase& s : spheres) {
        const CSphere sphere{s.c, s.r};
        EXPECT_EQ(f.TestSphere(sphere), s.touches) << s.c.x << " " << s.c.z << " " << s.r;
        EXPECT_EQ(CFrustum::TestSphere(sphere, f), s.touches);
        if (s.touches) EXPECT_TRUE(f.IntersectsSphere(sphere));
    }

    // Planes: corners strictly on both sides.
    EXPECT_TRUE(f.IntersectsPlane(P(0, 0, 1, 5)));      // z = -5
    EXPECT_FALSE(f.IntersectsPlane(P(0, 0, 1, 1)));     // the near plane: four corners on it
    EXPECT_FALSE(f.IntersectsPlane(P(0, 0, 1, 20)));    // all behind
    const Vector4 c0 = P(-1, 1, -1);                    // near-left-top corner
    // Its normal inside the corner's cone of outward normals (left + top + near).
    const Vector4 n = geom::normalize3(P(-0.70710678f, 0.70710678f, 2.41421356f));
    EXPECT_FALSE(f.IntersectsPlane(P(n.x, n.y, n.z, -geom::dot3(n, c0))));

    // Fast tests of the other shapes.
    CTriangle tri{};
    tri.Set(P(0, 0, -3), P(1, 0, -3), P(0, 1, -3), P(0, 0, 0));
    EXPECT_TRUE(f.IntersectsTriangle(tri));
    tri.Translate(P(0, 0, 20));
    EXPECT_FALSE(f.IntersectsTriangle(tri));
    EXPECT_TRUE(f.IntersectsSegment(CSegment{P(-20, 0, -5), P(20, 0, -5)}));
    EXPECT_FALSE(f.IntersectsSegment(CSegment{P(-20, 0, 5), P(20, 0, 5)}));
    EXPECT_TRUE(f.IntersectsCylinder(CCylinder{P(0, 0, -5), P(0, 1, 0), 1, 1}));
    EXPECT_FALSE(CFrustum::IntersectsCylinder(CCylinder{P(0, 0, 5), P(0, 1, 0), 1, 1}, f));
}

TEST(FrustumShapes, ASphereBeyondBothPlanesOfOnePairIsKept) {
    // A degenerate frustum whose left and right planes cross (x >= 1 and
    // x <= -1): a sphere reaching both has no edge to measure against and is
    // kept, so a degenerate camera culls nothing.
    CFrustum f{};
    f.planes[CFrustum::kLeft] = P(-1, 0, 0, 1);
    f.planes[CFrustum::kRight] = P(1, 0, 0, 1);
    f.planes[CFrustum::kBottom] = P(0, -1, 0, -10);
    f.planes[CFrustum::kTop] = P(0, 1, 0, -10);
    f.planes[CFrustum::kNear] = P(0, 0, 1, -10);
    f.planes[CFrustum::kFar] = P(0, 0, -1, -10);
    EXPECT_TRUE(f.TestSphere(CSphere{P(0, 0, 0), 1.5f}));
    EXPECT_FALSE(f.TestSphere(CSphere{P(0, 0, 0), 0.5f}));  // reaches neither
}

}  // namespace
