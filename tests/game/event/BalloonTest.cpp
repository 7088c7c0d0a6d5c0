// Speech balloons: shown ranges, frame choice between messages, auto mode
// and timed messages with and without voices, keep-open, skipping, the
// message log and the event commands that reshape the list.
#include <gtest/gtest.h>

#include "framework/multilang/MLSetting.h"
#include "game/field/chara/FMICharacter.h"
#include "game/field/world/FMEntityAccess.h"
#include "support/TableFixture.h"
#include "game/event/BalloonFixture.h"
#include "support/EventFileWriter.h"

namespace {

using namespace balloontest;

std::vector<BalloonData> messages(std::int32_t count, std::int32_t mode = 2, std::int32_t kind = 2) {
    std::vector<BalloonData> list;
    for (std::int32_t i = 0; i < count; ++i) list.push_back(record(mode, 1, "message " + std::to_string(i), kind));
    return list;
}

// An event waiting on a show: the balloon takes the command and the wait
// ends with its empty queue.
bool showDone(Balloon& b) { return b.getQueue().isEmpty(); }

TEST_F(BalloonTest, ARangeBeyondTheListShowsToItsEndAndTheWaitEndsAfterTheLeaveAnimation) {
    Balloon b;
    b.setBalloonData(messages(5));
    ASSERT_TRUE(b.execEventMacro(kDt, {0x7500000Fu, 2, 9}));
    EXPECT_EQ(b.getBalloonDataRangeFirst(), 2);
    EXPECT_EQ(b.getBalloonDataRangeLast(), 4);
    EXPECT_EQ(b.getBalloonDataIndex(), 2);
    EXPECT_EQ(b.getState(), Balloon::kStateEntering);
    EXPECT_TRUE(b.takeRangeStarted());
    EXPECT_FALSE(b.takeRangeStarted());

    for (std::int32_t expected = 2; expected <= 4; ++expected) {
        stepUntilWaiting(b);
        ASSERT_EQ(b.getBalloonDataIndex(), expected);
        EXPECT_EQ(b.getState(), expected < 4 ? Balloon::kStateWaitMore : Balloon::kStateWaitLast);
        EXPECT_FALSE(showDone(b));
        press(b);
        step(b);
    }
    EXPECT_EQ(b.getState(), Balloon::kStateClosing);
    EXPECT_TRUE(animPlaying(b, "anim_out"));
    EXPECT_FALSE(showDone(b));
    int frames = 0;
    while (!showDone(b) && frames < 60) {
        step(b);
        ++frames;
    }
    EXPECT_TRUE(showDone(b));
    step(b);
    EXPECT_EQ(b.getState(), Balloon::kStateIdle);
    EXPECT_EQ(b.getHistory(), (std::vector<std::int32_t>{2, 3, 4}));
    // Each advance played the advance sound.
    EXPECT_EQ(sound.effects, (std::vector<std::int32_t>{1613, 1613, 1613}));
    ASSERT_EQ(logged().size(), 3u);
    EXPECT_EQ(logged()[0].text, "message 2");

    std::vector<BalloonData> shown;
    b.getShownBalloonData(shown);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].historyIndex, 3);
}

TEST_F(BalloonTest, TheSameSpeakerKeepsTheFrameAndAnotherOneRebuildsItWithoutTheEnterAnimation) {
    Balloon b;
    b.setBalloonData(std::vector<BalloonData>{record(0, 5, "first", 0), record(0, 5, "second", 0),
                                              record(0, 7, "third", 0)});
    b.show(0, 2, true);
    EXPECT_TRUE(animPlaying(b, "anim_enter"));
    stepUntilWaiting(b);
    BalloonFrame* frame = b.getFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getParam().placement, 1) << "mode 0 puts the tail beside the speaker";

    press(b);
    EXPECT_EQ(b.getBalloonDataIndex(), 1);
    EXPECT_EQ(b.getFrame(), frame);
    EXPECT_TRUE(animPlaying(b, "anim_next"));
    EXPECT_FALSE(animPlaying(b, "anim_enter"));
    EXPECT_EQ(b.getState(), Balloon::kStateShown) << "a kept frame shows its text at once";

    stepUntilWaiting(b);
    decidePressed() = true;
    b.handleInputs(kDt);
    decidePressed() = false;
    b.animate(kDt);
    EXPECT_EQ(b.getBalloonDataIndex(), 2);
    EXPECT_EQ(b.getState(), Balloon::kStateStarting) << "rebuilt, with nothing to wait for";
    EXPECT_FALSE(animPlaying(b, "anim_enter")) << "another speaker: rebuilt without the enter animation";
    EXPECT_TRUE(animPlaying(b, "anim_next"));
}

