// The event game modes: the item choice an event waits for, the skip
// window's command filter and its states, the wipe and the tutorial picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EventFixture.h"
#include "framework/input/QVInputManager.h"
#include "game/app/HorlApp.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/camera/EventCameraPoints.h"
#include "game/chara/Chara.h"
#include "game/effect/EventCharaEffectService.h"
#include "game/event/DispTutorialGameMode.h"
#include "game/event/EventInformationMode.h"
#include "game/event/EventItemSelectGameMode.h"
#include "game/event/Event.h"
#include "game/event/EventManager.h"
#include "game/event/EventSkipWindow.h"
#include "game/field/chara/FMICharacter.h"
#include "game/field/world/FMEntityAccess.h"
#include "game/sound/EventSoundService.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"

namespace {

using namespace eventfixture;
constexpr uint32_t kModesEnd = kEventMacroEnd;

// ---- item choice ----

// The item window of the tests: confirms or cancels when told to.
struct ScriptedItemWindow : EventItemWindow {
    explicit ScriptedItemWindow(EventItemSelectGameMode& m) : mode(m) { current = this; }
    ~ScriptedItemWindow() override { current = nullptr; }
    void update(float) override {
        if (confirmWith >= 0) mode.confirmItem(uint32_t(confirmWith));
        if (cancel) mode.cancelItem();
        confirmWith = -1;
        cancel = false;
    }
    void render() override { ++renders; }
    EventItemSelectGameMode& mode;
    int32_t confirmWith = -1;
    bool cancel = false;
    int renders = 0;
    static ScriptedItemWindow* current;
};
ScriptedItemWindow* ScriptedItemWindow::current = nullptr;

class EventItemSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventItemSelectGameMode::setWindowFactory(
            [](EventItemSelectGameMode& m) -> std::unique_ptr<EventItemWindow> {
                return std::make_unique<ScriptedItemWindow>(m);
            });
        EventGameModes::registerModes();
        mode = static_cast<EventItemSelectGameMode*>(
            GameModeFactory::create(&modes, GAMEMODE_CREATE_DATA(EventItemSelectGameMode::kModeType)));
        modes.stackCondPush(2, mode);
    }
    void TearDown() override { EventItemSelectGameMode::setWindowFactory(nullptr); }
    Event* makeEvent(const std::vector<uint32_t>& words) {
        auto* e = new Event(EventStartOption{}, modes.getEventManager());
        e->setCommandList(0, words);
        e->pushEntry(0);
        return e;
    }
    uint32_t query() {
        const EventMacroResult r = modes.queryModeInfo({0x76000019});
        EXPECT_TRUE(r.answer);
        return r.extra[1];
    }

    platform::DebugCapture quiet;
    ObjectRegistry registry;
    tablefixture::MemoryReader files;
    GameModeManager modes;
    EventItemSelectGameMode* mode = nullptr;
};

TEST_F(EventItemSelectTest, TheEventWaitsForTheChoiceAndReadsItBack) {
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(ScriptedItemWindow::current, nullptr);
    EXPECT_EQ(mode->getGameModeType(), 20u);
    EXPECT_EQ(mode->getRenderPriority(), 200);
    EXPECT_EQ(registry.last(EventItemSelectGameMode::kRegistryList), mode);
    EXPECT_EQ(query(), 0u);  // nothing chosen yet

    // The mode lives while events run: one event makes two choices, with a
    // timed wait between them.
    modes.getEventManager()->pushEvent(
        makeEvent({0x75400002, 1, 0x75400003, 0x7500007E, 0x70000001, 100, 0x75400002, 1, 0x75400003,
                   0x7500007E, 0x70000001, 100, kModesEnd}),
        EventManager::kStartBack);
    // Longer than both timed waits: the shown window holds the event.
    for (int i = 0; i < 150; ++i) modes.animate(kFrame);
    ASSERT_TRUE(modes.getEventManager()->isEventExec());
    EXPECT_TRUE(mode->isActive());
    EXPECT_FALSE(mode->isDone());
    ScriptedItemWindow::current->confirmWith = 7;
    for (int i = 0; i < 5; ++i) modes.animate(kFrame);
    EXPECT_FALSE(mode->isActive());  // the choice closed the window
    EXPECT_TRUE(mode->isDone());
    EXPECT_EQ(query(), 7u);

    // Showing it again waits for a new choice; a cancel answers "none".
    for (int i = 0; i < 80; ++i) modes.animate(kFrame);
    EXPECT_TRUE(mode->isActive());
    EXPECT_FALSE(mode->isDone());
    ScriptedItemWindow::current->cancel = true;
    for (int i = 0; i < 5; ++i) modes.animate(kFrame);
    EXPECT_TRUE(mode->isDone());
    EXPECT_EQ(query(), EventItemSelectGameMode::kNoSelection);
}

