#include <cmath>

#include "ShaderClassRig.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shaders/CHeightFogAccessory.h"
#include "engine/shaders/CIndexedRimAccessory.h"
#include "engine/shaders/CRefractionAccessory.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;
using Props = std::vector<std::pair<std::string, std::uint32_t>>;

class ToonSceneTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        CRefractionAccessoryCreator::Register();
        CIndexedRimAccessoryCreator::Register();
        HeightFog::Register();
        HeightFog::Reset();
    }
    void TearDown() override {
        drop();
        CIndexedRimTable::SetDefault(nullptr);
        HeightFog::Reset();
        ShaderClassRig::TearDown();
    }
    CShader* build(const char* accessory, Props properties, std::vector<Constant> constants,
                   std::vector<testsupport::ProgramSampler> samplers = {}) {
        RigProgram p;
        p.constants = std::move(constants);
        p.accessories = {{accessory, 0, std::move(properties)}};
        if (!samplers.empty()) p.samplerLists = {{0, std::move(samplers)}};
        return make<CShader>(p);
    }
    std::uint32_t indexOf(const char* name) {
        std::int32_t i = -1;
        shader->FindParameterSet(name, &i);
        EXPECT_GE(i, 0) << name;
        return std::uint32_t(i);
    }
    void setTimer(float x, float y, float z) {
        const float t[4] = {x, y, z, 0};
        PSet::SetFloat4(ctx->ParameterSet(kSlotSystem), ctxparam::vTimer, t);
    }
};

// ---- refraction ----

TEST(RefractionDepth, ConstantsTurnStoredDepthIntoViewDepth) {
    struct Case {
        const char* what;
        float nearZ, farZ;
        bool reversed;
        float zMin, zMax, want[2];
    } cases[] = {
        {"forward depth", 1, 1000, false, 0, 1, {1, -0.999f}},
        {"reversed depth", 1, 1000, true, 0, 1, {0.001f, 0.999f}},
        {"half depth range", 1, 1000, false, 0.5f, 1, {1.999f, -1.998f}},
    };
    for (const Case& c : cases) {
        float d[2];
        CRefractionAccessory::DepthToViewZ(c.nearZ, c.farZ, c.reversed, c.zMin, c.zMax, d);
        EXPECT_NEAR(d[0], c.want[0], 1e-5f) << c.what;
        EXPECT_NEAR(d[1], c.want[1], 1e-5f) << c.what;
    }
    // Forward depth: 0 is the near plane, 1 the far one.
    float d[2];
    CRefractionAccessory::DepthToViewZ(1, 1000, false, 0, 1, d);
    EXPECT_NEAR(1.0f / (d[0] + 0.0f * d[1]), 1.0f, 1e-4f);
    EXPECT_NEAR(1.0f / (d[0] + 1.0f * d[1]), 1000.0f, 0.5f);
}

TEST_F(ToonSceneTest, RefractionCameraValuesMatrixAndTextures) {
    ASSERT_NE(build("Refraction", {},
                    {{"vCameraPos"}, {"vCameraDir"}, {"vCameraViewX"}, {"vCameraViewY"}, {"vD2Z"}, {"mRrW2T", 3, 3}},
                    {{34, 0, 2, 0, "texScene"}, {35, 0, 3, 0, "texDepth"}}),
              nullptr);
    S_SHADER_CAMERA camera;
    Vector3 eye{10, 0, 0}, at{0, 0, 0}, up{0, 1, 0};
    Matrix4 view;
    MatrixLookAtRH(&view, &eye, &at, &up);
    std::memcpy(camera.view, view.m, 64);
    camera.eye[0] = 10;
    camera.nearZ = 1, camera.farZ = 1000;
    const float vp[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    std::memcpy(camera.viewProjection, vp, 64);
    S_SHADER_ENVIRONMENT env;
    env.camera = &camera;
    ctx->SetEnvironment(&env);

    // Without a scene texture the matrix is not computed.
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("vCameraPos", 3), {10, 0, 0}));
    EXPECT_TRUE(Near(uploaded("vCameraDir", 3), {-1, 0, 0}));
    EXPECT_TRUE(Near(uploaded("vCameraViewX", 3), {0, 0, -1}));
    EXPECT_TRUE(Near(uploaded("vCameraViewY", 3), {0, 1, 0}));
    EXPECT_TRUE(Near(uploaded("vD2Z", 2), {1, -0.999f}));
    EXPECT_TRUE(Near(uploaded("mRrW2T", 12), std::vector<float>(12, 0.0f)));
    EXPECT_EQ(shader->pixelTextures[2], 0u);
    shader->End();

    CTexture* scene = device_->CreateRenderTexture(4, 4, 1, 1, 0, false);
    shader->SetTextureByKind(CRefractionAccessory::kSceneKind, bodyOf(scene), scene);
    // What the accessory's Begin marks on its own (the shader's Begin marks
    // its whole set when it binds it again).
    shader->parameterSet->dirtyMask = 0;
    ASSERT_TRUE(shader->FindAccessory("Refraction")->Begin(shader));
    EXPECT_FALSE(ShaderClass::IsDirty(shader->parameterSet, indexOf("vCameraPos"))) << "unchanged camera";
    EXPECT_FALSE(ShaderClass::IsDirty(shader->parameterSet, indexOf("vD2Z")));
    EXPECT_TRUE(ShaderClass::IsDirty(shader->parameterSet, indexOf("mRrW2T"))) << "the matrix with a scene texture";
    beginAndCommit();
    // Columns 0, 1 and 3 of VP x (x 0.5, y -0.5, offset 0.5 w): w = z.
    EXPECT_TRUE(Near(uploaded("mRrW2T", 12), {1, 0, 0.5f, 0, 0, -2, 0.5f, 0, 0, 0, 1, 0}));
    EXPECT_EQ(shader->pixelTextures[2], bodyOf(scene));
    EXPECT_EQ(shader->pixelTextures[3], 0u);
    shader->End();
    drop();
    EXPECT_EQ(scene->GetRefCount(), 1);
    scene->Release();
}

