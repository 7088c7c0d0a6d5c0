#include <cmath>

#include "ShaderClassRig.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shaders/CShadowMapShader.h"
#include "engine/shaders/CShadowMapper.h"
#include "engine/shaders/FeatureAccessories.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;

class FeatureAccessoriesTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        FeatureAccessories::RegisterSimple();
    }
    void TearDown() override {
        drop();
        CGlossinessFaderParameter::SetDefault(nullptr);
        COccFaderParameter::SetDefault(nullptr);
        CShadowBiasParameter::SetDefault(nullptr);
        ShaderClassRig::TearDown();
    }
    static RigProgram withAccessories(std::vector<testsupport::ProgramAccessory> accessories,
                                      std::vector<Constant> constants) {
        RigProgram p;
        p.constants = std::move(constants);
        p.accessories = std::move(accessories);
        return p;
    }
    // The index of a parameter of the shader's own set by name.
    std::uint32_t indexOf(const char* name) {
        std::int32_t i = -1;
        shader->FindParameterSet(name, &i);
        EXPECT_GE(i, 0) << name;
        return std::uint32_t(i);
    }
};

TEST(GlossinessFaderParameter, SetClampsAndDerivesTheShaderValue) {
    testsupport::TestAllocator heap;
    auto* p = CGlossinessFaderParameter::Create(&heap);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::signbit(p->shaderValue[1])) << "created with -0.0";
    struct Case {
        float start, end, floor;
        float want[4];
    } cases[] = {
        {5, 2, 1.5f, {0, -0.0f, 1, 0}},       // end below start: no ramp
        {-3, 10, 0.25f, {0.1f, -0.0f, 0.25f, 0}},
        {2, 4, -1, {0.5f, -1.0f, 0, 0}},
    };
    for (const Case& c : cases) {
        p->Set(c.start, c.end, c.floor);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(p->shaderValue[k], c.want[k]) << c.start << " " << k;
        EXPECT_EQ(std::signbit(p->shaderValue[1]), std::signbit(c.want[1]));
    }
    p->Release();
    EXPECT_EQ(heap.live, 0);
}

TEST(FeatureParameterDefaults, InstallAndReplaceCountReferences) {
    testsupport::TestAllocator heap;
    auto* a = COccFaderParameter::Create(&heap);
    auto* b = COccFaderParameter::Create(&heap);
    COccFaderParameter::SetDefault(a);
    EXPECT_EQ(a->GetRefCount(), 2);
    COccFaderParameter::SetDefault(a);  // the same object again
    EXPECT_EQ(a->GetRefCount(), 2);
    COccFaderParameter::SetDefault(b);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 2);
    EXPECT_EQ(COccFaderParameter::GetDefault(), b);
    COccFaderParameter::SetDefault(nullptr);
    EXPECT_EQ(b->GetRefCount(), 1);
    a->Release();
    b->Release();
    EXPECT_EQ(heap.live, 0);
}

TEST_F(FeatureAccessoriesTest, GlossinessFaderFollowsItsOwnObjectOrTheDefault) {
    make<CShader>(withAccessories({{"GlossinessFader", 0, {}}}, {{"vGfPrm"}}));
    ASSERT_NE(shader, nullptr);
    // Neither an own object nor a default: the parameter keeps its value.
    const float before[4] = {0.5f, 0.25f, 0, 1};
    PSet::SetFloat4(shader->parameterSet, indexOf("vGfPrm"), before);
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("vGfPrm"), {0.5f, 0.25f, 0, 1}));
    shader->End();

    auto* def = CGlossinessFaderParameter::Create(&heap);
    def->Set(0, 4, 0.5f);
    CGlossinessFaderParameter::SetDefault(def);
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("vGfPrm"), {0.25f, 0, 0.5f, 0}));
    shader->End();

    auto* own = CGlossinessFaderParameter::Create(&heap);
    own->Set(1, 3, 1);
    EXPECT_EQ(GlossinessFader::GetParameter(shader), nullptr);
    EXPECT_TRUE(GlossinessFader::SetParameter(shader, own));
    EXPECT_EQ(own->GetRefCount(), 2);
    EXPECT_EQ(GlossinessFader::GetParameter(shader), own);
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("vGfPrm"), {0.5f, -0.5f, 1, 0}));
    shader->End();
    drop();
    EXPECT_EQ(own->GetRefCount(), 1) << "the accessory's reference goes with the shader";
    own->Release();
    def->Release();
}

TEST_F(FeatureAccessoriesTest, FeatureObjectsThroughAShaderWithoutTheAccessory) {
    make<CShader>(withAccessories({{"OccFader", 0, {}}}, {{"vOccRate"}}));
    ASSERT_NE(shader, nullptr);
    auto* p = CGlossinessFaderParameter::Create(&heap);
    EXPECT_EQ(GlossinessFader::GetParameter(shader), nullptr);
    EXPECT_FALSE(GlossinessFader::SetParameter(shader, p));
    EXPECT_EQ(p->GetRefCount(), 1);
    p->Release();
}

