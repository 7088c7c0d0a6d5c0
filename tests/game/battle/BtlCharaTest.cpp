#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/chara/Chara.h"
#include "game/chara/CharaModelLoader.h"
#include "game/chara/EventExecChara.h"
#include "game/battle/BtlDamage.h"
#include "game/battle/BtlDamageData.h"

namespace {

constexpr std::int32_t kParty = 0;
constexpr std::int32_t kMonster = 1;

TEST(BtlCharaParams, EffectiveValuesAreBoundPerSide) {
    struct Row {
        std::int32_t side, index, stored, expected;
    };
    const Row rows[] = {
        {kParty, 7, 12000, 9999},  {kMonster, 7, 12000, 9999},
        {kParty, 1, 150000, 9999}, {kMonster, 1, 150000, 150000},
        {kParty, 0, 150, 100},     {kMonster, 0, 150, 150},
        {kMonster, 0, 250, 200},   {kParty, 0, 0, 1},
        {kParty, 5, 12000, 9999},  {kMonster, 5, 120000000, 99999999},
        {kParty, 2, 5000, 999},    {kMonster, 3, 12000, 9999},
        {kParty, 3, 12000, 999},   {kParty, 17, -250, -100},
        {kParty, 17, 250, 100},    {kParty, 10, -5, 0},
        {kParty, 6, 0, 1},         {kParty, 33, 500, 100},
        {kParty, 27, 5000, 999},   {kMonster, 13, 5000, 999},
    };
    for (const Row& r : rows) {
        TestChara c(r.side);
        c.setRawParam(r.index, r.stored);
        EXPECT_EQ(c.getParam(r.index), r.expected) << "side " << r.side << " index " << r.index;
    }
}

TEST(BtlCharaParams, BadIndexAssertsAndAnswersZero) {
    DiagCapture diag;
    TestChara c;
    EXPECT_EQ(c.getParamLimit(36), 0);
    EXPECT_TRUE(diag.contains("BtlChara::getParamLimit"));
    EXPECT_EQ(c.getParam(-1), 0);
}

TEST(BtlCharaParams, NormalizeClampsPoolsToTheirMaxima) {
    TestChara c(kParty);
    std::int32_t row[36] = {};
    row[0] = 300;
    row[5] = 20000;  // cut to 9999 first, then HP follows it
    row[1] = 15000;
    row[6] = 50;
    row[2] = -3;
    row[12] = 80;
    row[3] = 100;
    row[4] = -1;
    row[17] = -500;
    c.normalizeParams(row);
    EXPECT_EQ(row[0], 100);
    EXPECT_EQ(row[5], 9999);
    EXPECT_EQ(row[1], 9999);
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[3], 80);
    EXPECT_EQ(row[4], 0);
    EXPECT_EQ(row[17], -100);
}

TEST(BtlCharaParams, StatusRevisionsAndMaxHpPercentRebuildThePresentRow) {
    RecordingServices services;
    TestChara c(kParty);
    c.setPools(500, 1000);
    c.setBaseParam(7, 200);
    c.refreshParam();
    ASSERT_EQ(c.getRawParam(7), 200);

    // A rise of 20 percent, at least 50: 200 x 20 / 100 = 40, raised to 50.
    ASSERT_TRUE(c.getStatusA().add(34, 20, 50, 3));
    EXPECT_EQ(c.getRawParam(7), 250);
    // Status 38 raises the maximum HP by its power in percent; HP is kept.
    ASSERT_TRUE(c.getStatusA().add(38, 10, 0, 3));
    EXPECT_EQ(c.getRawParam(5), 1100);
    EXPECT_EQ(c.getRawParam(1), 500);
    ASSERT_TRUE(c.removeStatusA(34));
    EXPECT_EQ(c.getRawParam(7), 200);
}

