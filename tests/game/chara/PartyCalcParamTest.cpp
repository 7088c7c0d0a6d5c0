// A party member's recalculation, skill list and battle effects over small
// party, skill and item tables.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "game/chara/Party.h"
#include "game/data/party/ExpTable.h"
#include "game/data/battle/SkillXml.h"
#include "game/data/party/PartyXml.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"

namespace {

constexpr std::int32_t kSlot = 2;
constexpr std::int32_t kChara = 102;
constexpr std::int32_t kActHp = 139;   // feeds stat 0
constexpr std::int32_t kActAtk = 142;  // feeds stat 2
constexpr std::int32_t kActBattle = 300;

EffectValueRange act(std::int32_t kind, std::int32_t a, std::int32_t b = 0) { return {kind, -1, a, a, b, b}; }
EffectValueRange noAct() { return {-1, -1, 0, 0, 0, 0}; }

SkillXml::SkillData skill(std::int32_t target, EffectValueRange a0, EffectValueRange a1) {
    SkillXml::SkillData s{};
    s.target = target;
    s.baseAtt = -1;
    s.tlvAddAct = -1;
    s.acts[0] = a0;
    s.acts[1] = a1;
    return s;
}

PartySkillData learnAt(std::int32_t skillTag, std::uint8_t lv) {
    PartySkillData d;
    d.skill = skillTag;
    d.lv = lv;
    d.endLv = 255;
    return d;
}

class PartyCalcParam : public ::testing::Test {
protected:
    void SetUp() override {
        PartyXml::deleteInstance();
        PartyXml& party = *PartyXml::getInstance();
        party.partyData.assign(PartyXml::kSlotCount, PartyData{});
        for (std::int32_t s = 0; s < PartyXml::kSlotCount; ++s) party.partyData[std::size_t(s)].chara = 100 + s;
        // Entry 0 counts whatever its learn level; entry 1 from level 5;
        // entry 2 is no passive skill.
        party.partySkill[kSlot] = {learnAt(0, 90), learnAt(1, 5), learnAt(2, 1)};

        SkillXml::destroyInstance();
        SkillXml& skills = *SkillXml::getInstance();
        skills.skills = {
            skill(3, act(kActHp, 50), act(kActBattle, 4, 9)),
            skill(3, act(kActAtk, 7), act(kActBattle, 100, 100)),
            skill(0, act(kActHp, 1000), noAct()),
        };

        ItemXml::deleteInstance();
        ItemXml& items = *ItemXml::getInstance();
        items.effectData.assign(20, ITEM_EFFECT_DATA{});
        for (ITEM_EFFECT_DATA& d : items.effectData)
            for (ITEM_EFFECT_ACT& a : d.act) a.actTag = std::uint32_t(-1);
        items.potentialData.assign(4, ITEM_POTENTIAL_DATA{});
        ITEM_POTENTIAL_DATA& pot = items.potentialData[1];
        pot.max_level = -1;
        pot.sub[0] = ITEM_POTENTIAL_SUB{20, 8, 8, 8, 8, 0};
        pot.sub[1] = ITEM_POTENTIAL_SUB{21, 3, 3, 3, 3, 0};
    }
    void TearDown() override {
        PartyXml::deleteInstance();
        SkillXml::destroyInstance();
        ItemXml::deleteInstance();
    }

    // A member of slot 2 with base values HP 100, MP 20, stats 2..4 at 30,
    // 40, 50 and an HP bonus of 5.
    Party member(std::int32_t level) {
        Party p;
        p.chara = kChara;
        p.level = level;
        const std::int32_t base[5] = {100, 20, 30, 40, 50};
        for (std::int32_t s = 0; s < 5; ++s) p.param[Party::kParamBase + s] = base[s];
        p.param[Party::kParamBonus] = 5;
        p.param[Party::kParamHp] = 1;
        return p;
    }
    // An item without quality (values unscaled) in the slot, whose next free
    // effect carries the act.
    void wear(Party& p, int slot, std::int32_t actTag, std::int32_t a, std::int32_t b = 0) {
        ITEM_EFFECT_DATA& d = ItemXml::getInstance()->effectData[std::size_t(next_)];
        d.act[0] = ITEM_EFFECT_ACT{std::uint32_t(actTag), 0, a, a, b, b};
        if (p.equip[slot].getItemTag() < 0) {
            p.equip[slot] = ItemUnit(10 + slot);
            p.equip[slot].m_quality = -1;
        }
        for (std::uint32_t e = 0; e < 4; ++e)
            if (p.equip[slot].getEff(e) == -1) {
                p.equip[slot].setEff(e, next_, false);
                break;
            }
        ++next_;
    }
    static std::int32_t total(const Party& p, std::int32_t stat) { return p.param[Party::kParamTotal + stat]; }

