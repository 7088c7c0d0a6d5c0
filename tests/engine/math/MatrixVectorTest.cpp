#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4.h"
#include "engine/math/TransformOps.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace {

constexpr float kMatrixVectorPi = 3.14159265f;
constexpr float kMatrixVectorTol = 2e-4f;

void expectVec(const Vector4& v, float x, float y, float z, float w, const char* what) {
    EXPECT_NEAR(v.x, x, kMatrixVectorTol) << what;
    EXPECT_NEAR(v.y, y, kMatrixVectorTol) << what;
    EXPECT_NEAR(v.z, z, kMatrixVectorTol) << what;
    EXPECT_NEAR(v.w, w, kMatrixVectorTol) << what;
}

void matrixVectorExpectMat(const Matrix4& a, const Matrix4& b, float tol = kMatrixVectorTol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << "(" << r << ", " << c << ")";
}

Vector4 mul(const Vector4& v, const Matrix4& m) {
    Vector4 out;
    return out.transform(v, m);
}

}  // namespace

TEST(Matrix4, RotationsTurnRowVectorsLeftHandedWithYUp) {
    Matrix4 m;
    struct Case {
        const char* what;
        Matrix4 m;
        Vector4 in, out;
    } cases[] = {
        // +X turns towards -Z about Y; +Y stays.
        {"Y +90", m.setRotationY(kMatrixVectorPi / 2), {1, 0, 0, 1}, {0, 0, -1, 1}},
        {"Y +90 z", m.setRotationY(kMatrixVectorPi / 2), {0, 0, 1, 0}, {1, 0, 0, 0}},
        {"Y 180", m.setRotationY(kMatrixVectorPi), {1, 2, 3, 1}, {-1, 2, -3, 1}},
        // +X turns towards +Y about Z.
        {"Z +90", m.setRotateZ(kMatrixVectorPi / 2), {1, 0, 0, 0}, {0, 1, 0, 0}},
        // X first: +Y goes to +Z about X.
        {"XYZ x", m.setRotationXYZ(kMatrixVectorPi / 2, 0, 0), {0, 1, 0, 0}, {0, 0, 1, 0}},
        // X then Y: +Y -> +Z -> +X.
        {"XYZ xy", m.setRotationXYZ(kMatrixVectorPi / 2, kMatrixVectorPi / 2, 0), {0, 1, 0, 0}, {1, 0, 0, 0}},
        // X then Y then Z: +Y -> +Z -> +X -> +Y.
        {"XYZ xyz", m.setRotationXYZ(kMatrixVectorPi / 2, kMatrixVectorPi / 2, kMatrixVectorPi / 2), {0, 1, 0, 0}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) expectVec(mul(c.in, c.m), c.out.x, c.out.y, c.out.z, c.out.w, c.what);
}

TEST(Matrix4, RotationXYZEqualsTheProductOfItsSingleAxisRotations) {
    Matrix4 xyz, y, z;
    xyz.setRotationXYZ(0, 0.4f, 0.7f);
    y.setRotationY(0.4f);
    z.setRotateZ(0.7f);
    // Only Y and Z have builders of their own: compare by carrying vectors.
    for (const Vector4& v : {Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0.3f, -2, 5, 1}}) {
        const Vector4 a = mul(v, xyz);
        const Vector4 b = mul(mul(v, y), z);
        expectVec(a, b.x, b.y, b.z, b.w, "Ry*Rz");
    }
}

