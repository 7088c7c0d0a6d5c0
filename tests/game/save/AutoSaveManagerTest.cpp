// The auto-save over the save manager in a temporary save folder: the
// option, one request at a time, the system data first only when it
// changed, and the icon's minimum time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/save/AutoSaveManager.h"
#include "game/save/SaveDataBackend.h"
#include "game/save/SaveLoadDialog.h"
#include "game/save/SaveLoadManager.h"
#include "game/save/SystemData.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataManager.h"
#include "game/save/UserDataParty.h"
#include "platform/Clock.h"
#include "platform/NativePath.h"
#include "support/TestHeaps.h"

namespace {

namespace fs = std::filesystem;

struct IconLog {
    std::vector<std::string> calls;
};

class FakeIcon : public AutoSaveManager::Icon {
public:
    explicit FakeIcon(IconLog* log) : m_log(log) {}
    void show(bool visible) override { m_log->calls.push_back(visible ? "show" : "hide"); }
    void play(bool forwards) override { m_log->calls.push_back(forwards ? "in" : "out"); }
    bool isPlaying() const override { return false; }
    void animate(float) override {}
    void render() override {}

private:
    IconLog* m_log;
};

class AutoSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("autosave-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        PlatformSteam::SaveData::setSaveFolder(platform::toProgramPath(root.string()));
        SaveLoadManager::setRunInline(true);
        platform::installClock(&clock);
        UserDataManager::initialize(true);
        UserDataParty::reset();
        SystemData::initialize();
        SystemDataOption::record().autoSave = 1;
        manager.Initialize(std::make_unique<FakeIcon>(&log));
        manager.setSaveLoadManager(&saveLoad);
        log.calls.clear();
    }
    void TearDown() override {
        saveLoad.join();
        SaveLoadManager::setRunInline(false);
        PlatformSteam::SaveData::setSaveFolder("");
        fs::remove_all(root);
        UserDataManager::initialize(true);
        UserDataParty::reset();
        SystemData::initialize();
        SystemDataOption::setDefault();
        platform::installClock(nullptr);
    }
    bool written(const char* entry) const { return fs::exists(root / entry / "data.dat"); }

    TestHeaps heaps{8u << 20};
    platform::ManualClock clock;
    fs::path root;
    SaveLoadManager saveLoad;
    AutoSaveManager manager;
    IconLog log;
};

TEST_F(AutoSaveTest, OptionOffChangesNothing) {
    SystemDataOption::record().autoSave = 0;
    manager.RequestSave();
    EXPECT_FALSE(manager.IsActive());
    EXPECT_TRUE(manager.IsSettled());
    for (int frame = 0; frame < 5; ++frame) manager.Animate(1.0f);
    EXPECT_FALSE(written("AutoSave"));
}

TEST_F(AutoSaveTest, OnlyTheAutoSaveWhenTheSystemDataDidNotChange) {
    SystemData::updateExtraUserData();  // nothing left to merge
    manager.RequestSave();
    EXPECT_TRUE(manager.IsActive());
    EXPECT_FALSE(manager.IsSettled());
    manager.Animate(0.1f);  // icon in
    EXPECT_EQ(manager.getState(), AutoSaveManager::kStarting);
    manager.Animate(0.1f);  // write
    EXPECT_EQ(manager.getState(), AutoSaveManager::kWritingUser);
    EXPECT_TRUE(written("AutoSave"));
    EXPECT_FALSE(written("SystemData"));
    manager.RequestSave();  // dropped while active
    manager.Animate(0.1f);
    EXPECT_TRUE(manager.IsSettled());
    EXPECT_TRUE(manager.IsActive()) << "the icon stays";
    for (int frame = 0; frame < 30 && manager.IsActive(); ++frame) manager.Animate(0.1f);
    EXPECT_FALSE(manager.IsActive());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"show", "in", "out"}));

    std::vector<SaveData::SaveDataInfo> found;
    saveLoad.Exist({"AutoSave"}, 1, &found);
    saveLoad.join();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].GetSaveKind(), 2) << "marked as an auto-save";
}

TEST_F(AutoSaveTest, ChangedSystemDataIsWrittenFirst) {
    UserDataParty::setJoined(3, true);  // a new party member for the extras
    manager.RequestSave();
    manager.Animate(0.1f);
    manager.Animate(0.1f);
    EXPECT_EQ(manager.getState(), AutoSaveManager::kWritingSystem);
    EXPECT_TRUE(written("SystemData"));
    EXPECT_FALSE(written("AutoSave"));
    manager.Animate(0.1f);
    EXPECT_TRUE(written("AutoSave"));
}

// The manager keeps one status for everybody: the auto-save's write waits
// until no dialog run and no request could read that status.
TEST_F(AutoSaveTest, TheWriteWaitsForDialogRunsAndRunningRequests) {
    SaveLoadDialog::SetManager(&saveLoad);
    {
        SaveLoadDialog dialog;
        SystemData::updateExtraUserData();
        ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserExist, nullptr, nullptr));
        manager.RequestSave();
        for (int frame = 0; frame < 3; ++frame) manager.Animate(0.1f);
        EXPECT_EQ(manager.getState(), AutoSaveManager::kStarting);
        EXPECT_FALSE(manager.IsWriting()) << "the dialog's states do not wait for it";
        for (int frame = 0; frame < 10 && !dialog.isIdle(); ++frame) {
            dialog.handleInputs(0.1f);
            dialog.animate(0.1f);
        }
        ASSERT_TRUE(dialog.isIdle());
        EXPECT_EQ(saveLoad.getStatus(), SaveLoadManager::kNothing) << "the check's own answer";
        EXPECT_FALSE(written("AutoSave"));
        manager.Animate(0.1f);
        EXPECT_TRUE(written("AutoSave"));
    }
    SaveLoadDialog::SetManager(nullptr);
}

// A dialog run on the manager's worker threads: the states poll the status
// the worker writes, and a dialog deleted during a request waits for it.
TEST_F(AutoSaveTest, DialogRunsOnWorkerThreads) {
    SaveLoadDialog::SetManager(&saveLoad);
    SaveLoadManager::setRunInline(false);
    manager.RequestSave();
    for (int frame = 0; frame < 3; ++frame) manager.Animate(0.1f);
    saveLoad.join();
    ASSERT_TRUE(written("AutoSave"));
    for (int frame = 0; frame < 40 && manager.IsActive(); ++frame) manager.Animate(0.1f);
    {
        SaveLoadDialog leaving;
        ASSERT_TRUE(leaving.Boot(SaveLoadDialog::kUserExist, nullptr, nullptr));
        leaving.animate(0.1f);
        leaving.animate(0.1f);  // the check starts on the worker
    }
    EXPECT_FALSE(saveLoad.isRunning()) << "the deleted dialog waited for its request";
    SaveLoadDialog dialog;
    ASSERT_TRUE(dialog.Boot(SaveLoadDialog::kUserExist, nullptr, nullptr));
    for (int frame = 0; frame < 2000 && !dialog.isIdle(); ++frame) {
        dialog.handleInputs(0.1f);
        dialog.animate(0.1f);
        std::this_thread::yield();
    }
    EXPECT_TRUE(dialog.isIdle());
    EXPECT_EQ(saveLoad.getStatus(), SaveLoadManager::kExists);
    SaveLoadManager::setRunInline(true);
    SaveLoadDialog::SetManager(nullptr);
}

}  // namespace
