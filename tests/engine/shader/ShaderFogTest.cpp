#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/shader/CShader.h"

namespace {

using namespace vexa;

std::vector<float> vec(const float* v) { return {v[0], v[1], v[2], v[3]}; }

S_FOG_PARAM record(std::uint32_t kind, float start, float end) {
    S_FOG_PARAM f;
    f.kind = kind;
    f.start = start;
    f.end = end;
    f.colour[0] = 0.25f;
    f.colour[3] = 1.0f;
    f.density = 0.5f;
    f.third = 0.75f;
    f.inScatter = 3.0f;
    return f;
}

TEST(ShaderFog, EveryModeHasItsVector) {
    const float L = std::log2(0.05f), r = 0.1f;
    struct Case {
        std::uint32_t mode, subMode, kind;
        std::vector<float> fog;
    };
    const Case cases[] = {
        {0, 0, 1, {0, 0, 0, 0}},
        {1, 0, 1, {-r, 20 * r, 0, 0}},
        {2, 0, 1, {L * r, -10 * L * r, 0, 0}},
        {3, 0, 1, {L / 300.0f, -100 * (L / 300.0f), 0, 0}},
        {4, 0, 1, {r, -10 * r, 0, 0}},
        {5, 0, 2, {L * r, -10 * L * r, 0, 2.0f}},  // kind 2 picks the mode-2 formula
        {5, 0, 4, {0, 0, 0, 4.0f}},               // no formula for kind 4
        {6, 0, 1, {0.5f, 20, 0, 0}},
        {7, 0, 1, {0.5f, 2.0f, 0.75f, 3.0f}},
        {1, 1, 1, {r, -10 * r, 0, 0}},
        {2, 1, 1, {-L * r, L * 10 * r, 0, 0}},
        {3, 1, 1, {std::sqrt(-L) * r, -std::sqrt(-L) * 10 * r, 0, 0}},
        {5, 1, 4, {r, -10 * r, 0, 4.0f}},
        {5, 1, 5, {0, 0, 0, 5.0f}},  // no factor: no fog
    };
    for (const Case& c : cases) {
        S_FOG_CONSTANTS out;
        ComputeFogConstants(record(c.kind, 10, 20), c.mode, c.subMode, true, &out);
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(out.fog[k], c.fog[k]) << "mode " << c.mode << " sub " << c.subMode << " lane " << k;
    }
}

TEST(ShaderFog, EdgesOfTheFormulas) {
    S_FOG_CONSTANTS out;
    // Start equal to end: r is FLT_MAX.
    ComputeFogConstants(record(1, 2, 2), 1, 0, true, &out);
    EXPECT_EQ(out.fog[0], -FLT_MAX);
    EXPECT_EQ(out.fog[1], 2.0f * FLT_MAX);
    ComputeFogConstants(record(1, 2, 2), 3, 0, true, &out);
    EXPECT_EQ(out.fog[0], -FLT_MAX);
    // Inactive fog in mode 1: (0, 1, 0, 0) in sub-mode 0, zero in sub-mode 1.
    ComputeFogConstants(record(0, 10, 20), 1, 0, true, &out);
    EXPECT_EQ(vec(out.fog), (std::vector<float>{0, 1, 0, 0}));
    ComputeFogConstants(record(1, 10, 20), 1, 1, false, &out);
    EXPECT_EQ(vec(out.fog), (std::vector<float>{0, 0, 0, 0}));
    // Mode 7 with no density.
    S_FOG_PARAM f = record(1, 10, 20);
    f.density = 0;
    ComputeFogConstants(f, 7, 0, true, &out);
    EXPECT_FLOAT_EQ(out.fog[0], 1.1920929e-5f);
    EXPECT_NEAR(out.fog[1], 83886.08f, 0.01f);
    EXPECT_TRUE(out.scatteringDirty);
    // Inactive mode 7 writes its scattering rows at once.
    ComputeFogConstants(f, 7, 0, false, &out);
    EXPECT_TRUE(out.scatWritten);
    EXPECT_EQ(out.scat[0][3], 10.0f);
    EXPECT_EQ(out.scat[1][3], 20.0f);
    EXPECT_EQ(out.scat[3][3], 1.0f);
    // Active mode 4 keeps cFog.
    ComputeFogConstants(record(1, 10, 20), 4, 0, true, &out);
    EXPECT_TRUE(out.keepColour);
    // Mode 6: the layered pair.
    S_FOG_PARAM layered = record(1, 10, 20);
    layered.density = 15;  // layer height
    layered.third = 2;     // blend clamped to 1
    layered.colour2[0] = 0.125f;
    ComputeFogConstants(layered, 6, 0, true, &out);
    ASSERT_TRUE(out.layered);
    EXPECT_EQ(vec(out.layer1), (std::vector<float>{-0.2f, -0.2f, 1.0f, 0.0f}));
    EXPECT_EQ(out.layer2[0], 0.125f);
}

TEST(ShaderFog, ScatteringRows) {
    S_FOG_PARAM f = record(1, 10, 20);
    f.rayleigh[0] = 0;  // channel 0: no division
    f.rayleigh[1] = 1;
    f.mie[0] = 2;
    f.mie[1] = 1;
    f.scale = 4;
    f.asymmetry = 0.5f;
    const float light[3] = {1, 1, 1};
    float scat[4][4] = {};
    ComputeScatteringMode7(f, light, scat);
    const float m = (1 - 0.25f) * 0.07957747f;
    EXPECT_FLOAT_EQ(scat[3][0], m * 2 * 2);      // F = betaM = 2
    EXPECT_FLOAT_EQ(scat[3][1], m * 1 * (4 / 2.0f));  // F = K / (betaR + betaM)
    EXPECT_FLOAT_EQ(scat[3][3], 1.25f);
    EXPECT_FLOAT_EQ(scat[2][3], -1.0f);
    EXPECT_EQ(scat[0][3], 10.0f);
    const float ambient[4] = {0.5f, 0.5f, 0.5f, 0.25f};
    ComputeScatteringMode4(f, nullptr, ambient, scat);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(scat[2][c], 0.0f);
        EXPECT_EQ(scat[3][c], 0.0f);
    }
    EXPECT_FLOAT_EQ(scat[1][0], 1.5f);
    EXPECT_FLOAT_EQ(scat[0][1], 2 * -1.4426950f);
}

}  // namespace
