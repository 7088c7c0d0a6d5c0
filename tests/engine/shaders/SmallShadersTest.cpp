#include "ShaderClassRig.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CSmallShaders.h"
#include "engine/shaders/CWriteDepthShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;

class SmallShadersTest : public ShaderClassRig {};

TEST_F(SmallShadersTest, SpecularShiftDefaultsAreUploaded) {
    RigProgram p;
    p.constants = {{"clSp2"}, {"spShif"}};
    ASSERT_NE(make<CSpecularShiftShader>(p), nullptr);
    beginAndCommit();
    EXPECT_EQ(uploaded("clSp2"), (std::vector<float>{1, 1, 1, 5}));
    EXPECT_EQ(uploaded("spShif", 2), (std::vector<float>{0.1f, 0.7f}));
    shader->End();
}

TEST_F(SmallShadersTest, PulseAmplitudeFollowsTheTime) {
    struct Case {
        std::uint32_t hours;
        float seconds, a, b;
        std::int32_t pulse;
        float amplitude;
    };
    const Case cases[] = {
        {0, 1.25f, 0.5f, 0.5f, 2, 1.0f},      // frac 0.25: sin(pi / 2)
        {2, 0.5f, 0.0f, 1.0f, 1, 1.0f},       // whole hours add no fraction
        {0, 3.0f, 0.25f, 2.0f, 3, 0.25f},     // frac 0: sin 0
        {0, 0.5f, 1.0f, -1.0f, 3, 2.0f},      // sin(1.5 pi) = -1
    };
    RigProgram p;
    p.constants = {{"g_fAmplitude"}, {"alpha_offset"}, {"threshold"}};
    for (const Case& c : cases) {
        auto* s = make<CPulseShader>(p);
        ASSERT_NE(s, nullptr);
        s->hours = c.hours;
        s->seconds = c.seconds;
        PSet::SetFloat2(s->parameterSet, CPulseShader::params, std::vector<float>{c.a, c.b}.data());
        PSet::SetInt(s->parameterSet, CPulseShader::pulse, c.pulse);
        beginAndCommit();
        EXPECT_TRUE(Near(uploaded("g_fAmplitude", 1, 0), {c.amplitude}, 2e-4f)) << c.seconds;
        s->End();
        drop();
    }
}

TEST_F(SmallShadersTest, PulseSetsItsCullModeAndPutsTheOldOneBack) {
    RigProgram p;
    p.constants = {{"g_fAmplitude"}};
    auto* s = make<CPulseShader>(p);
    ASSERT_NE(s, nullptr);
    list->SetCullMode(3);
    ASSERT_TRUE(s->Begin());
    EXPECT_EQ((list->rasterizerKey().word >> 1) & 3, 2u);
    s->End();
    EXPECT_EQ((list->rasterizerKey().word >> 1) & 3, 3u);
    // Without the flag the cull mode is the owner's.
    s->setCullMode = 0;
    ASSERT_TRUE(s->Begin());
    EXPECT_EQ((list->rasterizerKey().word >> 1) & 3, 3u);
    s->End();
}

TEST_F(SmallShadersTest, TwinkleTakesTheViewAndTheSpecularLimit) {
    RigProgram p;
    p.constants = {{"mTwinkleW2V", 4}, {"prvSpMax"}};
    auto* s = make<CTwinkleShader>(p);
    ASSERT_NE(s, nullptr);
    S_SHADER_CAMERA camera;
    for (int i = 0; i < 16; ++i) camera.view[i] = float(i + 1);
    S_SHADER_ENVIRONMENT env;
    env.camera = &camera;
    ctx->SetEnvironment(&env);
    beginAndCommit();
    EXPECT_EQ(uploaded("prvSpMax", 1), std::vector<float>{3.4028235e38f});
    EXPECT_EQ(uploaded("mTwinkleW2V", 16, 0)[5], 6.0f);
    PSet::SetFloat(s->parameterSet, CTwinkleShader::spMax, 2.0f);
    commit();
    EXPECT_EQ(uploaded("prvSpMax", 1), std::vector<float>{2.0f});
    PSet::SetFloat(s->parameterSet, CTwinkleShader::spMax, 0.0f);
    commit();
    EXPECT_EQ(uploaded("prvSpMax", 1), std::vector<float>{3.4028235e38f});
    s->End();
}

