#include <cstring>

#include "ShaderClassRig.h"
#include "engine/shaders/CRefractiveShader.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;

class RefractiveShaderTest : public ShaderClassRig {};

TEST_F(RefractiveShaderTest, FresnelAndReciprocalIndicesFromTheRefractiveIndex) {
    struct Case {
        std::vector<float> index, f0, reciprocal;
    };
    const float r = 0.71428573f, third = 0.33333334f;
    const Case cases[] = {
        {{1.4f, 1.4f, 1.4f, 1.0f}, {0.16666667f, 0.16666667f, 0.16666667f, r}, {r, r, r, r}},
        {{1.0f, 1.0f, 1.0f, 2.0f}, {third, third, third, 0.5f}, {1, 1, 1, 0.5f}},
        {{1.25f, 1.5f, 2.0f, 1.0f}, {1.0f / 9, 0.2f, third, 3.0f / 4.75f}, {0.8f, 1.0f / 1.5f, 0.5f, 3.0f / 4.75f}},
    };
    RigProgram p;
    p.constants = {{"cF0"}, {"mW2E", 3, 3}, {"cRefr"}, {"rRefIdx"}, {"cRl"}};
    p.samplerLists.push_back({0, {{6, 0, 4, 0, "environment"}}});
    auto* s = make<CRefractiveShader>(p);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->Begin());
    ASSERT_TRUE(s->BeginPass(0));
    for (const Case& c : cases) {
        PSet::SetFloat4(s->parameterSet, CRefractiveShader::cRefIdx, c.index.data());
        commit();
        EXPECT_TRUE(Near(uploaded("cF0"), c.f0)) << c.index[0];
        EXPECT_TRUE(Near(uploaded("rRefIdx"), c.reciprocal)) << c.index[0];
    }
    // cRl carries the reflection colour with the intensity.
    PSet::SetFloat4(s->parameterSet, CRefractiveShader::cRefl, std::vector<float>{0.5f, 0.25f, 0.125f, 9}.data());
    commit();
    EXPECT_EQ(uploaded("cRl"), (std::vector<float>{0.5f, 0.25f, 0.125f, 1.0f}));
    // Only usage 6 is taken.
    s->SetTextureByKind(7, 0x1234, nullptr);
    EXPECT_EQ(s->environmentView, 0u);
    s->End();
}

TEST_F(RefractiveShaderTest, KeyRules) {
    RigProgram p;
    p.constants = {{"cF0"}};
    auto* unlit = make<CRefractiveShader>(p);
    ASSERT_NE(unlit, nullptr);
    auto key = [](std::vector<std::uint32_t> w) {
        w.resize(7, 0);
        std::vector<std::uint8_t> b(28);
        std::memcpy(b.data(), w.data(), 28);
        return b;
    };
    struct Case {
        std::vector<std::uint32_t> a, b;
        bool unlit, lit;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 2, 5, 9}, true, false},
        {{1, 1}, {1, 0}, false, true},  // the lit rule lets a 1 serve a 0 in word 1
        {{1, 0}, {1, 1}, false, false},
        {{0, 0, 0, 0, 0, 3, 0}, {0, 0, 0, 0, 0, 1, 0}, true, true},
        {{0, 0, 0, 0, 2}, {0, 0, 0, 0, 3}, true, false},
        {{0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0}, true, false},
    };
    CLitRefractiveShader lit(nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(unlit->VariantKeyMatches(key(c.a).data(), key(c.b).data()), c.unlit);
        EXPECT_EQ(lit.VariantKeyMatches(key(c.a).data(), key(c.b).data()), c.lit);
    }
}

}  // namespace
