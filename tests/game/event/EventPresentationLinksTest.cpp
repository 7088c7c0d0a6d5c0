// The links the application installs between the speech balloons, the
// bust-up portrait frame and the event message log, taken through the
// talk-scene balloon mode as the game runs it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/input/QVInputManager.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/event/B3Balloon.h"
#include "game/event/B3BalloonManager.h"
#include "game/event/BalloonBucMode.h"
#include "game/event/BalloonFixture.h"
#include "game/effect/Contrast.h"
#include "game/event/Buc.h"
#include "game/event/Event.h"
#include "game/event/EventManager.h"
#include "game/event/EventMessageLogManager.h"
#include "game/event/EventMessageLogViewer.h"
#include "game/event/EventPresentationLinks.h"
#include "game/event/LipSyncManager.h"
#include "game/field/state/FMStateCore.h"
#include "game/field/world/FMEntityAccess.h"
#include "game/save/AutoModeFlag.h"
#include "game/save/UserDataEvent.h"
#include "game/ui/ButtonHelp.h"
#include "platform/DebugOutput.h"
#include "platform/InputDevices.h"
#include "support/ScriptedInput.h"

namespace {

using namespace balloontest;

class PresentationLinksTest : public BalloonTest {
protected:
    void SetUp() override {
        BalloonTest::SetUp();
        modes = startTalkMode()->getGameModeManager();
        EventPresentationLinks::install();
        log = EventMessageLogManager::getInstance();
        ASSERT_NE(log, nullptr) << "the game-mode manager's event manager makes the log";
        log->clear();
        // The talk mode on top of its layer, as the game pushes it.
        mode = new BalloonBucMode(modes);
        modes->stackCondPush(0, mode);
    }
    void TearDown() override {
        modes->stackCondPop(0);
        EventPresentationLinks::uninstall();
        BalloonTest::TearDown();
    }

