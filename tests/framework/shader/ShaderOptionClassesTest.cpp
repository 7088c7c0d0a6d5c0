// The framework's shadow-map reference and under-water options and the
// classes built on them: the standard, deferred shading, merge-RLR and
// write-indirect-pass shaders.
#include <cstring>

#include "engine/graphics/CTexture.h"
#include "engine/shaders/CShadowMapper.h"
#include "engine/shaders/CEmiMapAccessory.h"
#include "engine/shaders/ShaderClassRig.h"
#include "engine/shaders/ShaderClassUtil.h"
#include "engine/shaders/ShadowFocus.h"
#include "framework/scene/QVClusteredShading.h"
#include "framework/shader/CWriteIndirectPassShader.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVPhysicallyBasedDeferredShadingShader.h"
#include "framework/shader/QVPhysicallyBasedMergeRLRShader.h"
#include "framework/shader/QVPhysicallyBasedStandardShader.h"
#include "platform/DebugOutput.h"

namespace {

using namespace shaderrig;
using brisal::QVClusteredShading;
using brisal::QVUnderWaterTransparency;
using vexa::ShaderClass::IsDirty;

// Indices in the standard shader's table: the physically based block, the
// shadow parameters from 6, the transparency pair at 10 and 11.
enum : std::uint32_t { kOverallShadow = 6, kShadowSize = 7, kShadowMatrix = 8, kShadowMode = 9, kWater0 = 10, kWater1 };

std::vector<Constant> standardConstants() {
    return {{"vAmbParam"},      {"vAmbOccRat"},   {"vAmbSpcWgt", 2, 2}, {"nAmbSpcNum"},
            {"vAmbDifScl"},     {"vAmbSpcScl"},   {"fOverallShadow"},   {"vShadowMapSize"},
            {"mShadowMapTex", 4}, {"nShadowMode"}, {"vTransparencyParam0"}, {"vTransparencyParam1"}};
}

class ShaderOptionsTest : public ShaderClassRig {
protected:
    void TearDown() override {
        QVClusteredShading::setStencilTest(nullptr, false, 7, 0, 0, 0);
        for (vexa::CShadowMapper* m : mappers) m->Release();
        ShaderClassRig::TearDown();
    }
    RigProgram standardProgram(std::uint32_t keyWords = 7) {
        RigProgram p;
        p.constants = standardConstants();
        p.samplerLists.push_back({0, {{33, 0, 5, 0, "shadow"}}});
        if (keyWords) {
            p.keyWords = keyWords;
            p.keys = {std::vector<std::uint32_t>(keyWords, 0), std::vector<std::uint32_t>(keyWords, 0)};
            p.keys[1].back() = 1;
        }
        return p;
    }
    vexa::CShadowMapper* mapper() {
        vexa::CShadowMapper* m = vexa::CShadowMapper::Create(&heap);
        if (m) mappers.push_back(m);
        return m;
    }
    bool dirty(std::uint32_t i) { return IsDirty(shader->parameterSet, i); }
    void clean() {
        shader->parameterSet->dirtyMask = 0;
        shader->flags &= ~vexa::CShader::kFlagVariantDirty;
    }
    std::vector<vexa::CShadowMapper*> mappers;
};

TEST_F(ShaderOptionsTest, ShadowStrengthSizeAndModeGoToTheirParameters) {
    auto* s = make<vexa::QVPhysicallyBasedStandardShader>(standardProgram());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->shadow.handle, std::int32_t(kOverallShadow));
    brisal::IShadowMapReferenceShader* receiver = s;
    struct Case {
        float given, stored;
    };
    for (const Case c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}}) {
        receiver->SetOverallShadow(c.given);
        EXPECT_EQ(value(kOverallShadow, 1)[0], c.stored) << c.given;
    }
    clean();
    receiver->SetOverallShadow(0.25f);
    EXPECT_FALSE(dirty(kOverallShadow)) << "the same value again";

    vexa::CTexture* texture = rigTexture(2048, 1024);
    receiver->SetShadowMap(texture, nullptr, nullptr);
    EXPECT_EQ(value(kShadowSize), (std::vector<float>{1.0f / 2048, 1.0f / 1024, 2048, 1024}));
    receiver->SetShadowMode(3);
    EXPECT_EQ(vexa::ShaderClass::Ints(s->parameterSet, kShadowMode)[0], 3);
}

