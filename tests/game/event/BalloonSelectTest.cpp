// Choice balloons and the choice game mode: menu width and placement,
// preset choices with event conditions, the cancel value a preset load
// resets, the value query, and the message-log viewer holding the input.
#include <gtest/gtest.h>

#include "framework/input/QVInputManager.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/data/PadConStrID.h"
#include "support/TableFixture.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/event/BalloonFixture.h"
#include "game/event/BalloonSelect.h"
#include "game/event/BalloonSelectMode.h"
#include "game/save/UserDataEvent.h"
#include "game/ui/UIMenu.h"
#include "framework/multilang/MLSetting.h"

namespace {

using namespace balloontest;
using brisal::QVInputManager;

class BalloonSelectTest : public BalloonTest {
protected:
    void SetUp() override {
        BalloonTest::SetUp();
        MLSetting::setLangType(2);
        XmlLoader::clearRegistry();
        TextDataXml::registerLoadStep();
        // Only the text table comes from memory; the layouts are files.
        tablefixture::MemoryReader reader;
        reader.put("ROOT:Saves/Text_EN/strCombineAll.xml.e",
                    tablefixture::encode(tablefixture::textTable({{0x300001, "Yes"},
                                                                  {0x300002, "No"},
                                                                  {0x300003, "Talk"},
                                                                  {0x300004, "Look"},
                                                                  {0x300005, "Rest"},
                                                                  {0x300006, "Leave"},
                                                                  {0x40003E, "Select"},
                                                                  {0x400040, "Cancel"},
                                                                  {0x400042, "Log"}})));
        XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
        ASSERT_TRUE(XmlLoader::smartLoadXml(0));
        ASSERT_TRUE(XmlLoader::endParseQueue());
        loadBalloonStyles();  // the boot load starts the common styles afresh
        UserDataEvent::initialize();
        QVInputManager::initialize();
        QVInputManager::setCircleDecide(true);
    }
    void TearDown() override {
        QVInputManager::clearForceButtons();
        QVInputManager::terminate();
        XmlLoader::endParseQueue();
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
        BalloonTest::TearDown();
    }
    // The mode as the manager runs it for a frame.
    static void frame(BalloonSelectMode& m) {
        m.updateEventMacro(kDt);
        m.handleInputs(kDt);
        m.update(kDt);
    }
    static std::int32_t query(BalloonSelectMode& m) {
        EventMacroResult r;
        EXPECT_TRUE(m.eventMacroQuery({0x76000011u}, &r));
        EXPECT_EQ(r.value, r.id);
        return r.id;
    }
    static bool waitDone(BalloonSelectMode& m, std::uint32_t word) {
        bool finished = false;
        IGameMode& mode = m;  // the manager's completion check
        EXPECT_TRUE(mode.eventMacroExecWait(EventCommand{word}, &finished));
        return finished;
    }
};

TEST_F(BalloonSelectTest, ShortLinesTakeTheMinimumWidthAndTheLowerRightPlacement) {
    BalloonSelect b(2);
    b.setBalloonSelect(std::vector<std::string>{"A", "B", "C", "D"}, std::string("pick"));
    ASSERT_NE(b.getMenuNode(), nullptr);
    EXPECT_FLOAT_EQ(b.getMenuNode()->getProperty().width, 200.0f);
    EXPECT_EQ(b.getVisibleLines(), 4);
    float p[4], size[4];
    b.getPos(p);
    b.getSize(size);
    EXPECT_FLOAT_EQ(p[1], 320.0f);
    EXPECT_FLOAT_EQ(p[0], 930.0f + size[0] > 1248.0f ? 1248.0f - size[0] : 930.0f);
    EXPECT_TRUE(b.isFading()) << "the lower-right choice fades in";
    EXPECT_TRUE(b.getMenu()->isFlag(2)) << "cancel offered";

    // A wide menu keeps inside the right edge.
    BalloonSelect wide(2);
    wide.setBalloonSelect(std::vector<std::string>{"x", "y"}, std::string());
    UIMenuProp prop = wide.getMenuNode()->getProperty();
    wide.getSize(size);
    const float pos[4] = {1200, 700, 0, 0};
    wide.setPos(pos);
    wide.clampToScreen();
    wide.getPos(p);
    EXPECT_FLOAT_EQ(p[0], 1248.0f - size[0]);
    EXPECT_FLOAT_EQ(p[1], 702.0f - size[1]);
    (void)prop;

    b.setStyle(7);
    EXPECT_EQ(b.getStyle(), 2u) << "styles above 2 are refused";
    EXPECT_EQ(b.getBalloonSelectLineData(9), "");
    EXPECT_EQ(b.getBalloonSelectLineValueData(0), -1);
    EXPECT_EQ(b.getCursorValue(), 0) << "a line without a value answers the cursor";
}

TEST_F(BalloonSelectTest, ConditionalPresetsOfferTheLinesWhoseEventsRan) {
    UserDataEvent::setExecFlag(12, 1);
    BalloonSelectMode mode(nullptr);
    ASSERT_TRUE(mode.pushEventMacro({0x7500001Au, 0, 1, 0, 12, 0xFFFFFFFFu, 40}));
    frame(mode);
    BalloonSelect& b = mode.getBalloon();
    ASSERT_EQ(b.getLineCount(), 3);
    EXPECT_EQ(b.getBalloonSelectLineData(0), "Talk");
    EXPECT_EQ(b.getBalloonSelectLineData(1), "Look");
    EXPECT_EQ(b.getBalloonSelectLineData(2), "Rest");
    for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(b.getBalloonSelectLineValueData(i), i);
    EXPECT_TRUE(b.isVisible());
    EXPECT_FALSE(b.getMenu()->isFlag(2)) << "no cancel";
    EXPECT_EQ(b.getCancelValue(), 0u);
    EXPECT_FALSE(waitDone(mode, 0x7500001Au));

    // Event 40 runs: the fourth line joins and keeps its preset index.
    UserDataEvent::setExecFlag(40, 1);
    // (Called directly: the first choice still holds the mode's queue.)
    ASSERT_TRUE(mode.eventMacroExecSet(EventCommand{0x7500001Au, 0, 1, 0, 12, 0, 40}));
    frame(mode);
    ASSERT_EQ(b.getLineCount(), 4);
    EXPECT_EQ(b.getBalloonSelectLineValueData(3), 3);

    // A skipped line keeps the later lines' preset indices.
    UserDataEvent::setExecFlag(12, 0);
    ASSERT_TRUE(mode.eventMacroExecSet(EventCommand{0x7500001Au, 0, 1, 0, 12}));
    frame(mode);
    ASSERT_EQ(b.getLineCount(), 3);
    EXPECT_EQ(b.getBalloonSelectLineValueData(1), 2);
    b.setCursor(1);
    EXPECT_EQ(query(mode), 2);

    // Unknown presets give an empty choice.
    ASSERT_TRUE(mode.eventMacroExecSet(EventCommand{0x7500001Au, 0, 7}));
    frame(mode);
    EXPECT_EQ(b.getLineCount(), 0);
}

TEST_F(BalloonSelectTest, APresetChoiceDecidesOrCancelsAndTheQueryAnswersItsValue) {
    BalloonSelectMode mode(nullptr);
    ASSERT_TRUE(mode.pushEventMacro({0x75000019u, 0, 1, 5, 1}));
    frame(mode);
    BalloonSelect& b = mode.getBalloon();
    ASSERT_EQ(b.getLineCount(), 4);
    EXPECT_EQ(b.getBalloonSelectLineData(3), "Leave");
    EXPECT_TRUE(b.getMenu()->isFlag(2));
    EXPECT_TRUE(b.getMenu()->isFlag(31));
    EXPECT_EQ(b.getCancelValue(), 0u) << "the preset load resets the cancel value";
    EXPECT_EQ(b.getState(), BalloonSelect::kStateOpen);
    EXPECT_FALSE(waitDone(mode, 0x75000019u));
    EXPECT_TRUE(b.isFading());
    for (int i = 0; i < 10 && b.isFading(); ++i) frame(mode);  // the menu takes input once faded in

    // Button 31 holds the decision until the cursor key is used once.
    b.getMenu()->requestMouseDecide();
    frame(mode);
    EXPECT_EQ(b.getState(), BalloonSelect::kStateOpen);
    QVInputManager::setForceButton(14, true);  // up
    frame(mode);
    QVInputManager::clearForceButtons();
    b.setCursor(2);
    frame(mode);
    b.getMenu()->requestMouseDecide();
    frame(mode);
    EXPECT_EQ(b.getState(), BalloonSelect::kStateDone);
    EXPECT_FALSE(b.isCancelled());
    EXPECT_TRUE(waitDone(mode, 0x75000019u));
    EXPECT_FALSE(b.isVisible()) << "the finished wait hides the choice";
    EXPECT_EQ(query(mode), 2);

    // Cancelled: the query answers the cancel value.
    ASSERT_TRUE(mode.pushEventMacro({0x75000019u, 0, 0, 9, 1}));
    frame(mode);
    for (int i = 0; i < 10 && b.isFading(); ++i) frame(mode);
    QVInputManager::setForceButton(14, true);
    frame(mode);
    QVInputManager::clearForceButtons();
    frame(mode);
    b.setCancelValue(9);
    b.setCursor(1);
    for (int button : {1, 2}) {
        QVInputManager::clearForceButtons();
        QVInputManager::setForceButton(button, true);
        frame(mode);
        if (b.getState() == BalloonSelect::kStateDone) break;
    }
    QVInputManager::clearForceButtons();
    ASSERT_EQ(b.getState(), BalloonSelect::kStateDone);
    EXPECT_TRUE(b.isCancelled());
    EXPECT_EQ(query(mode), 9);

    // Enabling again reopens a finished choice.
    b.setEnable(false);
    EXPECT_EQ(b.getResult(), -1);
    b.setEnable(true);
    EXPECT_EQ(b.getState(), BalloonSelect::kStateOpen);
}

TEST_F(BalloonSelectTest, TheMessageLogViewerHoldsTheInputWhileTheChoiceAnimates) {
    // A game-mode manager with a mode of the viewer's type running.
    ObjectRegistry registry;
    RecordingFactoryScope factory{{27}};
    GameModeManager modes;
    modes.stackCondPush(2, modes.createGameMode(GAMEMODE_CREATE_DATA(27)));
    BalloonSelect b(0);
    b.setBalloonSelect(std::vector<std::string>{"one", "two"}, std::string());
    b.animate(kDt);
    b.getMenu()->requestMouseDecide();
    for (int i = 0; i < 3; ++i) {
        b.handleInputs(kDt);
        b.animate(kDt);
    }
    EXPECT_EQ(b.getState(), BalloonSelect::kStateOpen) << "no decision while the log is open";
    modes.stackCondPop(2);
    b.handleInputs(kDt);
    b.animate(kDt);
    EXPECT_EQ(b.getState(), BalloonSelect::kStateDone);
}

TEST_F(BalloonSelectTest, TheChoiceModeIsBuiltByTheFactory) {
    BalloonSelectMode::registerMode();
    EXPECT_TRUE(GameModeFactory::isRegistered(3));
    std::unique_ptr<IGameMode> mode(GameModeFactory::create(nullptr, GAMEMODE_CREATE_DATA(3)));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getGameModeType(), 3u);
    EXPECT_EQ(mode->getRenderPriority(), 200);
    EXPECT_TRUE(mode->isEventMacroTarget({0x75000019u}));
    EXPECT_FALSE(mode->isEventMacroTarget({0x75000011u}));
    GameModeFactory::unregisterCreator(3);
}

}  // namespace