    platform::DebugCapture quiet_;
    GameModeManager* modes = nullptr;
    EventMessageLogManager* log = nullptr;
    BalloonBucMode* mode = nullptr;
};

TEST_F(PresentationLinksTest, TheTalkModeOwnsThePortraitFrameWhoseCinemaBarsHoldTheBalloon) {
    B3BalloonManager& manager = mode->getManager();
    ASSERT_NE(manager.getBucFrame(), nullptr);
    BucFrameGp* frame = BucFrameGp::getCurrent();
    ASSERT_NE(frame, nullptr) << "the mode's frame is the current one";
    ASSERT_NE(frame->getLayout()->getRoot(), nullptr);
    EXPECT_TRUE(frame->getLayout()->getRoot()->isVisible());
    EXPECT_FALSE(frame->isAnimating()) << "built with its animation at its end";
    EXPECT_FALSE(BalloonFrame::isBucCinemaFrameShown());

    BalloonFrame f;
    BalloonFrameParam p;
    p.kind = 8;
    const float first[4] = {100, 100, 0, 0};
    f.setParam(p, first);
    ASSERT_FLOAT_EQ(f.getFramePosition()[0], 100.0f);

    // The cinema command reaches the frame through the mode's manager.
    const EventCommand cinema{0x74200011u, 0u};
    ASSERT_TRUE(manager.isEventMacro(cinema));
    manager.eventMacroExecSet(cinema);
    mode->update(kDt);
    EXPECT_TRUE(frame->isCinemaFrameShown());
    EXPECT_TRUE(BalloonFrame::isBucCinemaFrameShown());
    EXPECT_TRUE(frame->hasAnimation("top") && frame->hasAnimation("bottom"));

    // While the bars are shown a balloon frame stays where it was put.
    const float moved[4] = {300, 300, 0, 0};
    f.setPosition(moved);
    EXPECT_FLOAT_EQ(f.getFramePosition()[0], 100.0f);

    // The bars leave: the frame follows again.
    manager.eventMacroExecSet({0x74200012u, 0u});
    EXPECT_FALSE(BalloonFrame::isBucCinemaFrameShown());
    f.setPosition(moved);
    EXPECT_FLOAT_EQ(f.getFramePosition()[0], 300.0f);
}

TEST_F(PresentationLinksTest, ShownMessagesGoToTheEventLogWhileTheTalkModeRuns) {
    EXPECT_TRUE(log->isRecording()) << "the mode starts the recording";
    B3Balloon& b = mode->getBalloon();
    BalloonData named = record(2, 1, "first line", 2, 300);
    named.nameId = 5;
    b.setBalloonData(std::vector<BalloonData>{named, record(2, 1, "second line")});
    b.show(0, 1, true);
    ASSERT_EQ(log->getEntries().size(), 1u);
    const EventMessageLogEntry& e = log->getEntries()[0];
    EXPECT_STREQ(e.text, "first line");
    EXPECT_EQ(e.voice, 300);
    EXPECT_EQ(e.name, 5);
    EXPECT_EQ(e.character, 1);

    // The log key is offered once the log holds an entry.
    mode->handleInputs(kDt);
    EXPECT_TRUE(mode->isLogKeyOffered());

    // The mode going ends the recording: nothing more is logged.
    modes->stackCondPop(0);
    mode = new BalloonBucMode(modes);
    modes->stackCondPush(0, mode);
    EXPECT_TRUE(log->isRecording());
    log->setRecording(false);
    mode->getBalloon().setBalloonData(std::vector<BalloonData>{record(2, 1, "unlogged")});
    mode->getBalloon().show(0, 0, true);
    EXPECT_EQ(log->getEntries().size(), 1u);
}

TEST_F(PresentationLinksTest, ReplayingAVoiceFromTheLogStopsTheTalkScenesLipSync) {
    B3Balloon& b = mode->getBalloon();
    b.setBalloonData(std::vector<BalloonData>{record(0, 1, "speak", 0, 300)});
    b.show(0, 0, true);
    ASSERT_FALSE(b.getLipSync()->getSlot(0)->charas.empty()) << "the speaker's mouth follows the voice";
    ASSERT_EQ(log->getEntries().size(), 1u);

    EventMessageLogViewer viewer;
    viewer.build();
    viewer.open(true);
    sound.voices.clear();
    viewer.onPadResult(0);  // decided on the newest entry
    EXPECT_TRUE(b.getLipSync()->getSlot(0)->charas.empty());
    EXPECT_EQ(sound.voices, std::vector<std::int32_t>{300});
}

TEST_F(PresentationLinksTest, TheTalkModesFadeAnswersTheFadeQueryOfTheGame) {
    // Nobody has faded yet: the fade reports no type.
    EventMacroResult r = GameModeUtil::execEventCommand(EventCommand{0x7600001Cu});
    EXPECT_EQ(r.value2, -1);

    // The event fades in from black through the mode's fade (id 1).
    ASSERT_TRUE(mode->eventMacroExecSet(EventCommand{0x75200001u, 1, 3, 20}));
    EXPECT_EQ(mode->getFade().getType(), 3);
    EXPECT_FALSE(mode->eventMacroExecSet(EventCommand{0x75200001u, 2, 2, 20})) << "another fade's command";
    for (int i = 0; i < 8; ++i) mode->update(kDt);
    r = GameModeUtil::execEventCommand(EventCommand{0x7600001Cu});
    EXPECT_EQ(r.value2, 3);
    r = GameModeUtil::execEventCommand(EventCommand{0x7600001Cu});
    EXPECT_FALSE(r.answer2) << "ended and its extra answer used";

    // The skip's fade-out, handed to the mode as the skip window does.
    EXPECT_TRUE(mode->eventMacroExecSet(EventCommand{0x75F0000Du, 1, 2, 50}));
    r = GameModeUtil::execEventCommand(EventCommand{0x7600001Cu});
    EXPECT_EQ(r.value2, 2);
    EXPECT_TRUE(r.answer2);

    // A waiting fade command holds the mode's wait until the fade is done.
    const EventCommand wait{0x75200003u, 1};
    ASSERT_TRUE(mode->eventMacroExecSet(wait));
    EXPECT_FALSE(mode->eventMacroExecWait(kDt, wait));
    int frames = 0;
    while (!mode->eventMacroExecWait(kDt, wait) && frames < 40) {
        mode->update(kDt);
        ++frames;
    }
    EXPECT_GE(frames, 8);
    EXPECT_LE(frames, 10);
    float color[4];
    ASSERT_TRUE(mode->getFade().getColor(color));
    EXPECT_FLOAT_EQ(color[3], 1.0f) << "the screen stays black";
}

// The game's own input reaches the talk scene through the installed links:
// a scripted pad advances the balloon, toggles auto mode, and the button
// guide comes up after the balloon has waited a while.
// With the default button layout the lower face button decides and the
// right one cancels (which advances a balloon too).
constexpr std::uint16_t kDecidePad = platform::kXInputA;
constexpr std::uint16_t kCancelPad = platform::kXInputB;

class PresentationPadTest : public PresentationLinksTest {
protected:
    void SetUp() override {
        PresentationLinksTest::SetUp();
        brisal::QVInputManager::initialize();
        brisal::QVInputManager::setCircleDecide(false);
        help = std::make_unique<ButtonHelp>();
        help->reload();
        pad.plugXInputPad();
        pad.step(brisal::QVInputManager::kDeviceSearchFrames);
    }
    void TearDown() override {
        FMEntityAccess::setStateCore(nullptr);
        help.reset();
        brisal::QVInputManager::terminate();
        PresentationLinksTest::TearDown();
    }
    // Shows a range through the mode's event command and runs the frames
    // until the balloon waits for the player.
    void showRange(std::int32_t first, std::int32_t last) {
        ASSERT_TRUE(mode->eventMacroExecSet(EventCommand{0x75000011u, std::uint32_t(first), std::uint32_t(last)}));
        for (int i = 0; i < 200 && !mode->getBalloon().isWaitingInput(); ++i) pad.step();
        ASSERT_TRUE(mode->getBalloon().isWaitingInput());
    }