TEST_F(ShaderOptionsTest, AsAShadowReceiverItFollowsTheShadowMapManager) {
    auto* s = make<vexa::QVPhysicallyBasedStandardShader>(standardProgram());
    ASSERT_NE(s, nullptr);
    brisal::QVShadowMapManager* manager = brisal::QVShadowMapManager::Create();
    manager->SetShadowValue(0.75f);
    manager->SetShadowMode(2);
    manager->RegisterReceiver(s);
    EXPECT_EQ(value(kOverallShadow, 1)[0], 0.75f) << "the current values at once";
    EXPECT_EQ(vexa::ShaderClass::Ints(s->parameterSet, kShadowMode)[0], 2);
    manager->SetShadowValue(2.0f);
    EXPECT_EQ(value(kOverallShadow, 1)[0], 1.0f) << "clamped by the shader";
    manager->releaseShaders();
    brisal::QVShadowMapManager::Destroy();
}

TEST_F(ShaderOptionsTest, ComparisonSamplingLastsFromBeginToEnd) {
    auto* s = make<vexa::QVPhysicallyBasedStandardShader>(standardProgram());
    ASSERT_NE(s, nullptr);
    vexa::CTexture* texture = rigTexture(16, 16);
    const std::uint16_t sampling = texture->body.sampling;
    const std::uint16_t flags = texture->body.flags;
    vexa::CShadowMapper* cascade = mapper();
    ASSERT_NE(cascade, nullptr);

    // No comparison wanted: the sampler word stays, End still clears bit 8.
    s->SetShadowMap(texture, nullptr, cascade);
    texture->body.flags |= 8;
    ASSERT_TRUE(s->Begin());
    EXPECT_EQ(texture->body.sampling, sampling);
    s->End();
    EXPECT_EQ(texture->body.flags & 8, 0);
    EXPECT_TRUE(Near(std::vector<float>(s->shadow.matrix, s->shadow.matrix + 16), std::vector<float>(16, 0.0f)))
        << "no source: the matrix keeps its value";

    cascade->compareMode = true;
    vexa::CShadowMapper* source = mapper();
    source->lightViewProjection = Matrix4::identity();
    s->SetShadowMap(texture, source, cascade);
    ASSERT_TRUE(s->Begin());
    EXPECT_EQ(texture->body.sampling, std::uint16_t((sampling & 0x3FF) | 0x1400));
    EXPECT_EQ(texture->body.flags & 8, 8);
    const Matrix4 expected = vexa::ShadowTextureMatrix(Matrix4::identity());
    EXPECT_EQ(std::memcmp(s->shadow.matrix, expected.m, 64), 0);
    record([&] {
        ASSERT_TRUE(s->BeginPass(0));
        s->CommitChanges();
    });
    EXPECT_EQ(s->pixelTextures[5], bodyOf(texture)) << "the shadow map's unit (usage 33)";
    s->EndPass();
    s->End();
    EXPECT_EQ(texture->body.flags, flags);
}

