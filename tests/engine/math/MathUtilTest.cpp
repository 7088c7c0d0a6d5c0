#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/math/MathUtil.h"

namespace {
constexpr float kMathUtilPi = 3.14159265f;
}

TEST(MathUtil, FastSineAndCosineAreExactAtZeroAndCloseElsewhere) {
    EXPECT_EQ(MathUtil::fastSin(0.0f), 0.0f);
    EXPECT_EQ(MathUtil::fastCos(0.0f), 1.0f);
    float s = 5, c = 5;
    sinCos(0.0f, &s, &c);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(c, 1.0f);

    // Hand values: the polynomials around the three branch limits.
    struct Case {
        float a, sin, cos;
    } cases[] = {
        {kMathUtilPi / 6, 0.5f, 0.8660254f},       {kMathUtilPi / 4, 0.7071068f, 0.7071068f},
        {kMathUtilPi / 3, 0.8660254f, 0.5f},       {kMathUtilPi / 2, 1.0f, 0.0f},
        {2 * kMathUtilPi / 3, 0.8660254f, -0.5f},  {kMathUtilPi, 0.0f, -1.0f},
        {4 * kMathUtilPi / 3, -0.8660254f, -0.5f}, {3 * kMathUtilPi / 2, -1.0f, 0.0f},
        {0.6683185f, 0.6196f, 0.7849f},    {0.9083185f, 0.7885f, 0.6150f},
        {-kMathUtilPi / 6, -0.5f, 0.8660254f},     {20.0f, 0.9129453f, 0.4080821f},
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(MathUtil::fastSin(k.a), k.sin, 1e-4) << k.a;
        EXPECT_NEAR(MathUtil::fastCos(k.a), k.cos, 1e-4) << k.a;
        sinCos(k.a, &s, &c);
        EXPECT_EQ(s, MathUtil::fastSin(k.a)) << k.a;
        EXPECT_EQ(c, MathUtil::fastCos(k.a)) << k.a;
    }
}

TEST(MathUtil, FastSineIsOddCosineEvenAndAnglesWrapAtTwoPi) {
    for (float a = 0.05f; a < 13.0f; a += 0.37f) {
        EXPECT_EQ(MathUtil::fastSin(-a), -MathUtil::fastSin(a)) << a;
        EXPECT_EQ(MathUtil::fastCos(-a), MathUtil::fastCos(a)) << a;
        EXPECT_NEAR(MathUtil::fastSin(a), std::sin(a), 1e-4) << a;
        EXPECT_NEAR(MathUtil::fastCos(a), std::cos(a), 1e-4) << a;
    }
    const float wrapped = 7.0f - 6.2831855f;
    EXPECT_EQ(MathUtil::fastSin(7.0f), MathUtil::fastSin(wrapped));
    EXPECT_EQ(MathUtil::fastCos(7.0f), MathUtil::fastCos(wrapped));
}

TEST(MathUtil, HugeAndNonFiniteAnglesReturn) {
    // Repeated subtraction of 2 pi stops changing such values; the functions
    // must still come back.
    EXPECT_LE(std::fabs(MathUtil::fastSin(1e30f)), 1.0001f);
    EXPECT_LE(std::fabs(MathUtil::fastCos(3e9f)), 1.0001f);
    EXPECT_TRUE(std::isnan(MathUtil::fastSin(INFINITY)));
    EXPECT_TRUE(std::isnan(MathUtil::fastCos(NAN)));
}
