// The save blocks of events, calendar, money, content, battle scores, system
// data and options: their rules and their chunks, old formats included.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/app/DataDate.h"
#include "game/data/ConvertTagName.h"
#include "game/data/system/FriendXml.h"
#include "game/save/SystemData.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataAchievement.h"
#include "game/save/UserDataBattleScore.h"
#include "game/save/UserDataContent.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataFMap.h"
#include "game/save/UserDataQuest.h"
#include "game/save/UserDataFriend.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataManager.h"
#include "game/save/UserDataMoney.h"
#include "platform/Clock.h"
#include "support/SaveImageWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t firstDay() {
    DataDate d;
    d.setDate(1, 1, 1);
    return std::uint32_t(d.day);
}

// Loads `block` from a chunk named by the block holding `content`.
template <class Block>
bool loadChunk(const std::function<void(SaveImageWriter&)>& content) {
    Block block;
    SaveImageWriter w(0, false);
    w.begin(block.getChunkName());
    content(w);
    w.end();
    SaveStream s(w.bytes());
    if (!s.searchChunk(block.getChunkName())) return false;
    return block.load(s);
}

template <class Block>
Bytes saveChunk() {
    Block block;
    SaveStream s;
    s.beginChunk(block.getChunkName());
    block.save(s);
    s.endChunk();
    return s.data;
}

template <class Block>
bool reload(const Bytes& bytes) {
    Block block;
    SaveStream s(bytes);
    return s.searchChunk(block.getChunkName()) && block.load(s);
}

class BlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::installClock(&clock);
        UserDataManager::initialize(true);
    }
    void TearDown() override {
        UserDataDate::setHooks(nullptr);
        UserDataEvent::setListener(nullptr);
        UserDataManager::initialize(true);
        platform::installClock(nullptr);
    }
    platform::ManualClock clock;
};

TEST_F(BlocksTest, EventRaisesKeepCountsDatesAndExtras) {
    std::vector<std::int32_t> raised;
    static std::vector<std::int32_t>* sink;
    sink = &raised;
    UserDataEvent::Listener listener;
    listener.eventRaised = [](std::int32_t n) { sink->push_back(n); };
    UserDataEvent::setListener(&listener);

    UserDataDate::setDay(40);
    UserDataGlobal::addTallyA(0x10005);
    UserDataGlobal::addTallyC(3);
    UserDataEvent::riseEvent(5, 1, -1);
    UserDataEvent::riseEvent(5, 1, 7);
    EXPECT_EQ(UserDataEvent::getRaiseCount(5), 2);
    EXPECT_EQ(UserDataEvent::getExtraValue(5), 7);
    EXPECT_EQ(UserDataEvent::getRaiseDate(5), 40u);
    EXPECT_EQ(UserDataEvent::getCounterA(5), 5) << "the low 16 bits of the tally";
    EXPECT_EQ(UserDataEvent::getCounterC(5), 3);
    EXPECT_EQ(raised, (std::vector<std::int32_t>{5, 5}));

    // Raise 0 clears the exec flag and nothing else.
    UserDataEvent::riseEvent(5, 0, 9);
    EXPECT_EQ(UserDataEvent::getExecFlag(5), 0);
    EXPECT_EQ(UserDataEvent::getRaiseCount(5), 2);
    EXPECT_EQ(UserDataEvent::getExtraValue(5), 7);
    EXPECT_EQ(raised.size(), 2u);

    // The count stops at 65535; numbers outside the table are ignored.
    UserDataEvent::Record records[7] = {};
    records[6].raiseCount = 65534;
    ASSERT_TRUE(loadChunk<UserDataEvent>([&](SaveImageWriter& w) { w.sized("short", records, sizeof records, 2); }));
    UserDataEvent::eventRiseSet(6, 1, 0, 0, 0, -1);
    UserDataEvent::eventRiseSet(6, 1, 0, 0, 0, -1);
    EXPECT_EQ(UserDataEvent::getRaiseCount(6), 65535);
    UserDataEvent::eventRiseSet(2079, 1, 0, 0, 0, 1);
    EXPECT_EQ(UserDataEvent::getExecFlag(2079), 0);
    EXPECT_EQ(UserDataEvent::getRaiseDate(-1), 0u);
}

