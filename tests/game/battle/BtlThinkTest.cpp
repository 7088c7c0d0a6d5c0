// Monster thinking: the percentage roll over the skill slots, use limits
// and their give-back, the one-charger rule, self conditions and the rule
// fall-through. Rolls come from the program's generator: each case seeds it
// so the first draw is the roll it wants.
#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlThink.h"
#include "game/data/battle/EnemyXml.h"

namespace {

// A seed whose first randMod(100) is `roll`.
std::uint32_t seedFor(std::int32_t roll) {
    for (std::uint32_t s = 1;; ++s) {
        randSeed(s);
        if (randMod(100) == roll) return s;
    }
}

ThinkEntry rule(std::vector<std::int32_t> rates, std::int32_t limit = -1, std::int32_t cond = 0,
                std::int32_t condValue = 0, std::int32_t targetCond = 4) {
    ThinkEntry e{};
    e.targetCond = targetCond;
    e.targetParam = 7;
    e.set = limit;
    for (std::size_t k = 0; k < rates.size(); ++k) e.rate[k] = rates[k];
    e.movementCond[0][0] = cond;
    e.movementCond[0][1] = condValue;
    return e;
}

class TestThink : public BtlThink {
public:
    TestThink() : BtlThink(nullptr, 0, 0) {}
    std::vector<std::int32_t> chargeSlots;
    bool otherCharging = false;

protected:
    bool isChargeSlot(std::int32_t slot) const override {
        return std::find(chargeSlots.begin(), chargeSlots.end(), slot) != chargeSlots.end();
    }
    bool isAnyMonsterCharging() const override { return otherCharging; }
};

TEST(BtlThink, RollWalksTheSlotPercentages) {
    struct Row {
        std::vector<std::int32_t> rates;
        std::int32_t roll, slot;  // -1: the rule gives nothing
    };
    const Row rows[] = {
        {{30, 0, 70}, 50, 2},
        {{30, 0, 70}, 29, 0},
        {{30, 0, 70}, 30, 2},
        {{30, 0, 70}, 99, 2},
        {{0, 0, 0, 0, 0, 0, 0, 0, 100}, 0, 8},
        {{30, 30}, 60, -1},
        {{0, 100}, 99, 1},
    };
    TestThink think;
    const ThinkEntry fallback = rule({0, 0, 0, 100}, -1, 0, 0, 9);
    for (const Row& r : rows) {
        const ThinkEntry first = rule(r.rates);
        think.setRules({&first, &fallback}, {});
        randSeed(seedFor(r.roll));
        const BtlThinkResult got = think.getThinkResult(false);
        if (r.slot >= 0) {
            EXPECT_EQ(got.slot, r.slot) << "roll " << r.roll;
            EXPECT_EQ(got.targetCond, 4);
            EXPECT_EQ(got.targetParam, 7);
        } else {
            // Percentages below 100 leave the roll unused: the next rule decides.
            EXPECT_EQ(got.slot, 3) << "roll " << r.roll;
            EXPECT_EQ(got.targetCond, 9);
        }
    }
}

TEST(BtlThink, AChargingSlotStillTakesItsShareOfTheRoll) {
    TestThink think;
    const ThinkEntry r = rule({30, 70});
    think.setRules({&r}, {});
    think.chargeSlots = {0};
    think.otherCharging = true;
    randSeed(seedFor(10));
    EXPECT_EQ(think.getThinkResult(false).slot, 1);  // 10 - 30 = -20 < 70
    think.otherCharging = false;
    randSeed(seedFor(10));
    EXPECT_EQ(think.getThinkResult(false).slot, 0);
}

TEST(BtlThink, UseLimitsAndTheirGiveBack) {
    DiagCapture diag;
    TestThink think;
    const ThinkEntry limited = rule({100}, 2);
    const ThinkEntry other = rule({0, 0, 0, 0, 100});
    think.setRules({&limited, &other}, {});
    randSeed(3);
    EXPECT_EQ(think.getThinkResult(false).slot, 0);
    EXPECT_EQ(think.getThinkResult(false).slot, 0);
    EXPECT_EQ(think.getLastNormalRule(), 0);
    EXPECT_EQ(think.getThinkResult(false).slot, 4);
    EXPECT_EQ(think.getLastNormalRule(), 1);
    think.onCancelCommand(0);
    EXPECT_EQ(think.getThinkResult(false).slot, 0);
    EXPECT_EQ(think.getThinkResult(false).slot, 4);
    EXPECT_FALSE(diag.contains("onCancelCommand"));
    think.onCancelCommand(2);
    EXPECT_TRUE(diag.contains("BtlThink::onCancelCommand"));
    // Giving back an unused rule leaves its count at 0.
    think.onCancelCommand(1);
    think.onCancelCommand(1);
    think.onCancelCommand(1);
    EXPECT_EQ(think.getUseCount(false, 1), 0u);
}

TEST(BtlThink, GaugeRulesAndEmptyLists) {
    TestThink think;
    randSeed(1);
    const BtlThinkResult none = think.getThinkResult(false);
    EXPECT_EQ(none.slot, 0);
    EXPECT_EQ(none.targetCond, 0);
    EXPECT_EQ(none.targetParam, 0);
    const ThinkEntry normal = rule({100});
    const ThinkEntry gauge = rule({0, 0, 100});
    think.setRules({&normal}, {&gauge});
    EXPECT_EQ(think.getThinkResult(true).slot, 2);
    EXPECT_EQ(think.getLastNormalRule(), -1);
    EXPECT_EQ(think.getThinkResult(false).slot, 0);
}

TEST(BtlThink, SelfConditions) {
    DiagCapture diag;
    TestChara monster(1);
    monster.setPools(30, 100, 20, 100);
    TestThink think;
    think.initialize(&monster);
    ASSERT_TRUE(monster.addStatus(12, 1, 0, 3));
    struct Row {
        std::int32_t kind, value;
        bool holds;
    };
    const Row rows[] = {
        {0, 0, true},  {1, 1, true},  {2, 30, true},  {2, 29, false}, {3, 55, false},
        {4, 0, false}, {5, 12, true}, {5, 13, false}, {6, 20, true},  {6, 19, false},
        {7, 0, false}, {8, 0, false}, {9, 0, false},  {-1, 0, false},
    };
    for (const Row& r : rows) {
        const ThinkEntry e = rule({100}, -1, r.kind, r.value);
        EXPECT_EQ(think.checkCondition(e), r.holds) << "kind " << r.kind << " value " << r.value;
    }
    monster.setFlag(15, true);
    monster.setFlag(16, true);
    think.onActionExecuted(55);
    EXPECT_TRUE(think.checkCondition(rule({100}, -1, 7, 0)));
    EXPECT_TRUE(think.checkCondition(rule({100}, -1, 8, 0)));
    EXPECT_TRUE(think.checkCondition(rule({100}, -1, 3, 55)));
    // Both conditions of a row must hold.
    ThinkEntry both = rule({100}, -1, 0, 0);
    both.movementCond[1][0] = 4;
    EXPECT_FALSE(think.checkCondition(both));
    EXPECT_FALSE(diag.contains("ASSERTION"));
}

TEST(BtlThink, EveryNthAction) {
    DiagCapture diag;
    TestChara monster(1);
    TestThink think;
    EXPECT_FALSE(think.checkCondPastTurn(1, false));  // no owner
    EXPECT_TRUE(diag.contains("BtlThink::checkCondPastTurn"));
    think.initialize(&monster);
    std::vector<bool> every3;
    for (int i = 0; i < 9; ++i) {
        every3.push_back(think.checkCondPastTurn(3, false));
        EXPECT_TRUE(think.checkCondPastTurn(1, false));
        think.onActionExecuted(1);
    }
    EXPECT_EQ(every3, (std::vector<bool>{false, false, true, false, false, true, false, false, true}));
    // Status 6 stretches the period of a heavy-attack rule by its value.
    ASSERT_TRUE(monster.addStatus(6, 1, 2, 3));
    EXPECT_EQ(monster.getStatusCount(6), 2);
    // 9 actions done: 9 % 5 == 4 holds, 9 % 3 == 0 does not.
    EXPECT_TRUE(think.checkCondPastTurn(3, true));
    EXPECT_FALSE(think.checkCondPastTurn(3, false));
    EXPECT_FALSE(think.checkCondPastTurn(0, false));

    diag.lines().clear();
    think.initialize(&monster);
    EXPECT_TRUE(diag.contains("BtlThink::initialize"));
}

}  // namespace
