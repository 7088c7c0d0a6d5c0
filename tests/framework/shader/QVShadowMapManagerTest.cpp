#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/fs/SystemFsFixture.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShadowProjection.h"
#include "engine/shaders/CFocusedShadowMappers.h"
#include "engine/shaders/CShadowMapper.h"
#include "support/CommandStreamDecoder.h"
#include "framework/shader/IShadowMapReferenceShader.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "platform/DebugOutput.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"

namespace {

using brisal::QVShadowMapManager;

struct RecordingReceiver : brisal::IShadowMapReferenceShader {
    void SetOverallShadow(float value) override { calls.push_back("value " + std::to_string(value)); }
    void SetShadowMap(vexa::CTexture* texture, vexa::CShadowMapper* source, vexa::CShadowMapper* cascade) override {
        calls.push_back(std::string("map") + (texture ? " texture" : "") + (source ? " source" : "") +
                        (cascade ? " cascade" : ""));
    }
    void SetShadowMode(std::uint32_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
    std::vector<std::string> calls;
};

class ShadowMapManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
        ASSERT_NE(device, nullptr);
        manager = QVShadowMapManager::Create();
        manager->device = device;
    }
    void TearDown() override {
        manager->Terminate();
        QVShadowMapManager::Destroy();
        EXPECT_EQ(QVShadowMapManager::instance(), nullptr);
        device->Release();
    }
    fstest::SystemFs sys;  // the engine allocator the mappers come from
    vexa::CGraphicsDevice* device = nullptr;
    QVShadowMapManager* manager = nullptr;
};

TEST(ShadowMapSizes, EachSettingHasItsCascadeAndSemiStaticSizes) {
    const struct {
        int setting;
        QVShadowMapManager::Sizes sizes;
    } cases[] = {
        {0, {{1200, 1200, 1024}, {1600, 1600, 1024}, 2048}},
        {1, {{2000, 2000, 1600}, {2400, 2400, 1600}, 2048}},
        {2, {{4096, 4096, 4096}, {4096, 4096, 4096}, 4096}},
        {3, {{1, 1, 1}, {1, 1, 1}, 1}},
        {7, {{2000, 2000, 1600}, {2400, 2400, 1600}, 2048}},
        {-1, {{2000, 2000, 1600}, {2400, 2400, 1600}, 2048}},
    };
    for (const auto& c : cases) {
        const QVShadowMapManager::Sizes s = QVShadowMapManager::sizesFor(c.setting);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.width[i], c.sizes.width[i]) << c.setting << " cascade " << i;
            EXPECT_EQ(s.height[i], c.sizes.height[i]) << c.setting << " cascade " << i;
        }
        EXPECT_EQ(s.semiStatic, c.sizes.semiStatic) << c.setting;
    }
}

TEST_F(ShadowMapManagerTest, TargetsFollowTheSettingAndAQualityChangeRemakesThem) {
    manager->shadowSetting = 0;
    manager->Initialize();
    ASSERT_NE(manager->cascadeMapper, nullptr);
    ASSERT_NE(manager->semiStaticTexture, nullptr);
    ASSERT_NE(manager->semiStaticDepth, nullptr);
    EXPECT_EQ(manager->semiStaticTexture->GetWidth(), 2048u);
    ASSERT_TRUE(manager->CreateDefaultShadowMapRTT());
    const std::uint32_t widths[3] = {1200, 1200, 1024}, heights[3] = {1600, 1600, 1024};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(manager->shadowTextures[i], nullptr) << i;
        ASSERT_NE(manager->depthTextures[i], nullptr) << i;
        EXPECT_EQ(manager->shadowTextures[i]->GetWidth(), widths[i]) << i;
        EXPECT_EQ(manager->shadowTextures[i]->GetHeight(), heights[i]) << i;
        EXPECT_EQ(manager->depthTextures[i]->GetHeight(), heights[i]) << i;
        EXPECT_EQ(manager->shadowTextures[i]->GetFormat(), QVShadowMapManager::kShadowFormat) << i;
        EXPECT_EQ(manager->depthTextures[i]->GetFormat(), QVShadowMapManager::kDepthFormat) << i;
    }
    EXPECT_FALSE(manager->shadowsOff);

    // Making them again over existing ones is reported and keeps them.
    vexa::CTexture* first = manager->shadowTextures[0];
    {
        platform::DebugCapture capture;
        EXPECT_TRUE(manager->CreateShadowMapRTT(QVShadowMapManager::kShadowFormat, QVShadowMapManager::kDepthFormat));
        EXPECT_NE(capture.text().find("brisal::QVShadowMapManager::CreateShadowMapRTT"), std::string::npos);
    }
    EXPECT_EQ(manager->shadowTextures[0], first);

    const std::uint32_t w2[3] = {64, 32, 16}, h2[3] = {64, 48, 16};
    ASSERT_TRUE(manager->RecreateShadowMapRTT(w2, h2));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager->shadowTextures[i]->GetWidth(), w2[i]) << i;
        EXPECT_EQ(manager->depthTextures[i]->GetHeight(), h2[i]) << i;
    }

    // The size form skips a format of 125 or more.
    manager->ReleaseShadowMapRTT();
    ASSERT_TRUE(manager->CreateShadowMapRTT(w2, h2, QVShadowMapManager::kShadowFormat, QVShadowMapManager::kNoFormat));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(manager->shadowTextures[i], nullptr) << i;
        EXPECT_EQ(manager->depthTextures[i], nullptr) << i;
    }
    manager->ReleaseShadowMapRTT();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(manager->shadowTextures[i], nullptr) << i;
}