TEST_F(BlocksTest, EventWindowsListsAndSwitches) {
    EXPECT_TRUE(UserDataEvent::isEventWithin(-1, -1, false));
    EXPECT_FALSE(UserDataEvent::isEventWithin(-1, -1, true));
    UserDataEvent::setExecFlag(10, 1);
    EXPECT_TRUE(UserDataEvent::isEventWithin(10, 11));
    UserDataEvent::setExecFlag(11, 1);
    EXPECT_FALSE(UserDataEvent::isEventWithin(10, 11));
    EXPECT_FALSE(UserDataEvent::isEventWithin(5000, -1));

    const std::int32_t required[] = {10, 11, -1};
    const std::int32_t forbidden[] = {12, 9999, -1};
    const std::int32_t forbidRaised[] = {11, -1};
    const std::int32_t outOfRange[] = {2079, -1};
    const std::int32_t empty[] = {-1};
    EXPECT_TRUE(UserDataEvent::checkEventLists(required, forbidden));
    EXPECT_FALSE(UserDataEvent::checkEventLists(required, forbidRaised));
    EXPECT_FALSE(UserDataEvent::checkEventLists(outOfRange, empty));
    EXPECT_TRUE(UserDataEvent::checkEventLists(empty, empty));

    UserDataEvent::setAutoForward(true);
    UserDataEvent::setEnableAutoForward(false);
    EXPECT_FALSE(UserDataEvent::getAutoForward());
    UserDataEvent::setAutoForward(true);  // ignored while disabled
    EXPECT_FALSE(UserDataEvent::getAutoForward());
    UserDataEvent::setEnableAutoForward(true);
    EXPECT_TRUE(UserDataEvent::getAutoForward());

    UserDataEvent::addEventFlag(150, 5);
    UserDataEvent::addEventFlag(151, 5);
    EXPECT_EQ(UserDataEvent::getEventFlag(150), 5);
    EXPECT_EQ(UserDataEvent::getEventFlag(151), 0);
}

TEST_F(BlocksTest, EventChunkRoundTripsAndShortArraysLoad) {
    UserDataEvent::eventRiseSet(2078, 1, 123, 1, 2, 3);
    UserDataEvent::setEventFlag(0, -4);
    UserDataEvent::setEnableAutoForward(false);
    UserDataEvent::setQuestReceivedDate(55);
    const Bytes saved = saveChunk<UserDataEvent>();
    UserDataEvent::initialize();
    ASSERT_TRUE(reload<UserDataEvent>(saved));
    EXPECT_EQ(UserDataEvent::getRaiseDate(2078), 123u);
    EXPECT_EQ(UserDataEvent::getExtraValue(2078), 3);
    EXPECT_EQ(UserDataEvent::getEventFlag(0), -4);
    EXPECT_FALSE(UserDataEvent::isAutoForwardEnabled());
    EXPECT_EQ(UserDataEvent::getQuestReceivedDate(), 55u);
    EXPECT_EQ(saveChunk<UserDataEvent>(), saved);

    // An older save: 2000 exec flags and 2000 dates.
    UserDataManager::initialize(true);
    for (int n = 1990; n < 2079; ++n) UserDataEvent::eventRiseSet(n, 1, 9, 0, 0, -1);
    const Bytes exec(2000, 1);
    const std::vector<std::uint32_t> dates(2000, 77);
    ASSERT_TRUE(loadChunk<UserDataEvent>([&](SaveImageWriter& w) {
        w.sized("execFlag", exec.data(), 2000, 1).sized("date", dates.data(), 8000, 4);
    }));
    EXPECT_EQ(UserDataEvent::getExecFlag(1999), 1);
    EXPECT_EQ(UserDataEvent::getExecFlag(2000), 0);
    EXPECT_EQ(UserDataEvent::getRaiseDate(1999), 77u);
    EXPECT_EQ(UserDataEvent::getRaiseDate(2000), firstDay());
    EXPECT_EQ(UserDataEvent::getRaiseDate(2078), firstDay());
}

