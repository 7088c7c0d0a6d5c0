#include <cmath>

#include "ShaderClassRig.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shaders/CEnvMapAccessory.h"
#include "engine/shaders/IndirectLightAccessories.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;
using Props = std::vector<std::pair<std::string, std::uint32_t>>;

Props envProperties(std::uint32_t transform = 0) {
    return {{"MapType", 2}, {"Reflection", 1}, {"Transform", transform}, {"RGBS", 0}};
}
Props dropProperties() {
    Props p = envProperties();
    for (const char* n : {"Normal", "UseNormalTexCoord", "NormalMapEnvMask", "Mirror", "Compress"}) p.push_back({n, 1});
    return p;
}

class EnvironmentLightTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        CEnvMapAccessoryCreator::Register();
        IndirectLightAccessories::RegisterAmbientOcc();
        IndirectLightAccessories::RegisterLightProbe();
        IndirectLightAccessories::RegisterPrecomputedPixelLight();
    }
    void TearDown() override {
        drop();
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
    static CShaderAccessoryCreator* creatorNamed(const char* name) {
        for (CShaderAccessoryCreator* c = CShaderAccessoryCreator::First(); c; c = c->next)
            if (std::string(c->name) == name) return c;
        return nullptr;
    }
};

// ---- environment maps ----

TEST(EnvMapFresnel, FromTheRefractiveIndex) {
    struct Case {
        const char* what;
        float index[4];
        bool old;
        float want[4];
    } cases[] = {
        {"per channel", {1.4f, 1.4f, 1.4f, 1.0f}, false, {0.027777778f, 0.027777778f, 0.027777778f, 1 / 1.4f}},
        {"per channel, old Fresnel", {1.4f, 1.4f, 1.4f, 1.0f}, true, {0.16666667f, 0.16666667f, 0.16666667f, 1 / 1.4f}},
        {"one index for all", {9, 9, 9, 1.5f}, false, {0.04f, 0.04f, 0.04f, 0.6666667f}},
        {"channels differ", {1.5f, 2.0f, 3.0f, 1.0f}, false, {0.04f, 1 / 9.0f, 0.25f, 3 / 6.5f}},
    };
    for (const Case& c : cases) {
        float f[4];
        CEnvMapAccessory::Fresnel(c.index, c.old, f);
        EXPECT_TRUE(Near(std::vector<float>(f, f + 4), std::vector<float>(c.want, c.want + 4))) << c.what;
    }
}

TEST_F(EnvironmentLightTest, EnvMapRequiredPropertiesAndCounts) {
    for (const char* missing : {"MapType", "Reflection", "Transform", "RGBS"}) {
        Props p = envProperties();
        std::erase_if(p, [&](const auto& e) { return e.first == missing; });
        EXPECT_EQ(build("EnvMap", p, {{"cRl"}}), nullptr) << missing;
        drop();
    }
    for (const char* missing : {"Normal", "UseNormalTexCoord", "NormalMapEnvMask", "Mirror", "Compress"}) {
        Props p = dropProperties();
        std::erase_if(p, [&](const auto& e) { return e.first == missing; });
        EXPECT_EQ(build("WaterDrop", p, {{"cRl"}}), nullptr) << missing;
        drop();
    }
    struct Case {
        const char* name;
        std::uint32_t transform, count;
    } cases[] = {{"EnvMap", 0, 7}, {"EnvMap", 1, 8}, {"WaterDrop", 0, 9}, {"WaterDrop", 3, 10}};
    for (const Case& c : cases) {
        Props p = std::string(c.name) == "WaterDrop" ? dropProperties() : envProperties();
        p[2].second = c.transform;
        ASSERT_NE(build(c.name, p, {{"cRl"}, {"mW2E", 3, 3}}), nullptr) << c.name;
        EXPECT_EQ(creatorNamed(c.name)->GetParameterCount(shader->FindAccessory(c.name)->description), c.count);
        std::int32_t i = -1;
        EXPECT_EQ(shader->FindParameterSet("mW2E", &i) != nullptr, c.transform != 0) << c.name;
        EXPECT_EQ(shader->FindParameterSet("clDropOpaque", &i) != nullptr, c.count >= 9) << c.name;
        drop();
    }
}

