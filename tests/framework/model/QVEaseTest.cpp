#include <gtest/gtest.h>

#include "framework/model/QVEnvelope.h"

using brisal::QVEnvelope;

namespace {

struct EaseCase {
    int type;
    const char* name;
    float mid;  // normalised value half-way, from the standard equations
};

// Half-way values of the classic easing equations on 0..1.
constexpr EaseCase kCases[] = {
    {0, "sine in", 0.2928932f},     {1, "sine out", 0.7071068f},    {2, "sine in-out", 0.5f},
    {3, "quad in", 0.25f},          {4, "quad out", 0.75f},         {5, "quad in-out", 0.5f},
    {6, "cubic in", 0.125f},        {7, "cubic out", 0.875f},       {8, "cubic in-out", 0.5f},
    {9, "quart in", 0.0625f},       {10, "quart out", 0.9375f},     {11, "quart in-out", 0.5f},
    {12, "quint in", 0.03125f},     {13, "quint out", 0.96875f},    {14, "quint in-out", 0.5f},
    {15, "expo in", 0.03125f},      {16, "expo out", 0.96875f},     {17, "expo in-out", 0.5f},
    {18, "circ in", 0.1339746f},    {19, "circ out", 0.8660254f},   {20, "circ in-out", 0.5f},
    {21, "back in", -0.0876975f},   {22, "back out", 1.0876975f},   {23, "back in-out", 0.5f},
    {24, "elastic in", -0.015625f}, {25, "elastic out", 1.015625f}, {26, "elastic in-out", 0.5f},
    {27, "bounce in", 0.234375f},   {28, "bounce out", 0.765625f},  {29, "bounce in-out", 0.5f},
    {30, "linear", 0.5f},
};

TEST(QVEase, EveryTypeStartsAtBEndsAtEAndPassesItsMidpoint) {
    static_assert(sizeof(kCases) / sizeof(kCases[0]) == QVEnvelope::kEaseCount);
    for (const EaseCase& c : kCases) {
        EXPECT_NEAR(QVEnvelope::calcEase(c.type, 0.0f, 0.0f, 1.0f, 1.0f), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(QVEnvelope::calcEase(c.type, 1.0f, 0.0f, 1.0f, 1.0f), 1.0f, 1e-5f) << c.name;
        EXPECT_NEAR(QVEnvelope::calcEase(c.type, 0.5f, 0.0f, 1.0f, 1.0f), c.mid, 1e-5f) << c.name;
        // The same shape on another range and duration: e is the end value.
        EXPECT_NEAR(QVEnvelope::calcEase(c.type, 0.0f, 2.0f, 6.0f, 3.0f), 2.0f, 1e-4f) << c.name;
        EXPECT_NEAR(QVEnvelope::calcEase(c.type, 3.0f, 2.0f, 6.0f, 3.0f), 6.0f, 1e-4f) << c.name;
        EXPECT_NEAR(QVEnvelope::calcEase(c.type, 1.5f, 2.0f, 6.0f, 3.0f), 2.0f + 4.0f * c.mid, 1e-4f)
            << c.name;
    }
}

TEST(QVEase, ExactEndsOfTheExponentialForms) {
    EXPECT_EQ(QVEnvelope::calcEase(15, 0.0f, 3.0f, 7.0f, 0.7f), 3.0f);
    EXPECT_NEAR(QVEnvelope::calcEase(15, 1e-6f, 0.0f, 1.0f, 1.0f), 1.0f / 1024.0f, 1e-5f);
    EXPECT_EQ(QVEnvelope::calcEase(16, 0.7f, 3.0f, 7.0f, 0.7f), 7.0f);
    EXPECT_EQ(QVEnvelope::calcEase(17, 0.7f, 3.0f, 7.0f, 0.7f), 7.0f);
    EXPECT_EQ(QVEnvelope::calcEase(17, 0.0f, 3.0f, 7.0f, 0.7f), 3.0f);
}

TEST(QVEase, ElasticWithoutChangeStaysPut) {
    for (int type : {24, 25, 26}) {
        for (float t : {0.0f, 0.1f, 0.33f, 0.5f, 0.9f, 1.0f}) {
            EXPECT_FLOAT_EQ(QVEnvelope::calcEase(type, t, 5.0f, 5.0f, 1.0f), 5.0f) << type << " " << t;
        }
    }
}

TEST(QVEase, OvershootingFormsLeaveTheRange) {
    float lowest = 0.0f;
    float highest = 1.0f;
    for (int type : {21, 22, 24, 25}) {
        for (int i = 1; i < 100; ++i) {
            const float v = QVEnvelope::calcEase(type, i / 100.0f, 0.0f, 1.0f, 1.0f);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 1.05f);
}

}  // namespace
