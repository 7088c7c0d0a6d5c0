#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DeviceObjectsFixture.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "framework/effect/ScreenSetting.h"
#include "framework/shader/QVGaussianBlurShader.h"
#include "platform/DebugOutput.h"
#include "support/CommandStreamDecoder.h"
#include "support/HeapResource.h"

namespace {

// A blur shader of two passes with the three blur parameters; notes its
// calls and the source address bits each commit sees.
class BlurTestShader : public vexa::CShader {
public:
    BlurTestShader() : CShader(nullptr, 1) {
        block_.Link(nullptr, kDescs, 3);
        memory_.assign(vexa::CShaderParameterSet::RequiredSize(&block_) / 8 + 1, 0);
        parameterSet = vexa::CShaderParameterSet::Initialize(memory_.data(), &block_);
    }
    bool Begin() override {
        log.push_back("begin");
        return beginResult;
    }
    void End() override { log.push_back("end"); }
    std::uint32_t GetPassCount() override { return 2; }
    bool BeginPass(std::uint32_t pass) override {
        log.push_back("pass " + std::to_string(pass));
        return pass != refusedPass;
    }
    void EndPass() override { log.push_back("end pass"); }
    void EndPasses() override { log.push_back("end passes"); }
    void CommitChanges() override {
        log.push_back("commit");
        if (source) seenSampling.push_back(source->body.sampling);
    }
    const float* value(std::uint32_t i) const { return parameterSet->record(i)->value.f; }

    std::vector<std::string> log;
    std::vector<std::uint16_t> seenSampling;
    vexa::CTexture* source = nullptr;
    bool beginResult = true;
    std::uint32_t refusedPass = 99;

private:
    static constexpr vexa::S_SHADER_PARAMETER_DESC kDescs[3] = {{"fWeight", 2, vexa::kParamFloat4, 0},
                                                                {"fScreenInfo", 2, vexa::kParamFloat4, 0},
                                                                {"fBlendRate", 2, vexa::kParamFloat, 0}};
    vexa::S_SHADER_PARAMETER_BLOCK block_;
    std::vector<std::uint64_t> memory_;
};

class GaussianBlurTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        ScreenSetting::reset();  // 1280 x 720
        list = std::make_unique<vexa::CDisplayList>(device_->gpu(), gpu_);
        vexa::DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(list->Create(config, vexa::StateConfig{}));
        target = device_->CreateRenderTexture(64, 32, 1, 1, 0, false);
        source = device_->CreateRenderTexture(16, 16, 1, 1, 0, false);
        ASSERT_TRUE(target && source);
        shader = testsupport::makeHeapResource<BlurTestShader>();
        shader->source = source;
    }
    void TearDown() override {
        ScreenSetting::reset();
        list->Present();
        list.reset();
        shader.reset();
        target->Release();
        source->Release();
        DeviceObjectsTest::TearDown();
    }
    bool pushTarget() {
        vexa::CRenderSurface* surface = target->Surface(0);
        return list->PushColorTargets(&surface, 1, true, 0, 0);
    }
    std::unique_ptr<vexa::CDisplayList> list;
    vexa::CTexture* target = nullptr;
    vexa::CTexture* source = nullptr;
    testsupport::HeapResource<BlurTestShader> shader;
};

TEST_F(GaussianBlurTest, WeightsUseBaseTwoAndSumToOneOverBothSides) {
    brisal::QVGaussianBlurShader blur(shader.get());
    ASSERT_EQ(blur.weightIndex(), 0);
    ASSERT_EQ(blur.screenInfoIndex(), 1);
    ASSERT_EQ(blur.blendRateIndex(), 2);
    // The constructor sets sigma 4.
    const float expected[4] = {0.1936f, 0.1775f, 0.1369f, 0.0888f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(blur.weights()[i], expected[i], 5e-5f) << i;
        EXPECT_EQ(shader->value(0)[i], blur.weights()[i]) << i;
    }
    const struct {
        float sigma;
        float centre;
    } cases[] = {{0.0f, 1.0f}, {-3.0f, 1.0f}, {1.0f, 0.0f}, {1000.0f, 0.0f}};
    for (const auto& c : cases) {
        blur.setWeights(c.sigma);
        const float* w = blur.weights();
        EXPECT_NEAR(w[0] + 2 * (w[1] + w[2] + w[3]), 1.0f, 1e-6f) << c.sigma;
        EXPECT_GE(w[0], w[1]) << c.sigma;
        if (c.centre > 0) EXPECT_NEAR(w[0], c.centre, 1e-6f) << "no spread below the smallest sigma";
    }
    blur.setWeights(1.0f);
    EXPECT_FLOAT_EQ(blur.weights()[1] / blur.weights()[0], 0.70710677f) << "2^-0.5, not e^-0.5";
}