TEST(BtlCharaParams, PassiveAdditionsOfTurnsAndPinch) {
    TestChara c(kParty);
    c.setPools(100, 100);
    c.setRawParam(7, 100);
    // Effect 130 divides by the turn count, and by 1 before the first turn.
    c.giveEffect(130, 30);
    EXPECT_EQ(c.getParam(7), 130);
    c.setTurnCount(3);
    EXPECT_EQ(c.getParam(7), 110);
    // Effect 382 adds only in a pinch.
    c.giveEffect(382, 50);
    EXPECT_EQ(c.getParam(7), 110);
    c.setRawParam(1, 25);
    EXPECT_EQ(c.getParam(7), 160);
    // Parameter 31 converts the core charge; a member without charge gets 0.
    c.giveEffect(519, 7);
    EXPECT_EQ(c.getParamRevise(31, 0), 0);
}

TEST(BtlCharaState, PinchBoundaryIsIntegerPercentBelow26) {
    struct Row {
        std::int32_t hp, maxHp;
        bool pinch;
    };
    const Row rows[] = {{25, 100, true},
                        {26, 100, false},
                        {1, 3, false},
                        {30, 116, true},
                        {31, 116, false},
                        {0, 100, true},
                        {99999999, 99999999, false},
                        {25999999, 99999999, true}};
    for (const Row& r : rows) {
        TestChara c(kMonster);
        c.setPools(r.hp, r.maxHp);
        EXPECT_EQ(c.isPinch(), r.pinch) << r.hp << "/" << r.maxHp;
        EXPECT_EQ(c.getFlag(btl::STATE_PINCH), r.pinch);
    }
}

TEST(BtlCharaState, StateMaskRequirements) {
    TestChara c(kMonster);
    c.setPools(100, 100, 50, 100);
    EXPECT_TRUE(c.isMatchStateMask(0x1 | 0x200));
    EXPECT_TRUE(c.isMatchStateMask(btl::MASK_CAN_ACT));
    c.setRawParam(3, 0);
    EXPECT_FALSE(c.isMatchStateMask(0x1 | 0x200));
    EXPECT_TRUE(c.isMatchStateMask(0x100));
    c.setRawParam(3, 50);

    c.getStatusA().add(0, 1, 0, 2);
    EXPECT_FALSE(c.isMatchStateMask(btl::MASK_CAN_ACT));
    EXPECT_TRUE(c.isMatchStateMask(0x40));
    c.getStatusA().clear();

    c.setFlag(btl::STATE_LEFT, true);
    EXPECT_FALSE(c.isMatchStateMask(0x8));
    EXPECT_TRUE(c.isMatchStateMask(0x4));
    c.setFlag(btl::STATE_ALIVE, false);
    EXPECT_TRUE(c.isMatchStateMask(0x2));
    EXPECT_FALSE(c.isMatchStateMask(0x1));
    c.setFlag(btl::STATE_ON_FIELD, false);
    EXPECT_TRUE(c.isMatchStateMask(0x800));
    EXPECT_FALSE(c.isMatchStateMask(0x400));
}

TEST(BtlCharaState, InitialFlagsAndTurnRecord) {
    TestChara c;
    for (std::int32_t i = 0; i < btl::kStateCount; ++i) {
        if (i == btl::STATE_PINCH) continue;
        const bool set = i == 1 || i == 3 || i == 12 || i == 19;
        EXPECT_EQ(c.getFlag(i), set) << i;
    }
    EXPECT_EQ(c.getTurnRecord(37), -1);
    EXPECT_EQ(c.getTurnRecord(40), 100);
    EXPECT_EQ(c.getTurnRecord(45), 0);
    EXPECT_EQ(c.getTurnRecord(48), 0);  // outside the record
}

