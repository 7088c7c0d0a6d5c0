#include <cmath>

#include "ShaderClassRig.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CGaussianMipChainShader.h"

namespace {

using namespace vexa;
using namespace shaderrig;

TEST(MipChainWeights, NormalisedGaussianOrACopy) {
    float rows[32] = {};
    ComputeMipChainWeights(rows, 1, 0.0f, 7, 256.0f);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rows[4 * i + 1], i == 0 ? 1.0f : 0.0f) << i;
    // Width 256: one texel per tap.
    ComputeMipChainWeights(rows, 2, 25.0f, 7, 256.0f);
    float total = rows[2];
    for (int i = 1; i < 8; ++i) {
        total += 2.0f * rows[4 * i + 2];
        EXPECT_NEAR(rows[4 * i + 2] / rows[2], std::exp(-0.5f * float(i * i) / 25.0f), 1e-5f) << i;
    }
    EXPECT_NEAR(total, 1.0f, 1e-5f);
    // Width 512: taps half a texel step apart.
    ComputeMipChainWeights(rows, 0, 25.0f, 1, 512.0f);
    EXPECT_NEAR(rows[4] / rows[0], std::exp(-0.5f * 0.25f / 25.0f), 1e-6f);
    EXPECT_NEAR(rows[0] + 2 * rows[4], 1.0f, 1e-6f);
    EXPECT_EQ(rows[1], 1.0f) << "other components are left alone";
}

class MipChainShaderTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        RigProgram p;
        p.constants = {{"vResPrm"}, {"vGusPrm"}, {"vGusWgt", 8, 8}, {"vGgxPrm"}, {"vSrcRes"}};
        p.passesPerTechnique = 2;
        p.keyWords = 2;
        p.keys = {{1, 1}, {1, 3}, {1, 7}, {2, 0}, {3, 0}};
        p.samplerLists.push_back({0, {{128, 0, 0, 0, "image"}}});
        s = make<CGaussianMipChainShader>(p);
        ASSERT_NE(s, nullptr);
        target = device_->CreateRenderTexture(64, 64, 5, 1, 0, false);
        temp = device_->CreateRenderTexture(64, 64, 1, 1, 0, false);
        src = device_->CreateRenderTexture(128, 128, 1, 1, 0, false);
        ASSERT_TRUE(target && temp && src);
    }
    void TearDown() override {
        list->Present();
        if (shader) drop();
        for (CTexture* t : {target, temp, src})
            if (t) t->Release();
        ShaderClassRig::TearDown();
    }
    // For every pass: the surface drawn into and the image read.
    struct Step {
        const CRenderSurface* into;
        std::uint64_t read;
    };
    std::vector<Step> run() {
        std::vector<Step> steps;
        EXPECT_TRUE(s->Begin());
        const std::uint32_t n = s->GetPassCount();
        for (std::uint32_t pass = 0; pass < n; ++pass) {
            EXPECT_TRUE(s->BeginPass(pass)) << pass;
            record([&] { s->CommitChanges(); });
            steps.push_back({list->TopColor(0), s->pixelTextures[0]});
            s->EndPass();
        }
        s->EndPasses();
        s->End();
        return steps;
    }
    static std::uint64_t value(const CTexture* t) { return reinterpret_cast<std::uint64_t>(&t->body); }
    CGaussianMipChainShader* s = nullptr;
    CTexture *target = nullptr, *temp = nullptr, *src = nullptr;
};

TEST_F(MipChainShaderTest, TapCountIsClampedToTheWeightRows) {
    for (auto [asked, stored] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {3, 3}, {7, 7}, {9, 7}, {0xFFFFFFFF, 7}}) {
        s->SetTapCount(asked);
        EXPECT_EQ(s->GetTapCount(), stored) << asked;
        EXPECT_EQ(s->GetTapCountWithCentre(), stored + 1);
    }
}