TEST_F(BalloonTest, AutoModeAdvancesAnUnvoicedMessageAfterItsTextTime) {
    startTalkMode();
    AutoModeFlag::setAutoMode(true);
    const std::string text40(40, 'x');
    const struct {
        std::uint16_t option;
        float seconds;
    } cases[] = {{5, 3.2f}, {10, 1.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        SystemDataOption::record().balloonAutoAdvance = c.option;
        Balloon b;
        b.setBalloonData(std::vector<BalloonData>{record(2, 1, text40), record(2, 1, "next")});
        b.show(0, 1, true);
        b.animate(0.0f);
        EXPECT_TRUE(b.isAutoMode());
        float t = 0.0f;
        while (b.getBalloonDataIndex() == 0 && t < 10.0f) {
            step(b);
            t += kDt;
        }
        EXPECT_GE(t, c.seconds);
        EXPECT_LT(t, c.seconds + kDt + 1e-4f);
    }
}

TEST_F(BalloonTest, AutoModeWaitsForTheVoiceAndThenTheAutoDelay) {
    startTalkMode();
    AutoModeFlag::setAutoMode(true);
    SystemDataOption::record().balloonAutoAdvance = 5;  // 2 s after the voice
    Balloon b;
    b.setBalloonData(std::vector<BalloonData>{record(2, 1, "hi", 2, 20123), record(2, 1, "next")});
    b.show(0, 1, true);
    ASSERT_GE(b.getPlayingVoice(), 0);
    EXPECT_EQ(voices.voiceOf(b.getPlayingVoice()), 10123) << "ids of 20000 and more lose 10000";
    for (int i = 0; i < 160; ++i) step(b);  // 10 s of a long voice
    EXPECT_EQ(b.getBalloonDataIndex(), 0);
    EXPECT_TRUE(b.isVoicePlaying());
    EXPECT_TRUE(animPlaying(b, "eq_play"));

    voices.finish(b.getPlayingVoice());
    step(b);
    EXPECT_FALSE(b.isVoicePlaying());
    EXPECT_FALSE(animPlaying(b, "eq_play"));
    EXPECT_TRUE(animPlaying(b, "eq_stop"));
    float t = kDt;
    while (b.getBalloonDataIndex() == 0 && t < 10.0f) {
        step(b);
        t += kDt;
    }
    EXPECT_GE(t, 2.0f);
    EXPECT_LT(t, 2.0f + 3 * kDt);
}

TEST_F(BalloonTest, AnAsideSpeaksAtThePlayerWhileTheFieldHasOne) {
    Balloon b;
    b.setBalloonData(std::vector<BalloonData>{record(1, 1, "aside", 1, 300), record(0, 1, "said", 0, 301)});
    float at[3];
    b.show(0, 0, true);
    EXPECT_EQ(voices.voiceOf(b.getPlayingVoice()), 300);
    EXPECT_FALSE(voices.getLastPosition(at)) << "no field player: a plain voice";

    FMICharacter player;
    player.setPosition(Vector3{10.0f, 0.0f, 5.0f});
    FMEntityAccess::setPlayer(&player);
    b.show(0, 0, true);
    ASSERT_TRUE(voices.getLastPosition(at));
    EXPECT_FLOAT_EQ(at[0], 10.0f);
    EXPECT_FLOAT_EQ(at[2], 5.0f);
    EXPECT_EQ(voices.voiceOf(b.getPlayingVoice()), 300);

    // Only the aside mode is placed.
    const std::int32_t placedPlays = voices.playCount();
    player.setPosition(Vector3{-4.0f, 0.0f, 0.0f});
    b.show(1, 1, true);
    EXPECT_EQ(voices.playCount(), placedPlays + 1);
    ASSERT_TRUE(voices.getLastPosition(at));
    EXPECT_FLOAT_EQ(at[0], 10.0f);
    FMEntityAccess::setPlayer(nullptr);
}

TEST_F(BalloonTest, ATimedMessageWaitsForItsVoiceAndATimedShowOutsideTheListDoesNothing) {
    Balloon b;
    b.setBalloonData(std::vector<BalloonData>{record(2, 1, "timed", 2, 55), record(2, 1, "other")});
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000014u, 0, 50}));
    EXPECT_EQ(b.getBalloonData(0)->frameKind, 8);
    EXPECT_FALSE(b.isInputEnabled());
    for (int i = 0; i < 32; ++i) step(b);  // 2 s: well past the half second
    EXPECT_EQ(b.getState(), Balloon::kStateWaitLast) << "still waiting on its voice";
    EXPECT_TRUE(b.getQueue().isEmpty()) << "the show itself does not hold the event";
    voices.finish(b.getPlayingVoice());
    step(b);
    step(b);
    EXPECT_EQ(b.getState(), Balloon::kStateClosing);
    EXPECT_TRUE(b.isInputEnabled());
    EXPECT_TRUE(sound.effects.empty()) << "the timed advance makes no sound";

    Balloon outside;
    outside.setBalloonData(std::vector<BalloonData>{record(2, 1, "only")});
    ASSERT_TRUE(outside.execEventMacro(kDt, {0x75000014u, 3, 100}));
    EXPECT_EQ(outside.getBalloonDataIndex(), -1);
    EXPECT_EQ(outside.getBalloonDataCount(), 1);
    EXPECT_EQ(outside.getBalloonData(0)->frameKind, 2);
    EXPECT_TRUE(outside.isInputEnabled());
}

