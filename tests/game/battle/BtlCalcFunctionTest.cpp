#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "game/battle/BtlCalcFunction.h"

namespace {

TEST(BtlCalcFunction, Arithmetic) {
    EXPECT_EQ(BtlCalcPercent(-7, 50), -3);
    EXPECT_EQ(BtlCalcPercent(250, 30), 75);
    EXPECT_TRUE(BtlCalcIsPinch(30, 116));
    EXPECT_FALSE(BtlCalcIsPinch(31, 116));
    EXPECT_EQ(BtlCalcLevelDiffBonus(10, 5, 8), -5);
    EXPECT_EQ(BtlCalcPowBonus(3, 0), 0);
    EXPECT_EQ(BtlCalcPowBonus(2, 100), 50);  // 100^0.7 = 25.1
    EXPECT_EQ(BtlCalcSquaredRatio(3.0f, 2), 2);
    EXPECT_FLOAT_EQ(BtlCalcWaitFromValue(3), 151.0f);
    EXPECT_FLOAT_EQ(BtlCalcTimeCardWait(4, 1), 300.0f);
    EXPECT_FLOAT_EQ(BtlCalcMaxWait(), 750.0f);
    EXPECT_FLOAT_EQ(BtlCalcEscapeWait(), 200.0f);
    EXPECT_FLOAT_EQ(BtlCalcGuardWait(), 250.0f);
    EXPECT_FLOAT_EQ(BtlCalcWaitWait(), 250.0f);
}

TEST(BtlCalcFunction, WaitReductionAndHpCostHeal) {
    EXPECT_EQ(BtlCalcWaitReductionOfParam(300), 50);
    EXPECT_EQ(BtlCalcWaitReductionOfParam(12), 2);
    EXPECT_EQ(BtlCalcWaitReductionOfParam(0), 0);
    EXPECT_EQ(BtlCalcPayHpCCHealNum(50, 25, 9), 4);
    EXPECT_EQ(BtlCalcPayHpCCHealNum(50, 60, 9), 9);
    EXPECT_EQ(BtlCalcPayHpCCHealNum(50, 1, 1), 1);
    DiagCapture diag;
    EXPECT_EQ(BtlCalcPayHpCCHealNum(0, 1, 1), 0);
    EXPECT_TRUE(diag.contains("BtlCalcPayHpCCHealNum"));
}

TEST(BtlCalcFunction, TacticsRangeSwapsReversedBounds) {
    DiagCapture diag;
    EXPECT_TRUE(isEnableTacticsLvRangeAct(3, 5, 2));
    EXPECT_TRUE(diag.contains("isEnableTacticsLvRangeAct"));
    EXPECT_FALSE(isEnableTacticsLvRangeAct(1, 2, 5));
    EXPECT_TRUE(isEnableTacticsLvRangeAct(5, 2, 5));
}

TEST(BtlCalcFunction, RandomWaitsStayInRange) {
    for (int i = 0; i < 200; ++i) {
        const std::int32_t a = BtlCalcRandomWaitA(700);
        EXPECT_GE(a, 700);
        EXPECT_LE(a, 999);
        const float b = BtlCalcRandomWaitB(2);
        EXPECT_GE(b, 220.0f);
        EXPECT_LE(b, 260.0f);
    }
}

TEST(BtlCalcFunction, BrokenTargetsAreAlwaysHit) {
    TestChara attacker, target(1);
    target.setPools(100, 100, 0, 100);
    BtlCalcHitCheck(&attacker, &target, 1, 0, -1000);
    EXPECT_TRUE(target.getFlag(btl::STATE_HIT));
    EXPECT_EQ(attacker.getTurnRecord(22), 1);

    TestChara standing(1);
    standing.setPools(100, 100, 50, 100);
    BtlCalcHitCheck(&attacker, &standing, 1, 0, -1000);
    EXPECT_FALSE(standing.getFlag(btl::STATE_HIT));
    standing.setFlag(btl::STATE_HIT, true);
    BtlCalcHitCheck(&attacker, &standing, 2, 0);
    EXPECT_TRUE(standing.getFlag(btl::STATE_HIT));  // kind 2 does nothing
}

TEST(BtlCalcFunction, TraitChanceSum) {
    TestChara c;
    EXPECT_EQ(BtlCalcTraitChanceSum(&c, 1), 0);
    c.giveEffect(500, 100, 7);
    c.giveEffect(500, 0, 5);
    EXPECT_EQ(BtlCalcTraitChanceSum(&c, 1), 7);
    EXPECT_EQ(BtlCalcTraitChanceSum(&c, 0), 0);
    EXPECT_EQ(BtlCalcTraitChanceSum(nullptr, 1), 0);
}

}  // namespace
