#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/CLightSet.h"
#include "support/TestAllocator.h"

namespace {

TEST(LightSetTest, BlockLayoutCountsAndFactors) {
    EXPECT_EQ(vexa::CLightSet::BlockSize(0x8082), 592u);
    testsupport::TestAllocator heap;
    vexa::CLightSet* set = vexa::CLightSet::Create(0x8082, &heap);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(heap.lastTag, 7);
    vexa::S_DIRECTIONAL_LIGHT five[5] = {};
    five[1].direction[1] = 1.0f;
    set->SetDirectionalLights(5, five);
    EXPECT_EQ(set->Active(0), 2u);
    EXPECT_EQ(set->Directional()[1].direction[1], 1.0f);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(set->Ambient()) - set->block, 576);
    EXPECT_FALSE(set->AmbientActive());
    const float colour[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    set->SetAmbient(colour);
    EXPECT_TRUE(set->AmbientActive());
    EXPECT_EQ(set->Factors(0), nullptr);
    set->Release();

    set = vexa::CLightSet::Create(0x1000011, &heap);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(vexa::CLightSet::BlockSize(0x1000011), 32u + 64u + 16u);
    float* f = set->Factors(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f[i], 1.0f);
    EXPECT_EQ(set->Factors(1), f + 1);
    set->SetAmbient(colour);  // no ambient slot: ignored
    EXPECT_FALSE(set->AmbientActive());
    const float half = 0.5f;
    vexa::S_POINT_LIGHT point{};
    set->SetPointLights(1, &point, &half);
    EXPECT_EQ(f[1], 0.5f);
    EXPECT_EQ(set->Active(1), 1u);
    set->Release();
    heap.refuse = true;
    EXPECT_EQ(vexa::CLightSet::Create(1, &heap), nullptr);
    EXPECT_EQ(heap.live, 0);
}

TEST(LightSetTest, AttenuationAndCone) {
    vexa::S_SPOT_LIGHT spot{};
    spot.attenuation[1] = 7.0f;
    vexa::SetSpotLightAttenuation(&spot, 2.0f, 0.5f);
    EXPECT_EQ(spot.attenuation[0], 1.0f);
    EXPECT_EQ(spot.attenuation[1], 7.0f);
    EXPECT_FLOAT_EQ(spot.attenuation[2], 0.25f);
    EXPECT_EQ(spot.attenuation[3], 4.0f);
    vexa::SetSpotLightCone(&spot, 0.5f, 1.0f);
    const float factor = 1.0f / (std::cos(0.5f) - std::cos(0.25f));
    EXPECT_NEAR(spot.cone[3], factor, std::fabs(factor) * 1e-2f);
    EXPECT_NEAR(spot.cone[0], factor * std::cos(0.5f), std::fabs(factor) * 1e-2f);
    EXPECT_EQ(spot.cone[1], 0.5f);
}

}  // namespace