TEST_F(ShadowMapManagerTest, ShadowsOffGivesOneTexelTargetsAndModeZeroForGood) {
    manager->shadowSetting = 3;
    manager->Initialize();
    ASSERT_TRUE(manager->CreateDefaultShadowMapRTT());
    EXPECT_TRUE(manager->shadowsOff);
    EXPECT_EQ(manager->semiStaticTexture->GetWidth(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(manager->shadowTextures[i]->GetWidth(), 1u) << i;

    RecordingReceiver r;
    manager->RegisterReceiver(&r);
    manager->SetShadowMode(2);
    // A later quality change keeps shadows off until the next start.
    const std::uint32_t w[3] = {8, 8, 8}, h[3] = {8, 8, 8};
    ASSERT_TRUE(manager->RecreateShadowMapRTT(w, h));
    manager->SetShadowMode(1);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"value 0.000000", "map texture source cascade", "mode 0"}));
}

TEST_F(ShadowMapManagerTest, ReceiversGetTheCurrentValuesThenEachChange) {
    RecordingReceiver early, late;
    manager->RegisterReceiver(&early);
    manager->SetShadowValue(0.5f);
    manager->SetShadowValue(0.5f);  // unchanged: nobody is called
    manager->SetShadowMode(2);
    manager->SetShadowMode(2);
    manager->RegisterReceiver(&late);
    manager->SetShadowMode(1);
    EXPECT_EQ(early.calls, (std::vector<std::string>{"value 0.000000", "map", "mode 0", "value 0.500000", "mode 2",
                                                     "mode 1"}));
    EXPECT_EQ(late.calls, (std::vector<std::string>{"value 0.500000", "map", "mode 2", "mode 1"}));
    manager->RegisterReceiver(nullptr);
    EXPECT_EQ(manager->receivers.size(), 2u);

    // One manager: a second start-up is reported and keeps it.
    platform::DebugCapture capture;
    EXPECT_EQ(QVShadowMapManager::Create(), manager);
    EXPECT_NE(capture.text().find("brisal::QVShadowMapManager::Create"), std::string::npos);
}

TEST_F(ShadowMapManagerTest, StartUpMakesBothMappersAndTheSharedProjection) {
    manager->Initialize();
    auto* cascade = static_cast<vexa::CCascadeShadowMapper*>(manager->cascadeMapper);
    ASSERT_NE(cascade, nullptr);
    ASSERT_NE(manager->semiStaticMapper, nullptr);
    EXPECT_EQ(manager->semiStaticMapper->renderTargets[0], manager->semiStaticTexture);
    float bias[4];
    cascade->GetBias(bias);
    EXPECT_FLOAT_EQ(bias[3], 100.0f / 255.0f);
    ASSERT_NE(manager->projection, nullptr);
    EXPECT_EQ(vexa::CShadowProjection::Get(), manager->projection);
    // Terminate drops the manager's reference: the shared object ends.
    manager->Terminate();
    EXPECT_EQ(manager->projection, nullptr);
    EXPECT_EQ(vexa::CShadowProjection::Get(), nullptr);
    EXPECT_EQ(manager->semiStaticMapper, nullptr);
}

