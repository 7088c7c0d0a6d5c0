#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fs/SystemFsFixture.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CShadowMapper.h"
#include "framework/shader/IShadowMapReferenceShader.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "platform/DebugOutput.h"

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
    EXPECT_EQ(r.calls, (std::vector<std::string>{"value 0.000000", "map texture cascade", "mode 0"}));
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

}  // namespace