    std::int32_t next_ = 1;
};

TEST_F(PartyCalcParam, SkillListCountsEntryZeroAndUnlockedEntries) {
    Party p = member(1);
    p.calcParam();
    ASSERT_EQ(p.getSkillCount(), 3);
    EXPECT_EQ(p.getSkill(1), 1);
    EXPECT_EQ(p.getSkill(3), -1);
    EXPECT_EQ(p.getSkill(-1), -1);
    EXPECT_TRUE(p.isSkillCounted(0));  // although its learn level is 90
    EXPECT_FALSE(p.isSkillCounted(1));
    // Passive skill 0 adds 50 HP; the attack skill's 1000 never counts.
    EXPECT_EQ(total(p, 0), 155);
    EXPECT_EQ(total(p, 2), 30);

    p.level = 5;
    p.calcParam();
    EXPECT_TRUE(p.isSkillCounted(1));
    EXPECT_EQ(total(p, 2), 37);

    // A record without a character has no skills.
    Party none;
    none.calcParam();
    EXPECT_EQ(none.getSkillCount(), 0);
}

TEST_F(PartyCalcParam, RulesRunAroundTheEquipmentInOrder) {
    // Averaging comes before the equipment's own parameters: (30, 40, 50)
    // averages to 40, then the slot-0 item adds 30 attack.
    Party p = member(1);
    wear(p, 2, 161, 1);
    wear(p, 0, kActAtk, 30);
    p.calcParam();
    EXPECT_EQ(total(p, 2), 70);
    EXPECT_EQ(total(p, 3), 40);
    EXPECT_EQ(total(p, 4), 40);

    // Blend comes last, after the passive skill's HP: max HP 155 and max MP
    // 20 swap.
    Party b = member(1);
    wear(b, 3, 154, 100);
    b.calcParam();
    EXPECT_EQ(total(b, 0), 20);
    EXPECT_EQ(total(b, 1), 155);
    EXPECT_EQ(b.param[Party::kParamHp], 1);

    // The equip quality is stat 6's total and joins totals 2..4.
    Party q = member(1);
    wear(q, 0, kActBattle, 0);
    q.equip[0].m_quality = 40;  // floor(40 x 0.05 + 0.5) = 2
    q.param[Party::kParamBase + 6] = 500;
    q.calcParam();
    EXPECT_EQ(total(q, 6), 2);
    EXPECT_EQ(total(q, 2), 32);
    EXPECT_EQ(total(q, 4), 52);
}

TEST_F(PartyCalcParam, TotalsAndPresentValuesStayInBounds) {
    struct Case {
        std::int32_t stat, base, expected;
    };
    const Case cases[] = {
        {0, 20000, 9999}, {4, -50, 1}, {5, -5000, -999}, {5, 5000, 999},
        {12, 500, 100},   {12, -500, -100}, {30, 101, 100}, {29, 1000, 999},
    };
    for (const Case& c : cases) {
        Party p = member(1);
        p.param[Party::kParamBase + c.stat] = c.base;
        p.param[Party::kParamBonus] = 0;
        p.calcParam();
        EXPECT_EQ(total(p, c.stat), c.expected) << "stat " << c.stat << " base " << c.base;
    }
    Party p = member(1);
    p.param[Party::kParamHp] = 50000;
    p.param[Party::kParamMp] = -3;
    p.calcParam();
    EXPECT_EQ(p.param[Party::kParamHp], 155);
    EXPECT_EQ(p.param[Party::kParamMp], 0);
}

TEST_F(PartyCalcParam, BattleEffectsJoinCountedSkillsAndEquipment) {
    Party p = member(1);
    wear(p, 0, kActBattle, 6, 2);
    wear(p, 5, kActBattle, 10, 1);
    p.calcParam();
    // Skill 1's 100 is locked at level 1.
    EXPECT_EQ(p.getBattleEffect(kActBattle, 0), 4 + 6 + 10);
    EXPECT_EQ(p.getBattleEffect(kActBattle, 1), 9 + 2 + 1);
    // Battle effects take every counted skill, passive or not.
    EXPECT_EQ(p.getBattleEffect(kActHp, 0), 50 + 1000);

    std::map<std::int32_t, std::int32_t> block;
    p.addBattleEffectParams(block, kActBattle);
    EXPECT_EQ(block, (std::map<std::int32_t, std::int32_t>{{4, 9}, {6, 2}, {10, 1}}));

    std::vector<ITEM_EFFECT_ACT> acts;
    p.collectBattleActs(acts, kActBattle, 0);
    ASSERT_EQ(acts.size(), 3u);
    EXPECT_EQ(acts[0].min1, 4);  // the skill's act first
    EXPECT_EQ(acts[0].max2, 9);
    EXPECT_EQ(acts[1].min1, 6);
    EXPECT_EQ(acts[2].min1, 10);

    p.level = 5;
    EXPECT_EQ(p.getBattleEffect(kActBattle, 0), 4 + 100 + 6 + 10);
}

TEST_F(PartyCalcParam, RaisingTheLevelTakesItsBaseValuesAndRecovers) {
    PartyXml::getInstance()->partyParam.assign(PartyXml::kSlotCount, PartyParamData{});
    const std::int32_t level5[6] = {300, 40, 60, 70, 80, 5};
    std::copy(std::begin(level5), std::end(level5), PartyXml::getInstance()->partyParam[kSlot].value[4]);
    Party p = member(1);
    p.raiseLevel(5);
    EXPECT_EQ(p.level, 5);
    EXPECT_EQ(p.exp, ExpTable::getPartyExp(5));
    EXPECT_EQ(p.param[Party::kParamBase + 2], 60);
    EXPECT_EQ(total(p, 0), 355);  // base, bonus and the passive skill
    EXPECT_EQ(total(p, 2), 67);   // skill 1 unlocked at level 5
    EXPECT_EQ(p.param[Party::kParamHp], 355);
    EXPECT_EQ(p.param[Party::kParamMp], 40);

    p.param[Party::kParamHp] = 10;
    p.raiseLevel(3);  // never lowers
    EXPECT_EQ(p.level, 5);
    EXPECT_EQ(p.param[Party::kParamHp], 10);
    p.raiseLevel(150);
    EXPECT_EQ(p.level, 100);
    EXPECT_EQ(p.exp, ExpTable::getPartyExp(100));
}

TEST_F(PartyCalcParam, ALockedReaderNeverSeesAHalfDoneRecalculation) {
    Party p = member(5);
    wear(p, 0, kActAtk, 30);
    p.calcParam();
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            p.getLock().lock();
            if (total(p, 0) != 155 || total(p, 2) != 67 || p.getSkillCount() != 3) ++torn;
            p.getLock().unlock();
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 2; ++t)
        writers.emplace_back([&p] {
            for (int k = 0; k < 3000; ++k) p.calcParam();
        });
    for (std::thread& t : writers) t.join();
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(total(p, 2), 67);
}

TEST_F(PartyCalcParam, PotentialTotalSkipsLockedPotentials) {
    Party p = member(1);
    wear(p, 0, kActBattle, 0);
    wear(p, 7, kActBattle, 0);
    p.equip[0].setPotentialDirect(0, 1, 1);
    p.equip[7].setPotentialDirect(2, 1, 1);
    p.equip[7].setPotentialDirect(1, 1, 1);
    EXPECT_EQ(p.getPotentialTotal(20), 24);
    EXPECT_EQ(p.getPotentialTotal(21), 9);
    p.equip[7].setIsLockedPotential(1, true);
    EXPECT_EQ(p.getPotentialTotal(20), 16);
    EXPECT_EQ(p.getPotentialTotal(22), 0);
}

}  // namespace
