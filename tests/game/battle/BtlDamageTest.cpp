#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlDamage.h"
#include "game/battle/BtlStatusEffect.h"

namespace {

struct BtlDamageTest : ::testing::Test {
    void SetUp() override {
        BtlStatus::clearTable();
        randSeed(5489);
    }
    void TearDown() override { BtlStatus::clearTable(); }
    RecordingServices services;
};

TEST_F(BtlDamageTest, HpDamageIsGuardedAndClamped) {
    TestChara target(1);
    target.setPools(20000000, 20000000);
    struct Row {
        std::int32_t guard, damage, expected;
    };
    const Row rows[] = {{100, 500, 1}, {0, 12000000, 9999999}, {0, 0, 1},
                        {0, -40, 1},   {50, 301, 150},         {0, 9999999, 9999999}};
    for (const Row& r : rows) {
        target.values().guardPercent = r.guard;
        BtlDamageHp hit(nullptr, nullptr, &target, r.damage, -1, false, -1, -1);
        EXPECT_EQ(hit.damage, r.expected) << r.guard << " " << r.damage;
    }
    target.values().guardPercent = 0;
    BtlDamageHp hit(nullptr, nullptr, &target, 12000000, -1, true, -1, -1);
    hit.exec();
    EXPECT_EQ(target.getRawParam(1), 20000000 - 9999999);
    EXPECT_TRUE(target.getFlag(btl::STATE_HIT));
    EXPECT_EQ(services.numbers.back(), std::make_pair(9999999, 0));
}

TEST_F(BtlDamageTest, CounterPowerSumsTheDamageTaken) {
    TestChara target(0);
    target.setPools(500, 500);
    target.values().counterPower = 1;
    BtlDamageHp a(nullptr, nullptr, &target, 30, -1, false, -1, -1);
    BtlDamageMp b(nullptr, nullptr, &target, 12);
    EXPECT_EQ(target.values().counterTotal, 42);
    b.exec();
    EXPECT_EQ(target.getRawParam(2), 38);
}

TEST_F(BtlDamageTest, CurseTurnsHealingIntoDamage) {
    BtlStatus::setRecord(2, BtlStatusRecord{});
    TestChara receiver;
    receiver.setPools(300, 500);
    receiver.getStatusA().add(2, 1, 50, 3);
    BtlDamageRecoveryHp heal(nullptr, nullptr, &receiver, 200);
    EXPECT_EQ(heal.amount, -100);
    heal.exec();
    EXPECT_EQ(receiver.getRawParam(1), 200);

    receiver.getStatusA().clear();
    receiver.getStatusA().add(2, 1, 0, 3);
    BtlDamageRecoveryHp none(nullptr, nullptr, &receiver, 200);
    none.exec();
    EXPECT_EQ(receiver.getRawParam(1), 200);

    receiver.getStatusA().clear();
    BtlDamageRecoveryHp plain(nullptr, nullptr, &receiver, 0);
    EXPECT_EQ(plain.amount, 1);
    BtlDamageRecoveryMp mp(nullptr, nullptr, &receiver, -5);
    EXPECT_EQ(mp.amount, 1);
}

using Pair = std::pair<std::int32_t, std::int32_t>;

TEST_F(BtlDamageTest, HitsAreRecordedReportedAndFollowedByTheHud) {
    TestChara monster(1), member(0), actor(2);
    for (TestChara* t : {&monster, &member, &actor}) t->setPools(500, 500);
    member.setPartySlot(2);

    BtlDamageHp(nullptr, &monster, &member, 40, -1, false, -1, -1).exec();
    EXPECT_EQ(services.damageRecords, (std::vector<std::pair<std::int32_t, bool>>{{40, false}}));
    EXPECT_EQ(services.damageReports, std::vector<Pair>{Pair(40, 1)});
    ASSERT_FALSE(services.panelRefreshes.empty());
    EXPECT_EQ(services.panelRefreshes.back(), 2);

    BtlDamageHp(nullptr, &member, &monster, 30, -1, false, -1, -1).exec();
    EXPECT_EQ(services.damageReports.back(), Pair(30, 0));
    EXPECT_EQ(services.monsterHudRefreshes, std::vector<BtlChara*>{&monster});

    // Effect actors are recorded but not reported; without an attacker a
    // hit is neither.
    BtlDamageHp(nullptr, &member, &actor, 7, -1, false, -1, -1).exec();
    EXPECT_EQ(services.damageRecords.size(), 3u);
    EXPECT_EQ(services.damageReports.size(), 2u);
    BtlDamageHp(nullptr, nullptr, &member, 5, -1, false, -1, -1).exec();
    EXPECT_EQ(services.damageRecords.size(), 3u);
    BtlDamageHpPoison(nullptr, &monster, &member, 9, -1, false).exec();
    EXPECT_EQ(services.damageRecords.back(), std::make_pair(9, true));
}

TEST_F(BtlDamageTest, GuardWindowHitsRefreshTheBreakStateAndPayTheGuardOnce) {
    TestChara monster(1), member(0);
    for (TestChara* t : {&monster, &member}) t->setPools(500, 500);
    member.setFlag(btl::STATE_GUARD_STARTED, true);
    // Outside the guard window the mark stays.
    BtlDamageHp(nullptr, &monster, &member, 10, -1, false, -1, -1).exec();
    EXPECT_TRUE(services.actionPoints.empty());
    member.setFlag(btl::STATE_GUARD_WINDOW, true);
    BtlDamageMp(nullptr, &monster, &member, 10).exec();
    EXPECT_EQ(services.actionPoints, std::vector<Pair>{Pair(0, 6)});
    EXPECT_FALSE(member.getFlag(btl::STATE_GUARD_STARTED));
    BtlDamageHp(nullptr, &monster, &member, 10, -1, false, -1, -1).exec();
    EXPECT_EQ(services.actionPoints.size(), 1u);
}

TEST_F(BtlDamageTest, HealsAreRecordedOnTheGiverAndReportedBetweenMembers) {
    BtlStatus::setRecord(2, BtlStatusRecord{});
    TestChara healer(0), member(0), monster(1);
    for (TestChara* t : {&healer, &member, &monster}) t->setPools(100, 500);
    healer.setActionRecord(0, 3, 1, -1, 1, 1);

    BtlDamageRecoveryHp(nullptr, &healer, &member, 50).exec();
    BtlDamageRecoveryMp(nullptr, &healer, &member, 8).exec();
    BtlDamageRecoveryHp(nullptr, &healer, &monster, 20).exec();
    BtlDamageRecoveryHp(nullptr, &healer, &member, 30, true).exec();
    ASSERT_EQ(healer.getHealRecords().size(), 3u);
    EXPECT_EQ(healer.getHealRecords()[0].receiver, &member);
    EXPECT_EQ(healer.getHealRecords()[0].kind, BtlChara::HEAL_HP);
    EXPECT_EQ(healer.getHealRecords()[1].kind, BtlChara::HEAL_MP);
    EXPECT_EQ(healer.getHealRecords()[2].receiver, &monster);
    EXPECT_EQ(services.healReports, (std::vector<Pair>{{50, 0}, {0, 8}}));

    // A curse turns the heal into damage: no record.
    member.getStatusA().add(2, 1, 50, 3);
    BtlDamageRecoveryHp(nullptr, &healer, &member, 40).exec();
    EXPECT_EQ(healer.getHealRecords().size(), 3u);

    // A removed receiver is forgotten; a new action starts afresh.
    healer.forgetChara(&monster);
    EXPECT_EQ(healer.getHealRecords().size(), 2u);
    healer.setActionRecord(0, 4, 1, -1, 1, 1);
    EXPECT_TRUE(healer.getHealRecords().empty());
}

TEST_F(BtlDamageTest, HealOutOfPinchRunsThePinchEnd) {
    TestChara healer(0), member(0);
    healer.setPools(100, 100);
    member.setPools(20, 100);
    member.setPartySlot(1);
    BtlDamageRecoveryHpWithEff(nullptr, &healer, &member, 1).exec();
    EXPECT_TRUE(member.isPinch());
    EXPECT_TRUE(services.panelRefreshes.empty());
    BtlDamageRecoveryHpWithEff(nullptr, &healer, &member, 50).exec();
    EXPECT_FALSE(member.isPinch());
    EXPECT_EQ(services.panelRefreshes, std::vector<std::int32_t>{1});
    // Healing a character that was not in a pinch ends nothing.
    BtlDamageRecoveryHpWithEff(nullptr, &healer, &member, 5).exec();
    EXPECT_EQ(services.panelRefreshes.size(), 1u);
}

TEST_F(BtlDamageTest, ReviveOnlyRaisesTheFallen) {
    TestChara c;
    c.setPools(0, 400);
    c.setFlag(btl::STATE_ALIVE, false);
    BtlDamageRevive revive(nullptr, &c, 25);
    EXPECT_EQ(revive.amount, 100);
    revive.exec();
    EXPECT_EQ(c.getRawParam(1), 100);
    EXPECT_EQ(c.values().revived, 1);
    EXPECT_EQ(services.notices.back(), 39);

    c.setFlag(btl::STATE_ALIVE, true);
    BtlDamageRevive again(nullptr, &c, 25);
    again.exec();
    EXPECT_EQ(c.getRawParam(1), 100);
    EXPECT_EQ(services.notices.back(), 52);
}

TEST_F(BtlDamageTest, BuffByStatusKindAddsTheStatusForItsTurns) {
    BtlStatus::setRecord(34, BtlStatusRecord{});
    TestChara c;
    c.setPools(100, 100);
    c.setBaseParam(7, 100);
    c.refreshParam();
    BtlDamageBuff buff(nullptr, &c, &c, BtlDamageBuff::StatusKind{34}, 20, 0, 3);
    EXPECT_TRUE(buff.success);
    buff.exec();
    ASSERT_TRUE(c.hasStatus(34));
    EXPECT_FLOAT_EQ(c.getStatusA().at(0)->timeMax, 150.0f);
    EXPECT_EQ(c.getRawParam(7), 120);
    EXPECT_EQ(services.notices.back(), 13);
    EXPECT_EQ(c.values().givenBuffMask, 1u);
}

TEST_F(BtlDamageTest, BuffWithoutTimeTakesItFromTheGiversSkill) {
    BtlStatus::setRecord(34, BtlStatusRecord{});
    SkillXml::destroyInstance();
    SkillXml::SkillStatusTimeData times{};
    times.status[0] = 9;
    times.status[1] = 34;
    times.status[2] = -1;
    times.time[0] = 4;
    times.time[1] = 6;
    times.time[2] = 0;
    SkillXml::getInstance()->skillStatusTimes[5] = times;
    times.time[1] = -2;
    SkillXml::getInstance()->skillStatusTimes[6] = times;

    struct Row {
        std::int32_t recordKind, skill, time, expected;
    };
    // Only a skill in use with a positive time for the kind fills a time
    // below 1.
    const Row rows[] = {{0, 5, 0, 6}, {0, 5, -1, 6}, {0, 5, 3, 3}, {1, 5, 0, 0},
                        {0, 6, 0, 0}, {0, 7, 0, 0},  {0, -1, 0, 0}};
    for (const Row& r : rows) {
        TestChara giver, receiver;
        giver.setPools(100, 100);
        receiver.setPools(100, 100);
        giver.setActionRecord(r.recordKind, r.skill, 0, 1, 1, 1);
        BtlDamageBuff buff(nullptr, &giver, &receiver, BtlDamageBuff::StatusKind{34}, 20, 0, r.time);
        EXPECT_EQ(buff.time, r.expected) << r.recordKind << " " << r.skill << " " << r.time;
    }
    SkillXml::destroyInstance();
}

TEST_F(BtlDamageTest, SuccessfulBuffsAreListedOnTheGiver) {
    BtlStatus::setRecord(34, BtlStatusRecord{});
    BtlStatus::setRecord(36, BtlStatusRecord{});
    TestChara giver(0), ally(0), other(0);
    for (TestChara* t : {&giver, &ally, &other}) t->setPools(100, 100);
    BtlDamageBuff(nullptr, &giver, &ally, BtlDamageBuff::StatusKind{36}, 10, 2, 3).exec();
    BtlDamageBuff(nullptr, &giver, &other, BtlDamageBuff::StatusKind{34}, 10, 2, 3).exec();
    std::vector<std::int32_t> kinds;
    giver.copyGivenStatusKinds(kinds);
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{36, 34}));
    EXPECT_EQ(giver.getGivenStatuses()[1].receiver, &other);
    giver.forgetChara(&ally);
    kinds.clear();
    giver.copyGivenStatusKinds(kinds);
    EXPECT_EQ(kinds, std::vector<std::int32_t>{34});
}

