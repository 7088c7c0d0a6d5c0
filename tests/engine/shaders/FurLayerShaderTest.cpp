#include "ShaderClassRig.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CFurLayerShader.h"
#include "engine/shaders/CFurShader.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;
namespace FurLayerP = furlayerparam;

class FurLayerShaderTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        FurAccessories::Register();
    }
    void TearDown() override {
        CFurLayerShaderBase::SetOpacityThreshold(0.0f);
        ShaderClassRig::TearDown();
    }
    RigProgram program(bool dir, bool blend) {
        RigProgram p;
        p.constants = {{"curDif"}, {"curAmb"}, {"curSpc"}, {"vOfSc"}, {"vTF"}};
        p.passesPerTechnique = 3;
        if (dir) p.accessories.push_back({"Dir", 0, {{"Type", 2}, {"DrawBase", 1}}});
        if (blend) p.accessories.push_back({"BlendColor", 0, {}});
        return p;
    }
};

TEST_F(FurLayerShaderTest, PassLayoutFromTheDirAccessory) {
    auto* plain = make<CFurLayerShader>(program(false, false));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->basePassCount, 0u);
    ASSERT_TRUE(plain->Begin());
    EXPECT_EQ(plain->GetPassCount(), 65535u);
    for (std::uint32_t pass = 0; pass < 12; ++pass) {
        ASSERT_TRUE(plain->BeginPass(pass)) << pass;
        plain->EndPass();
    }
    EXPECT_FALSE(plain->BeginPass(12));
    plain->EndPasses();
    plain->End();
    drop();

    auto* s = make<CFurLayerShader>(program(true, false));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ringPass, 0);
    EXPECT_EQ(s->drawBasePass, 1);
    EXPECT_EQ(s->basePassCount, 2u);
    CFurRing* ring = new CFurRing();
    for (int k = 0; k < 3; ++k) ring->targets.push_back(device_->CreateRenderTexture(8, 8, 1, 1, 0, false));
    s->SetRing(ring);
    ASSERT_TRUE(s->Begin());
    ASSERT_TRUE(s->BeginPass(0));
    // The ring steps back one entry and draws into it without clearing.
    EXPECT_EQ(ring->current, 2u);
    EXPECT_EQ(list->TopColor(0), ring->targets[2]->Surface(0));
    s->CommitChanges();
    EXPECT_EQ(s->pixelTextures[1], reinterpret_cast<std::uint64_t>(&ring->targets[2]->body));
    s->EndPass();
    EXPECT_NE(list->TopColor(0), ring->targets[2]->Surface(0));
    ASSERT_TRUE(s->BeginPass(2));
    EXPECT_EQ(s->currentPass, 2) << "shells use program pass 2";
    s->CommitChanges();
    EXPECT_EQ(s->pixelTextures[1], reinterpret_cast<std::uint64_t>(&ring->targets[1]->body));
    s->EndPass();
    EXPECT_TRUE(s->BeginPass(13));
    s->EndPass();
    EXPECT_FALSE(s->BeginPass(14));
    s->EndPasses();
    EXPECT_EQ(s->ring, nullptr) << "a ring is given per draw";
    s->End();
    // The recorded draws name the ring's targets: play them first.
    list->Present();
    ring->Release();
}

TEST_F(FurLayerShaderTest, ARingOfOneEntryIsReadInsideIt) {
    auto* s = make<CFurLayerShader>(program(true, false));
    ASSERT_NE(s, nullptr);
    CFurRing* ring = new CFurRing();
    ring->targets.push_back(device_->CreateRenderTexture(8, 8, 1, 1, 0, false));
    ring->current = 5;  // an index past the ring is brought back into it
    s->SetRing(ring);
    ASSERT_TRUE(s->Begin());
    ASSERT_TRUE(s->BeginPass(0));
    EXPECT_EQ(ring->current, 0u);
    s->CommitChanges();
    EXPECT_EQ(s->pixelTextures[1], reinterpret_cast<std::uint64_t>(&ring->targets[0]->body));
    s->EndPass();
    s->EndPasses();
    // An empty ring is never read.
    CFurRing* empty = new CFurRing();
    s->SetRing(empty);
    empty->Release();
    s->pixelTextures[1] = 1;
    EXPECT_FALSE(s->BeginPass(0));
    s->EndPasses();
    s->End();
    list->Present();
    ring->Release();
}

TEST_F(FurLayerShaderTest, ShellColoursAndTheOpacityThreshold) {
    auto* s = make<CFurLayerShader>(program(false, true));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->blendColourFlag);
    s->blendColour[0] = 0.5f;
    PSet::SetInt(s->parameterSet, FurLayerP::nLayer, 4);
    PSet::SetFloat2(s->parameterSet, FurLayerP::RoC, std::vector<float>{0, 0}.data());
    PSet* mat = ctx->sets[kSlotMaterial];
    PSet::SetFloat4(mat, ctxparam::cDiff, std::vector<float>{0, 0, 0, 0}.data());
    PSet::SetFloat4(mat, ctxparam::cAmb, std::vector<float>{0, 0, 0, 0}.data());
    PSet::SetFloat4(mat, ctxparam::cSpec, std::vector<float>{1, 1, 1, 0.5f}.data());
    CFurLayerShaderBase::SetOpacityThreshold(0.4f);
    list->SetDepthWrite(true);
    ASSERT_TRUE(s->Begin());
    s->GetPassCount();
    ASSERT_TRUE(s->BeginPass(0));
    record([&] { s->CommitChanges(); });
    // Shell 0 of 4: t = 0.25; the red tip is tinted by half.
    EXPECT_TRUE(Near(uploaded("curDif"), {0.125f, 0.25f, 0.25f, 0.0f}));
    EXPECT_TRUE(Near(uploaded("curSpc"), {0.25f, 0.25f, 0.25f, 0.5f}));
    EXPECT_FALSE(list->fixedStates().depthWrite) << "opacity 0 is under the threshold";
    s->EndPass();
    EXPECT_TRUE(s->BeginPass(3));
    record([&] { s->CommitChanges(); });
    EXPECT_TRUE(Near(uploaded("curAmb"), {0.5f, 1, 1, 1}));
    EXPECT_FALSE(list->fixedStates().depthWrite) << "tip opacity 0 stays under it";
    s->EndPass();
    s->EndPasses();
    EXPECT_TRUE(list->fixedStates().depthWrite) << "the saved state comes back";
    s->End();
}

}  // namespace