TEST_F(EventItemSelectTest, TheModeLeavesTheRegistryWithItsWindow) {
    auto* second = new EventItemSelectGameMode(&modes);
    EXPECT_EQ(registry.objects(EventItemSelectGameMode::kRegistryList).size(), 2u);
    delete second;
    EXPECT_EQ(registry.objects(EventItemSelectGameMode::kRegistryList).size(), 1u);
    EXPECT_EQ(registry.last(EventItemSelectGameMode::kRegistryList), mode);
}

TEST_F(EventItemSelectTest, AHiddenWindowNeitherHoldsNorDraws) {
    EXPECT_TRUE(mode->isEventMacroTarget({0x75400001}));
    EXPECT_FALSE(mode->isEventMacroTarget({0x75400005}));
    for (const EventCommand& show : {EventCommand{0x75400002, 0}, EventCommand{0x75400002}}) {
        mode->setActive(true);
        ASSERT_TRUE(mode->pushEventMacro(show));
        mode->updateEventMacro(kFrame);
        EXPECT_FALSE(mode->isActive());
    }
    ASSERT_TRUE(mode->pushEventMacro({0x75400003}));
    mode->updateEventMacro(kFrame);
    EXPECT_TRUE(mode->getEventExec().getQueue().isEmpty());
    mode->render();
    EXPECT_EQ(ScriptedItemWindow::current->renders, 0);
    bool finished = false;
    EXPECT_TRUE(mode->eventMacroExecWait({0x7500007E}, &finished));
    EXPECT_TRUE(finished);
}

// ---- skip window ----

// The screen fader as the skip window asks it, and the balloon mode that
// receives the window's commands.
class FaderMode : public GameModeBase {
public:
    explicit FaderMode(GameModeManager* m) : GameModeBase(m, 40) {}
    bool eventMacroQuery(const EventCommand& c, EventMacroResult* r) override {
        if (c[0] == 0x7600000E && c.size() > 1 && c[1] == 0 && player) {
            r->object = player;
            return true;
        }
        if (c[0] == 0x76000003 && c.size() > 1 && c[1] == 0 && camera) {
            r->object = camera;
            return true;
        }
        if (c[0] != 0x7600001C) return false;
        r->value2 = type;
        r->answer2 = busy;
        return true;
    }
    int32_t type = 1;
    bool busy = false;
    Chara* player = nullptr;
    EventCameraPoints* camera = nullptr;
};

struct SkipCamera : EventCameraPoints {
    bool getPoint(std::int32_t, Vector4&) const override { return false; }
    std::int32_t getControllerKind() const override { return kind; }
    std::int32_t kind = -1;
};

// The sound service as far as the skip window pauses it.
struct SkipPauseSound : IEventSoundService {
    int32_t playSE(const SERequest&) override { return 0; }
    void stopSE(int32_t) override {}
    void playBGM(const BGMRequest&) override {}
    void stopBGM(int32_t, float) override {}
    void fadeBGM(int32_t, float, float) override {}
    void playVoice(int32_t, int32_t) override {}
    void pause(bool on) override { pauses.push_back(on); }
    std::vector<bool> pauses;
};

struct RecordedCharaEffects : IEventCharaEffects {
    void execEffectCommand(Chara& chara, const EventCommand& command) override {
        commands.push_back(command);
        target = &chara;
    }
    std::vector<EventCommand> commands;
    Chara* target = nullptr;
};

class BalloonStandIn : public GameModeBaseWrapper {
public:
    explicit BalloonStandIn(GameModeManager* m) : GameModeBaseWrapper(m, 2) {}
    bool eventMacroExecSet(const EventCommand& c) override {
        received.push_back(c);
        return true;
    }
    using GameModeBaseWrapper::eventMacroExecSet;
    std::vector<EventCommand> received;
};