TEST_F(BtlDamageTest, MonsterResistanceMakesDebuffsFailOrImmune) {
    TestChara m(1);
    m.setPools(100, 100);
    m.resist[10] = 100;
    BtlDamageBuff immune(nullptr, nullptr, &m, BtlDamageBuff::StatusKind{10}, -10, 0, 3);
    EXPECT_TRUE(immune.immune);
    immune.exec();
    EXPECT_FALSE(m.hasStatus(10));
    EXPECT_EQ(services.notices.back(), 53);

    // Spirit levels only rise.
    BtlStatus::setRecord(53, BtlStatusRecord{});
    m.getStatusA().add(53, 0, 0, 3);
    BtlDamageBuff lower(nullptr, nullptr, &m, BtlDamageBuff::StatusKind{52}, 1, 0, 3);
    EXPECT_FALSE(lower.success);
    BtlDamageBuff higher(nullptr, nullptr, &m, BtlDamageBuff::StatusKind{54}, 3, 0, 3);
    EXPECT_TRUE(higher.success);
}

TEST_F(BtlDamageTest, DeathAgainstAMonsterResistingFully) {
    TestChara m(1);
    m.setPools(100, 100);
    m.deathResist = 100;
    BtlDamageDeath death(nullptr, &m, 100, false);
    EXPECT_TRUE(death.immune);
    death.exec();
    EXPECT_TRUE(m.isAlive());
    EXPECT_EQ(services.notices.back(), 53);

    BtlDamageDeath forced(nullptr, &m, 0, true);
    forced.exec();
    EXPECT_FALSE(m.isAlive());
    EXPECT_EQ(services.notices.back(), 38);
}