TEST(Matrix4, EulerAnglesComeBackFromRotationXYZ) {
    struct Case {
        float x, y, z;
        float ex, ey, ez;
    } cases[] = {
        {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f},
        {-1.2f, 0.7f, 2.5f, -1.2f, 0.7f, 2.5f},
        {0, 0, 0, 0, 0, 0},
        {3.0f, -1.5f, -3.0f, 3.0f, -1.5f, -3.0f},
        // Gimbal lock: z folds into x (x - z for y = +pi/2, x + z for -pi/2).
        {0.3f, kMatrixVectorPi / 2, 0.4f, -0.1f, kMatrixVectorPi / 2, 0},
        {0.3f, -kMatrixVectorPi / 2, 0.4f, 0.7f, -kMatrixVectorPi / 2, 0},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        m.setRotationXYZ(c.x, c.y, c.z);
        const Vector3 e = Matrix4::getEulerXYZ(m);
        EXPECT_NEAR(e.x, c.ex, 1e-3) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(e.y, c.ey, 1e-3) << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(e.z, c.ez, 1e-3) << c.x << " " << c.y << " " << c.z;
        Matrix4 back;
        matrixVectorExpectMat(back.setRotationXYZ(e.x, e.y, e.z), m, 1e-3f);
    }
    // Just off the lock the x arguments are rebuilt from z and column 0.
    Matrix4 m;
    m.setRotationXYZ(0.5f, 1.54f, 0.2f);
    const Vector3 e = Matrix4::getEulerXYZ(m);
    Matrix4 back;
    matrixVectorExpectMat(back.setRotationXYZ(e.x, e.y, e.z), m, 2e-3f);
}

TEST(Matrix4, QuaternionRotationAndTranslation) {
    Matrix4 q, y;
    const float h = std::sqrt(0.5f);
    matrixVectorExpectMat(q.setRotateQuaternion({0, h, 0, h}), y.setRotationY(kMatrixVectorPi / 2));
    matrixVectorExpectMat(q.setRotateQuaternion({0, 0, 0, 1}), Matrix4::identity(), 0);
    // Hand-computed: half turn about X.
    matrixVectorExpectMat(q.setRotateQuaternion({1, 0, 0, 0}),
              Matrix4{{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}});

    Matrix4 m{{{1, 2, 3, 4}, {0, 1, 0, 0}, {0, 0, 1, 0}, {7, 8, 9, 1}}};
    Matrix4 out;
    out.mulTranslation(m, {1, 2, 3});
    matrixVectorExpectMat(out, Matrix4{{{5, 10, 15, 4}, {0, 1, 0, 0}, {0, 0, 1, 0}, {8, 10, 12, 1}}}, 0);
    m.mulTranslation(m, {1, 2, 3});
    matrixVectorExpectMat(m, out, 0);
}

TEST(Vector4, TransformRotateYAndNaN) {
    const Matrix4 m{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    Vector4 v{1, 2, 3, 1};
    expectVec(mul(v, m), 51, 58, 65, 72, "transform");
    v.transform(v, m);
    expectVec(v, 51, 58, 65, 72, "transform in place");

    Vector4 r;
    expectVec(r.rotateY({1, 2, 3, 4}, kMatrixVectorPi / 2), 3, 2, -1, 4, "rotateY");
    Matrix4 ry;
    const Vector4 p{0.3f, -1, 2, 0};
    const Vector4 viaMatrix = mul(p, ry.setRotationY(0.8f));
    expectVec(r.rotateY(p, 0.8f), viaMatrix.x, viaMatrix.y, viaMatrix.z, 0, "rotateY = setRotationY");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Vector4::isNaN({0, -0.0f, INFINITY, -INFINITY}));
    EXPECT_TRUE(Vector4::isNaN({0, 0, 0, nan}));
    EXPECT_TRUE(Vector4::isNaN({-nan, 0, 0, 0}));
}

TEST(Vector3, DotClampAndHeading) {
    const float h = std::sqrt(0.5f);
    EXPECT_EQ(Vector3::dotClamp({h, h, 0}, {h, h, 0}), 1.0f);
    EXPECT_EQ(Vector3::dotClamp({1, 0, 0}, {-1, 0, 0}), -1.0f);
    EXPECT_EQ(Vector3::dotClamp({1, 0, 0}, {0.9999995f, 0, 0}), 1.0f);
    EXPECT_EQ(Vector3::dotClamp({1, 0, 0}, {0.99999f, 0, 0}), 0.99999f);
    EXPECT_EQ(Vector3::dotClamp({1, 2, 3}, {0.5f, -0.25f, 0}), 0.0f);

    struct Case {
        Vector3 a, b;
        float angle;
    } cases[] = {
        {{1, 5, 1}, {1, -3, 4}, -kMatrixVectorPi / 2},  // straight along +z
        {{1, 0, 1}, {1, 0, -4}, kMatrixVectorPi / 2},   // along -z
        {{0, 0, 0}, {2, 0, 0}, 0},         {{0, 0, 0}, {-2, 0, 0}, kMatrixVectorPi},
        {{0, 0, 0}, {1, 0, 1}, -kMatrixVectorPi / 4},  {{0, 0, 0}, {-1, 0, -1}, 3 * kMatrixVectorPi / 4},
        {{2, 0, 3}, {2, 9, 3}, 42.0f},  // same x and z: the fallback
    };
    for (const Case& c : cases) EXPECT_NEAR(Vector3::calcAngleY(c.a, c.b, 42.0f), c.angle, 1e-6) << c.angle;
}