bool g_skipPressed = false;

class EventSkipWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_skipPressed = false;
        EventSkipWindow::setButtonTest([] { return g_skipPressed; });
        fader = new FaderMode(&modes);
        balloon = new BalloonStandIn(&modes);
        modes.stackCondPush(0, fader);
        modes.stackCondAdd(0, balloon);
        window = modes.getEventSkipWindow();
    }
    void TearDown() override { EventSkipWindow::setButtonTest(nullptr); }
    // The command as it leaves the filter; empty when dropped.
    EventCommand pass(EventCommand c) { return window->filterCommand(c) ? c : EventCommand{}; }
    void press() {
        g_skipPressed = true;
        window->handleInputs(kFrame);
        g_skipPressed = false;
    }

    platform::DebugCapture quiet;
    ObjectRegistry registry;
    GameModeManager modes;
    FaderMode* fader = nullptr;
    BalloonStandIn* balloon = nullptr;
    EventSkipWindow* window = nullptr;
};

TEST_F(EventSkipWindowTest, TheButtonOpensTheWindowOnlyInsideAStretchOnAClearScreen) {
    press();
    EXPECT_FALSE(window->isWindowOpen());  // no skippable stretch
    EXPECT_EQ(pass({0x75000002}), (EventCommand{0x75000002}));
    EXPECT_TRUE(window->isSkipAllowed());
    for (auto [type, busy] :
         {std::pair{0, false}, std::pair{2, false}, std::pair{1, true}, std::pair{-1, false}}) {
        fader->type = type;
        fader->busy = busy;
        press();
        EXPECT_FALSE(window->isWindowOpen()) << type << busy;
    }
    fader->type = 3;
    fader->busy = false;
    window->handleInputs(kFrame);
    EXPECT_FALSE(window->isWindowOpen());  // not pressed
    press();
    ASSERT_TRUE(window->isWindowOpen());
    EXPECT_EQ(balloon->received.back(), (EventCommand{0x75F00009, 0}));
    window->onMenuResult(1, 0);  // cancelled
    EXPECT_FALSE(window->isWindowOpen());
    EXPECT_FALSE(window->isSkipArmed());
    EXPECT_EQ(balloon->received.back(), (EventCommand{0x75F00009, 1}));
    press();
    window->onMenuResult(0, 1);  // the row that does not skip
    EXPECT_FALSE(window->isSkipArmed());
    // 0x75000003 without a confirmed skip only ends the stretch.
    balloon->received.clear();
    EXPECT_EQ(pass({0x75000003}), (EventCommand{0x75000003}));
    EXPECT_FALSE(window->isSkipAllowed());
    EXPECT_TRUE(balloon->received.empty());
}

TEST_F(EventSkipWindowTest, AConfirmedSkipFiltersTheStretchUntilItsEnd) {
    EXPECT_EQ(pass({0x7500000F, 4}), (EventCommand{0x7500000F, 4}));  // not armed: unchanged
    pass({0x75000002});
    press();
    window->onMenuResult(0, 0);
    ASSERT_TRUE(window->isSkipArmed());
    EXPECT_EQ(balloon->received.back(), (EventCommand{0x75F0000D, 1, 2, 50}));
    // Armed, screen not covered yet: only the two balloon words are dropped.
    EXPECT_TRUE(pass({0x7500001C}).empty());
    EXPECT_TRUE(pass({0x7500001D, 1}).empty());
    EXPECT_EQ(pass({0x73000002, 1}), (EventCommand{0x73000002, 1}));
    EXPECT_EQ(pass({0x7500000F, 4}), (EventCommand{0x75000011, 4}));
    window->update(kFrame);
    EXPECT_FALSE(window->isSkipping());  // the fader still shows a clear screen

    fader->type = 2;
    window->update(kFrame);
    ASSERT_TRUE(window->isSkipping());
    const std::vector<EventCommand> begun(balloon->received.end() - 2, balloon->received.end());
    EXPECT_EQ(begun, (std::vector<EventCommand>{{0x75F00008, 1}, {0x75000015, 0}}));
    EXPECT_TRUE(pass({0x73000002, 1}).empty());
    EXPECT_EQ(pass({0x7500000F, 4}), (EventCommand{0x75000011, 4}));
    EXPECT_EQ(pass({0x75000014, 5, 9}), (EventCommand{0x75000011, 5, 5}));
    EXPECT_EQ(pass({0x75000060}), (EventCommand{0x75000060}));
    EXPECT_EQ(pass({0x74000001, 1}), (EventCommand{0x74000001, 1}));
    EXPECT_EQ(pass({kModesEnd}), (EventCommand{kModesEnd}));

    // Finishing the skip kills the field player's ten effect slots.
    Chara player;
    fader->player = &player;
    RecordedCharaEffects effects;
    IEventCharaEffects* previous = EventCharaEffects::setService(&effects);
    EXPECT_EQ(pass({0x75000003}), (EventCommand{0x75000003}));
    EventCharaEffects::setService(previous);
    EXPECT_FALSE(window->isSkipArmed());
    EXPECT_FALSE(window->isSkipping());
    EXPECT_EQ(balloon->received.back(), (EventCommand{0x75F00008, 0}));
    ASSERT_EQ(effects.commands.size(), 10u);
    EXPECT_EQ(effects.commands[9], (EventCommand{0x7300004D, 0, 9}));
    EXPECT_EQ(effects.target, &player);
    EXPECT_EQ(pass({0x73000002, 1}), (EventCommand{0x73000002, 1}));
}

