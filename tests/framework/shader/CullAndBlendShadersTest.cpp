// Shaders that change render states around their passes: the toon shader's
// inverted second pass and its texture accessories, the outline shader, and
// the framework base shader's blend override.
#include "engine/graphics/CTexture.h"
#include "engine/shaders/COutlineShader.h"
#include "engine/shaders/ShaderClassRig.h"
#include "engine/shaders/ShaderClassUtil.h"
#include "framework/shader/CVantrelToonShaderFU_2Pass.h"
#include "framework/shader/QVOutlineShader.h"
#include "framework/shader/QVShaderBase.h"

namespace {

using namespace shaderrig;

class CullAndBlendShadersTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        ToonAccessories::Register();
    }
    static RigProgram toonProgram(std::uint32_t passes, std::vector<testsupport::ProgramAccessory> accessories = {}) {
        RigProgram p;
        p.constants = {{"vToon"}};
        p.passesPerTechnique = passes;
        p.accessories = std::move(accessories);
        p.samplerLists.push_back({0, {{130, 0, 2, 0, "doubleMask"}, {131, 0, 3, 0, "highLight"}}});
        return p;
    }
    // Cull modes in force in pass 0, pass 1 and after pass 1 of one draw
    // (0 where the pass is refused).
    struct Draw {
        std::uint32_t pass0, pass1, after;
        bool pass0Drawn;
    };
    Draw draw() {
        Draw d{};
        EXPECT_TRUE(shader->Begin());
        d.pass0Drawn = shader->BeginPass(0);
        d.pass0 = d.pass0Drawn ? list->cullMode() : 0;
        if (d.pass0Drawn) shader->EndPass();
        EXPECT_TRUE(shader->BeginPass(1));
        d.pass1 = list->cullMode();
        shader->EndPass();
        d.after = list->cullMode();
        shader->EndPasses();
        shader->End();
        return d;
    }
};

TEST_F(CullAndBlendShadersTest, TheToonSecondPassDrawsWithTheOppositeCullModeAndRestoresIt) {
    struct Case {
        std::uint32_t mode;
        Draw first, second;
    };
    const Case cases[] = {
        {2, {2, 3, 2, true}, {2, 3, 2, true}},
        {3, {3, 2, 3, true}, {3, 2, 3, true}},
        // Recorded "no culling": the first draw's pass 1 runs in mode 2 and
        // leaves it; every later draw refuses pass 0 and keeps the mode.
        {1, {1, 2, 2, true}, {0, 2, 2, false}},
    };
    for (const Case& c : cases) {
        auto* s = make<CVantrelToonShaderFU_2Pass>(toonProgram(2));
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s->flags & vexa::CShader::kFlagPerRecordPasses, 0u);
        list->SetCullMode(c.mode);
        for (const Draw& want : {c.first, c.second}) {
            const Draw got = draw();
            EXPECT_EQ(got.pass0Drawn, want.pass0Drawn) << c.mode;
            EXPECT_EQ(got.pass0, want.pass0) << c.mode;
            EXPECT_EQ(got.pass1, want.pass1) << c.mode;
            EXPECT_EQ(got.after, want.after) << c.mode;
        }
        drop();
    }
}

TEST_F(CullAndBlendShadersTest, AOnePassToonProgramNeverTouchesTheCullMode) {
    auto* s = make<CVantrelToonShaderFU_2Pass>(toonProgram(1));
    ASSERT_NE(s, nullptr);
    list->SetCullMode(2);
    ASSERT_TRUE(s->Begin());
    ASSERT_TRUE(s->BeginPass(0));
    EXPECT_EQ(list->cullMode(), 2u);
    s->EndPass();
    EXPECT_FALSE(s->BeginPass(1)) << "the program has no second pass";
    EXPECT_EQ(list->cullMode(), 2u);
    s->End();
    EXPECT_EQ(s->recordedCullMode, 0u);
}

TEST_F(CullAndBlendShadersTest, ToonAccessoriesTakeOnlyTheirOwnTextureId) {
    auto* s = make<CVantrelToonShaderFU_2Pass>(toonProgram(1, {{"atDoubleMask", 0, {}}, {"atHighLight", 0, {}}}));
    ASSERT_NE(s, nullptr);
    auto* mask = static_cast<CVantrelTextureAccessory*>(s->FindAccessory("atDoubleMask"));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->textureId, 130u);
    vexa::CTexture* first = rigTexture();
    vexa::CTexture* second = rigTexture();
    vexa::CTexture* highlight = rigTexture();
    // The highlight id leaves the mask alone.
    s->SetTextureByKind(131, bodyOf(highlight), highlight);
    EXPECT_EQ(mask->holder, nullptr);
    EXPECT_EQ(highlight->GetRefCount(), 2) << "taken by the highlight accessory";
    s->SetTextureByKind(130, bodyOf(first), first);
    s->SetTextureByKind(130, bodyOf(second), second);
    EXPECT_EQ(first->GetRefCount(), 1) << "the old holder released once";
    EXPECT_EQ(second->GetRefCount(), 2);
    beginAndCommit();
    EXPECT_EQ(s->pixelTextures[2], bodyOf(second));
    EXPECT_EQ(s->pixelTextures[3], bodyOf(highlight));
    s->End();
    // An empty view binds 0 into the accessory's unit.
    s->SetTextureByKind(130, 0, nullptr);
    EXPECT_EQ(second->GetRefCount(), 1);
    beginAndCommit();
    EXPECT_EQ(s->pixelTextures[2], 0u);
    s->End();
    drop();
    EXPECT_EQ(highlight->GetRefCount(), 1);
}

