// Event commands that reach the field, the save side, items and the calendar.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "game/app/DataDate.h"
#include "game/chara/Chara.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/event/EventCondition.h"
#include "game/event/EventFixture.h"
#include "game/event/EventModeSet.h"
#include "game/field/world/EventFieldService.h"
#include "game/item/ItemBox.h"
#include "game/save/EventSaveService.h"
#include "game/save/SystemData.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataRecord.h"
#include "game/save/UserDataRuin.h"
#include "game/store/Trophy.h"
#include "game/ui/UIEventDisp.h"

namespace {

using namespace eventfixture;

constexpr uint32_t kEndWord = kEventMacroEnd;
constexpr uint32_t kFlagSetWord = 0x75000065u;

std::string fmt(const char* format, double a = 0, double b = 0, double c = 0, double d = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b, c, d);
    return buf;
}

class RecordingField : public IEventFieldService {
public:
    void setSkyWeather(int32_t weather, bool immediate) override {
        log.push_back(fmt("weather %g %g", weather, immediate));
    }
    void setSkyTime(int32_t time) override { log.push_back(fmt("time %g", time)); }
    void setSkyFlag() override { log.push_back("sky flag"); }
    void setEnvSwitch(int32_t which, bool on) override { log.push_back(fmt("switch %g %g", which, on)); }
    void setEnvRenderValue(float value) override { log.push_back(fmt("env value %g", value)); }
    void setEnvColor(float r, float g, float b) override { log.push_back(fmt("colour %g %g %g", r, g, b)); }
    void reapplyEnvBase() override { log.push_back("env base"); }
    void startEnvSound() override { log.push_back("env sound on"); }
    void stopEnvSound() override { log.push_back("env sound off"); }
    void fadeOutEnvSound(float fade) override { log.push_back(fmt("env sound fade %g", fade)); }
    int32_t getPlayerChara() const override { return player; }
    void changePlayer(int32_t chara, const Vector4& p, float yaw) override {
        player = chara;
        log.push_back(fmt("player %g at %g %g %g", chara, p.x, p.y, p.z) + fmt(" yaw %.4f", yaw));
    }
    bool hasCharacter(int32_t chara) const override { return chara == 4; }
    bool getCharaTransform(int32_t chara, Vector4& p, Vector4& r) const override {
        if (chara != -1 && chara != 0) return false;
        p = position[chara == -1 ? 0 : 1];
        r = rotation[chara == -1 ? 0 : 1];
        return true;
    }
    void setCharaTransform(int32_t chara, const Vector4& p, const Vector4& r) override {
        position[chara == -1 ? 0 : 1] = p;
        rotation[chara == -1 ? 0 : 1] = r;
        log.push_back(fmt("place %g at %g %g %g", chara, p.x, p.y, p.z) + fmt(" yaw %g", r.y));
    }
    bool isFieldModeRegistered() const override { return registered; }
    int32_t getFieldMap() const override { return map; }
    void changeFieldMap(int32_t m) override {
        map = m;
        log.push_back(fmt("map %g", m));
    }
    bool isSceneReady() const override { return ready; }
    void returnToTitle() override { log.push_back("title"); }

    std::vector<std::string> log;
    int32_t player = 1;
    int32_t map = 5;
    bool registered = true;
    bool ready = true;
    // Player, character 0.
    Vector4 position[2] = {{1, 2, 3, 0}, {7, 8, 9, 0}};
    Vector4 rotation[2] = {{0, 0.5f, 0, 0}, {0, 1.5f, 0, 0}};
};

class EventWorld : public EventRun {
protected:
    void SetUp() override {
        EventRun::SetUp();
        previous_ = EventField::setService(&field);
    }
    void TearDown() override {
        EventField::setService(previous_);
        EventRun::TearDown();
    }
    void run(std::vector<uint32_t> words) {
        words.push_back(kEndWord);
        events().pushEvent(makeEvent({words}), 1);
        runUntilIdle();
    }
    RecordingField field;

private:
    IEventFieldService* previous_ = nullptr;
};

