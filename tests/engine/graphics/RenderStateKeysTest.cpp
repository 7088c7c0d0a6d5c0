#include <gtest/gtest.h>

#include "engine/graphics/RenderStateKeys.h"
#include "platform/GraphicsDeviceObjects.h"

namespace {

using vexa::SamplerKey;

SamplerKey sampler(uint16_t w0, uint16_t w1, float bias = 0.0f) {
    SamplerKey k;
    k.word0 = w0;
    k.word1 = w1;
    k.lodBias = bias;
    return k;
}

TEST(RenderStateKeys, SamplerDescriptions) {
    struct Case {
        const char* what;
        SamplerKey key;
        uint32_t filter, u, v, w, anisotropy, comparison;
        float minLod, maxLod;
    } cases[] = {
        {"point, no mips, wrap", sampler(0, 0), 0x00, 1, 1, 1, 1, 1, 0.0f, 0.0f},
        {"trilinear, clamp/mirror/border", sampler(1 | 2 << 2 | 3 << 4 | 1 << 10 | 1 << 12 | 2 << 14, 0), 0x15, 3, 2,
         4, 1, 1, 0.0f, 3.4028235e38f},
        {"point mips from level 3", sampler(3 << 6 | 1 << 14, 0), 0x00, 1, 1, 1, 1, 1, 3.0f, 3.4028235e38f},
        {"no mips, minimum level 3", sampler(3 << 6, 0), 0x00, 1, 1, 1, 1, 1, 0.0f, 3.0f},
        {"anisotropic x16", sampler(2 << 10 | 2 << 14, 7), 0x55, 1, 1, 1, 16, 1, 0.0f, 3.4028235e38f},
        {"comparison less-equal", sampler(1 << 10 | 1 << 12, 1 << 3 | 3 << 4), 0x94, 1, 1, 1, 1, 4, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::GpuSamplerDesc d = vexa::MakeSamplerDesc(c.key);
        EXPECT_EQ(d.filter, c.filter);
        EXPECT_EQ(d.addressU, c.u);
        EXPECT_EQ(d.addressV, c.v);
        EXPECT_EQ(d.addressW, c.w);
        EXPECT_EQ(d.maxAnisotropy, c.anisotropy);
        EXPECT_EQ(d.comparison, c.comparison);
        EXPECT_FLOAT_EQ(d.minLod, c.minLod);
        EXPECT_FLOAT_EQ(d.maxLod, c.maxLod);
    }
    const SamplerKey biased = sampler(0x1234, 5, -1.5f);
    EXPECT_EQ(SamplerKey::fromPacked(biased.packed()).packed(), biased.packed());
    EXPECT_TRUE(SamplerKey::none().isNone());
    EXPECT_FALSE(SamplerKey{}.isNone());
}

TEST(RenderStateKeys, BlendFactorTablesFollowTheEngineNumbering) {
    // Engine colour factors 6-9 name destination colour before destination
    // alpha; the alpha table folds colour factors onto alpha ones.
    const uint8_t color[] = {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11};
    const uint8_t alpha[] = {1, 2, 5, 6, 5, 6, 7, 8, 7, 8, 11};
    for (uint32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(vexa::GpuColorFactor(i), color[i]) << i;
        EXPECT_EQ(vexa::GpuAlphaFactor(i), alpha[i]) << i;
    }
    // Value 0x554400 is source alpha / inverse source alpha for colour and alpha.
    const uint32_t f = vexa::BlendValueToFlagFields(0x554400);
    EXPECT_EQ((f >> 8) & 0xF, 4u);
    EXPECT_EQ((f >> 12) & 0xF, 5u);
    EXPECT_EQ((f >> 19) & 0xF, 4u);
    EXPECT_EQ((f >> 23) & 0xF, 5u);
    EXPECT_EQ(f & ~vexa::kBlendValueFields, 0u);
}

}  // namespace
