// The calendar widget's runs between dates (day by day, forward and back,
// the speed cap, following the clock) and the calendar event mode moving the
// game clock while the shared calendar shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../data/field/FieldTableFixture.h"
#include "game/app/Calendar.h"
#include "game/app/CalendarModes.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeManager.h"
#include "game/chara/Party.h"
#include "game/data/PadConStrID.h"
#include "game/event/Balloon.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataParty.h"
#include "game/save/UserDataDate.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "platform/DebugOutput.h"
#include "support/SampleData.h"

namespace {

using Time = UserDataDate::Time;

TEST(CalendarTest, HoursFallIntoTheirPeriods) {
    const std::pair<float, std::int32_t> cases[] = {{0.0f, 4},  {4.99f, 4},  {5.0f, 0},  {9.99f, 0}, {10.0f, 1},
                                                    {16.99f, 1}, {17.0f, 2}, {19.99f, 2}, {20.0f, 3}, {23.99f, 3}};
    for (const auto& [hour, period] : cases) EXPECT_EQ(Calendar::getTimePeriod(hour), period) << hour;
}

struct CalendarRun {
    int updates = 0;
    int dateChanges = 0;
};

CalendarRun runUntilStill(Calendar& c, float dt) {
    CalendarRun r;
    DataDate last = c.getDate();
    while (c.isMoving() && r.updates < 10000) {
        c.update(dt);
        ++r.updates;
        if (!(c.getDate() == last)) ++r.dateChanges, last = c.getDate();
    }
    return r;
}

TEST(CalendarTest, RunsStepOneDayPerUpdateAndEndOnTheTarget) {
    platform::DebugCapture quiet;
    struct Case {
        const char* name;
        std::int32_t fromDay;
        Time from;
        std::int32_t toDay;
        Time to;
        float speed, dt;
        int dateChanges;
        int updates;  // -1: not checked
    };
    const Case cases[] = {
        {"over midnight", 10, {23, 0}, 11, {1, 0}, 2.0f, 0.25f, 1, 4},
        {"two days back", 10, {12, 0}, 8, {6, 30}, 4800.0f, 1.0f, 2, 2},
        {"300 days at the cap", 0, {10, 0}, 300, {10, 0}, 100000.0f, 1.0f, 300, 300},
        {"same day later", 5, {1, 0}, 5, {3, 0}, 1.0f, 0.5f, 0, 4},
        {"a negative speed counts by its size", 5, {1, 0}, 5, {3, 0}, -1.0f, 0.5f, 0, 4},
    };
    for (const Case& c : cases) {
        Calendar cal(1, nullptr);
        cal.setDateTime(DataDate(c.fromDay), c.from);
        cal.setMoveDate(DataDate(c.toDay), c.to, c.speed);
        ASSERT_TRUE(cal.isMoving()) << c.name;
        const CalendarRun r = runUntilStill(cal, c.dt);
        EXPECT_EQ(r.dateChanges, c.dateChanges) << c.name;
        if (c.updates >= 0) EXPECT_EQ(r.updates, c.updates) << c.name;
        EXPECT_EQ(cal.getDate().getCount(), c.toDay) << c.name;
        EXPECT_FLOAT_EQ(cal.getHour(), float(c.to.hour) + float(c.to.minute) / 60.0f) << c.name;
    }
}

TEST(CalendarTest, NoMoveForTheSameMomentAndASpeedOfZeroArrivesAtOnce) {
    platform::DebugCapture quiet;
    Calendar cal(1, nullptr);
    cal.setDateTime(DataDate(3), {8, 0});
    cal.setMoveDate(DataDate(3), {8, 0}, 5.0f);
    EXPECT_FALSE(cal.isMoving());
    cal.setMoveDate(DataDate(9), {2, 15}, 0.0f);
    EXPECT_FALSE(cal.isMoving());
    EXPECT_EQ(cal.getDate().getCount(), 9);
    EXPECT_FLOAT_EQ(cal.getHour(), 2.25f);
}

TEST(CalendarTest, FollowingTheClockCatchesUpInHalfASecond) {
    UserDataDate::initialize();
    Calendar cal(0, nullptr);
    cal.setFromClock();
    cal.update(0.0f);
    EXPECT_FALSE(cal.isMoving());
    const Time t = UserDataDate::getTime();
    UserDataDate::setTime(t.hour + 3, t.minute);
    cal.update(0.0f);
    ASSERT_TRUE(cal.isMoving());
    EXPECT_FLOAT_EQ(cal.getSpeed(), 6.0f);
    cal.update(0.25f);
    cal.update(0.25f);
    EXPECT_FALSE(cal.isMoving());
    EXPECT_FLOAT_EQ(cal.getHour(), float(t.hour + 3) + float(t.minute) / 60.0f);
    UserDataDate::initialize();
}

TEST(CalendarTest, WeatherChangesAlternateTheFrontIcon) {
    static std::int32_t s_weather = -1;
    Calendar::setWeatherSource([] { return s_weather; });
    UIDataBaseMgr ui;
    UIDataBase layout;
    layout.initialize(true);
    Calendar cal(1, layout.getRoot());
    cal.update(0.0f);
    EXPECT_EQ(cal.getShownWeather(), -1);
    EXPECT_EQ(cal.getFrontWeatherIcon(), 0);
    s_weather = 2;
    cal.update(0.0f);
    EXPECT_EQ(cal.getShownWeather(), 2);
    EXPECT_EQ(cal.getFrontWeatherIcon(), 1);
    s_weather = 5;
    cal.update(0.0f);
    EXPECT_EQ(cal.getFrontWeatherIcon(), 0);
    cal.update(0.0f);  // unchanged weather: no cross-fade
    EXPECT_EQ(cal.getFrontWeatherIcon(), 0);
    Calendar::setWeatherSource(nullptr);
}

TEST(CalendarEventTest, TheClockMovesWhileTheCalendarRunsThenTheModePops) {
    platform::DebugCapture quiet;
    UIDataBaseMgr ui;
    UserDataDate::initialize();
    UserDataDate::setTime(20, 0);
    const std::int32_t day = UserDataDate::getDay();
    GameModeFactory::registerCreator(CalendarEvent::kModeType, &CalendarEvent::create);
    {
        GameModeManager manager;
        GAMEMODE_CREATE_DATA data(CalendarEvent::kModeType);
        data.setCalendarEvent(1, 6, 0);
        manager.requestPush(0, data);
        const float dt = 0.05f;
        manager.animate(dt);
        ASSERT_NE(manager.findGameMode(CalendarEvent::kModeType, 0), nullptr);
        CalendarGp* cal = CalendarGp::getInstance();
        int frames = 1;
        int dateSteps = 0;
        DataDate last = cal->getDate();
        bool sawRun = false;
        while (manager.findGameMode(CalendarEvent::kModeType, 0) && frames < 400) {
            manager.animate(dt);
            manager.render();
            ++frames;
            if (cal->isMoving()) sawRun = true;
            if (!(cal->getDate() == last)) ++dateSteps, last = cal->getDate();
        }
        EXPECT_EQ(manager.findGameMode(CalendarEvent::kModeType, 0), nullptr);
        EXPECT_TRUE(sawRun);
        EXPECT_EQ(dateSteps, 2);
        // 0.5 s fade and hold, 2.4 s run and 0.5 s hold, then the fade back.
        EXPECT_GE(frames * dt, 3.9f);
        EXPECT_LE(frames * dt, 5.0f);
        EXPECT_EQ(UserDataDate::getDay(), day + 2);
        EXPECT_EQ(UserDataDate::getTime().hour, 2u);
        EXPECT_EQ(cal->getDate().getCount(), day + 2);
        EXPECT_EQ(cal->getClockLink(), 0u);
    }
    GameModeFactory::unregisterCreator(CalendarEvent::kModeType);
    CalendarGp::releaseInstance();
    UserDataDate::initialize();
}

class CalendarMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDataDate::initialize();
        UserDataEvent::initialize();
        UserDataEvent::setExecFlag(23, 1);  // the wait menu moves the clock only after event 23
        UserDataParty::reset();
        GameModeFactory::registerCreator(CalendarMenu::kModeType, &CalendarMenu::create);
    }
    void TearDown() override {
        GameModeFactory::unregisterCreator(CalendarMenu::kModeType);
        CalendarGp::releaseInstance();
        UserDataDate::initialize();
        UserDataEvent::initialize();
        UserDataParty::reset();
    }
    CalendarMenu* open(std::uint32_t kind, std::uint32_t d = 0, std::uint32_t h = 0, std::uint32_t m = 0) {
        GAMEMODE_CREATE_DATA data(CalendarMenu::kModeType);
        data.setCalendar(kind, d, h, m);
        manager.requestPush(0, data);
        manager.animate(kDt);
        return dynamic_cast<CalendarMenu*>(manager.findGameMode(CalendarMenu::kModeType, 0));
    }
    int runUntilGone() {
        int frames = 0;
        while (manager.findGameMode(CalendarMenu::kModeType, 0) && frames < 400) manager.animate(kDt), ++frames;
        return frames;
    }
    static constexpr float kDt = 0.05f;
    platform::DebugCapture quiet;
    UIDataBaseMgr ui;
    GameModeManager manager;
};

