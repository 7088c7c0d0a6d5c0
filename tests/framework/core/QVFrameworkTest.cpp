#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "FrameworkFixture.h"
#include "engine/core/CThread.h"
#include "engine/core/Random.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "framework/core/CpuInfo.h"
#include "framework/core/ProcessEntry.h"
#include "framework/core/QVFramework.h"
#include "framework/core/QVSequence.h"
#include "framework/core/QVTask.h"
#include "framework/file/QVFileManager.h"
#include "framework/file/QVFileStreamSource.h"
#include "framework/file/QVPath.h"
#include "framework/input/QVInputManager.h"
#include "framework/resource/QVCompressedResourceReader.h"
#include "framework/resource/QVResourceCacheManager.h"
#include "framework/resource/QVResourceInputStream.h"
#include "framework/resource/QVResourceManager.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CShadowMapper.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"

namespace {

using platform::GpuCall;

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        fwtest::resetPlatform();
        clockGuard_ = std::make_unique<platform::ScopedClock>(clock_);
    }
    void TearDown() override {
        fw_.holdLoad = false;  // the shut-down waits for appLoad
        if (started_) fw_.terminateGameThread();
        // The system object is the process's one: left alive, the next test's
        // CreateInBuffer would hand it out again, with this test's mounts.
        if (fw_.system) fw_.terminate();
    }
    void start() {
        ASSERT_EQ(fw_.initialize(0, 0), 0);
        fw_.initializeGameThread();
        started_ = true;
    }
    // Waits until the loading thread has set its flag.
    void waitLoaded() {
        while (!fw_.loaded.load()) platform::sleepMs(1);
    }

    platform::ManualClock clock_;
    std::unique_ptr<platform::ScopedClock> clockGuard_;
    fwtest::TestFramework fw_;
    bool started_ = false;
};

TEST_F(FrameLoopTest, StartUpOrderAndFirstFrame) {
    start();
    EXPECT_NE(fw_.system, nullptr);
    EXPECT_TRUE(brisal::QVInputManager::isInitialized());
    EXPECT_TRUE(brisal::QVTaskManager::isInitialized());
    ASSERT_NE(brisal::getCpuInfo(), nullptr);
    waitLoaded();
    EXPECT_EQ(fw_.calls(), (std::vector<std::string>{"appInitialize", "appLoad"}));
    fw_.clearCalls();

    clock_.advanceSeconds(3.0);  // whatever came before, the first frame measures 0
    fw_.doFrame();
    EXPECT_EQ(fw_.frameTime, 0.0f);
    EXPECT_EQ(fw_.rawFrameTime, 0.0f);
    EXPECT_EQ(fw_.calls(), (std::vector<std::string>{"appPreUpdate", "appUpdate", "appPreRender", "appRender",
                                                     "appPostRender"}));
    EXPECT_EQ(fw_.updateCount, 1u);
}

TEST_F(FrameLoopTest, GameThreadStartsAndEndsTheFileAndResourceManagers) {
    ASSERT_EQ(fw_.initialize(0, 0), 0);
    ASSERT_NE(fw_.resourceCache, nullptr);
    EXPECT_EQ(brisal::QVResourceCacheManager::getInstance(), fw_.resourceCache);
    fw_.initializeGameThread();
    started_ = true;
    EXPECT_NE(brisal::QVFileManager::getFileSystem(), nullptr);
    EXPECT_TRUE(brisal::QVResourceManager::isInitialized());
    EXPECT_TRUE(brisal::QVResourceManager::hasWorkers());
    EXPECT_EQ(brisal::getResourceDecompressor(), &brisal::QVCompressedResourceReader::instance());

    // The loading thread is an engine thread of the system object.
    ASSERT_NE(fw_.loadingThread, nullptr);
    EXPECT_STREQ(fw_.loadingThread->GetName(), "m_pLoadingThread");
    EXPECT_EQ(fw_.loadingThread->GetHandle().priority(), vexa::CThread::kPriorities[2]);

    // Loads stop retrying once the framework is asked to end.
    EXPECT_FALSE(brisal::QVResourceManager::isApplicationQuitting());
    fw_.requestEnd();
    EXPECT_TRUE(brisal::QVResourceManager::isApplicationQuitting());

    waitLoaded();
    fw_.doFrame();
    fw_.terminateGameThread();
    started_ = false;
    EXPECT_FALSE(brisal::QVResourceManager::isInitialized());
    EXPECT_NE(brisal::getResourceDecompressor(), &brisal::QVCompressedResourceReader::instance());
    EXPECT_EQ(brisal::getFileStreamSource(), nullptr);
}