TEST(BtlCharaState, SetHpParamKeepsTheLivingAboveZero) {
    DiagCapture diag;
    TestChara c;
    c.setPools(50, 100);
    c.setHpParam(0);
    EXPECT_EQ(c.getRawParam(1), 1);
    EXPECT_TRUE(c.getFlag(btl::STATE_HP_ONE));
    EXPECT_TRUE(diag.contains("BtlChara::setHpParam"));
    c.setHpParam(500);
    EXPECT_EQ(c.getRawParam(1), 100);
    EXPECT_FALSE(c.getFlag(btl::STATE_HP_ONE));

    TestChara dead;
    dead.setPools(0, 100);
    dead.setFlag(btl::STATE_ALIVE, false);
    dead.setHpParam(40);
    EXPECT_EQ(dead.getRawParam(1), 0);
}

TEST(BtlCharaState, IdleMotionFollowsState) {
    TestChara party(kParty);
    party.setPools(100, 100);
    EXPECT_EQ(party.getIdleMotion(), 1000);
    party.setRawParam(1, 20);
    EXPECT_EQ(party.getIdleMotion(), 1011);
    party.setFlag(btl::STATE_GUARD, true);
    EXPECT_EQ(party.getIdleMotion(), 1091);
    party.setFlag(btl::STATE_ALIVE, false);
    EXPECT_EQ(party.getIdleMotion(), 1031);

    TestChara monster(kMonster);
    monster.setPools(10, 100);  // a pinch does not change a monster's idle
    EXPECT_EQ(monster.getIdleMotion(), 1000);
    monster.setRawParam(3, 0);
    EXPECT_EQ(monster.getIdleMotion(), 1021);
}

TEST(BtlCharaState, HpAndMpChangesStayWithinPools) {
    TestChara c;
    c.setPools(50, 100);
    c.addHp(80);
    EXPECT_EQ(c.getRawParam(1), 100);
    EXPECT_EQ(c.getHudChangeMask() & 1u, 1u);
    // A negative change is non-lethal damage.
    c.addHp(-500);
    EXPECT_EQ(c.getRawParam(1), 1);
    c.addMp(-80);
    EXPECT_EQ(c.getRawParam(2), 0);
    c.addMp(500);
    EXPECT_EQ(c.getRawParam(2), 50);
    EXPECT_EQ(c.getHudChangeMask(), 3u);
    c.subHp(5);
    EXPECT_EQ(c.getRawParam(1), 0);
    EXPECT_FALSE(c.updateAlive());
}

TEST(BtlCharaState, DamageDiversionToMp) {
    RecordingServices services;
    TestChara c(kParty);
    c.setPools(500, 500);
    c.giveEffect(155, 30, 0);
    std::int32_t amount = 100;
    c.damageHp(amount, false, -1, false);
    EXPECT_EQ(c.getRawParam(1), 430);
    EXPECT_EQ(c.getRawParam(2), 20);
    EXPECT_EQ(c.getTurnRecord(45), 70);
}

TEST(BtlCharaState, CountedDamageOnlyRecords) {
    TestChara c(kParty);
    c.setPools(500, 500);
    c.giveEffect(423, 1);
    std::int32_t amount = 100;
    c.damageHp(amount, true, -1, false);
    EXPECT_EQ(c.getRawParam(1), 500);
    EXPECT_EQ(c.getTurnRecord(45), 100);
}

TEST(BtlCharaState, EvasionIsCappedAt75) {
    TestChara c;
    c.setPools(10, 100);
    c.setRawParam(21, 60);
    c.setRawParam(26, 30);
    EXPECT_EQ(c.calcEvadeRate(nullptr, -1), 75);
    c.setRawParam(1, 100);
    EXPECT_EQ(c.calcEvadeRate(nullptr, -1), 60);
}

TEST(BtlCharaState, ChainPowerUpTable) {
    TestChara c;
    const std::pair<std::int32_t, std::int32_t> rows[] = {{0, 0},   {1, 5},    {10, 50},
                                                          {11, 60}, {20, 150}, {25, 150}};
    for (const auto& [level, percent] : rows)
        EXPECT_EQ(c.getSkillChainPowerUpPercent(level), percent) << level;
}

