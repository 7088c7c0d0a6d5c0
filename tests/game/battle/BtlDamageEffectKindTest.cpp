// The handlers of the effect kinds outside the HP damage group: the amounts
// of heals and direct damage, the buffs each kind gives, the notices, the
// rows that test the tactics level, a boss or the target count, and the
// battle services the handlers call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlScoreData.h"
#include "game/battle/BtlStatus.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/BtlTacticsMgr.h"

namespace {

std::int32_t kindOf(const char* name) { return btl::actKind(name); }

// Every service call a handler makes, as text.
class KindLinks : public BtlDamageLinks {
public:
    bool isShownOnHud(BtlChara*) override { return true; }
    void findTargets(const TargetQuery&, std::vector<BtlChara*>& out) override {
        for (BtlChara* c : *targets) out.push_back(c);
    }
    void changeActionPoints(std::int32_t d) override { calls.push_back("ap " + std::to_string(d)); }
    void modeShift(BtlChara*, std::int32_t mode, std::int32_t k) override {
        calls.push_back("mode " + std::to_string(mode) + " " + std::to_string(k));
    }
    std::int32_t getMode(BtlChara*) override { return 2; }
    void presentGift(BtlChara*, std::int32_t a, std::int32_t b) override {
        calls.push_back("gift " + std::to_string(a) + " " + std::to_string(b));
    }
    void setDropRate(BtlChara*, std::int32_t v) override { calls.push_back("drop " + std::to_string(v)); }
    void setInstantAvoid(BtlChara*, std::int32_t v) override { calls.push_back("avoid " + std::to_string(v)); }
    void startFieldEffect(BtlChara*, std::int32_t v) override { calls.push_back("field " + std::to_string(v)); }
    void cancelFieldEffects(BtlChara*, std::int32_t v) override {
        calls.push_back("field off " + std::to_string(v));
    }
    void setWeather(std::int32_t v) override { calls.push_back("weather " + std::to_string(v)); }
    void setBonusExp(std::int32_t v) override { calls.push_back("exp " + std::to_string(v)); }
    void changeField(std::int32_t v, bool item) override {
        calls.push_back("map " + std::to_string(v) + (item ? " item" : " skill"));
    }
    std::int32_t getClockHour() override { return hour; }

    std::vector<BtlChara*>* targets = nullptr;
    std::vector<std::string> calls;
    std::int32_t hour = 12;
};

struct BossChara : TestChara {
    explicit BossChara(std::int32_t side) : TestChara(side) {}
    bool isBoss() const override { return boss; }
    bool boss = false;
};

class BtlDamageEffectKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        BtlStatus::clearTable();
        randSeed(11);
        attacker.setPools(500, 500);
        target.setPools(100, 1000);
        other.setPools(1000, 1000);
        third.setPools(1000, 1000);
        for (TestChara* c : {static_cast<TestChara*>(&attacker), static_cast<TestChara*>(&target),
                             static_cast<TestChara*>(&other), static_cast<TestChara*>(&third)}) {
            c->updateAlive();
            c->setFlag(btl::STATE_ON_FIELD, true);
            c->setBtlId(std::int32_t(services.registry.size()));
            services.registry.push_back(c);
        }
        attacker.setRawParam(btl::PARAM_ATK, 100);
        target.setRawParam(btl::PARAM_DEF, 0);
        links.targets = &spread;
        spread = {&target};
        mgr.setLinks(&links);
        mgr.setTacticsMgr(&tactics);
        mgr.setScore(&score);
    }
    void TearDown() override { BtlStatus::clearTable(); }

    // Runs one entry of the kind with the rolled values.
    void run(const char* name, std::int32_t a, std::int32_t b = 0, float force = 1.0f) {
        BtlDamageEffect e;
        e.kind = kindOf(name);
        e.forceFactor = force;
        ASSERT_GE(e.kind, 0) << name;
        ASSERT_TRUE(BtlDamageMgr::isEffectKindHandled(e.kind)) << name;
        bool dealt = false;
        mgr.applyEffectKind(&attacker, &target, attacker.getDamageData(), e, a, b, 1.0f, dealt);
    }
    std::int32_t hp(const BtlChara& c) const { return c.getRawParam(btl::PARAM_HP); }
    std::vector<std::uint32_t> givenKinds() const {
        std::vector<std::uint32_t> out;
        for (const auto& g : attacker.getGivenStatuses()) out.push_back(std::uint32_t(g.kind));
        return out;
    }

    RecordingServices services;
    TestChara attacker{0};
    BossChara target{1};
    TestChara other{1};
    TestChara third{1};
    std::vector<BtlChara*> spread;
    KindLinks links;
    BtlTacticsMgr tactics{nullptr};
    BtlScoreData score;
    BtlDamageMgr mgr{nullptr};
};