TEST_F(BlocksTest, TimePeriodsAndPeriodStarts) {
    struct Case {
        std::uint32_t hour, minute, period;
    };
    const Case cases[] = {{4, 59, 4}, {5, 0, 0}, {9, 59, 0}, {10, 0, 1}, {16, 59, 1},
                          {17, 0, 2}, {19, 59, 2}, {20, 0, 3}, {23, 59, 3}, {0, 0, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(UserDataDate::calcTimePeriod({c.hour, c.minute}), c.period) << c.hour << ":" << c.minute;
    EXPECT_EQ(UserDataDate::getPeriodStart(2).hour, 17u);
    EXPECT_EQ(UserDataDate::getPeriodStart(4).hour, 0u);
    EXPECT_EQ(UserDataDate::getPeriodStart(9).hour, 0u);
    EXPECT_EQ(UserDataDate::getTime().hour, 10u) << "a new game starts at 10:00";
    EXPECT_EQ(UserDataDate::getTimePeriod(), 1u);
}

std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

UserDataDate::Hooks recordingHooks(bool fieldPlayer) {
    UserDataDate::Hooks h;
    if (fieldPlayer) h.hasFieldPlayer = [] { return true; };
    h.friendship = [](std::int32_t d) { calls().push_back("friend " + std::to_string(d)); };
    h.achievementDays = [](std::int32_t d) { calls().push_back("achievement " + std::to_string(d)); };
    h.shopPassDays = [](std::int32_t d) { calls().push_back("shop " + std::to_string(d)); };
    h.questDaily = [] { calls().push_back("questDaily"); };
    h.feedingPassDay = [](std::int32_t d) { calls().push_back("feeding " + std::to_string(d)); };
    h.fieldMapDays = [](std::int32_t d) { calls().push_back("fieldmap " + std::to_string(d)); };
    h.questBoard = [] { calls().push_back("questBoard"); };
    h.hourChanged = [] { calls().push_back("hour"); };
    h.periodChanged = [](std::uint32_t p) { calls().push_back("period " + std::to_string(p)); };
    h.updateSky = [](std::int32_t mode, bool, bool) {
        calls().push_back("sky " + std::to_string(mode));
        return false;
    };
    h.gimmickDayPassed = [] { calls().push_back("gimmickDay"); };
    h.gimmickUpdateTime = [] { calls().push_back("gimmickTime"); };
    return h;
}

TEST_F(BlocksTest, DayChangeCallsItsNeighboursInOrder) {
    UserDataEvent::setExecFlag(23, 1);
    const UserDataDate::Hooks hooks = recordingHooks(true);
    UserDataDate::setHooks(&hooks);
    UserDataDate::setTime(23, 50);
    const std::int32_t day = UserDataDate::getDay();
    calls().clear();
    UserDataDate::advanceTime(0, 0, 20, 1);
    EXPECT_EQ(UserDataDate::getTime().hour, 0u);
    EXPECT_EQ(UserDataDate::getTime().minute, 10u);
    EXPECT_EQ(UserDataDate::getTimePeriod(), 4u);
    EXPECT_EQ(UserDataDate::getDay(), day + 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"friend 1", "achievement 1", "shop 1", "questDaily", "feeding 1",
                                                 "fieldmap 1", "questBoard", "hour", "period 4", "sky 1",
                                                 "gimmickDay", "gimmickTime"}));

    // Within the day and the period: only the hour and the sky.
    calls().clear();
    UserDataDate::advanceTime(0, 1, 0, 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"hour", "sky 1"}));

    // Mode 5 tells the gimmicks nothing.
    calls().clear();
    UserDataDate::advanceTime(1, 0, 0, 5);
    EXPECT_EQ(calls().back(), "sky 5");

    // Nothing to advance: nothing changes, nobody is told.
    calls().clear();
    UserDataDate::advanceTime(0, 0, 0, 1);
    EXPECT_TRUE(calls().empty());
}

TEST_F(BlocksTest, TheClockMovesOnlyWhenItMayAndTellsOnlyAFieldPlayer) {
    const UserDataDate::Hooks noPlayer = recordingHooks(false);
    UserDataDate::setHooks(&noPlayer);
    calls().clear();
    const std::int32_t day = UserDataDate::getDay();
    UserDataDate::advanceTime(1, 0, 0, 1);  // event 23 not raised
    EXPECT_EQ(UserDataDate::getDay(), day);
    UserDataDate::advanceTime(1, 0, 0, 5);
    EXPECT_EQ(UserDataDate::getDay(), day + 1);
    UserDataEvent::setExecFlag(23, 1);
    UserDataDate::advanceTime(2, 3, 0, 1);
    EXPECT_EQ(UserDataDate::getDay(), day + 3);
    EXPECT_EQ(UserDataDate::getTime().hour, 13u);
    EXPECT_TRUE(calls().empty()) << "without a field player nobody reacts";

    // Negative amounts add 60 and 24 once and borrow nothing.
    struct Case {
        std::uint32_t hour, minute;
        std::int32_t hours, minutes;
        std::uint32_t toHour, toMinute;
        std::int32_t days;
    };
    const Case cases[] = {
        {10, 10, 0, -20, 10, 50, 0},   // no borrow from the hour
        {1, 0, -3, 0, 22, 0, 0},       // no borrow from the day
        {0, 0, -1, -1, 23, 59, 0},
    };
    for (const Case& c : cases) {
        UserDataDate::setTime(c.hour, c.minute);
        const std::int32_t before = UserDataDate::getDay();
        UserDataDate::advanceTime(0, c.hours, c.minutes, 1);
        EXPECT_EQ(UserDataDate::getTime().hour, c.toHour) << c.hour << ":" << c.minute;
        EXPECT_EQ(UserDataDate::getTime().minute, c.toMinute) << c.hour << ":" << c.minute;
        EXPECT_EQ(UserDataDate::getDay() - before, c.days);
    }
}

