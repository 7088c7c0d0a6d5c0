// The battle set-up record: encounter rows, the party of the squad or the
// fixed-party table, and the encounter table's key lookups.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/Random.h"
#include "game/battle/BtlInit.h"
#include "game/battle/EnemyTable.h"
#include "game/chara/Squad.h"
#include "game/data/battle/EnemyFixture.h"
#include "game/save/UserDataParty.h"

namespace {

using fieldtest::capturedLog;
using fieldtest::table;
using EnemyRow = std::array<std::int32_t, EnemyTable::kFieldCount>;

// key, kind, min, max, groups {id, num} x3, init points x3, result, bonus,
// treasure, rate, extra, fix party.
EnemyRow row(std::int32_t min, std::int32_t max, std::array<std::int32_t, 6> groups,
             std::array<std::int32_t, 3> points = {0, -1, -1}, std::int32_t fixParty = -1) {
    return {7,         3,         min,       max,       groups[0], groups[1], groups[2],
            groups[3], groups[4], groups[5], points[0], points[1], points[2], 11,
            5,         40,        25,        99,        fixParty};
}

class BtlInitTest : public enemytest::EnemyTableTest {
protected:
    void SetUp() override {
        EnemyTableTest::SetUp();
        UserDataParty::reset();
        randSeed(5489);
        // Status rows: 0 monster 0 level index 0, 1 monster 0 level index 1,
        // 2 and 3 monster 1.
        putAll();
        putEncoded(0, table({R"(monster_tag="MONSTER_GEN_000")", R"(monster_tag="MONSTER_GEN_001")"}));
        putEncoded(1, table({R"(monster_tag="MONSTER_GEN_000" lv="3")", R"(lv="9")",
                             R"(monster_tag="MONSTER_GEN_001" lv="4")", R"(lv="1")"}));
        ASSERT_TRUE(EnemyXml::getInstance()->loadAll());
    }
    void TearDown() override {
        UserDataParty::reset();
        EnemyTableTest::TearDown();
    }
    static std::vector<std::pair<std::uint32_t, std::uint32_t>> monsters(const BtlInit& init) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        for (const BtlInitMonster& m : init.monsterList) out.push_back({m.monsterIndex, m.level});
        return out;
    }
    static std::vector<std::pair<std::uint32_t, std::uint32_t>> party(const BtlInit& init) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        for (const BtlInitParty& p : init.partyList) out.push_back({p.partyIndex, p.slot});
        return out;
    }
};