TEST_F(EventWorld, SkyEnvironmentAndFieldCommandsDecodeTheirOperands) {
    struct Case {
        std::vector<uint32_t> command;
        std::string expected;
    };
    const Case cases[] = {
        {{0x75000034u, 3}, "weather 3 0"},
        {{0x75000035u}, "weather 0 0"},
        {{0x77160014u}, "weather -1 1"},
        {{0x75000036u, 2}, "time 2"},
        {{0x75000096u}, "sky flag"},
        {{0x7500008Du, 1}, "switch 0 1"},
        {{0x7500008Fu}, "switch 1 0"},
        {{0x7500008Eu, 250}, "env value 2.5"},
        {{0x75000094u, 64, 128, 256}, "colour 0.5 1 2"},
        {{0x75000098u}, "env base"},
        {{0x7510000Au}, "env sound on"},
        {{0x7510000Bu}, "env sound off"},
        {{0x7510000Cu, 150}, "env sound fade 1.5"},
        {{0x75000087u}, "title"},
        {{0x75000078u, 3, 100, uint32_t(-200), 300, 90}, "player 3 at 100 -200 300 yaw 1.5708"},
    };
    for (const Case& c : cases) {
        field.log.clear();
        run(c.command);
        EXPECT_EQ(field.log, std::vector<std::string>{c.expected}) << hex(c.command[0]);
    }
    EXPECT_EQ(UserDataEvent::getEventFlag(4), 3);

    // The present player is not changed again; a short command places the
    // new one at the origin, facing the angle 0 read after the assertion.
    field.log.clear();
    run({0x75000078u, 3, 10, 20, 30, 45});
    EXPECT_TRUE(field.log.empty());
    run({0x75000078u, 6, 10, 20});
    EXPECT_EQ(field.log, std::vector<std::string>{"player 6 at 0 0 0 yaw 0.0000"});
    EXPECT_NE(capture.text().find("Event::eventMacroExecSet"), std::string::npos);

    // Without a field the commands do nothing.
    EventField::setService(nullptr);
    field.log.clear();
    run({0x75000034u, 3, 0x75000078u, 2, 1, 1, 1, 0, 0x75000087u});
    EXPECT_TRUE(field.log.empty());
}

TEST_F(EventWorld, ACommonEventPutsThePlayerBackWhereItBegan) {
    events().pushEvent(makeEvent({{0x75000088u, kFlagSetWord, 9, 1, kEndWord}}), 1);
    // The begin waits for the field scene.
    field.ready = false;
    modes.animate(kFrame);
    modes.animate(kFrame);
    EXPECT_TRUE(Event::isCommonEvent());
    EXPECT_EQ(UserDataEvent::getEventFlag(9), 0);
    field.ready = true;
    runUntilIdle();
    EXPECT_EQ(UserDataEvent::getEventFlag(9), 1);

    // The common event took the player elsewhere.
    field.map = 8;
    field.position[0] = Vector4{50, 50, 50, 0};
    run({0x75000089u});
    EXPECT_EQ(field.log, (std::vector<std::string>{"map 5", "place -1 at 1 2 3 yaw 0.5"}));
    EXPECT_FALSE(Event::isCommonEvent());

    // An end without a begin and a begin outside the field change nothing.
    field.log.clear();
    run({0x75000089u});
    field.registered = false;
    run({0x75000088u, 0x75000089u});
    EXPECT_TRUE(field.log.empty());
    EXPECT_NE(capture.text().find("Event::eventMacroExecSet"), std::string::npos);
}

TEST_F(EventWorld, CharacterZerosPlaceIsSavedAndRestoredAndCharactersAreAnnounced) {
    // The place is the event's own: kept and put back within one event.
    events().pushEvent(
        makeEvent({{0x7500009Au, 0x75000099u, 4, 0x75000099u, 5, 0x70000001u, 10, 0x7500009Bu, kEndWord}}),
        1);
    modes.animate(kFrame);
    field.position[1] = Vector4{0, 0, 0, 0};
    runUntilIdle();
    EXPECT_EQ(field.log, std::vector<std::string>{"place 0 at 7 8 9 yaw 1.5"});
    EXPECT_EQ(std::count(log.begin(), log.end(), "75F0000C 4"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "75F0000C 5"), 0);
}

