#include <cmath>

#include "ShaderClassRig.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderTypeTable.h"
#include "engine/shaders/CEmiMapAccessory.h"
#include "engine/shaders/CGBufferAccessory.h"
#include "engine/shaders/MaterialColorAccessories.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;

class SurfaceAccessoriesTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        CEmiMapAccessoryCreator::Register();
        CGBufferAccessoryCreator::Register();
        MaterialColorAccessories::RegisterMaterialScaler();
        MaterialColorAccessories::RegisterColorController();
        ASSERT_TRUE(CGBufferAccessory::InitializeLayoutTable(3, &heap));
    }
    void TearDown() override {
        drop();
        CGBufferAccessory::InitializeLayoutTable(0);
        SetDrawIdCallback(nullptr, nullptr);
        ShaderClassRig::TearDown();
    }
    static RigProgram with(testsupport::ProgramAccessory accessory, std::vector<Constant> constants,
                           std::vector<testsupport::ProgramSampler> samplers = {}) {
        RigProgram p;
        p.constants = std::move(constants);
        p.accessories = {std::move(accessory)};
        if (!samplers.empty()) p.samplerLists = {{0, std::move(samplers)}};
        return p;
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
    // Resource bindings (opcode 101) among recorded commands: stage, slot,
    // body.
    static std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint64_t>> resourceBindings(
        const std::vector<testsupport::DecodedCommand>& commands) {
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint64_t>> out;
        for (const auto& c : commands)
            if (c.opcode == 101 && c.payload.size() >= 2)
                out.emplace_back(c.a, c.b, std::uint64_t(c.payload[0]) | std::uint64_t(c.payload[1]) << 32);
        return out;
    }
};

// ---- emissive map ----