TEST_F(BtlDamageEffectKindTest, HealsAndDirectDamageTakeTheirAmounts) {
    struct Case {
        const char* kind;
        std::int32_t a, b;
        float force;
        std::int32_t hourOrTurns;
        std::int32_t change;  // of the target's HP (starting at 100 of 1000)
    };
    const Case cases[] = {
        {"ACT_HEAL_HP", 100, 0, 0.5f, 0, 50},
        {"ACT_HEAL_HP_BY_ATK", 50, 0, 1.0f, 0, 50},            // attack 100 x 50 %
        {"ACT_HEAL_HP_COMPARE", 10, 150, 1.0f, 0, 150},        // 10 % of 1000 below 150
        {"ACT_HEAL_HP_COMPARE", 20, 150, 1.0f, 0, 200},
        {"ACT_HEAL_HP_INV_PROPOTION", 10, 100, 1.0f, 0, 100},  // 0.9 x 100 + 10
        {"ACT_HEAL_FRONT", 100, 50, 1.0f, 0, 100},             // the attacker stands behind
        {"ACT_HEAL_BACK", 100, 50, 1.0f, 0, 150},
        {"ACT_HEAL_TIME_PROPOTION", 60, 12, 1.0f, 12, 120},    // at its hour: twice
        {"ACT_HEAL_TIME_PROPOTION", 60, 0, 1.0f, 12, 60},      // twelve hours away: once
        {"ACT_HEAL_TIME_PROPOTION", 60, 23, 1.0f, 2, 105},     // three hours across midnight
        {"ACT_TACTICS_HEAL", 80, 50, 1.0f, 0, 80},             // tactics level 1
        {"ACT_POSITIVE_HEAL", 40, 50, 1.0f, 0, 40},            // no positive statuses
        {"ACT_DAMAGE_FIX", 30, 0, 1.0f, 0, -30},
        {"ACT_DAMAGE_PERCENT", 5, 0, 1.0f, 0, -50},            // of the target's 1000
        {"ACT_DAMAGE_TURN", 10, 50, 1.0f, 2, -20},             // 10 x (2 x 50 + 100) / 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.a));
        target.setRawParam(btl::PARAM_HP, 100);
        links.hour = c.hourOrTurns;
        attacker.setTurnCount(c.hourOrTurns);
        run(c.kind, c.a, c.b, c.force);
        EXPECT_EQ(hp(target) - 100, c.change);
    }
}

