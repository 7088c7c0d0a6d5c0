#include <cmath>

#include "ShaderClassRig.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shaders/CIndexedRampAccessory.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;
using Props = std::vector<std::pair<std::string, std::uint32_t>>;

class IndexedRampTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        IndexedRamp::Register();
        IndexedRamp::SetModeOverride(IndexedRamp::kNoOverride);
        // A camera on +z looking at the origin.
        camera.eye[2] = 10;
        env.camera = &camera;
        ctx->SetEnvironment(&env);
    }
    void TearDown() override {
        drop();
        CIndexedRampParameter::SetDefault(nullptr);
        IndexedRamp::SetModeOverride(IndexedRamp::kNoOverride);
        ShaderClassRig::TearDown();
    }
    CShader* build(Props properties) {
        RigProgram p;
        p.constants = {{"indexedRampMode"}, {"rampTexHeight"}, {"maskUVOst"},   {"rampRimPackedParams", 2, 2},
                       {"rampSecondaryRimPackedParams", 2, 2}, {"rampHLLtDir"}, {"rampHHPkPrms", 5, 5},
                       {"rampIndex", 26, 26}, {"maskRotCS"}, {"spScale"}};
        p.accessories = {{"IndexedRamp", 0, std::move(properties)}};
        p.samplerLists = {{0, {{16, 0, 1, 0, "texRamp"}, {36, 0, 2, 0, "texMask"}, {45, 0, 3, 0, "texHair"}}}};
        return make<CShader>(p);
    }
    std::vector<float> rows(const char* name, std::uint32_t e, std::uint32_t n) {
        std::vector<float> out;
        for (std::uint32_t k = 0; k < n; ++k) out.push_back(asFloat(images[1][offsets.at(name) / 4 + 4 * e + k]));
        return out;
    }
    void setTimer(float x, float y, float z) {
        const float t[4] = {x, y, z, 0};
        PSet::SetFloat4(ctx->ParameterSet(kSlotSystem), ctxparam::vTimer, t);
    }
    S_SHADER_CAMERA camera;
    S_SHADER_ENVIRONMENT env;
};

TEST_F(IndexedRampTest, CountsFormsAndTheRequiredMode) {
    EXPECT_EQ(build({{"AdditionalMask", 1}}), nullptr) << "no Mode";
    drop();
    struct Case {
        Props properties;
        std::uint32_t count;
    } cases[] = {{{{"Mode", 3}}, 25}, {{{"Mode", 3}, {"HairHighlight", 1}}, 30}, {{{"Mode", 3}, {"HairHighlight", 0}}, 25}};
    for (const auto& c : cases) {
        ASSERT_NE(build(c.properties), nullptr);
        auto* a = static_cast<CIndexedRampAccessory*>(shader->FindAccessory("IndexedRamp"));
        EXPECT_EQ(a->block.count, c.count);
        drop();
    }
    ASSERT_NE(build({{"Mode", 3}, {"ParameterIndex", 1}}), nullptr);
    auto* a = static_cast<CIndexedRampAccessory*>(shader->FindAccessory("IndexedRamp"));
    a->indices[4] = 9;
    beginAndCommit();
    EXPECT_EQ(std::int32_t(images[1][offsets.at("rampIndex") / 4 + 4 * 4]), 9) << "array form: element 4 of 26";
    EXPECT_TRUE(Near(rows("maskRotCS", 0, 2), {0.70710677f, 0.70710677f}));
    EXPECT_TRUE(Near(rows("spScale", 0, 2), {10, 0.1f}));
    shader->End();
}