TEST(EmiMapPulse, ValuesOverThePulse) {
    struct Case {
        const char* what;
        float lo, hi, frequency, start, timer[4], want;
    } cases[] = {
        {"equal ends: no pulse", 2, 2, 1, 0, {0.3f, 7, 3600, 0}, 2},
        {"quarter phase: halfway", 0, 1, 1, 0, {0.25f, 0, 3600, 0}, 0.5f},
        {"phase 0: high end", 0.5f, 3, 1, 0, {0, 0, 3600, 0}, 3},
        {"half phase: low end", 0.5f, 3, 1, 0, {0.5f, 0, 3600, 0}, 0.5f},
        {"offset shifts the phase", 0, 1, 2, 0.5f, {0, 0, 3600, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CEmiMapAccessory::PulseValue(c.lo, c.hi, c.frequency, c.start, c.timer), c.want, 2e-4f) << c.what;
}

TEST(EmiMapPulse, PhaseAfterTenHoursEqualsThePhaseAfterOneSecond) {
    // Ten hours are ten whole periods of 3600 s, a whole number of cycles
    // for these frequencies: the pulse is where it was after 1 s.
    const float oneSecond[4] = {1.0f, 0, 3600, 0}, tenHours[4] = {1.0f, 10, 3600, 0};
    for (float f : {0.37f, 0.5f, 1.25f}) {
        const float a = CEmiMapAccessory::PulseValue(0, 1, f, 0.1f, oneSecond);
        const float b = CEmiMapAccessory::PulseValue(0, 1, f, 0.1f, tenHours);
        EXPECT_NEAR(a, b, 1e-4f) << f;
    }
}

TEST_F(SurfaceAccessoriesTest, EmiMapUploadsTheScaleAndPlacesItsTexture) {
    struct Case {
        const char* what;
        float range[2], frequency, start, global, timer[3], want;
    } cases[] = {
        {"defaults", {1, 1}, 1, 0, 1, {0.4f, 0, 3600}, 1},
        {"fixed range times the global scale", {2, 2}, 1, 0, 1.5f, {0.9f, 3, 3600}, 3},
        {"quarter phase", {0, 1}, 1, 0, 1, {0.25f, 0, 3600}, 0.5f},
        {"phase 0 gives the high end", {1, 4}, 2, 0, 0.5f, {0.5f, 0, 3600}, 2},
    };
    for (const Case& c : cases) {
        make<CShader>(with({"EmiMap", 0, {}}, {{"emScl"}}, {{65, 0, 3, 0, "texEm"}}));
        ASSERT_NE(shader, nullptr) << c.what;
        PSet* set = shader->parameterSet;
        EXPECT_EQ(ShaderClass::Floats(set, indexOf("emScl"))[0], 1.0f);
        PSet::SetFloat2(set, indexOf("emRange"), c.range);
        PSet::SetFloat(set, indexOf("emFrq"), c.frequency);
        PSet::SetFloat(set, indexOf("emStart"), c.start);
        PSet::SetFloat(set, indexOf("emGScl"), c.global);
        setTimer(c.timer[0], c.timer[1], c.timer[2]);
        CTexture* t = device_->CreateRenderTexture(8, 8, 1, 1, 0, false);
        shader->SetTextureByKind(CEmiMapAccessory::kEmissiveKind, bodyOf(t), t);
        EXPECT_EQ(t->GetRefCount(), 2);
        beginAndCommit();
        EXPECT_NEAR(uploaded("emScl", 1)[0], c.want, 2e-4f) << c.what;
        EXPECT_EQ(shader->pixelTextures[3], bodyOf(t)) << c.what;
        shader->End();
        drop();
        EXPECT_EQ(t->GetRefCount(), 1) << "the accessory's reference goes with the shader";
        t->Release();
    }
}

TEST_F(SurfaceAccessoriesTest, EmiMapWithoutATextureWritesANullIntoItsSlot) {
    make<CShader>(with({"EmiMap", 0, {}}, {{"emScl"}}, {{65, 0, 2, 0, "texEm"}}));
    ASSERT_NE(shader, nullptr);
    shader->pixelTextures[2] = bodyOf(rigTexture());
    beginAndCommit();
    EXPECT_EQ(shader->pixelTextures[2], 0u);
    shader->End();
}

TEST_F(SurfaceAccessoriesTest, EmiMapExtraBindingLastsFromBeginToEnd) {
    CTexture* t = device_->CreateRenderTexture(8, 8, 1, 1, 0, false);
    const std::uint64_t body = reinterpret_cast<std::uint64_t>(&t->body);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::uint32_t>> properties;
        std::int32_t slot;  // -1: none
    } cases[] = {
        {"no property", {}, -1},
        {"offset 0: slot 16", {{"AutoHDRScaleExposureExtraSampler", 0}}, 16},
        {"offset 3: slot 19", {{"AutoHDRScaleExposureExtraSampler", 3}}, 19},
        {"negative: off", {{"AutoHDRScaleExposureExtraSampler", 0xFFFFFFFEu}}, -1},
    };
    for (const auto& c : cases) {
        make<CShader>(with({"EmiMap", 0, c.properties}, {{"emScl"}}));
        ASSERT_NE(shader, nullptr) << c.what;
        shader->SetTextureByKind(CEmiMapAccessory::kEmissiveKind, body, t);
        const auto begin = resourceBindings(record([&] { ASSERT_TRUE(shader->Begin()); }));
        const auto end = resourceBindings(record([&] { shader->End(); }));
        if (c.slot < 0) {
            EXPECT_TRUE(begin.empty()) << c.what;
            EXPECT_TRUE(end.empty()) << c.what;
        } else {
            ASSERT_EQ(begin.size(), 1u) << c.what;
            EXPECT_EQ(begin[0], std::make_tuple(4u, std::uint32_t(c.slot), body)) << c.what;
            ASSERT_EQ(end.size(), 1u) << c.what;
            EXPECT_EQ(end[0], std::make_tuple(4u, std::uint32_t(c.slot), std::uint64_t(0))) << c.what;
        }
        drop();
    }
    t->Release();
}

// ---- G-buffer ----

TEST_F(SurfaceAccessoriesTest, GBufferRecordsLayoutsAndCountsDrawIds) {
    CGBufferLayoutTable& table = CGBufferLayoutTable::Global();
    make<CShader>(with({"GBuffer", 0, {{"ShaderType", 7}, {"DepthInMRT", 1}, {"MRTNum", 3}}}, {{"nMtrID"}, {"drawID"}}));
    ASSERT_NE(shader, nullptr);
    ASSERT_NE(table.Find(7), nullptr);
    EXPECT_EQ(table.Find(7)->depthInColourTarget, 1u);
    EXPECT_EQ(table.Find(7)->colourTargets, 3u);
    PSet::SetInt(shader->parameterSet, indexOf("nMtrID"), 12);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 3; ++i) {
        beginAndCommit();
        ids.push_back(std::int32_t(images[1][offsets.at("drawID") / 4]));
        shader->End();
    }
    EXPECT_EQ(ids[1], (ids[0] + 1) % 256);
    EXPECT_EQ(ids[2], (ids[0] + 2) % 256);
    EXPECT_EQ(std::int32_t(images[1][offsets.at("nMtrID") / 4]), 12);
    drop();

    // The same type again with another target count: the first layout stays.
    make<CShader>(with({"GBuffer", 0, {{"ShaderType", 7}, {"MRTNum", 2}}}, {{"drawID"}}));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(table.Find(7)->colourTargets, 3u);
    drop();
}

TEST_F(SurfaceAccessoriesTest, GBufferDrawIdsComeFromTheInstalledFunction) {
    make<CShader>(with({"GBuffer", 0, {}}, {{"drawID"}}));
    ASSERT_NE(shader, nullptr);
    static CShader* seen = nullptr;
    static std::uint32_t answer = 77;
    SetDrawIdCallback(
        [](void* context, CShader* s) -> std::uint32_t {
            seen = s;
            return *static_cast<std::uint32_t*>(context);
        },
        &answer);
    beginAndCommit();
    EXPECT_EQ(images[1][offsets.at("drawID") / 4], 77u);
    EXPECT_EQ(seen, shader);
    shader->End();
}