TEST_F(BtlDamageTest, AutoReviveNeedsItsEffectAndRunsOncePerTurn) {
    TestChara c;
    c.setPools(0, 200);
    c.setFlag(btl::STATE_ALIVE, false);
    c.setRawParam(28, 100);
    EXPECT_FALSE(c.tryAutoRevive());
    EXPECT_EQ(c.getRawParam(1), 0);

    TestChara d;
    d.setPools(0, 200);
    d.setFlag(btl::STATE_ALIVE, false);
    d.giveEffect(102, 50, 100);
    EXPECT_TRUE(d.tryAutoRevive());
    EXPECT_EQ(d.getRawParam(1), 100);
    d.subHp(100);
    d.setFlag(btl::STATE_ALIVE, false);
    EXPECT_FALSE(d.tryAutoRevive());
}

TEST_F(BtlDamageTest, TurnEndHealsOrPoisonsByParameter24) {
    TestChara c(0);
    c.setPools(100, 200);
    c.setRawParam(24, 30);
    c.setFlag(btl::STATE_HIT, true);
    EXPECT_TRUE(c.execTurnEnd());
    EXPECT_EQ(c.getRawParam(1), 130);
    EXPECT_TRUE(c.getFlag(btl::STATE_HIT));

    TestChara e(2);
    e.setPools(100, 200);
    e.setRawParam(24, 30);
    EXPECT_FALSE(e.execTurnEnd());
}