TEST_F(BlocksTest, DateAndPlayTimeChunks) {
    UserDataDate::setDay(1234);
    UserDataDate::setTime(18, 45);
    UserDataDate::setWeather(5);
    const Bytes saved = saveChunk<UserDataDate>();
    // Raw values: day, hour, minute, period, weather, each big-endian.
    const Bytes content(saved.end() - 20, saved.end());
    EXPECT_EQ(content, (Bytes{0, 0, 0x04, 0xD2, 0, 0, 0, 18, 0, 0, 0, 45, 0, 0, 0, 2, 0, 0, 0, 5}));
    UserDataDate::initialize();
    ASSERT_TRUE(reload<UserDataDate>(saved));
    EXPECT_EQ(UserDataDate::getDay(), 1234);
    EXPECT_EQ(UserDataDate::getTimePeriod(), 2u);
    EXPECT_EQ(UserDataDate::getWeather(), 5u);

    // A short chunk: the time it does not hold reads 00:00, the period follows it.
    const std::uint32_t day = 9;
    ASSERT_TRUE(loadChunk<UserDataDate>([&](SaveImageWriter& w) { w.data(&day, 4, 4); }));
    EXPECT_EQ(UserDataDate::getDay(), 9);
    EXPECT_EQ(UserDataDate::getTime().hour, 0u);
    EXPECT_EQ(UserDataDate::getTimePeriod(), 4u);
    EXPECT_EQ(UserDataDate::getWeather(), 0u);

    // Play time: 1.9 s reads 1; an update drops the 900 ms.
    UserDataTime::initialize();
    clock.advanceSeconds(1.9);
    EXPECT_EQ(UserDataTime::getPlayTime(), 1u);
    UserDataTime::update();
    clock.advanceSeconds(0.5);
    EXPECT_EQ(UserDataTime::getPlayTime(), 1u);
    clock.advanceSeconds(0.5);
    EXPECT_EQ(UserDataTime::getPlayTime(), 2u);
    const Bytes time = saveChunk<UserDataTime>();
    UserDataTime::initialize();
    ASSERT_TRUE(reload<UserDataTime>(time));
    EXPECT_EQ(UserDataTime::getPlayTime(), 2u);
}

TEST_F(BlocksTest, MoneyGoldCoinsAndWeaponSkins) {
    struct Case {
        std::int32_t start, amount, result;
    };
    for (const Case& c : {Case{999995, 10, 999999}, Case{200, -300, 0}, Case{5, 7, 12}, Case{999999, 1, 999999}}) {
        UserDataMoney::setMoney(c.start);
        UserDataMoney::addMoney(c.amount);
        EXPECT_EQ(UserDataMoney::getMoney(), c.result) << c.start << " + " << c.amount;
    }
    UserDataMoney::addGoldCoin(30);
    EXPECT_EQ(UserDataEvent::getEventFlag(UserDataMoney::kGoldCoinFlag), 30);
    UserDataMoney::addGoldCoin(-40);
    EXPECT_EQ(UserDataMoney::getGoldCoin(), 0);
    EXPECT_EQ(UserDataEvent::getEventFlag(UserDataMoney::kGoldCoinFlag), 30) << "losses are not recorded";

    UserDataItem::addMixGem(5);
    UserDataItem::addMixGem(-10);
    EXPECT_EQ(UserDataItem::getMixGem(), 0);
    UserDataItem::addMixGem(20000000);
    EXPECT_EQ(UserDataItem::getMixGem(), 9999999);
    UserDataItem::setMixMist(4, 100000);
    UserDataItem::addMixMist(5, 3);
    EXPECT_EQ(UserDataItem::getMixMist(4), 99999);
    EXPECT_EQ(UserDataItem::getMixMist(5), 0);

    EXPECT_EQ(UserDataWeaponSkin::getBaseTag(7), 4);
    EXPECT_EQ(UserDataWeaponSkin::getBaseTag(4), -1);
    EXPECT_EQ(UserDataWeaponSkin::getBaseTag(12), -1);

    // "money" is a strict 12-byte field: a shorter one fills what it holds.
    UserDataMoney::setMoney(12);
    UserDataMoney::setGoldCoin(34);
    const std::uint32_t shortMoney[2] = {700, 1};
    EXPECT_TRUE(loadChunk<UserDataMoney>([&](SaveImageWriter& w) { w.plain("money", shortMoney, 8, 4); }));
    EXPECT_EQ(UserDataMoney::getMoney(), 700);
    EXPECT_EQ(UserDataMoney::getSecondMoney(), 1);
    EXPECT_EQ(UserDataMoney::getGoldCoin(), 34);
}

