#include <cmath>

#include "ShaderClassRig.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/shaders/CFurShader.h"
#include "engine/shaders/EngineShaderClasses.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;
namespace FurP = furparam;

S_FUR_SHELL_DESC sampleDesc() {
    S_FUR_SHELL_DESC d;
    const float root[7] = {0, 0, 0, 0.2f, 0.1f, 0.1f, 0.1f}, tip[7] = {1, 1, 1, 1, 0.5f, 0.5f, 0.5f};
    std::copy(root, root + 7, d.root);
    std::copy(tip, tip + 7, d.tip);
    const float droop[4] = {0.5f, 1.0f, 2.0f, 1.0f};
    std::copy(droop, droop + 4, d.droop);
    d.shellCount = 4;
    d.length = 2.0f;
    return d;
}

TEST(FurShellRecord, FollowsTheShellRule) {
    struct Case {
        const char* name;
        std::uint32_t shell;
        float opacityCurve, secondCurve;
        std::vector<float> record;
    };
    const float bent = std::pow(0.5f, std::exp(1.375f));  // curve 0.5: exponent e^(5.5 x 0.25)
    const float eased = std::pow(0.5f, std::exp(-1.375f));
    const Case cases[] = {
        {"straight", 1, 0.0f, 0.0f, {0.5f, 0.5f, 0.5f, 0.6f, 0.3f, 0.3f, 0.3f, 0.5f, -1.0f, -2.0f, 1.0f, 0.5f}},
        {"curved", 1, 0.5f, -0.5f,
         {0.5f, 0.5f, 0.5f, 0.2f + 0.8f * bent, 0.3f, 0.3f, 0.3f, eased, -1.0f, -2.0f, 1.0f, 0.5f}},
        {"tip", 3, 0.5f, 0.0f, {1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 1, -3.0f, -6.0f, 2.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        S_FUR_SHELL_DESC d = sampleDesc();
        d.opacityCurve = c.opacityCurve;
        d.secondCurve = c.secondCurve;
        float r[12];
        ComputeFurShellRecord(r, c.shell, d);
        EXPECT_TRUE(Near(std::vector<float>(r, r + 12), c.record)) << c.name;
    }
}

class FurShaderTest : public ShaderClassRig {
protected:
    RigProgram program() {
        RigProgram p;
        p.constants = {{"furEm"}, {"mIndPore", 2, 2}, {"vFur"}};
        p.passesPerTechnique = 2;
        p.keyWords = 2;
        p.keys = {{0, 0}, {1, 0}, {1, 1}};
        return p;
    }
    std::vector<float> material(std::uint32_t k) {
        const float* f = ShaderClass::Floats(ctx->sets[kSlotMaterial], k);
        return std::vector<float>(f, f + 4);
    }
};

TEST_F(FurShaderTest, BakedBufferHoldsOneRecordPerShell) {
    CVertexBuffer* buffer = CreateFurLayerBuffer(device_, sampleDesc());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->size(), 4u * 48u);
    buffer->Release();
    S_FUR_SHELL_DESC none = sampleDesc();
    none.shellCount = 0;
    EXPECT_EQ(CreateFurLayerBuffer(device_, none), nullptr);
}

TEST_F(FurShaderTest, ShellsOverrideTheMaterialColoursUntilThePassesEnd) {
    auto* s = make<CFurShader>(program());
    ASSERT_NE(s, nullptr);
    PSet* mat = ctx->sets[kSlotMaterial];
    const float diffuse[4] = {0.1f, 0.2f, 0.3f, 0.4f}, specular[4] = {1.0f, 0.5f, 0.25f, 0.7f};
    PSet::SetFloat4(mat, ctxparam::cDiff, diffuse);
    PSet::SetFloat4(mat, ctxparam::cSpec, specular);
    ASSERT_TRUE(s->Begin());
    EXPECT_EQ(s->GetPassCount(), 65535u);
    ASSERT_TRUE(s->BeginPass(0));
    s->CommitChanges();
    std::vector<float> expectSpecular(specular, specular + 4);
    for (std::uint32_t pass = 1; pass <= 12; ++pass) {
        ASSERT_TRUE(s->BeginPass(pass)) << pass;
        EXPECT_EQ(s->currentPass, 1);
        record([&] { s->CommitChanges(); });
        const float t = std::pow(float(pass) / 12.0f, 0.6f);
        const float u = std::pow(t, std::exp(5.5f * 0.44f * 0.44f));
        const std::vector<float> colour = {t, t, t, (48.0f / 255) * (1 - u) + u};
        EXPECT_TRUE(Near(material(ctxparam::cDiff), colour)) << pass;
        EXPECT_TRUE(Near(material(ctxparam::cAmb), colour)) << pass;
        for (int c = 0; c < 3; ++c) expectSpecular[c] *= 1.0f - t;  // RoC.y = 0: k = 1 - t, compounding
        EXPECT_TRUE(Near(material(ctxparam::cSpec), expectSpecular)) << pass;
        EXPECT_TRUE(Near(uploaded("vFur", 2, 0), {t, 1.0f})) << pass;
        s->EndPass();
    }
    EXPECT_NEAR(material(ctxparam::cSpec)[0], 0.0f, 1e-6f) << "the last shell has no specular colour";
    EXPECT_FALSE(s->BeginPass(13));
    s->EndPasses();
    EXPECT_EQ(material(ctxparam::cDiff), std::vector<float>(diffuse, diffuse + 4));
    EXPECT_EQ(material(ctxparam::cSpec), std::vector<float>(specular, specular + 4));
    s->End();
}

TEST_F(FurShaderTest, PoreIndexTransform) {
    auto* s = make<CFurShader>(program());
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsPoreMapEnabled());
    ShaderClass::SetKeyWord(s, 0, 1);
    s->SetPoreIndexEnabled(true);
    PSet::SetFloat3(s->parameterSet, FurP::PoreIndSR, std::vector<float>{2, 3, 90}.data());
    PSet::SetFloat2(s->parameterSet, FurP::PoreIndT, std::vector<float>{0.25f, 0.5f}.data());
    beginAndCommit();
    EXPECT_EQ(keyWord(1, false), 1u);
    EXPECT_TRUE(Near(uploaded("mIndPore", 3), {0, -2, 0.25f}));
    EXPECT_TRUE(Near(std::vector<float>(s->poreBlock + 3, s->poreBlock + 6), {3, 0, 0.5f}));
    // Switch B off maps every coordinate to the origin.
    s->SetPoreIndexEnabled(false);
    commit();
    EXPECT_EQ(std::vector<float>(s->poreBlock, s->poreBlock + 6), std::vector<float>(6, 0.0f));
    s->End();
}

}  // namespace

namespace {

class FurCreationTest : public ShaderClassRig {};

TEST_F(FurCreationTest, TheFurTypeCodeMakesADecoratedFurShader) {
    EXPECT_EQ(vexa::EngineShaderClasses::FindByTypeCode(0x12345678u), nullptr);
    auto create = vexa::EngineShaderClasses::FindByTypeCode(0x90BC1FA6u);
    ASSERT_NE(create, nullptr);
    shaderrig::RigProgram p;
    p.constants = {{"vFur"}};
    p.passesPerTechnique = 2;
    vexa::S_SHADER_CREATION args;
    args.program = load(p);
    args.allocator = &heap;
    args.context = ctx.get();
    args.device = device_;
    shader = create(args);
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(dynamic_cast<vexa::CFurShader*>(shader), nullptr);
    EXPECT_EQ(shader->GetPassCount(), 65535u);
    EXPECT_EQ(vexa::EngineShaderClasses::FindByName("CNoSuchShader"), nullptr);
    EXPECT_NE(vexa::EngineShaderClasses::FindByName("CCalmWaterShader"), nullptr);
}

}  // namespace