TEST_F(CalendarMenuTest, APresetOfHalfAnHourRunsTheCalendarMovesTheClockAndHealsNothing) {
    UserDataParty::setJoined(0, true);
    Party* member = UserDataParty::getParty(0);
    ASSERT_NE(member, nullptr);
    member->param[Party::kParamMaxHp] = 100;
    member->param[Party::kParamHp] = 10;
    UserDataDate::setTime(23, 50);
    const std::int32_t day = UserDataDate::getDay();
    CalendarMenu* menu = open(2, 0, 0, 30);
    ASSERT_NE(menu, nullptr);
    const int frames = runUntilGone();
    EXPECT_EQ(manager.findGameMode(CalendarMenu::kModeType, 0), nullptr);
    // 0.3 s fade, 1.8 s run, 0.5 s close.
    EXPECT_GE(frames * kDt, 1.8f);
    EXPECT_LE(frames * kDt, 3.5f);
    EXPECT_EQ(UserDataDate::getDay(), day + 1);
    EXPECT_EQ(UserDataDate::getTime().hour, 0u);
    EXPECT_EQ(UserDataDate::getTime().minute, 20u);
    EXPECT_EQ(member->param[Party::kParamHp], 10);
}

TEST_F(CalendarMenuTest, TheChoiceGridAndAChosenWaitHealTheJoinedMembers) {
    UserDataParty::setJoined(0, true);
    Party* member = UserDataParty::getParty(0);
    member->param[Party::kParamMaxHp] = 1000;
    member->param[Party::kParamHp] = 1;
    member->param[Party::kParamMaxMp] = 50;
    member->param[Party::kParamMp] = 0;
    UserDataDate::setTime(10, 0);
    const std::int32_t day = UserDataDate::getDay();
    CalendarMenu* menu = open(1);
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 10; ++i) manager.animate(kDt);  // the fade-in
    ASSERT_EQ(menu->getMode(), CalendarMenu::kChoice);
    PadConStrID* cursor = menu->getCursor();
    EXPECT_FALSE(cursor->isEnabled(0, 0));
    EXPECT_TRUE(cursor->isEnabled(0, 10));
    for (int h = 1; h < 24; ++h) EXPECT_FALSE(cursor->isEnabled(h, 10)) << h;
    EXPECT_TRUE(cursor->isEnabled(23, 9));

    cursor->setCursor(2, 1);  // 1 day and 2 hours
    menu->onCursorResult(2);
    manager.animate(kDt);
    EXPECT_EQ(menu->getWaitedHours(), 26u);
    EXPECT_FLOAT_EQ(menu->getHpPercent(), 390.0f);
    menu->onCursorResult(0);
    EXPECT_TRUE(menu->isAdvanced());
    runUntilGone();
    EXPECT_EQ(UserDataDate::getDay(), day + 1);
    EXPECT_EQ(UserDataDate::getTime().hour, 12u);
    EXPECT_EQ(member->param[Party::kParamHp], 1000);  // 3900 points, clamped
    EXPECT_EQ(member->param[Party::kParamMp], 50);
}