TEST_F(BalloonTest, KeepOpenEndsTheWaitAtTheLastMessageAndIgnoresTheAdvanceKeys) {
    Balloon b;
    b.setBalloonData(messages(2));
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000015u, 1}));
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000011u, 1, 1}));
    EXPECT_FALSE(showDone(b));
    stepUntilWaiting(b);
    EXPECT_EQ(b.getBalloonDataIndex(), 1);
    EXPECT_EQ(b.getState(), Balloon::kStateWaitLast);
    EXPECT_TRUE(showDone(b)) << "the event goes on while the message stays";
    for (int i = 0; i < 5; ++i) press(b);
    cancelPressed() = true;
    step(b);
    cancelPressed() = false;
    EXPECT_EQ(b.getState(), Balloon::kStateWaitLast) << "still shown";
    EXPECT_TRUE(sound.effects.empty());

    // Reset: the next show may close normally.
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000016u}));
    EXPECT_FALSE(b.isKeepOpen());
    EXPECT_EQ(b.getBalloonDataIndex(), -1);
}

TEST_F(BalloonTest, SkippingLogsTheShownRangesAndDisplaysNothing) {
    Balloon b;
    b.setBalloonData(messages(4));
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75F00008u, 1}));
    EXPECT_TRUE(b.isSkipping());
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000011u, 1, 7}));
    EXPECT_EQ(b.getBalloonDataIndex(), -1);
    EXPECT_EQ(b.getState(), Balloon::kStateIdle);
    EXPECT_TRUE(showDone(b));
    ASSERT_EQ(logged().size(), 3u);
    EXPECT_EQ(logged()[0].text, "message 1");
    EXPECT_EQ(logged()[2].text, "message 3");
    // A range starting past the end logs nothing.
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000011u, 6, 7}));
    EXPECT_EQ(logged().size(), 3u);
}

TEST_F(BalloonTest, ModeRewritesPositionOverridesAndTheInputSwitch) {
    Balloon b;
    std::vector<BalloonData> list = messages(4);
    list[2].mode = 7;
    b.setBalloonData(list);
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000017u, 0, 9, 8}));
    EXPECT_EQ(b.getBalloonData(0)->mode, 8);
    EXPECT_EQ(b.getBalloonData(0)->frameKind, 4);
    EXPECT_EQ(b.getBalloonData(2)->mode, 7) << "end records keep their mode";
    EXPECT_EQ(b.getBalloonData(3)->frameKind, 4);
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000017u, 1, 1, 5}));
    EXPECT_EQ(b.getBalloonData(1)->frameKind, 2);

    // Mode 10 stands where the override puts it.
    Balloon placed;
    placed.setBalloonData(std::vector<BalloonData>{record(10, 1, "here", 7)});
    ASSERT_TRUE(placed.execEventMacro(kDt, {0x7500001Bu, 0, 10000, 20000, 0}));
    ASSERT_TRUE(placed.execEventMacro(kDt, {0x7500001Bu, 5, 1, 1, 1}));  // outside the list: ignored
    placed.show(0, 0, true);
    ASSERT_NE(placed.getFrame(), nullptr);
    EXPECT_FLOAT_EQ(placed.getFrame()->getFramePosition()[0], 100.0f);
    EXPECT_FLOAT_EQ(placed.getFrame()->getFramePosition()[1], 200.0f);

    // A message of frame kind 8 takes no input even when it is switched on.
    Balloon k;
    k.setBalloonData(std::vector<BalloonData>{record(2, 1, "passing", 8), record(2, 1, "plain")});
    k.show(0, 0, true);
    ASSERT_TRUE(k.execEventMacro(kDt, {0x75F00009u, 1}));
    EXPECT_FALSE(k.isInputEnabled());
    k.show(1, 1, true);
    ASSERT_TRUE(k.execEventMacro(kDt, {0x75F00009u, 1}));
    EXPECT_TRUE(k.isInputEnabled());
}