TEST_F(BlocksTest, GlobalTalliesAndMusicReplacement) {
    UserDataGlobal::addTallyA(0x7FFFFFFC);
    UserDataGlobal::addTallyA(5);
    EXPECT_EQ(UserDataGlobal::getTallyA(), 0x7FFFFFFFu);
    UserDataGlobal::addClearCount(1);
    UserDataGlobal::subClearCount(3);
    EXPECT_EQ(UserDataGlobal::getClearCount(), 0u);
    UserDataGlobal::Position p{};
    EXPECT_EQ(UserDataGlobal::getPosition(&p), -1);
    EXPECT_EQ(p.map, -1);
    EXPECT_EQ(UserDataGlobal::record().value64, 1000u);

    // Without field information a save resumes at the start of map 0.
    for (std::int32_t map : {-1, 0}) {
        UserDataGlobal::initialize();
        if (map == 0) UserDataGlobal::setPosition({0, 90.0f, 1.0f, 2.0f, 3.0f, 0, 0});
        const UserDataGlobal::Position start = UserDataGlobal::getResumePosition();
        EXPECT_EQ(start.map, 0);
        EXPECT_EQ(start.facing, 0.0f);
        EXPECT_FLOAT_EQ(start.x, 43.067f);
    }
    UserDataGlobal::setPosition({12, 90.0f, 1.0f, 2.0f, 3.0f, 0, 0});
    EXPECT_EQ(UserDataGlobal::getResumePosition().map, 12);
    EXPECT_EQ(UserDataGlobal::getResumePosition().facing, 90.0f);

    for (std::uint32_t t = 0; t < 10; ++t) EXPECT_TRUE(UserDataDLCBgm::add(3, 1, t));
    EXPECT_FALSE(UserDataDLCBgm::add(3, 1, 10)) << "an eleventh entry";
    EXPECT_FALSE(UserDataDLCBgm::add(3, 1, 4)) << "already there";
    EXPECT_FALSE(UserDataDLCBgm::add(100, 1, 4));
    UserDataDLCBgm::clearSlot(3);
    UserDataDLCBgm::add(3, 1, 0);
    UserDataDLCBgm::add(3, 2, 1);
    UserDataDLCBgm::add(3, 1, 2);
    UserDataDLCBgm::backup();
    EXPECT_TRUE(UserDataDLCBgm::remove(3, 2, 1));
    EXPECT_TRUE(UserDataDLCBgm::isChanged());
    EXPECT_EQ(UserDataDLCBgm::getSlot(3)[1].track, 2u) << "the third entry moved up";
    EXPECT_EQ(UserDataDLCBgm::count(3), 2);
    EXPECT_EQ(UserDataDLCBgm::pickRandom(3, 3)->track, 2u);
    UserDataDLCBgm::restore();
    EXPECT_EQ(UserDataDLCBgm::count(3), 3);

    // Entries of packs no longer installed load empty.
    const Bytes saved = saveChunk<UserDataDLCBgm>();
    UserDataDLCBgm::setPackTable([](std::uint32_t pack) { return pack == 1; });
    ASSERT_TRUE(reload<UserDataDLCBgm>(saved));
    UserDataDLCBgm::setPackTable(nullptr);
    EXPECT_EQ(UserDataDLCBgm::count(3), 2);
    EXPECT_FALSE(UserDataDLCBgm::contains(3, 2, 1));
}

TEST_F(BlocksTest, BattleScoresReplaceOnlyWhatTheyBeat) {
    bool improved[3] = {true, true, true};
    UserDataBattleScore::update({0, 0, {1, 2, 3}, 0, {0, 0, 0}}, improved);
    EXPECT_FALSE(improved[0] || improved[1] || improved[2]) << "equal values replace nothing";
    UserDataBattleScore::update({10, 2, {1, 2, 3}, 8, {4, 5, 6}}, improved);
    EXPECT_TRUE(improved[0] && improved[1] && improved[2]);
    UserDataBattleScore::update({10, 3, {7, 8, 9}, 1, {0, 0, 0}}, improved);
    EXPECT_FALSE(improved[0]);
    EXPECT_TRUE(improved[1]);
    EXPECT_EQ(UserDataBattleScore::getRecord(1)->squad[0], 7);
    EXPECT_EQ(UserDataBattleScore::getRecord(0)->squad[0], 1);
    EXPECT_EQ(UserDataBattleScore::getRecord(3), nullptr);

    const Bytes saved = saveChunk<UserDataBattleScore>();
    UserDataBattleScore::initialize();
    EXPECT_EQ(UserDataBattleScore::getRecord(2)->maxDamageDetail[1], -1);
    ASSERT_TRUE(reload<UserDataBattleScore>(saved));
    EXPECT_EQ(UserDataBattleScore::getRecord(2)->maxDamageDetail[1], 5);
    EXPECT_EQ(UserDataBattleScore::getRecord(1)->chain, 3);
    EXPECT_EQ(saveChunk<UserDataBattleScore>(), saved);
}

TEST_F(BlocksTest, SystemDataMergesThePlayThrough) {
    SystemData block;
    SystemData::initialize();
    EXPECT_EQ(SystemData::record().party[0], 1);
    UserDataEvent::setExecFlag(100, 1);
    UserDataEvent::setEventFlag(3, 9);
    UserDataSystem::unlocks().movie[0] = 0x4;
    UserDataKnowledge::setItemKnowledge(5, 3);
    EXPECT_TRUE(SystemData::updateExtraUserData());
    EXPECT_FALSE(SystemData::updateExtraUserData()) << "nothing new the second time";
    EXPECT_FALSE(SystemData::isEventSeen(100)) << "only once cleared";
    EXPECT_TRUE(SystemData::getEventSeenFlag(100));
    SystemData::setClearFlag(1);
    EXPECT_TRUE(SystemData::isEventSeen(100));
    EXPECT_FALSE(SystemData::isEventSeen(2079));

    // A level that falls later does not lower the maximum.
    UserDataKnowledge::clear();
    EXPECT_FALSE(SystemData::updateExtraUserData());
    EXPECT_EQ(SystemData::record().item[5], 3);
    EXPECT_EQ(SystemData::record().eventFlag[3], 9);

    const Bytes saved = saveChunk<SystemData>();
    SystemData::initialize();
    ASSERT_TRUE(reload<SystemData>(saved));
    EXPECT_EQ(SystemData::record().item[5], 3);
    EXPECT_EQ(SystemData::record().unlocks.movie[0], 0x4u);
    EXPECT_EQ(SystemData::getClearFlag(), 1);
    EXPECT_EQ(saveChunk<SystemData>(), saved);
}