// The start-up makes the shadow maps at the "Graphics"/"Shadow" sizes and
// hands the cascade targets to the mapper; the shut-down returns every byte.
TEST_F(FrameLoopTest, ShadowTargetsAreMadeAtTheSettingsSizes) {
    struct Case {
        int setting;
        std::uint32_t width0, height0, width2, semiStatic;
    };
    for (const Case c : {Case{1, 2000, 2400, 1600, 2048}, Case{3, 1, 1, 1, 1}}) {
        SCOPED_TRACE(c.setting);
        fw_.setProfileInt("Graphics", "Shadow", c.setting);
        start();
        brisal::QVShadowMapManager* shadow = brisal::QVShadowMapManager::instance();
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->cascadeMapper, nullptr) << "start-up leaves the targets for a request";
        shadow->setUpTargets();
        ASSERT_NE(shadow->cascadeMapper, nullptr);
        ASSERT_NE(shadow->semiStaticMapper, nullptr);
        ASSERT_NE(shadow->projection, nullptr);
        std::uint64_t bytes = 0;
        for (std::uint32_t i = 0; i < brisal::QVShadowMapManager::kCascades; ++i) {
            ASSERT_NE(shadow->shadowTextures[i], nullptr);
            ASSERT_NE(shadow->depthTextures[i], nullptr);
            EXPECT_EQ(shadow->cascadeMapper->renderTargets[i], shadow->shadowTextures[i]);
            EXPECT_EQ(shadow->cascadeMapper->secondTargets[i], shadow->depthTextures[i]);
            bytes += shadow->shadowTextures[i]->GetByteSize() + shadow->depthTextures[i]->GetByteSize();
        }
        EXPECT_EQ(shadow->shadowTextures[0]->GetWidth(), c.width0);
        EXPECT_EQ(shadow->shadowTextures[0]->GetHeight(), c.height0);
        EXPECT_EQ(shadow->depthTextures[2]->GetWidth(), c.width2);
        ASSERT_NE(shadow->semiStaticTexture, nullptr);
        EXPECT_EQ(shadow->semiStaticTexture->GetWidth(), c.semiStatic);
        EXPECT_EQ(shadow->shadowsOff, c.setting == 3);
        // Targets were handed over before anything asked for them.
        EXPECT_TRUE(shadow->cascadeMapper->targetsSet);
        EXPECT_TRUE(shadow->cascadeMapper->targetsNeeded);
        // Four bytes a texel, depth surfaces twice (their sampling copy).
        const std::uint64_t texels = 2ull * c.width0 * c.height0 + std::uint64_t(c.width2) * c.width2;
        EXPECT_EQ(bytes, texels * 12);
        const std::uint64_t before = fw_.device->GetUsage(vexa::DeviceUsage::DynamicTexture);
        EXPECT_GE(before, bytes);
        fw_.terminateGameThread();
        started_ = false;
        EXPECT_EQ(brisal::QVShadowMapManager::instance(), nullptr);
        if (fw_.device)
            EXPECT_EQ(fw_.device->GetUsage(vexa::DeviceUsage::DynamicTexture),
                      before - bytes - 12ull * c.semiStatic * c.semiStatic);
        fw_.terminate();
        fw_.system = nullptr;
        fwtest::resetPlatform();
    }
}

std::vector<int> draws() {
    std::vector<int> v;
    for (int i = 0; i < 6; ++i) v.push_back(randRaw());
    return v;
}

