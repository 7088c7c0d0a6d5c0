#include <gtest/gtest.h>

#include <vector>

#include "engine/shader/CShader.h"
#include "engine/shader/ShaderLights.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

std::vector<float> row(const float* v) { return {v[0], v[1], v[2], v[3]}; }

const float kEye[4] = {5, 6, 7, 1};

TEST(LightSetUp, FillersWithoutLights) {
    S_LIGHT_LISTS none;
    const std::uint32_t request[4] = {2, 1, 1, 1};
    S_LIGHT_ARRAYS a;
    AssembleLightArrays(none, none, request, nullptr, kEye, nullptr, &a);
    EXPECT_EQ(a.counts[0], 4u);  // litDir: directional 2, spot 1, hemisphere 1
    for (int k = 0; k < 4; ++k) EXPECT_EQ(row(a.dir[k]), (std::vector<float>{0, 1, 0, 0}));
    EXPECT_EQ(a.counts[1], 2u);
    EXPECT_EQ(row(a.pos[1]), row(kEye));
    EXPECT_EQ(a.counts[2], 5u);
    EXPECT_EQ(row(a.col[4]), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(a.counts[4], 2u);
    EXPECT_EQ(row(a.att[1]), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_EQ(a.counts[6], 1u);
    EXPECT_EQ(row(a.occ[0]), (std::vector<float>{1, 1, 1, 1}));
}

TEST(LightSetUp, EnvironmentLightsFirstThenTheContextsUpToTheRequest) {
    // Directional records {direction, colour}; point records {position,
    // colour, ambient, attenuation}.
    std::vector<float> envDir, envPoint, ctxDir, ctxPoint;
    for (int j = 0; j < 3; ++j) envDir.insert(envDir.end(), {0, 0, float(j), 0, float(10 + j), 0, 0, 1});
    ctxDir.insert(ctxDir.end(), {9, 9, 9, 0, 99, 0, 0, 1});
    envPoint.insert(envPoint.end(), {1, 0, 0, 1, 20, 0, 0, 1, 30, 0, 0, 1, 40, 0, 0, 0});
    for (int j = 0; j < 2; ++j)
        ctxPoint.insert(ctxPoint.end(), {float(2 + j), 0, 0, 1, float(21 + j), 0, 0, 1, 0, 0, 0, 0, 41, 0, 0, 0});
    S_LIGHT_LISTS env, ctx;
    env.counts[kLightDirectional] = 3;
    env.lists[kLightDirectional] = envDir.data();
    env.counts[kLightPoint] = 1;
    env.lists[kLightPoint] = envPoint.data();
    ctx.counts[kLightDirectional] = 1;
    ctx.lists[kLightDirectional] = ctxDir.data();
    ctx.counts[kLightPoint] = 2;
    ctx.lists[kLightPoint] = ctxPoint.data();
    const std::uint32_t request[4] = {2, 4, 0, 0};
    const float dirOcc[3] = {0.5f, 0.25f, 0.125f}, pointOcc[1] = {0.75f};
    const float* occlusion[3] = {dirOcc, pointOcc, nullptr};
    S_LIGHT_ARRAYS a;
    AssembleLightArrays(env, ctx, request, occlusion, kEye, nullptr, &a);
    // Only the first two environment directional lights; the context's is ignored.
    EXPECT_EQ(a.used[kLightDirectional], 2u);
    EXPECT_EQ(a.col[0][0], 10.0f);
    EXPECT_EQ(a.col[1][0], 11.0f);
    // Points: environment 0, context 0, context 1, one filler.
    EXPECT_EQ(a.used[kLightPoint], 3u);
    EXPECT_EQ(a.pos[0][0], 1.0f);
    EXPECT_EQ(a.pos[1][0], 2.0f);
    EXPECT_EQ(a.pos[2][0], 3.0f);
    EXPECT_EQ(row(a.pos[3]), row(kEye));
    EXPECT_EQ(a.att[2][0], 41.0f);
    EXPECT_EQ(row(a.att[3]), (std::vector<float>{1, 0, 0, 0}));
    // Occlusion: environment lights from the binding, context lights 1.
    EXPECT_EQ(a.counts[6], 2u);
    EXPECT_EQ(row(a.occ[0]), (std::vector<float>{0.5f, 0.25f, 0.75f, 1.0f}));
    EXPECT_EQ(row(a.occ[1]), (std::vector<float>{1, 1, 1, 1}));
}

TEST(LightSetUp, TransformedFormMovesDirectionsAndPositions) {
    std::vector<float> dir = {0, 0, 2, 0, 1, 1, 1, 1};
    std::vector<float> point = {1, 2, 3, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0};
    S_LIGHT_LISTS env, none;
    env.counts[kLightDirectional] = 1;
    env.lists[kLightDirectional] = dir.data();
    env.counts[kLightPoint] = 1;
    env.lists[kLightPoint] = point.data();
    // Swaps x and z and moves by (10, 0, 0).
    const float m[16] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 0, 0, 1};
    const S_LIGHT_TRANSFORM t{m, true};
    const std::uint32_t request[4] = {2, 2, 0, 0};
    S_LIGHT_ARRAYS a;
    AssembleLightArrays(env, none, request, nullptr, kEye, &t, &a);
    EXPECT_EQ(row(a.dir[0]), (std::vector<float>{1, 0, 0, 0}));  // (2, 0, 0) made unit length
    EXPECT_EQ(row(a.dir[1]), (std::vector<float>{0, 1, 0, 0}));  // filler kept
    EXPECT_EQ(row(a.pos[0]), (std::vector<float>{13, 2, 1, 1}));
    EXPECT_EQ(row(a.pos[1]), row(kEye));
}

TEST(LightSetUp, OcclusionFloatsPackFourToAVector) {
    S_LIGHT_LISTS none;
    S_LIGHT_ARRAYS a;
    const std::uint32_t three[4] = {1, 1, 1, 0}, five[4] = {3, 2, 0, 0}, many[4] = {40, 40, 40, 40};
    AssembleLightArrays(none, none, three, nullptr, kEye, nullptr, &a);
    EXPECT_EQ(a.counts[6], 1u);
    AssembleLightArrays(none, none, five, nullptr, kEye, nullptr, &a);
    EXPECT_EQ(a.counts[6], 2u);
    // Requests beyond eight lights a kind are clamped to the arrays' room.
    AssembleLightArrays(none, none, many, nullptr, kEye, nullptr, &a);
    EXPECT_EQ(a.counts[0], 24u);
    EXPECT_EQ(a.counts[2], 32u);
    EXPECT_EQ(a.counts[6], 6u);
}

// Per kind: Ek = min(environment, R) environment lights, then context
// lights up to R in all; the context keeps the totals it last used.
TEST(LightSetUp, CountsTakenPerKindAreKeptByTheContext) {
    testsupport::TestAllocator heap;
    CShaderContext ctx;
    ASSERT_TRUE(ctx.InitializeSystemSets(nullptr, &heap));
    float records[8][6][4] = {};
    struct Case {
        std::uint32_t environment[4];
        std::uint32_t context[4];
        std::uint32_t request[4];
        std::uint8_t used[4];
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {2, 1, 1, 1}, {0, 0, 0, 0}},
        {{3, 0, 0, 0}, {2, 0, 0, 0}, {2, 0, 0, 0}, {2, 0, 0, 0}},  // the context's are ignored
        {{0, 1, 0, 0}, {0, 2, 0, 0}, {0, 4, 0, 0}, {0, 3, 0, 0}},  // one filler after them
        {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 2, 3, 0}, {1, 2, 2, 0}},
        {{0, 0, 0, 0}, {2, 2, 2, 2}, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        S_SHADER_ENVIRONMENT env;
        for (std::uint32_t k = 0; k < 4; ++k) {
            env.lightCounts[k] = c.environment[k];
            env.lights[k] = &records[0][0][0];
        }
        ctx.SetEnvironment(&env);
        ctx.SetDirLights(c.context[0], &records[0][0][0]);
        ctx.SetPointLights(c.context[1], &records[0][0][0]);
        ctx.SetSpotLights(c.context[2], &records[0][0][0]);
        ctx.SetHemiLights(c.context[3], &records[0][0][0]);
        const std::vector<int> expected(c.used, c.used + 4);
        std::fill_n(ctx.lastLightCounts, 4, 0xFF);
        ctx.RecordLightCounts(c.request);
        EXPECT_EQ(std::vector<int>(ctx.lastLightCounts, ctx.lastLightCounts + 4), expected);
        std::fill_n(ctx.lastLightCounts, 4, 0xFF);
        ctx.SetupLights(nullptr, c.request);
        EXPECT_EQ(std::vector<int>(ctx.lastLightCounts, ctx.lastLightCounts + 4), expected);
        // The transformed form leaves the counts as they were.
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::fill_n(ctx.lastLightCounts, 4, 0xFF);
        ctx.SetupLightsTransformed(nullptr, c.request, identity, false);
        EXPECT_EQ(ctx.lastLightCounts[0], 0xFF);
    }
    ctx.SetEnvironment(nullptr);
}

}  // namespace