TEST(BtlCharaState, ConsecutiveActions) {
    TestChara c;
    c.setActionsPerTurn(3);
    c.setActionsLeft(1);
    EXPECT_TRUE(c.hasMoreActions());
    EXPECT_FALSE(c.isLastActionOfTurn());
    c.setLastAction();
    EXPECT_TRUE(c.isLastActionOfTurn());
    EXPECT_EQ(c.endTurnActions(), 3);
    EXPECT_FALSE(c.hasMoreActions());
}

// ---------------------------------------------------------------- break

struct BreakTest : ::testing::Test {
    RecordingServices services;
};

TEST_F(BreakTest, BrokenMonsterDoesNotRegenerateUntilTheBreakEnds) {
    TestChara m(kMonster);
    m.setPools(1000, 1000, 300, 300);
    m.setRawParam(13, 10);
    m.setBreak(true);
    EXPECT_EQ(m.getRawParam(3), 0);
    EXPECT_EQ(services.turnWaits, std::vector<float>{150.0f});
    EXPECT_EQ(services.tags, std::vector<std::int32_t>{56});
    EXPECT_EQ(services.sounds, std::vector<std::int32_t>{988});
    for (int i = 0; i < 20; ++i) m.update(100.0f);
    EXPECT_EQ(m.getRawParam(3), 0);

    m.setBreak(false);
    EXPECT_EQ(m.getRawParam(3), 300);
    EXPECT_EQ(m.getRawParam(4), 300);
    EXPECT_FLOAT_EQ(m.getBreakRegenTimer(), 500.0f);
    EXPECT_TRUE(m.getFlag(btl::STATE_BREAK_ENDED));
    EXPECT_EQ(services.paramRebuilds, 2);
}

TEST_F(BreakTest, GaugeRegeneratesEveryPeriodUpToItsMaximum) {
    TestChara m(kMonster);
    m.setPools(1000, 1000, 150, 300);
    m.setRawParam(4, 300);
    m.setRawParam(13, 10);
    m.update(499.0f);
    EXPECT_EQ(m.getRawParam(3), 150);
    m.update(2.0f);
    EXPECT_EQ(m.getRawParam(3), 180);
    for (int i = 0; i < 10; ++i) m.update(501.0f);
    EXPECT_EQ(m.getRawParam(3), 300);
    EXPECT_FLOAT_EQ(services.cardRatios.back(), 1.0f);
}

TEST_F(BreakTest, TimedBreakEndsAfter300WithFullGauges) {
    TestChara p(kParty);
    p.setPools(100, 100, 80, 120);
    p.setRawParam(4, 120);
    p.enterBreakDown();
    EXPECT_EQ(p.getRawParam(3), 0);
    EXPECT_EQ(p.getRawParam(4), 0);
    EXPECT_EQ(services.turnWaits, std::vector<float>{300.0f});
    EXPECT_EQ(services.tags, std::vector<std::int32_t>{84});
    p.update(299.0f);
    EXPECT_EQ(p.getRawParam(3), 0);
    p.update(1.0f);
    EXPECT_EQ(p.getRawParam(3), 120);
    EXPECT_EQ(p.getRawParam(4), 120);
}

TEST_F(BreakTest, DamageOverflowsIntoTheBreakDownGauge) {
    TestChara m(kMonster);
    m.setPools(100, 100, 20, 100);
    m.setRawParam(4, 40);
    m.damageBreak(50);
    EXPECT_EQ(m.getRawParam(3), 0);
    EXPECT_EQ(m.getRawParam(4), 10);
    EXPECT_EQ(m.getTurnRecord(4), 1);
    EXPECT_EQ(services.turnWaits, std::vector<float>{150.0f});

    // Both gauges empty: nothing more happens.
    TestChara e(kMonster);
    e.setPools(100, 100, 0, 100);
    e.setRawParam(4, 0);
    e.damageBreak(50);
    EXPECT_EQ(e.getRawParam(3), 0);
    EXPECT_EQ(e.getTurnRecord(4), 0);
    EXPECT_FALSE(e.addBreakGauge(10));
    EXPECT_EQ(e.getRawParam(3), 0);
}

