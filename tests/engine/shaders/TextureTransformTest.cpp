#include "ShaderClassRig.h"
#include "engine/shaders/ShaderClassUtil.h"
#include "engine/shaders/TextureTransformAccessories.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;

TEST(TextureMatrixCompose, RotationScaleAndTranslation) {
    struct Case {
        float r, scale[2], translation[2];
        float want[6];
    } cases[] = {
        {0, {1, 1}, {0, 0}, {1, 0, 0, 0, 1, 0}},
        {0, {2, 1}, {0.5f, 0}, {0.5f, 0, -0.25f, 0, 1, 0}},
        {1.5707964f, {1, 1}, {0, 0}, {0, -1, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        float m[6];
        ASSERT_TRUE(TextureMatrix::Compose(c.r, c.scale, c.translation, m));
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(m[k], c.want[k], 1e-6f) << c.r << " " << k;
    }
    float kept[6] = {7, 7, 7, 7, 7, 7};
    const float zeroScale[2] = {0, 1}, t[2] = {0, 0};
    EXPECT_FALSE(TextureMatrix::Compose(0, zeroScale, t, kept));
    EXPECT_EQ(kept[0], 7.0f);
}

TEST(PatternMapMatrix, ProjectsAlongTheDirectionOntoThePatternPlane) {
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float down[4] = {0, 0, 1, 0};
    float m[16];
    PatternMap::WorldToPattern(down, view, 4, 2, 0, 0, m);
    // A point at (2, 1, z) maps to (-2/4 + 0.5, -1/2 + 0.5) whatever z is.
    for (float z : {0.0f, 5.0f}) {
        const float p[4] = {2, 1, z, 1};
        float out[4] = {};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) out[j] += p[i] * m[i * 4 + j];
        EXPECT_NEAR(out[0], 0.0f, 1e-6f);
        EXPECT_NEAR(out[1], 0.0f, 1e-6f);
    }
}

class TextureTransformTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        TextureTransformAccessories::Register();
    }
    std::int32_t indexOf(const char* name) {
        std::int32_t i = -1;
        shader->FindParameterSet(name, &i);
        return i;
    }
};

TEST_F(TextureTransformTest, ComposedMatricesAreUploadedAndDirectOnesLeftToTheCaller) {
    RigProgram p;
    p.constants = {{"txMat0", 2, 2}, {"txMat1", 2, 2}};
    p.accessories = {{"TextureMatrix", 0, {}}};
    make<CShader>(p);
    ASSERT_NE(shader, nullptr);
    EXPECT_GE(indexOf("txTrsC2"), 0);
    PSet::SetFloat2(shader->parameterSet, std::uint32_t(indexOf("txSclC0")), std::vector<float>{2, 1}.data());
    PSet::SetFloat2(shader->parameterSet, std::uint32_t(indexOf("txTrsC0")), std::vector<float>{0.5f, 0}.data());
    beginAndCommit();
    // Two rows of three floats, one register row each.
    const std::vector<float> rows = uploaded("txMat0", 8, 0);
    EXPECT_TRUE(Near({rows[0], rows[1], rows[2], rows[4], rows[5], rows[6]}, {0.5f, 0, -0.25f, 0, 1, 0}));
    shader->End();
    drop();

    p.accessories = {{"TextureMatrix", 0, {{"Direct", 1}}}};
    make<CShader>(p);
    ASSERT_NE(shader, nullptr);
    EXPECT_LT(indexOf("txRotC0"), 0) << "direct: three parameters";
    EXPECT_GE(indexOf("txMat2"), 0);
}

TEST_F(TextureTransformTest, PatternMapNeedsMapTypeAndCopiesThePlaneRow) {
    RigProgram p;
    p.constants = {{"fPtn1"}, {"fPtn"}};
    p.accessories = {{"PatternMap", 0, {}}};
    EXPECT_EQ(make<CShader>(p), nullptr);
    p.accessories = {{"PatternMap", 0, {{"MapType", 0}}}};
    make<CShader>(p);
    ASSERT_NE(shader, nullptr);
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("fPtn", 1), {1.0f}));
    const float planes[8] = {0.25f, 0.75f, 9, 9, 0, 0, 0, 0};
    PSet::SetFloat4Array(shader->parameterSet, std::uint32_t(indexOf("fPtnPlSub")), 0, 2, planes);
    commit();
    EXPECT_TRUE(Near(uploaded("fPtn1", 2), {0.25f, 0.75f}));
    shader->End();
}

}  // namespace
