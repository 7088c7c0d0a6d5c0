// Talk scenes over 3D characters: scenario motions turned into character
// commands, lip sync from scripted voice levels, the 3D balloon driving its
// speakers, and the balloon mode's auto-mode and message-log keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/DebugOutput.h"

#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/event/B3Balloon.h"
#include "game/event/B3BalloonManager.h"
#include "game/event/B3ScenarioMotion.h"
#include "game/event/BalloonBucMode.h"
#include "game/event/BalloonFixture.h"
#include "game/event/EventManager.h"
#include "game/event/EzLipSyncManager.h"
#include "game/event/LipSyncManager.h"
#include "framework/multilang/MLSetting.h"
#include "support/TableFixture.h"
#include "support/EventFileWriter.h"

namespace {

using namespace balloontest;
using Words = std::vector<std::uint32_t>;

constexpr std::uint32_t kFacial = 0x73000069u;
constexpr std::uint32_t kMouth = 0x7300006Du;
constexpr std::uint32_t kLoopAdd = 0x7300002Cu;
constexpr std::uint32_t kLoopClear = 0x7300002Du;
constexpr std::uint32_t kLoopType = 0x730000D4u;
constexpr std::uint32_t kTalkNone = 0xFFFFFFFFu;

class TalkTest : public BalloonTest {
protected:
    void SetUp() override {
        BalloonTest::SetUp();
        probe = startTalkMode();
        events = probe->getEventManager();
    }
    // The pushed events in the order they were pushed, each as its command
    // words; the events are taken off the manager.
    std::vector<std::vector<EventCommand>> drain() {
        std::vector<std::vector<EventCommand>> out;
        while (Event* e = events->getFrontEvent()) {
            std::vector<EventCommand> commands;
            EventCommand c;
            while (e->takeCommand(c, true) && !c.empty() && c[0] != kEventMacroEnd) commands.push_back(c);
            out.push_back(commands);
            events->eventPop();
        }
        std::reverse(out.begin(), out.end());
        return out;
    }
    // Every command of every pushed event, in push order.
    std::vector<EventCommand> drainAll() {
        std::vector<EventCommand> all;
        for (auto& e : drain()) all.insert(all.end(), e.begin(), e.end());
        return all;
    }
    static std::size_t count(const std::vector<EventCommand>& all, std::uint32_t word) {
        return std::size_t(std::count_if(all.begin(), all.end(), [&](const EventCommand& c) { return c[0] == word; }));
    }