TEST(ProcessGlobals, RootPrefixAndTimeSeed) {
    randSeed(5489);
    const std::vector<int> byDefault = draws();
    brisal::setupProcessGlobals();
    EXPECT_NE(draws(), byDefault);  // reseeded from the clock, not the default seed
    EXPECT_STREQ(brisal::QVPath::getCombineRootPath("Saves/a.xml"), "ROOT:Saves/a.xml");
    EXPECT_STREQ(brisal::QVPath::getCombineRootPath("RES:a.g1t"), "RES:a.g1t");
}

TEST_F(FrameLoopTest, FrameTimeIsClampedUnlessTheLimitIsRaised) {
    start();
    fw_.doFrame();
    clock_.advanceSeconds(0.2);
    fw_.doFrame();
    EXPECT_FLOAT_EQ(fw_.rawFrameTime, 0.2f);
    EXPECT_EQ(fw_.frameTime, brisal::QVFrameworkBase::kDefaultMaxFrameTime);
    uint32_t bits;
    std::memcpy(&bits, &fw_.frameTime, 4);
    EXPECT_EQ(bits, 0x3D4D0148u);

    fw_.maxFrameTime = 1.0f;
    clock_.advanceSeconds(0.2);
    fw_.doFrame();
    EXPECT_FLOAT_EQ(fw_.frameTime, 0.2f);
    fw_.resetMaxFrameTime();
    EXPECT_EQ(fw_.maxFrameTime, brisal::QVFrameworkBase::kDefaultMaxFrameTime);
}

TEST_F(FrameLoopTest, PushingASequenceResetsTheNextFrameTime) {
    start();
    fw_.doFrame();
    auto* seq = new brisal::QVSequenceManager;
    clock_.advanceSeconds(0.03);
    seq->pushSequence(new brisal::QVSequenceBase);
    fw_.doFrame();
    EXPECT_EQ(fw_.frameTime, 0.0f);
    clock_.advanceSeconds(0.03);
    fw_.doFrame();
    EXPECT_FLOAT_EQ(fw_.frameTime, 0.03f);
}

TEST_F(FrameLoopTest, SyncIntervalFollowsTheForceFlag) {
    start();
    struct Case {
        uint8_t force;
        int32_t interval;
        int64_t expected;
    } cases[] = {{1, 3, 1}, {0, -1, 1}, {0, 0, 1}, {0, 2, 2}};
    for (const Case& c : cases) {
        fw_.forceSyncIntervalOne = c.force;
        fw_.syncInterval = c.interval;
        fw_.doFrame();
        EXPECT_EQ(fw_.device->gpu()->syncInterval(), c.expected) << int(c.force) << " " << c.interval;
    }
}

TEST_F(FrameLoopTest, EachFrameIsRecordedAndPlayedThroughTheDisplayList) {
    start();
    // The first frame may set the display up again (a new display list).
    fw_.doFrame();
    const uint32_t before = fw_.device->DisplayList()->executor()->framesEnded();
    fw_.doFrame();
    fw_.doFrame();
    const vexa::CRenderContext* executor = fw_.device->DisplayList()->executor();
    EXPECT_EQ(executor->framesEnded(), before + 2) << "both frames played by the time they were presented";
    EXPECT_EQ(executor->topLevelIndex(), -1) << "every frame pops its base level";
    EXPECT_EQ(fw_.device->DisplayList()->topLevelIndex(), -1);
}

TEST_F(FrameLoopTest, FailedBeginFrameStillSubmitsAndSetsTheInterval) {
    start();
    platform::setBeginFrameResult(false);
    fw_.clearCalls();
    platform::GpuDevice* gpu = fw_.device->gpu();
    gpu->clearRecords();
    fw_.doFrame();
    EXPECT_EQ(fw_.count("appRender"), 0);
    EXPECT_EQ(fw_.count("appPostRender"), 1);
    EXPECT_EQ(gpu->count(GpuCall::Submit), 1u);
    EXPECT_EQ(gpu->count(GpuCall::EndScene), 0u);
    EXPECT_EQ(gpu->records().back().call, GpuCall::SyncInterval);
}

