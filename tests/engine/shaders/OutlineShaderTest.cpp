#include "ShaderClassRig.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/COutlineShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;

class OutlineShaderTest : public ShaderClassRig {
protected:
    RigProgram program(bool pattern) {
        RigProgram p;
        p.constants = {{"vOLIntensity"}, {"fAdjByAspect"}, {"vOLAmbEfScaler"}, {"vScreenSizeInverse"},
                       {"vOLAParams"},   {"fOLFadeThick"}};
        p.keyWords = 13;
        p.keys = {{}, {0, 0, 0, 0, 0, 2}};
        if (pattern) p.samplerLists.push_back({0, {{61, 0, 5, 0, "pattern"}}});
        return p;
    }
    void TearDown() override {
        COutlineShader::SetGlobalParameter(nullptr);
        ShaderClassRig::TearDown();
    }
};

TEST_F(OutlineShaderTest, OwnValuesUntilAGlobalObjectExists) {
    auto* s = make<COutlineShader>(program(false));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->patternSlot, 16u);
    S_SHADER_CAMERA camera;
    camera.aspect = 4.0f / 3.0f;
    S_SHADER_ENVIRONMENT env;
    env.camera = &camera;
    ctx->SetEnvironment(&env);
    CTexture* target = device_->CreateRenderTexture(64, 32, 1, 1, 0, false);
    CRenderSurface* surface = target->Surface(0);
    ASSERT_TRUE(list->PushColorTargets(&surface, 1, true, 0, 0));
    beginAndCommit();
    EXPECT_EQ(uploaded("vOLIntensity", 2, 0), (std::vector<float>{0, 0}));
    EXPECT_EQ(uploaded("vOLAParams", 2, 0), (std::vector<float>{0, 350}));
    EXPECT_EQ(uploaded("vOLAmbEfScaler", 3), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(uploaded("vScreenSizeInverse", 2), (std::vector<float>{1.0f / 64, 1.0f / 32}));
    EXPECT_TRUE(Near(uploaded("fAdjByAspect", 1, 0), {1.3333334f}));

    COutlineParameter* global = COutlineParameter::Create(&heap);
    ASSERT_NE(global, nullptr);
    global->intensity[0] = 0.5f;
    global->intensity[1] = 0.25f;
    global->ambientEffectScaler[2] = 3.0f;
    global->fadeThickness = 2.0f;
    COutlineShader::SetGlobalParameter(global);
    global->Release();
    EXPECT_EQ(global->GetRefCount(), 1) << "the global slot holds it";
    camera.aspect = 16.0f / 9.0f;
    commit();
    EXPECT_EQ(uploaded("vOLIntensity", 2, 0), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(uploaded("vOLAmbEfScaler", 3), (std::vector<float>{1, 1, 3}));
    EXPECT_EQ(uploaded("fOLFadeThick", 1, 0), std::vector<float>{2.0f});
    EXPECT_TRUE(Near(uploaded("fAdjByAspect", 1, 0), {1.0f}));
    // Key word 5 of 2 or more: no aspect adjustment.
    camera.aspect = 1.0f;
    s->SetKeyValue(5, 2);
    commit();
    EXPECT_EQ(keyWord(5, false), 2u);
    EXPECT_EQ(value(COutlineShader::fAdjByAspect, 1), std::vector<float>{1.0f});
    s->End();
    list->PopRenderTargets(0);
    list->Present();
    target->Release();
}

TEST_F(OutlineShaderTest, PatternTextureFromTheSamplerOfKind61) {
    RigProgram p = program(true);
    p.keys.push_back({0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    auto* s = make<COutlineShader>(p);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->patternSlot, 5u);
    CTexture* pattern = device_->CreateTexture2D(4, 4, 1, 1, 0);
    ASSERT_NE(pattern, nullptr);
    const std::uint64_t textures[1] = {reinterpret_cast<std::uint64_t>(&pattern->body)};
    S_MATERIAL_TEXTURE_SET set;
    set.count = 1;
    set.textures = textures;
    s->textureSet = &set;
    auto vertexTextures = [&](const std::vector<testsupport::DecodedCommand>& commands) {
        int n = 0;
        for (const auto& c : commands) n += c.opcode == 30 && c.a == 0 && c.b == 5;
        return n;
    };
    ASSERT_TRUE(s->Begin());
    ASSERT_TRUE(s->BeginPass(0));
    EXPECT_EQ(vertexTextures(record([&] { s->CommitChanges(); })), 0) << "key word 9 is not 1";
    s->SetKeyFlag(9, true);  // not a flag word: nothing changes
    EXPECT_EQ(keyWord(9), 0u);
    ShaderClass::SetKeyWord(s, 9, 1);
    s->textureSet = &set;  // the material commit lets a set go when it matches again
    EXPECT_EQ(vertexTextures(record([&] { s->CommitChanges(); })), 1);
    s->End();
    s->textureSet = nullptr;
    list->Present();
    pattern->Release();
}

TEST_F(OutlineShaderTest, BeginTakesKeyWordFourFromTheCamerasReversedDepth) {
    auto* s = make<COutlineShader>(program(false));
    ASSERT_NE(s, nullptr);
    S_SHADER_CAMERA camera;
    camera.aspect = 16.0f / 9.0f;
    S_SHADER_ENVIRONMENT env;
    env.camera = &camera;
    ctx->SetEnvironment(&env);
    for (std::uint32_t modeFlags : {S_SHADER_CAMERA::kReversedDepth, 0u, 0x5u, 0x3u}) {
        camera.modeFlags = modeFlags;
        ASSERT_TRUE(s->Begin());
        EXPECT_EQ(keyWord(4), (modeFlags & 2) ? 1u : 0u) << modeFlags;
        s->End();
    }
    // Without a camera the word is cleared.
    camera.modeFlags = S_SHADER_CAMERA::kReversedDepth;
    ASSERT_TRUE(s->Begin());
    s->End();
    env.camera = nullptr;
    ASSERT_TRUE(s->Begin());
    EXPECT_EQ(keyWord(4), 0u);
    s->End();
    ctx->SetEnvironment(nullptr);
}

}  // namespace
