// The physically based river, grass and effect shaders: where their
// physically based block starts and the one parameter each adds.
#include "engine/shaders/ShaderClassRig.h"
#include "engine/shaders/ShaderClassUtil.h"
#include "framework/shader/QVEffectShader.h"
#include "framework/shader/QVPhysicallyBasedGrassShader.h"
#include "framework/shader/QVPhysicallyBasedRiverShader.h"

namespace {

using namespace shaderrig;

class RiverGrassEffectShadersTest : public ShaderClassRig {
protected:
    static RigProgram program(std::vector<Constant> extra) {
        RigProgram p;
        p.constants = {{"vAmbParam"}, {"vAmbSpcWgt", 2, 2}};
        for (Constant& c : extra) p.constants.push_back(std::move(c));
        p.accessories.push_back({"MultiAmbientSpecularMap", 0, {{"Count", 5}, {"Branch", 1}}});
        return p;
    }
    // The weights are the block of B+2 (32 bytes) and the annotation was read.
    template <class T>
    void expectBlockAt(T* s, std::uint32_t b) {
        EXPECT_EQ(s->pb.blockStart, b);
        const vexa::S_SHADER_PARAMETER_RECORD& r = *s->parameterSet->record(b + 2);
        EXPECT_EQ(r.source, vexa::kSourceBlockDirect);
        EXPECT_EQ(r.value.storage.data, s->values);
        EXPECT_EQ(r.value.storage.size, 32u);
        EXPECT_EQ(vexa::CShaderParameterSet::FindParameter(s->parameterSet->top, "vAmbParam"), std::int32_t(b));
        EXPECT_EQ(s->pb.mapCount, 5u);
        EXPECT_EQ(s->pb.mapGroups, 2u);
        EXPECT_TRUE(s->pb.branch);
    }
};

TEST_F(RiverGrassEffectShadersTest, TheRiverStartsItsBlockAt34AndItsBlendRateAtOne) {
    auto* s = make<brisal::QVPhysicallyBasedRiverShader>(program({{"fNomalBlendRate"}}));
    ASSERT_NE(s, nullptr);
    expectBlockAt(s, 34);
    ASSERT_EQ(s->normalBlendRateHandle, 40);
    EXPECT_EQ(value(40, 1)[0], 1.0f);
    s->parameterSet->dirtyMask = 0;
    s->setNormalBlendRate(1.0f);
    EXPECT_FALSE(vexa::ShaderClass::IsDirty(s->parameterSet, 40)) << "unchanged";
    s->setNormalBlendRate(0.5f);
    EXPECT_EQ(value(40, 1)[0], 0.5f);
    EXPECT_TRUE(vexa::ShaderClass::IsDirty(s->parameterSet, 40));
}

TEST_F(RiverGrassEffectShadersTest, GrassReportsNoOwnParametersSoItsBlockComesFirst) {
    auto* s = make<vexa::QVPhysicallyBasedGrassShader>(program({}));
    ASSERT_NE(s, nullptr);
    expectBlockAt(s, 0);
}

TEST_F(RiverGrassEffectShadersTest, TheEffectBlockIsAt22AndTheFirstStepWritesNoAlpha) {
    auto* s = make<brisal::QVEffectShader>(program({{"fOutputAlphaScale"}}));
    ASSERT_NE(s, nullptr);
    expectBlockAt(s, 22);
    ASSERT_EQ(s->outputAlphaHandle, 28);
    EXPECT_EQ(value(28, 1)[0], 1.0f);
    s->SetDisableOutputAlpha(true);
    EXPECT_EQ(value(28, 1)[0], 0.0f);
    s->SetDisableOutputAlpha(false);
    EXPECT_EQ(value(28, 1)[0], 1.0f);
    vexa::IEffectShader* effect = s;
    EXPECT_EQ(effect->GetEffectShader(), static_cast<vexa::CShader*>(s));
}

}  // namespace
