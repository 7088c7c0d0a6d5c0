// The small display modes run through the game-mode manager: the money and
// item windows driven by event commands, the game-over screen's fades and
// music wait, the message-log viewer's removal, and the system-message
// balloon record.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../../data/field/FieldTableFixture.h"
#include "game/app/mode/GameModeEventWindows.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeGameOver.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/RecordingMode.h"
#include "game/app/mode/SmallGameModes.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/effect/Contrast.h"
#include "game/event/BalloonData.h"
#include "game/event/EventMessageLogViewer.h"
#include "game/save/UserDataMoney.h"
#include "game/ui/JText.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "platform/DebugOutput.h"
#include "support/SampleData.h"

namespace {

std::string smallModesSample(const std::string& relative) {
    std::ifstream in(testsupport::sampleDataRoot() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SmallGameModesTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.1f;

    void SetUp() override {
        previousAccess_ = brisal::setXmlFileAccess(&access_);
        previousReader_ = FileIO::setReader(&files_);
        for (const char* path : {MessageItemGp::kLayoutPath, MoneyGpGameMode::kLayoutPath,
                                 GameModeGameOver::kLayoutPath, EventMessageLogViewer::kLayoutPath}) {
            const std::string text = smallModesSample(path);
            ASSERT_FALSE(text.empty()) << path;
            files_.put(path, text);
        }
        SmallGameModes::registerModes();
    }
    void TearDown() override {
        for (std::uint32_t t : {4u, 12u, 13u, 27u}) GameModeFactory::unregisterCreator(t);
        GameModeGameOver::setMusicQuery(nullptr);
        EventMessageLogViewer::setButtonTest(nullptr);
        brisal::setXmlFileAccess(previousAccess_);
        FileIO::setReader(previousReader_);
    }
    template <class T>
    T* start(std::uint32_t type, std::uint32_t layer = 0) {
        manager.requestPush(layer, GAMEMODE_CREATE_DATA(type));
        frame();
        return dynamic_cast<T*>(manager.findGameMode(type, layer));
    }
    void frame(float dt = kDt) {
        manager.handleInputs(dt);
        manager.animate(dt);
        manager.render();
    }
    // Offers a command to the running modes and runs a frame.
    bool command(const EventCommand& c) {
        const bool taken = manager.eventMacroExecSet(c, 0.0f);
        frame(0.0f);
        return taken;
    }

    platform::DebugCapture quiet;
    fieldtest::MemoryFiles files_;
    fieldtest::MemoryXmlAccess access_{files_};
    brisal::IXmlFileAccess* previousAccess_ = nullptr;
    FileIO::IReader* previousReader_ = nullptr;
    UIDataBaseMgr ui;
    GameModeManager manager;
};

std::string moneyText(MoneyGpGameMode& mode) {
    UIText* text = UI_findText(mode.getLayout()->getRoot(), "PocketMoneyValueText");
    return text && text->getJText() ? text->getJText()->getText() : "<none>";
}

TEST_F(SmallGameModesTest, TheMoneyWindowShowsTheClampedMoneyAndWritesOnlyChanges) {
    auto* mode = start<MoneyGpGameMode>(MoneyGpGameMode::kModeType);
    ASSERT_NE(mode, nullptr);
    EXPECT_FALSE(mode->getLayout()->getRoot()->isVisible());  // hidden until shown

    struct Case {
        std::int32_t money;
        const char* shown;
    };
    for (const Case& c : {Case{1234, "1234"}, Case{1000000, "999999"}, Case{0, "0"}}) {
        UserDataMoney::setMoney(c.money);
        frame();
        EXPECT_EQ(moneyText(*mode), c.shown) << c.money;
    }
    const std::uint32_t writes = mode->getTextWrites();
    frame();
    EXPECT_EQ(mode->getTextWrites(), writes);  // unchanged money: no write

    EXPECT_TRUE(command({MoneyGpGameMode::kShowCommand, 1}));
    EXPECT_TRUE(mode->getLayout()->getRoot()->isVisible());
    EXPECT_TRUE(command({MoneyGpGameMode::kShowCommand}));  // no flag word hides
    EXPECT_FALSE(mode->getLayout()->getRoot()->isVisible());
    UserDataMoney::setMoney(200);
}

TEST_F(SmallGameModesTest, ItemWindowsTakeOnlyTheCommandsNamingTheirId) {
    auto* mode = start<MessageItemGpGameMode>(MessageItemGpGameMode::kModeType);
    ASSERT_NE(mode, nullptr);
    UINode* top0 = mode->getWindow(0)->getTop();
    UINode* top1 = mode->getWindow(1)->getTop();
    ASSERT_TRUE(top0 && top1);
    EXPECT_FALSE(top0->isVisible());
    EXPECT_FALSE(top1->isVisible());

    EXPECT_TRUE(command({MessageItemGp::kShowCommand, 1, 1}));
    EXPECT_FALSE(top0->isVisible());
    EXPECT_TRUE(top1->isVisible());
    EXPECT_FALSE(command({MessageItemGp::kShowCommand, 2, 1}));  // no window 2
    EXPECT_FALSE(command({MessageItemGp::kShowCommand}));          // names no window
    EXPECT_TRUE(command({MessageItemGp::kShowCommand, 1}));        // no flag: hide
    EXPECT_FALSE(top1->isVisible());

    EXPECT_TRUE(command({MessageItemGp::kMoveCommand, 0, 12050, std::uint32_t(-300), 0}));
    EXPECT_EQ(top0->getPosition(), (UIVec4{120.5f, -3.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(command({MessageItemGp::kMoveCommand, 0, 500, 500}));  // too few words: origin
    EXPECT_EQ(top0->getPosition(), (UIVec4{0, 0, 0, 0}));
}

TEST_F(SmallGameModesTest, AnItemOutsideTheItemTableIsIgnored) {
    MessageItemGp window(0);
    for (EventCommand c : {EventCommand{MessageItemGp::kItemCommand, 0, 908},
                           EventCommand{MessageItemGp::kItemCommand, 0, 200, 2},
                           EventCommand{MessageItemGp::kItemCommand, 0}}) {
        quiet.clear();
        ASSERT_TRUE(window.isEventMacro(c));
        EXPECT_TRUE(window.eventMacroExecSet(c));
        EXPECT_NE(quiet.text().find("outside the item table"), std::string::npos) << c.size();
    }
}

TEST_F(SmallGameModesTest, GameOverWaitsForItsMusicAtMostTwentySecondsThenGoesToTheTitle) {
    RecordingFactoryScope field({0});
    struct Case {
        const char* name;
        bool musicPlays;
        float waitAtLeast, waitAtMost;
    };
    for (const Case& c : {Case{"no music", false, 0.0f, 0.15f}, Case{"looping music", true, 19.9f, 20.2f}}) {
        static bool s_plays;
        s_plays = c.musicPlays;
        GameModeGameOver::setMusicQuery([](std::int32_t channel, std::int32_t id) {
            return s_plays && channel == 0 && id == 0;
        });
        auto* mode = start<GameModeGameOver>(GameModeGameOver::kModeType);
        ASSERT_NE(mode, nullptr) << c.name;
        EXPECT_EQ(mode->getFade()->getType(), 1) << c.name;  // fade-in started
        int frames = 0;
        while (mode->getMode() == GameModeGameOver::kModeFadeIn && frames < 100) frame(), ++frames;
        ASSERT_EQ(mode->getMode(), GameModeGameOver::kModeWait) << c.name;
        float waited = 0.0f;
        while (mode->getMode() == GameModeGameOver::kModeWait && waited < 30.0f) frame(), waited += kDt;
        EXPECT_GE(waited, c.waitAtLeast) << c.name;
        EXPECT_LE(waited, c.waitAtMost) << c.name;
        frame();  // the fade-out begins
        EXPECT_EQ(mode->getFade()->getType(), 2) << c.name;

        RecordingLog::get().calls.clear();
        for (int i = 0; i < 30 && manager.findGameMode(GameModeGameOver::kModeType, 0); ++i) frame();
        EXPECT_EQ(manager.findGameMode(GameModeGameOver::kModeType, 0), nullptr) << c.name;
        auto* title = dynamic_cast<RecordingMode*>(manager.getTopGameMode(0));
        ASSERT_NE(title, nullptr) << c.name;
        EXPECT_EQ(title->getGameModeType(), 0u);
        manager.requestAllPop(0);
        frame();
    }
}

TEST_F(SmallGameModesTest, TheLogViewerRemovesOnlyItsOwnLayersViewerOnceClosed) {
    EventMessageLogViewer::setButtonTest([] { return false; });
    auto* low = start<GameModeEventMessageLogViewer>(GameModeEventMessageLogViewer::kModeType, 0);
    auto* high = start<GameModeEventMessageLogViewer>(GameModeEventMessageLogViewer::kModeType, 2);
    ASSERT_TRUE(low && high);
    EXPECT_TRUE(high->getViewer().isOpen());
    frame();
    EXPECT_EQ(manager.findGameMode(GameModeEventMessageLogViewer::kModeType, 2), high);

    // The player closes the log of layer 2: the mode stays while the leave
    // animation plays and goes once it has ended.
    high->getViewer().open(false);
    int frames = 0;
    while (manager.findGameMode(GameModeEventMessageLogViewer::kModeType, 2) && frames < 40) {
        const bool leaving = high->getViewer().isLeaving();
        frame();
        ++frames;
        if (leaving && high->getViewer().isLeaving())
            EXPECT_EQ(manager.findGameMode(GameModeEventMessageLogViewer::kModeType, 2), high);
    }
    EXPECT_EQ(manager.findGameMode(GameModeEventMessageLogViewer::kModeType, 2), nullptr);
    EXPECT_EQ(manager.findGameMode(GameModeEventMessageLogViewer::kModeType, 0), low);
    EXPECT_TRUE(low->getViewer().isOpen());
}

TEST(SystemMessageBalloonTest, TheRecordFollowsTheSpeakerAndRowsOutsideAreRefused) {
    SystemMessageXml* table = SystemMessageXml::createInstance();
    table->records = {SysMessData{5, 7, 1, 2, 33, 0x400100}, SysMessData{-1, -1, -1, 0, -1, 0x400101},
                      SysMessData{-1, 3, -1, 6, 0, 0x400102}, SysMessData{5, 3, -1, 4, 2, 0x400103},
                      SysMessData{5, 3, -1, -1, 2, 0x400104}};
    struct Case {
        std::int32_t row, mode, frame, chara, name, voice, text;
    };
    platform::DebugCapture capture;
    // The row's balloon kind is the mode; kinds without a frame style are
    // reported and keep the reset mode and frame, the rest is still copied.
    for (const Case& c : {Case{0, 2, 2, 5, 7, 33, 0x400100}, Case{1, 0, 0, -1, -1, -1, 0x400101},
                          Case{2, 6, 2, -1, 3, 0, 0x400102}, Case{3, -1, -1, 5, 3, 2, 0x400103},
                          Case{4, -1, -1, 5, 3, 2, 0x400104}}) {
        SCOPED_TRACE(c.row);
        capture.clear();
        BalloonData r;
        ASSERT_TRUE(SystemMessageData::getBalloonData(c.row, &r));
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.frameKind, c.frame);
        EXPECT_EQ(r.charaId, c.chara);
        EXPECT_EQ(r.nameId, c.name);
        EXPECT_EQ(r.voiceId, c.voice);
        EXPECT_EQ(r.textId, c.text);
        EXPECT_EQ(r.extra, 0);
        EXPECT_EQ(r.anchorId, -1);
        EXPECT_EQ(capture.text().find("getBalloonData Error") != std::string::npos, c.mode == -1);
    }
    BalloonData untouched;
    untouched.mode = 42;
    EXPECT_FALSE(SystemMessageData::getBalloonData(5, &untouched));
    EXPECT_FALSE(SystemMessageData::getBalloonData(-1, &untouched));
    EXPECT_EQ(untouched.mode, 42);
    SystemMessageXml::deleteInstance();
}

}  // namespace
