#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/DeviceObjectsFixture.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/screenlayout/CLayoutShader.h"
#include "engine/screenlayout/CLayoutSystem.h"
#include "engine/shader/CShaderParameterSet.h"
#include "support/HeapResource.h"
#include "support/CommandStreamDecoder.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using vexa::scl::CLayoutShader;
using vexa::scl::CLayoutSystem;
using LayoutOp = DisplayListOpcode;
using testsupport::TestAllocator;

// The steps a layout pass records: target pushes and pops, clears, copies,
// immediate blocks and quads.
const std::vector<std::uint32_t> kSteps = {std::uint32_t(LayoutOp::PushRenderTargets), std::uint32_t(LayoutOp::PopRenderTargets),
                                           std::uint32_t(LayoutOp::Clear),           std::uint32_t(LayoutOp::CopyToTarget),
                                           std::uint32_t(LayoutOp::BeginImmediate),  std::uint32_t(LayoutOp::EndImmediate),
                                           std::uint32_t(LayoutOp::ImmediateRectangle)};

std::string stepName(std::uint32_t op) {
    switch (LayoutOp(op)) {
        case LayoutOp::PushRenderTargets: return "push";
        case LayoutOp::PopRenderTargets: return "pop";
        case LayoutOp::Clear: return "clear";
        case LayoutOp::CopyToTarget: return "copy";
        case LayoutOp::BeginImmediate: return "begin";
        case LayoutOp::EndImmediate: return "end";
        case LayoutOp::ImmediateRectangle: return "quad";
        default: return std::to_string(op);
    }
}

class LayoutShaderTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        list = std::make_unique<CDisplayList>(device_->gpu(), gpu_);
        DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(list->Create(config, StateConfig{}));
        context = std::make_unique<CShaderContext>();
        context->displayList = list.get();
        shader = testsupport::makeHeapResource<CLayoutShader>(context.get());
        shader->parameterSet = CShaderParameterSet::Create(&heap, CLayoutShader::OwnParameters(), 0);
        ASSERT_NE(shader->parameterSet, nullptr);
        ASSERT_TRUE(shader->InitializeLayout());
        screen = device_->CreateRenderTexture(64, 32, 1, 0, 0, false);
        a = device_->CreateRenderTexture(32, 16, 1, 0, 0, false);
        b = device_->CreateRenderTexture(32, 16, 1, 0, 0, false);
        scene = device_->CreateRenderTexture(16, 8, 1, 0, 0, false);
        ASSERT_TRUE(screen && a && b && scene);
        CRenderSurface* base = screen->Surface(0);
        ASSERT_TRUE(list->PushColorTargets(&base, 1, true, 0, 0));
        shader->SetCaptureSize(64, 32);
        const std::uint32_t rect[4] = {0, 0, 64, 32};
        shader->SetCaptureRect(rect);
    }
    void TearDown() override {
        list->PopRenderTargets(1);
        list->Present();
        CShaderParameterSet* set = shader->parameterSet;
        shader->parameterSet = nullptr;
        shader.reset();
        CShaderParameterSet::Release(set);
        list.reset();
        context.reset();
        for (CTexture* t : {screen, a, b, scene})
            if (t) t->Release();
        EXPECT_EQ(heap.live, 0);
        DeviceObjectsTest::TearDown();
    }

    template <class F>
    std::vector<std::string> steps(F&& f) {
        const size_t before = list->openSegmentWords().size();
        f();
        const std::vector<std::uint32_t> words = list->openSegmentWords();
        std::string error;
        auto commands = testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
        EXPECT_EQ(error, "");
        std::vector<std::string> out;
        for (const auto& c : commands)
            for (std::uint32_t s : kSteps)
                if (c.opcode == s) out.push_back(stepName(c.opcode));
        lastCommands = commands;
        return out;
    }
    const float* floats(std::uint32_t index) { return shader->parameterSet->record(index)->value.f; }

    TestAllocator heap;
    std::unique_ptr<CDisplayList> list;
    std::unique_ptr<CShaderContext> context;
    testsupport::HeapResource<CLayoutShader> shader;
    CTexture* screen = nullptr;
    CTexture* a = nullptr;
    CTexture* b = nullptr;
    CTexture* scene = nullptr;
    std::vector<testsupport::DecodedCommand> lastCommands;
};

