#include <algorithm>
#include <numeric>

#include "ShaderClassRig.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CNoiseShader.h"

namespace {

using namespace vexa;
using namespace shaderrig;

TEST(NoisePermutation, SeedsGiveFixedShufflesOfAllBytes) {
    // The walk s = s * 69069 + 1 from the seed swaps p[i] with p[(s >> 16) & 255].
    struct Case {
        std::uint32_t seed;
        std::vector<int> head;
    };
    const Case cases[] = {
        {0, {189, 1, 71, 170, 149, 231, 199, 4}},
        {1, {188, 89, 70, 27, 132, 230, 55, 215}},
    };
    for (const Case& c : cases) {
        std::uint8_t p[256];
        BuildNoisePermutation(c.seed, p);
        EXPECT_EQ(std::vector<int>(p, p + 8), c.head) << c.seed;
        std::vector<int> sorted(p, p + 256);
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(256);
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(sorted, all) << "a permutation";
        std::uint8_t again[256];
        BuildNoisePermutation(c.seed, again);
        EXPECT_TRUE(std::equal(p, p + 256, again));
    }
}

class NoiseShaderTest : public ShaderClassRig {};

TEST_F(NoiseShaderTest, DrawRebuildsForANewSeedAndScalesTheRanges) {
    RigProgram p;
    p.constants = {{"vSamplingRangeU"}, {"vSamplingRangeV"}, {"vSamplingOffset"}, {"nOctave"}, {"vPersistence"},
                   {"vNoiseScale"}};
    p.samplerLists.push_back({0, {{128, 0, 3, 0, "permutation"}}});
    auto* s = make<CNoiseShader>(p);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->permutation, nullptr);
    EXPECT_EQ(s->appliedSeed, 0u);
    CTexture* target = device_->CreateRenderTexture(64, 32, 1, 1, 0, false);
    ASSERT_NE(target, nullptr);
    CRenderSurface* surface = target->Surface(0);
    ASSERT_TRUE(list->PushColorTargets(&surface, 1, true, 0, 0));

    SNoiseParams params;
    const std::uint32_t octaves[4] = {1, 2, 3, 4};
    std::copy(octaves, octaves + 4, params.octaves);
    for (int c = 0; c < 4; ++c) {
        params.rangeU[c] = 1.0f;
        params.rangeV[c] = 2.0f;
        params.offset[c] = float(c);
        params.persistence[c] = 0.5f;
        params.scale[c] = 3.0f;
    }
    ASSERT_TRUE(s->BeginDraw());
    const auto commands = record([&] { ASSERT_TRUE(s->Draw(params)); });
    EXPECT_EQ(s->appliedSeed, 1u) << "the first draw applies the requested seed";
    // f = 1 / 2^(octaves - 1).
    EXPECT_EQ(uploaded("vSamplingRangeU", 4, 0), (std::vector<float>{64, 32, 16, 8}));
    EXPECT_EQ(uploaded("vSamplingRangeV", 4, 0), (std::vector<float>{64, 32, 16, 8}));
    EXPECT_EQ(uploaded("vSamplingOffset"), (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(uploaded("vNoiseScale"), (std::vector<float>{3, 3, 3, 3}));
    EXPECT_EQ(s->pixelTextures[3], reinterpret_cast<std::uint64_t>(&s->permutation->body));
    int draws = 0;
    for (const auto& c : commands) draws += c.opcode == 45;
    EXPECT_EQ(draws, 1);
    s->EndDraw();
    list->PopRenderTargets(0);
    list->Present();
    target->Release();
}

// Each noise draw counts against the display list's pending submissions:
// every 32nd hands the recorded segment over.
TEST_F(NoiseShaderTest, DrawsCountTowardsTheSegmentHandOver) {
    RigProgram p;
    p.constants = {{"vSamplingRangeU"}, {"nOctave"}};
    auto* s = make<CNoiseShader>(p);
    ASSERT_NE(s, nullptr);
    CTexture* target = device_->CreateRenderTexture(16, 16, 1, 1, 0, false);
    ASSERT_NE(target, nullptr);
    CRenderSurface* surface = target->Surface(0);
    ASSERT_TRUE(list->PushColorTargets(&surface, 1, true, 0, 0));
    SNoiseDesc desc{};
    desc.octaves = 1;
    ASSERT_TRUE(s->BeginDraw());
    const std::uint32_t start = list->stats().segments;
    int first = 0;
    for (int i = 1; i <= 32 && !first; ++i) {
        ASSERT_TRUE(s->DrawSimple(desc));
        if (list->stats().segments != start) first = i;
    }
    ASSERT_GT(first, 0) << "no hand-over within 32 draws";
    EXPECT_EQ(list->stats().segments, start + 1);
    for (int i = 1; i <= 32; ++i) {
        ASSERT_TRUE(s->DrawSimple(desc));
        EXPECT_EQ(list->stats().segments, start + (i == 32 ? 2u : 1u)) << i;
    }
    s->EndDraw();
    list->PopRenderTargets(0);
    list->Present();
    target->Release();
}

}  // namespace