TEST_F(BreakTest, BreakDamageModifiers) {
    TestChara m(kMonster);
    m.setPools(100, 100, 100, 100);
    m.getStatusA().add(32, 0, 0, 3);  // halves break damage (rounded)
    m.damageBreak(25);
    EXPECT_EQ(m.getRawParam(3), 87);
}

TEST_F(BreakTest, EffectAndDummyActorsHaveNoBreak) {
    TestChara e(2);
    e.setPools(100, 100, 100, 100);
    e.setBreak(true);
    e.enterBreakDown();
    EXPECT_EQ(e.getRawParam(3), 100);
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(BreakTest, UpdateOfALoadingModelDoesNothing) {
    TestChara m(kMonster);
    m.setPools(100, 100, 50, 100);
    m.setRawParam(13, 50);
    m.setAttached(false);
    m.update(1000.0f);
    EXPECT_EQ(m.getRawParam(3), 50);
    m.setAttached(true);
    m.update(1000.0f);
    EXPECT_EQ(m.getRawParam(3), 100);
}

// ---------------------------------------------------------------- children

TEST(BtlCharaChildren, TwentyThirdChildIsRefusedAndRemoved) {
    RecordingServices services;
    TestChara parent;
    std::vector<std::unique_ptr<TestChara>> kids;
    for (int i = 0; i < 23; ++i) kids.push_back(std::make_unique<TestChara>(2));
    for (int i = 0; i < 22; ++i) EXPECT_EQ(parent.addChild(kids[i].get()), i);
    EXPECT_EQ(parent.addChild(kids[22].get()), -1);
    EXPECT_EQ(kids[22]->getParent(), nullptr);

    services.registry.push_back(kids[22].get());
    services.spawnId = 0;
    // Refused and removed again: nothing is handed back to keep.
    EXPECT_EQ(parent.spawnChild(5, false, -1, false), nullptr);
    EXPECT_EQ(services.removed, std::vector<BtlChara*>{kids[22].get()});

    kids[3]->detachFromOwner();
    EXPECT_EQ(parent.getChild(3), nullptr);
    EXPECT_EQ(parent.addChildAt(kids[22].get(), 3), 3);
    EXPECT_EQ(parent.addChildAt(kids[3].get(), 3), -1);
    EXPECT_EQ(parent.addChildAt(kids[3].get(), 22), -1);
}

TEST(BtlCharaChildren, LinksAndUseCounts) {
    TestChara c;
    int object = 0;
    c.addEffectLink(&object, 68);
    c.addEffectLink(&object, 69);
    c.addEffectLink(nullptr, 3);
    std::vector<std::int32_t> indices;
    c.collectEffectLinkIndices(indices);
    EXPECT_EQ(indices, std::vector<std::int32_t>{68});
    c.countUse(7);
    c.countUse(7);
    c.countUse(0);
    EXPECT_EQ(c.getUseCount(7), 2);
    EXPECT_EQ(c.getUseCount(0), 0);
}

// ---------------------------------------------------------------- hit record

TEST(BtlDamageDataTest, ThreeHitsExecuteAndThenReset) {
    static int executed = 0;
    executed = 0;
    const auto previous = BtlDamageData::setHitExecutor([](BtlDamageData&) { ++executed; });
    TestChara a, t;
    BtlDamageData record;
    record.init(&a);
    record.set(2, 17, 0, 1, -1, 3, 2);
    record.addTarget({&t, &t});
    EXPECT_EQ(record.targets.size(), 1u);
    EXPECT_TRUE(record.isFirstHit());
    record.advanceHit(0, 0, 1.0f);
    record.advanceHit(0, 0, 1.0f);
    EXPECT_TRUE(record.isLastHit());
    record.advanceHit(0, 0, 1.0f);
    EXPECT_EQ(executed, 3);
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.attackerId, -1);
    EXPECT_EQ(record.targetId, -1);
    EXPECT_TRUE(record.isTarget(&t));  // targets survive the reset

    record.set(2, 17, -1, 1, -1, 3, 2);
    record.advanceHit(0, 0, 1.0f);
    EXPECT_EQ(executed, 3);
    EXPECT_EQ(record.hitsDone, 0);
    BtlDamageData::setHitExecutor(previous);
}