TEST_F(EventSkipWindowTest, TheOpenWindowPausesTheGameAndItsSound) {
    HorlApp app;
    SkipPauseSound sound;
    IEventSoundService* previous = EventSound::setService(&sound);
    pass({0x75000002});
    fader->type = 3;
    press();
    ASSERT_TRUE(window->isWindowOpen());
    EXPECT_TRUE(app.isGameTimeStopped());
    EXPECT_EQ(sound.pauses, std::vector<bool>{true});
    window->onMenuResult(1, 0);
    EXPECT_FALSE(app.isGameTimeStopped());
    EXPECT_EQ(sound.pauses, (std::vector<bool>{true, false}));

    // Confirming closes the window the same way before the skip starts.
    press();
    window->onMenuResult(0, 0);
    EXPECT_TRUE(window->isSkipArmed());
    EXPECT_FALSE(app.isGameTimeStopped());
    EXPECT_EQ(sound.pauses, (std::vector<bool>{true, false, true, false}));
    EventSound::setService(previous);
}

IGameMode* g_skipClearedMode = nullptr;

TEST_F(EventSkipWindowTest, ConfirmingAndFinishingASkipResetTheSceneAroundTheStretch) {
    auto* itemMode = new GameModeBase(&modes, EventSkipWindow::kMessageItemModeType);
    modes.stackCondPush(1, itemMode);
    EventSkipWindow::setMessageItemFlagClear([](IGameMode& m) { g_skipClearedMode = &m; });
    g_skipClearedMode = nullptr;
    pass({0x75000002});
    press();
    window->onMenuResult(0, 0);
    EventSkipWindow::setMessageItemFlagClear(nullptr);
    EXPECT_EQ(g_skipClearedMode, itemMode) << "the item-message mode's flag is cleared on confirm";
    fader->type = 2;
    window->update(kFrame);
    ASSERT_TRUE(window->isSkipping());

    // The player was turning and the camera followed it.
    Chara model;
    model.setRotCurve(Vector4{0, 1.5f, 0, 0}, 1.0f, 0);
    FMICharacter player;
    player.model = &model;
    FMEntityAccess::setPlayer(&player);
    SkipCamera camera;
    camera.kind = EventSkipWindow::kFollowCameraKind;
    fader->camera = &camera;
    EventManager* events = modes.getEventManager();
    const uint32_t before = events->getEventCount();
    pass({0x75000003});
    FMEntityAccess::setPlayer(nullptr);
    EXPECT_FALSE(model.isRotCurveActive());
    ASSERT_EQ(events->getEventCount(), before + 1) << "an event puts the camera back";
    Event* queued = events->getFrontEvent();
    ASSERT_NE(queued, nullptr);
    EventCommand c;
    ASSERT_TRUE(queued->takeCommand(c, true));
    EXPECT_EQ(c, (EventCommand{0x74000001, 1}));
    ASSERT_TRUE(queued->takeCommand(c, true));
    EXPECT_EQ(c, (EventCommand{0x74000001, 5}));

    // Another camera kind is left alone.
    camera.kind = 1;
    pass({0x75000002});
    fader->type = 3;
    press();
    window->onMenuResult(0, 0);
    fader->type = 2;
    window->update(kFrame);
    pass({0x75000003});
    EXPECT_EQ(events->getEventCount(), before + 1);
}