TEST_F(IndexedRampTest, RimPackingFromTheCameraOrTheHighlightDirection) {
    CIndexedRampParameter* p = CIndexedRampParameter::Create(&heap);
    ASSERT_NE(p, nullptr);
    // Rim set A1: no angle offsets, w values 0.25 and 0.5, colour (1, 0.5, 0).
    const float rim[7] = {0, 0, 0.25f, 0.5f, 1, 0.5f, 0};
    std::copy(rim, rim + 7, p->rimA1);
    const float up[3] = {0, 1, 0};
    std::copy(up, up + 3, p->highlightDirection);
    CIndexedRampParameter::SetDefault(p);
    struct Case {
        const char* what;
        Props properties;
        std::uint32_t useLight;
        std::vector<float> first;  // empty: not written
    } cases[] = {
        // Camera direction +z: yaw 0 turned to pi, pitch 0 -> light (0, 0, 1).
        {"mode 3 from the camera", {{"Mode", 3}}, 0, {0, 0, 1, 0.5f}},
        // Highlight straight up: pitch 90 degrees -> the light points up.
        {"mode 4 from the highlight direction", {{"Mode", 4}}, 0, {0, 1, 0, 0.5f}},
        {"mode 6 with the light flag", {{"Mode", 6}}, 1, {0, 1, 0, 0.5f}},
        {"mode 6 without the flag: camera", {{"Mode", 6}}, 0, {0, 0, 1, 0.5f}},
        {"mode 2: nothing", {{"Mode", 2}}, 0, {}},
        {"rim light off", {{"Mode", 3}, {"RimLightEffect", 0}}, 0, {}},
    };
    for (const auto& c : cases) {
        p->useLightDirection = c.useLight;
        ASSERT_NE(build(c.properties), nullptr) << c.what;
        beginAndCommit();
        if (c.first.empty()) {
            EXPECT_TRUE(Near(rows("rampRimPackedParams", 0, 4), {0, 0, 0, 0})) << c.what;
        } else {
            EXPECT_TRUE(Near(rows("rampRimPackedParams", 0, 4), c.first, 1e-4f)) << c.what;
            EXPECT_TRUE(Near(rows("rampRimPackedParams", 1, 4), {1, 0.5f, 0, 0.25f})) << c.what;
        }
        EXPECT_TRUE(Near(rows("rampHLLtDir", 0, 3), {0, 1, 0})) << c.what;
        shader->End();
        drop();
    }
    p->Release();
}