TEST(Quaternion, RotateAndShortestArc) {
    const float h = std::sqrt(0.5f);
    expectVec(Quaternion::rotate({0, 0, h, h}, {1, 0, 0, 5}), 0, 1, 0, 5, "quarter turn about Z");
    expectVec(Quaternion::rotate({0, h, 0, h}, {1, 0, 0, 0}), 0, 0, -1, 0, "quarter turn about Y");

    Quaternion q;
    q.setShortestArc({0, 1, 0}, {0, 1, 0});
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 0);
    EXPECT_EQ(q.z, 0);
    EXPECT_EQ(q.w, 1);

    q.setShortestArc({1, 0, 0}, {0, 1, 0});
    expectVec({q.x, q.y, q.z, q.w}, 0, 0, h, h, "x onto y");

    const Vector3 dirs[] = {{1, 0, 0},       {0, 1, 0},        {0, 0, 1},
                            {0.6f, 0.8f, 0}, {0, -0.6f, 0.8f}, {0.48f, 0.6f, 0.64f}};
    for (const Vector3& a : dirs) {
        q.setShortestArc(a, {-a.x, -a.y, -a.z});
        EXPECT_EQ(q.w, 0.0f);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z, 1.0f, 1e-5);
        EXPECT_NEAR(q.x * a.x + q.y * a.y + q.z * a.z, 0.0f, 1e-5);  // axis perpendicular to a
        expectVec(Quaternion::rotate(q, {a.x, a.y, a.z, 1}), -a.x, -a.y, -a.z, 1, "half turn");
        for (const Vector3& b : dirs) {
            if (a.x * b.x + a.y * b.y + a.z * b.z < -0.99f) continue;
            q.setShortestArc(a, b);
            expectVec(Quaternion::rotate(q, {a.x, a.y, a.z, 0}), b.x, b.y, b.z, 0, "a onto b");
        }
    }
}

TEST(Matrix4, InverseAffineAndColumnScale) {
    Matrix4 m;
    m.setRotationY(0.6f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] *= 1.5f;
    m.m[3][0] = 2;
    m.m[3][1] = -1;
    m.m[3][2] = 4;
    Matrix4 inv = Matrix4::identity();
    inv.setInverseAffine(m);
    Vector4 p{0.3f, 5, -2, 1};
    Vector4 q = p;
    q.transform(q, m);
    q.transform(q, inv);
    EXPECT_NEAR(q.x, p.x, 1e-5f);
    EXPECT_NEAR(q.y, p.y, 1e-5f);
    EXPECT_NEAR(q.z, p.z, 1e-5f);
    EXPECT_EQ(inv.m[3][3], 1.0f);

    // A flat 3x3 part has no inverse: the output stays as it was.
    Matrix4 flat = Matrix4::identity();
    flat.m[1][1] = 0.0f;
    Matrix4 out = m;
    out.setInverseAffine(flat);
    EXPECT_EQ(out.m[0][0], m.m[0][0]);
    EXPECT_EQ(out.m[3][2], m.m[3][2]);

    Matrix4 s;
    s.scaleColumns(m, Vector4{2, 3, 4, 9});
    EXPECT_EQ(s.m[3][1], m.m[3][1] * 3);
    EXPECT_EQ(s.m[0][2], m.m[0][2] * 4);
    EXPECT_EQ(s.m[3][3], m.m[3][3]);
}