// ---- rim table ----

TEST_F(ToonSceneTest, RimTableSettersWidenTheDirtyRangeOnlyOnChange) {
    CIndexedRimTable* table = CIndexedRimTable::Create(&heap);
    ASSERT_NE(table, nullptr);
    PSet* set = table->set;
    EXPECT_EQ(table->colour[5][0], 2.0f);
    EXPECT_EQ(table->extra[5][2], 0xFFFFFFFFu);
    set->dirtyMask = 0;
    for (std::uint32_t p = 0; p < 5; ++p) set->record(p)->dirtyFirst = set->record(p)->dirtyCount = 0;
    const float two[4] = {2, 2, 2, 2};
    table->SetColour(7, two);
    EXPECT_EQ(set->dirtyMask, 0u) << "the same value changes nothing";
    table->SetExtraZ(7, 0xFFFFFFFFu);
    EXPECT_EQ(set->dirtyMask, 0u) << "words compare as words";
    const float red[4] = {1, 0, 0, 1};
    table->SetColour(10, red);
    EXPECT_EQ(set->dirtyMask, 1u);
    EXPECT_EQ(set->record(0)->dirtyFirst, 10);
    EXPECT_EQ(set->record(0)->dirtyCount, 1);
    table->SetColour(3, red);
    EXPECT_EQ(set->record(0)->dirtyFirst, 3);
    EXPECT_EQ(set->record(0)->dirtyCount, 8);
    table->SetColour(5, red);
    EXPECT_EQ(set->record(0)->dirtyCount, 8) << "inside the range";
    const float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
    table->SetEmission(63, a, b);
    EXPECT_EQ(set->record(2)->dirtyFirst, 126);
    EXPECT_EQ(set->record(2)->dirtyCount, 2);
    EXPECT_EQ(table->emission[127][3], 8.0f);
    // Indices outside the table are ignored.
    const std::uint64_t before = set->dirtyMask;
    table->SetColour(64, red);
    table->SetEmission(64, a, b);
    table->SetReflection(200, a, b);
    table->SetExtraX(64, 3);
    table->SetTransmission(99, a);
    EXPECT_EQ(set->dirtyMask, before);
    EXPECT_EQ(table->GetColour(64), nullptr);
    EXPECT_EQ(table->GetExtraX(64), 0u);
    table->SetExtraY(1, 9);
    EXPECT_EQ(table->GetExtraY(1), 9u);
    EXPECT_EQ(set->record(1)->dirtyFirst, 1);
    table->Release();
}

