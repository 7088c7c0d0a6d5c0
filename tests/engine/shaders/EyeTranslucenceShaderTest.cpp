// The eye translucence shader's defaults and its twinkle commit.
#include "ShaderClassRig.h"
#include "engine/shaders/CSmallShaders.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using Eye = CTwinkleEyeTranslucenceShader;

class EyeTranslucenceShaderTest : public ShaderClassRig {};

TEST_F(EyeTranslucenceShaderTest, DefaultsOnceAndTheTwinkleCommit) {
    RigProgram p;
    p.constants = {{"mTwinkleW2V", 4}, {"prvSpMax"}, {"mTwinkleRGBScale"}, {"mTwLtSdEfFade"}};
    auto* s = make<Eye>(p);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(value(Eye::spMax, 1)[0], 0.0f);
    EXPECT_EQ(value(Eye::prvSpMax, 1)[0], 3.4028235e38f);
    EXPECT_EQ(value(Eye::mTwinkleRGBScale, 1)[0], 1.0f);
    EXPECT_EQ(value(Eye::mTwinkleAlphaScale, 1)[0], 1.0f);
    EXPECT_EQ(value(Eye::mTwLtSdEfFade, 2), (std::vector<float>{1.0f, 1.0f}));
    const S_SHADER_PARAMETER_RECORD& m = *s->parameterSet->record(Eye::mTwinkleW2V);
    EXPECT_EQ(m.value.storage.data, s->matrix);
    EXPECT_EQ(m.value.storage.size, 64u);

    // A second set-up changes no value and marks nothing but the rebound block.
    s->parameterSet->dirtyMask = 0;
    ASSERT_TRUE(s->InitializeParameters());
    EXPECT_EQ(s->parameterSet->dirtyMask & ~(std::uint64_t(1) << Eye::mTwinkleW2V), 0u);

    // The twinkle commit: spMax 2 gives prvSpMax 2.
    CShaderParameterSet::SetFloat(s->parameterSet, Eye::spMax, 2.0f);
    beginAndCommit();
    EXPECT_EQ(value(Eye::prvSpMax, 1)[0], 2.0f);
    s->End();
}

}  // namespace
