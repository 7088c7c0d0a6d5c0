#include <gtest/gtest.h>

#include <memory>

#include "framework/core/FrameworkFixture.h"
#include "framework/core/QVSequence.h"
#include "framework/file/QVFileManager.h"
#include "framework/input/QVInputManager.h"
#include "game/app/HorlApp.h"
#include "game/app/InstallUtil.h"
#include "game/app/ScreenCapture.h"
#include "game/app/Sequences.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/app/mode/RecordingMode.h"
#include "game/data/XmlLoader.h"
#include "game/save/SaveDataBackend.h"
#include "game/save/SaveLoadManager.h"
#include "game/save/UserDataMoney.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Sleep.h"

namespace {

TEST(HorlAppPacks, LanguagePackByLanguageType) {
    EXPECT_STREQ(HorlApp::getLanguagePackPath(2), "ROOT:/Data/PACK00_04_01.PAK");
    EXPECT_STREQ(HorlApp::getLanguagePackPath(0), "ROOT:/Data/PACK00_04_01.PAK");
    EXPECT_STREQ(HorlApp::getLanguagePackPath(7), "ROOT:/Data/PACK00_04_01.PAK");
    EXPECT_STREQ(HorlApp::getLanguagePackPath(1), "ROOT:/Data/PACK00_04_02.PAK");
    EXPECT_STREQ(HorlApp::getLanguagePackPath(3), "ROOT:/Data/PACK00_04_03.PAK");
    EXPECT_STREQ(HorlApp::getLanguagePackPath(4), "ROOT:/Data/PACK00_04_05.PAK");
    EXPECT_STREQ(HorlApp::getLanguagePackPath(5), "ROOT:/Data/PACK00_04_04.PAK");
    EXPECT_STREQ(HorlApp::getLanguagePackPath(6), "ROOT:/Data/PACK00_04_06.PAK");
    const auto packs = HorlApp::getPackList(4);
    ASSERT_EQ(packs.size(), 6u);
    EXPECT_EQ(packs[0], "ROOT:/Data/PACK00_01.PAK");
    EXPECT_EQ(packs[3], "ROOT:/Data/PACK00_04_05.PAK");
    EXPECT_EQ(packs[5], "ROOT:/Data/PACK02.PAK");
}

// The application on the headless platform, run frame by frame.
class HorlAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        fwtest::resetPlatform();
        clockGuard_ = std::make_unique<platform::ScopedClock>(clock_);
        SequenceBoot::setGraphicsReadyHook([] { return graphicsReady; });
        graphicsReady = true;
        app_ = std::make_unique<HorlApp>();
        app_->setProfile(new fwtest::CountingProfile);
    }
    void TearDown() override {
        // As the game thread does: the end is requested before the shut-down,
        // which lets a loading thread still inside appLoad return.
        if (started_) {
            app_->requestEnd();
            app_->terminateGameThread();
        }
        // The engine system object is the process's one: left alive, a later
        // test's file fixture would be handed this test's mounts.
        if (app_->system) app_->terminate();
        app_.reset();
        // The boot's tables and registered steps are the process's too.
        XmlLoader::endParseQueue();
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        SequenceBoot::setGraphicsReadyHook(nullptr);
        PlatformSteam::SaveData::setSaveFolder("");
    }
    void start() {
        ASSERT_EQ(app_->initialize(0, 0), 0);
        app_->initializeGameThread();
        started_ = true;
    }
    // Frames until the title switch, giving the loading thread time; at most
    // about ten seconds.
    void runUntilTitle() {
        for (int i = 0; i < 10000 && !app_->isTitleSwitched(); ++i) {
            frames(1);
            platform::sleepMs(1);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock_.advanceSeconds(1.0 / 60);
            app_->doFrame();
        }
    }

    static inline bool graphicsReady = true;
    platform::DebugCapture capture_;
    platform::ManualClock clock_;
    std::unique_ptr<platform::ScopedClock> clockGuard_;
    std::unique_ptr<HorlApp> app_;
    bool started_ = false;
};

TEST_F(HorlAppTest, BootsToTheTitleSequenceWithTheFieldMapInItsTitleState) {
    static bool titleStart = false;
    GameModeFactory::registerCreator(0, [](GameModeManager* m, const GAMEMODE_CREATE_DATA& d) -> IGameMode* {
        titleStart = d.titleStart && !d.titleOption;
        return new RecordingMode(m, d.modeType);
    });
    RecordingLog::get().reset();
    UserDataMoney::setMoney(7);
    start();
    ASSERT_NE(InstallUtil::getInstance(), nullptr);
    ASSERT_NE(ScreenCapture::getInstance(), nullptr);
    ASSERT_NE(SaveLoadManager::getInstance(), nullptr);
    runUntilTitle();
    ASSERT_TRUE(app_->isTitleSwitched());
    EXPECT_TRUE(app_->isBootReady());
    EXPECT_TRUE(app_->loaded.load());
    frames(3);
    auto* title = dynamic_cast<SequenceTitle*>(app_->sequenceManager()->top());
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(titleStart);
    EXPECT_EQ(GameModeManager::getActive(), title->getManager());
    EXPECT_NE(GameModeUtil::findGameMode(0), nullptr);
    EXPECT_GE(static_cast<RecordingMode*>(GameModeUtil::findGameMode(0))->updateCount, 3);
    EXPECT_NE(capture_.text().find("Loading Start\n"), std::string::npos);
    EXPECT_NE(capture_.text().find("+-+-+ initializeSecond() End! +-+-+\n"), std::string::npos);
    EXPECT_FALSE(app_->missingSteps().empty());
    EXPECT_EQ(UserDataMoney::getMoney(), 200) << "the load gives the user data its new-game state";
    // Save entries go to the folder mounted as "SAVEDATA:".
    EXPECT_FALSE(PlatformSteam::SaveData::saveFolder().empty());
    EXPECT_EQ(PlatformSteam::SaveData::saveFolder(), brisal::QVFileManager::getMountPoint("SAVEDATA:"));
    GameModeFactory::unregisterCreator(0);
}

