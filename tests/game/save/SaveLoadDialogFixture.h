#pragma once
// A save/load dialog over the repository's own layouts: the balloon fixture's
// temporary "ROOT:" with the save/load layouts added, the texts the menus
// show, a temporary save folder, the save/load manager running its requests
// inline, scripted keys and the recording message box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/core/PushBackArray.h"
#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "game/data/PadConStrID.h"
#include "support/TableFixture.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/event/BalloonFixture.h"
#include "game/event/BalloonSelect.h"
#include "game/save/SaveDataBackend.h"
#include "game/save/SaveDataDataManager.h"
#include "game/save/SaveDataInfo.h"
#include "game/save/SaveLoadDialog.h"
#include "game/save/SaveLoadManager.h"
#include "game/save/SaveLoadStateManager.h"
#include "game/ui/SaveLoadWindows.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "support/SampleData.h"
#include "support/SaveImageWriter.h"
#include "support/TestHeaps.h"

namespace saveloadtest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using brisal::QVInputManager;

inline Bytes slotImage(std::uint32_t money) {
    return SaveImageWriter().begin("info").u32("money", money).end().bytes();
}

inline Bytes readSlotFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

class SaveLoadDialogTest : public balloontest::BalloonTest {
protected:
    void SetUp() override {
        // Play-clock and save times follow the manual clock, so no test
        // leaves a start time taken from the machine's clock behind.
        platform::installClock(&clock);
        BalloonTest::SetUp();
        const fs::path ui = testsupport::sampleDataRoot() / "Saves/ui_CMN/q47_saveload";
        fs::copy(ui, rootFolder() / "Saves/ui_CMN/q47_saveload", fs::copy_options::recursive);
        MLSetting::setLangType(2);
        XmlLoader::clearRegistry();
        TextDataXml::registerLoadStep();
        tablefixture::MemoryReader reader;
        reader.put("ROOT:Saves/Text_EN/strCombineAll.xml.e",
                   tablefixture::encode(tablefixture::textTable({{0x400047, "Yes"},
                                                                 {0x400048, "No"},
                                                                 {0x40003E, "Select"},
                                                                 {0x400040, "Cancel"},
                                                                 {0x44001B, "By date"},
                                                                 {0x44001C, "By number"},
                                                                 {0x44001D, "By play time"},
                                                                 {0x66000A, "Sort"},
                                                                 {0x440019, "Delete"},
                                                                 {0x44002A, "New data"},
                                                                 {0x44002B, "No data"},
                                                                 {0x50001, "Alchemist"},
                                                                 {0x50002, "Knight"},
                                                                 {0x440015, "Save"},
                                                                 {0x440016, "Load"},
                                                                 {0x440017, "Delete"},
                                                                 {0x440001, "Save"},
                                                                 {0x440002, "Load"},
                                                                 {0x440007, "Music"},
                                                                 {0x440009, "Return to title"},
                                                                 {0x44000A, "Change clothes"},
                                                                 {0x44000C, "Workshop"},
                                                                 {0x44000D, "Garden"},
                                                                 {0x44000E, "Save clear data"},
                                                                 {0x440024, "Quit the game"}})));
        XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
        ASSERT_TRUE(XmlLoader::smartLoadXml(0));
        ASSERT_TRUE(XmlLoader::endParseQueue());
        loadBalloonStyles();
        QVInputManager::initialize();
        QVInputManager::setCircleDecide(true);

        saveRoot =
            fs::temp_directory_path() / ("saveloaddialog-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(saveRoot);
        fs::create_directories(saveRoot);
        PlatformSteam::SaveData::setSaveFolder(platform::toProgramPath(saveRoot.string()));
        SaveLoadManager::setRunInline(true);
        SaveLoadDialog::SetManager(&manager);
        SaveData::DataManager::ResetSortType();
        platform::takeShownMessageBoxes();
    }
    void TearDown() override {
        manager.join();
        SaveLoadDialog::SetManager(nullptr);
        SaveLoadManager::setRunInline(false);
        platform::clearFileFaults();
        PlatformSteam::SaveData::setSaveFolder("");
        fs::remove_all(saveRoot);
        QVInputManager::clearForceButtons();
        QVInputManager::terminate();
        XmlLoader::endParseQueue();
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
        BalloonTest::TearDown();
        platform::installClock(nullptr);
    }

    // A slot on disk, written through the manager with its save time.
    void writeSlot(const char* name, std::uint64_t date, std::uint32_t money, std::uint8_t howSaved = 0) {
        SaveData::SaveDataInfo info;
        info.SetName(name);
        for (int i = 0; i < 8; ++i) info.params[48 + i] = std::uint8_t(date >> (8 * i));
        info.params[69] = howSaved;
        PushBackArray image;
        setImage(image, slotImage(money));
        manager.Save(name, &image, &info);
        manager.join();
        ASSERT_EQ(manager.getStatus(), SaveLoadManager::kSaved) << name;
    }
    static void setImage(PushBackArray& a, const Bytes& b) {
        a.reserve(std::uint32_t(b.size()));
        a.resize(std::uint32_t(b.size()), 0);
        std::memcpy(a.data, b.data(), b.size());
    }
    // The money of a slot as a load reads it back, or -1.
    std::int64_t loadMoney(const char* name) {
        PushBackArray a;
        a.reserve(4096);
        a.resize(4096, 0);
        manager.Load(name, &a);
        manager.join();
        if (manager.getStatus() != SaveLoadManager::kLoaded) return -1;
        const Bytes expected = slotImage(0);
        // The money's four bytes end the "money" field.
        const Bytes got(a.data, a.data + expected.size());
        const std::size_t at = expected.size() - 4;
        return (std::int64_t(got[at]) << 24) | (got[at + 1] << 16) | (got[at + 2] << 8) | got[at + 3];
    }
    bool slotOnDisk(const char* name) const { return fs::exists(saveRoot / name / "data.dat"); }

    void frame(SaveLoadDialog& d) {
        d.handleInputs(kDt);
        d.animate(kDt);
        QVInputManager::clearForceButtons();
    }
    // Frames until the condition holds (false after the limit).
    bool runUntil(SaveLoadDialog& d, const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame(d);
        }
        return done();
    }
    bool runToIdle(SaveLoadDialog& d) {
        return runUntil(d, [&] { return d.isIdle(); });
    }
    static std::uint32_t topState(const SaveLoadDialog& d) {
        const SaveData::StateBase* top = d.GetStateManager()->GetTop();
        return top ? std::uint32_t(top->getType()) : 0xFFFFFFFFu;
    }
    static SaveData::WindowListView* list(const SaveLoadDialog& d) {
        return d.GetWindowSet()->Get<SaveData::WindowListView>(SaveData::kWindowListView);
    }
    static SaveData::WindowConfirmMenu* confirm(const SaveLoadDialog& d) {
        return d.GetWindowSet()->Get<SaveData::WindowConfirmMenu>(SaveData::kWindowConfirmMenu);
    }
    // The slot list open and taking input.
    bool runToList(SaveLoadDialog& d) {
        return runUntil(d, [&] {
            return topState(d) == SaveData::kStateSelectList && list(d)->GetController()->isFlag(0) &&
                   !d.GetWindowSet()->GetDialogGroup()->IsFadePlaying();
        });
    }
    static std::vector<std::string> listNames(const SaveLoadDialog& d) {
        std::vector<std::string> out;
        for (const SaveData::SaveDataInfo* info : list(d)->GetEntries())
            out.push_back(info->kind == SaveData::DataManager::kKindNewData ? "<new>" : info->name);
        return out;
    }
    void decideRow(SaveLoadDialog& d, int row) {
        list(d)->SetCursorRow(row);
        list(d)->GetController()->requestMouseDecide();
        frame(d);
    }
    void cancelList(SaveLoadDialog& d) {
        QVInputManager::setForceButton(QVInputManager::convertDecideCancel(18), true);
        frame(d);
    }
    // A menu window's choice once it has faded in: the line, then decide.
    void chooseLine(SaveLoadDialog& d, SaveData::WindowMenuBase* menu, int line) {
        ASSERT_TRUE(runUntil(d, [&] { return !menu->IsPlay() && menu->GetBalloon()->isEnabled(); }));
        menu->GetBalloon()->setCursor(line);
        frame(d);
        menu->GetBalloon()->getMenu()->requestMouseDecide();
        frame(d);
    }

    platform::ManualClock clock;
    TestHeaps heaps;
    fs::path saveRoot;
    SaveLoadManager manager;
};

}  // namespace saveloadtest