TEST_F(ShaderOptionsTest, UnderWaterParametersAndKeyWord) {
    auto* s = make<vexa::QVPhysicallyBasedStandardShader>(standardProgram());
    ASSERT_NE(s, nullptr);
    brisal::IUnderWaterOptionShader* option = s;
    QVUnderWaterTransparency on{1, {0.05f, 2.0f, 10.0f}};
    option->SetUnderWaterTransparency(&on);
    EXPECT_TRUE(Near(value(kWater0, 3), {0.8f, 16.0f, 80.0f}));
    EXPECT_TRUE(Near(value(kWater1, 3), {-10.0f, -0.5f, -0.1f}));
    EXPECT_EQ(keyWord(6), 1u);
    clean();
    QVUnderWaterTransparency off{0, {5.0f, 5.0f, 5.0f}};
    option->SetUnderWaterTransparency(&off);
    EXPECT_EQ(keyWord(6), 0u);
    EXPECT_NE(s->flags & vexa::CShader::kFlagVariantDirty, 0u);
    EXPECT_EQ(value(kWater0, 3), (std::vector<float>{-8, -8, -8}));
    EXPECT_EQ(value(kWater1, 3), (std::vector<float>{1, 1, 1}));
    clean();
    option->SetUnderWaterTransparency(&off);
    EXPECT_EQ(s->flags & vexa::CShader::kFlagVariantDirty, 0u) << "a second off changes no key";

    std::uint8_t a[28] = {}, b[28] = {};
    EXPECT_TRUE(s->VariantKeyMatches(a, b));
    b[24] = 1;
    EXPECT_FALSE(s->VariantKeyMatches(a, b)) << "keys differing in the option word";
    drop();

    // Without a key record: the parameters, then an assertion.
    platform::DebugCapture capture;
    auto* keyless = make<vexa::QVPhysicallyBasedStandardShader>(standardProgram(0));
    ASSERT_NE(keyless, nullptr);
    keyless->SetUnderWaterTransparency(&on);
    EXPECT_TRUE(Near(value(kWater0, 3), {0.8f, 16.0f, 80.0f}));
    EXPECT_NE(capture.text().find("QVUnderWaterOptionShader(127)"), std::string::npos) << capture.text();
}

TEST_F(ShaderOptionsTest, EmissiveMaterialsMarkTheStencilAndEndRestoresIt) {
    vexa::CEmiMapAccessoryCreator::Register();
    struct Case {
        bool emissive, stencilOn;
        std::uint32_t referenceInDraw, readMaskInDraw, passInDraw;
    };
    const Case cases[] = {
        {true, true, 2 | 64, 2 | 64, 2},
        {false, true, 2, 174, 0},  // no "EmiMap": the setting stays
        {true, false, 0, 255, 0},  // stencil off: nothing changes
    };
    for (const Case& c : cases) {
        RigProgram p = standardProgram();
        if (c.emissive) p.accessories.push_back({"EmiMap", 0, {}});
        auto* s = make<vexa::QVPhysicallyBasedStandardShader>(p);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->emissive, c.emissive ? 1 : 0);
        if (c.stencilOn)
            QVClusteredShading::setStencilTest(list.get(), true, 2, 2, 174, 0);
        else
            QVClusteredShading::setStencilTest(list.get(), false, 7, 0, 0, 0);
        const auto before = list->fixedStates();
        ASSERT_TRUE(s->Begin());
        const auto during = list->fixedStates();
        EXPECT_EQ(during.stencilEnable, c.stencilOn);
        if (c.stencilOn) {
            EXPECT_EQ(during.stencilRef, c.referenceInDraw);
            EXPECT_EQ(during.stencilReadMask, c.readMaskInDraw);
            EXPECT_EQ(during.stencilPass, c.passInDraw);
            EXPECT_EQ(during.stencilFunc, c.emissive ? 7u : 2u);
        } else {
            EXPECT_EQ(during.stencilRef, before.stencilRef);
        }
        s->End();
        const auto after = list->fixedStates();
        EXPECT_EQ(after.stencilEnable, before.stencilEnable);
        EXPECT_EQ(after.stencilFunc, before.stencilFunc);
        EXPECT_EQ(after.stencilRef, before.stencilRef);
        EXPECT_EQ(after.stencilReadMask, before.stencilReadMask);
        EXPECT_EQ(after.stencilPass, before.stencilPass);
        EXPECT_EQ(after.stencilWriteMask, before.stencilWriteMask);
        drop();
    }
}

class DeferredOptionsTest : public ShaderOptionsTest {
protected:
    static RigProgram deferredProgram(std::uint32_t keyWords = 7) {
        RigProgram p;
        p.constants = {{"vAmbParam"}, {"vAmbOccRat"}, {"vAmbSpcWgt", 2, 2}, {"nAmbSpcNum"}, {"vAmbDifScl"},
                       {"vAmbSpcScl"}, {"mP2W", 4}, {"mV2W", 4}, {"vMerge"}, {"vTransparencyParam0"},
                       {"vTransparencyParam1"}, {"fMaxRLRSlice"}};
        if (keyWords) {
            p.keyWords = keyWords;
            p.keys = {std::vector<std::uint32_t>(keyWords, 0)};
        }
        return p;
    }
};