// A toon accessory stacked on a table keeps it with the entries up to its
// top and hands it on unchanged; without a table it counts none.
TEST(ToonAccessoryTable, KeepsTheTableItIsStackedOnAndItsEntryCount) {
    static const vexa::S_SHADER_PARAMETER_DESC kDescs[5] = {};
    vexa::S_SHADER_PARAMETER_BLOCK below, top;
    below.Link(nullptr, kDescs, 3);
    top.Link(&below, kDescs + 3, 2);
    CVantrelHighLightAccessory accessory;
    EXPECT_EQ(accessory.LinkParameterTable(&top), &top);
    EXPECT_EQ(accessory.attachedTable, &top);
    EXPECT_EQ(accessory.attachedCount, 5u);
    EXPECT_EQ(accessory.LinkParameterTable(nullptr), nullptr);
    EXPECT_EQ(accessory.attachedTable, nullptr);
    EXPECT_EQ(accessory.attachedCount, 0u);
}

class OutlineTest : public CullAndBlendShadersTest {
protected:
    void TearDown() override {
        vexa::COutlineShader::SetGlobalParameter(nullptr);
        CullAndBlendShadersTest::TearDown();
    }
    static RigProgram outlineProgram() {
        RigProgram p;
        p.constants = {{"vOLIntensity"}, {"vOLColorScaler"}, {"fOLCSatFade"}, {"vOLLPVEfScaler"}};
        return p;
    }
};

TEST_F(OutlineTest, OutlinesDrawInvertedAndNotAtAllWithoutCulling) {
    auto* s = make<brisal::QVOutlineShader>(outlineProgram());
    ASSERT_NE(s, nullptr);
    struct Case {
        std::uint32_t mode;
        bool drawn;
        std::uint32_t inPass;
    };
    for (const Case c : {Case{1, false, 1}, Case{2, true, 3}, Case{3, true, 2}}) {
        list->SetCullMode(c.mode);
        ASSERT_TRUE(s->Begin());
        EXPECT_EQ(s->BeginPass(0), c.drawn) << c.mode;
        EXPECT_EQ(list->cullMode(), c.inPass) << c.mode;
        if (c.drawn) s->EndPass();
        EXPECT_EQ(list->cullMode(), c.mode) << "restored after the pass";
        s->End();
    }
}

TEST_F(OutlineTest, SettingsByNameAndTheNeutralSetKeepsTheColour) {
    auto* s = make<brisal::QVOutlineShader>(outlineProgram());
    ASSERT_NE(s, nullptr);
    using O = vexa::COutlineShader;
    EXPECT_EQ(value(O::vOLIntensity, 2), (std::vector<float>{0.0f, 1.0f})) << "set up with the neutral values";
    EXPECT_EQ(value(O::vOLLPVEfScaler, 3), (std::vector<float>{0, 0, 1}));
    brisal::QVOutlineSettings settings;
    settings.intensity[0] = 0.5f;
    settings.intensity[1] = 2.0f;
    settings.colourScaler[0] = 0.25f;
    settings.colourScaler[2] = 4.0f;
    settings.colourSaturationFade = 0.75f;
    settings.zScale = 3.0f;
    EXPECT_TRUE(s->setOutlineParameters(&settings));
    EXPECT_EQ(value(O::vOLIntensity, 2), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(value(O::fOLZScale, 1)[0], 3.0f);
    EXPECT_TRUE(s->setOutlineParameters(nullptr));
    EXPECT_EQ(value(O::vOLIntensity, 2), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(value(O::fOLZScale, 1)[0], 0.0f);
    EXPECT_EQ(value(O::vOLColorScaler, 3), (std::vector<float>{0.25f, 0, 4.0f}));
    EXPECT_EQ(value(O::fOLCSatFade, 1)[0], 0.75f);
    EXPECT_EQ(vexa::ShaderClass::Ints(s->parameterSet, O::bOLInvisible)[0], 0);
}

TEST_F(CullAndBlendShadersTest, TheBaseShaderForcesTargetZeroBlendingOnlyWithItsOverride) {
    RigProgram p;
    p.constants = {{"vBase"}};
    auto* s = make<brisal::QVShaderBase>(p);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->blendWord, 0x554400u);
    list->SetBlendEnable(0, false);
    list->SetBlendState(0x111100);
    ASSERT_TRUE(s->Begin());
    EXPECT_FALSE(list->fixedStates().blendEnable[0]) << "no override: nothing applied";
    EXPECT_EQ(list->blendValue(0), 0x111100u);
    s->End();
    s->overrideOutputState = 1;
    ASSERT_TRUE(s->Begin());
    EXPECT_TRUE(list->fixedStates().blendEnable[0]);
    for (std::uint32_t t = 0; t < 8; ++t) EXPECT_EQ(list->blendValue(t), 0x554400u) << t;
    s->End();
}

}  // namespace
