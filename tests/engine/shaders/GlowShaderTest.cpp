#include <cmath>

#include "ShaderClassRig.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CGaussianGlowShader.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using testsupport::DecodedCommand;

TEST(GlowWeights, PerChannelGaussiansOrACopy) {
    float rows[32];
    const float none[3] = {0, 0, 0};
    ComputeGlowWeights(rows, none, 7, 256.0f, false);
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(rows[4 * i + c], i == 0 ? 1.0f : 0.0f);
    const float spreads[3] = {25.0f, 5.0f, 0.0f};
    ComputeGlowWeights(rows, spreads, 3, 256.0f, false);
    for (int c : {0, 1, 3}) {
        const float s = c == 1 ? 5.0f : 25.0f;  // w takes the largest spread
        float total = rows[c];
        for (int i = 1; i < 4; ++i) {
            EXPECT_NEAR(rows[4 * i + c] / rows[c], std::exp(-0.5f * float(i * i) / s), 1e-5f) << c << i;
            total += 2 * rows[4 * i + c];
        }
        EXPECT_NEAR(total, 1.0f, 1e-5f) << c;
        EXPECT_EQ(rows[16 + c], 0.0f) << "taps past the count are zero";
    }
    EXPECT_EQ(rows[2], 1.0f);
    // Bilinear taps sit at 1.5, 3.5, ... texels.
    ComputeGlowWeights(rows, spreads, 2, 256.0f, true);
    EXPECT_NEAR(rows[4] / rows[0], std::exp(-0.5f * 2.25f / 25.0f), 1e-5f);
    EXPECT_NEAR(rows[8] / rows[0], std::exp(-0.5f * 12.25f / 25.0f), 1e-5f);
}

class GlowShaderTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        RigProgram p;
        p.constants = {{"gbPix"}, {"gbOff", 4, 4}, {"gbW", 8, 8}, {"vLMOf"}};
        p.passesPerTechnique = 4;
        p.keyWords = 3;
        p.keys = {{1, 0, 0}, {3, 0, 0}, {7, 0, 0}};
        s = make<CGaussianGlowShader>(p);
        ASSERT_NE(s, nullptr);
        for (CTexture*& t : textures) t = device_->CreateRenderTexture(64, 32, 1, 1, 0, false);
    }
    void TearDown() override {
        list->Present();
        if (shader) drop();
        for (CTexture* t : textures)
            if (t) t->Release();
        ShaderClassRig::TearDown();
    }
    static bool names(const DecodedCommand& c, const void* p) {
        for (size_t i = 0; i + 1 < c.payload.size(); ++i)
            if (testsupport::payloadPointer(c, i) == reinterpret_cast<std::uint64_t>(p)) return true;
        return false;
    }
    CGaussianGlowShader* s = nullptr;
    CTexture* textures[3] = {};
};

TEST_F(GlowShaderTest, TapCountAndTextureChecks) {
    for (auto [asked, stored] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {3, 3}, {9, 7}}) {
        s->SetTapCount(asked);
        EXPECT_EQ(s->GetTapCount(), stored);
    }
    EXPECT_TRUE(s->SetTextures(textures[0], textures[1], textures[2]));
    EXPECT_TRUE(Near(value(CGaussianGlowShader::vLMOf, 2), {0.5f / 64, 0.5f / 32}));
    EXPECT_FALSE(s->SetTextures(textures[0], textures[2], textures[2]));
    EXPECT_FALSE(s->SetTextures(textures[1], textures[1], textures[2]));
    EXPECT_EQ(s->temporary, textures[1]) << "the old textures stay";
    EXPECT_EQ(s->source, textures[0]);
}

TEST_F(GlowShaderTest, PassZeroThenBothBlursThenPassOne) {
    ASSERT_TRUE(s->SetTextures(textures[0], textures[1], textures[2]));
    s->SetTapCount(3);
    ASSERT_TRUE(s->Begin());
    EXPECT_EQ(s->GetPassCount(), 2u);
    const auto commands = record([&] {
        ASSERT_TRUE(s->BeginPass(0));
        s->CommitChanges();
        s->EndPass();
        ASSERT_TRUE(s->BeginPass(1));
        s->CommitChanges();
        s->EndPass();
    });
    // The targets in order: the source, then the temporary, then the result.
    std::vector<int> order;
    int draws = 0;
    for (const DecodedCommand& c : commands) {
        if (c.opcode == 2) {
            for (int k = 0; k < 3; ++k)
                if (names(c, textures[k]->Surface(0))) order.push_back(k);
        }
        if (c.opcode == 45) {
            ++draws;
            order.push_back(10 + draws);
        }
        if (c.opcode == 3) order.push_back(-1);
    }
    EXPECT_EQ(order, (std::vector<int>{0, -1, 1, 11, -1, 2, 12, -1}));
    EXPECT_EQ(s->currentPass, -1);
    // The vertical blur's offsets were the last uploaded: (0, 1 / 32) then (0, 2 / 32).
    EXPECT_TRUE(Near(uploaded("gbOff", 4, 0), {0, 1.0f / 32, 0, 2.0f / 32}));
    EXPECT_TRUE(Near(uploaded("gbPix", 2, 0), {0.5f / 64, 0.5f / 32}));
    // Pass 1 reads the result.
    EXPECT_EQ(s->pixelTextures[0], reinterpret_cast<std::uint64_t>(&textures[2]->body));
    EXPECT_FALSE(s->BeginPass(2));
    s->End();
}

}  // namespace
