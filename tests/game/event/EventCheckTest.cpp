// Condition kinds, the check table and trigger choice.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Random.h"
#include "game/app/ObjectRegistry.h"
#include "game/chara/Party.h"
#include "support/TableFixture.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/data/party/PartyXml.h"
#include "game/event/EventCheck.h"
#include "game/event/EventFixture.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataParty.h"
#include "game/save/UserDataShop.h"
#include "support/EventFileWriter.h"
#include "support/ItemTableWriter.h"

namespace {

using Words = std::vector<std::uint32_t>;

class EventConditions : public ::testing::Test {
protected:
    void SetUp() override {
        UserDataEvent::initialize();
        UserDataMoney::setMoney(500);
        UserDataDate::setDay(eventDayCount(1, 6, 15));
        setEventConditionWorld(EventConditionWorld{});
    }
    void TearDown() override { setEventConditionWorld(EventConditionWorld{}); }
    bool holds(const Words& list, int32_t group = -1, std::vector<uint32_t> params = {},
               int32_t eventNo = 1) {
        EventCheckParameter p;
        p.group = group;
        p.params = std::move(params);
        p.positions.push_back(position);
        return checkEventConditionList(p, list, eventNo);
    }
    Vector4 position{0, 0, 0, 0};
    platform::DebugCapture capture;
};

TEST_F(EventConditions, PlainKindsAgainstTheSaveData) {
    UserDataEvent::setEventFlag(7, 3);
    UserDataEvent::riseEvent(40, 1, 0);
    struct Case {
        const char* name;
        Words list;
        bool expected;
    };
    const Case cases[] = {
        {"empty list", {}, true},
        {"flag at least", {0x70000029u, 7, 3}, true},
        {"flag at most", {0x7000002Au, 7, 2}, false},
        {"flag equal", {0x7000002Bu, 7, 3}, true},
        {"flag out of range reads 0", {0x7000002Bu, 151, 0}, true},
        {"occurred", {0x7000001Eu, 40}, true},
        {"not occurred", {0x7000001Fu, 40}, false},
        {"passage today", {0x70000026u, 40, 0}, true},
        {"passage one day", {0x70000026u, 40, 1}, false},
        {"money at least", {0x70000044u, 500}, true},
        {"money at most", {0x70000045u, 499}, false},
        {"param LT which 2", {0x7000003Cu, 2, 0}, true},
        {"param MT which 2", {0x7000003Bu, 2, 0}, false},
        {"param MT which 2 min", {0x7000003Bu, 2, 0x80000000u}, true},
        {"date is", {0x7000003Eu, 1, 6, 15}, true},
        {"date before", {0x70000040u, 1, 6, 14}, false},
        {"date after", {0x70000041u, 1, 6, 15}, true},
        {"window this year", {0x7000003Fu, uint32_t(-1), 6, 1, uint32_t(-1), 6, 30}, true},
        {"window reversed", {0x7000003Fu, uint32_t(-1), 7, 1, uint32_t(-1), 5, 30}, false},
        {"special ending in a record", {0x70000042u}, false},
        {"platform", {0x70000050u}, true},
        {"two conditions, second fails", {0x7000001Eu, 40, 0x70000029u, 7, 4}, false},
        {"truncated last condition", {0x7000001Eu, 40, 0x70000029u, 7}, false},
        {"word outside the kinds", {0x70000081u, 1}, false},
        {"unlisted kind", {0x70000049u}, false},
        {"no field: map kinds fail", {0x70000000u, kEventArgAny}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(holds(c.list), c.expected) << c.name;
    EXPECT_NE(capture.text().find("checkEventConditionDataOne Error"), std::string::npos);
}

TEST_F(EventConditions, KnowledgeAndLevelsEdges) {
    UserDataKnowledge::clear();
    UserDataKnowledge::setItemKnowledge(5, 5, true);
    EXPECT_TRUE(holds({0x7000002Eu, 5, 3}));  // 3 also accepts 5
    EXPECT_TRUE(holds({0x7000002Eu, 5, 5}));
    EXPECT_FALSE(holds({0x7000002Eu, 5, 4}));
    EXPECT_FALSE(holds({0x7000002Cu, 908, 0}));  // beyond the items reads -1

    // Level kinds need the character's party record.
    UserDataParty::reset();
    EXPECT_FALSE(holds({0x70000015u, 7, 1}));
    EXPECT_FALSE(holds({0x7000001Au, 7, 8}));
}

TEST_F(EventConditions, KnowledgeEquipmentAndShopKinds) {
    UserDataKnowledge::clear();
    UserDataShop::initialize();
    UserDataKnowledge::setFieldMapKnowledge(30, 2, true);
    UserDataKnowledge::setMonsterKnowledge(139, 4, true);
    for (int32_t r : {3, 9}) UserDataKnowledge::setRecipeKnowledge(r, 10, true);
    UserDataKnowledge::setRecipeKnowledge(11, 9, true);
    // The development level is the milestone count, not the points beside it.
    UserDataShop::getDevelopCategoryData(44)->nextMilestone = 6;
    UserDataShop::getDevelopCategoryData(43)->level = 300;
    // Shops 2 and 5 sell category 4, shop 3 another.
    UserDataShop::Table shops;
    shops.shopGroup = {0, 0, 4, 1, 0, 4};
    UserDataShop::setTable(shops);
    UserDataShop::addShopTally(2, 30);
    UserDataShop::addShopTally(5, 15);
    UserDataShop::addShopTally(3, 100);
    // Field maps 30 and 31 lie in area 7.
    FMDataFieldMapXml::deleteInstance();
    FMDataFieldMapXml* maps = FMDataFieldMapXml::getInstance();
    maps->fieldMapInfos2.resize(32, FMDataFieldMapXml::FieldMapInfo2{});
    for (auto& info : maps->fieldMapInfos2) info.area = -1;
    maps->fieldMapInfos2[30].area = 7;
    maps->fieldMapInfos2[31].area = 7;
    UserDataKnowledge::setFieldMapKnowledge(31, 4, true);
    // Character 0 (the alchemist) is party member 2 and wears item 77.
    PartyXml::deleteInstance();
    tablefixture::MemoryReader reader;
    for (int i = 0; i < PartyXml::kFileCount; ++i)
        reader.put(std::string("ROOT:") + PartyXml::kFiles[i] + ".e",
                   itemwriter::encode(itemwriter::xmlTable(
                       i == 0 ? std::vector<itemwriter::Row>{{{"charaTag", "CHARA_KNIGHT"}},
                                                             {{"charaTag", "CHARA_HUNTER"}},
                                                             {{"charaTag", "CHARA_ALCHEMIST"}}}
                              : std::vector<itemwriter::Row>{})));
    ASSERT_TRUE(PartyXml::getInstance()->loadAll());
    UserDataParty::reset();
    UserDataParty::getParty(2)->equip[5] = ItemUnit(77);
    UserDataParty::getParty(2)->counter = 12;
    EventConditionWorld world;
    world.isPatchApplied = [](uint32_t n) { return n == 22; };
    setEventConditionWorld(world);

    struct Case {
        const char* name;
        Words list;
        bool expected;
    };
    const Case cases[] = {
        {"map at least", {0x70000032u, 30, 2}, true},
        {"map at most", {0x70000033u, 30, 1}, false},
        {"map equal", {0x70000034u, 30, 2}, true},
        {"map beyond the maps reads -1", {0x70000033u, 353, uint32_t(-1)}, true},
        {"enemy equal", {0x7000003Au, 139, 4}, true},
        {"enemy beyond the monsters reads -1", {0x7000003Au, 140, uint32_t(-1)}, true},
        {"equipment worn", {0x70000046u, 0, 77}, true},
        {"equipment not worn", {0x70000046u, 0, 78}, false},
        {"equipment without a party record", {0x70000046u, 9, 77}, false},
        {"mastered recipes at least 2", {0x7000004Eu, 2}, true},
        {"mastered recipes at least 3", {0x7000004Eu, 3}, false},
        {"a development category at 6", {0x70000059u, 6}, true},
        {"no development category at 7", {0x70000059u, 7}, false},
        {"adventure count at least", {0x70000012u, 0, 12}, true},
        {"adventure count at most", {0x70000013u, 0, 11}, false},
        {"adventure count equal", {0x70000014u, 0, 12}, true},
        {"adventure count without a party record", {0x70000013u, 9, 99}, false},
        {"area knowledge is its best map", {0x70000037u, 7, 4}, true},
        {"area knowledge at most", {0x70000036u, 7, 3}, false},
        {"area knowledge of an empty area", {0x70000035u, 8, 1}, false},
        {"area beyond the areas reads 0", {0x70000037u, 51, 0}, true},
        {"total buy of a category's shops", {0x70000047u, 4, 45}, true},
        {"total buy short of the amount", {0x70000047u, 4, 46}, false},
        {"patch applied", {0x70000048u, 22}, true},
        {"patch not applied", {0x70000048u, 21}, false},
        {"patch beyond the records", {0x70000048u, 23}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(holds(c.list), c.expected) << c.name;
    UserDataParty::reset();
    PartyXml::deleteInstance();
    UserDataShop::setTable(UserDataShop::Table{});
    UserDataShop::initialize();
    UserDataKnowledge::clear();
    FMDataFieldMapXml::deleteInstance();
}

TEST_F(EventConditions, MixQualityHoldsOnlyWithARegisteredResult) {
    ObjectRegistry registry;
    int result = 0;
    EXPECT_FALSE(holds({0x70000043u, 0}));
    registry.append(1, &result);
    EXPECT_TRUE(holds({0x70000043u, 0}));
    EXPECT_TRUE(holds({0x70000043u, uint32_t(-5)}));
    EXPECT_FALSE(holds({0x70000043u, 1}));
    registry.remove(1, &result);
    EXPECT_FALSE(holds({0x70000043u, 0}));
}

TEST_F(EventConditions, TriggersMatchTheOccasion) {
    EventConditionWorld world;
    world.fieldMapArea = [](int32_t map) { return map == 3 ? 0 : 2; };
    setEventConditionWorld(world);
    position = Vector4{50, 90000, 50, 0};
    struct Case {
        const char* name;
        Words list;
        int32_t group;
        std::vector<uint32_t> params;
        bool expected;
    };
    const Case cases[] = {
        {"item get", {0x70000068u, 11}, 5, {11}, true},
        {"item get other", {0x70000068u, 11}, 5, {12}, false},
        {"item get in a field check", {0x70000068u, 11}, 2, {11}, false},
        {"any", {0x70000068u, kEventArgAny}, 5, {99}, true},
        {"special needs special", {0x70000068u, kEventArgSpecial}, 5, {99}, false},
        {"program exec", {0x7000007Bu}, 24, {1}, true},
        {"program exec empty", {0x7000007Bu}, 24, {}, false},
        {"field map special skips area 0", {0x70000061u, kEventArgSpecial}, 2, {3}, false},
        {"field map special", {0x70000061u, kEventArgSpecial}, 2, {4}, true},
        {"box with swapped corners", {0x70000062u, 4, 2000, 0, 2000, 0, 100000, 0}, 2, {4}, true},
        {"circle ignores height", {0x70000063u, 4, 0, 0, 0, 1}, 2, {4}, true},
        {"sphere counts height", {0x70000064u, 4, 0, 0, 0, 1}, 2, {4}, false},
        {"map pair", {0x7000005Bu, 1, kEventArgAny, 0, kEventArgSpecial}, 0, {1, 7, 0, 4}, true},
        {"map pair special on area 0",
         {0x7000005Bu, 1, kEventArgAny, 0, kEventArgSpecial},
         0,
         {1, 7, 0, 3},
         false},
        {"quest count", {0x70000080u, 3}, 29, {4}, true},
        {"vantrel item return", {0x70000079u}, 22, {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(holds(c.list, c.group, c.params), c.expected) << c.name;
}

TEST_F(EventConditions, TheStoryWindowClosesSideEvents) {
    UserDataEvent::riseEvent(151, 1, 0);
    EXPECT_FALSE(holds({0x70000050u}, -1, {}, 600));
    EXPECT_TRUE(holds({0x70000050u}, -1, {}, 692));
    EXPECT_TRUE(holds({0x70000050u}, -1, {}, 300));
    UserDataEvent::riseEvent(152, 1, 0);
    EXPECT_TRUE(holds({0x70000050u}, -1, {}, 600));
}

class EventChecks : public eventfixture::EventRun {
protected:
    void SetUp() override {
        EventRun::SetUp();
        UserDataDate::setDay(eventDayCount(1, 6, 15));
    }
    void TearDown() override {
        EventCheck::destroyTables();
        EventRun::TearDown();
    }
    void load(const std::vector<testsupport::EcdRecord>& records) {
        const auto bytes = testsupport::writeEcd(records);
        ASSERT_TRUE(EventCheck::parseTables(bytes.data(), bytes.size()));
    }
    static testsupport::EcdRecord record(int32_t priority, std::vector<std::vector<uint32_t>> lists) {
        testsupport::EcdRecord r;
        r.priority = priority;
        r.lists = std::move(lists);
        return r;
    }
};

TEST_F(EventChecks, TheHighestPriorityWinsAndEqualOnesShareTheDraw) {
    const Words talk{0x7000006Du, 5};
    load({record(5, {{}, talk}), record(5, {{}, talk, talk}), record(4, {{}, talk}),
          record(6, {{0x7000001Eu, 9}, talk})});
    const auto* entries = EventCheck::getGroupEntries(10);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ((*entries)[0].eventNo, 3);
    EXPECT_EQ((*entries)[1].eventNo, 0);
    EXPECT_EQ((*entries)[2].eventNo, 1);
    EXPECT_EQ((*entries)[3].listNo, 2);

    std::map<int32_t, int> chosen;
    randSeed(1234);
    for (int i = 0; i < 200; ++i) {
        const EventStartOption o = EventCheck::checkGroup(10, {5}, false);
        ++chosen[o.eventNo];
        if (o.eventNo == 1) {
            EXPECT_EQ(o.listNo, 1);  // its first passing list
        }
    }
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_GT(chosen[0], 60);
    EXPECT_GT(chosen[1], 60);

    UserDataEvent::riseEvent(9, 1, 0);  // event 3's prerequisite
    EXPECT_EQ(EventCheck::checkGroup(10, {5}, false).eventNo, 3);
    EXPECT_EQ(EventCheck::checkGroup(10, {6}, false).eventNo, -1);
    EventCheck::setCheckDisabled(true);
    EXPECT_EQ(EventCheck::checkGroup(10, {5}, false).eventNo, -1);
    EventCheck::setCheckDisabled(false);
}

TEST_F(EventChecks, RecordGates) {
    auto r = record(1, {{}, {0x70000075u}});
    r.repeatable = 0;
    auto flagged = record(1, {{}, {0x70000075u}});
    flagged.needsFlag1 = 1;
    auto dated = record(1, {{}, {0x70000075u}});
    dated.start[0] = 1, dated.start[1] = 6, dated.start[2] = 16;
    auto ends = record(1, {{}, {0x70000075u}});
    ends.start[0] = ends.start[1] = ends.start[2] = 0;  // no start limit
    ends.end[0] = 1, ends.end[1] = 6, ends.end[2] = 15;
    auto noLists = record(9, {});
    load({r, flagged, dated, ends, noLists});
    std::map<int32_t, int> seen;
    randSeed(7);
    for (int i = 0; i < 60; ++i) ++seen[EventCheck::checkGroup(18, {}, false).eventNo];
    EXPECT_EQ(seen.count(0), 1u);
    EXPECT_EQ(seen.count(1), 0u);
    EXPECT_EQ(seen.count(2), 0u);
    EXPECT_EQ(seen.count(3), 1u);
    UserDataEvent::riseEvent(0, 1, 0);
    UserDataEvent::setEventFlag(1, 1);
    seen.clear();
    for (int i = 0; i < 60; ++i) ++seen[EventCheck::checkGroup(18, {}, false).eventNo];
    EXPECT_EQ(seen.count(0), 0u);
    EXPECT_EQ(seen.count(1), 1u);
    EXPECT_NE(EventCheck::getGroupEntries(-1), nullptr);
}

TEST_F(EventChecks, TheItemFlagOnlyBlocksQualityConditionsOfTwoListRecords) {
    EventConditionWorld world;
    world.countItems = [](int32_t, int32_t, int32_t) { return 5; };
    setEventConditionWorld(world);
    const Words quality{0x70000006u, 1, 0, 100, 1, 0x70000061u, kEventArgAny};
    load({record(1, {{}, quality})});
    EXPECT_EQ(EventCheck::checkGroupAt(2, {4}, Vector4{0, 0, 0, 0}, false, false).eventNo, 0);
    EXPECT_EQ(EventCheck::checkGroupAt(2, {4}, Vector4{0, 0, 0, 0}, true, false).eventNo, -1);
    load({record(1, {{}, {0x70000061u, kEventArgAny, 0x70000006u, 1, 0, 100, 1}})});
    EXPECT_EQ(EventCheck::checkGroupAt(2, {4}, Vector4{0, 0, 0, 0}, true, false).eventNo, 0);
    setEventConditionWorld(EventConditionWorld{});
}

TEST_F(EventChecks, ForgedCountsFailAndAnEndedEventTriggersTheNext) {
    auto bytes = testsupport::writeEcd({record(1, {{}, {0x7000006Cu, 0}})});
    testsupport::patchEventWord(bytes, 0, 0x7FFFFFFF);
    EXPECT_FALSE(EventCheck::parseTables(bytes.data(), bytes.size()));
    EXPECT_EQ(EventCheck::getEventCheckData(0), nullptr);
    bytes = testsupport::writeEcd({record(1, {{}, {0x7000006Cu, 0}})});
    testsupport::patchEventWord(bytes, 4 + 56 + 4, 0x10000000);  // first list's word count
    EXPECT_FALSE(EventCheck::parseTables(bytes.data(), bytes.size()));

    // Event 1 starts when event 0 ends.
    load({record(1, {}), record(1, {{}, {0x7000006Cu, 0}})});
    events().pushEventNo(0, 1);
    runUntilIdle();
    EXPECT_EQ(UserDataEvent::getExecFlag(1), 1);
    EXPECT_FALSE(events().isEventExec());
}

TEST(EventCheckPrecheck, RelaxedModeAcceptsOccasions) {
    UserDataEvent::initialize();
    const auto bytes =
        testsupport::writeEcd({{0, 1, 1, 0, 0, {0, 0, 0}, {0, 0, 0}, {{0x7000001Eu, 3}, {0x70000068u, 1}}},
                               {0, 1, 1, 0, 0, {0, 0, 0}, {0, 0, 0}, {{}, {0x7000006Cu, 0}}}});
    ASSERT_TRUE(EventCheck::parseTables(bytes.data(), bytes.size()));
    EXPECT_FALSE(EventCheck::precheckEvent(0));
    UserDataEvent::riseEvent(3, 1, 0);
    EXPECT_TRUE(EventCheck::precheckEvent(0));
    EXPECT_FALSE(EventCheck::precheckEvent(1));  // the event-end trigger never holds here
    EXPECT_FALSE(EventCheck::precheckEvent(2079));
    EventCheck::destroyTables();
}

}  // namespace