TEST(BtlDamageDataTest, TargetValues) {
    TestChara a, b;
    BtlDamageData record;
    record.addTarget({&a, &b});
    record.addTargetValue(&a, 30);
    record.addTargetValue(&a, 12);
    record.setTargetValue(&b, 2, true);
    record.markCounted(&b);
    EXPECT_EQ(record.getTargetSecond(&a), 42);
    EXPECT_FALSE(record.isTargetHit(&a));
    EXPECT_TRUE(record.isTargetHit(&b));
    EXPECT_TRUE(record.isTargetCounted(&b));
    EXPECT_FALSE(record.isTargetCounted(nullptr));
    EXPECT_EQ(record.getTargetValue(nullptr), 0);
}

}  // namespace

namespace {

// Statuses 16..21 lower and 42..47 raise a resistance (power: attribute,
// value: steps); 3..6 add weakness stacks to the elements 2..5.
TEST(BtlCharaAttributes, AttackRateFromStatusResistances) {
    BtlStatus::clearTable();
    TestChara c;
    c.setPools(100, 100);
    c.getStatusA().add(42, 0, 1, 3);  // physical halved
    EXPECT_FLOAT_EQ(c.calcAttRate({0, 2}), 0.5f);
    EXPECT_FLOAT_EQ(c.calcAttRate({2}), 1.0f);
    c.getStatusA().add(43, 2, 2, 3);  // fire nullified, listed first
    EXPECT_FLOAT_EQ(c.calcAttRate({2, 0}), 0.5f);
    EXPECT_FLOAT_EQ(c.calcAttRate({2, 3}), 0.0f);
    EXPECT_FLOAT_EQ(c.calcAttRate({6, 7}), 1.0f);
    c.getStatusA().add(16, 3, 1, 3);  // ice weakened
    EXPECT_FLOAT_EQ(c.calcAttRate({3}), 2.0f);
}

}  // namespace

namespace {

TEST(BtlCharaModel, AModelStillLoadingHoldsTheUpdateUntilAttached) {
    RecordingServices services;
    CharaModelLoader::setMode(CharaModelLoader::Mode::kOrdered);
    TestChara c(1);
    c.setPools(100, 100, 50, 100);
    c.setRawParam(13, 50);
    // Without a battle that loads in the background the model is there at once.
    c.createChara(12, 0);
    ASSERT_NE(c.getChara(), nullptr);
    EXPECT_EQ(c.getCharaId(), 12);
    EXPECT_TRUE(c.isAttached());
    EXPECT_TRUE(c.getChara()->isModelLoaded());
    // The battle's executors follow the game character's own.
    for (std::int32_t i = 0; i < 2; ++i) EXPECT_NE(c.getChara()->getEventExecAt(i).getTarget(), nullptr);
    EXPECT_EQ(c.getChara()->getCostumeFade(), 0.0f);

    // A model waiting for the loader: nothing runs, the poll says not ready.
    c.setAttached(false);
    CharaModelLoader::request(*c.getChara());
    c.update(1000.0f);
    EXPECT_EQ(c.getRawParam(3), 50);
    EXPECT_FALSE(c.asyncAttach());
    EXPECT_FALSE(c.isAttached());
    CharaModelLoader::serviceAll();
    EXPECT_TRUE(c.asyncAttach());
    EXPECT_TRUE(c.isAttached());
    c.update(1000.0f);
    EXPECT_EQ(c.getRawParam(3), 100);
    CharaModelLoader::setMode(CharaModelLoader::Mode::kThread);
}

TEST(BtlCharaModel, CommandsToTheGameCharacterQueueOnTheBattleExecutor) {
    RecordingServices services;
    TestChara c(0);
    c.setFlag(btl::STATE_UPDATED, true);
    c.createChara(12, 0);
    Chara& model = *c.getChara();
    // A face-the-target command addressed to the game character.
    ASSERT_TRUE(model.getEventExec().pushEventMacro({0x7300001eu, 12}));
    EXPECT_EQ(c.getEventExec()->getQueue().size(), 1u);
    EXPECT_EQ(&model.getEventExec().getQueue(), &c.getEventExec()->getQueue());
    // The battle executor carries it out and empties the queue.
    model.getEventExec().updateEventMacro(0.0f);
    EXPECT_TRUE(c.getEventExec()->getQueue().isEmpty());
}

}  // namespace

