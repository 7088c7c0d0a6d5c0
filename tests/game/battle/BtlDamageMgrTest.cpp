// The damage manager and calculator over two or three small fighters:
// formula cases, the hit records' hits through advanceHit, the flags of the
// effect attribute table, pools, the flat reduction, break, death, score
// and the tactics level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlActAttr.h"
#include "game/battle/BtlCalcFunction.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlScoreData.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/BtlTacticsMgr.h"

namespace {

std::int32_t kind(const char* name) { return btl::actKind(name); }

BtlDamageEffect entry(const char* name, std::int32_t lo, std::int32_t hi, std::int32_t b0 = 0,
                      std::int32_t b1 = 0) {
    BtlDamageEffect e;
    e.kind = kind(name);
    e.paramMin0 = lo;
    e.paramMax0 = hi;
    e.paramMin1 = b0;
    e.paramMax1 = b1;
    return e;
}

// Targets: every registered fighter of the other side than the attacker
// (or none); items deal their fixed range.
class Links : public BtlDamageLinks {
public:
    void findTargets(const TargetQuery& q, std::vector<BtlChara*>& out) override {
        if (none) return;
        if (!spread) return BtlDamageLinks::findTargets(q, out);
        for (BtlChara* c : *targets) out.push_back(c);
    }
    bool getItemDamageRange(BtlChara*, std::int32_t* lo, std::int32_t* hi) override {
        *lo = itemMin;
        *hi = itemMax;
        return true;
    }
    bool hasItemInUse(BtlChara*) override { return true; }
    void fillItemRequest(BtlChara*, BtlDamageData& r) override {
        ++itemFills;
        r.rangeCode = 2;
    }
    std::int32_t itemFills = 0;
    bool hasHudPart(std::int32_t part) override { return part != BtlDamageMgr::kHudSecond; }
    void applyEffect(BtlChara*, BtlChara*, BtlDamageData& r, BtlDamageEffect& e, std::int32_t, std::int32_t,
                     float m, bool&) override {
        applied.push_back({r.hitIndex(), e.kind});
        multipliers.push_back(m);
    }
    bool isShownOnHud(BtlChara*) override { return true; }

    bool none = false;
    bool spread = false;
    std::vector<BtlChara*>* targets = nullptr;
    std::int32_t itemMin = 30;
    std::int32_t itemMax = 30;
    std::vector<std::pair<std::int32_t, std::int32_t>> applied;
    std::vector<float> multipliers;
};

struct BtlDamageMgrTest : ::testing::Test {
    void SetUp() override {
        BtlStatus::clearTable();
        randSeed(5489);
        attacker.setPools(500, 500);
        target.setPools(1000, 1000);
        other.setPools(1000, 1000);
        for (TestChara* c : {&attacker, &target, &other}) {
            c->updateAlive();
            c->setFlag(btl::STATE_ON_FIELD, true);
            c->setBtlId(std::int32_t(services.registry.size()));
            services.registry.push_back(c);
        }
        attacker.setRawParam(btl::PARAM_ATK, 100);
        target.setRawParam(btl::PARAM_DEF, 0);
        links.targets = &spreadTargets;
        spreadTargets = {&target, &other};
        mgr.setLinks(&links);
        mgr.setTacticsMgr(&tactics);
        mgr.setScore(&score);
        BtlDamageMgr::install(&mgr);
    }
    void TearDown() override {
        BtlDamageMgr::install(nullptr);
        BtlStatus::clearTable();
    }
    // An item action of the attacker on the target with the entries.
    BtlDamageData& itemAction(std::int32_t hits, std::vector<BtlDamageEffect> effects) {
        attacker.setActionRecord(BtlDamageData::KIND_ITEM, -1, target.getBtlId(), -1, hits, 1);
        BtlDamageData& r = attacker.getDamageData();
        r.effects = std::move(effects);
        r.itemId = 7;
        r.setHitValues(0, 1.0f);
        return r;
    }
    std::int32_t hp(const TestChara& c) const { return c.getRawParam(btl::PARAM_HP); }

