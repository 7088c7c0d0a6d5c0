#include <gtest/gtest.h>

#include <atomic>

#include "FrameworkFixture.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "framework/core/QVNowLoading.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Sleep.h"

namespace {

class LoggingDisplay : public brisal::QVNowLoading {
public:
    int draw(vexa::CGraphicsDevice*) override { return ++draws; }
    void onDrawBegin() override { ++begins; }
    void onDrawEnd() override { ++ends; }
    // The drawer thread counts while the test reads.
    std::atomic<int> draws{0}, begins{0}, ends{0};
};

class NowLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        fwtest::resetPlatform();
        guard_ = std::make_unique<platform::ScopedClock>(clock_);
        ASSERT_EQ(fw_.initialize(0, 0), 0);
    }
    void TearDown() override { fw_.terminate(); }
    platform::ManualClock clock_;
    std::unique_ptr<platform::ScopedClock> guard_;
    fwtest::TestFramework fw_;
};

TEST_F(NowLoadingTest, DrawsOnlyAfterASecondAndNeverWhileAFrameRenders) {
    LoggingDisplay d;
    d.setActive(true, true);
    d.runPass();
    clock_.advanceSeconds(0.5);
    d.runPass();
    EXPECT_EQ(d.draws.load(), 0);
    clock_.advanceSeconds(0.6);
    d.runPass();  // elapsed passes 1.0 here
    d.runPass();
    EXPECT_EQ(d.begins.load(), 1);
    EXPECT_EQ(d.draws.load(), 1);
    EXPECT_EQ(fw_.device->gpu()->records().back().call, platform::GpuCall::Present);

    d.beginFrame();  // the frame loop renders: the drawer steps aside
    EXPECT_EQ(d.elapsed(), 0.0f);
    clock_.advanceSeconds(2.0);
    d.runPass();
    EXPECT_EQ(d.draws.load(), 1);
    EXPECT_EQ(d.ends.load(), 1);  // after a drawn pass the next paused pass ends drawing
    d.endFrame();
}

TEST_F(NowLoadingTest, ForceSleepOnAnInactiveDisplayChangesNothing) {
    LoggingDisplay d;
    d.forceSleep();
    EXPECT_FALSE(d.isActive());
    d.setActive(true, true);
    clock_.advanceSeconds(1.5);
    d.runPass();
    d.forceSleep();
    EXPECT_TRUE(d.isActive());
    EXPECT_EQ(d.elapsed(), 0.0f);
    d.runPass();
    EXPECT_EQ(d.draws.load(), 0);
}

TEST_F(NowLoadingTest, ThreadedDisplayStopsWithTheFramework) {
    auto* d = new LoggingDisplay;
    fw_.startNowLoading(d);
    EXPECT_TRUE(d->isActive());
    ASSERT_NE(fw_.nowLoadingThread, nullptr);
    clock_.advanceSeconds(2.0);
    d->forceAwake();  // returns once the drawer is drawing: its pass may not be over
    EXPECT_TRUE(d->isDrawing() || d->drawnPasses() >= 1);
    for (int i = 0; i < 3000 && d->drawnPasses() < 1; ++i) platform::sleepMs(1);
    EXPECT_GE(d->draws.load(), 1);
    fw_.requestEnd();
    EXPECT_TRUE(d->isQuitRequested());
    fw_.initializeGameThread();
    fw_.terminateGameThread();
    EXPECT_EQ(fw_.nowLoading, nullptr);
    EXPECT_EQ(fw_.nowLoadingThread, nullptr);
}

}  // namespace
