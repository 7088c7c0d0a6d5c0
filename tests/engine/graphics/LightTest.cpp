#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/graphics/Light.h"
#include "engine/math/Matrix4.h"

TEST(Light, SettersWriteOnlyTheirFields) {
    vexa::S_LIGHT light;
    std::memset(&light, 0, sizeof light);
    const float first[4] = {1, 0, 0, 9};
    const float second[4] = {0, 1, 0, 8};
    vexa::S_LIGHT::SetTwoColor(&light, 1.5f, 2.5f, second, first, 0.25f, 0.5f, 0.0f);
    EXPECT_EQ(light.kind, 4u);
    EXPECT_EQ(light.a, 1.5f);
    EXPECT_EQ(light.b, 2.5f);
    const float expectFirst[4] = {1, 0, 0, 0.5f};
    const float expectSecond[4] = {0, 1, 0, 0.25f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(light.color0[i], expectFirst[i]);
        EXPECT_EQ(light.color1[i], expectSecond[i]);
    }
    light.c = 3.0f;
    light.further1[2] = 6.0f;
    const float vec[4] = {0, 0, 0, 1};
    vexa::S_LIGHT::Set(&light, 2, 7.0f, 8.0f, vec);
    EXPECT_EQ(light.kind, 2u);
    EXPECT_EQ(light.vector[3], 1.0f);
    EXPECT_EQ(light.c, 3.0f);
    EXPECT_EQ(light.color0[3], 0.5f);
    EXPECT_EQ(light.color1[1], 1.0f);
    EXPECT_EQ(light.further1[2], 6.0f);
}

TEST(Light, AxisRotationMatrixTurnsByTheRightHandRule) {
    Matrix4 m;
    m.setRotateAxisSinCos(Vector4{0, 0, 1, 0}, 1.0f, 0.0f);  // 90 degrees about z
    EXPECT_NEAR(m(0, 1), 1.0f, 1e-6f);   // x turns into y
    EXPECT_NEAR(m(1, 0), -1.0f, 1e-6f);  // y turns into -x
    EXPECT_EQ(m(3, 3), 1.0f);
    m.setRotateAxisSinCos(Vector4{1, 0, 0, 0}, 1.0f, 0.0f);
    EXPECT_NEAR(m(1, 2), 1.0f, 1e-6f);  // y turns into z
}

TEST(Light, RotateAxesByAngularVector) {
    const float rows0[3][4] = {{1, 0, 0, 11}, {0, 1, 0, 12}, {0.3f, 0.4f, 0.5f, 13}};
    struct Case {
        float angular[4];
        float scale;
    } const unchanged[] = {
        {{0, 0, 0, 5}, 1.0f},
        {{1, 2, 3, 0}, 0.0f},
        {{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}, 1.0f},
    };
    for (const Case& c : unchanged) {
        float rows[3][4];
        std::memcpy(rows, rows0, sizeof rows);
        vexa::RotateAxesByAngularVector(rows, c.angular, c.scale);
        EXPECT_EQ(std::memcmp(rows, rows0, sizeof rows), 0);
    }

    float rows[3][4];
    std::memcpy(rows, rows0, sizeof rows);
    const float z[4] = {0, 0, 1, 99};
    vexa::RotateAxesByAngularVector(rows, z, 1.0f);
    EXPECT_NEAR(rows[0][0], 0.70710677f, 1e-6f);
    EXPECT_NEAR(rows[0][1], 0.70710677f, 1e-6f);
    EXPECT_EQ(rows[0][2], 0.0f);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(rows[r][3], rows0[r][3]);

    // Angle atan(length): a huge vector stays just short of 90 degrees, a
    // tiny one turns by about its length.
    std::memcpy(rows, rows0, sizeof rows);
    vexa::RotateAxesByAngularVector(rows, z, 1e6f);
    EXPECT_GT(rows[0][0], 0.0f);
    EXPECT_NEAR(rows[0][1], 1.0f, 1e-6f);
    std::memcpy(rows, rows0, sizeof rows);
    vexa::RotateAxesByAngularVector(rows, z, 1e-3f);
    EXPECT_NEAR(std::atan2(rows[0][1], rows[0][0]), 1e-3f, 1e-6f);
}