TEST_F(BtlDamageEffectKindTest, ResistRankRowsGiveOneBuffPerElement) {
    const std::int32_t up = kindOf("ACT_UP_RESIST_RANK");
    const std::int32_t down = kindOf("ACT_DOWN_RESIST_RANK");
    struct Case {
        const char* kind;
        std::int32_t a;
        std::vector<std::uint32_t> kinds;
    };
    const Case cases[] = {
        {"ACT_UP_RESIST_RANK_ALL", 2,
         {btl::getStatusKindOfAct(up, 2), btl::getStatusKindOfAct(up, 3), btl::getStatusKindOfAct(up, 4),
          btl::getStatusKindOfAct(up, 5)}},
        {"ACT_UP_RESIST_RANK_ALL", 1,
         {btl::getStatusKindOfAct(up, 0), btl::getStatusKindOfAct(up, 1), btl::getStatusKindOfAct(up, 2),
          btl::getStatusKindOfAct(up, 3), btl::getStatusKindOfAct(up, 4), btl::getStatusKindOfAct(up, 5)}},
        {"ACT_UP_RESIST_RANK_MAIN_ATTRIBUTE", 3, {btl::getStatusKindOfAct(up, 0), btl::getStatusKindOfAct(up, 1)}},
        {"ACT_DOWN_RESIST_RANK_SUB_ATTRIBUTE", 3,
         {btl::getStatusKindOfAct(down, 2), btl::getStatusKindOfAct(down, 3), btl::getStatusKindOfAct(down, 4),
          btl::getStatusKindOfAct(down, 5)}},
        // The target holds none of the ailments the row asks for.
        {"ACT_DOWN_RESIST_RANK_ON_BAD_STATUS", 3, {}},
        {"ACT_PLUS_PARAM_PROPOTION", 10, {}},
        {"ACT_PLUS_PARAM_PROPOTION", 8, {btl::getStatusKindOfAct(kindOf("ACT_PLUS_DEF"), 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.a));
        attacker.setActionRecord(BtlDamageData::KIND_ITEM, -1, target.getBtlId(), -1, 1, 1);
        run(c.kind, c.a, 50);
        EXPECT_EQ(givenKinds(), c.kinds);
    }
}

TEST_F(BtlDamageEffectKindTest, BuffValuesFollowTheAttackersActionPower) {
    // r = 0.5 x 1 x 0.8 = 0.4: raises give trunc(r x A), falls trunc(r x -A).
    attacker.values().actionPower[0] = 50;
    attacker.values().actionPower[2] = 80;
    struct Case {
        const char* kind;
        std::int32_t a;
        std::int32_t value;
    };
    for (const Case& c : {Case{"ACT_PLUS_ATK", 25, 10}, Case{"ACT_MINUS_DEF", 25, -10},
                          Case{"ACT_ADD_HITRATE", 12, 4}, Case{"ACT_DOWN_MAXHP", 30, -12}}) {
        SCOPED_TRACE(c.kind);
        const std::uint32_t status = btl::getStatusKindOfAct(kindOf(c.kind), c.value);
        ASSERT_LT(status, 69u);
        BtlStatus::setRecord(std::int32_t(status), BtlStatusRecord{});
        run(c.kind, c.a, 3);
        EXPECT_EQ(target.getStatusValue(std::int32_t(status)), c.value);
    }
}

TEST_F(BtlDamageEffectKindTest, TacticsRowsChangeTheLevelWithinOneToFive) {
    struct Case {
        const char* kind;
        std::int32_t level, a;
        std::int32_t after;
        std::int32_t notice;
    };
    const Case cases[] = {
        {"ACT_TACTICS_LV_PLUS", 2, 2, 4, 86},
        {"ACT_TACTICS_LV_PLUS", 5, 1, 5, 52},
        {"ACT_TACTICS_LV_PLUS", 3, 0, 3, 52},
        {"ACT_TACTICS_LV_MINUS", 3, 1, 2, 87},
        {"ACT_TACTICS_LV_MINUS", 1, 1, 1, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.level));
        tactics.addTacticsLevel(c.level - tactics.getLevel(), false);
        services.notices.clear();
        run(c.kind, c.a);
        EXPECT_EQ(tactics.getLevel(), c.after);
        EXPECT_EQ(services.notices, std::vector<std::int32_t>{c.notice});
    }
}

TEST_F(BtlDamageEffectKindTest, NoticesOfRowsThatFindNothingToChange) {
    struct Case {
        const char* kind;
        std::int32_t a, b;
        std::int32_t notice;
    };
    const Case cases[] = {
        {"ACT_ADD_MINUS_EFFECT_TIME", 0, 3, 52},   // the chance of 0 % fails
        {"ACT_ADD_MINUS_EFFECT_TIME", 100, 3, 52}, // no negative status to lengthen
        {"ACT_ADD_PLUS_EFFECT_TIME", 3, 0, 52},
        {"ACT_BAD_STATUS_DEPTH_UP", 1, 0, 52},
        {"ACT_DEPTH_UP_ON_BAD_STATUS", 1, 0, 52},
        {"ACT_BREAK_HEAL", 0, 0, 52},              // the target is not broken
        {"ACT_CHARA_FULL_RECOVERRY", 5, 6, 52},    // another game character
        {"ACT_ACCELARATE_WT", 10, 0, 44},
        {"ACT_TACTICS_LV_AREA_HEAL", 10, 0, 52},   // level 1 outside the entry's value-1 range 0..0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        services.notices.clear();
        tactics.addTacticsLevel(1 - tactics.getLevel(), false);
        run(c.kind, c.a, c.b);
        EXPECT_EQ(services.notices, std::vector<std::int32_t>{c.notice});
    }
}

TEST_F(BtlDamageEffectKindTest, DeathByHpShareComparesABossWithTheSecondValue) {
    target.setRawParam(btl::PARAM_HP, 300);  // 30 %
    run("ACT_DEATH_PERCENT", 20, 40);
    EXPECT_EQ(hp(target), 300);
    target.boss = true;
    run("ACT_DEATH_PERCENT", 40, 20);
    EXPECT_EQ(hp(target), 300);
    run("ACT_DEATH_PERCENT", 20, 40);
    EXPECT_EQ(hp(target), 0);
    EXPECT_FALSE(target.isAlive());
}