TEST_F(EnvironmentLightTest, EnvMapCommitUploadsFresnelReflectionAndTexture) {
    struct Case {
        const char* what;
        Props properties;
        float index[4];
        bool handTexture;
        std::uint32_t userFlags;  // ~0: no user property
        float userScale;
        std::vector<float> f0, rl, rr;
    } cases[] = {
        {"defaults without a texture", envProperties(), {1.4f, 1.4f, 1.4f, 1.0f}, false, ~0u, 0,
         {0.027777778f, 0.027777778f, 0.027777778f, 1 / 1.4f}, {1.4f, 1.4f, 1.4f, 1.0f},
         {1 / 1.4f, 1 / 1.4f, 1 / 1.4f, 1 / 1.4f}},
        {"texture scale from user property 0", envProperties(), {1.5f, 1.5f, 1.5f, 1.0f}, true, 1, 2.5f,
         {0.04f, 0.04f, 0.04f, 0.6666667f}, {0.5f, 0.5f, 0.25f, 2.5f}, {0.6666667f, 0.6666667f, 0.6666667f, 0.6666667f}},
        {"flag bit clear: scale 1", envProperties(), {1.5f, 1.5f, 1.5f, 1.0f}, true, 2, 2.5f,
         {0.04f, 0.04f, 0.04f, 0.6666667f}, {0.5f, 0.5f, 0.25f, 1.0f}, {0.6666667f, 0.6666667f, 0.6666667f, 0.6666667f}},
        {"old Fresnel, one index", [] { Props p = envProperties(); p.push_back({"OldFresnel", 1}); return p; }(),
         {2, 2, 2, 3.0f}, true, ~0u, 0, {0.5f, 0.5f, 0.5f, 1 / 3.0f}, {0.5f, 0.5f, 0.25f, 1.0f},
         {0.5f, 0.5f, 0.5f, 1 / 3.0f}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(build("EnvMap", c.properties, {{"cRl"}, {"cF0"}, {"rRefIdx"}}, {{6, 0, 4, 0, "texEnv"}}), nullptr)
            << c.what;
        PSet* set = shader->parameterSet;
        PSet::SetFloat4(set, indexOf("cRefIdx"), c.index);
        CTexture* t = nullptr;
        if (c.handTexture) {
            const float refl[4] = {1, 0.5f, 0.5f, 1}, scl[3] = {0.5f, 1, 0.5f};
            PSet::SetFloat4(set, indexOf("cRefl"), refl);
            PSet::SetFloat3(set, indexOf("cScl"), scl);
            t = device_->CreateRenderTexture(4, 4, 1, 1, 0, false);
            if (c.userFlags != ~0u) {
                std::uint8_t bytes[8];
                std::memcpy(bytes, &c.userFlags, 4);
                std::memcpy(bytes + 4, &c.userScale, 4);
                t->SetUserProperty(0, bytes, 8);
            }
            shader->SetTextureByKind(CEnvMapAccessory::kEnvironmentKind, bodyOf(t), t);
        }
        beginAndCommit();
        EXPECT_TRUE(Near(uploaded("cF0"), c.f0)) << c.what;
        EXPECT_TRUE(Near(uploaded("rRefIdx"), c.rr)) << c.what;
        EXPECT_TRUE(Near(uploaded("cRl"), c.rl)) << c.what;
        EXPECT_EQ(shader->pixelTextures[4], t ? bodyOf(t) : 0u) << c.what;
        shader->End();
        drop();
        if (t) t->Release();
    }
}

TEST_F(EnvironmentLightTest, EnvMapRecomputesFresnelOnlyWhenTheIndexChanged) {
    ASSERT_NE(build("EnvMap", envProperties(), {{"cRl"}, {"cF0"}, {"rRefIdx"}}), nullptr);
    beginAndCommit();
    shader->End();
    const float overwritten[4] = {9, 9, 9, 9};
    PSet::SetFloat4(shader->parameterSet, indexOf("cF0"), overwritten);
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("cF0"), {9, 9, 9, 9})) << "the index did not change since the last upload";
    shader->End();
    const float index[4] = {0, 0, 0, 1.5f};
    PSet::SetFloat4(shader->parameterSet, indexOf("cRefIdx"), index);
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("cF0"), {0.04f, 0.04f, 0.04f, 0.6666667f}));
    shader->End();
}

