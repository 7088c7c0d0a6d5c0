#include <cmath>

#include "ShaderClassRig.h"
#include "engine/shaders/CToneMapAccessory.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;

class ToneMapTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        ToneMap::Register();
        ToneMap::ResetClassState();
    }
    void TearDown() override {
        drop();
        CToneMapParameter::SetDefault(nullptr);
        ToneMap::ResetClassState();
        ShaderClassRig::TearDown();
    }
    static RigProgram toneProgram(std::vector<std::pair<std::string, std::uint32_t>> properties) {
        RigProgram p;
        p.constants = {{"vToneMapParams"}, {"vExposureParams"}, {"vExposureRange"}};
        p.accessories = {{"ToneMap", 0, std::move(properties)}};
        return p;
    }
};

TEST_F(ToneMapTest, CurveValuesPerType) {
    struct Case {
        std::int32_t type;
        float scale, a;
    } cases[] = {
        {0, 10.0f, 10.0f}, {1, 0.1f, 10.0f}, {2, 1.0f / std::log2(11.0f), 11.0f},
        {3, 0.01f, 50.0f}, {4, 0.1f, 10.0f}, {7, 10.0f, 10.0f},
    };
    CToneMapParameter* p = CToneMapParameter::Create(&heap);
    ASSERT_NE(p, nullptr);
    CShaderParameterSet* set = ToneMap::GetSharedParameterSet(&heap);
    ASSERT_NE(set, nullptr);
    p->SetWhite(10.0f);
    for (const Case& c : cases) {
        p->dirty = 1;
        CToneMapParameter::Apply(p, c.type, 1);
        const float* v = ShaderClass::Floats(set, 0);
        EXPECT_NEAR(v[0], c.scale, 1e-5f) << c.type;
        EXPECT_FLOAT_EQ(v[1], c.a) << c.type;
        EXPECT_EQ(p->dirty, 0);
    }
    p->Release();
    EXPECT_EQ(CToneMapParameter::LiveCount(), 0u);  // the shared set went with the last object
}

TEST_F(ToneMapTest, ExposureFromManualValueOrKeyWithClamps) {
    CToneMapParameter* p = CToneMapParameter::Create(&heap);
    CShaderParameterSet* set = ToneMap::GetSharedParameterSet(&heap);
    p->manualExposure = 2.0f;
    CToneMapParameter::Apply(p, 0, 1);
    EXPECT_TRUE(Near({ShaderClass::Floats(set, 1), ShaderClass::Floats(set, 1) + 4}, {0.18f, 2.0f, 1 / 0.18f, 0.5f}));
    struct Case {
        float average, minimum, maximum, want;
    } cases[] = {{0.09f, 0, 100, 0.18f / 0.09001f}, {0.09f, 0, 1.5f, 1.5f}, {10.0f, 0.5f, 100, 0.5f}};
    for (const Case& c : cases) {
        p->averageLuminance = c.average, p->minimumExposure = c.minimum, p->maximumExposure = c.maximum;
        p->dirty = 1;
        CToneMapParameter::Apply(p, 0, 0);
        EXPECT_NEAR(ShaderClass::Floats(set, 1)[1], c.want, 1e-4f);
        EXPECT_FLOAT_EQ(ShaderClass::Floats(set, 2)[1], c.maximum);
    }
    // Before a type is fixed the refresh writes nothing and keeps the object dirty.
    p->manualExposure = 7.0f;
    p->dirty = 1;
    CToneMapParameter::Apply(p, -1, 1);
    EXPECT_EQ(p->dirty, 1);
    EXPECT_NE(ShaderClass::Floats(set, 1)[1], 7.0f);
    p->Release();
}

TEST_F(ToneMapTest, FirstShaderFixesTypeAndModeAndCommitsTheCurrentValues) {
    CToneMapParameter* p = CToneMapParameter::Create(&heap);
    p->SetWhite(10.0f);
    CToneMapParameter::SetDefault(p);
    EXPECT_EQ(p->GetRefCount(), 2);
    EXPECT_EQ(p->dirty, 1) << "no type yet: nothing applied";

    make<CShader>(toneProgram({{"Type", 1}, {"Exposure", 1}}));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(ToneMap::Type(), 1);
    EXPECT_EQ(ToneMap::ExposureMode(), 1);
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("vToneMapParams", 2), {0.1f, 10.0f}));
    EXPECT_TRUE(Near(uploaded("vExposureParams"), {0.18f, 1.0f, 1 / 0.18f, 1.0f}));
    shader->End();
    drop();

    // Another type or mode is refused; a type of 0 leaves the fixed one.
    EXPECT_EQ(make<CShader>(toneProgram({{"Type", 2}, {"Exposure", 1}})), nullptr);
    EXPECT_EQ(make<CShader>(toneProgram({{"Type", 1}, {"Exposure", 3}})), nullptr);
    EXPECT_EQ(make<CShader>(toneProgram({{"Type", 1}})), nullptr) << "Exposure is required";
    EXPECT_EQ(make<CShader>(toneProgram({{"Exposure", 1}})), nullptr) << "Type is required";
    EXPECT_NE(make<CShader>(toneProgram({{"Type", 0}, {"Exposure", 1}})), nullptr);
    EXPECT_EQ(ToneMap::Type(), 1);
    drop();

    // Replacing the current object marks the old one dirty.
    CToneMapParameter* q = CToneMapParameter::Create(&heap);
    CToneMapParameter::SetDefault(q);
    EXPECT_EQ(p->dirty, 1);
    EXPECT_EQ(p->GetRefCount(), 1);
    EXPECT_EQ(q->dirty, 0) << "applied on install once the type is fixed";
    p->Release();
    q->Release();
}

}  // namespace