    TalkModeProbe* probe = nullptr;
    EventManager* events = nullptr;
    platform::DebugCapture capture_;
};

TEST_F(TalkTest, FacesAndMotionsFollowTheTablesAndTheSwitches) {
    B3ScenarioMotion m(events);
    // Table A row 100, end half: variant -1; motion 0 on a character other
    // than 13 takes variant 0.
    m.applyMotion(2, 100, 3, false);
    auto pushed = drain();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0], (std::vector<EventCommand>{{kFacial, 2, 3, kTalkNone, kTalkNone},
                                                    {kLoopClear, 2},
                                                    {kLoopType, 2, 1},
                                                    {kLoopAdd, 2, 2592, kTalkNone, 30},
                                                    {kLoopAdd, 2, 0, 0, 30}}));
    m.applyMotion(13, 100, -1, false);
    EXPECT_EQ(drainAll().back(), (EventCommand{kLoopAdd, 13, 0, kTalkNone, 30})) << "character 13 keeps -1";

    // Body motions off: the face still goes; both off: nothing at all.
    m.setBodyMotionsOff(true);
    m.applyMotion(2, 0, 6, true);
    EXPECT_EQ(drainAll(), (std::vector<EventCommand>{{kFacial, 2, 0, kTalkNone, kTalkNone}}));
    m.setFacesOff(true);
    m.applyMotion(2, 0, 6, true);
    m.setFace(2, 6, true);
    m.setLookTarget(2, 1);
    EXPECT_TRUE(drain().empty());
    m.setBodyMotionsOff(false);
    m.setFacesOff(false);

    // Table B: the same motion started twice is sent once.
    m.applyMotion(4, 2139 + 33, -1, true);
    m.applyMotion(4, 2139 + 33, -1, true);
    pushed = drain();
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[0], (std::vector<EventCommand>{{kLoopClear, 4},
                                                    {kLoopType, 4, 1},
                                                    {kLoopAdd, 4, 2500, 2, 30},
                                                    {kLoopAdd, 4, 0, 0, 30}}));
    EXPECT_TRUE(pushed[1].empty()) << "only the end word";
    EXPECT_EQ(m.getActiveMotion(4), 2139 + 33);

    // Faces by row: talking and silent forms.
    EXPECT_EQ(B3ScenarioMotion::getFace(8, true).mouth, -1);
    EXPECT_EQ(B3ScenarioMotion::getFace(17, true).brow, 11);
    EXPECT_EQ(B3ScenarioMotion::getFace(30, true).brow, 24);
    EXPECT_EQ(B3ScenarioMotion::getFace(47, false).eye, 2);
    EXPECT_EQ(B3ScenarioMotion::getFace(3, false).mouth, -1);

    // Look-at: a known head height, an unknown one, and ahead.
    m.setLookTarget(5, 2);
    m.setLookTarget(5, 40);
    m.setLookTarget(5, 5);
    const auto looks = drainAll();
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[0], (EventCommand{0x7300005Bu, 5, 1, 2, 1, 0, 132, 0, 30, 1}));
    EXPECT_EQ(looks[1], (EventCommand{0x7300005Bu, 5, 1, 40, 3, 0, 0, 0, 30, 1}));
    EXPECT_EQ(looks[2], (EventCommand{0x7300005Au, 5, 0, 0, 0, 30, 1}));
}

TEST_F(TalkTest, MessageEntriesWaitAndANewCharacterStartsFromAClearQueue) {
    B3ScenarioMotion m(events);
    static const B3ScenarioMotion::Services lengths{
        nullptr, [](std::int32_t, std::int32_t motion, std::int32_t, float* s) {
            *s = motion == 0 ? 0.5f : 0.25f;
            return true;
        }};
    B3ScenarioMotion::setServices(&lengths);
    // Speaker 1 (measured wait), newcomer 3 (its own wait kept, clear first).
    m.runMessageEntries(1, {{0, 1, 0, -1, 0, -1}, {0, 3, 2, 5, 0, -1}});
    B3ScenarioMotion::setServices(nullptr);
    const auto pushed = drain();
    // Last entry first: motion+face, wait; then the first entry's.
    ASSERT_EQ(pushed.size(), 4u);
    EXPECT_EQ(pushed[0].front(), (EventCommand{kLoopClear, 3}));
    EXPECT_EQ(pushed[0].back(), (EventCommand{kFacial, 3, 5, kTalkNone, kTalkNone}));
    EXPECT_EQ(pushed[1], (std::vector<EventCommand>{{0x73000001u, 3, 0}}));
    EXPECT_EQ(pushed[2].front(), (EventCommand{kLoopType, 1, 1})) << "no clear for the speaker";
    EXPECT_EQ(pushed[3], (std::vector<EventCommand>{{0x73000001u, 1, 50}})) << "500 ms measured";
}