TEST_F(BtlDamageEffectKindTest, OverHeatCountsItsStackUpToFive) {
    // Turns of the over-heat status: 1 without it, the held stack plus one,
    // never above 5.
    BtlStatusRecord record;
    BtlStatus::setRecord(49, record);
    auto turnsAfter = [&]() {
        attacker.setActionRecord(BtlDamageData::KIND_ITEM, -1, target.getBtlId(), -1, 1, 1);
        run("ACT_ADD_MODE_OVER_HEAT", 10);
        return target.getStatusCount(49);
    };
    EXPECT_EQ(turnsAfter(), 1);
    EXPECT_EQ(turnsAfter(), 2);
    for (int i = 0; i < 6; ++i) turnsAfter();
    EXPECT_EQ(turnsAfter(), 5);
}

TEST_F(BtlDamageEffectKindTest, AreaSplitBreakSharesItsValueAmongTheListedTargets) {
    // Through the manager's hit: three listed targets take 10 / 3 each.
    spread = {&target, &other, &third};
    attacker.setActionRecord(BtlDamageData::KIND_ITEM, -1, target.getBtlId(), -1, 1, 1);
    BtlDamageData& r = attacker.getDamageData();
    BtlDamageEffect e;
    e.kind = kindOf("ACT_AREA_SPLIT_BREAK");
    e.paramMin0 = e.paramMax0 = 10;
    r.effects = {e};
    r.setHitValues(0, 1.0f);
    BtlDamageMgr::install(&mgr);
    r.advanceHit(0, 0, 1.0f);
    BtlDamageMgr::install(nullptr);
    for (const BtlChara* c : std::vector<const BtlChara*>{&target, &other, &third})
        EXPECT_EQ(c->getRawParam(btl::PARAM_BREAK), 97);
}

TEST_F(BtlDamageEffectKindTest, RowsAskTheBattleServices) {
    struct Case {
        const char* kind;
        std::int32_t a, b;
        const char* call;
    };
    const Case cases[] = {
        {"ACT_AP_HEAL", 15, 0, "ap 15"},
        {"ACT_AP_DAMAGE", 15, 0, "ap -15"},
        {"ACT_MODE_SHIFT", 3, 0, "mode 3 79"},
        {"ACT_MODE_ADD", 3, 0, "mode 5 80"},
        {"ACT_ESCAPE_BATTLE", 1, 0, "mode 1 83"},
        {"ACT_DROP_ITEM", 4, 9, "gift 4 9"},
        {"ACT_CHANGE_DROPRATE", 70, 0, "drop 70"},
        {"ACT_INSTANT_AVOID", 30, 0, "avoid 30"},
        {"ACT_FIELD_EFF_ADD", 6, 0, "field 6"},
        {"ACT_FIELD_INVALID", 2, 0, "field off 2"},
        {"ACT_CHANGE_WEATHER", 3, 0, "weather 3"},
        {"ACT_BONUS_EXP", 150, 0, "exp 150"},
        {"ACT_CHANGE_BATTLEMAP", 7, 0, "map 7 item"},
    };
    attacker.setActionRecord(BtlDamageData::KIND_ITEM, -1, target.getBtlId(), -1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        links.calls.clear();
        run(c.kind, c.a, c.b);
        EXPECT_EQ(links.calls, std::vector<std::string>{c.call});
    }
    // B of the escape row sets the escaping mark.
    EXPECT_FALSE(attacker.getFlag(btl::STATE_LEFT));
    run("ACT_ESCAPE_BATTLE", 1, 1);
    EXPECT_TRUE(attacker.getFlag(btl::STATE_LEFT));
}

TEST_F(BtlDamageEffectKindTest, WrongSidesAndOtherMembersAreReportedAndChangeNothing) {
    DiagCapture diag;
    // A party attacker cannot steal core charge; a non-member of index 6
    // cannot raise its spirit.
    run("ACT_CORE_CHARGE_STEAL", 10);
    attacker.setCharaIndex(3);
    run("ACT_ADD_STATUS_SPIRIT", 2);
    run("ACT_SPIRIT_LEVEL_UP", 2, 100);
    run("ACT_CHARGE_ACTION_POINT", 5);
    EXPECT_TRUE(diag.contains("BtlDamageMgr::addDamage"));
    EXPECT_TRUE(attacker.getGivenStatuses().empty());
    // Kinds without a handler do nothing.
    EXPECT_FALSE(BtlDamageMgr::isEffectKindHandled(kindOf("ACT_DAMAGE_HP")));
    EXPECT_FALSE(BtlDamageMgr::isEffectKindHandled(-1));
}

}  // namespace
