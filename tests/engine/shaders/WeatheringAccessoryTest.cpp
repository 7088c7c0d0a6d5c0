#include <cmath>

#include "ShaderClassRig.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shaders/CWeatheringAccessory.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;
using Props = std::vector<std::pair<std::string, std::uint32_t>>;

class WeatheringTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        CWeatheringAccessoryCreator::Register();
        weather = CWeatheringParameter::Create(&heap);
        const float tint[4] = {0.2f, 0.1f, 0.9f, 0.5f};
        std::copy(tint, tint + 4, weather->tint);
        CWeatheringParameter::SetDefault(weather);
    }
    void TearDown() override {
        drop();
        CWeatheringParameter::SetDefault(nullptr);
        if (weather) weather->Release();
        ShaderClassRig::TearDown();
    }
    CShader* build(Props properties, std::vector<Constant> constants,
                   std::vector<testsupport::ProgramSampler> samplers = {}) {
        RigProgram p;
        p.constants = std::move(constants);
        p.accessories = {{"Weathering", 0, std::move(properties)}};
        if (!samplers.empty()) p.samplerLists = {{0, std::move(samplers)}};
        return make<CShader>(p);
    }
    std::uint32_t indexOf(const char* name) {
        std::int32_t i = -1;
        shader->FindParameterSet(name, &i);
        EXPECT_GE(i, 0) << name;
        return std::uint32_t(i);
    }
    // n floats of a float array constant, one element per register row.
    std::vector<float> elements(const char* name, std::uint32_t n) {
        std::vector<float> out;
        for (std::uint32_t k = 0; k < n; ++k) out.push_back(asFloat(images[1][offsets.at(name) / 4 + 4 * k]));
        return out;
    }
    CWeatheringParameter* weather = nullptr;
};