TEST_F(TalkTest, LipSyncClassesFollowTheScriptedVoiceLevel) {
    B3ScenarioMotion m(events);
    LipSyncManager lips;
    lips.setScenarioMotion(&m);
    const std::int32_t voice = Sound::playVoice(70);
    LipSyncManager::Slot slot;
    slot.charas = {{1, LipSyncManager::kUnclassified}, {2, LipSyncManager::kUnclassified}};
    slot.voiceId = voice;
    slot.faceIndex = 2;  // talking mouth 0
    lips.setSyncSlot(0, slot);
    drain();

    for (int i = 0; i < 5; ++i) {
        voices.setLevel(voice, 0.001f);
        lips.update();
    }
    EXPECT_TRUE(drain().empty()) << "five samples of 0.001 stay silent";
    EXPECT_EQ(lips.getSlot(0)->charas[0].state, LipSyncManager::kSilent);

    voices.setLevel(voice, 0.5f);
    lips.update();
    auto all = drainAll();
    // Both characters changed: two start rounds over both.
    EXPECT_EQ(all, (std::vector<EventCommand>{{kMouth, 1, 0, 1}, {kMouth, 2, 0, 1}, {kMouth, 1, 0, 1}, {kMouth, 2, 0, 1}}));
    EXPECT_EQ(lips.getSlot(0)->charas[1].state, LipSyncManager::kSoft);

    voices.setLevel(voice, 0.0f);
    lips.update();
    all = drainAll();
    EXPECT_EQ(count(all, kMouth), 4u);
    EXPECT_EQ(all.front(), (EventCommand{kMouth, 1, kTalkNone, 1})) << "a single zero stops them at once";

    voices.setLevel(voice, 90000.0f);
    lips.update();
    EXPECT_EQ(lips.getSlot(0)->charas[0].state, LipSyncManager::kLoud);
    voices.setLevel(voice, 20000.0f);
    lips.update();
    EXPECT_EQ(lips.getSlot(0)->charas[0].state, LipSyncManager::kLoud);
    drain();

    lips.clearSyncCharacter(0);
    all = drainAll();
    EXPECT_EQ(count(all, kMouth), 2u);
    EXPECT_EQ(count(all, kFacial), 2u) << "silent faces";
    EXPECT_TRUE(lips.getSlot(0)->charas.empty());
    EXPECT_EQ(lips.getSlot(0)->voiceId, -1);
    EXPECT_EQ(lips.getSlot(3), nullptr);
}

TEST_F(TalkTest, TheOwnManagerVariantMovesWholeSlotsWithTheirMouthMotion) {
    EzLipSyncManager ez(events);
    EXPECT_TRUE(ez.hasEventManager());
    const std::int32_t voice = Sound::playVoice(71);
    ez.addSyncCharacter(9, 0);  // refused: slots are filled whole
    EXPECT_TRUE(ez.getSlot(0)->charas.empty());
    LipSyncManager::Slot slot;
    slot.charas = {{4, LipSyncManager::kUnclassified}};
    slot.voiceId = voice;
    slot.mouthMotion = 7;
    ez.setSyncSlot(0, slot);
    voices.setLevel(voice, 0.5f);
    ez.update();
    EXPECT_EQ(drainAll(), (std::vector<EventCommand>{{kMouth, 4, 7, 1}}));
    ez.clearSyncCharacter(0);
    EXPECT_EQ(drainAll(), (std::vector<EventCommand>{{kMouth, 4, kTalkNone, 1}}));
    EXPECT_EQ(ez.getSlot(0)->voiceId, -1);

    capture_.clear();
    EzLipSyncManager none(nullptr);
    EXPECT_FALSE(none.hasEventManager());
    EXPECT_NE(capture_.text().find("EzLipSyncManager::EzLipSyncManager"), std::string::npos);
}