TEST_F(BlocksTest, OptionRatesAndStoredLayout) {
    SystemDataOption::initialize();
    EXPECT_FLOAT_EQ(SystemDataOption::getVolumeRate(0, 12), 1.0f);
    EXPECT_FLOAT_EQ(SystemDataOption::getVolumeRate(2, -3), 0.0f);
    EXPECT_FLOAT_EQ(SystemDataOption::getVolumeRate(1, 3), 0.39f);
    EXPECT_FLOAT_EQ(SystemDataOption::getVolumeRate(4, 3), 0.3f);
    // The speed table is 10 + 14 x level.
    EXPECT_FLOAT_EQ(SystemDataOption::getCameraSpeedRate(0, 4, false), 66.0f / 80.0f);
    EXPECT_FLOAT_EQ(SystemDataOption::getCameraSpeedRate(0, 4, false, true), 10.0f / 80.0f);
    EXPECT_FLOAT_EQ(SystemDataOption::getCameraSpeedRate(1, 4, true, true), 66.0f / 80.0f);
    EXPECT_FLOAT_EQ(SystemDataOption::getCameraSpeedRate(1, 15, false), 150.0f / 80.0f);
    EXPECT_FLOAT_EQ(SystemDataOption::getMapCursorSpeedRate(), 82.0f / 80.0f);
    EXPECT_EQ(SystemDataOption::getBalloonWaitMs(), 0);

    // The record lies as 16-bit units: the 32-bit difficulty 1 at offset 12
    // reads 00 01 00 00.
    const Bytes saved = saveChunk<SystemDataOption>();
    const std::size_t record = saved.size() - 56;
    EXPECT_EQ(Bytes(saved.begin() + long(record) + 12, saved.begin() + long(record) + 16), (Bytes{0, 1, 0, 0}));
    EXPECT_EQ(Bytes(saved.begin() + long(record), saved.begin() + long(record) + 2), (Bytes{0, 8}));
}