TEST_F(SurfaceAccessoriesTest, GBufferNegativeTypeFailsAndAFourthTypeLosesOnlyTheAccessory) {
    make<CShader>(with({"GBuffer", 0, {{"ShaderType", 0xFFFFFFFFu}}}, {{"drawID"}}));
    EXPECT_EQ(shader, nullptr) << "a negative shader type fails creation";
    for (std::uint32_t type : {1u, 2u, 3u}) {
        make<CShader>(with({"GBuffer", 0, {{"ShaderType", type}, {"MRTNum", type}}}, {{"drawID"}}));
        ASSERT_NE(shader, nullptr) << type;
        drop();
    }
    make<CShader>(with({"GBuffer", 0, {{"ShaderType", 4}, {"MRTNum", 4}}}, {{"nMtrID"}, {"drawID"}}));
    ASSERT_NE(shader, nullptr) << "the shader is still made";
    EXPECT_EQ(CGBufferLayoutTable::Global().Find(4), nullptr);
    std::int32_t index = -1;
    EXPECT_EQ(shader->FindParameterSet("drawID", &index), nullptr) << "the accessory adds no parameters";
    beginAndCommit();
    EXPECT_FALSE(wasWritten("drawID"));
    shader->End();
    drop();
    // A known type still works with the table full.
    make<CShader>(with({"GBuffer", 0, {{"ShaderType", 2}}}, {{"drawID"}}));
    ASSERT_NE(shader, nullptr);
    EXPECT_GE(indexOf("drawID"), 0u);
}

// ---- material scaler and colour controller ----

TEST_F(SurfaceAccessoriesTest, MaterialScalerStartsNeutralAndUploadsWhatIsSet) {
    make<CShader>(with({"MaterialScaler", 0, {}}, {{"vDifScl"}, {"vSpcScl"}, {"vAmbScl"}}));
    ASSERT_NE(shader, nullptr);
    const float dif[4] = {0.5f, 0.25f, 2, 1};
    PSet::SetFloat4(shader->parameterSet, indexOf("vDifScl"), dif);
    beginAndCommit();
    EXPECT_EQ(uploaded("vDifScl"), (std::vector<float>{0.5f, 0.25f, 2, 1}));
    EXPECT_EQ(uploaded("vSpcScl"), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(uploaded("vAmbScl", 4, 0), (std::vector<float>{1, 1, 1, 1})) << "vertex stage too";
    shader->End();
}

TEST_F(SurfaceAccessoriesTest, ColorControllerParametersFollowMaskAndOffset) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::uint32_t>> properties;
        std::vector<const char*> names;
    } cases[] = {
        {"plain", {}, {"ccrACol", "ccrMCol"}},
        {"mask mode 1 is no mask", {{"MaskMode", 1}}, {"ccrACol", "ccrMCol"}},
        {"offset", {{"Offset", 1}}, {"ccrACol", "ccrMCol", "ccrOCol"}},
        {"mask", {{"MaskMode", 2}, {"Offset", 0}}, {"ccrACol", "ccrMCol", "ccrACol2", "ccrMCol2"}},
        {"mask and offset",
         {{"MaskMode", 2}, {"Offset", 5}},
         {"ccrACol", "ccrMCol", "ccrACol2", "ccrMCol2", "ccrOCol", "ccrOCol2"}},
    };
    for (const auto& c : cases) {
        std::vector<Constant> constants;
        for (const char* n : c.names) constants.push_back({n});
        make<CShader>(with({"ColorController", 0, c.properties}, constants));
        ASSERT_NE(shader, nullptr) << c.what;
        CShaderAccessoryCreator* creator = CShaderAccessoryCreator::First();
        while (creator && std::string(creator->name) != "ColorController") creator = creator->next;
        ASSERT_NE(creator, nullptr);
        EXPECT_EQ(creator->GetParameterCount(shader->FindAccessory("ColorController")->description), c.names.size())
            << c.what;
        // The block holds exactly these names, in this order.
        const std::uint32_t first = indexOf("ccrACol");
        for (std::uint32_t k = 0; k < c.names.size(); ++k) EXPECT_EQ(indexOf(c.names[k]), first + k) << c.what;
        std::int32_t index = -1;
        if (c.names.size() < 6) {
            EXPECT_EQ(shader->FindParameterSet("ccrOCol2", &index), nullptr) << c.what;
        }
        beginAndCommit();
        for (const char* n : c.names) {
            const float want = n[3] == 'M' ? 1.0f : 0.0f;
            EXPECT_EQ(uploaded(n, 3), (std::vector<float>{want, want, want})) << c.what << " " << n;
        }
        shader->End();
        drop();
    }
}

}  // namespace