TEST_F(ShadowMapManagerTest, ShadowParametersShapeTheCascades) {
    manager->Initialize();
    auto* cascade = static_cast<vexa::CCascadeShadowMapper*>(manager->cascadeMapper);
    ASSERT_NE(cascade, nullptr);
    const struct {
        float r0, r1, r4;
        std::uint32_t count;
        std::vector<float> splits, a;
        std::uint32_t mask;
    } cases[] = {
        {100, 300, 900, 3, {100, 300, 900, 900}, {10, 12, 14}, 0x80000007u},
        {100, 100, 900, 2, {100, 900, 900, 900}, {10, 14}, 0x80000003u},  // r1 not beyond r0
        {100, 50, 80, 1, {100, 100, 100, 100}, {10}, 0x80000001u},         // nothing beyond r0
        {100, 300, 300, 2, {100, 300, 300, 300}, {10, 12}, 0x80000003u},   // r4 not beyond r1
    };
    for (const auto& c : cases) {
        float record[16] = {};
        record[0] = c.r0, record[1] = c.r1, record[3] = 5, record[4] = c.r4;
        for (int i = 10; i < 16; ++i) record[i] = float(i);
        manager->SetShadowParameters(record);
        SCOPED_TRACE(c.count);
        EXPECT_EQ(manager->cascadeCount, c.count);
        EXPECT_EQ(cascade->cascadeCount, c.count);
        EXPECT_EQ(std::vector<float>(cascade->splits, cascade->splits + 4), c.splits);
        for (std::uint32_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(manager->cascadeValueA[i], c.a[i]) << i;
            EXPECT_EQ(manager->cascadeValueB[i], c.a[i] + 1) << i;
        }
        EXPECT_EQ(cascade->facesToClear, c.mask);
        EXPECT_EQ(cascade->facesToRender, 0u);
        EXPECT_EQ(manager->shadowParams, record);
        manager->shadowParams = nullptr;
    }
    // The shared projection takes the range (words 3 and 4), recomputed
    // only when it changes.
    float record[16] = {100, 300, 0, 5, 900};
    manager->SetShadowParameters(record);
    const std::uint32_t before = manager->projection->RecomputeCount();
    manager->SetShadowParameters(record);
    EXPECT_EQ(manager->projection->RecomputeCount(), before);
    record[3] = 10;
    manager->SetShadowParameters(record);
    EXPECT_EQ(manager->projection->RecomputeCount(), before + 1);
    EXPECT_FLOAT_EQ(manager->projection->GetNear(), 10.0f);
    EXPECT_FLOAT_EQ(manager->projection->DepthScale() * 900.0f + manager->projection->DepthOffset(), 1.0f);
    manager->SetShadowParameters(nullptr);  // ignored
    EXPECT_EQ(manager->cascadeCount, 3u);
}

class ShadowMapCasterStateTest : public ShadowMapManagerTest {
protected:
    void SetUp() override {
        ShadowMapManagerTest::SetUp();
        list = std::make_unique<vexa::CDisplayList>(device->gpu(), device->gpu()->immediateContext());
        vexa::DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(list->Create(config, vexa::StateConfig{}));
    }
    void TearDown() override {
        list->Present();
        list.reset();
        ShadowMapManagerTest::TearDown();
    }
    std::unique_ptr<vexa::CDisplayList> list;
};

TEST_F(ShadowMapCasterStateTest, CastersDrawWithoutBlendOrAlphaTestAndTheOtherFacesCulled) {
    list->SetBlendEnable(0, true);
    list->SetCullMode(1);
    list->SetAlphaTestEnable(true);
    list->SetAlphaFunc(6, 77);
    list->SetStencilEnable(true);
    list->SetStencilFunc(2, 5, 3);
    list->SetDepthEnable(false);
    list->SetColorWriteMask(0, false, false, false, false);
    manager->SetupShadowCasterState(list.get());
    const auto s = list->fixedStates();
    EXPECT_FALSE(s.blendEnable[0]);
    EXPECT_FALSE(list->scissorEnabled());
    EXPECT_EQ(s.cullMode, 2u);
    EXPECT_FALSE(s.alphaTestEnable);
    EXPECT_EQ(s.alphaFunc, 4u);
    EXPECT_EQ(s.alphaRef, 0u);
    EXPECT_FALSE(s.stencilEnable);
    EXPECT_EQ(s.stencilFunc, 7u);
    EXPECT_EQ(s.stencilRef, 0u);
    EXPECT_EQ(s.stencilReadMask, 255u);
    EXPECT_EQ(s.stencilWriteMask, 255u);
    EXPECT_EQ(s.stencilPass, 0u);
    EXPECT_TRUE(s.depthEnable);
    EXPECT_TRUE(s.depthWrite);
    EXPECT_EQ(s.depthFunc, 3u);
    EXPECT_EQ(s.fillMode, 3u);
    EXPECT_EQ(s.colorWrite[0], 7);
    EXPECT_TRUE(s.alphaWrite[0]);
}

TEST_F(ShadowMapCasterStateTest, ClearingSetZeroPushesEveryShadowTextureOnce) {
    manager->shadowSetting = 3;
    manager->Initialize();
    ASSERT_TRUE(manager->CreateDefaultShadowMapRTT());
    const auto count = [&](std::uint32_t set) {
        const std::size_t start = list->openSegmentWords().size();
        manager->ClearRenderTarget(list.get(), set);
        const std::vector<std::uint32_t> all = list->openSegmentWords();
        int pushes = 0, pops = 0;
        for (const auto& c : testsupport::decodeCommands(all.data() + start, all.size() - start)) {
            pushes += c.opcode == std::uint32_t(vexa::DisplayListOpcode::PushRenderTargets);
            pops += c.opcode == std::uint32_t(vexa::DisplayListOpcode::PopRenderTargets);
        }
        return std::make_pair(pushes, pops);
    };
    EXPECT_EQ(count(0), std::make_pair(3, 3));
    EXPECT_EQ(count(1), std::make_pair(0, 0));
    platform::DebugCapture capture;
    EXPECT_EQ(count(2), std::make_pair(0, 0));
    EXPECT_NE(capture.text().find("brisal::QVShadowMapManager::ClearRenderTarget"), std::string::npos);
}

}  // namespace