TEST_F(LayoutShaderTest, BeginRefusesPassKindsWithoutTheirTextures) {
    shader->SetBlurPass(1);
    EXPECT_FALSE(shader->Begin());
    ASSERT_TRUE(shader->SetWorkTextures(a, b, true));
    EXPECT_TRUE(shader->Begin());
    shader->End();
    for (auto set : {&CLayoutShader::SetFxaaPass, &CLayoutShader::SetRadialBlurPass,
                     &CLayoutShader::SetDepthOfFieldPass}) {
        (shader.get()->*set)();
        shader->SetSceneTexture(nullptr);
        EXPECT_FALSE(shader->Begin());
        shader->SetSceneTexture(scene);
        EXPECT_TRUE(shader->Begin());
        shader->End();
    }
    EXPECT_FALSE(shader->SetWorkTextures(nullptr, b, true));
    EXPECT_EQ(shader->workTextureA, a);
}

TEST_F(LayoutShaderTest, WorkTexturesAreHeldAndReplaced) {
    const std::int32_t before = a->GetRefCount();
    ASSERT_TRUE(shader->SetWorkTextures(a, b, false));
    EXPECT_EQ(a->GetRefCount(), before + 1);
    EXPECT_EQ(shader->workSize[0], 32u);
    EXPECT_EQ(shader->workSize[1], 16u);
    EXPECT_FALSE(shader->captureFirst);
    // The same texture again must not drop to zero in between.
    ASSERT_TRUE(shader->SetWorkTextures(a, a, true));
    EXPECT_EQ(a->GetRefCount(), before + 2);
    shader->Destroy();  // no allocator: only what it holds goes
    EXPECT_EQ(a->GetRefCount(), before);
    EXPECT_EQ(shader->workTextureA, nullptr);
}

struct BlurCase {
    const char* name;
    bool captureFirst;
    bool sourceMode;
    bool wholeCapture;
    std::vector<std::string> begin;
    std::vector<std::string> end;
};

TEST_F(LayoutShaderTest, BlurPassesRecordTheirOffscreenSteps) {
    const std::vector<BlurCase> cases = {
        // Screen copied into A, A drawn into B outside the capture, B pushed.
        {"copy, partial", true, false, false,
         {"push", "copy", "pop", "push", "begin", "quad", "end", "pop", "push"}, {"pop"}},
        {"copy, whole capture", true, false, true, {"push", "copy", "pop", "push"}, {"pop"}},
        {"no capture, whole", false, false, true, {"push"}, {"pop"}},
        // Source mode: A cleared and filled from the source texture.
        {"source, whole", true, true, true,
         {"push", "clear", "begin", "quad", "quad", "end", "pop", "push"}, {"pop"}},
    };
    for (const BlurCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(shader->SetWorkTextures(a, b, c.captureFirst));
        const std::uint32_t source[4] = {0, 0, 32, 16};
        shader->SetSourceTexture(c.sourceMode, source, scene);
        const std::uint32_t rect[4] = {0, 0, 64, c.wholeCapture ? 32u : 30u};
        shader->SetCaptureRect(rect);
        shader->SetBlurPass(1);
        ASSERT_TRUE(shader->Begin());
        EXPECT_EQ(steps([&] { EXPECT_TRUE(shader->BeginPass(7)); }), c.begin);
        EXPECT_EQ(list->TopColor(0), b->Surface(0));
        EXPECT_EQ(steps([&] { shader->EndPass(); }), c.end);
        EXPECT_EQ(shader->passKind, CLayoutShader::kPassBlurSecond);
        EXPECT_EQ(list->TopColor(0), screen->Surface(0));
        // The second pass draws onto the screen again (or into A).
        const auto second = steps([&] { EXPECT_TRUE(shader->BeginPass(0)); });
        EXPECT_EQ(second, std::vector<std::string>{"push"});
        EXPECT_EQ(list->TopColor(0), c.sourceMode ? a->Surface(0) : screen->Surface(0));
        const auto after = steps([&] { shader->EndPass(); });
        if (c.sourceMode)
            EXPECT_EQ(after, (std::vector<std::string>{"pop", "clear", "begin", "quad", "end"}));
        else
            EXPECT_EQ(after, std::vector<std::string>{"pop"});
        EXPECT_EQ(shader->passKind, CLayoutShader::kPassBlurSecond);
        shader->End();
    }
}

TEST_F(LayoutShaderTest, SecondEndPassKeepsTheSecondBlurKind) {
    ASSERT_TRUE(shader->SetWorkTextures(a, b, false));
    shader->SetBlurPass(0);
    ASSERT_TRUE(shader->BeginPass(0));
    shader->EndPass();
    EXPECT_EQ(shader->passKind, CLayoutShader::kPassBlurSecond);
    ASSERT_TRUE(shader->BeginPass(0));
    shader->EndPass();
    EXPECT_EQ(shader->passKind, CLayoutShader::kPassBlurSecond);
    EXPECT_EQ(list->TopColor(0), screen->Surface(0));
}

