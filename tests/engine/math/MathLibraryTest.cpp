#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace {

constexpr float kMathLibraryPi = 3.14159265f;

void mathLibraryExpectMat(const Matrix4& a, const Matrix4& b, float tol = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << "(" << r << ", " << c << ")";
}

}  // namespace

TEST(MathLibrary, MultiplyAppliesTheLeftMatrixFirst) {
    const Matrix4 a{{{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 4, 5, 1}}};
    const Matrix4 b{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
    Matrix4 out;
    ASSERT_EQ(vexa::MatrixMultiply(&out, &a, &b), &out);
    // Hand product a * b.
    mathLibraryExpectMat(out, Matrix4{{{-2, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 0}, {-4, 3, 10, 1}}}, 0);
    Matrix4 alias = a;
    vexa::MatrixMultiply(&alias, &alias, &b);
    mathLibraryExpectMat(alias, out, 0);
}

TEST(MathLibrary, InverseUndoesAMatrixAndRefusesASingularOne) {
    Matrix4 rot;
    rot.setRotationXYZ(0.3f, -1.1f, 2.0f);
    Matrix4 m = rot;
    m.m[3][0] = 4;
    m.m[3][1] = -2;
    m.m[3][2] = 7;
    m.m[0][0] *= 2;  // not merely rigid
    m.m[1][3] = 0.5f;
    Matrix4 inv, product;
    float det = 0;
    ASSERT_NE(vexa::MatrixInverse(&inv, &det, &m), nullptr);
    vexa::MatrixMultiply(&product, &m, &inv);
    mathLibraryExpectMat(product, Matrix4::identity(), 1e-4f);

    const Matrix4 scale{{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 0.5f, 0}, {1, 2, 3, 1}}};
    ASSERT_NE(vexa::MatrixInverse(&inv, &det, &scale), nullptr);
    EXPECT_FLOAT_EQ(det, 4);
    mathLibraryExpectMat(inv, Matrix4{{{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 2, 0}, {-0.5f, -0.5f, -6, 1}}});
    ASSERT_NE(vexa::MatrixInverse(&inv, nullptr, &inv), nullptr);  // in place, no determinant
    mathLibraryExpectMat(inv, scale);

    const Matrix4 singular{{{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Matrix4 untouched = Matrix4::identity();
    det = 99;
    EXPECT_EQ(vexa::MatrixInverse(&untouched, &det, &singular), nullptr);
    mathLibraryExpectMat(untouched, Matrix4::identity(), 0);
    EXPECT_EQ(det, 99);
}

TEST(MathLibrary, LookAtRHPutsWhatIsSeenOnNegativeZ) {
    const Vector3 eye{0, 0, 5}, at{0, 0, 0}, up{0, 1, 0};
    Matrix4 view;
    vexa::MatrixLookAtRH(&view, &eye, &at, &up);
    mathLibraryExpectMat(view, Matrix4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -5, 1}}});

    // From +X looking at the origin: the target lies straight ahead, world
    // +Y stays up and world -Z is on the right.
    const Vector3 eye2{3, 0, 0};
    vexa::MatrixLookAtRH(&view, &eye2, &at, &up);
    Vector4 p;
    p.transform({0, 0, 0, 1}, view);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
    EXPECT_NEAR(p.z, -3, 1e-6);
    p.transform({0, 1, -1, 0}, view);
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    EXPECT_NEAR(p.z, 0, 1e-6);
}

TEST(MathLibrary, RotationAxisMatchesTheAxisRotations) {
    Matrix4 a, y;
    const Vector3 axisY{0, 5, 0};  // normalised by the function
    vexa::MatrixRotationAxis(&a, &axisY, 0.7f);
    mathLibraryExpectMat(a, y.setRotationY(0.7f), 1e-4f);
    const Vector3 axisZ{0, 0, 1};
    vexa::MatrixRotationAxis(&a, &axisZ, kMathLibraryPi / 2);
    mathLibraryExpectMat(a, Matrix4{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    // The axis itself does not move.
    const Vector3 axis{1, 2, 2};
    vexa::MatrixRotationAxis(&a, &axis, 1.3f);
    Vector4 v;
    v.transform({1, 2, 2, 0}, a);
    EXPECT_NEAR(v.x, 1, 1e-5);
    EXPECT_NEAR(v.y, 2, 1e-5);
    EXPECT_NEAR(v.z, 2, 1e-5);
}

TEST(MathLibrary, QuaternionFromMatrixInvertsSetRotateQuaternion) {
    const float h = std::sqrt(0.5f);
    const Quaternion cases[] = {
        {0, 0, 0, 1},
        {1, 0, 0, 0},
        {0, 1, 0, 0},
        {0, 0, 1, 0},
        {0, h, 0, h},
        {0.5f, 0.5f, 0.5f, 0.5f},
        {0.18257419f, 0.36514837f, 0.54772256f, 0.73029674f},
        {h, 0, h, 0},
        {0.1f, -0.7f, 0.1f, -0.7f},
    };
    for (const Quaternion& q : cases) {
        Matrix4 m;
        m.setRotateQuaternion(q);
        Quaternion r;
        ASSERT_EQ(vexa::QuaternionRotationMatrix(&r, &m), &r);
        // q and -q are the same rotation.
        const float sign = (r.x * q.x + r.y * q.y + r.z * q.z + r.w * q.w) < 0 ? -1.0f : 1.0f;
        const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        EXPECT_NEAR(r.x * sign, q.x / len, 1e-5) << q.x << q.y << q.z << q.w;
        EXPECT_NEAR(r.y * sign, q.y / len, 1e-5);
        EXPECT_NEAR(r.z * sign, q.z / len, 1e-5);
        EXPECT_NEAR(r.w * sign, q.w / len, 1e-5);
    }
}

TEST(MathLibrary, PlaneFromPoints) {
    struct Case {
        Vector3 a, b, c;
        Vector4 plane;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0, 0}},
        {{0, 2, 0}, {0, 2, 1}, {1, 2, 0}, {0, 1, 0, -2}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.57735027f, 0.57735027f, 0.57735027f, -0.57735027f}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0, 0}},  // on one line
    };
    for (const Case& c : cases) {
        Vector4 p;
        ASSERT_EQ(vexa::PlaneFromPoints(&p, &c.a, &c.b, &c.c), &p);
        EXPECT_NEAR(p.x, c.plane.x, 1e-6);
        EXPECT_NEAR(p.y, c.plane.y, 1e-6);
        EXPECT_NEAR(p.z, c.plane.z, 1e-6);
        EXPECT_NEAR(p.w, c.plane.w, 1e-6);
    }
}
