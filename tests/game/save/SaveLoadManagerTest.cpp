#include "game/save/SaveLoadManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/PushBackArray.h"
#include "game/save/SaveDataBackend.h"
#include "game/save/SaveDataInfo.h"
#include "game/save/UserDataChunkIO.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "support/SaveImageWriter.h"
#include "support/TestHeaps.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const Bytes& b) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

Bytes plainImage(std::uint32_t money) {
    const char name[] = "Player";
    return SaveImageWriter().begin("info").u32("money", money).sized("name", name, 6, 1).end().bytes();
}

class SaveLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("saveload-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        PlatformSteam::SaveData::setSaveFolder(platform::toProgramPath(root.string()));
        SaveLoadManager::setRunInline(true);
        info.SetName("GameData03");
        const std::uint32_t money = 1234;
        std::memcpy(info.params + 64, &money, 4);
        platform::takeShownMessageBoxes();
    }
    void TearDown() override {
        manager.join();
        SaveLoadManager::setRunInline(false);
        platform::clearFileFaults();
        PlatformSteam::SaveData::setSaveFolder("");
        fs::remove_all(root);
    }

    void setImage(PushBackArray& a, const Bytes& b) {
        a.reserve(std::uint32_t(b.size()));
        a.resize(std::uint32_t(b.size()), 0);
        if (!b.empty()) std::memcpy(a.data, b.data(), b.size());
    }
    std::int32_t save(const char* entry, const Bytes& plain) {
        PushBackArray a;
        setImage(a, plain);
        manager.Save(entry, &a, &info);
        manager.join();
        EXPECT_EQ(Bytes(a.data, a.data + a.size), plain) << "the caller's image stays plain";
        return manager.getStatus();
    }
    // Loads into a zero-filled destination of 4096 bytes.
    Bytes load(const char* entry, std::int32_t* status, Bytes prefill = {}) {
        PushBackArray a;
        a.reserve(4096);
        a.resize(4096, 0);
        if (!prefill.empty()) std::memcpy(a.data, prefill.data(), prefill.size());
        manager.Load(entry, &a);
        manager.join();
        *status = manager.getStatus();
        return Bytes(a.data, a.data + a.size);
    }
    fs::path slotFile(const char* entry) const { return root / entry / "data.dat"; }

    TestHeaps heaps;
    fs::path root;
    SaveLoadManager manager;
    SaveData::SaveDataInfo info;
};

TEST_F(SaveLoadTest, SaveNewThenOverwriteThenLoadEqual) {
    std::vector<std::uint32_t> progress;
    manager.setStepObserver([&](std::uint32_t p, std::int32_t) {
        if (progress.empty() || progress.back() != p) progress.push_back(p);
    });
    const Bytes first = plainImage(10), second = plainImage(20);
    EXPECT_EQ(save("GameData03", first), SaveLoadManager::kSaved);
    EXPECT_EQ(progress, (std::vector<std::uint32_t>{5, 3}));
    const Bytes file = readFile(slotFile("GameData03"));
    ASSERT_GT(file.size(), 256u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 256), Bytes(info.params, info.params + 256));
    EXPECT_NE(Bytes(file.begin() + 256, file.end()), first) << "the image is stored coded";

    progress.clear();
    EXPECT_EQ(save("GameData03", second), SaveLoadManager::kSaved);
    EXPECT_EQ(progress, (std::vector<std::uint32_t>{5, 1}));
    EXPECT_FALSE(fs::exists(root / "GameData03" / "data.dat.tmp"));

    std::int32_t status = 0;
    const Bytes loaded = load("GameData03", &status);
    EXPECT_EQ(status, SaveLoadManager::kLoaded);
    EXPECT_EQ(Bytes(loaded.begin(), loaded.begin() + std::ptrdiff_t(second.size())), second);
    EXPECT_EQ(manager.getProgress(), 2u);
}