TEST_F(BtlDamageTest, RegenerationHealsAPercentOfMaximumHp) {
    BtlStatus::setRecord(22, BtlStatusRecord{});
    TestChara c;
    c.setPools(10, 50);
    EXPECT_FALSE(c.execRegenStatus());
    c.getStatusA().add(22, 1, 0, 3);  // 1 percent of 50 rounds to 0: at least 1
    EXPECT_TRUE(c.execRegenStatus());
    EXPECT_EQ(c.getRawParam(1), 11);
}

TEST_F(BtlDamageTest, NamedEffectKindsMapToStatusKinds) {
    const std::int32_t critical = btl::actKind("ACT_CHANGE_CRITICAL");
    const std::int32_t up = btl::actKind("ACT_UP_RESIST_RANK");
    if (critical < 0 || up < 0) GTEST_SKIP() << "act names not listed in this build";
    EXPECT_EQ(btl::getStatusKindOfAct(critical, 0), 15u);
    EXPECT_EQ(btl::getStatusKindOfAct(critical, 5), 39u);
    EXPECT_EQ(btl::getStatusKindOfAct(up, 2), 44u);
    EXPECT_EQ(btl::getStatusKindOfAct(up, 6), 0xFFFFFFFFu);
    EXPECT_EQ(btl::getStatusKindOfAct(-1, 0), 0xFFFFFFFFu);
}