TEST_F(MipChainShaderTest, SeparablePassesWithoutASourceReadTheLevelAbove) {
    ASSERT_TRUE(s->SetTarget(target, 16));
    EXPECT_EQ(s->levels, 5u);
    EXPECT_TRUE(s->SetTarget(target, 16)) << "the same target changes nothing";
    s->SetTemporaryTarget(temp);
    s->SetTapCount(3);
    s->SetSpread(0.0f);
    const std::vector<Step> steps = run();
    ASSERT_EQ(steps.size(), 8u);
    for (std::uint32_t pass = 0; pass < 8; ++pass) {
        const std::uint32_t level = pass / 2 + 1;
        if (pass % 2 == 0) {
            EXPECT_EQ(steps[pass].into, temp->Surface(0)) << pass;
            EXPECT_EQ(steps[pass].read, value(s->GetLevelView(level - 1))) << pass;
        } else {
            EXPECT_EQ(steps[pass].into, target->Surface(level)) << pass;
            EXPECT_EQ(steps[pass].read, value(temp)) << pass;
        }
    }
    // Spread 0: every component's weights are a copy.
    EXPECT_EQ(uploaded("vGusWgt", 8), (std::vector<float>{1, 1, 1, 1, 0, 0, 0, 0}));
    // The vertical pass of level 4 (4 x 4) reads a corner of the 64 x 64
    // temporary target.
    EXPECT_TRUE(Near(uploaded("vGusPrm"), {1.0f / 64, 4.0f / 64, 4.0f / 64, 0}));
    EXPECT_TRUE(Near(uploaded("vSrcRes"), {64, 64, 1.0f / 64, 1.0f / 64}));
    EXPECT_TRUE(Near(uploaded("vResPrm", 2, 0), {0.25f, 0.25f}));
}

TEST_F(MipChainShaderTest, WithASourceLevelZeroIsWrittenToo) {
    ASSERT_TRUE(s->SetTarget(target, 16));
    s->SetSource(src);
    s->SetTemporaryTarget(temp);
    const std::vector<Step> steps = run();
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[0].read, value(src));
    EXPECT_EQ(steps[1].into, target->Surface(0));
    EXPECT_EQ(steps[2].read, value(s->GetLevelView(0)));
    EXPECT_EQ(steps[9].into, target->Surface(4));
}

TEST_F(MipChainShaderTest, FilterModesReadTheLevelAboveOrTheSource) {
    ASSERT_TRUE(s->SetTarget(target, 3));
    s->SetMode(2);
    s->SetLevelSampleCount(2, 32);
    s->SetLevelRoughness(2, 0.5f);
    std::vector<Step> steps = run();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].into, target->Surface(1));
    EXPECT_EQ(steps[1].read, value(s->GetLevelView(1)));
    const std::vector<float> ggx = uploaded("vGgxPrm");
    EXPECT_TRUE(Near({ggx[2], ggx[3]}, {32.0f, 0.0625f}));
    s->SetMode(3);
    steps = run();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].read, value(s->GetLevelView(0))) << "mode 3 reads level 0 for every level";
}

TEST_F(MipChainShaderTest, RefusalsWithoutTargetsOrRoom) {
    EXPECT_FALSE(s->Begin()) << "no target";
    s->End();
    ASSERT_TRUE(s->SetTarget(target, 1));
    EXPECT_FALSE(s->Begin()) << "one level and nothing to read";
    s->End();
    CTexture* small = device_->CreateRenderTexture(32, 32, 1, 1, 0, false);
    ASSERT_TRUE(s->SetTarget(target, 16));
    s->SetSource(src);
    s->SetTemporaryTarget(small);
    ASSERT_TRUE(s->Begin());
    s->GetPassCount();
    EXPECT_FALSE(s->BeginPass(0)) << "the temporary target is smaller than level 0";
    EXPECT_TRUE(s->BeginPass(2)) << "level 1 fits";
    s->EndPass();
    s->End();
    small->Release();
}

}  // namespace