TEST(Matrix4, InverseOfATranslationAndOfARigidTransform) {
    Matrix4 t = Matrix4::identity();
    t.m[3][0] = 1;
    t.m[3][1] = 2;
    t.m[3][2] = 3;
    Matrix4 expected = Matrix4::identity();
    expected.m[3][0] = -1;
    expected.m[3][1] = -2;
    expected.m[3][2] = -3;
    Matrix4 inv;
    inv.setInverseAffine(t);
    matrixVectorExpectMat(inv, expected, 0.0f);

    // A quarter turn about Y, then a move: the rigid inverse undoes it, also
    // when written over its own input, and ignores a stray fourth column.
    Matrix4 r;
    r.setRotationY(kMatrixVectorPi / 2);
    r.m[3][0] = 4;
    r.m[3][1] = -2;
    r.m[3][2] = 7;
    r.m[0][3] = 5.0f;
    Matrix4 ri = r;
    EXPECT_EQ(TransformOps::setInverseRigid(&ri, &ri), &ri);
    EXPECT_EQ(ri.m[0][3], 0.0f);
    EXPECT_EQ(ri.m[3][3], 1.0f);
    r.m[0][3] = 0.0f;
    Matrix4 product;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += r.m[i][k] * ri.m[k][j];
            product.m[i][j] = sum;
        }
    matrixVectorExpectMat(product, Matrix4::identity(), 1e-5f);
    Matrix4 affine;
    affine.setInverseAffine(r);
    matrixVectorExpectMat(ri, affine, 1e-5f);
}

TEST(TransformOps, RotateXYZTurnsXThenYThenZ) {
    Quaternion q;
    const Vector4 zero{0, 0, 0, 9};
    TransformOps::setRotateXYZ(&q, &zero);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    const Vector4 halfTurn{kMatrixVectorPi, 0, 0, 0};
    TransformOps::setRotateXYZ(&q, &halfTurn);
    expectVec(Vector4{q.x, q.y, q.z, q.w}, 1, 0, 0, 0, "half turn about X");

    // The quaternion turns vectors as the matrix of the same angles does.
    const Vector4 angles{0.4f, -1.1f, 2.3f, 0};
    TransformOps::setRotateXYZ(&q, &angles);
    Matrix4 m;
    m.setRotationXYZ(angles.x, angles.y, angles.z);
    const Vector4 v{0.3f, -2.0f, 1.5f, 1.0f};
    const Vector4 byQuaternion = Quaternion::rotate(q, v);
    const Vector4 byMatrix = mul(v, m);
    expectVec(byQuaternion, byMatrix.x, byMatrix.y, byMatrix.z, 1.0f, "against the matrix");
}

TEST(TransformOps, RotateAxisTurnsAboutAUnitAxisAndKeepsW) {
    Vector4 v{1, 0, 0, 7};
    const Vector4 zAxis{0, 0, 1, 0};
    TransformOps::rotateAxis(&v, &v, &zAxis, kMatrixVectorPi / 2);
    expectVec(v, 0, 1, 0, 7, "x about z");

    // Any axis: the same as the axis-angle matrix; the part along the axis stays.
    const float k = 1.0f / std::sqrt(3.0f);
    const Vector4 axis{k, k, -k, 0};
    const Vector4 p{2, -1, 0.5f, 3};
    Vector4 turned;
    TransformOps::rotateAxis(&turned, &p, &axis, 0.9f);
    Matrix4 m;
    float s, c;
    sinCos(0.9f, &s, &c);
    m.setRotateAxisSinCos(axis, s, c);
    const Vector4 expected = mul(Vector4{p.x, p.y, p.z, 0}, m);
    expectVec(turned, expected.x, expected.y, expected.z, 3, "against the matrix");
    const float along = p.x * axis.x + p.y * axis.y + p.z * axis.z;
    EXPECT_NEAR(turned.x * axis.x + turned.y * axis.y + turned.z * axis.z, along, kMatrixVectorTol);
}
