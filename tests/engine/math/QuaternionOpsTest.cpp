#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace {

const float kQuarterTurn = 1.5707964f;

TEST(QuaternionOpsTest, SlerpEndsAndMiddle) {
    const Quaternion a{0, 0, 0, 1};
    const Quaternion b{0, 0, std::sin(kQuarterTurn / 2), std::cos(kQuarterTurn / 2)};
    Quaternion q;
    Quaternion::slerp(&q, a, b, 0.0f);
    EXPECT_NEAR(q.w, 1.0f, 1e-6f);
    Quaternion::slerp(&q, a, b, 1.0f);
    EXPECT_NEAR(q.z, b.z, 1e-6f);
    EXPECT_NEAR(q.w, b.w, 1e-6f);
    // Halfway: an eighth of a turn, close to the exact slerp.
    Quaternion::slerp(&q, a, b, 0.5f);
    EXPECT_NEAR(q.z, std::sin(kQuarterTurn / 4), 2e-3f);
    EXPECT_NEAR(q.w, std::cos(kQuarterTurn / 4), 2e-3f);
    // The short way: b negated gives the same rotation path.
    const Quaternion nb{-b.x, -b.y, -b.z, -b.w};
    Quaternion r;
    Quaternion::slerp(&r, a, nb, 0.5f);
    EXPECT_NEAR(r.z, q.z, 1e-6f);
    EXPECT_NEAR(r.w, q.w, 1e-6f);
    // Nearly equal quaternions blend linearly, not normalised.
    const Quaternion c{0, 0, 0.1f, 0.995f};
    Quaternion::slerp(&r, a, c, 0.5f);
    EXPECT_FLOAT_EQ(r.z, 0.05f);
    EXPECT_FLOAT_EQ(r.w, 0.9975f);
}

TEST(QuaternionOpsTest, AxisAngleArcAndEulerForms) {
    Vector4 aa;
    Quaternion::toAxisAngle(&aa, Quaternion{0, 0, 2 * std::sin(kQuarterTurn / 2), 2 * std::cos(kQuarterTurn / 2)});
    EXPECT_NEAR(aa.z, 1.0f, 2e-4f);
    EXPECT_NEAR(aa.w, kQuarterTurn, 1e-5f);
    Quaternion::toAxisAngle(&aa, Quaternion{1e-5f, 0, 0, 1});
    EXPECT_EQ(aa.z, 1.0f);
    EXPECT_EQ(aa.w, 0.0f);

    Quaternion q;
    Quaternion::setRotateArc(&q, Vector4{1, 0, 0, 9}, Vector4{0, 1, 0, 9});
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);

    Matrix4 m;
    m.setRotationXYZ(0.2f, -0.4f, 0.6f);
    Vector4 e{0, 0, 0, 7.0f};
    Matrix4::getRotateXYZ(&e, m);
    EXPECT_NEAR(e.x, 0.2f, 2e-4f);
    EXPECT_NEAR(e.y, -0.4f, 2e-4f);
    EXPECT_NEAR(e.z, 0.6f, 2e-4f);
    EXPECT_EQ(e.w, 7.0f);
}

}  // namespace
