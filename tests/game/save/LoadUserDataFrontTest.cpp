// The title's continue: the dialog opens after 0.5 s; a read slot changes the
// scene; backing out, a failed read or damaged data end at the title.
#include "game/data/system/SystemMessageXml.h"
#include "game/save/LoadUserDataFront.h"
#include "game/save/SaveLoadDialogFixture.h"
#include "game/save/UserDataBinder.h"
#include "game/save/UserDataManager.h"
#include "game/save/UserDataMoney.h"

namespace {

using namespace saveloadtest;

class LoadUserDataFrontTest : public SaveLoadDialogTest {
protected:
    void SetUp() override {
        SaveLoadDialogTest::SetUp();
        UserDataManager::initialize(true);
    }
    void TearDown() override {
        UserDataManager::initialize(true);
        SaveLoadDialogTest::TearDown();
    }
    // A real user image with the given money in "GameData00".
    void writeGame(std::uint32_t money) {
        UserDataMoney::setMoney(money);
        UserDataBinder binder;
        binder.reserveBuffers();
        ASSERT_TRUE(binder.saveBeforeUser(false));
        SaveData::SaveDataInfo info;
        info.SetName("GameData00");
        manager.Save("GameData00", &binder.userImage(), &info);
        manager.join();
        ASSERT_EQ(manager.getStatus(), SaveLoadManager::kSaved);
    }
    void step(LoadUserDataFront& load) {
        load.update(kDt);
        QVInputManager::clearForceButtons();
    }
    bool runToList(LoadUserDataFront& load) {
        for (int i = 0; i < 200; ++i) {
            step(load);
            SaveLoadDialog& d = *load.getDialog();
            if (topState(d) == SaveData::kStateSelectList && list(d)->GetController()->isFlag(0) &&
                !d.GetWindowSet()->GetDialogGroup()->IsFadePlaying())
                return true;
        }
        return false;
    }
    bool runToEnd(LoadUserDataFront& load) {
        for (int i = 0; i < 300; ++i)
            if (load.update(kDt)) return true;
        return false;
    }
};

TEST_F(LoadUserDataFrontTest, ALoadedSlotChangesTheSceneOnceTheDialogIsIdle) {
    writeGame(4321);
    UserDataMoney::setMoney(5);
    LoadUserDataFront load(nullptr);
    for (int i = 0; i < 7; ++i) step(load);  // 0.4375 s
    EXPECT_TRUE(load.getDialog()->isIdle()) << "not before 0.5 s";
    EXPECT_EQ(load.getStep(), LoadUserDataFront::kStart);
    ASSERT_TRUE(runToList(load));
    list(*load.getDialog())->GetController()->requestMouseDecide();
    ASSERT_TRUE(runToEnd(load));
    EXPECT_TRUE(load.isSceneChange());
    EXPECT_EQ(UserDataMoney::getMoney(), 4321);
}

// Backing out and a failed read both end at the title with the game as it
// was; the failed read no longer leaves the title waiting.
TEST_F(LoadUserDataFrontTest, BackingOutOrAFailedReadEndWithoutASceneChange) {
    writeGame(4321);
    for (bool fault : {false, true}) {
        SCOPED_TRACE(fault);
        UserDataMoney::setMoney(5);
        LoadUserDataFront load(nullptr);
        ASSERT_TRUE(runToList(load));
        if (fault) {
            platform::injectFileFault(platform::FileOp::Read, "GameData00", platform::FileError::Other);
            list(*load.getDialog())->GetController()->requestMouseDecide();
        } else {
            QVInputManager::setForceButton(QVInputManager::convertDecideCancel(18), true);
        }
        ASSERT_TRUE(runToEnd(load));
        EXPECT_FALSE(load.isSceneChange());
        EXPECT_EQ(manager.getStatus(),
                  fault ? SaveLoadManager::kLoadFailed : SaveLoadDialog::kStatusLoadCancelled);
        EXPECT_EQ(UserDataMoney::getMoney(), 5);
        platform::takeShownMessageBoxes();
    }
}

TEST_F(LoadUserDataFrontTest, DamagedDataResetsTheGameAndShowsItsMessage) {
    writeGame(4321);
    // Spoil the coded image after the 256-byte information block.
    const fs::path file = saveRoot / "GameData00" / "data.dat";
    Bytes bytes = readSlotFile(file);
    ASSERT_GT(bytes.size(), 300u);
    for (std::size_t i = 256; i < bytes.size(); i += 7) bytes[i] ^= 0x5A;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    UserDataManager::initialize(true);
    const std::int32_t startMoney = UserDataMoney::getMoney();
    UserDataMoney::setMoney(5);
    LoadUserDataFront load(nullptr);
    ASSERT_TRUE(runToList(load));
    list(*load.getDialog())->GetController()->requestMouseDecide();
    for (int i = 0; i < 100 && load.getStep() == LoadUserDataFront::kLoading; ++i) step(load);
    EXPECT_EQ(load.getStep(), LoadUserDataFront::kMessage);
    EXPECT_EQ(UserDataMoney::getMoney(), startMoney) << "every block back at its start";
    EXPECT_FALSE(load.isSceneChange());
}

}  // namespace