TEST_F(FrameLoopTest, EndRequestedInPreUpdateSkipsUpdateAndRenderButPresents) {
    start();
    waitLoaded();
    fw_.onPreUpdate = [&] { fw_.requestEnd(); };
    fw_.clearCalls();
    platform::GpuDevice* gpu = fw_.device->gpu();
    gpu->clearRecords();
    fw_.doFrame();
    EXPECT_EQ(fw_.calls(), (std::vector<std::string>{"appPreUpdate", "appPreRender", "appPostRender"}));
    EXPECT_EQ(gpu->count(GpuCall::BeginFrame), 1u);
    EXPECT_EQ(gpu->count(GpuCall::EndFrame), 1u);
    EXPECT_EQ(gpu->count(GpuCall::Present), 1u);
    // The next frame runs no update hook at all.
    fw_.clearCalls();
    fw_.doFrame();
    EXPECT_EQ(fw_.count("appPreUpdate"), 0);
}

TEST_F(FrameLoopTest, LoadingThreadIsJoinedOnceInTheFirstFrameAfterLoaded) {
    fw_.holdLoad = true;
    start();
    platform::DebugCapture capture;
    fw_.doFrame();
    fw_.doFrame();
    EXPECT_NE(fw_.loadingThread, nullptr);
    EXPECT_EQ(capture.text().find("Join1"), std::string::npos);
    fw_.holdLoad = false;
    waitLoaded();
    fw_.doFrame();
    EXPECT_EQ(fw_.loadingThread, nullptr);
    fw_.doFrame();
    const std::string text = capture.text();
    const size_t first = text.find("--LOADING_THREAD Join1--\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("Join1", first + 20), std::string::npos);
    EXPECT_NE(text.find("--LOADING_THREAD Join3--\n"), std::string::npos);
}

TEST_F(FrameLoopTest, ShutDownWaitsForALoadingThreadStillInsideAppLoad) {
    fw_.holdLoad = true;
    start();
    fw_.doFrame();
    fw_.requestEnd();
    std::thread release([this] {
        platform::sleepMs(30);
        fw_.holdLoad = false;
    });
    fw_.terminateGameThread();
    started_ = false;
    // appLoad had returned and its thread was released before anything it
    // may use was ended.
    EXPECT_TRUE(fw_.loaded.load());
    EXPECT_EQ(fw_.loadingThread, nullptr);
    const std::vector<std::string> calls = fw_.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "appTerminate");
    release.join();
}

struct ModeCase {
    uint32_t supported;
    std::vector<int64_t> tried;
    int32_t chosen;
};

class CreateDeviceTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CreateDeviceTest, TriesModesInOrderUntilOneWorks) {
    fwtest::resetPlatform();
    platform::setSupportedDeviceModes(GetParam().supported);
    fwtest::TestFramework fw;
    fw.deviceSettings->secondaryMode = 77;
    const int result = fw.initialize(0, 0);
    if (GetParam().chosen < 0) {
        EXPECT_EQ(result, 5);
        EXPECT_EQ(fw.device, nullptr);
        fw.terminate();
        return;
    }
    ASSERT_EQ(result, 0);
    std::vector<int64_t> tried;
    for (const auto& r : fw.device->gpu()->records())
        if (r.call == GpuCall::Initialize) tried.push_back(r.a);
    EXPECT_EQ(tried, GetParam().tried);
    EXPECT_EQ(fw.deviceSettings->deviceMode, GetParam().chosen);
    EXPECT_EQ(fw.deviceSettings->secondaryMode, GetParam().chosen <= 5 ? 0 : 77);
    EXPECT_EQ(fw.device->DisplayList()->cullMode(), 1u) << "no faces culled";
    fw.terminate();
}

INSTANTIATE_TEST_SUITE_P(Modes, CreateDeviceTest,
                         ::testing::Values(ModeCase{1u << 8, {8}, 8}, ModeCase{1u << 3, {8, 7, 6, 3}, 3},
                                           ModeCase{(1u << 0) | (1u << 2), {8, 7, 6, 3, 2}, 2},
                                           ModeCase{0, {8, 7, 6, 3, 2, 0}, -1}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             return info.param.chosen < 0 ? std::string("None")
                                                          : "Mode" + std::to_string(info.param.chosen);
                         });

}  // namespace