TEST_F(BtlDamageTest, RandomAilmentsAreDistinct) {
    if (btl::actKind("ACT_BAD_POISON") < 0) GTEST_SKIP() << "act names not listed in this build";
    for (int round = 0; round < 20; ++round) {
        std::vector<std::int32_t> drawn = btl::drawRandomAilments(5);
        ASSERT_EQ(drawn.size(), 5u);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end());
    }
}

TEST_F(BtlDamageTest, BuffNotices) {
    EXPECT_EQ(btl::getBuffNotice(9), 14);
    EXPECT_EQ(btl::getBuffNotice(18), 79);
    EXPECT_EQ(btl::getBuffNotice(45), 51);
    EXPECT_EQ(btl::getBuffNotice(56), 70);
    EXPECT_EQ(btl::getBuffNotice(49), -1);
}

}  // namespace

namespace {

struct BtlDamageStatusTest : BtlDamageTest {
    void SetUp() override {
        BtlDamageTest::SetUp();
        poison = btl::actKind("ACT_BAD_POISON");
        bufferPlus = btl::actKind("ACT_PASSIVE_BUFFER_PLUS");
        plusAtk = btl::actKind("ACT_PLUS_ATK");
    }
    std::int32_t poison = -1, bufferPlus = -1, plusAtk = -1;
};

TEST_F(BtlDamageStatusTest, AddRateIsPowerLessResistancePlusBonus) {
    if (poison < 0) GTEST_SKIP() << "act names not listed in this build";
    TestChara attacker(0), target(1);
    attacker.setPools(100, 100);
    target.setPools(100, 100);
    target.setRawParam(23, 30);
    attacker.setRawParam(32, 10);
    // The monster's poison resistance of 50 halves the final rate.
    target.resist[1] = 50;
    BtlDamageStatus probe(nullptr, &attacker, &target, poison, 50, 0, -1, 1.0f);
    EXPECT_EQ(probe.calcFinalAddStatusRate(30, 1), 15);
    EXPECT_EQ(probe.reduceBadStatusResist(-5, 1), -5);

    target.resist[1] = 100;
    BtlDamageStatus blocked(nullptr, &attacker, &target, poison, 100, 0, -1, 1.0f);
    EXPECT_TRUE(blocked.resisted);
    blocked.exec();
    EXPECT_FALSE(target.hasStatus(1));
    EXPECT_EQ(services.notices.back(), 53);

    BtlDamageStatus none(nullptr, &attacker, &target, poison, 100, 0, -1, 0.0f);
    EXPECT_TRUE(none.noEffect);
}

TEST_F(BtlDamageStatusTest, ProtectionCountBlocksAndIsUsedUp) {
    if (poison < 0) GTEST_SKIP() << "act names not listed in this build";
    TestChara target(0);
    target.setPools(100, 100);
    target.getStatusA().add(28, 1, 0, 3);
    BtlDamageStatus hit(nullptr, nullptr, &target, poison, 100, 0, -1, 1.0f);
    EXPECT_TRUE(hit.resisted);
    EXPECT_TRUE(hit.added.empty());
    EXPECT_FALSE(target.hasStatus(28));

    BtlDamageStatus sure(nullptr, nullptr, &target, poison, 100, 5, -1, 1.0f);
    ASSERT_EQ(sure.added.size(), 1u);
    EXPECT_EQ(sure.added[0].depth, 3u);
    sure.exec();
    EXPECT_TRUE(target.hasStatus(1));
    EXPECT_EQ(target.values().receivedAilments, 2u);
    EXPECT_EQ(services.notices.back(), 2);
}

TEST_F(BtlDamageStatusTest, BufferPassiveScalesPositiveBuffs) {
    if (bufferPlus < 0 || plusAtk < 0) GTEST_SKIP() << "act names not listed in this build";
    TestChara giver(0), receiver(0);
    giver.giveEffect(bufferPlus, 50);
    BtlDamageBuff buff(nullptr, &giver, &receiver, plusAtk, 10, 3, 2);
    EXPECT_EQ(buff.statusKind, 34u);
    EXPECT_EQ(buff.value, 15);
    EXPECT_EQ(buff.turns, 4);
}

}  // namespace