// A dialog that finishes when the test says so, counting its frames.
struct TestDialog : IEventSaveDialog {
    static inline bool done = false;
    static inline int frames = 0;
    static inline int booted = 0;
    void update(float) override { ++frames; }
    bool isDone() const override { return done; }
};
std::unique_ptr<IEventSaveDialog> bootTestDialog(int32_t mode, UserDataBinder&) {
    if (mode != 2) return nullptr;
    ++TestDialog::booted;
    return std::make_unique<TestDialog>();
}

TEST_F(EventWorld, TheSystemSaveWaitsForItsDialog) {
    TestDialog::done = false;
    TestDialog::frames = 0;
    TestDialog::booted = 0;
    const auto previous = EventSave::setDialogFactory(bootTestDialog);
    // The application's system data exists before any save.
    SystemData present;
    SystemData::initialize();
    UserDataEvent::setEventFlag(1, 2);
    events().pushEvent(makeEvent({{0x75000075u, 0x75000076u, kFlagSetWord, 9, 1, kEndWord}}), 1);
    for (int i = 0; i < 4; ++i) modes.animate(kFrame);
    EXPECT_EQ(TestDialog::booted, 1);
    EXPECT_GE(TestDialog::frames, 3);
    EXPECT_EQ(UserDataEvent::getEventFlag(9), 0);
    EXPECT_EQ(SystemData::getClearFlag(), 1);  // the story has begun
    TestDialog::done = true;
    runUntilIdle();
    EXPECT_EQ(UserDataEvent::getEventFlag(9), 1);
    const auto contrastSet = std::find(log.begin(), log.end(), "75200001 1");
    const auto contrastUnset = std::find(log.begin(), log.end(), "75200002 1");
    EXPECT_TRUE(contrastSet != log.end() && contrastUnset != log.end() && contrastSet < contrastUnset);

    // Without a dialog the wait ends at once.
    EventSave::setDialogFactory(nullptr);
    run({0x75000075u, 0x75000076u, kFlagSetWord, 9, 2});
    EXPECT_EQ(UserDataEvent::getEventFlag(9), 2);
    EventSave::setDialogFactory(previous);
    SystemData::initialize();
}

TEST_F(EventWorld, SaveRequestsTrophiesRuinsAndTheDisplaySwitch) {
    UserDataRecord::initialize();
    UserDataRuin::initialize();
    EventSave::setSaveLoadState(0, 4);
    EventSave::setSaveLoadState(1, 5);
    EventSave::clearSaveRequest();
    Chara::setMotionSoundForceStop(false);
    run({0x7500006Cu, 0x75000077u, 0x7500005Bu, 12, 0x77155001u, 3, 0x77155002u, 4, 0x77155003u, 5,
         0x75400009u, 1, 0x7510000Fu, 1});
    EXPECT_EQ(EventSave::getSaveLoadState(0), 0);
    EXPECT_EQ(EventSave::getSaveLoadState(1), 0);
    EXPECT_TRUE(EventSave::isSaveRequested());
    EXPECT_TRUE(Trophy::isUnlocked(12));
    EXPECT_TRUE(UserDataRuin::getRuinPieceDiscoveredFlag(3));
    EXPECT_TRUE(UserDataRuin::getRuinCrystalDiscoveredFlag(4));
    EXPECT_TRUE(UserDataRuin::getMemoryPieceDiscoveredFlag(5));
    EXPECT_TRUE(UIEventDisp::isEventDisp());
    EXPECT_TRUE(Chara::isMotionSoundForceStop());
    run({0x75400009u, 0, 0x7510000Fu});
    EXPECT_FALSE(UIEventDisp::isEventDisp());
    EXPECT_FALSE(Chara::isMotionSoundForceStop());
    EventSave::clearSaveRequest();
    UserDataRecord::initialize();
    UserDataRuin::initialize();
}

