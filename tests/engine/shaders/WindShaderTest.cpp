#include "ShaderClassRig.h"
#include "engine/shaders/CWindShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;
namespace WindP = windparam;

RigProgram windShaderProgram(std::uint32_t mode) {
    RigProgram p;
    p.constants = {{"waTatt"}, {"waLatt"}, {"waUV"}, {"waMrg"}, {"waWNum"}, {"waWind"}, {"waPhs"}};
    p.keyWords = 3;
    p.keys = {{mode, 0, 0}};
    return p;
}

class WindShaderTest : public ShaderClassRig {
protected:
    void setState(float s0, float s1, float s2) {
        const float s[4] = {s0, s1, s2, 0};
        WindSets::SetState(ctx.get(), s);
    }
};

TEST_F(WindShaderTest, OwnValuesFromTrunkLeafTextureAndWind) {
    auto* s = make<CWindShader>(windShaderProgram(2));
    ASSERT_NE(s, nullptr);
    setState(1.0f, 2.0f, 3.0f);
    PSet* p = s->parameterSet;
    PSet::SetFloat4(p, WindP::waTrnk, std::vector<float>{2.0f, 0.3f, 0.5f, 4.0f}.data());
    PSet::SetFloat3(p, WindP::waLeaf, std::vector<float>{4.0f, 0.3f, 0.8f}.data());
    PSet::SetFloat4(s->SharedSet(), WindP::waWind, std::vector<float>{1, 2, 2, 4}.data());
    beginAndCommit();
    // Phases: s0 / c + frac(s2 / c) s1.
    EXPECT_TRUE(Near(uploaded("waTatt", 4, 0), {1.5f, 0.3f, 0.015625f, 0.015625f * 0.25f / 3.0f}));
    EXPECT_TRUE(Near(uploaded("waLatt", 3, 0), {1.75f, 0.3f, 0.2f}));
    EXPECT_TRUE(Near(uploaded("waUV", 4, 0), {0, 0, 0.70710677f, 0.70710677f}));
    EXPECT_TRUE(Near(uploaded("waWNum", 4, 0), {1.0f / 9, 2.0f / 9, 2.0f / 9, 4.0f / 9}));
    EXPECT_TRUE(Near(uploaded("waMrg", 2, 0), {1, 1}));
    // The shared set: waPhs = frac(s2) s1 + s0 with a cycle of 1.
    EXPECT_TRUE(Near(uploaded("waPhs", 1, 0), {1.0f}));
    EXPECT_TRUE(Near(uploaded("waWind", 4, 0), {1, 2, 2, 4}));
    // A trunk stiffness of 0 keeps it in the fourth component.
    PSet::SetFloat4(p, WindP::waTrnk, std::vector<float>{0.0f, 0.3f, 0.5f, 0.0f}.data());
    PSet::SetFloat4(p, WindP::waTex, std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}.data());
    commit();
    EXPECT_TRUE(Near(uploaded("waTatt", 4, 0), {0.0f, 0.3f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(uploaded("waUV", 4, 0), {0.5f, 0.5f, 0, 0}));
    s->End();
}

TEST_F(WindShaderTest, LeafOnlyModeNeverTouchesTheTrunk) {
    auto* s = make<CWindShader>(windShaderProgram(1));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->WindMode(), 1u);
    setState(1.0f, 2.0f, 3.0f);
    PSet::SetFloat4(s->parameterSet, WindP::waTrnk, std::vector<float>{2.0f, 0.3f, 0.5f, 4.0f}.data());
    beginAndCommit();
    EXPECT_EQ(value(WindP::waTatt), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_NE(value(WindP::waLatt, 3), (std::vector<float>{0, 0, 0}));
    s->End();
    // Mode 0 derives no leaf values (the trunk rule only skips mode 1).
    drop();
    ASSERT_NE(make<CWindShader>(windShaderProgram(0)), nullptr);
    beginAndCommit();
    EXPECT_EQ(value(WindP::waLatt, 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(value(WindP::waUV), (std::vector<float>{0, 0, 0, 0}));
    shader->End();
}

TEST_F(WindShaderTest, AZeroCycleKeepsThePhaseAndStopsTheWind) {
    auto* s = make<CWindShader>(windShaderProgram(2));
    ASSERT_NE(s, nullptr);
    PSet* shared = s->SharedSet();
    setState(1.0f, 2.0f, 3.0f);
    PSet::SetFloat4(shared, WindP::waWind, std::vector<float>{1, 0, 0, 1}.data());
    beginAndCommit();
    EXPECT_EQ(ShaderClass::Floats(shared, WindP::waPhs)[0], 1.0f);
    PSet::SetFloat(shared, WindP::waCycle, 0.0f);
    setState(5.0f, 2.0f, 3.0f);
    commit();
    EXPECT_EQ(ShaderClass::Floats(shared, WindP::waPhs)[0], 1.0f);
    EXPECT_EQ(value(WindP::waWNum), (std::vector<float>{0, 0, 0, 0}));
    s->End();
}

TEST_F(WindShaderTest, OneSharedSetPerContext) {
    auto* first = make<CWindShader>(windShaderProgram(2));
    ASSERT_NE(first, nullptr);
    shader = nullptr;
    auto* second = make<CBlendedWindShader>(windShaderProgram(2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->SharedSet(), second->SharedSet());
    EXPECT_EQ(WindSets::Find(ctx.get()), first->SharedSet());
    first->Release();
    EXPECT_EQ(WindSets::Find(ctx.get()), second->SharedSet()) << "the set lives while a shader uses it";
    drop();
    EXPECT_EQ(WindSets::Find(ctx.get()), nullptr);
    // A context of its own gets a set of its own.
    auto* again = make<CWindShader>(windShaderProgram(2));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->SharedSet(), nullptr);
}

TEST_F(WindShaderTest, BlendingSelectsTheBlendedVariant) {
    RigProgram p = windShaderProgram(2);
    p.keys = {{2, 0, 0}, {2, 0, 1}};
    auto* s = make<CBlendedWindShader>(p);
    ASSERT_NE(s, nullptr);
    s->blendingOn = true;
    s->GetPassCount();
    EXPECT_EQ(keyWord(2, false), 1u);
    s->blendingOn = false;
    s->GetPassCount();
    EXPECT_EQ(keyWord(2, false), 0u);
}

}  // namespace