TEST_F(CalendarMenuTest, CancellingTheChoiceLeavesTheClockAndThePartyAsTheyWere) {
    UserDataParty::setJoined(0, true);
    Party* member = UserDataParty::getParty(0);
    member->param[Party::kParamMaxHp] = 1000;
    member->param[Party::kParamHp] = 1;
    UserDataDate::setTime(10, 0);
    const std::int32_t day = UserDataDate::getDay();
    // The farewell balloon needs its frame layouts to take the button.
    fieldtest::MemoryFiles files;
    fieldtest::MemoryXmlAccess access{files};
    brisal::IXmlFileAccess* previousAccess = brisal::setXmlFileAccess(&access);
    FileIO::IReader* previousReader = FileIO::setReader(&files);
    const std::filesystem::path ui = testsupport::sampleDataRoot() / "Saves/ui_CMN";
    std::vector<std::filesystem::path> paths{ui / "uia_common.xml"};
    for (const char* folder : {"q47_balloon_frame", "q47_event"})
        for (const auto& entry : std::filesystem::directory_iterator(ui / folder)) paths.push_back(entry.path());
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        files.put("Saves/ui_CMN/" + std::filesystem::relative(path, ui).generic_string(),
                  std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    struct Restore {
        brisal::IXmlFileAccess* access;
        FileIO::IReader* reader;
        ~Restore() {
            Balloon::setServices(nullptr);
            brisal::setXmlFileAccess(access);
            FileIO::setReader(reader);
        }
    } restore{previousAccess, previousReader};

    CalendarMenu* menu = open(1);
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 10; ++i) manager.animate(kDt);
    ASSERT_EQ(menu->getMode(), CalendarMenu::kChoice);
    menu->getCursor()->setCursor(5, 3);  // a preview of three days and five hours, then cancel
    menu->onCursorResult(2);
    menu->onCursorResult(1);
    EXPECT_EQ(menu->getMode(), CalendarMenu::kCancelled);
    EXPECT_FALSE(menu->isAdvanced());
    EXPECT_FALSE(menu->getCursor()->isFlag(0));
    CalendarGp* calendar = CalendarGp::getInstance();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->getClockLink(), 0u);
    EXPECT_EQ(calendar->getDate().getCount(), DataDate(day).getCount());  // back from the preview

    // The farewell waits for the player's button.
    auto frame = [&] {
        manager.handleInputs(kDt);
        manager.animate(kDt);
    };
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_EQ(manager.findGameMode(CalendarMenu::kModeType, 0), menu);
    Balloon::Services services;
    services.isMenuKeyPressed = [](std::int32_t key) { return key == 4; };
    Balloon::setServices(&services);
    int frames = 0;
    while (manager.findGameMode(CalendarMenu::kModeType, 0) && frames < 400) frame(), ++frames;
    EXPECT_LT(frames, 400);
    EXPECT_EQ(manager.findGameMode(CalendarMenu::kModeType, 0), nullptr);
    EXPECT_EQ(UserDataDate::getDay(), day);
    EXPECT_EQ(UserDataDate::getTime().hour, 10u);
    EXPECT_EQ(UserDataDate::getTime().minute, 0u);
    EXPECT_EQ(member->param[Party::kParamHp], 1);
}

}  // namespace