TEST_F(HorlAppTest, WithoutTheFieldMapTheTitleSequenceEndsItself) {
    start();
    runUntilTitle();
    ASSERT_TRUE(app_->isTitleSwitched());
    EXPECT_NE(capture_.text().find("GameModeManager::createGameMode 0: not available yet\n"), std::string::npos);
    EXPECT_EQ(capture_.text().find("createGameMode Error"), std::string::npos);
    frames(2);
    EXPECT_EQ(app_->sequenceManager()->top(), nullptr);
}

TEST_F(HorlAppTest, BootWaitsForTheGraphics) {
    graphicsReady = false;
    start();
    while (!InstallUtil::getInstance()->isSecondInitialized()) platform::sleepMs(1);
    frames(20);
    auto* boot = dynamic_cast<SequenceBoot*>(app_->sequenceManager()->top());
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->getBootState(), uint32_t(SequenceBoot::kWaitGraphics));
    EXPECT_FALSE(app_->isTitleSwitched());
    graphicsReady = true;
    runUntilTitle();
    EXPECT_TRUE(app_->isTitleSwitched());
}

TEST_F(HorlAppTest, GameTimeRules) {
    start();
    EXPECT_FLOAT_EQ(app_->applyGameTime(0.5f), HorlApp::kGameSpeedMaxFrameTime);
    EXPECT_FLOAT_EQ(app_->unscaledFrameTime(), HorlApp::kGameSpeedMaxFrameTime);
    app_->setGameTimeStopped(true);
    EXPECT_EQ(app_->applyGameTime(0.02f), 0.0f);
    EXPECT_FLOAT_EQ(app_->unscaledFrameTime(), 0.02f);
    app_->setGameTimeStopped(false);
    app_->gameSpeed()->speed = 50;
    EXPECT_FLOAT_EQ(app_->applyGameTime(0.02f), 0.01f);
    brisal::QVInputManager::setBtnStr(3, "Map");
    app_->appPreUpdate(0);
    EXPECT_EQ(app_->gameSpeed()->speed, 100u);
    EXPECT_STREQ(brisal::QVInputManager::getBtnStr(3), "");  // labels last one frame
}

TEST(SequenceBoot, StaysInItsFirstStateUntilTheSecondInitialisation) {
    SequenceBoot::setGraphicsReadyHook([] { return true; });
    InstallUtil install;
    SequenceBoot boot;
    for (int i = 0; i < 3; ++i) boot.update(0);
    EXPECT_EQ(boot.getBootState(), uint32_t(SequenceBoot::kWaitInstall));
    platform::DebugCapture quiet;
    install.initializeFirst();
    boot.update(0);
    EXPECT_EQ(boot.getBootState(), uint32_t(SequenceBoot::kWaitInstall));
    install.initializeSecond();
    boot.update(0);
    EXPECT_EQ(boot.getBootState(), uint32_t(SequenceBoot::kWaitGraphics));
    boot.update(0);
    EXPECT_EQ(boot.getBootState(), uint32_t(SequenceBoot::kReady));
    SequenceBoot::setGraphicsReadyHook(nullptr);
}

TEST(GameModeUtil, AnswersNothingWithoutAManager) {
    const EventCommand command{0x75000001u};
    EXPECT_EQ(GameModeUtil::findGameMode(0), nullptr);
    EXPECT_FALSE(GameModeUtil::isEventRunning());
    EXPECT_FALSE(GameModeUtil::waitEventCommand(command));
    EXPECT_FALSE(GameModeUtil::pushEventCommand(command));
    EXPECT_FALSE(GameModeUtil::execEventCommand(command).answer);
    const float pos[3] = {1, 2, 3};
    EXPECT_EQ(GameModeUtil::getTargetScreenPos({1, 2}, pos, 0), (GameModeUtil::ScreenPos{0, 0, 0, 0}));
    const float offset[4] = {0, 0, 0, 0};
    EXPECT_EQ(GameModeUtil::getCharaScreenPos(3, offset, 0), (GameModeUtil::ScreenPos{0, 0, 0, 0}));
}

}  // namespace