TEST_F(FeatureAccessoriesTest, OccFaderTakesTheDefaultAtCreationAndWritesAtBegin) {
    auto* def = COccFaderParameter::Create(&heap);
    def->rate[0] = 0.25f, def->rate[1] = 0.75f;
    COccFaderParameter::SetDefault(def);
    make<CShader>(withAccessories({{"OccFader", 0, {}}}, {{"vOccRate"}}));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(def->GetRefCount(), 3);
    // A replaced default does not reach the accessory that took the old one.
    auto* other = COccFaderParameter::Create(&heap);
    other->rate[0] = 9;
    COccFaderParameter::SetDefault(other);
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("vOccRate", 2), {0.25f, 0.75f}));
    shader->End();
    // Unchanged values leave the dirty bit clear on the next begin.
    const std::uint32_t i = indexOf("vOccRate");
    ShaderClass::ClearDirty(shader->parameterSet, i);
    ASSERT_TRUE(shader->FindAccessory("OccFader")->Begin(shader));
    EXPECT_FALSE(ShaderClass::IsDirty(shader->parameterSet, i));
    drop();
    EXPECT_EQ(def->GetRefCount(), 1);
    def->Release();
    other->Release();
}

TEST_F(FeatureAccessoriesTest, DefaultsOfTheBlockFeatures) {
    make<CShader>(withAccessories({{"VertexDepthBias", 0, {}}, {"ShadowMask", 0, {}}, {"SphereNormal", 0, {}},
                                   {"HairHighlight", 0, {{"DiffuseControl", 1}}}, {"LightTransmission", 0, {}}},
                                  {{"vDepthBiasParams"}, {"fSdmFade"}, {"snCenter"}, {"vHDifCtl"}}));
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(Near(value(indexOf("vDepthBiasParams")), {0, 0, 0.5f, 0}));
    EXPECT_TRUE(Near(value(indexOf("fSdmFade"), 1), {0}));
    EXPECT_TRUE(Near(value(indexOf("snCenter")), {0, 0, 0, -1}));
    EXPECT_TRUE(Near(value(indexOf("vHDifCtl")), {0, 0, 0, 0}));
    ASSERT_NE(shader->FindAccessory("LightTransmission"), nullptr);
}

TEST_F(FeatureAccessoriesTest, HairHighlightParameterCountFollowsDiffuseControl) {
    struct Case {
        std::vector<std::pair<std::string, std::uint32_t>> properties;
        bool third;
    } cases[] = {{{}, false}, {{{"DiffuseControl", 0}}, false}, {{{"DiffuseControl", 2}}, true}};
    for (const Case& c : cases) {
        make<CShader>(withAccessories({{"HairHighlight", 0, c.properties}}, {{"v2ndRefColor"}}));
        ASSERT_NE(shader, nullptr);
        std::int32_t i = -1;
        shader->FindParameterSet("vHDifCtl", &i);
        EXPECT_EQ(i >= 0, c.third);
        shader->FindParameterSet("vRefShift", &i);
        EXPECT_GE(i, 0);
        drop();
    }
}

TEST_F(FeatureAccessoriesTest, VertexDepthBiasTurnsDepthWritingOffAroundTheDraw) {
    make<CShader>(withAccessories({{"VertexDepthBias", 0, {}}}, {{"vDepthBiasParams"}}));
    ASSERT_NE(shader, nullptr);
    list->SetDepthWrite(true);
    ASSERT_TRUE(shader->Begin());
    EXPECT_FALSE(list->fixedStates().depthWrite);
    shader->End();
    EXPECT_TRUE(list->fixedStates().depthWrite);

    // Already off: neither begin nor end records a depth-write command.
    list->SetDepthWrite(false);
    const auto commands = record([&] {
        ASSERT_TRUE(shader->Begin());
        shader->End();
    });
    for (const auto& c : commands) EXPECT_NE(c.opcode, 6u);
    EXPECT_FALSE(list->fixedStates().depthWrite);
}

TEST_F(FeatureAccessoriesTest, ShadowBiasOverridesTheMappersBiasForTheDraw) {
    CShadowMapper* mapper = CShadowMapper::Create(&heap);
    ASSERT_NE(mapper, nullptr);
    auto* def = CShadowBiasParameter::Create(&heap);
    def->a = 0.4f, def->b = 3.0f;
    CShadowBiasParameter::SetDefault(def);
    S_SHADER_CREATION args;
    args.program = load(withAccessories({{"ShadowBias", 0, {}}}, {{"sbias"}}));
    args.allocator = &heap;
    args.context = ctx.get();
    args.device = device_;
    shader = ShadowMapShaders::Create<CShadowMapShader>(args, mapper);
    ASSERT_NE(shader, nullptr);

    for (bool negate : {false, true}) {
        mapper->biasA = 0.1f, mapper->biasB = 0.2f, mapper->biasC = 0.5f;
        mapper->biasSignFlag = negate;
        list->SetDepthBiasEnable(true);
        ASSERT_TRUE(shader->Begin());
        EXPECT_FLOAT_EQ(mapper->biasC, -1.0f);
        float bias[4];
        mapper->GetBias(bias);
        const float sign = negate ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(bias[0], sign * 0.2f);
        EXPECT_FLOAT_EQ(bias[1], sign * 3.0f);
        EXPECT_FLOAT_EQ(list->depthBias(), sign * 0.4f) << "recorded with the switch on";
        shader->End();
        EXPECT_FLOAT_EQ(mapper->biasA, 0.1f);
        EXPECT_FLOAT_EQ(mapper->biasC, 0.5f);
        mapper->GetBias(bias);
        EXPECT_FLOAT_EQ(bias[0], sign * 0.05f);
    }
    drop();
    mapper->Release();
    def->Release();
}

}  // namespace