TEST_F(SaveLoadTest, FailedSavesLeaveTheOldSlotIntact) {
    using platform::FileOp;
    struct Case {
        const char* name;
        FileOp op;
        const char* path;
        bool messageBox;
    };
    const Case cases[] = {
        {"open", FileOp::Open, "data.dat.tmp", true},
        {"write", FileOp::Write, "data.dat.tmp", true},
        {"flush", FileOp::Flush, "data.dat.tmp", true},
        {"rename", FileOp::Rename, "data.dat.tmp", false},
    };
    const Bytes old = plainImage(1);
    ASSERT_EQ(save("GameData07", old), SaveLoadManager::kSaved);
    const Bytes oldFile = readFile(slotFile("GameData07"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stale temporary file from an earlier crash is no obstacle either.
        writeFile(root / "GameData07" / "data.dat.tmp", Bytes(40, 0xAB));
        platform::injectFileFault(c.op, c.path, platform::FileError::Other);
        EXPECT_EQ(save("GameData07", plainImage(2)), SaveLoadManager::kSaveFailed);
        platform::clearFileFaults();
        EXPECT_EQ(readFile(slotFile("GameData07")), oldFile);
        EXPECT_FALSE(fs::exists(root / "GameData07" / "data.dat.tmp"));
        EXPECT_EQ(platform::takeShownMessageBoxes().size(), c.messageBox ? 1u : 0u);
        std::int32_t status = 0;
        const Bytes loaded = load("GameData07", &status);
        EXPECT_EQ(status, SaveLoadManager::kLoaded);
        EXPECT_EQ(Bytes(loaded.begin(), loaded.begin() + std::ptrdiff_t(old.size())), old);
    }
    // A failed folder sync reports the save as failed; the new file is in place.
    platform::injectFileFault(FileOp::SyncDirectory, "GameData07", platform::FileError::Other);
    EXPECT_EQ(save("GameData07", plainImage(3)), SaveLoadManager::kSaveFailed);
    // The stale temporary file is replaced by a good save.
    writeFile(root / "GameData07" / "data.dat.tmp", Bytes(40, 0xAB));
    EXPECT_EQ(save("GameData07", plainImage(4)), SaveLoadManager::kSaved);
    EXPECT_FALSE(fs::exists(root / "GameData07" / "data.dat.tmp"));
}

TEST_F(SaveLoadTest, FailedFolderCreationEndsTheSave) {
    platform::injectFileFault(platform::FileOp::CreateDirectory, "GameData08", platform::FileError::Other);
    EXPECT_EQ(save("GameData08", plainImage(1)), SaveLoadManager::kSaveFailed);
    EXPECT_FALSE(fs::exists(root / "GameData08"));
    const auto boxes = platform::takeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error Code");
    EXPECT_EQ(boxes[0].text.rfind("Error Type  : 0x0001\nError Value : 0x", 0), 0u);
}

TEST_F(SaveLoadTest, DamagedFileLoadsWithAClearedHeader) {
    ASSERT_EQ(save("AutoSave", plainImage(5)), SaveLoadManager::kSaved);
    Bytes file = readFile(slotFile("AutoSave"));
    file[256 + 3] ^= 0x10;
    writeFile(slotFile("AutoSave"), file);
    std::int32_t status = 0;
    const Bytes loaded = load("AutoSave", &status, SaveImageWriter().bytes());
    EXPECT_EQ(status, SaveLoadManager::kLoaded);
    EXPECT_EQ(Bytes(loaded.begin(), loaded.begin() + 32), Bytes(32, 0));
    PushBackArray image;
    setImage(image, loaded);
    EXPECT_EQ(UserDataChunkIO::checkImageHeader(image), -3);
}

TEST_F(SaveLoadTest, AbsentEntriesAndRefusedNames) {
    std::int32_t status = 0;
    const Bytes loaded = load("GameData00", &status, {1, 2, 3});
    EXPECT_EQ(status, SaveLoadManager::kNothing);
    EXPECT_EQ(manager.getProgress(), 5u);
    EXPECT_EQ(Bytes(loaded.begin(), loaded.begin() + 3), (Bytes{1, 2, 3}));
    manager.Delete("GameData00");
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kNothing);

    // Only the entry names the game makes become folders.
    for (const char* bad : {"../escape", "GameData99", "GameData1", "", "SystemData/.."}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(save(bad, plainImage(1)), SaveLoadManager::kSaveFailed);
        load(bad, &status);
        EXPECT_EQ(status, SaveLoadManager::kLoadFailed);
        manager.Delete(bad);
        EXPECT_EQ(manager.getStatus(), SaveLoadManager::kDeleteFailed);
    }
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_FALSE(fs::exists(root.parent_path() / "escape"));
}