TEST_F(EventSkipWindowTest, TheMessageLogViewerKeepsTheWindowShut) {
    modes.stackCondPush(2, new GameModeBase(&modes, 27));
    pass({0x75000002});
    press();
    EXPECT_FALSE(window->isWindowOpen());
}

// ---- wipe and tutorial picture ----

class DispModesTest : public ::testing::Test {
protected:
    platform::DebugCapture quiet;
    ObjectRegistry registry;
    UIDataBaseMgr ui;
    GameModeManager modes;
};

TEST_F(DispModesTest, TheWipeSwapsItsTimesAndStartsEarlierByTheLeadTime) {
    DispAnimationGameMode wipe(&modes);
    EXPECT_EQ(wipe.getStartTime(), 0.0f);
    EXPECT_EQ(wipe.getStopTime(), 0.0f);
    EXPECT_TRUE(wipe.isEventMacroTarget({0x7500004A}));
    EXPECT_FALSE(wipe.isEventMacroTarget({0x7500004C}));
    ASSERT_TRUE(wipe.pushEventMacro({0x7500004A, 0, 100, 0, 0, 0, 150, 50, 20}));
    wipe.updateEventMacro(kFrame);
    EXPECT_TRUE(wipe.getEventExec().getQueue().isEmpty());
    EXPECT_FLOAT_EQ(wipe.getStopTime(), 1.5f);
    EXPECT_FLOAT_EQ(wipe.getStartTime(), 0.3f);
    // Direction 2 and above does nothing.
    ASSERT_TRUE(wipe.pushEventMacro({0x7500004A, 2, 100, 0, 0, 0, 900, 950}));
    wipe.updateEventMacro(kFrame);
    EXPECT_FLOAT_EQ(wipe.getStopTime(), 1.5f);
    // Times given once are kept by a command without them.
    ASSERT_TRUE(wipe.pushEventMacro({0x7500004A, 1, 100}));
    wipe.updateEventMacro(kFrame);
    EXPECT_FLOAT_EQ(wipe.getStartTime(), 0.3f);
}

// A picture layer that records what it was told.
struct RecordedLayer : EventPictureLayer {
    explicit RecordedLayer(int32_t p) : picture(p) {}
    void setPicture(int32_t p, bool reload) override {
        picture = p;
        reloads += reload;
    }
    int32_t getPicture() const override { return picture; }
    void setPosition(float x, float y, float z, float) override { pos[0] = x, pos[1] = y, pos[2] = z; }
    void setScale(float x, float y) override { scale[0] = x, scale[1] = y; }
    void fadeIn(float t) override { fadeInTime = t; }
    void fadeOut(float t) override { fadeOutTime = t; }
    void update(float) override {}
    void render() override {}
    int32_t picture;
    int reloads = 0;
    float pos[3] = {-1, -1, -1};
    float scale[2] = {-1, -1};
    float fadeInTime = -1, fadeOutTime = -1;
};

RecordedLayer* layer(DispTutorialGameMode& m, DispTutorialGameMode::Layer l) {
    return static_cast<RecordedLayer*>(m.getLayer(l));
}