TEST_F(ToonSceneTest, IndexedRimUploadsTheTableWithTheShaderAndBindsItsTexture) {
    CIndexedRimTable* table = CIndexedRimTable::Create(&heap);
    ASSERT_NE(table, nullptr);
    CIndexedRimTable::SetDefault(table);
    EXPECT_EQ(table->GetRefCount(), 2);
    ASSERT_NE(build("IndexedRim", {}, {{"rmIndex"}, {"cRimTbl", 64, 64}}, {{65, 0, 1, 0, "texRim"}}), nullptr);
    EXPECT_EQ(table->GetRefCount(), 3) << "the accessory holds the table";
    const float green[4] = {0, 1, 0, 1};
    table->SetColour(2, green);
    CTexture* t = device_->CreateRenderTexture(4, 4, 1, 1, 0, false);
    table->SetTexture(t);
    PSet::SetInt(shader->parameterSet, indexOf("rmIndex"), 2);
    beginAndCommit();
    const std::uint32_t row2 = offsets.at("cRimTbl") / 4 + 2 * 4;
    EXPECT_EQ(asFloat(images[1][row2 + 1]), 1.0f) << "entry 2 reached the constants";
    EXPECT_EQ(std::int32_t(images[1][offsets.at("rmIndex") / 4]), 2);
    EXPECT_EQ(shader->pixelTextures[1], reinterpret_cast<std::uint64_t>(&t->body));
    shader->End();
    table->SetTexture(nullptr);
    EXPECT_EQ(t->GetRefCount(), 1);
    beginAndCommit();
    EXPECT_EQ(shader->pixelTextures[1], 0u);
    shader->End();
    drop();
    EXPECT_EQ(table->GetRefCount(), 2);
    CIndexedRimTable::SetDefault(nullptr);
    EXPECT_EQ(table->GetRefCount(), 1);
    table->Release();
    t->Release();
}

// ---- height fog ----

TEST(HeightFogLayers, RampsTypesAndIgnoredLayers) {
    HeightFog::Reset();
    const float colour[4] = {0.5f, 0.6f, 0.7f, 1};
    struct Case {
        const char* what;
        float start, end;
        bool second;
        float s2, e2;
        float want[4];
    } cases[] = {
        {"first ramp only", 0, 100, false, 0, 0, {0.01f, -0.0f, 0, 1}},
        {"second ramp", 10, 20, true, 0, 50, {0.1f, -1, 0.02f, -0.0f}},
        {"second ramp with equal ends", 10, 20, true, 5, 5, {0.1f, -1, 0, 1}},
        {"start equals end: the smallest span", 5, 5, false, 0, 0, {1 / 1.1920929e-5f, -5 / 1.1920929e-5f, 0, 1}},
    };
    for (const Case& c : cases) {
        HeightFog::SetLayer(1, colour, c.start, c.end, c.second, c.s2, c.e2);
        const float* r = HeightFog::LayerRamp(1);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(r[k], c.want[k]) << c.what << " " << k;
        EXPECT_TRUE(std::isfinite(r[0]) && std::isfinite(r[1])) << c.what;
    }
    EXPECT_TRUE(HeightFog::LayerEnabled(1));
    EXPECT_FALSE(HeightFog::LayerEnabled(0));
    HeightFog::SetLayer(3, colour, 0, 1, false, 0, 0);
    HeightFog::SetFogType(4, 3);
    HeightFog::SetWaveScale(-1, 2);
    HeightFog::SetWave(3, 0, 1, 1, 1, 1, 1);
    HeightFog::SetWave(0, 4, 1, 1, 1, 1, 1);
    EXPECT_FALSE(HeightFog::LayerEnabled(3));
    EXPECT_EQ(HeightFog::FogType(0), -1);
    HeightFog::SetFogType(2, 0);
    EXPECT_EQ(HeightFog::FogType(0), 2);
    HeightFog::Reset();
}

TEST(HeightFogLayers, WavePhasesAfterTenHoursEqualThoseAfterOneSecond) {
    HeightFog::Reset();
    HeightFog::SetWave(0, 0, 1, 2, 0.3f, 4, 1.7f);
    HeightFog::SetWaveScale(0, 2.0f);
    const float oneSecond[4] = {1.0f, 0, 3600, 0}, tenHours[4] = {1.0f, 10, 3600, 0};
    EXPECT_TRUE(HeightFog::UpdateWaves(oneSecond));
    const S_HEIGHT_FOG_WAVE a = HeightFog::Wave(0, 0);
    EXPECT_NEAR(a.phase1, 0.6f, 1e-5f);
    EXPECT_NEAR(a.phase2, 0.4f, 1e-5f);
    EXPECT_FALSE(HeightFog::UpdateWaves(oneSecond)) << "the same time value is computed once";
    EXPECT_TRUE(HeightFog::UpdateWaves(tenHours));
    const S_HEIGHT_FOG_WAVE b = HeightFog::Wave(0, 0);
    EXPECT_NEAR(b.phase1, a.phase1, 1e-4f);
    EXPECT_NEAR(b.phase2, a.phase2, 1e-4f);
    HeightFog::Reset();
}