TEST_F(TalkTest, TheThreeDBalloonDrivesItsSpeakersFaceOverridesAndNarration) {
    BalloonTalkState talk;
    talk.coSpeakers = {6};
    B3ScenarioMotion m(events);
    B3Balloon b(events, &m, &talk);
    BalloonData speaking = record(0, 1, "speak", 0, 300);
    speaking.motionId = 0;
    speaking.faceId = 4;
    speaking.lookTarget = 2;
    BalloonData narration = record(4, 1, "narrate", 2, 301);
    narration.faceId = 4;
    b.setBalloonData(std::vector<BalloonData>{speaking, speaking, narration});
    talk.faceOverrideSet = true;
    talk.faceOverride = 9;

    b.show(0, 2, true);
    EXPECT_EQ(b.getSpeaker(), 1);
    EXPECT_EQ(b.getFaceIndex(), 9) << "the override applies to this message";
    const LipSyncManager::Slot* slot = b.getLipSync()->getSlot(0);
    ASSERT_EQ(slot->charas.size(), 2u) << "speaker and co-speaker";
    EXPECT_EQ(slot->voiceId, b.getPlayingVoice());
    EXPECT_EQ(slot->faceIndex, 9);
    auto all = drainAll();
    EXPECT_GE(count(all, kLoopAdd), 1u) << "body motion started";
    EXPECT_EQ(count(all, 0x7300005Bu), 1u) << "looks at its target";

    // Advance: the voice stops, motions end, co-speakers are cleared.
    stepUntilWaiting(b);
    press(b);
    EXPECT_EQ(b.getBalloonDataIndex(), 1);
    EXPECT_EQ(b.getFaceIndex(), 4) << "the override was used up";
    EXPECT_TRUE(talk.coSpeakers.empty());
    drain();

    // Narration: voice plays, but no lip sync and no face. (The advance
    // itself ends the last speaker's motions, so the show is taken apart
    // from it.)
    stepUntilWaiting(b);
    decidePressed() = true;
    b.handleInputs(kDt);
    decidePressed() = false;
    drain();
    b.animate(kDt);
    EXPECT_EQ(b.getBalloonDataIndex(), 2);
    EXPECT_TRUE(b.isVoicePlaying());
    EXPECT_EQ(b.getSpeaker(), -1);
    EXPECT_TRUE(b.getLipSync()->getSlot(0)->charas.empty());
    all = drainAll();
    EXPECT_EQ(count(all, kFacial), 0u);
    EXPECT_EQ(count(all, kMouth), 0u);

    // Extra commands: queued parts motions go out when the motions reset.
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000023u, 3, 1, 2, 3}));
    EXPECT_EQ(b.getQueued(0).size(), 1u);
    ASSERT_TRUE(b.execEventMacro(kDt, {0x75000007u, 1}));
    EXPECT_TRUE(m.isBodyMotionsOff());
    EXPECT_TRUE(m.isFacesOff());
}

TEST_F(TalkTest, TheButtonGuideShowsAfterThreeIdleSecondsAndHidesOnAdvance) {
    B3ScenarioMotion m(events);
    B3Balloon b(events, &m, nullptr);
    b.setBalloonData(std::vector<BalloonData>{record(2, 1, "wait"), record(2, 1, "next")});
    b.show(0, 1, true);
    stepUntilWaiting(b);
    float t = 0.0f;
    while (!guideShown() && t < 10.0f) {
        step(b);
        t += kDt;
    }
    EXPECT_TRUE(guideShown());
    EXPECT_GE(t, 3.0f - 0.5f);
    EXPECT_LT(t, 3.0f + kDt);
    press(b);
    EXPECT_FALSE(guideShown());
    EXPECT_EQ(b.getBalloonDataIndex(), 1);
}

