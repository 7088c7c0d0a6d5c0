#include "ShaderClassRig.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CGBufferEditShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;

class GBufferEditShaderTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        const float vp[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1};
        std::copy(vp, vp + 16, camera.viewProjection);
        env.camera = &camera;
        ctx->SetEnvironment(&env);
        depth = device_->CreateRenderTexture(64, 32, 1, 1, 0, false);
    }
    void TearDown() override {
        list->Present();
        if (shader) drop();
        depth->Release();
        ShaderClassRig::TearDown();
    }
    S_SHADER_CAMERA camera;
    S_SHADER_ENVIRONMENT env;
    CTexture* depth = nullptr;
};

TEST_F(GBufferEditShaderTest, ViewedPortAdjustsTheInverseProjection) {
    RigProgram p;
    p.constants = {{"mP2W", 4}, {"vViewedPortPrm"}};
    auto* s = make<CPhysicallyBasedGBufferEditShader>(p);
    ASSERT_NE(s, nullptr);
    s->SetDepthTexture(depth);
    beginAndCommit();
    const std::vector<float> whole = uploaded("mP2W", 16);
    EXPECT_TRUE(Near(whole, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
    EXPECT_EQ(uploaded("vViewedPortPrm", 4, 0), (std::vector<float>{1, 1, 0, 0}));
    // The whole target as the viewed port changes nothing.
    s->UseViewedPort(true);
    s->SetViewedPort(64, 32, 0, 0);
    commit();
    EXPECT_TRUE(Near(uploaded("mP2W", 16), whole));
    EXPECT_EQ(uploaded("vViewedPortPrm", 4, 0), (std::vector<float>{1, 1, 0, 0}));
    // The right half: x scaled by 1/2 and moved by +1/2.
    s->SetViewedPort(32, 32, 32, 0);
    commit();
    EXPECT_EQ(uploaded("vViewedPortPrm", 4, 0), (std::vector<float>{2, 1, 32, 0}));
    // M = vp with x column (1, 0, 0, 0.5): inverse maps x' to (x' - 0.5) / 1.
    EXPECT_TRUE(Near(uploaded("mP2W", 16), {1, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, -0.5f, 0, 0, 1}));
    s->End();
}

TEST_F(GBufferEditShaderTest, DecalsBindThreeOrFourTexturesPerGroup) {
    RigProgram p;
    p.constants = {{"dcFade"}, {"emiScale"}, {"rcpScreenSize"}};
    p.keyWords = 12;
    p.keys = {{0, 0, 0}, {0, 0, 1}};
    p.samplerLists.push_back({0, {{134, 0, 2, 0, "decal0"}, {135, 0, 8, 0, "decal1"}}});
    auto* s = make<CPhysicallyBasedDeferredDecalShader>(p);
    ASSERT_NE(s, nullptr);
    s->SetDepthTexture(depth);
    CPhysicallyBasedDeferredDecalShader::S_DECAL_MATERIAL m{};
    m.fade = 0.5f;
    m.emissiveScale = 2.0f;
    for (int i = 0; i < 8; ++i) m.values[i] = reinterpret_cast<std::uint64_t>(&depth->body);
    s->SetDecalMaterial(m);
    beginAndCommit();
    EXPECT_EQ(uploaded("dcFade", 1), std::vector<float>{0.5f});
    EXPECT_EQ(uploaded("emiScale", 1), std::vector<float>{2.0f});
    EXPECT_EQ(uploaded("rcpScreenSize", 2), (std::vector<float>{1.0f / 64, 1.0f / 32}));
    int bound = 0;
    for (int slot = 0; slot < 16; ++slot) bound += s->pixelTextures[slot] == m.values[0];
    // Four per group, and the depth texture itself sits in no sampler here.
    EXPECT_EQ(bound, 8);
    s->End();
    s->SetKeyWord32(2, 1);  // word 2 has no 32-bit setter
    EXPECT_EQ(keyWord(2), 0u);
    s->SetKeyWord8(3, -1);
    EXPECT_EQ(keyWord(3), 0xFFFFFFFFu);
    s->SetKeyWord8(3, 0);
    ShaderClass::SetKeyWord(s, 2, 1);
    beginAndCommit();
    bound = 0;
    for (int slot = 0; slot < 16; ++slot) bound += s->pixelTextures[slot] == m.values[0];
    EXPECT_EQ(bound, 6);
    s->End();
}

}  // namespace
