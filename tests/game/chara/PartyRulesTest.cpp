// A party member's adders, core shards and equipment parameter rules.
#include <gtest/gtest.h>

#include "game/chara/Party.h"

namespace {

std::int32_t* totals(Party& p) { return &p.param[Party::kParamTotal + 2]; }

TEST(PartyRules, AddersKeepTheirRanges) {
    Party p;
    p.param[Party::kParamMaxHp] = 300;
    p.param[Party::kParamMaxMp] = 40;
    p.param[Party::kParamHp] = 100;
    p.addHp(-100000);
    EXPECT_EQ(p.param[Party::kParamHp], 1);
    p.addHp(1000);
    EXPECT_EQ(p.param[Party::kParamHp], 300);
    p.addMp(-5);
    EXPECT_EQ(p.param[Party::kParamMp], 0);
    p.addParam(1, 99);
    EXPECT_EQ(p.param[Party::kParamMp], 40);
    p.addBonusParam(38, 5);
    p.addBonusParam(95, 5);
    EXPECT_EQ(p.param[38], 0);
    p.addBonusParam(37, 5);
    EXPECT_EQ(p.param[37], 5);
    p.addExp(2000000);
    EXPECT_EQ(p.exp, 1031157);
    p.addExp(-5000000);
    EXPECT_EQ(p.exp, 0);
}

TEST(PartyRules, CoreShardsMoveOneLevelPerCall) {
    Party::setShardRequirements([](std::int32_t level) { return 10 * (level + 1); },
                                [](std::int32_t) { return 5; });
    Party p;
    EXPECT_TRUE(p.addCoreChargeShard(100));  // would cover several levels
    EXPECT_EQ(p.coreChargeLevel, 1);
    EXPECT_EQ(p.coreChargeShard, 90);
    EXPECT_FALSE(p.addCoreChargeShard(-95));
    EXPECT_EQ(p.coreChargeLevel, 0);
    EXPECT_EQ(p.coreChargeShard, 5);
    // A negative balance at level 0 stays at level 0 with nothing owed.
    EXPECT_FALSE(p.addCoreChargeShard(-20));
    EXPECT_EQ(p.coreChargeLevel, 0);
    EXPECT_EQ(p.coreChargeShard, 0);
    p.coreChargeLevel = Party::kCoreLevelMax;
    EXPECT_FALSE(p.addCoreChargeShard(1000));
    EXPECT_EQ(p.coreChargeLevel, Party::kCoreLevelMax);
    EXPECT_TRUE(p.addCoreElementShard(2, 5));
    EXPECT_EQ(p.coreElementLevel[2], 1);
    EXPECT_FALSE(p.addCoreElementShard(4, 5));
    Party::setShardRequirements(nullptr, nullptr);
}

TEST(PartyRules, EquipmentRules) {
    Party p;
    totals(p)[0] = 10, totals(p)[1] = 20, totals(p)[2] = 31;
    p.applyAveragingRule();
    EXPECT_EQ(totals(p)[1], 20);
    EXPECT_EQ(totals(p)[2], 20);
    totals(p)[0] = 100, totals(p)[1] = 50, totals(p)[2] = 30;
    p.applyTransferRule(10, 0);
    EXPECT_EQ(totals(p)[0], 108);
    EXPECT_EQ(totals(p)[1], 45);
    EXPECT_EQ(totals(p)[2], 27);
    p.applyTransferRule(10, 3);
    EXPECT_EQ(totals(p)[0], 108);
    p.param[Party::kParamMaxHp] = 500;
    p.param[Party::kParamMaxMp] = 80;
    p.applyBlendRule(0);
    EXPECT_EQ(p.param[Party::kParamMaxHp], 500);
    p.applyBlendRule(100);
    EXPECT_EQ(p.param[Party::kParamMaxHp], 80);
    EXPECT_EQ(p.param[Party::kParamMaxMp], 500);
}

TEST(PartyRules, StateFlagRaisesTheChangeNoticeWhenSwitchedOn) {
    Party p;
    p.setStateFlag(false);
    EXPECT_FALSE(p.changeNotice);
    p.setStateFlag(true);
    EXPECT_TRUE(p.stateFlag && p.changeNotice);
    p.changeNotice = false;
    p.setStateFlag(false);
    EXPECT_FALSE(p.stateFlag || p.changeNotice);
}

}  // namespace