TEST_F(SaveLoadTest, EmptySaveFolderIsRefused) {
    PlatformSteam::SaveData::setSaveFolder("");
    EXPECT_EQ(save("SystemData", plainImage(1)), SaveLoadManager::kSaveFailed);
    manager.Exist({"SystemData"}, 1, nullptr);
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kExistFailed);
}

TEST_F(SaveLoadTest, DeleteRemovesTheEntryButNeverFollowsLinks) {
    ASSERT_EQ(save("GameData02", plainImage(1)), SaveLoadManager::kSaved);
    const fs::path outside = root.string() + "-outside";
    writeFile(outside / "keep.txt", {1});
    fs::create_directory_symlink(outside, root / "GameData02" / "link");
    writeFile(root / "GameData02" / "sub" / "x.bin", {2});
    std::vector<std::uint32_t> progress;
    manager.setStepObserver([&](std::uint32_t p, std::int32_t) { progress.push_back(p); });
    manager.Delete("GameData02");
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kDeleted);
    EXPECT_EQ(progress.back(), 4u);
    EXPECT_FALSE(fs::exists(root / "GameData02"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    fs::remove_all(outside);
}

TEST_F(SaveLoadTest, ExistListsMatchingEntriesWithData) {
    info.SetName("x");
    ASSERT_EQ(save("GameData00", plainImage(1)), SaveLoadManager::kSaved);
    ASSERT_EQ(save("GameData12", plainImage(1)), SaveLoadManager::kSaved);
    writeFile(root / "OldGameData01" / "data.dat", Bytes(300, 1));
    fs::create_directories(root / "GameData05");  // no data.dat
    std::vector<SaveData::SaveDataInfo> found;
    manager.Exist({"AutoSave", "GameData.*"}, 1, &found);
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kExists);
    std::vector<std::string> names;
    for (const auto& i : found) names.push_back(i.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GameData00", "GameData12"}));
    EXPECT_EQ(found[0].GetMoney(), 1234u);

    found.clear();
    manager.Exist({"SystemData"}, 1, &found);
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kNothing);
    manager.Exist({"GameData.*"}, 2, &found);
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kNothing);
    EXPECT_TRUE(found.empty());
}

TEST_F(SaveLoadTest, WorkerThreadsRunRequestsOneAfterAnother) {
    SaveLoadManager::setRunInline(false);
    const Bytes plain = plainImage(77);
    PushBackArray image;
    setImage(image, plain);
    manager.Save("SystemData", &image, &info);
    // The next request waits for the running save to end.
    PushBackArray dest;
    dest.reserve(4096);
    dest.resize(4096, 0);
    manager.Load("SystemData", &dest);
    while (manager.isRunning()) std::this_thread::yield();
    manager.join();
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kLoaded);
    EXPECT_EQ(Bytes(dest.data, dest.data + plain.size()), plain);
    std::vector<SaveData::SaveDataInfo> found;
    manager.Exist({"SystemData"}, 1, &found);
    manager.join();
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kExists);
    EXPECT_EQ(found.size(), 1u);
}

TEST(SaveDataInfo, EntryNamesAndSlotNumbers) {
    SaveData::SaveDataInfo i;
    i.SetNo(7);
    EXPECT_STREQ(i.name, "GameData07");
    EXPECT_EQ(i.GetNo(), 7);
    i.SetName("AutoSave");
    EXPECT_EQ(i.GetNo(), -1);
    EXPECT_TRUE(SaveData::isEntryName("GameData98"));
    EXPECT_FALSE(SaveData::isEntryName("GameData99"));
    EXPECT_FALSE(SaveData::isEntryName("gamedata01"));
}

}  // namespace