TEST_F(LayoutShaderTest, FxaaCopiesTheScaledCaptureIntoTheSceneTexture) {
    TestAllocator systemHeap;
    CLayoutSystem* system = CLayoutSystem::Create(device_, nullptr, &systemHeap, 0);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(CLayoutSystem::Create(device_, nullptr, &systemHeap, 0), nullptr);
    system->SetCamera(0, 1, 32, 16);
    system->SetScreenSize(64, 32);
    const std::uint32_t rect[4] = {2, 3, 11, 9};
    shader->SetCaptureRect(rect);
    shader->SetSceneTexture(scene);
    shader->SetFxaaPass();
    EXPECT_FALSE(shader->BeginPass(1));
    EXPECT_EQ(steps([&] { EXPECT_TRUE(shader->BeginPass(0)); }), (std::vector<std::string>{"push", "copy", "pop"}));
    for (const auto& c : lastCommands) {
        if (c.opcode != std::uint32_t(LayoutOp::CopyToTarget)) continue;
        // Destination the whole scene texture; source the capture doubled.
        EXPECT_EQ(std::vector<std::uint32_t>(c.payload.begin(), c.payload.begin() + 8),
                  (std::vector<std::uint32_t>{0, 0, 16, 8, 4, 6, 18, 12}));
    }
    const float p[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    shader->SetFxaaParams(p);
    EXPECT_FLOAT_EQ(floats(CLayoutShader::kPerPixelH)[0], 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(floats(CLayoutShader::kPerPixelV)[0], 1.0f / 8.0f);
    EXPECT_EQ(shader->parameterSet->record(CLayoutShader::kFxaaSceneWH)->value.i[1], 8);
    system->Release();
    EXPECT_EQ(CLayoutSystem::GetInstance(), nullptr);
    EXPECT_EQ(systemHeap.live, 0);
}

TEST_F(LayoutShaderTest, GammaAndColourDirtiness) {
    struct Row {
        float in, stored;
    };
    for (Row r : {Row{0.001f, 1.0f}, Row{CLayoutShader::kGammaTolerance, CLayoutShader::kGammaTolerance},
                  Row{2.2f, 2.2f}, Row{-3.0f, 1.0f}}) {
        shader->SetGamma(r.in);
        EXPECT_FLOAT_EQ(shader->gamma, r.stored) << r.in;
    }
    shader->SetGamma(1.0f);
    shader->CommitChanges();
    EXPECT_FALSE(shader->colorDirty);
    shader->SetWhiteColor(0xAAFFFFFF);  // only the ignored byte differs
    shader->SetBlackColor(0x77000000);
    shader->SetGamma(1.0f);
    EXPECT_FALSE(shader->colorDirty);
    shader->SetBlackColor(0x00000001);
    EXPECT_TRUE(shader->colorDirty);
}

TEST_F(LayoutShaderTest, InterpolationVectorsAndSelectorFive) {
    shader->CommitChanges();
    EXPECT_EQ(shader->selectorIndex[5], 0u);
    EXPECT_EQ(std::vector<float>(floats(CLayoutShader::kBlackColor), floats(CLayoutShader::kBlackColor) + 4),
              (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>(floats(CLayoutShader::kWhiteColor), floats(CLayoutShader::kWhiteColor) + 4),
              (std::vector<float>{1, 1, 1, 0}));
    // Red 0x80 under gamma 2: (0.502^2)^2.
    shader->SetGamma(2.0f);
    shader->SetBlackColor(0x000080);
    shader->CommitChanges();
    EXPECT_EQ(shader->selectorIndex[5], 1u);
    const float c = 128.0f / 255.0f;
    EXPECT_NEAR(floats(CLayoutShader::kBlackColor)[0], c * c * c * c, 1e-6);
    EXPECT_FLOAT_EQ(floats(CLayoutShader::kBlackColor)[3], 1.0f);
    EXPECT_FLOAT_EQ(floats(CLayoutShader::kGamma)[0], 2.0f);
    // Unchanged colours: the kept vectors go up again, selector 5 stays.
    shader->parameterSet->record(CLayoutShader::kBlackColor)->value.f[0] = 9.0f;
    shader->CommitChanges();
    EXPECT_NEAR(floats(CLayoutShader::kBlackColor)[0], c * c * c * c, 1e-6);
    EXPECT_EQ(shader->selectorIndex[5], 1u);
}

TEST_F(LayoutShaderTest, GaussianWeightsSumToOne) {
    for (float spread : {1.0f, 5.0f, 20.0f, 100.0f}) {
        shader->SetGaussianWeights(spread);
        const float* w = shader->gaussianWeights;
        float total = w[0];
        for (int i = 1; i < 10; ++i) total += 2.0f * w[i];
        EXPECT_NEAR(total, 1.0f, 1e-5) << spread;
        EXPECT_GE(w[0], w[9]);
    }
}

TEST_F(LayoutShaderTest, BlendModesAndSelectors) {
    scl::SLayoutBlend one, two;
    one.colorMode = 11;
    one.alphaMode = 2;
    two.colorMode = 4;
    two.alphaMode = 5;
    shader->SetBlendTextureModes(&one, &two);
    EXPECT_EQ(shader->parameterSet->record(CLayoutShader::kBlend1Color)->value.i[0], 11);
    EXPECT_EQ(shader->parameterSet->record(CLayoutShader::kBlend2Alpha)->value.i[0], 5);
    EXPECT_EQ(shader->selectorIndex[3], 1u);
    EXPECT_EQ(shader->selectorIndex[4], 0u);
    // Colour mode 13 of blend 1 ends at once: blend 2 is not looked at.
    scl::SLayoutBlend thirteen;
    thirteen.colorMode = 13;
    two.colorMode = 12;
    shader->SetBlendTextureModes(&thirteen, &two);
    EXPECT_EQ(shader->selectorIndex[2], 1u);
    EXPECT_EQ(shader->selectorIndex[3], 1u);
    EXPECT_EQ(shader->selectorIndex[4], 0u);
    EXPECT_EQ(shader->parameterSet->record(CLayoutShader::kBlend1Color)->value.i[0], 11);
    EXPECT_EQ(shader->parameterSet->record(CLayoutShader::kBlend2Color)->value.i[0], 4);

    // Only a changed word makes the technique dirty.
    shader->SetDefaultPass();
    shader->flags &= ~CShader::kFlagVariantDirty;
    shader->SetSelectorWord(0, 1);
    EXPECT_EQ(shader->flags & CShader::kFlagVariantDirty, 0u);
    shader->SetRadialBlurPass();
    EXPECT_NE(shader->flags & CShader::kFlagVariantDirty, 0u);
    EXPECT_EQ(shader->passKind, CLayoutShader::kPassRadialBlur);
    const std::uint32_t k1[7] = {1, 0, 0, 0, 0, 0, 0}, k2[7] = {1, 0, 0, 0, 0, 0, 1};
    EXPECT_TRUE(CLayoutShader::IsSameTechniqueKey(k1, k1));
    EXPECT_FALSE(CLayoutShader::IsSameTechniqueKey(k1, k2));
}

TEST_F(LayoutShaderTest, BlurRegionAndRadialParameters) {
    ASSERT_TRUE(shader->SetWorkTextures(a, b, true));  // A is half the capture width: r = 2
    const std::uint32_t rect[4] = {0, 8, 64, 24};
    shader->SetCaptureRect(rect);
    shader->SetBlurRegion(1);
    const float dx = (1.0f / 64.0f) * 2.0f * 1.5f, dy = (1.0f / 32.0f) * 2.0f * 1.5f;
    EXPECT_FLOAT_EQ(shader->blurRegion[0], dx);
    EXPECT_FLOAT_EQ(shader->blurRegion[1], 0.25f + dy);
    EXPECT_FLOAT_EQ(shader->blurRegion[2], 1.0f - dx);
    EXPECT_FLOAT_EQ(shader->blurRegion[3], 0.75f - dy);
    EXPECT_EQ(shader->blurRegionSet, 1);
    // Clamped to the texture: at or below 0 gives 0, at or above 1 gives 1.
    const std::uint32_t outside[4] = {0, 0, 0, 200};
    shader->SetCaptureRect(outside);
    shader->SetBlurRegion(0);
    EXPECT_FLOAT_EQ(shader->blurRegion[2], 0.0f);
    EXPECT_FLOAT_EQ(shader->blurRegion[3], 1.0f);

    shader->SetRadialBlurParams(4.0f, 0.5f);
    EXPECT_FLOAT_EQ(floats(CLayoutShader::kRadialBlurParams)[1], 0.1f);
    // Source-mode work rectangle: the source rectangle in work-texture units.
    const std::uint32_t source[4] = {10, 5, 33, 31};
    shader->SetSourceTexture(true, source, scene);
    std::uint32_t work[4];
    shader->GetWorkRect(work);
    EXPECT_EQ(std::vector<std::uint32_t>(work, work + 4), (std::vector<std::uint32_t>{5, 2, 16, 15}));
}

}  // namespace
