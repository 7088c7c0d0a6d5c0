#include <gtest/gtest.h>

#include "platform/GraphicsDevice.h"

namespace {

class GraphicsDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { platform::resetGpuControls(); }
    void TearDown() override { platform::resetGpuControls(); }
};

TEST_F(GraphicsDeviceTest, ModesInitialiseByMask) {
    platform::setSupportedDeviceModes(1u << 3);
    platform::GpuDevice* d = platform::createGpuDevice();
    EXPECT_EQ(platform::lastGpuDevice(), d);
    platform::GpuDeviceDesc desc;
    for (int mode : {8, 7, 6}) {
        desc.deviceMode = mode;
        EXPECT_FALSE(d->initialize(desc)) << mode;
    }
    EXPECT_FALSE(d->isInitialized());
    EXPECT_FALSE(d->beginFrame(15, 0xFFFFFFFF, 1.0f, 0));
    desc.deviceMode = 3;
    EXPECT_TRUE(d->initialize(desc));
    EXPECT_EQ(d->desc().deviceMode, 3);
    EXPECT_EQ(d->count(platform::GpuCall::Initialize), 4u);
    d->release();
    EXPECT_EQ(platform::lastGpuDevice(), nullptr);
}

TEST_F(GraphicsDeviceTest, FrameSubmitPresentAndFences) {
    platform::GpuDevice* d = platform::createGpuDevice();
    ASSERT_TRUE(d->initialize({}));
    ASSERT_TRUE(d->beginFrame(15, 0xFFFFFFFF, 1.0f, 0));
    d->endScene(1);
    d->endFrame();
    d->setSyncInterval(2);
    const uint32_t words[] = {0x1001D, 0x2001D};
    d->submit(words, 2);
    EXPECT_EQ(d->executedWords(), (std::vector<uint32_t>{0x1001D, 0x2001D}));
    const auto recs = d->records();
    ASSERT_GE(recs.size(), 2u);
    EXPECT_EQ(recs.back().call, platform::GpuCall::Present);
    EXPECT_EQ(recs.back().a, 2);

    platform::setBeginFrameResult(false);
    EXPECT_FALSE(d->beginFrame(0, 0, 0, 0));

    platform::setFencePollsNeeded(2);
    const uint64_t f = d->insertFence();
    EXPECT_FALSE(d->isFenceDone(f));
    EXPECT_FALSE(d->isFenceDone(f));
    EXPECT_TRUE(d->isFenceDone(f));
    EXPECT_TRUE(d->isFenceDone(0));
    d->release();
}

}  // namespace

namespace {

// Long runs keep flat memory: the device holds the latest calls in a ring, the
// totals per kind of call and the last frame's words only.
TEST_F(GraphicsDeviceTest, RecordsKeepTheLatestCallsAndExactTotals) {
    platform::setGpuRecordCapacity(4);
    platform::GpuDevice* d = platform::createGpuDevice();
    ASSERT_TRUE(d->initialize({}));
    for (uint32_t frame = 1; frame <= 10; ++frame) {
        d->setSyncInterval(int32_t(frame));
        const uint32_t words[] = {frame, frame * 100};
        d->submit(words, frame % 2 ? 2 : 1);
    }
    const auto recs = d->records();
    ASSERT_EQ(recs.size(), 4u);
    // Oldest first: frame 9's present, then frame 10's interval, submit
    // (one word) and present.
    EXPECT_EQ(recs[0].call, platform::GpuCall::Present);
    EXPECT_EQ(recs[0].a, 9);
    EXPECT_EQ(recs[1].call, platform::GpuCall::SyncInterval);
    EXPECT_EQ(recs[1].a, 10);
    EXPECT_EQ(recs[2].call, platform::GpuCall::Submit);
    EXPECT_EQ(recs[2].a, 1);
    EXPECT_EQ(recs[3].call, platform::GpuCall::Present);
    EXPECT_EQ(recs[3].a, 10);
    EXPECT_EQ(d->count(platform::GpuCall::Present), 10u);
    EXPECT_EQ(d->count(platform::GpuCall::SyncInterval), 10u);
    EXPECT_EQ(d->count(platform::GpuCall::Initialize), 1u);
    EXPECT_EQ(d->executedWords(), (std::vector<uint32_t>{10}));

    // A ring resized between calls keeps its order and its latest calls.
    platform::setGpuRecordCapacity(2);
    d->setSyncInterval(77);
    const auto shrunk = d->records();
    ASSERT_EQ(shrunk.size(), 2u);
    EXPECT_EQ(shrunk[0].call, platform::GpuCall::Present);
    EXPECT_EQ(shrunk[0].a, 10);
    EXPECT_EQ(shrunk[1].a, 77);
    platform::setGpuRecordCapacity(3);
    d->endFrame();
    const auto grown = d->records();
    ASSERT_EQ(grown.size(), 3u);
    EXPECT_EQ(grown[0].a, 10);
    EXPECT_EQ(grown[2].call, platform::GpuCall::EndFrame);

    d->clearRecords();
    EXPECT_TRUE(d->records().empty());
    EXPECT_EQ(d->count(platform::GpuCall::Present), 0u);
    d->release();
}

TEST_F(GraphicsDeviceTest, FencesNobodyPollsDoNotPileUp) {
    platform::setFencePollsNeeded(1000);
    platform::GpuDevice* d = platform::createGpuDevice();
    const uint64_t first = d->insertFence();
    for (int i = 0; i < 5000; ++i) d->insertFence();
    const uint64_t last = d->insertFence();
    // Long forgotten: counts as done. The newest still waits its polls.
    EXPECT_TRUE(d->isFenceDone(first));
    EXPECT_FALSE(d->isFenceDone(last));
    d->release();
}

}  // namespace