TEST_F(EventWorld, CalendarCommands) {
    struct Case {
        std::vector<uint32_t> command;
        int32_t fromDay;  // day count before
        int32_t expectedDay;
    };
    const int32_t june15 = eventDayCount(1, 6, 15);
    const Case cases[] = {
        {{0x7500003Du, 20}, june15, june15 + 5},
        {{0x77160003u, 10}, june15, june15 + 25},
        {{0x77160003u, 15}, june15, june15},  // already that day
        {{0x77160005u, 1, 7, 1}, june15, eventDayCount(1, 7, 1)},
        {{0x77160005u, 1, 6, 1}, june15, june15},  // earlier dates are not gone back to
    };
    UserDataEvent::riseEvent(23, 1, 0);  // the clock runs
    for (const Case& c : cases) {
        UserDataDate::setDay(c.fromDay);
        run(c.command);
        EXPECT_EQ(UserDataDate::getDay(), c.expectedDay) << hex(c.command[0]) << " " << c.command[1];
    }
    UserDataDate::setDay(june15 + 3);
    run({0x77160018u});
    EXPECT_EQ(int32_t(UserDataEvent::getQuestReceivedDate()), june15 + 3);
    UserDataDate::initialize();
}

std::vector<ItemUnit> gSet;
bool lookupSet(int32_t set, std::vector<ItemUnit>& out) {
    if (set != 3) return false;
    out = gSet;
    return true;
}

TEST_F(EventWorld, ItemSetsFillTheBoxAndOverflowToTheEventBox) {
    const auto previous = EventSave::setItemSetLookup(lookupSet);
    gSet = {ItemUnit(6), ItemUnit(7), ItemUnit(8)};
    ItemBasket& basket = itembox::basket();
    ItemContainer& container = itembox::container();
    ItemBox& overflow = itembox::ghostForEventLeave();
    basket.reset();
    container.reset();
    overflow.reset();
    basket.setLimitSize(1);
    run({0x77100004u, 3, 0});
    EXPECT_EQ(basket.getItemNum(6), 1);
    EXPECT_EQ(overflow.getItemNum(7), 1);
    EXPECT_EQ(overflow.getItemNum(8), 1);
    EXPECT_NE(capture.text().find("event overflow box"), std::string::npos);

    // Target 1, and a target of neither kind, fill the container.
    run({0x75000083u, 3, 1, 0x75000083u, 3, 7, 0x75000083u, 4, 1});
    EXPECT_EQ(container.getItemNum(6), 2);
    EXPECT_EQ(container.getItemNum(8), 2);
    EXPECT_NE(capture.text().find("item set target 7"), std::string::npos);

    // When the overflow box is full as well, the loss is reported.
    basket.reset();
    basket.setLimitSize(0);
    overflow.setLimitSize(0);
    run({0x77100004u, 3});
    EXPECT_NE(capture.text().find("!! ERROR: Failed to add item. !!"), std::string::npos);

    basket.reset();
    basket.setLimitSize(itembox::kBasketSize);
    container.reset();
    overflow.reset();
    overflow.setLimitSize(10);
    EventSave::setItemSetLookup(previous);
}

TEST_F(EventWorld, KnowledgeByMapNameAndTheModeSets) {
    FMDataFieldMapXml::deleteInstance();
    FMDataFieldMapXml* maps = FMDataFieldMapXml::getInstance();
    maps->fieldMapInfos.resize(4, FMDataFieldMapXml::FieldMapInfo{});
    for (int i = 0; i < 4; ++i)
        maps->fieldMapInfos[size_t(i)].fieldMapNameStrID = i == 1 || i == 3 ? 900 : 800;
    UserDataKnowledge::clear();
    run({0x77140004u, 900, 2});
    EXPECT_EQ(UserDataKnowledge::fieldMapLevel(1), 2);
    EXPECT_EQ(UserDataKnowledge::fieldMapLevel(3), 2);
    EXPECT_EQ(UserDataKnowledge::fieldMapLevel(0), 0);
    UserDataKnowledge::clear();
    FMDataFieldMapXml::deleteInstance();

    std::vector<uint32_t> types;
    getEventModeSet(0, types);
    EXPECT_EQ(types, (std::vector<uint32_t>{2, 3, 4, 7, 8, 12, 9}));
    getEventModeSet(9, types);
    EXPECT_EQ(types, (std::vector<uint32_t>{2, 20}));
    getEventModeSet(16, types);
    EXPECT_TRUE(types.empty());
    // Set 11 brings up the throw-container mode on layer 2 (the factory
    // here builds no balloon mode) while the event runs.
    events().pushEvent(makeEvent({{0x7500000Au, 11, 0x70000001u, 100, kEndWord}}), 1);
    modes.animate(kFrame);
    EXPECT_NE(modes.findGameMode(24, 2), nullptr);
    runUntilIdle();
}

}  // namespace