TEST(WeatheringCounts, PrefixOfEachClassTable) {
    struct Case {
        bool pb, autoDirt, hsv, weights, blend;
        std::uint32_t count;
    } cases[] = {
        {false, false, false, false, false, 7}, {false, false, false, false, true, 9},
        {false, false, true, false, false, 10}, {false, true, false, false, false, 12},
        {false, false, false, true, false, 7},  {true, false, false, false, false, 7},
        {true, false, false, false, true, 9},   {true, false, false, true, false, 10},
        {true, false, true, false, false, 11},  {true, true, true, true, true, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWeatheringAccessory::CountOf(c.pb, c.autoDirt, c.hsv, c.weights, c.blend), c.count)
            << c.pb << c.autoDirt << c.hsv << c.weights << c.blend;
}

TEST(WeatheringChannels, MaskGivesRunningChannelNumbers) {
    float out[7];
    CWeatheringAccessory::ChannelLayout(0b101101, out);
    const float want[7] = {4, 0, -1, 1, 2, -1, 3};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(out[k], want[k]) << k;
    CWeatheringAccessory::ChannelLayout(0, out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[6], -1.0f);
}

TEST(WeatheringAutoFade, CameraFactorAndSides) {
    // Weather towards -z: its yaw atan2(-x, -z) is 0, so alpha is the
    // material angle. A camera on +z: yaw 0, beta = the material angle.
    const float weather[3] = {0, 0, -1};
    struct Case {
        const char* what;
        float material, toEye[3], control[8];
        float want0, want1;
    } cases[] = {
        // Below the lower angle: A1; far from both side bands: t = 1.
        {"near side, camera factor low end", 0, {0, 0, 1}, {30, 0.25f, 60, 0.75f, 90, 10, 0, 0}, 0.25f, 0},
        // |beta| = 45 degrees between 30 and 60: halfway.
        {"camera factor interpolated", 0, {1, 0, 1}, {30, 0.25f, 60, 0.75f, 90, 10, 0, 0}, 0.5f, 0},
        // Above the higher angle: A3.
        {"camera factor high end", 0, {1, 0, -1}, {30, 0.25f, 60, 0.75f, 90, 10, 0, 0}, 0.75f, 0},
        // Equal control angles: the second pair counts as the lower one.
        {"equal angles, above", 0, {1, 0, 0}, {45, 0.9f, 45, 0.1f, 90, 10, 0, 0}, 0.9f, 0},
        // Material turned 120 degrees: alpha inside (c0, pi - c0) with c0 = 30: far side.
        {"far side", 2.0943952f, {0, 0, 1}, {0, 1, 0, 1, 30, 10, 0, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        float fade[4] = {0.3f, 0.3f, 0.7f, 0.8f};
        CWeatheringAccessory::AutoFade(c.material, c.toEye, weather, c.control, fade);
        EXPECT_NEAR(fade[0], c.want0, 1e-5f) << c.what;
        EXPECT_NEAR(fade[1], c.want1, 1e-5f) << c.what;
        EXPECT_EQ(fade[2], 0.7f) << c.what;
        EXPECT_EQ(fade[3], 0.8f) << c.what;
    }
}

TEST_F(WeatheringTest, WetnessAndBlendAgainstTheWeather) {
    struct Case {
        const char* what;
        float materialWet, weatherWet;
        std::uint32_t fixed;
        std::int32_t blendOverride;
        float minimumBlend, blend[4];
        std::vector<float> packed, packedBlend;
    } cases[] = {
        {"material wetness", 0.8f, 0, 0, 0, 0, {0.3f, 0.2f, 0, 0}, {0.08f, 0.04f, 0.36f}, {0.3f, 0.2f}},
        {"weather fixed", 0.9f, 0.2f, 1, 0, 0, {0.3f, 0.2f, 0, 0}, {0.02f, 0.01f, 0.09f}, {0.3f, 0.2f}},
        {"weather wetter", 0.1f, 2.0f, 0, 3, 0.5f, {0.3f, 0.2f, 0, 0}, {0.1f, 0.05f, 0.45f}, {3, 0.5f}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(build({{"IsPB", 0}, {"BlendMode", 1}}, {{"wtPkPrms"}, {"wtBldPkPrms"}}), nullptr) << c.what;
        weather->wetness = c.weatherWet;
        weather->wetnessFixed = c.fixed;
        weather->blendOverride = c.blendOverride;
        weather->minimumBlend = c.minimumBlend;
        PSet::SetFloat(shader->parameterSet, indexOf("wtWet"), c.materialWet);
        PSet::SetFloat4(shader->parameterSet, indexOf("wtBldPrms"), c.blend);
        beginAndCommit();
        EXPECT_TRUE(Near(uploaded("wtPkPrms", 3), c.packed)) << c.what;
        EXPECT_TRUE(Near(uploaded("wtBldPkPrms", 2), c.packedBlend)) << c.what;
        shader->End();
        drop();
    }
}

TEST_F(WeatheringTest, DirtFadesAndTheDirtTextureLayout) {
    struct Case {
        const char* what;
        Props properties;
        std::uint32_t fades;  // packed fade values
        bool texture;
    } cases[] = {
        {"non-PB, texture dirt", {{"IsPB", 0}, {"DirtMode", 1}}, 20, true},
        {"PB (IsPB absent), texture dirt", {{"DirtMode", 1}}, 32, true},
        {"dirt without texture", {{"IsPB", 0}, {"DirtMode", 2}}, 20, false},
    };
    for (const auto& c : cases) {
        ASSERT_NE(build(c.properties, {{"wtDtPkFdPrms", 32, 32}, {"wtDtPkTxPrms", 11, 11}}, {{50, 0, 6, 0, "texDirt"}}),
                  nullptr)
            << c.what;
        auto* a = static_cast<CWeatheringAccessory*>(shader->FindAccessory("Weathering"));
        for (int k = 0; k < 32; ++k) a->dirtFade[k] = k % 8 == 1 ? 2.0f : 0.1f * float(k % 8);
        const float mask[4] = {1, 0.5f, 0, 0};
        PSet::SetFloat4(shader->parameterSet, indexOf("wtDtMkFade"), mask);
        weather->minimumDirtFade[2] = 0.25f;
        CTexture* t = device_->CreateRenderTexture(4, 4, 1, 1, 0, false);
        const std::uint32_t words[2] = {1, 0b101101};
        t->SetUserProperty(CWeatheringAccessory::kChannelProperty, words, 8);
        shader->SetTextureByKind(CWeatheringAccessory::kDirtKind, bodyOf(t), t);
        const std::uint64_t before = bodyOf(rigTexture());
        shader->pixelTextures[6] = before;
        beginAndCommit();
        const std::vector<float> got = elements("wtDtPkFdPrms", c.fades);
        if (c.fades == 20) {
            // Layer g: columns 0, 2, 4, 5, 6 times max(fade g, minimum g).
            EXPECT_TRUE(Near(got, {0, 0.2f, 0.4f, 0.5f, 0.6f, 0, 0.1f, 0.2f, 0.25f, 0.3f, 0, 0.05f, 0.1f, 0.125f, 0.15f,
                                   0, 0, 0, 0, 0}))
                << c.what;
        } else {
            EXPECT_TRUE(Near(std::vector<float>(got.begin(), got.begin() + 8), {0, 1, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0}))
                << c.what << ": column 1 clamped to 1, column 7 zero";
            EXPECT_NEAR(got[16 + 1], 0.25f, 1e-6f) << c.what;
        }
        if (c.texture) {
            EXPECT_EQ(shader->pixelTextures[6], bodyOf(t)) << c.what;
            EXPECT_TRUE(Near(elements("wtDtPkTxPrms", 11), {1, 1, 1, 1, 4, 0, -1, 1, 2, -1, 3})) << c.what;
        } else {
            EXPECT_EQ(shader->pixelTextures[6], before) << c.what;
            EXPECT_TRUE(Near(elements("wtDtPkTxPrms", 11), {1, 1, 1, 1, 5, 0, 1, 2, 3, 4, -1})) << "untouched";
        }
        shader->End();
        drop();
        EXPECT_EQ(t->GetRefCount(), 1);
        t->Release();
        weather->minimumDirtFade[2] = 0;
    }
}

TEST_F(WeatheringTest, DirtModeZeroStopsAfterTheWetnessAndTheObjectIsHeld) {
    EXPECT_EQ(weather->GetRefCount(), 2);
    ASSERT_NE(build({{"IsPB", 0}}, {{"wtPkPrms"}, {"wtDtPkFdPrms", 20, 20}}), nullptr);
    EXPECT_EQ(weather->GetRefCount(), 3) << "the accessory took the default";
    auto* a = static_cast<CWeatheringAccessory*>(shader->FindAccessory("Weathering"));
    a->dirtFade[0] = 1;
    const float mask[4] = {1, 1, 1, 1};
    PSet::SetFloat4(shader->parameterSet, indexOf("wtDtMkFade"), mask);
    beginAndCommit();
    EXPECT_EQ(elements("wtDtPkFdPrms", 1)[0], 0.0f);
    shader->End();
    drop();
    EXPECT_EQ(weather->GetRefCount(), 2);
}

}  // namespace