// Older formats, one row each: what the block makes of them.
TEST_F(BlocksTest, OldFormatsConvert) {
    struct Case {
        const char* what;
        std::function<bool()> load;
        std::function<void()> check;
    };
    SystemDataOption::Record stored{};
    stored.balloonAutoAdvance = 3;
    stored.difficulty = 2;
    const std::uint16_t v1 = 1;
    const Case cases[] = {
        {"options of version 1 advance balloons at 10",
         [&] {
             return loadChunk<SystemDataOption>(
                 [&](SaveImageWriter& w) { w.plain("version", &v1, 2, 2).sized("saveData", &stored, 56, 2); });
         },
         [] {
             EXPECT_EQ(SystemDataOption::record().balloonAutoAdvance, 10);
             EXPECT_EQ(SystemDataOption::getDifficulty(), 2);
         }},
        {"options without a version take the defaults",
         [&] { return loadChunk<SystemDataOption>([&](SaveImageWriter& w) { w.sized("saveData", &stored, 56, 2); }); },
         [] {
             EXPECT_EQ(SystemDataOption::record().balloonAutoAdvance, 10);
             EXPECT_EQ(SystemDataOption::getDifficulty(), 1);
         }},
        {"a short options record is zero-filled",
         [&] {
             const std::uint16_t v2 = 2;
             return loadChunk<SystemDataOption>(
                 [&](SaveImageWriter& w) { w.plain("version", &v2, 2, 2).sized("saveData", &stored, 12, 2); });
         },
         [] {
             EXPECT_EQ(SystemDataOption::getDifficulty(), 0);
             EXPECT_EQ(SystemDataOption::record().autoSave, 0);
         }},
        {"system data without events seen keeps them",
         [&] {
             SystemData first;  // the first one in the process initialises the record
             SystemData::record().eventsSeen[0] = 1;
             return loadChunk<SystemData>([](SaveImageWriter& w) {
                 const std::int32_t party[3] = {1, 1, 1};
                 w.sized("party", party, 12, 4);
             });
         },
         [] {
             EXPECT_TRUE(SystemData::getEventSeenFlag(0));
             EXPECT_EQ(SystemData::record().party[2], 1);
             EXPECT_EQ(SystemData::record().party[3], 0);
         }},
        {"an achievement record area shorter than today's",
         [&] {
             return loadChunk<UserDataAchievement>([](SaveImageWriter& w) {
                 const std::int32_t words[4] = {1, 2, 3, 4};
                 w.sized("saveSpace", words, 16, 4);
             });
         },
         [] {
             EXPECT_EQ(UserDataAchievement::getWord2(0), 3);
             EXPECT_EQ(UserDataAchievement::getWord2(1), 0) << "the zero fill comes after the initialisation";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemDataOption::initialize();
        SystemData::initialize();
        EXPECT_TRUE(c.load());
        c.check();
    }
    SystemDataOption::initialize();
}

}  // namespace

namespace {

TEST_F(BlocksTest, FieldMapGimmicksFlagsAndEffects) {
    UserDataFMap::setUserDataFieldMapGimmick(0, 7, 1, 2, 0xAABBCCDD, 3, 4, 5);
    UserDataFMap::setUserDataFieldMapGimmick(0, 8, 0, 0, 1, 0, 0, 0);
    UserDataFMap::setUserDataFieldMapGimmick(0, 9, 0, 0, 2, 0, 0, 0);
    ASSERT_NE(UserDataFMap::setUserDataFieldMapGimmick(0, 7, 1, 2, 0x11, 3, 4, 5), nullptr) << "an update";
    for (int id = 0; id < 300; ++id) UserDataFMap::setUserDataFieldMapGimmick(1, std::int16_t(id), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(UserDataFMap::gimmickCount(1), 256u);
    EXPECT_EQ(UserDataFMap::setUserDataFieldMapGimmick(353, 1, 0, 0, 0, 0, 0, 0), nullptr);
    UserDataFMap::setLandmarkFlag(69, true);
    UserDataFMap::setDispNotice(3, true);
    UserDataFMap::setRewardFlag(0, true);
    EXPECT_TRUE(UserDataFMap::isDispNotice(24));
    EXPECT_FALSE(UserDataFMap::isDispNotice(2));

    const Bytes saved = saveChunk<UserDataFMap>();
    UserDataFMap::initialize();
    EXPECT_EQ(UserDataFMap::gimmickCount(0), 0u);
    ASSERT_TRUE(reload<UserDataFMap>(saved));
    ASSERT_EQ(UserDataFMap::gimmickCount(0), 3u);
    EXPECT_EQ(UserDataFMap::findGimmick(0, 7)->state1, 0x11u);
    EXPECT_EQ(UserDataFMap::findGimmick(0, 9)->state1, 2u);
    EXPECT_EQ(UserDataFMap::gimmickCount(1), 256u);
    EXPECT_EQ(UserDataFMap::gimmickCount(2), 0u);
    EXPECT_TRUE(UserDataFMap::getLandmarkFlag(69));
    EXPECT_TRUE(UserDataFMap::isDispNotice(3));
    EXPECT_EQ(saveChunk<UserDataFMap>(), saved);

    // Daily rewards come back with a new day; one-off rewards do not.
    UserDataFMap::Tables tables;
    static std::int32_t rewardType;
    tables.rewardType = [](std::int32_t) { return rewardType; };
    UserDataFMap::setTables(&tables);
    rewardType = 2;
    UserDataFMap::updateDate(1);
    EXPECT_TRUE(UserDataFMap::getRewardFlag(0));
    rewardType = 1;
    UserDataFMap::updateDate(0);
    EXPECT_TRUE(UserDataFMap::getRewardFlag(0));
    UserDataFMap::updateDate(1);
    EXPECT_FALSE(UserDataFMap::getRewardFlag(0));

    // Claiming: the reputation points, then the received flag; a record
    // that may not be granted changes nothing.
    static UserDataFMap::RewardData reward;
    reward = {};
    reward.type = 1;
    reward.reputation[3] = 7;
    tables.rewardData = [](std::int32_t, UserDataFMap::RewardData* out) {
        *out = reward;
        return true;
    };
    tables.landmarkMap = [](std::int32_t landmark) { return landmark < 3 ? 12 : 40; };
    UserDataFMap::setTables(&tables);
    UserDataQuest::initialize();
    UserDataQuest::setReputationAreas({});
    reward.first = 1;
    UserDataFMap::recieveReward(0);
    EXPECT_FALSE(UserDataFMap::getRewardFlag(0));
    reward.first = 0;
    UserDataFMap::recieveReward(0);
    EXPECT_TRUE(UserDataFMap::getRewardFlag(0));
    EXPECT_EQ(UserDataQuest::getReputationPoint(3), 7);
    UserDataFMap::recieveReward(0);
    EXPECT_EQ(UserDataQuest::getReputationPoint(3), 7) << "received once per day";
    UserDataQuest::initialize();

    // Landmarks of a map: all its own found, others do not count.
    UserDataFMap::initialize();
    UserDataFMap::setLandmarkFlag(0, true);
    UserDataFMap::setLandmarkFlag(1, true);
    EXPECT_FALSE(UserDataFMap::isAllLandmarkFound(12));
    UserDataFMap::setLandmarkFlag(2, true);
    EXPECT_TRUE(UserDataFMap::isAllLandmarkFound(12));
    EXPECT_FALSE(UserDataFMap::isAllLandmarkFound(40));
    UserDataFMap::setTables(nullptr);

    // A forged count larger than the group holds reads only what is there.
    const std::uint32_t forged = 100000;
    UserDataFMap::Gimmick one{5, 1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(loadChunk<UserDataFMap>([&](SaveImageWriter& w) {
        w.begin("m_userDataFMGimmick").begin(convertTagName::getFieldMapTagName(0)).data(&forged, 4, 4).dataV(&one, 20, 4).end().end();
    }));
    EXPECT_EQ(UserDataFMap::gimmickCount(0), 1u);
    EXPECT_EQ(UserDataFMap::findGimmick(0, 1)->state1, 5u);

    // Effect values lie big-endian after the three bytes; missing records
    // take the defaults.
    UserDataFMapEffect::setDefaults([](std::int32_t, std::uint8_t out[3]) { out[0] = 1, out[1] = 2, out[2] = 3; });
    UserDataFMapEffect::initialize();
    UserDataFMapEffect::setValue(0, 0x01020304);
    UserDataFMapEffect::setVisibleA(0, 9);
    UserDataFMapEffect::setAnimation(0, 1.0f, 2.0f, 3.0f, 4);
    const Bytes effects = saveChunk<UserDataFMapEffect>();
    const std::size_t record = 4 + sizeof("fieldmap_effect") + 4 + sizeof("m_visibleData") + 4;
    EXPECT_EQ(Bytes(effects.begin() + long(record), effects.begin() + long(record) + 8),
              (Bytes{9, 2, 3, 0, 1, 2, 3, 4}));
    std::uint8_t defaults[3];
    UserDataFMapEffect::getDefault(defaults, 5);
    EXPECT_EQ(defaults[2], 3);
    UserDataFMapEffect::getDefault(defaults, 130);
    EXPECT_EQ(defaults[0], 0) << "past the effects";
    UserDataFMapEffect::setDefaults(nullptr);
    UserDataFMapEffect::initialize();
    ASSERT_TRUE(reload<UserDataFMapEffect>(effects));
    EXPECT_EQ(UserDataFMapEffect::getValue(0), 0x01020304u);
    EXPECT_EQ(UserDataFMapEffect::getVisibleB(129), 2);
    EXPECT_EQ(UserDataFMapEffect::getVisibleB(130), -1);
    ASSERT_NE(UserDataFMapEffect::getAnimation(0), nullptr);
    EXPECT_EQ(UserDataFMapEffect::getAnimation(0)->y, 2.0f);
    const std::uint8_t shortData[16] = {7, 7, 7, 0, 0, 0, 0, 1, 8, 8, 8, 0, 0, 0, 0, 2};
    UserDataFMapEffect::setDefaults([](std::int32_t, std::uint8_t out[3]) { out[0] = 5, out[1] = 5, out[2] = 5; });
    ASSERT_TRUE(loadChunk<UserDataFMapEffect>([&](SaveImageWriter& w) { w.sized("m_visibleData", shortData, 16, 1); }));
    UserDataFMapEffect::setDefaults(nullptr);
    EXPECT_EQ(UserDataFMapEffect::getValue(1), 2u);
    EXPECT_EQ(UserDataFMapEffect::getVisibleA(1), 8);
    EXPECT_EQ(UserDataFMapEffect::getVisibleA(2), 5);
}

}  // namespace

namespace {

TEST_F(BlocksTest, FriendPointsStayUnderTheirCaps) {
    FriendXml* table = FriendXml::getInstance();
    table->points = std::make_unique<std::map<std::int32_t, FriendPointData>>();
    (*table->points)[0] = FriendPointData{0, 7, 150, {30, -1, -1, -1, -1}, {250, 0, 0, 0, 0}};
    UserDataFriend::initialize();
    EXPECT_EQ(UserDataFriend::getPoint(0, 4), 0.0f) << "kind 4 never rises above 0";
    UserDataFriend::addPoint(0, 90.0f, 0);
    UserDataFriend::addPoint(0, 90.0f, 1);
    EXPECT_EQ(UserDataFriend::getPoint(0, 0), 90.0f);
    EXPECT_EQ(UserDataFriend::getPoint(0, 1), 60.0f) << "the story cap of 150 leaves 60";
    UserDataEvent::setExecFlag(30, 1);
    UserDataFriend::addPoint(0, 90.0f, 1);
    EXPECT_EQ(UserDataFriend::getPoint(0, 1), 100.0f) << "the kind's own cap";
    UserDataFriend::addPoint(0, 5.0f, 5);
    EXPECT_EQ(UserDataFriend::getTotal(0), 190.0f);

    const Bytes saved = saveChunk<UserDataFriend>();
    UserDataFriend::initialize();
    ASSERT_TRUE(reload<UserDataFriend>(saved));
    EXPECT_EQ(UserDataFriend::getTotal(0), 190.0f);
    FriendXml::deleteInstance();
}

}  // namespace