TEST_F(GaussianBlurTest, ScreenInfoAndBlendRateFollowTheTargetScreenAndStep) {
    brisal::QVGaussianBlurShader blur(shader.get());
    ASSERT_TRUE(pushTarget());
    const struct {
        float rate, step;
        float sentRate, offsetX, offsetY;
    } cases[] = {
        {0.5f, 3.0f, 0.5f, 3.0f / 64 * 1280 / 1920, 3.0f / 32 * 720 / 1080},
        {1.5f, -2.0f, 1.0f, 0.0f, 0.0f},  // negative step as 0, rate limited
        {-0.2f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        blur.render(list.get(), source, c.rate, c.step);
        EXPECT_FLOAT_EQ(shader->value(1)[0], 1.0f / 64) << c.step;
        EXPECT_FLOAT_EQ(shader->value(1)[1], 1.0f / 32) << c.step;
        EXPECT_FLOAT_EQ(shader->value(1)[2], c.offsetX) << c.step;
        EXPECT_FLOAT_EQ(shader->value(1)[3], c.offsetY) << c.step;
        EXPECT_FLOAT_EQ(shader->value(2)[0], c.sentRate) << c.rate;
    }
    // On a 3840 x 2160 screen the taps lie twice as far apart as on 1920 x 1080.
    ScreenSetting::setPendingResolutionIndex(ScreenSetting::kResolutionCount - 1);
    ScreenSetting::applyPendingResolution();
    ASSERT_EQ(ScreenSetting::getScreenWidth(), 3840);
    blur.render(list.get(), source, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(shader->value(1)[2], 2.0f / 64);
    EXPECT_FLOAT_EQ(shader->value(1)[3], 2.0f / 32);
    list->PopRenderTargets(0);
}

TEST_F(GaussianBlurTest, EachPassDrawsOneTriangleOfTheSourceInAddressModeFive) {
    brisal::QVGaussianBlurShader blur(shader.get());
    ASSERT_TRUE(pushTarget());
    source->body.sampling = 0x03C7;
    shader->refusedPass = 1;
    const std::size_t start = list->openSegmentWords().size();
    blur.render(list.get(), source, 1.0f, 1.0f);
    EXPECT_EQ(shader->log, (std::vector<std::string>{"begin", "pass 0", "commit", "end pass", "pass 1", "end passes",
                                                     "end"}));
    EXPECT_EQ(shader->seenSampling, std::vector<std::uint16_t>{0x17C7}) << "mode 5 in the upper six bits";
    EXPECT_EQ(source->body.sampling, 0x03C7) << "the address bits are given back";
    const std::vector<std::uint32_t> words = list->openSegmentWords();
    int draws = 0;
    for (const auto& c : testsupport::decodeCommands(words.data() + start, words.size() - start))
        if (c.opcode == std::uint32_t(vexa::DisplayListOpcode::Draw)) {
            ++draws;
            EXPECT_EQ(c.c, 3u) << "triangle list";
            EXPECT_EQ(c.payload, (std::vector<std::uint32_t>{0, 3}));
        }
    EXPECT_EQ(draws, 1);

    // A shader that does not begin draws nothing and keeps the source's bits.
    shader->log.clear();
    shader->beginResult = false;
    blur.render(list.get(), source, 1.0f, 1.0f);
    EXPECT_EQ(shader->log, std::vector<std::string>{"begin"});
    EXPECT_EQ(source->body.sampling, 0x03C7);
    list->PopRenderTargets(0);
}

TEST_F(GaussianBlurTest, MissingSourceTargetOrShaderIsReportedAndDrawsNothing) {
    platform::DebugCapture capture;
    brisal::QVGaussianBlurShader none(nullptr);
    EXPECT_NE(capture.text().find("brisal::QVGaussianBlurShader::QVGaussianBlurShader"), std::string::npos);
    EXPECT_EQ(none.weightIndex(), -1);
    EXPECT_NEAR(none.weights()[0], 0.1936f, 5e-5f);
    ASSERT_TRUE(pushTarget());
    none.render(list.get(), source, 1.0f, 1.0f);  // nothing to begin

    brisal::QVGaussianBlurShader blur(shader.get());
    capture.clear();
    blur.render(list.get(), nullptr, 1.0f, 1.0f);
    EXPECT_NE(capture.text().find("brisal::QVGaussianBlurShader::render"), std::string::npos);
    list->PopRenderTargets(0);
    capture.clear();
    blur.render(list.get(), source, 1.0f, 1.0f);  // no colour target 0
    EXPECT_NE(capture.text().find("brisal::QVGaussianBlurShader::render"), std::string::npos);
    EXPECT_TRUE(shader->log.empty());
}

}  // namespace