    std::unique_ptr<ButtonHelp> help;
    // One game frame: the input manager reads the pad, then the mode runs.
    ScriptedInput pad{[this] {
        brisal::QVInputManager::update();
        mode->handleInputs(kDt);
        mode->update(kDt);
    }};
};

TEST_F(PresentationPadTest, TheDecideButtonAdvancesTheBalloonToTheEndOfItsRange) {
    B3Balloon& b = mode->getBalloon();
    b.setBalloonData(std::vector<BalloonData>{record(2, 1, "one"), record(2, 1, "two")});
    showRange(0, 1);
    EXPECT_EQ(b.getBalloonDataIndex(), 0);
    pad.step(3);
    EXPECT_EQ(b.getBalloonDataIndex(), 0) << "no press, no advance";

    // A press advances once: held on, it does not run through the next
    // message as well.
    sound.effects.clear();
    pad.hold(kDecidePad);
    for (int i = 0; i < 40; ++i) pad.step();
    EXPECT_EQ(b.getBalloonDataIndex(), 1);
    EXPECT_EQ(b.getState(), Balloon::kStateWaitLast);
    EXPECT_EQ(sound.effects, std::vector<std::int32_t>{Balloon::kAdvanceSound});
    pad.release(kDecidePad);
    pad.step();
    pad.tap(kCancelPad);
    for (int i = 0; i < 200 && b.getState() != Balloon::kStateIdle; ++i) pad.step();
    EXPECT_EQ(b.getState(), Balloon::kStateIdle) << "cancel advances too: the last message closes the balloon";
    EXPECT_TRUE(mode->eventMacroExecWait(kDt, EventCommand{0x75000011u, 0, 1}));
}

TEST_F(PresentationPadTest, TheAutoKeyAndTheFieldStateDecideAutoMode) {
    B3Balloon& b = mode->getBalloon();
    b.setBalloonData(std::vector<BalloonData>{record(2, 1, "one"), record(2, 1, "two")});
    showRange(0, 1);
    ASSERT_FALSE(b.isAutoMode());
    pad.tap(platform::kXInputX);  // logical button 0
    EXPECT_TRUE(b.isAutoMode());
    EXPECT_TRUE(AutoModeFlag::getAutoMode());

    // The field's state 9 holds auto mode off while it lasts.
    FMStateCore field;
    field.currentStateType = 9;
    FMEntityAccess::setStateCore(&field);
    pad.step();
    EXPECT_FALSE(b.isAutoMode());
    field.currentStateType = 2;
    pad.step();
    EXPECT_TRUE(b.isAutoMode());

    pad.tap(platform::kXInputX);
    EXPECT_FALSE(b.isAutoMode());
}

TEST_F(PresentationPadTest, TheButtonGuideComesBackAfterTheBalloonWaitedAndGoesOnAdvance) {
    ASSERT_TRUE(help->isVisible());
    // The talk mode hides the guide while it runs.
    modes->stackCondPop(0);
    mode = new BalloonBucMode(modes);
    modes->stackCondPush(0, mode);
    EXPECT_FALSE(help->isVisible());

    B3Balloon& b = mode->getBalloon();
    b.setBalloonData(std::vector<BalloonData>{record(2, 1, "one"), record(2, 1, "two")});
    ASSERT_TRUE(mode->eventMacroExecSet(EventCommand{0x75000011u, 0, 1}));
    int frames = 0;
    while (!help->isVisible() && frames < 200) {
        pad.step();
        ++frames;
    }
    // The guide timer runs while the balloon takes input: from the end of
    // the frame's enter animation on.
    const int idleFrames = int(Balloon::kGuideDelay / kDt);
    EXPECT_GE(frames, idleFrames);
    EXPECT_LE(frames, idleFrames + 8);
    EXPECT_TRUE(help->isVisible()) << "shown after three seconds without input";
    EXPECT_EQ(b.getBalloonDataIndex(), 0);
    pad.tap(kDecidePad);
    EXPECT_FALSE(help->isVisible());

    modes->stackCondPop(0);
    mode = nullptr;
    EXPECT_TRUE(help->isVisible()) << "the mode gives the guide back when it goes";
    mode = new BalloonBucMode(modes);
    modes->stackCondPush(0, mode);
}

TEST_F(PresentationPadTest, AnEventsInputWaitEndsOnTheDecideButton) {
    UserDataEvent::initialize();
    UserDataEvent::setEventFlag(9, 0);
    EventManager* events = modes->getEventManager();
    auto* event = new Event(events);
    event->setCommandList(0, {0x75000001u, 0x75000065u, 9, 1, kEventMacroEnd});
    event->pushEntry(0);
    events->pushEvent(event, EventManager::kStartFront);
    auto frame = [&] {
        pad.step();
        modes->animate(kDt);
    };
    for (int i = 0; i < 20; ++i) frame();
    pad.hold(kCancelPad);
    frame();
    pad.release(kCancelPad);
    frame();
    EXPECT_EQ(UserDataEvent::getEventFlag(9), 0) << "the event waits for the decide button";
    pad.hold(kDecidePad);
    frame();
    pad.release(kDecidePad);
    frame();
    frame();
    EXPECT_EQ(UserDataEvent::getEventFlag(9), 1);
    EXPECT_EQ(events->getEventCount(), 0u);
}

}  // namespace