namespace {

TEST(BtlCharaRefresh, TacticsLevelAndSituationEffects) {
    RecordingServices services;
    TestChara c(kParty);
    c.setPools(100, 1000);
    c.setBaseParam(7, 200);
    c.setBaseParam(8, 100);
    // Effect 351 adds to attack at tactics levels 2..3 only.
    c.effects[351].push_back(EffectValueRange{351, -1, 40, 40, 2, 3});
    c.refreshParam();
    EXPECT_EQ(c.getRawParam(7), 200);
    services.tactics = 3;
    c.refreshParam();
    EXPECT_EQ(c.getRawParam(7), 240);
    EXPECT_EQ(c.sumEffectUpToTactics(351), 40);
    services.tactics = 1;
    EXPECT_EQ(c.sumEffectUpToTactics(351), 0);

    // Effect 279 raises attack, defence and speed by a percent while any
    // status is on the first list.
    BtlStatus::clearTable();
    c.giveEffect(279, 10);
    c.refreshParam();
    EXPECT_EQ(c.getRawParam(8), 100);
    c.getStatusA().add(22, 1, 0, 3);
    EXPECT_EQ(c.getRawParam(8), 110);
    EXPECT_EQ(c.getRawParam(7), 220);
}

// Shared passives add fixed values to the row they are handed.
struct SharedPassiveServices : RecordingServices {
    void addSharedPassiveParams(BtlChara* c, std::int32_t* row) override {
        asked.push_back(c);
        row[7] += attack;
    }
    std::int32_t attack = 0;
    std::vector<BtlChara*> asked;
};

TEST(BtlCharaRefresh, SharedPassivesReachPartyMembersOnlyAndAreClamped) {
    SharedPassiveServices services;
    TestChara p(kParty), m(kMonster);
    for (TestChara* t : {&p, &m}) {
        t->setPools(100, 100);
        t->setBaseParam(7, 200);
    }
    services.attack = 50;
    p.refreshParam();
    m.refreshParam();
    EXPECT_EQ(p.getRawParam(7), 250);
    EXPECT_EQ(m.getRawParam(7), 200);
    EXPECT_EQ(services.asked, std::vector<BtlChara*>{&p});
    // The rebuild's limits hold for what the passives add.
    services.attack = 20000;
    p.refreshParam();
    EXPECT_EQ(p.getRawParam(7), p.getParamLimit(7));
}

TEST(BtlCharaRefresh, AlliesEffectSums) {
    RecordingServices services;
    TestChara a(kParty), b(kParty), c(kParty);
    for (TestChara* t : {&a, &b, &c}) t->setPools(100, 100);
    b.giveEffect(244, 7);
    c.giveEffect(244, 5);
    c.setFlag(btl::STATE_ON_FIELD, false);  // reserve members do not count
    services.side = {&a, &b, &c};
    a.giveEffect(244, 1);
    a.setBaseParam(7, 100);
    a.refreshParam();
    EXPECT_EQ(a.getRawParam(7), 108);
}

TEST(BtlCharaRefresh, ClampsAndHpOneMark) {
    TestChara c(kParty);
    c.setPools(1, 100);
    c.setBaseParam(5, 50000);
    c.setBaseParam(17, -400);
    c.setFlag(btl::STATE_HP_ONE, true);
    c.refreshParam();
    EXPECT_EQ(c.getRawParam(5), 9999);
    EXPECT_EQ(c.getRawParam(17), -100);
    EXPECT_TRUE(c.getFlag(btl::STATE_HP_ONE));
    c.setRawParam(1, 5);
    c.refreshParam();
    EXPECT_FALSE(c.getFlag(btl::STATE_HP_ONE));
    // Effect and dummy actors keep their rows.
    TestChara e(3);
    e.setBaseParam(7, 12);
    e.refreshParam();
    EXPECT_EQ(e.getRawParam(7), 0);
}

TEST(BtlCharaRefresh, EscapeLeavesOrRemovesTheCharacter) {
    RecordingServices services;
    TestChara p(kParty), m(kMonster);
    p.setPools(100, 100);
    m.setPools(100, 100);
    BtlDamageEscape(nullptr, &p).exec();
    EXPECT_TRUE(p.getFlag(btl::STATE_LEFT));
    EXPECT_TRUE(p.isAlive());
    BtlDamageEscape(nullptr, &m).exec();
    EXPECT_TRUE(m.getFlag(btl::STATE_LEFT));
    EXPECT_FALSE(m.isAlive());
    EXPECT_EQ(services.notices.back(), 41);
}

// A character whose skill indices name skills of a small table.
class SkillChara : public TestChara {
public:
    std::int32_t getSkill(std::int32_t i) const override {
        return i >= 0 && i < std::int32_t(skills.size()) ? skills[std::size_t(i)] : -1;
    }
    std::vector<std::int32_t> skills;
};

SkillXml::SkillData skillRow(std::int32_t distance, EffectValueRange act0) {
    SkillXml::SkillData s{};
    s.distance = distance;
    s.baseAtt = -1;
    s.tlvAddAct = -1;
    s.acts[0] = act0;
    s.acts[1] = EffectValueRange{-1, -1, 0, 0, 0, 0};
    return s;
}

TEST(BtlCharaSkills, RangeAndFirstValueFollowTheSkillTable) {
    SkillXml::destroyInstance();
    SkillXml::getInstance()->skills = {
        skillRow(0, EffectValueRange{4, -1, 5, 5, 9, 9}),
        skillRow(2, EffectValueRange{4, -1, -3, -3, 0, 0}),
        skillRow(1, EffectValueRange{-1, -1, 7, 7, 0, 0}),
    };
    SkillChara c;
    // Index 3 names a skill the table lacks, index 4 no skill at all.
    c.skills = {0, 1, 2, 300, -1};
    struct Row {
        std::int32_t index;
        bool near;
        float value;
    };
    const Row rows[] = {{0, true, 5.0f},  {1, false, -3.0f}, {2, false, 0.0f},
                        {3, false, 0.0f}, {4, false, 0.0f},  {9, false, 0.0f}};
    for (const Row& r : rows) {
        EXPECT_EQ(c.isSkillNear(r.index), r.near) << r.index;
        EXPECT_EQ(c.isSkillOpen(r.index), r.near) << r.index;
        EXPECT_FLOAT_EQ(c.getSkillValueF(r.index), r.value) << r.index;
        EXPECT_EQ(c.isSkillPositive(r.index), r.value > 0.0f) << r.index;
    }
    SkillXml::destroyInstance();
}

}  // namespace