    RecordingServices services;
    TestChara attacker{0};
    TestChara target{1};
    TestChara other{1};
    std::vector<BtlChara*> spreadTargets;
    Links links;
    BtlTacticsMgr tactics{nullptr};
    BtlScoreData score;
    BtlDamageMgr mgr{nullptr};
};

TEST(BtlDamageFormula, StandardAndItemDamage) {
    randSeed(7);
    for (std::int32_t i = 0; i < 50; ++i) {
        // Defence 500 halves the value before defence.
        const std::int32_t d = BtlCalcDamage(1000, 500, 100);
        EXPECT_GE(d, 350);
        EXPECT_LE(d, 425);
        const std::int32_t plain = BtlCalcDamage(1000, 0, 100);
        EXPECT_GE(plain, 750);
        EXPECT_LE(plain, 900);
    }
    // Too little attack: a below 2 counts as 1, and the result is at least 1.
    EXPECT_EQ(BtlCalcDamage(1, 0, 1), 1);
    EXPECT_EQ(BtlCalcDamage(1, 9999, 100), 1);
    EXPECT_EQ(BtlCalcItemDamage(30, 30, 100), 30);
    EXPECT_EQ(BtlCalcItemDamage(30, 30, 150), 45);
    EXPECT_EQ(BtlCalcItemDamage(1, 1, 100), 1);
    EXPECT_EQ(BtlCalcItemDamage(0, 0, 100), 1);
}

TEST_F(BtlDamageMgrTest, CalculatorForceCases) {
    struct Row {
        const char* name;
        const char* act;
        float share;
        std::int32_t power;   // each of the attacker's three action power percents
        bool guard;           // target guards with a cut-up passive of 60
        bool sleeping;
        float rate;           // calcDamageRate
        float force;          // the entry's force factor
    };
    BtlStatus::setRecord(0, BtlStatusRecord{});
    const Row rows[] = {
        {"plain", "ACT_DAMAGE_HP", 1.0f, 100, false, false, 1.0f, 1.0f},
        {"hit share", "ACT_DAMAGE_HP", 0.5f, 100, false, false, 1.0f, 0.5f},
        {"last-hit kinds ignore the share", "ACT_DAMAGE_FIX", 0.5f, 100, false, false, 1.0f, 1.0f},
        {"floor 0.15 then share", "ACT_DAMAGE_HP", 0.5f, 10, false, false, 0.001f, 0.075f},
        {"guard cut capped at 90", "ACT_DAMAGE_HP", 1.0f, 100, true, false, 0.1f, 0.15f},
        {"no guard cut for a heal", "ACT_HEAL_HP", 1.0f, 100, true, false, 1.0f, 1.0f},
        {"sleeping target +100 attack percent", "ACT_DAMAGE_HP", 1.0f, 100, false, true, 2.0f, 2.0f},
    };
    for (const Row& r : rows) {
        for (std::int32_t& p : attacker.values().actionPower) p = r.power;
        target.effects.clear();
        target.setFlag(btl::STATE_GUARD, r.guard);
        if (r.guard) target.giveEffect(kind("ACT_PASSIVE_GUARD_DAMAGE_CUT_UP"), 60);
        target.getStatusA().clear();
        if (r.sleeping) target.getStatusA().add(0, 1, 0, 3);
        BtlDamageData& req = itemAction(1, {entry(r.act, 10, 10)});
        BtlDamageCalculator& calc = mgr.calculator();
        calc.prepareHit(&attacker, &target, &req, r.share);
        const std::int32_t a = calc.calcAttackPercent() + 100 + calc.calcDefencePercent();
        EXPECT_NEAR(calc.calcDamageRate(req.effects[0], a, 100), r.rate, 1e-5f) << r.name;
        EXPECT_NEAR(req.effects[0].forceFactor, r.force, 1e-5f) << r.name;
        EXPECT_FLOAT_EQ(calc.popMultiplier(), 1.0f) << r.name;
    }
}

TEST_F(BtlDamageMgrTest, PowerIsCappedByTheKindsCapAndTheFlatReductionFollowsTheShare) {
    attacker.giveEffect(kind("ACT_PASSIVE_POWER_UP"), 20000);
    target.giveEffect(kind("ACT_PASSIVE_FIX_DAMAGE_REDUCE"), 31);
    BtlDamageData& req = itemAction(1, {entry("ACT_DAMAGE_HP", 10, 20), entry("ACT_PLUS_ATK", 10, 10)});
    mgr.calculator().prepareHit(&attacker, &target, &req, 0.5f);
    // Damage kinds: power 9999 percent; the passive applies to flag-7 kinds only.
    EXPECT_EQ(req.effects[0].finalMin0, 10 * 10099 / 100);
    EXPECT_EQ(req.effects[0].finalMax0, 20 * 10099 / 100);
    EXPECT_EQ(req.effects[1].finalMin0, 10);
    // -31 x 0.5 = -15.5 rounds down.
    EXPECT_EQ(req.effects[0].flatAdd, -16);
    EXPECT_EQ(req.effects[1].flatAdd, 0);
    // Value 1's final range is a copy of its base.
    EXPECT_EQ(req.effects[0].finalMin1, req.effects[0].paramMin1);
}

TEST_F(BtlDamageMgrTest, PlainItemHitsThroughTheHitRecordAndLastHitEntriesWaitForTheLastHit) {
    BtlDamageData& r = itemAction(3, {entry("ACT_PLUS_ATK", 5, 5), entry("ACT_DAMAGE_HP", 100, 100)});
    std::vector<std::int32_t> afterHit;
    for (std::int32_t i = 0; i < 3; ++i) {
        r.advanceHit(0, 0, 1.0f);
        afterHit.push_back(hp(target));
    }
    // 30 x one third per hit.
    EXPECT_EQ(afterHit, (std::vector<std::int32_t>{990, 980, 970}));
    // The last-hit entry arrived once, on the third hit (index 2).
    ASSERT_EQ(links.applied.size(), 1u);
    EXPECT_EQ(links.applied[0], std::make_pair(2, kind("ACT_PLUS_ATK")));
    // The record was reset after its last hit.
    EXPECT_EQ(r.attackerId, -1);
    EXPECT_EQ(r.getTargetSecond(&target), 30);
    EXPECT_EQ(services.numbers.size(), 3u);
}

TEST_F(BtlDamageMgrTest, FlatReductionClampsAtZeroAndNeverHeals) {
    struct Row {
        std::int32_t reduce, loss;
    };
    // 30 - 50 gives 0 (the HP object's own floor then takes 1); 30 - 10 gives 20.
    const Row rows[] = {{50, 1}, {10, 20}, {0, 30}};
    for (const Row& row : rows) {
        target.setPools(1000, 1000);
        target.effects.clear();
        if (row.reduce) target.giveEffect(kind("ACT_PASSIVE_FIX_DAMAGE_REDUCE"), row.reduce);
        BtlDamageData& r = itemAction(1, {entry("ACT_DAMAGE_HP", 100, 100)});
        r.advanceHit(0, 0, 1.0f);
        EXPECT_EQ(1000 - hp(target), row.loss) << row.reduce;
    }
}

TEST_F(BtlDamageMgrTest, PooledHitsStoreDamageAndLaterHitsDealShares) {
    // Target mode 2: no HP object, the damage goes into the pool.
    BtlDamageData& pooled = itemAction(1, {entry("ACT_DAMAGE_HP", 100, 100)});
    pooled.targetMode = BtlDamageData::TARGET_ALL_POOLED;
    pooled.advanceHit(0, 0, 1.0f);
    EXPECT_EQ(hp(target), 1000);
    EXPECT_EQ(attacker.values().poolTotal, 30);
    EXPECT_EQ(attacker.values().poolRemain, 30);

    struct Row {
        std::int32_t total, remain;
        float share;
        std::int32_t dealt, left;
    };
    const Row rows[] = {{100, 30, 0.5f, 30, 0}, {100, 200, 0.5f, 51, 149}};
    for (const Row& row : rows) {
        target.setPools(1000, 1000);
        attacker.values().poolTotal = row.total;
        attacker.values().poolRemain = row.remain;
        BtlDamageData& r = itemAction(2, {entry("ACT_DAMAGE_HP", 100, 100)});
        r.setHitValues(0, 1.0f);
        r.advanceHit(0, 0, row.share);
        EXPECT_EQ(1000 - hp(target), row.dealt);
        EXPECT_EQ(attacker.values().poolRemain, row.left);
    }
}

TEST_F(BtlDamageMgrTest, DefenceIsIgnoredOrTakenAsAttackByTheRequestKind) {
    target.setRawParam(btl::PARAM_DEF, 500);
    attacker.setRawParam(btl::PARAM_ATK, 100);
    // Skill request, defence ignored: trunc(r x 100) with r 0.75..0.9.
    for (std::int32_t i = 0; i < 10; ++i) {
        target.setPools(100000, 100000);
        target.setRawParam(btl::PARAM_DEF, 500);
        attacker.setActionRecord(BtlDamageData::KIND_SKILL, 0, target.getBtlId(), -1, 1, 1);
        BtlDamageData& r = attacker.getDamageData();
        r.effects = {entry("ACT_DAMAGE_IGNORE_DEFENSE", 100, 100)};
        r.setHitValues(0, 1.0f);
        r.advanceHit(0, 0, 1.0f);
        const std::int32_t loss = 100000 - hp(target);
        EXPECT_GE(loss, 75);
        EXPECT_LE(loss, 90);
    }
    // Kind 2 without attacker: the attack term is the target's defence.
    target.setPools(100000, 100000);
    target.setRawParam(btl::PARAM_DEF, 100);
    BtlDamageData r;
    r.set(BtlDamageData::KIND_SKILL_BY_ID, 0, -1, target.getBtlId(), -1, 1, 1);
    r.effects = {entry("ACT_DAMAGE_HP", 100, 100)};
    mgr.calculator().prepareHit(nullptr, &target, &r, 1.0f);
    mgr.addDamage(nullptr, &target, r);
    const std::int32_t loss = 100000 - hp(target);
    EXPECT_GE(loss, 54);  // (r x 100 - 10) x 5/6
    EXPECT_LE(loss, 66);
}

TEST_F(BtlDamageMgrTest, BreakFollowsTheLargestMultiplierOfTheHit) {
    struct Row {
        float rate;
        bool exempt;
        std::int32_t taken;
    };
    const Row rows[] = {{1.5f, false, 30}, {1.0f, false, 15}, {0.8f, false, 8},
                        {0.0f, false, 0},  {1.5f, true, 0}};
    for (const Row& row : rows) {
        target.setPools(1000, 1000, 100, 100);
        BtlDamageData& r = itemAction(1, {});
        r.breakValue = 15;
        r.addTarget({&target});
        if (row.exempt) r.markCounted(&target);
        mgr.addBreak(&attacker, &target, &r, row.rate);
        EXPECT_EQ(100 - target.getRawParam(btl::PARAM_BREAK), row.taken) << row.rate;
    }
    DiagCapture diag;
    mgr.addBreak(nullptr, &target, nullptr, 1.0f);
    EXPECT_TRUE(diag.contains("BtlDamageMgr::addBreak"));
}

TEST_F(BtlDamageMgrTest, KillingAMonsterRecordsTheBestActionAndAFallenMemberCostsALevel) {
    tactics.addTacticsLevel(2, false);
    target.setPools(25, 1000);
    attacker.setCharaIndex(4);
    BtlDamageData& r = itemAction(1, {entry("ACT_DAMAGE_HP", 100, 100)});
    r.itemId = 77;
    r.advanceHit(0, 0, 1.0f);
    EXPECT_FALSE(target.isAlive());
    EXPECT_EQ(score.oneAction.damage, 25);
    EXPECT_EQ(score.oneAction.partyIndex, 4);
    EXPECT_EQ(score.oneAction.itemTag, 77);
    EXPECT_EQ(score.oneAction.skillTag, -1);
    EXPECT_EQ(tactics.getLevel(), 3);

    // A monster felling a party member: the tactics level falls by one.
    attacker.setPools(10, 500);
    other.setActionRecord(BtlDamageData::KIND_ITEM, -1, attacker.getBtlId(), -1, 1, 1);
    BtlDamageData& back = other.getDamageData();
    back.effects = {entry("ACT_DAMAGE_HP", 100, 100)};
    back.setHitValues(0, 1.0f);
    back.advanceHit(0, 0, 1.0f);
    EXPECT_FALSE(attacker.isAlive());
    EXPECT_EQ(tactics.getLevel(), 2);
    EXPECT_EQ(score.oneAction.damage, 25);
}

TEST_F(BtlDamageMgrTest, TargetModesReachTheirTargets) {
    links.spread = true;
    {
        BtlDamageData& r = itemAction(1, {entry("ACT_DAMAGE_HP", 100, 100)});
        r.advanceHit(0, 0, 1.0f);
        EXPECT_EQ(hp(target), 970);
        EXPECT_EQ(hp(other), 970);
    }
    {
        BtlDamageData& r = itemAction(1, {entry("ACT_DAMAGE_HP", 100, 100)});
        r.targetMode = BtlDamageData::TARGET_MAIN;
        r.advanceHit(0, 0, 1.0f);
        EXPECT_EQ(hp(target), 940);
        EXPECT_EQ(hp(other), 970);
    }
    {
        BtlDamageData& r = itemAction(1, {entry("ACT_DAMAGE_HP", 100, 100)});
        r.targetMode = BtlDamageData::TARGET_RANDOM_ONE;
        r.advanceHit(0, 0, 1.0f);
        EXPECT_EQ((940 - hp(target)) + (970 - hp(other)), 30);
    }
    // One drawn at random from an empty list: reported, nobody is hit.
    links.none = true;
    const std::int32_t before = hp(target) + hp(other);
    DiagCapture diag;
    BtlDamageData& r = itemAction(1, {entry("ACT_DAMAGE_HP", 100, 100)});
    r.targetMode = BtlDamageData::TARGET_RANDOM_ONE;
    r.advanceHit(0, 0, 1.0f);
    EXPECT_TRUE(diag.contains("BtlDamageMgr::execDamage"));
    EXPECT_EQ(hp(target) + hp(other), before);
}

TEST_F(BtlDamageMgrTest, DeadTargetsAreSkippedUnlessTheActionRevives) {
    target.setPools(0, 1000);
    target.updateAlive();
    BtlDamageData& r = itemAction(1, {entry("ACT_PLUS_ATK", 5, 5)});
    r.advanceHit(0, 0, 1.0f);
    EXPECT_TRUE(links.applied.empty());
    BtlDamageData& revive = itemAction(1, {entry("ACT_CURE_REVIVE", 50, 50)});
    revive.advanceHit(0, 0, 1.0f);
    ASSERT_EQ(links.applied.size(), 1u);
    EXPECT_EQ(links.applied[0].second, kind("ACT_CURE_REVIVE"));
}

TEST_F(BtlDamageMgrTest, LateEntriesRunAfterTheOthersAndEmptyEntriesTakeNoMultiplier) {
    BtlDamageEffect empty;
    BtlDamageData& r =
        itemAction(1, {entry("ACT_HEAL_ALL", 1, 1), empty, entry("ACT_PLUS_ATK", 1, 1), entry("ACT_MINUS_ATK", 1, 1)});
    r.advanceHit(0, 0, 1.0f);
    ASSERT_EQ(links.applied.size(), 3u);
    EXPECT_EQ(links.applied[0].second, kind("ACT_PLUS_ATK"));
    EXPECT_EQ(links.applied[1].second, kind("ACT_MINUS_ATK"));
    EXPECT_EQ(links.applied[2].second, kind("ACT_HEAL_ALL"));
    EXPECT_EQ(links.multipliers.size(), 3u);
}

TEST_F(BtlDamageMgrTest, AvoidedTargetTakesNothingAndNoMultiplier) {
    attacker.setActionRecord(BtlDamageData::KIND_SKILL, 3, other.getBtlId(), -1, 1, 1);
    BtlDamageData& r = attacker.getDamageData();
    r.effects = {entry("ACT_PLUS_ATK", 1, 1), entry("ACT_DAMAGE_HP", 100, 100)};
    r.hitRate = -100;  // no chance left to hit
    r.setHitValues(0, 1.0f);
    r.advanceHit(0, 0, 1.0f);
    EXPECT_TRUE(links.applied.empty());
    EXPECT_TRUE(links.multipliers.empty());
    EXPECT_EQ(hp(other), 1000);
    EXPECT_EQ(r.getTargetValue(&other), BtlDamageData::HIT_AVOIDED);
    EXPECT_NE(std::find(services.notices.begin(), services.notices.end(), BtlDamageMgr::kNoticeAvoided),
              services.notices.end());
    EXPECT_TRUE(other.values().avoided);
    EXPECT_TRUE(attacker.values().missed);
    // The same side is always hit.
    attacker.setActionRecord(BtlDamageData::KIND_SKILL, 3, attacker.getBtlId(), -1, 1, 1);
    BtlDamageData& own = attacker.getDamageData();
    own.effects = {entry("ACT_PLUS_ATK", 1, 1)};
    own.hitRate = -100;
    own.setHitValues(0, 1.0f);
    own.advanceHit(0, 0, 1.0f);
    EXPECT_EQ(links.applied.size(), 1u);
}

TEST_F(BtlDamageMgrTest, SideFilterSkipsOtherSides) {
    BtlDamageEffect onlyParty = entry("ACT_PLUS_ATK", 1, 1);
    onlyParty.sideFilter = 0;
    BtlDamageEffect onlyMonsters = entry("ACT_MINUS_ATK", 1, 1);
    onlyMonsters.sideFilter = 1;
    BtlDamageData& r = itemAction(1, {onlyParty, onlyMonsters});
    r.advanceHit(0, 0, 1.0f);
    ASSERT_EQ(links.applied.size(), 1u);
    EXPECT_EQ(links.applied[0].second, kind("ACT_MINUS_ATK"));
}

TEST_F(BtlDamageMgrTest, ActionPowerReturnsToFullAfterTheLastTarget) {
    links.spread = true;
    for (std::int32_t& p : attacker.values().actionPower) p = 50;
    BtlDamageData& r = itemAction(1, {entry("ACT_DAMAGE_HP", 100, 100)});
    r.advanceHit(0, 0, 1.0f);
    // Both targets took the reduced power (30 x 0.125, at least the floor 0.15).
    EXPECT_EQ(hp(target), 1000 - 4);
    EXPECT_EQ(hp(other), 1000 - 4);
    for (std::int32_t p : attacker.values().actionPower) EXPECT_EQ(p, 100);
}

TEST_F(BtlDamageMgrTest, ElementRateAndAttackPercentPassives) {
    attacker.effects[kind("ACT_PASSIVE_ATT_DAMAGE_UP")] = {EffectValueRange{0, -1, 3, 3, 20, 20},
                                                           EffectValueRange{0, -1, 1, 1, 50, 50}};
    target.giveEffect(kind("ACT_PASSIVE_ATT_DAMAGE_REDUCE"), 3, 5);
    attacker.giveEffect(kind("ACT_PASSIVE_UNATTRIBUTE_DAMEGE_UP"), 30);
    struct Row {
        std::int32_t element0, element1;
        float rate;
    };
    // Element 3: +20 -5; no element: the unattributed bonus only.
    const Row rows[] = {{3, -1, 1.15f}, {-1, -1, 1.30f}, {1, 3, 1.65f}, {4, -1, 1.0f}};
    for (const Row& r : rows) {
        BtlDamageEffect e = entry("ACT_DAMAGE_HP", 100, 100);
        e.element0 = r.element0;
        e.element1 = r.element1;
        BtlDamageData& req = itemAction(1, {e});
        mgr.calculator().setData(&attacker, &target, &req, 1.0f);
        EXPECT_NEAR(mgr.calculator().calcElementRate(e), r.rate, 1e-5f) << r.element0 << " " << r.element1;
    }
    // Level difference records: value 0 when the difference is within value 1.
    attacker.effects[kind("ACT_PASSIVE_LEVEL_DIFFERENCE")] = {EffectValueRange{0, -1, 15, 15, 5, 5},
                                                              EffectValueRange{0, -1, 40, 40, 2, 2}};
    target.setRawParam(btl::PARAM_LEVEL, 14);  // attacker level 10
    BtlDamageData& req = itemAction(1, {entry("ACT_DAMAGE_HP", 100, 100)});
    mgr.calculator().setData(&attacker, &target, &req, 1.0f);
    EXPECT_EQ(mgr.calculator().calcAttackPercent(), 15);
    target.setRawParam(btl::PARAM_LEVEL, 12);
    EXPECT_EQ(mgr.calculator().calcAttackPercent(), 55);
}

TEST_F(BtlDamageMgrTest, TheChainCountIsTheAttackersOwnSkillChain) {
    BtlDamageLinks neutral;
    attacker.getActionMgr()->getSkillChain().chainCount = 3;
    EXPECT_EQ(neutral.getChainCount(&attacker), 3);
    EXPECT_EQ(neutral.getChainCount(&target), 0);
    EXPECT_EQ(neutral.getChainCount(nullptr), 0);
}

TEST_F(BtlDamageMgrTest, TheInstalledManagerCompletesAnActionsRecord) {
    attacker.setActionRecord(BtlDamageData::KIND_ITEM, -1, target.getBtlId(), -1, 2, 1);
    BtlDamageData& r = attacker.getDamageData();
    r.useKind = 1;
    r.itemId = 88;
    r.coreItemSlot = 2;
    ASSERT_EQ(BtlDamageMgr::installed(), &mgr);
    BtlDamageMgr::installed()->setData(r);
    EXPECT_EQ(r.itemId, 88);
    EXPECT_EQ(r.coreItemSlot, 2);
    // The manager filled the item request.
    EXPECT_EQ(links.itemFills, 1);
    EXPECT_EQ(r.rangeCode, 2);
    // One HUD part is missing: one report.
    {
        DiagCapture diag;
        mgr.initHud();
        std::int32_t reports = 0;
        for (const std::string& line : DiagCapture::lines())
            if (line.find("BtlDamageMgr::initHud") != std::string::npos) ++reports;
        EXPECT_EQ(reports, 1);
    }
    // Without a manager an action's record is kept as it is.
    BtlDamageMgr::install(nullptr);
    EXPECT_EQ(BtlDamageMgr::installed(), nullptr);
}

TEST(BtlActAttrTable, TellingRowsAndTheListsNames) {
    struct Row {
        const char* name;
        std::vector<int> flags;
        std::uint32_t cap;
    };
    const Row rows[] = {
        {"ACT_DAMAGE_HP", {0, 3, 4, 5, 6, 7, 10, 11, 12, 13}, 9999},
        {"ACT_DAMAGE_FIX", {0, 1, 3, 4, 5, 7, 10, 11, 12, 13}, 9999},
        {"ACT_HEAL_HP", {0, 3, 5, 6, 8, 10, 11, 13}, 9999},
        {"ACT_BAD_SLEEP", {1, 5, 12}, 30},
        {"ACT_BAD_POISON", {1, 5, 12}, 30},
        {"ACT_PLUS_ATK", {1, 9, 13}, 25},
        {"ACT_PLUS_DEF", {1, 9, 13}, 25},
        {"ACT_MINUS_ATK", {1, 12, 13}, 25},
        {"ACT_MINUS_SPD", {1, 12, 13}, 25},
        {"ACT_ADD_GOOD_TURN_HP_HEAL", {1}, 100},
        {"ACT_PERCENT_DEATH", {1, 12}, 0},
        {"ACT_HEAL_ALL", {1, 8, 10}, 9999},
        {"ACT_PASSIVE_POWER_UP", {}, 9999},
    };
    for (const Row& r : rows) {
        const std::int32_t k = kind(r.name);
        ASSERT_GE(k, 0) << r.name;
        for (int f = 0; f < 16; ++f) {
            const bool want = std::find(r.flags.begin(), r.flags.end(), f) != r.flags.end();
            EXPECT_EQ(btl::hasActAttrFlag(k, f), want) << r.name << " flag " << f;
        }
        EXPECT_EQ(btl::getActPowerCap(k), r.cap) << r.name;
    }
    for (std::int32_t k : {-1, 547, 100000}) {
        EXPECT_EQ(btl::getActPowerCap(k), 9999u);
        EXPECT_FALSE(btl::hasActAttrFlag(k, 1));
    }
    // Every name of the list names a kind (a misspelt row would be lost).
    std::vector<std::string> missing;
#define ACT_ROW(name, cap, ...) \
    if (kind(#name) < 0) missing.push_back(#name);
#define ACT_LIKE(name, model)                          \
    if (kind(#name) < 0) missing.push_back(#name);     \
    if (kind(#model) < 0) missing.push_back(#model);
#include "game/battle/BtlActAttrRows.inc"
#undef ACT_ROW
#undef ACT_LIKE
    EXPECT_TRUE(missing.empty()) << missing.front();
}

}  // namespace