TEST_F(DispModesTest, TutorialPicturesTakeTheirScalesPositionsAndCrossFades) {
    DispTutorialGameMode::setLayerFactory(
        [](int32_t kind, int32_t picture, bool) -> std::unique_ptr<EventPictureLayer> {
            EXPECT_EQ(kind, 33);
            return std::make_unique<RecordedLayer>(picture);
        });
    DispTutorialGameMode t(&modes);
    auto run = [&](const EventCommand& c) {
        ASSERT_TRUE(t.pushEventMacro(c));
        t.updateEventMacro(kFrame);
    };
    // Eight words: the vertical scale is the horizontal one.
    run({0x7500004C, 1, 0, 60, 1000, 2000, 0, 150});
    EXPECT_FLOAT_EQ(t.getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(t.getScaleY(), 1.5f);
    ASSERT_NE(layer(t, DispTutorialGameMode::kFramedFront), nullptr);
    EXPECT_EQ(layer(t, DispTutorialGameMode::kFramedFront)->picture, 60);
    EXPECT_FLOAT_EQ(layer(t, DispTutorialGameMode::kFramedFront)->pos[1], 20.0f);
    EXPECT_FLOAT_EQ(layer(t, DispTutorialGameMode::kFramedFront)->scale[1], 1.5f);
    EXPECT_FLOAT_EQ(layer(t, DispTutorialGameMode::kFullFront)->scale[0], 1.0f);
    EXPECT_EQ(t.getLayer(DispTutorialGameMode::kFullBack), nullptr);

    // Fewer than eight words: scale 1.0; the default-position flag moves the
    // framed picture to its own place.
    run({0x7500004C, 1, 0, 61, 0, 0, 0, 100, 100, 1});
    EXPECT_FLOAT_EQ(t.getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(layer(t, DispTutorialGameMode::kFramedFront)->pos[0], 100.0f);
    run({0x7500004C, 1, 0, 62});
    EXPECT_FLOAT_EQ(t.getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(t.getScaleY(), 1.0f);

    // Cross-fade from nothing: picture 2 fades out while the new one fades in.
    run({0x7500004C, 0});
    EXPECT_EQ(t.getLayer(DispTutorialGameMode::kFullFront), nullptr);
    run({0x7500004C, 1, 0, 63, 0, 0, 0, 100, 100, 0, 1});
    RecordedLayer* front = layer(t, DispTutorialGameMode::kFullFront);
    RecordedLayer* back = layer(t, DispTutorialGameMode::kFullBack);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(front->picture, 2);
    EXPECT_EQ(back->picture, 63);
    EXPECT_FLOAT_EQ(front->fadeOutTime, 1.0f);
    EXPECT_FLOAT_EQ(back->fadeInTime, 1.0f);
    // The next cross-fade shows the old back picture in front.
    run({0x7500004C, 1, 0, 64, 0, 0, 0, 100, 100, 0, 1});
    EXPECT_EQ(layer(t, DispTutorialGameMode::kFullFront)->picture, 63);
    EXPECT_EQ(layer(t, DispTutorialGameMode::kFullBack)->picture, 64);

    t.clearPictures();
    EXPECT_EQ(layer(t, DispTutorialGameMode::kFullBack)->picture, 1);
    DispTutorialGameMode::setLayerFactory(nullptr);
}

TEST_F(DispModesTest, TutorialPicturesSetTheKeyAssignModeTheyNeed) {
    DispTutorialGameMode t(&modes);
    const std::pair<uint32_t, uint32_t> cases[] = {{55, 1}, {124, 0}, {177, 2}, {74, 1}};
    for (auto [picture, mode] : cases) {
        brisal::QVInputManager::setKeyAssignMode(7);
        ASSERT_TRUE(t.pushEventMacro({0x7500004C, 1, 0, picture}));
        t.updateEventMacro(kFrame);
        EXPECT_EQ(brisal::QVInputManager::getKeyAssignMode(), mode) << picture;
    }
    brisal::QVInputManager::setKeyAssignMode(7);
    ASSERT_TRUE(t.pushEventMacro({0x7500004C, 1, 0, 60}));
    t.updateEventMacro(kFrame);
    EXPECT_EQ(brisal::QVInputManager::getKeyAssignMode(), 7u);  // 60 is not in the ranges
    brisal::QVInputManager::setKeyAssignMode(0);
}

TEST_F(DispModesTest, TheEventInformationLabelIsBuiltOncePerEvent) {
    EventInformationMode info(&modes);
    info.setEventInfo(23, 4);
    EXPECT_EQ(info.getText(), "EVENT_MM01_170 CondNo:4");
    UIText* first = info.getTextNode();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition().x, 20.0f);
    info.setEventInfo(23, 9);  // the same event: nothing is rebuilt
    EXPECT_EQ(info.getTextNode(), first);
    EXPECT_EQ(info.getText(), "EVENT_MM01_170 CondNo:4");
    info.setEventInfo(-1, 9);
    EXPECT_EQ(info.getText(), "EVENT_MM01_170 CondNo:4");
    info.setEventInfo(5000, 1);  // beyond the last event: the last one's name
    EXPECT_EQ(info.getEventNo(), 2078);
    EXPECT_NE(info.getText().find(" CondNo:1"), std::string::npos);
}

}  // namespace