TEST_F(DeferredOptionsTest, OutputSwitchesTakeKeyWordsTwoAndThree) {
    auto* s = make<brisal::QVPhysicallyBasedDeferredShadingShader>(deferredProgram());
    ASSERT_NE(s, nullptr);
    clean();
    s->SetEnableWorldNormalUp(true);
    EXPECT_EQ(keyWord(3), 1u);
    EXPECT_NE(s->flags & vexa::CShader::kFlagVariantDirty, 0u);
    clean();
    s->SetEnableWorldNormalUp(true);
    EXPECT_EQ(s->flags & vexa::CShader::kFlagVariantDirty, 0u) << "dirty once only";
    s->SetEnableMRTOutputRefractionSource(true);
    EXPECT_EQ(keyWord(2), 1u);
    // The option's word over the deferred shading shader is word 1.
    QVUnderWaterTransparency on{1, {1, 1, 1}};
    s->SetUnderWaterTransparency(&on);
    EXPECT_EQ(keyWord(1), 1u);
    EXPECT_EQ(keyWord(6), 0u);

    std::uint8_t a[28] = {}, b[28] = {};
    b[12] = 1;
    EXPECT_FALSE(s->VariantKeyMatches(a, b)) << "word 3 differs";
    b[12] = 0;
    b[16] = 1;
    EXPECT_TRUE(s->VariantKeyMatches(a, b)) << "word 4 is not the deferred shading shader's";
    drop();
    auto* merge = make<brisal::QVPhysicallyBasedMergeRLRShader>(deferredProgram());
    ASSERT_NE(merge, nullptr);
    EXPECT_FALSE(merge->VariantKeyMatches(a, b)) << "but the merge shader's";
    merge->SetUnderWaterTransparency(&on);
    EXPECT_EQ(keyWord(6), 1u) << "the merge shader's option word";
    drop();

    platform::DebugCapture capture;
    auto* keyless = make<brisal::QVPhysicallyBasedDeferredShadingShader>(deferredProgram(0));
    ASSERT_NE(keyless, nullptr);
    keyless->SetEnableMRTOutputRefractionSource(true);
    keyless->SetEnableWorldNormalUp(true);
    EXPECT_EQ(keyless->flags & vexa::CShader::kFlagVariantDirty, 0u);
    const std::string text = capture.text();
    EXPECT_NE(text.find("QVPhysicallyBasedDeferredShadingShader(84)"), std::string::npos) << text;
    EXPECT_NE(text.find("QVPhysicallyBasedDeferredShadingShader(100)"), std::string::npos) << text;
}

TEST_F(DeferredOptionsTest, MergeSliceFollowsTheReflectionArray) {
    auto* s = make<brisal::QVPhysicallyBasedMergeRLRShader>(deferredProgram());
    ASSERT_NE(s, nullptr);
    ASSERT_GE(s->maxSliceHandle, 0);
    const std::uint32_t h = std::uint32_t(s->maxSliceHandle);
    EXPECT_EQ(value(h, 1)[0], 0.0f);
    vexa::CTexture* array = rigTexture(8, 8);
    array->body.depth = 8;
    s->setReflectionTexture(array);
    EXPECT_EQ(value(h, 1)[0], 7.0f);
    EXPECT_EQ(array->GetRefCount(), 2);
    s->setReflectionTexture(nullptr);
    EXPECT_EQ(value(h, 1)[0], 0.0f);
    EXPECT_EQ(array->GetRefCount(), 1);
    s->setReflectionTexture(array);
    drop();
    EXPECT_EQ(array->GetRefCount(), 1) << "released with the shader";
    array->body.depth = 1;  // the size the device counted it with

    RigProgram three = deferredProgram();
    three.contentVersion[0] = '3';
    EXPECT_EQ(make<brisal::QVPhysicallyBasedMergeRLRShader>(three), nullptr);
}