TEST_F(EnvironmentLightTest, EnvMapMaterialTextureWinsAndWaterDropTransformStartsAsIdentity) {
    ASSERT_NE(build("WaterDrop", [] { Props p = dropProperties(); p[2].second = 1; return p; }(),
                    {{"cRl"}, {"clDropAlpha"}, {"clDropOpaque"}, {"mW2E", 3, 3}}, {{6, 0, 4, 0, "texEnv"}}),
              nullptr);
    // The material lists two textures and then a kind-6 entry for texture 1.
    const std::uint64_t values[2] = {bodyOf(rigTexture()), bodyOf(rigTexture())};
    S_MATERIAL_TEXTURE_SET set;
    set.count = 2;
    set.textures = values;
    shader->textureSet = &set;
    shader->material.textureCount = 2;
    shader->material.totalCount = 3;
    shader->material.entries[2].kind = 6;
    shader->material.entries[2].texture = 1;
    shader->pixelTextures[4] = bodyOf(rigTexture());
    shader->SetTextureByKind(CEnvMapAccessory::kEnvironmentKind, bodyOf(rigTexture()), nullptr);
    const float refl[4] = {2, 2, 2, 1};
    PSet::SetFloat4(shader->parameterSet, indexOf("cRefl"), refl);
    beginAndCommit();
    EXPECT_EQ(shader->pixelTextures[4], values[1]) << "the material's own texture, not the accessory's";
    EXPECT_TRUE(Near(uploaded("cRl"), {2, 2, 2, 1}));
    EXPECT_TRUE(Near(uploaded("clDropAlpha"), {1, 1, 1, 1}));
    EXPECT_TRUE(Near(uploaded("mW2E", 12), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
    shader->End();
    shader->textureSet = nullptr;
}

// ---- ambient occlusion, light probe, precomputed light ----

TEST_F(EnvironmentLightTest, AmbientOccParametersFollowTheFeatureBits) {
    struct Case {
        const char* what;
        Props properties;
        std::vector<const char*> names;
        std::uint16_t pack;
    } cases[] = {
        {"nothing", {}, {}, 5},
        {"sub occlusion 2", {{"DiffuseOcclusionMain", 1}, {"DiffuseOcclusionSub", 2}}, {"fDiffuseOcclusion"}, 5},
        {"apply type only", {{"ApplyType", 1}, {"Pack", 3}}, {"fOccAlbScl"}, 3},
        {"scaler and apply type", {{"Scaler", 1}, {"ApplyType", 1}, {"Pack", 0xFFFFFFFFu}}, {"fOccScaler", "fOccAlbScl"}, 5},
        {"all", {{"Scaler", 1}, {"DiffuseOcclusionMain", 2}, {"ApplyType", 1}},
         {"fOccScaler", "fDiffuseOcclusion", "fOccAlbScl"}, 5},
    };
    for (const auto& c : cases) {
        ASSERT_NE(build("AmbientOcc", c.properties, {{"fOccScaler"}, {"fDiffuseOcclusion"}, {"fOccAlbScl"}}), nullptr)
            << c.what;
        auto* a = static_cast<CAmbientOccAccessory*>(shader->FindAccessory("AmbientOcc"));
        EXPECT_EQ(a->pack, c.pack) << c.what;
        EXPECT_EQ(creatorNamed("AmbientOcc")->GetParameterCount(a->description), c.names.size()) << c.what;
        if (!c.names.empty()) {
            const std::uint32_t first = indexOf(c.names[0]);
            for (std::uint32_t k = 0; k < c.names.size(); ++k) EXPECT_EQ(indexOf(c.names[k]), first + k) << c.what;
        }
        beginAndCommit();
        for (const char* n : c.names) {
            const float want = std::string(n) == "fOccScaler" ? 1.0f : 0.0f;
            EXPECT_EQ(uploaded(n, 1)[0], want) << c.what << " " << n;
        }
        shader->End();
        drop();
    }
}

TEST_F(EnvironmentLightTest, LightProbeUploadsCoefficientsAmbientAndAlbedoUse) {
    ASSERT_NE(build("LightProbe", {}, {{"coeffs", 9, 9}, {"lpAmbient"}, {"lpIgnoreAlbedo"}}), nullptr);
    auto* a = static_cast<CLightProbeAccessory*>(shader->FindAccessory("LightProbe"));
    float c[27];
    for (int k = 0; k < 27; ++k) c[k] = 0.5f * float(k);
    a->SetCoefficients(shader, c);
    a->SetAmbient(shader, 0.75f);
    a->SetAlbedoUse(shader, false);
    beginAndCommit();
    // Element k of coeffs sits in its own register row.
    EXPECT_TRUE(Near(uploaded("coeffs", 3), {0, 0.5f, 1}));
    const std::uint32_t row8 = offsets.at("coeffs") / 4 + 8 * 4;
    EXPECT_EQ(asFloat(images[0][row8 + 2]), 13.0f);
    EXPECT_EQ(uploaded("lpAmbient", 1, 0)[0], 0.75f);
    EXPECT_EQ(std::int32_t(images[1][offsets.at("lpIgnoreAlbedo") / 4]), 1);
    shader->End();
}

TEST_F(EnvironmentLightTest, PrecomputedPixelLightPlacesBothTexturesEveryCommit) {
    ASSERT_NE(build("PrecomputedPixelLight", {}, {{"unused"}}, {{22, 0, 5, 0, "texA"}, {23, 0, 6, 0, "texB"}}), nullptr);
    shader->pixelTextures[5] = shader->pixelTextures[6] = bodyOf(rigTexture());
    beginAndCommit();
    EXPECT_EQ(shader->pixelTextures[5], 0u) << "null values are written too";
    EXPECT_EQ(shader->pixelTextures[6], 0u);
    shader->End();
    CTexture* t = device_->CreateRenderTexture(4, 4, 1, 1, 0, false);
    shader->SetTextureByKind(23, bodyOf(t), t);
    shader->SetTextureByKind(24, bodyOf(t), t);
    EXPECT_EQ(t->GetRefCount(), 2) << "only kinds 22 and 23 are held";
    beginAndCommit();
    EXPECT_EQ(shader->pixelTextures[6], bodyOf(t));
    shader->End();
    drop();
    EXPECT_EQ(t->GetRefCount(), 1);
    t->Release();
}

}  // namespace