TEST_F(IndexedRampTest, ModeOverrideIsForcedButAFixedModeWins) {
    IndexedRamp::SetModeOverride(5);
    ASSERT_NE(build({{"Mode", 2}}), nullptr);
    beginAndCommit();
    EXPECT_EQ(std::int32_t(images[1][offsets.at("indexedRampMode") / 4]), 5);
    EXPECT_TRUE(Near(rows("rampRimPackedParams", 0, 4), {0, 0, 0, 0})) << "mode 2 computes no rim";
    shader->End();
    drop();
    // Mode ~0 follows the override: rim from the camera without an object.
    ASSERT_NE(build({{"Mode", 0xFFFFFFFFu}}), nullptr);
    beginAndCommit();
    EXPECT_TRUE(Near(rows("rampRimPackedParams", 0, 4), {0, 0, 1, 0}, 1e-4f));
    EXPECT_TRUE(Near(rows("rampRimPackedParams", 1, 4), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(rows("rampHLLtDir", 0, 3), {0, -1, 0})) << "no object: the initial direction";
    shader->End();
}

TEST_F(IndexedRampTest, RampHeightAndTextures) {
    ASSERT_NE(build({{"Mode", 1}, {"AdditionalMask", 1}}), nullptr);
    beginAndCommit();
    EXPECT_EQ(std::int32_t(images[1][offsets.at("rampTexHeight") / 4]), 1) << "no ramp texture";
    shader->End();
    CTexture* ramp = device_->CreateRenderTexture(4, 32, 1, 1, 0, false);
    shader->SetTextureByKind(CIndexedRampAccessory::kRampKind, bodyOf(ramp), ramp);
    const std::uint64_t mask = bodyOf(rigTexture());
    shader->SetTextureByKind(CIndexedRampAccessory::kMaskKind, mask, nullptr);
    beginAndCommit();
    EXPECT_EQ(std::int32_t(images[1][offsets.at("rampTexHeight") / 4]), 32);
    EXPECT_EQ(shader->pixelTextures[1], bodyOf(ramp));
    EXPECT_EQ(shader->pixelTextures[2], mask);
    shader->End();
    drop();
    EXPECT_EQ(ramp->GetRefCount(), 1);
    ramp->Release();
}

TEST_F(IndexedRampTest, HairHighlightBlock) {
    CIndexedRampParameter* p = CIndexedRampParameter::Create(&heap);
    ASSERT_NE(p, nullptr);
    // a0 0.5, a1 2, no angle offsets, the y axis turned 90 degrees, no
    // pitch or yaw from the light, scale (1, 2, 3).
    const float hair[10] = {0.5f, 2, 0, 0, 90, 0, 0, 1, 2, 3};
    std::copy(hair, hair + 10, p->hair);
    CIndexedRampParameter::SetDefault(p);
    ASSERT_NE(build({{"Mode", 3}, {"HairHighlight", 1}}), nullptr);
    CTexture* hairTexture = device_->CreateRenderTexture(4, 4, 1, 1, 0, false);
    shader->SetTextureByKind(CIndexedRampAccessory::kHairKind, reinterpret_cast<std::uint64_t>(&hairTexture->body),
                             hairTexture);
    beginAndCommit();
    // Rotation about y by 90 degrees: rows (c, 0, -s), (0, 1, 0), (s, 0, c).
    EXPECT_TRUE(Near(rows("rampHHPkPrms", 0, 3), {0, 0, -1}));
    EXPECT_TRUE(Near(rows("rampHHPkPrms", 1, 3), {0, 1, 0}));
    EXPECT_TRUE(Near(rows("rampHHPkPrms", 2, 3), {1, 0, 0}));
    EXPECT_TRUE(Near(rows("rampHHPkPrms", 3, 3), {1, 2, 3}));
    EXPECT_TRUE(Near(rows("rampHHPkPrms", 4, 3), {0.5f, 2, 0}));
    EXPECT_EQ(shader->pixelTextures[3], reinterpret_cast<std::uint64_t>(&hairTexture->body));
    shader->End();
    drop();
    hairTexture->Release();
    p->Release();
}

TEST_F(IndexedRampTest, MaskAnimationStepsOncePerPeriodAndKeepsItsPhaseOverHours) {
    float a[2], b[2];
    const float speed[2] = {0.3f, 1.25f};
    const float oneSecond[4] = {1.0f, 0, 3600, 0}, tenHours[4] = {1.0f, 10, 3600, 0};
    CIndexedRampAccessory::MaskPhase(speed, oneSecond, a);
    CIndexedRampAccessory::MaskPhase(speed, tenHours, b);
    EXPECT_NEAR(a[0], 0.3f, 1e-5f);
    EXPECT_NEAR(a[0], b[0], 1e-4f);
    EXPECT_NEAR(a[1], b[1], 1e-4f);

    CIndexedRampParameter* p = CIndexedRampParameter::Create(&heap);
    ASSERT_NE(p, nullptr);
    p->maskSpeed[0] = 1.0f;
    p->maskSpeed[1] = 0.0f;
    p->maskStepPeriod = 0.5f;
    CIndexedRampParameter::SetDefault(p);
    ASSERT_NE(build({{"Mode", 1}, {"AdditionalMaskUVAnimation", 1}}), nullptr);
    std::vector<float> seen;
    for (float t : {0.2f, 0.4f, 0.65f, 0.9f, 1.3f}) {
        setTimer(t, 0, 3600);
        beginAndCommit();
        seen.push_back(rows("maskUVOst", 0, 1)[0]);
        shader->End();
    }
    // The clock starts at 0: 0.2 and 0.4 are within the period; 0.65 steps
    // to 0.5 (0.65 less the remainder 0.15); 0.9 stays; 1.3 steps to 1.0.
    EXPECT_TRUE(Near(seen, {0, 0, 0.5f, 0.5f, 0.0f}));
    drop();
    p->Release();
}

}  // namespace