TEST_F(ToonSceneTest, HeightFogOneLayerCommit) {
    ASSERT_NE(build("HeightFog", {{"Fluctuation", 1}}, {{"hFogType"}, {"cHFog"}, {"hFogParam"}, {"hFogFlucPrms", 20, 20}}),
              nullptr);
    beginAndCommit();
    EXPECT_EQ(std::int32_t(images[1][offsets.at("hFogType") / 4]), -1);
    EXPECT_TRUE(Near(uploaded("cHFog"), {0, 0, 0, 0})) << "layer 0 never set: only the type";
    shader->End();
    const float colour[4] = {0.1f, 0.2f, 0.3f, 1};
    HeightFog::SetLayer(0, colour, 0, 100, false, 0, 0);
    HeightFog::SetFogType(3, 0);
    HeightFog::SetWave(0, 1, 7, 8, 0.25f, 9, 0.5f);
    setTimer(1.0f, 0, 3600);
    beginAndCommit();
    EXPECT_EQ(std::int32_t(images[1][offsets.at("hFogType") / 4]), 3);
    EXPECT_TRUE(Near(uploaded("cHFog"), {0.1f, 0.2f, 0.3f, 1}));
    EXPECT_TRUE(Near(uploaded("hFogParam"), {0.01f, 0, 0, 1}));
    // Wave 1 of layer 0: elements 5 .. 9 = (a, b, phase 1, d, phase 2).
    const std::uint32_t at = offsets.at("hFogFlucPrms") / 4;
    const float want[5] = {7, 8, 0.25f, 9, 0.5f};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(asFloat(images[1][at + 4 * (5 + k)]), want[k], 1e-5f) << k;
    shader->End();
}

TEST_F(ToonSceneTest, HeightFogLayerCountsAndManyLayers) {
    struct Case {
        const char* what;
        Props properties;
        std::uint32_t layers;  // 0: no accessory
    } cases[] = {
        {"absent", {}, 1}, {"two", {{"LayerNum", 2}}, 2}, {"seven counts as three", {{"LayerNum", 7}}, 3},
        {"zero: no accessory", {{"LayerNum", 0}}, 0}, {"negative: no accessory", {{"LayerNum", 0xFFFFFFFFu}}, 0},
    };
    for (const auto& c : cases) {
        ASSERT_NE(build("HeightFog", c.properties, {{"hFogType"}}), nullptr) << c.what;
        auto* a = static_cast<CHeightFogAccessory*>(shader->FindAccessory("HeightFog"));
        if (c.layers == 0) {
            EXPECT_EQ(a, nullptr) << c.what;
        } else {
            ASSERT_NE(a, nullptr) << c.what;
            EXPECT_EQ(a->layers, c.layers) << c.what;
        }
        drop();
    }
    // Three layers with waves: only enabled layers are copied.
    ASSERT_NE(build("HeightFog", {{"LayerNum", 3}, {"Fluctuation", 1}},
                    {{"hFogType", 3, 3}, {"cHFog", 3, 3}, {"hFogParam", 3, 3}, {"hFogFlucPrms", 60, 60}}),
              nullptr);
    const float c2[4] = {0, 0, 1, 1};
    HeightFog::SetLayer(2, c2, 0, 10, false, 0, 0);
    HeightFog::SetFogType(5, 2);
    HeightFog::SetWave(2, 3, 1, 2, 0, 3, 0);
    beginAndCommit();
    const std::uint32_t types = offsets.at("hFogType") / 4;
    EXPECT_EQ(std::int32_t(images[1][types]), -1);
    EXPECT_EQ(std::int32_t(images[1][types + 8]), 5);
    const std::uint32_t colours = offsets.at("cHFog") / 4;
    EXPECT_EQ(asFloat(images[1][colours + 8 + 2]), 1.0f);
    EXPECT_EQ(asFloat(images[1][colours + 2]), 0.0f) << "layer 0 not set: left as cleared";
    const std::uint32_t waves = offsets.at("hFogFlucPrms") / 4;
    EXPECT_EQ(asFloat(images[1][waves + 4 * (40 + 15)]), 1.0f) << "layer 2, wave 3, a";
    EXPECT_EQ(asFloat(images[1][waves + 4 * (40 + 18)]), 3.0f) << "layer 2, wave 3, d";
    shader->End();
}

}  // namespace