TEST_F(SmallShadersTest, NdfLayerCountFollowsTheLayerTexture) {
    for (bool layered : {true, false}) {
        RigProgram p;
        p.constants = {{"Nsc", 4, 4}, {"NDFNum"}};
        p.keyWords = 3;
        p.keys = {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {0, 1, 0}};
        std::vector<testsupport::ProgramSampler> samplers = {{130, 0, 1, 0, "index"}};
        if (layered) samplers.push_back({129, 0, 0, 0, "layers"});
        p.samplerLists.push_back({0, samplers});
        auto* s = make<CNdfShader>(p);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(Near(value(CNdfShader::Nsc, 12), std::vector<float>(12, 1.0f)));
        PSet::SetInt(s->parameterSet, CNdfShader::NDFNum, 3);
        beginAndCommit();
        // Without the layer texture the shader always runs with no layers.
        EXPECT_EQ(keyWord(0, false), layered ? 3u : 0u) << layered;
        EXPECT_EQ(keyWord(1, false), 1u);
        EXPECT_EQ(ShaderClass::Ints(s->parameterSet, CNdfShader::NDFNum)[0], layered ? 3 : 0);
        s->End();
        drop();
    }
}

TEST_F(SmallShadersTest, DepthWritingFollowsBlendingAndTheAlphaTest) {
    RigProgram p;
    p.constants = {{"cDiff"}};
    p.keyWords = 1;
    p.keys = {{0}, {1}};
    auto* s = make<CWriteDepthShader>(p);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(value(0, 1), std::vector<float>{0.9f});
    struct Case {
        bool blend, alphaTest;
        std::uint32_t word;
    };
    for (const Case& c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 1}, Case{false, false, 0}}) {
        list->SetBlendEnable(0, c.blend);
        list->SetAlphaTestEnable(c.alphaTest);
        s->GetPassCount();
        EXPECT_EQ(keyWord(0, false), c.word) << c.blend << c.alphaTest;
    }
    // Without tracking the key is the owner's.
    s->trackDepthState = false;
    list->SetBlendEnable(0, true);
    s->GetPassCount();
    EXPECT_EQ(keyWord(0, false), 0u);
}

// Only the alpha-tested variant (key word 0) runs the light layout update
// that puts the material's textures into the pixel slots.
TEST_F(SmallShadersTest, AlphaTestedDepthWritesBindTheMaterialTextures) {
    RigProgram p;
    p.constants = {{"cDiff"}};
    p.keyWords = 1;
    p.keys = {{0}, {1}};
    auto* s = make<CWriteDepthShader>(p);
    ASSERT_NE(s, nullptr);
    CTexture* texture = device_->CreateTexture2D(4, 4, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    const std::uint64_t values[1] = {reinterpret_cast<std::uint64_t>(&texture->body)};
    S_MATERIAL_TEXTURE_SET set;
    set.refCount = 2;
    set.count = 1;
    set.textures = values;
    const std::uint32_t stages = 1;
    std::memcpy(s->selector4 + 4, &stages, 4);
    s->material.totalCount = 1;
    s->material.textureCount = 1;
    s->material.entries[0].secondKind = 1;
    for (bool alphaTest : {false, true, false}) {
        s->textureSet = &set;
        s->pixelTextures[0] = CShader::kUnsetTexture;
        list->SetAlphaTestEnable(alphaTest);
        s->GetPassCount();
        const auto commands = record([&] { s->CommitChanges(); });
        EXPECT_EQ(s->pixelTextures[0], alphaTest ? values[0] : CShader::kUnsetTexture) << alphaTest;
        EXPECT_EQ(s->flags & (CShader::kFlagMaterialTextures | CShader::kFlagLayers), 0u);
        int sent = 0;
        for (const auto& c : commands) sent += c.opcode == 30 && c.b == 0;
        EXPECT_EQ(sent > 0, alphaTest) << alphaTest;
    }
    s->textureSet = nullptr;
    drop();
    texture->Release();
}

}  // namespace