TEST_F(BtlInitTest, DrawnTotalCapsTheGroupsInOrder) {
    using V = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    struct Case {
        EnemyRow r;
        V expected;
    };
    const Case cases[] = {
        // One monster drawn from three groups of two: the first group's.
        {row(1, 1, {1, 2, 2, 2, 0, 2}), V{{0, 1}}},
        // Three drawn: the first group fills two, the second one.
        {row(3, 3, {1, 2, 2, 2, 0, 2}), V{{0, 1}, {0, 1}, {1, 0}}},
        // The groups hold fewer than drawn: only their sum.
        {row(3, 3, {2, 1, -1, 5, 0, 1}), V{{1, 0}, {0, 0}}},
        // Group ids past the table and -1 add nothing.
        {row(3, 3, {217, 2, -1, 2, 300, 2}), V{}},
        // Key 0 and group 0 are real.
        {row(2, 2, {0, 1, -1, 0, 0, 1}), V{{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        BtlInit init;
        init.setEncountData(c.r.data());
        EXPECT_EQ(monsters(init), c.expected);
    }
}

TEST_F(BtlInitTest, RowValuesAndStartPointCandidates) {
    BtlInit init;
    init.setEncountData(row(1, 1, {-1, 0, -1, 0, -1, 0}, {9, -1, 4}, 1).data());
    EXPECT_EQ(init.enemyKey, 7);
    EXPECT_EQ(init.encountKind, 3);
    EXPECT_EQ(init.resultValue, 11);
    EXPECT_EQ(init.levelBonus, 5);
    EXPECT_EQ(init.treasureIndex, 40);
    EXPECT_EQ(init.treasureRate, 25);
    EXPECT_EQ(init.extraValue, 99);
    EXPECT_EQ(init.fixPartyIndex, 1);
    for (int i = 0; i < 20; ++i) {
        BtlInit again;
        again.setEncountData(row(1, 1, {-1, 0, -1, 0, -1, 0}, {9, -1, 4}).data());
        EXPECT_EQ(again.initPointIndex, 4);
    }
    EXPECT_EQ(assertions(), 0);

    BtlInit none;
    none.setEncountData(row(1, 1, {-1, 0, -1, 0, -1, 0}, {8, -1, -3}).data());
    EXPECT_EQ(none.initPointIndex, -1);
    EXPECT_EQ(assertions(), 1);
    EXPECT_NE(capturedLog().find("BtlInit::setEncountData"), std::string::npos);
}

TEST_F(BtlInitTest, FixedPartySortsBySlotRankAndKeepsItsLeader) {
    BtlInit init;
    init.fixPartyIndex = 1;
    init.setupParty();
    using V = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(party(init), (V{{0, 0}, {3, 1}, {4, 2}}));
    EXPECT_EQ(init.leaderIndex, 0);
    init.sortParty();
    EXPECT_EQ(party(init), (V{{3, 1}, {0, 0}, {4, 2}}));
    EXPECT_FALSE(init.addPartyFix(2));
    EXPECT_FALSE(init.addPartyFix(-1));
}

TEST_F(BtlInitTest, SquadPartyAndItsLeaderSlot) {
    using V = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    UserDataParty::setBattleMember(0, 2);
    UserDataParty::setBattleMember(2, 6);
    UserDataParty::setBattleMember(3, 1);
    Squad::setControllerIndex(2);
    {
        BtlInit init;
        init.setupParty();
        EXPECT_EQ(party(init), (V{{2, 0}, {6, 2}, {1, 3}}));
        EXPECT_EQ(init.leaderIndex, 6);
    }
    {
        // The leader slot is empty: no leader.
        Squad::setControllerIndex(1);
        BtlInit init;
        init.fixPartyIndex = 5;  // not a fixed-party row: the squad is used
        init.setupParty();
        EXPECT_EQ(party(init), (V{{2, 0}, {6, 2}, {1, 3}}));
        EXPECT_EQ(init.leaderIndex, -1);
    }
}

TEST_F(BtlInitTest, EncounterTableKeysAndFactory) {
    // EnemyRow 0 is the one the table lists; the rows it leaves out are no
    // encounter and belong to no key.
    const std::int32_t* empty = EnemyTable::getData(537);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[EnemyTable::kEnemyKey], -1);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(empty[EnemyTable::kGroupId0 + 2 * g], -1);
    EXPECT_EQ(EnemyTable::getData(538), nullptr);

    std::vector<std::uint32_t> rows;
    EXPECT_TRUE(EnemyTable::getIndexList(0, rows));
    EXPECT_EQ(rows, (std::vector<std::uint32_t>{0}));
    rows.clear();
    EXPECT_FALSE(EnemyTable::getIndexList(-1, rows));
    EXPECT_EQ(EnemyTable::pickRow(0), 0);
    EXPECT_EQ(EnemyTable::pickRow(-1), -1);
    EXPECT_EQ(EnemyTable::pickRow(123456), -1);

    UserDataParty::setBattleMember(1, 4);
    Squad::setControllerIndex(1);
    std::unique_ptr<BtlInit> none(EnemyTable::createBtlInitByKey(123456));
    EXPECT_TRUE(none->monsterList.empty());
    EXPECT_EQ(none->enemyKey, -1);
    EXPECT_EQ(none->leaderIndex, 4);  // the party is still set up
    ASSERT_FALSE(none->partyList.empty());
    EXPECT_EQ(party(*none).back(), (std::pair<std::uint32_t, std::uint32_t>{4, 1}));

    const EnemyTable::FixPartyRow* fix = EnemyTable::getSmallData(0);
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->member[1], 5);
    EXPECT_EQ(EnemyTable::getSmallData(2), nullptr);
}

TEST(BtlReturn, ResetAndMemberFlags) {
    BtlReturn r;
    r.result = 3;
    r.afterValue = 2;
    r.memberFlags[4] = 0;
    EXPECT_EQ(r.getMemberFlag(4), 0);
    EXPECT_EQ(r.getMemberFlag(10), 0);
    r.reset();
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.afterValue, 0);
    EXPECT_EQ(r.getMemberFlag(4), 1);
}

}  // namespace
