// A party member's adders, core shards and equipment parameter rules.
#include <gtest/gtest.h>

#include "game/chara/Party.h"
#include "game/item/ItemXml.h"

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

// Effect tags 1.. each carry one act with its two first values.
class PartyEquipRules : public ::testing::Test {
protected:
    void SetUp() override {
        ItemXml::deleteInstance();
        ItemXml::getInstance()->effectData.assign(20, ITEM_EFFECT_DATA{});
        for (ITEM_EFFECT_DATA& d : ItemXml::getInstance()->effectData)
            for (ITEM_EFFECT_ACT& a : d.act) a.actTag = uint32_t(-1);
    }
    void TearDown() override { ItemXml::deleteInstance(); }
    // An item in the slot whose first effect is a new effect with the act.
    void wear(Party& p, int slot, int32_t act, int32_t a, int32_t b = 0) {
        ITEM_EFFECT_DATA& d = ItemXml::getInstance()->effectData[size_t(next_)];
        d.act[0] = ITEM_EFFECT_ACT{uint32_t(act), 0, a, a, b, b};
        if (p.equip[slot].getItemTag() < 0) p.equip[slot] = ItemUnit(10 + slot);
        for (uint32_t e = 0; e < 4; ++e)
            if (p.equip[slot].getEff(e) == -1) {
                p.equip[slot].setEff(e, next_, false);
                break;
            }
        ++next_;
    }
    void setTotals(Party& p, int32_t a, int32_t b, int32_t c) {
        totals(p)[0] = a, totals(p)[1] = b, totals(p)[2] = c;
    }
    int32_t next_ = 1;
};

TEST_F(PartyEquipRules, SlotsTwoAndThreeChooseTheRule) {
    struct Case {
        const char* name;
        int slot;
        int32_t act, a, b;
        int32_t t2, t3, t4;
        bool applied;
    };
    const Case cases[] = {
        {"averaging in slot 3", 3, 161, 1, 0, 20, 20, 20, true},
        {"averaging in slot 1 is not looked at", 1, 161, 1, 0, 10, 20, 31, false},
        {"transfer to total 2", 2, 162, 10, 0, 15, 18, 28, true},
        {"transfer with selector only", 2, 162, 0, 1, 10, 20, 31, true},
        {"negative transfer does not apply", 2, 162, -10, 1, 10, 20, 31, false},
        {"transfer to an unknown selector changes nothing", 3, 162, 10, 5, 10, 20, 31, true},
    };
    for (const Case& c : cases) {
        Party p;
        wear(p, c.slot, c.act, c.a, c.b);
        setTotals(p, 10, 20, 31);
        EXPECT_EQ(p.applyEquipAveragingOrTransfer(), c.applied) << c.name;
        EXPECT_EQ(totals(p)[0], c.t2) << c.name;
        EXPECT_EQ(totals(p)[1], c.t3) << c.name;
        EXPECT_EQ(totals(p)[2], c.t4) << c.name;
    }

    // Slot 2 comes first: its blend wins over slot 3's.
    Party p;
    wear(p, 2, 154, 100);
    wear(p, 3, 154, 50);
    p.param[Party::kParamMaxHp] = 500;
    p.param[Party::kParamMaxMp] = 80;
    EXPECT_TRUE(p.applyEquipBlend());
    EXPECT_EQ(p.param[Party::kParamMaxHp], 80);
    EXPECT_EQ(p.param[Party::kParamMaxMp], 500);
    // A zero blend in slot 2 leaves the choice to slot 3; a negative one
    // stops the rule.
    Party q;
    wear(q, 2, 154, 0);
    wear(q, 3, 154, 100);
    q.param[Party::kParamMaxHp] = 500;
    EXPECT_TRUE(q.applyEquipBlend());
    EXPECT_EQ(q.param[Party::kParamMaxMp], 500);
    Party n;
    wear(n, 2, 154, -5);
    wear(n, 3, 154, 100);
    EXPECT_FALSE(n.applyEquipBlend());
}

TEST_F(PartyEquipRules, LevelCopyAndConversionRules) {
    Party p;
    p.level = 30;
    p.param[Party::kParamBase + 2] = 200;
    p.param[Party::kParamBase + 3] = 100;
    p.param[Party::kParamBase + 4] = 50;
    // Two items with the level effect: s = 30/10 + 30/20 = 4.5.
    wear(p, 0, 163, 10);
    wear(p, 5, 163, 20);
    wear(p, 6, 163, 0);
    setTotals(p, 0, 0, 0);
    p.applyLevelRule();
    EXPECT_EQ(totals(p)[0], 9);  // 200 x 4.5 / 100
    EXPECT_EQ(totals(p)[1], 4);  // 4.5 truncated
    EXPECT_EQ(totals(p)[2], 2);

    // Copy: slots 2 and 3 both add their share of the named parameter.
    Party c;
    c.param[Party::kParamMaxHp] = 1000;
    wear(c, 2, 132, Party::kParamMaxHp, 5);
    wear(c, 3, 132, Party::kParamMaxHp, 2);
    wear(c, 4, 132, Party::kParamMaxHp, 50);  // not a copy slot
    setTotals(c, 1, 1, 1);
    c.applyCopyRule();
    EXPECT_EQ(totals(c)[0], 71);
    EXPECT_EQ(totals(c)[2], 71);

    // Conversion, source by source: 10 % of total 2 moves to total 3 (key
    // 5), then half of total 3 to max HP (key 2), and the skill's 20 % of
    // total 4 to total 9 (key 11).
    Party v;
    wear(v, 0, 225, 5, 10);
    wear(v, 1, 226, 2, 50);
    Party::ConversionMaps maps;
    v.applySkillEntry(0, {227, 11, 20}, maps);
    setTotals(v, 100, 60, 40);
    v.param[Party::kParamMaxHp] = 500;
    v.applyTraitConversionRule(maps);
    EXPECT_EQ(totals(v)[0], 90);
    EXPECT_EQ(totals(v)[1], 35);
    EXPECT_EQ(v.param[Party::kParamMaxHp], 535);
    EXPECT_EQ(totals(v)[2], 32);
    EXPECT_EQ(v.param[Party::kParamTotal + 9], 8);
}

TEST(PartyRules, PassiveSkillEntries) {
    Party p;
    p.level = 40;
    p.param[Party::kParamBase + 3] = 300;
    p.param[Party::kParamMaxMp] = 90;
    Party::ConversionMaps maps;
    p.applySkillEntry(3, {132, Party::kParamMaxMp, 50}, maps);  // 45
    p.applySkillEntry(3, {163, 20, 0}, maps);                   // 20 / 40 x 300 / 100 = 1.5
    p.applySkillEntry(3, {7, 12, 0}, maps);
    p.applySkillEntry(31, {7, 12, 0}, maps);  // no such parameter
    EXPECT_EQ(totals(p)[1], 45 + 1 + 12);
    p.applySkillEntry(3, {226, 4, 15}, maps);
    p.applySkillEntry(3, {226, 4, 5}, maps);
    EXPECT_EQ(maps.map[1].at(4), 20);
}

}  // namespace
