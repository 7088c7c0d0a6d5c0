#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestUtil.h"
#include "engine/geometry/CFrustum.h"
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