TEST_F(TalkTest, TheBalloonModeTogglesAutoModeAndOpensTheLogWithItsCooldown) {
    static std::int32_t logEntries = 0;
    static bool recording = false;
    static std::int32_t pressedButton = -1;
    Balloon::Services s = Balloon::services();
    s.getLogEntryCount = [] { return logEntries; };
    s.setLogRecording = [](bool on) { recording = on; };
    s.isButtonPressed = [](std::int32_t b) { return b == pressedButton; };
    Balloon::setServices(&s);

    RecordingFactoryScope viewer{{27}};
    BalloonBucMode::registerMode();
    IGameMode* created = probe->getGameModeManager()->createGameMode(GAMEMODE_CREATE_DATA(2));
    auto* mode = dynamic_cast<BalloonBucMode*>(created);
    ASSERT_NE(mode, nullptr);
    probe->getGameModeManager()->stackCondPush(1, mode);
    EXPECT_TRUE(recording);
    B3Balloon& b = mode->getBalloon();
    b.setBalloonData(std::vector<BalloonData>{record(2, 1, "one"), record(2, 1, "two")});
    b.show(0, 1, true);
    auto frame = [&] {
        mode->handleInputs(kDt);
        mode->update(kDt);
    };
    frame();
    logEntries = 3;

    // The auto-mode key twice in one message: on, then off again.
    pressedButton = 0;
    frame();
    EXPECT_TRUE(b.isAutoMode());
    frame();
    EXPECT_FALSE(b.isAutoMode());
    pressedButton = -1;

    // Open the log with auto mode on: it goes off and comes back afterwards.
    b.setAutoMode(true);
    pressedButton = 14;
    frame();
    pressedButton = -1;
    EXPECT_FALSE(b.isAutoMode());
    EXPECT_TRUE(mode->getSavedAutoMode());
    EXPECT_FALSE(mode->getManager().isBalloonInputEnabled());
    probe->getGameModeManager()->flushRequests();
    ASSERT_NE(GameModeUtil::findGameMode(27), nullptr) << "the viewer was asked for";
    probe->getGameModeManager()->stackCondPop(2);
    AutoModeFlag::setAutoMode(true);
    frame();
    EXPECT_FALSE(mode->getSavedAutoMode());
    EXPECT_TRUE(b.isAutoMode());

    // The balloon goes idle: the key stays offered for a further second.
    b.setAutoMode(false);
    b.execEventMacro(kDt, {0x75000016u});
    frame();
    EXPECT_TRUE(mode->isLogKeyOffered());
    EXPECT_FLOAT_EQ(mode->getLogKeyCooldown(), 1.0f);
    frame();
    EXPECT_TRUE(mode->isLogKeyOffered());
    EXPECT_FLOAT_EQ(mode->getLogKeyCooldown(), 1.0f - kDt);
    for (int i = 0; i < 16; ++i) frame();
    EXPECT_FALSE(mode->isLogKeyOffered());

    probe->getGameModeManager()->stackCondPop(1);
    EXPECT_FALSE(recording);
    Balloon::setServices(nullptr);
    GameModeFactory::unregisterCreator(2);
}

TEST_F(TalkTest, AnEventLoadsItsMessagesAndWaitsWhileTheBalloonModeShowsThem) {
    MLSetting::setLangType(2);
    testsupport::EbmFile f;
    f.records.push_back({2, 1, 0, 1, -1, -1, -1, 2, "first", -1});
    f.records.push_back({2, 1, 0, 1, -1, -1, -1, 2, "second", -1});
    tablefixture::MemoryReader files;
    files.put(MLSetting::convertPath("ROOT:Event/event/AA01/EVENT_MESSAGE_AA01_010.ebm"), testsupport::writeEbm(f));

    GameModeManager& modes = *probe->getGameModeManager();
    BalloonBucMode::registerMode();
    auto* mode = dynamic_cast<BalloonBucMode*>(modes.createGameMode(GAMEMODE_CREATE_DATA(2)));
    ASSERT_NE(mode, nullptr);
    modes.stackCondPush(1, mode);
    auto* e = new Event(events);
    e->setCommandList(0, {0x78000009u, 0, 0x75000011u, 0, 1, kEventMacroEnd});
    e->pushEntry(0);
    events->pushEvent(e, EventManager::kStartBack);

    B3Balloon& b = mode->getBalloon();
    int frames = 0;
    int presses = 0;
    while (events->isEventExec() && frames < 400) {
        const bool press = b.isWaitingInput();
        decidePressed() = press;
        presses += press ? 1 : 0;
        // The balloon reads its keys in the mode's update cycle.
        modes.handleInputs(kDt);
        modes.animate(kDt);
        decidePressed() = false;
        ++frames;
        if (frames == 30) {
            EXPECT_EQ(b.getBalloonDataCount(), 2);
            EXPECT_TRUE(events->isEventExec()) << "the event waits for the range";
        }
    }
    EXPECT_FALSE(events->isEventExec());
    EXPECT_EQ(b.getHistory(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(b.getBalloonData(1)->text, "second");
    EXPECT_GE(presses, 2);
    modes.stackCondPop(1);
    GameModeFactory::unregisterCreator(2);
}

}  // namespace
