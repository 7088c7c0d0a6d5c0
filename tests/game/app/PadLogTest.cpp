// The pad log over a temporary "ROOT:" folder: refusing to start before its
// streams exist, a capture of the connected frames only, and a replay that
// loops over a file whose last record is short.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"
#include "engine/fs/FsTestFixture.h"
#include "engine/input/CPadDevice.h"
#include "framework/file/QVFileManager.h"
#include "game/app/PadLog.h"
#include "platform/DebugOutput.h"
#include "platform/InputDevices.h"
#include "support/ScriptedInput.h"

namespace {

class PadLogGameTest : public ::testing::Test {
protected:
    static constexpr std::size_t kBlock = 4u << 20;

    void SetUp() override {
        block_ = std::aligned_alloc(64, kBlock);
        const vexa::S_SYSTEM_DESC desc{0x220002, 15, 7, 1, 0, nullptr};
        system_ = vexa::CSystem::CreateInBuffer(block_, kBlock, &desc);
        ASSERT_NE(system_, nullptr);
        brisal::QVFileManager::addMountPoint(tmp.prog.c_str(), "ROOT:");
        input.plugXInputPad(0);
        pad_ = vexa::CPadDevice::CreatePad({});
        ASSERT_NE(pad_, nullptr);
        PadLog::setPadDeviceForTest(pad_);
    }
    void TearDown() override {
        PadLog::setPadDeviceForTest(nullptr);
        if (pad_) pad_->Release();
        if (system_) vexa::CResource::LockedRelease(system_);
        std::free(block_);
    }
    std::filesystem::path logFile() const { return tmp.root / "padlog.dat"; }

    platform::DebugCapture quiet;
    fstest::TempFolder tmp;
    ScriptedInput input;
    vexa::CPadDevice* pad_ = nullptr;
    void* block_ = nullptr;
    vexa::CSystem* system_ = nullptr;
};

TEST_F(PadLogGameTest, NothingStartsBeforeInit) {
    PadLog log;
    EXPECT_FALSE(log.startCapture());
    EXPECT_FALSE(log.startReplay());
    EXPECT_EQ(log.getState(), PadLog::kIdle);
    EXPECT_NE(quiet.text().find("PadLog::startCapture() open error"), std::string::npos);
    EXPECT_NE(quiet.text().find("PadLog::startReplay() open error"), std::string::npos);
    log.exec();  // no stream: nothing to loop
    EXPECT_EQ(log.getState(), PadLog::kIdle);
}

TEST_F(PadLogGameTest, CaptureThenLoopingReplayOfAFileWithAShortLastRecord) {
    PadLog log;
    log.init();
    EXPECT_FALSE(log.startReplay());  // no file yet
    ASSERT_TRUE(log.startCapture());
    const std::uint16_t frames[] = {platform::kXInputA, platform::kXInputB, platform::kXInputStart};
    for (std::uint16_t buttons : frames) {
        input.release(0xFFFF);
        input.hold(buttons);
        ASSERT_TRUE(pad_->Poll());
    }
    input.unplugXInputPad(0);
    EXPECT_FALSE(pad_->Poll());  // no record for a frame without a pad
    log.stopReplay();            // does nothing while capturing
    EXPECT_EQ(log.getState(), PadLog::kCapturing);
    log.stopCapture();
    EXPECT_EQ(log.getState(), PadLog::kIdle);
    ASSERT_EQ(std::filesystem::file_size(logFile()), 3u * 16u);

    // A cut-off record at the end.
    std::ofstream(logFile(), std::ios::binary | std::ios::app).write("\1\2\3\4\5", 5);
    ASSERT_TRUE(log.startReplay());
    log.stopCapture();  // does nothing while replaying
    EXPECT_EQ(log.getState(), PadLog::kReplaying);
    const int slots[] = {vexa::kPadA, vexa::kPadB, 11};
    for (int loop = 1; loop <= 2; ++loop) {
        for (int slot : slots) {
            ASSERT_TRUE(pad_->Poll()) << loop;
            EXPECT_NE(pad_->GetState().buttons[slot], 0) << slot;
            log.exec();
        }
        EXPECT_FALSE(pad_->Poll());  // the short record: no pad this frame
        log.exec();                  // at the end: back to the start
        EXPECT_EQ(log.getLoopCount(), loop);
        EXPECT_EQ(log.getState(), PadLog::kReplaying);
    }
    EXPECT_NE(quiet.text().find("\nloop count = 2\n"), std::string::npos);

    // A new capture starts the file over.
    input.plugXInputPad(0);
    ASSERT_TRUE(log.startCapture());
    EXPECT_EQ(log.getState(), PadLog::kCapturing);
    ASSERT_TRUE(pad_->Poll());
    log.term();
    EXPECT_EQ(std::filesystem::file_size(logFile()), 16u);
    EXPECT_EQ(log.getState(), PadLog::kIdle);
}

}  // namespace