namespace {

using namespace eventfixture;

int64_t gSeconds = 1000;
int64_t testClock() { return gSeconds; }

TEST_F(EventRun, RandomFlagsAgreeWithinASecondAndStayInTheirRange) {
    Event::setClockHook(testClock);
    const auto draw = [this](uint32_t low, uint32_t high) {
        events().pushEvent(makeEvent({{0x75000068u, 20, low, high, kEventMacroEnd}}), 1);
        runUntilIdle();
        return UserDataEvent::getEventFlag(20);
    };
    gSeconds = 1000;
    const int32_t first = draw(1, 6);
    EXPECT_EQ(draw(1, 6), first);
    bool differs = false;
    for (gSeconds = 1001; gSeconds < 1020; ++gSeconds) {
        const int32_t v = draw(1, 6);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 6);
        differs = differs || v != first;
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(draw(9, 3), 9);  // high below low: low
    // A range wider than the generator still ends within it.
    const int32_t wide = draw(0, 100000);
    EXPECT_GE(wide, 0);
    EXPECT_LE(wide, 100000);
    Event::setClockHook(nullptr);
}

}  // namespace

namespace {

using namespace eventfixture;

bool gPress = false;
std::vector<int32_t> gHelpTexts;
// The decide button as pressed in the present frame.
bool pressHook(int32_t help) {
    gHelpTexts.push_back(help);
    return gPress;
}
Event::BalloonState gBalloon;
Event::BalloonState balloonHook() { return gBalloon; }

class MessageWait : public EventRun {
protected:
    void SetUp() override {
        EventRun::SetUp();
        Event::setDecideHook(pressHook);
        Event::setBalloonHook(balloonHook);
        gPress = false;
        gHelpTexts.clear();
        gBalloon = Event::BalloonState{};
    }
    void TearDown() override {
        Event::setDecideHook(nullptr);
        Event::setBalloonHook(nullptr);
        EventRun::TearDown();
    }
    // Frames of 0.5 s until the flag after the wait is set: the frame after
    // the one in which the wait ends.
    int framesToPass(const std::function<void(int)>& each = [](int) {}) {
        UserDataEvent::setEventFlag(9, 0);
        events().pushEvent(makeEvent({{0x75000018u, 0x75000065u, 9, 1, kEventMacroEnd}}), 1);
        int frame = 0;
        while (UserDataEvent::getEventFlag(9) == 0 && frame < 20) {
            each(frame);
            modes.animate(0.5f);
            gPress = false;
            ++frame;
        }
        return frame;
    }
};

TEST_F(MessageWait, APressEndsItAndTheHelpShowsOnceTheMessageHasStood) {
    EXPECT_EQ(framesToPass([](int frame) { gPress = frame == 5; }), 7);
    ASSERT_FALSE(gHelpTexts.empty());
    EXPECT_EQ(gHelpTexts.front(), -1);
    EXPECT_EQ(gHelpTexts.back(), 0x40000B);
}

TEST_F(MessageWait, AutoModeEndsAfterTwoSecondsWithoutInput) {
    gBalloon = Event::BalloonState{true, true, true};
    EXPECT_EQ(framesToPass(), 4);
    // Without a balloon it waits for input.
    gBalloon = Event::BalloonState{};
    EXPECT_EQ(framesToPass(), 20);
}

TEST_F(MessageWait, AHeldBalloonTakesOnePressToReleaseAndAnotherToGoOn) {
    gBalloon = Event::BalloonState{true, false, false};
    EXPECT_EQ(framesToPass([](int frame) {
                  if (frame == 1) gBalloon.advanceEnabled = true;
                  gPress = frame == 2 || frame == 4;
              }),
              6);
}

TEST_F(MessageWait, SkippingEndsIt) {
    EXPECT_EQ(framesToPass([this](int frame) {
                  if (frame == 2) events().getFrontEvent()->eventMacroIntercept({0x75F0000Au, 1});
              }),
              4);
}

}  // namespace