TEST_F(BalloonTest, AnEndRecordClosesTheBalloonOnceAndTheWaitEnds) {
    Balloon b;
    std::vector<BalloonData> list = messages(2);
    list[1].mode = 7;
    b.setBalloonData(list);
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000011u, 0, 1}));
    stepUntilWaiting(b);
    EXPECT_EQ(b.getState(), Balloon::kStateWaitMore);
    press(b);
    EXPECT_EQ(b.getBalloonDataIndex(), 1);
    step(b);
    EXPECT_EQ(b.getState(), Balloon::kStateClosing);
    int frames = 0;
    while (!showDone(b) && frames < 60) {
        step(b);
        ++frames;
    }
    EXPECT_TRUE(showDone(b)) << "the leave animation ran once to its end";
    step(b);
    EXPECT_EQ(b.getState(), Balloon::kStateIdle);
    for (int i = 0; i < 5; ++i) step(b);
    EXPECT_EQ(b.getState(), Balloon::kStateIdle) << "a closed balloon stays closed";
}

TEST_F(BalloonTest, AutoModeCanBeForbiddenAndTheBranchShowPicksItsRange) {
    AutoModeFlag::setAutoMode(true);
    Balloon b;
    b.setBalloonData(messages(4));
    ASSERT_TRUE(b.execEventMacro(kDt, {0x7500000Bu}));
    EXPECT_FALSE(AutoModeFlag::getAutoMode());
    AutoModeFlag::setAutoMode(true);
    EXPECT_FALSE(AutoModeFlag::getAutoMode()) << "no auto mode while forbidden";
    ASSERT_TRUE(b.execEventMacro(kDt, {0x7500000Cu}));
    EXPECT_TRUE(AutoModeFlag::getAutoMode()) << "the player's choice comes back";

    // Without a running event the branch value is 0: nothing is shown.
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000013u, 0, 1, 2, 3}));
    EXPECT_EQ(b.getBalloonDataIndex(), -1);
    EXPECT_TRUE(showDone(b));

    // A random show picks one message between the two bounds.
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000012u, 3, 2}));
    EXPECT_GE(b.getBalloonDataIndex(), 2);
    EXPECT_LE(b.getBalloonDataIndex(), 3);
    EXPECT_EQ(b.getBalloonDataRangeFirst(), b.getBalloonDataRangeLast());
}

TEST_F(BalloonTest, MessageSetsLoadOnceAndEmptyListsShowNothing) {
    Balloon empty;
    ASSERT_TRUE(empty.execEventMacro(kDt, {0x75000011u, 0, 3}));
    EXPECT_EQ(empty.getBalloonDataIndex(), -1);
    EXPECT_TRUE(showDone(empty));

    MLSetting::setLangType(2);
    tablefixture::MemoryReader files;
    testsupport::EbmFile f;
    f.extended = true;
    f.records.push_back({0, 3, 0, 2, 4, 5, -1, 0, "loaded", 1});
    f.motions.push_back({0, 3, 7, 2, 0, 1});
    files.put(MLSetting::convertPath("ROOT:Event/event/AA01/EVENT_MESSAGE_AA01_010.ebm"),
              testsupport::writeEbm(f));
    Balloon b;
    EXPECT_TRUE(b.eventMacroIntercept({0x78000009u, 0}));
    ASSERT_EQ(b.getBalloonDataCount(), 1);
    EXPECT_EQ(b.getBalloonData(0)->text, "loaded");
    EXPECT_EQ(b.getScenarioMotions().size(), 1u);
    EXPECT_EQ(b.getLoadedSet(), 0);
    b.setBalloonData(record(2, 1, "added"), false);
    EXPECT_TRUE(b.eventMacroIntercept({0x78000009u, 0}));
    EXPECT_EQ(b.getBalloonDataCount(), 2) << "the loaded set is kept";
}

}  // namespace