class WriteIndirectTest : public ShaderOptionsTest {
protected:
    RigProgram indirectProgram(std::uint32_t keyWords) {
        RigProgram p;
        p.constants = standardConstants();
        p.constants.resize(10);
        p.constants.push_back({"mInvVP", 4});
        p.constants.push_back({"mInvV", 4});
        p.samplerLists.push_back({0, {{128, 0, 1, 0, "in0"}, {131, 0, 4, 0, "in3"}, {8, 0, 9, 0, "lighting"}}});
        p.keyWords = keyWords;
        p.keys = {std::vector<std::uint32_t>(keyWords, 0)};
        return p;
    }
};

TEST_F(WriteIndirectTest, InputsLightingAndInverseMatrices) {
    auto* s = make<vexa::CWriteIndirectPassShader>(indirectProgram(2));
    ASSERT_NE(s, nullptr);
    vexa::CTexture* in0 = rigTexture();
    vexa::CTexture* in3 = rigTexture();
    vexa::CTexture* lighting = rigTexture();
    s->SetIndirectTexture(in0, 0);
    s->SetIndirectTexture(in3, 3);
    s->SetLightingTexture(lighting);
    EXPECT_EQ(in3->GetRefCount(), 2);
    vexa::S_SHADER_CAMERA camera;
    const float vp[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1};
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
    std::copy(vp, vp + 16, camera.viewProjection);
    std::copy(view, view + 16, camera.view);
    vexa::S_SHADER_ENVIRONMENT env;
    env.camera = &camera;
    ctx->SetEnvironment(&env);
    beginAndCommit();
    EXPECT_EQ(s->pixelTextures[1], bodyOf(in0));
    EXPECT_EQ(s->pixelTextures[4], bodyOf(in3));
    EXPECT_EQ(s->pixelTextures[9], bodyOf(lighting));
    EXPECT_TRUE(Near(uploaded("mInvVP", 16), {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(Near(uploaded("mInvV", 16), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -4, -5, 1}));
    s->End();

    // A cleared slot binds nothing into its unit.
    s->SetIndirectTexture(nullptr, 3);
    EXPECT_EQ(in3->GetRefCount(), 1);
    vexa::CTexture* marker = rigTexture();
    s->pixelTextures[4] = bodyOf(marker);
    ASSERT_TRUE(s->Begin());
    commit();
    EXPECT_EQ(s->pixelTextures[4], bodyOf(marker));
    s->End();
    ctx->SetEnvironment(nullptr);
    drop();
    EXPECT_EQ(in0->GetRefCount(), 1);
    EXPECT_EQ(lighting->GetRefCount(), 1);
}

TEST_F(WriteIndirectTest, KeyWordsOnlyForShortKeysAndTheFirstEightBytesDecide) {
    auto* s = make<vexa::CWriteIndirectPassShader>(indirectProgram(2));
    ASSERT_NE(s, nullptr);
    clean();
    s->SetVariantWord0(1);
    s->SetVariantWord1(1);
    EXPECT_EQ(keyWord(0), 1u);
    EXPECT_EQ(keyWord(1), 1u);
    EXPECT_NE(s->flags & vexa::CShader::kFlagVariantDirty, 0u);
    std::uint8_t a[12] = {}, b[12] = {};
    EXPECT_TRUE(s->VariantKeyMatches(a, b));
    b[4] = 1;
    EXPECT_FALSE(s->VariantKeyMatches(a, b));
    drop();

    auto* wide = make<vexa::CWriteIndirectPassShader>(indirectProgram(3));
    ASSERT_NE(wide, nullptr);
    clean();
    wide->SetVariantWord0(1);
    EXPECT_EQ(keyWord(0), 0u) << "a 12-byte key is left alone";
    EXPECT_EQ(wide->flags & vexa::CShader::kFlagVariantDirty, 0u);
    std::uint8_t c[12] = {}, d[12] = {};
    d[9] = 1;
    EXPECT_TRUE(wide->VariantKeyMatches(c, d)) << "they differ only after the eighth byte";
}

}  // namespace
