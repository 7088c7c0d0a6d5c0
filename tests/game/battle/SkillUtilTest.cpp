// Skill lookups over a tiny skill set: fallbacks past the table, reference
// acts standing for their lists, tactics-level acts and the constant tables.
#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "game/battle/BtlDamageEffect.h"
#include "game/battle/SkillUtil.h"
#include "game/data/ConvertTagName.h"
#include "game/data/battle/EnemyFixture.h"
#include "game/data/battle/SkillXml.h"

namespace {

using fieldtest::table;

class SkillUtilTest : public enemytest::EnemyTableTest {
protected:
    void SetUp() override {
        EnemyTableTest::SetUp();
        SkillXml::destroyInstance();
        auto put = [this](const char* path, const std::string& text) {
            files.put(std::string(path) + ".e", enemytest::encoded(text));
        };
        // Skill 0: base attribute, a damage act and a reference to list 1;
        // skill 1: range 5, a tactics row; skill 2: nothing set.
        put(SkillXml::kSkillPath,
            table(
                {R"(name_id="" icon="3" cost="10" wt="30" break="5" add_cc="0.5" base_att="ATT_A_FIRE" range="RANGE_SINGLE" )"
                 R"(act_tag_0="ACT_DAMAGE_HP" att_tag_0="ATT_A_PHY" param_min_0_0="10" param_max_0_0="10" )"
                 R"(act_tag_1="ACT_ADD_ACT_LIST" param_min_1_0="ACT_LIST_GEN_01" param_max_1_0="ACT_LIST_GEN_01")",
                 R"(tlv_add_act="TACTICS_LV_ADD_ACT_BLAZE_RUSH_01" base_att="ATT_A_ICE")", R"(cost="1")",
                 // Skill 3: a raise and a reference to list 2, whose fall
                 // carries the element flag.
                 R"(act_tag_0="ACT_PLUS_SPD" act_tag_1="ACT_ADD_ACT_LIST" )"
                 R"(param_min_1_0="ACT_LIST_GEN_02" param_max_1_0="ACT_LIST_GEN_02")"}));
        put(SkillXml::kActListPath,
            table(
                {R"(act_tag_0="ACT_HEAL_HP")",
                 R"(act_tag_0="ACT_PLUS_ATK" att_tag_0="ATT_A_MAGIC" param_min_0_0="3" param_max_0_0="3" )"
                 R"(act_tag_1="ACT_PLUS_DEF" param_min_1_0="4" param_max_1_0="4" param_min_1_1="2" param_max_1_1="2")",
                 R"(act_tag_0="ACT_MINUS_DEF")"}));
        put(SkillXml::kStatusPath, table({}));
        put(SkillXml::kTacticsPath,
            table(
                {R"(start_tlv="2" end_tlv="4" act_tag_0="ACT_PLUS_SPD" param_min_0_0="7" param_max_0_0="7" )"
                 R"(act_tag_1="ACT_ADD_ACT_LIST" param_min_1_0="ACT_LIST_GEN_01" param_max_1_0="ACT_LIST_GEN_01")"}));
        put(SkillXml::kStatusTimePath, table({}));
        ASSERT_TRUE(SkillXml::getInstance()->loadAll());
    }
    void TearDown() override {
        SkillXml::destroyInstance();
        EnemyTableTest::TearDown();
    }
};

TEST_F(SkillUtilTest, FieldsAndTheirFallbacksPastTheTable) {
    using namespace SkillUtil;
    EXPECT_EQ(getIconNo(0), 3);
    EXPECT_EQ(getCost(0), 10);
    EXPECT_EQ(getBreak(0), 5);
    EXPECT_FLOAT_EQ(getAddCc(0), 0.5f);
    EXPECT_FALSE(isRangeAll(0));
    EXPECT_TRUE(isValidSkill(446));
    for (std::int32_t bad : {447, -1}) {
        EXPECT_FALSE(isValidSkill(bad));
        EXPECT_EQ(getNameStrID(bad), -1);
        EXPECT_EQ(getIconNo(bad), 0);
        EXPECT_EQ(getCost(bad), 0);
        EXPECT_EQ(getBreak(bad), -1);
        EXPECT_FLOAT_EQ(getAddCc(bad), -1.0f);
        EXPECT_FALSE(isCommon(bad));
        EXPECT_EQ(getRecord(bad), nullptr);
    }
    EXPECT_EQ(getActListEntry(73), nullptr);
    ASSERT_NE(getActListEntry(1), nullptr);
    EXPECT_EQ(getActListEntry(1)[1].min0, 4);
}

TEST_F(SkillUtilTest, ReferenceActsStandForTheirList) {
    using namespace SkillUtil;
    const std::int32_t plusAtk = convertTagName::convertAct("ACT_PLUS_ATK");
    const std::int32_t plusDef = convertTagName::convertAct("ACT_PLUS_DEF");
    ASSERT_NE(plusAtk, -1);
    EXPECT_TRUE(hasAct(0, plusAtk));
    EXPECT_TRUE(hasAct(0, plusDef));
    EXPECT_FALSE(hasAct(2, plusAtk));
    EXPECT_EQ(sumActValue(0, plusDef, 0), 4);
    EXPECT_EQ(sumActValue(0, plusDef, 2), 0);
    std::map<std::int32_t, std::int32_t> byKey;
    sumActValuesByKey(0, plusDef, byKey);
    EXPECT_EQ(byKey, (std::map<std::int32_t, std::int32_t>{{4, 2}}));

    std::vector<std::int32_t> atts;
    getAttList(0, atts);
    // Base fire (2), the damage act's physical (0), the list's magic (1).
    EXPECT_EQ(atts, (std::vector<std::int32_t>{2, 0, 1}));

    std::vector<BtlDamageEffect> acts;
    getTacticsActList(1, acts, 1);
    EXPECT_TRUE(acts.empty());
    getTacticsActList(1, acts, 3);
    ASSERT_EQ(acts.size(), 3u);
    EXPECT_EQ(acts[0].kind, convertTagName::convertAct("ACT_PLUS_SPD"));
    EXPECT_EQ(acts[0].element1, 3);  // the skill's base attribute
    EXPECT_EQ(acts[1].kind, plusAtk);
    EXPECT_EQ(acts[2].kind, plusDef);
}

// A character whose skill slots name table skills directly.
class SkillSlotChara : public TestChara {
public:
    using TestChara::TestChara;
    std::int32_t getSkill(std::int32_t i) const override { return i; }
    std::int32_t getSkillTargetType(std::int32_t i) const override { return i == 3 ? 1 : 0; }
};

TEST_F(SkillUtilTest, OtherSideTestsFollowTheElementFlag) {
    using SkillUtil::hasActFlag12;
    EXPECT_TRUE(hasActFlag12(0));   // the damage act
    EXPECT_TRUE(hasActFlag12(3));   // only through its act list
    EXPECT_FALSE(hasActFlag12(1));
    EXPECT_FALSE(hasActFlag12(2));
    EXPECT_FALSE(hasActFlag12(447));

    RecordingServices services;
    SkillSlotChara party(0);
    const std::int32_t damage = convertTagName::convertAct("ACT_DAMAGE_HP");
    const std::int32_t heal = convertTagName::convertAct("ACT_HEAL_HP");
    EXPECT_TRUE(party.isOtherSideEffect(1, damage));
    EXPECT_FALSE(party.isOtherSideEffect(0, damage));  // own side
    EXPECT_FALSE(party.isOtherSideEffect(1, heal));
    EXPECT_FALSE(party.isOtherSideEffect(1, -1));
    EXPECT_TRUE(party.isOtherSideSkill(1, 0));
    EXPECT_FALSE(party.isOtherSideSkill(0, 0));
    EXPECT_FALSE(party.isOtherSideSkill(1, 2));
    // Skill slot 0 targets the character's own side; slot 3 the other one.
    EXPECT_FALSE(party.isSkillTargetOtherSide(0));
    EXPECT_TRUE(party.isSkillTargetOtherSide(3));
    SkillSlotChara monster(1);
    EXPECT_TRUE(monster.isSkillTargetOtherSide(0));
    EXPECT_FALSE(monster.isSkillTargetOtherSide(3));
}

TEST(SkillUtilTables, TimeCardsFixedRequestsAndTextIds) {
    using namespace SkillUtil;
    const TimeCardRecord* card = findSkillTimeCard(278, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->values[7], 228);
    EXPECT_EQ(findSkillTimeCard(278, 1), nullptr);
    EXPECT_EQ(findItemTimeCard(278, 0), nullptr);
    EXPECT_EQ(findNextTimeCard(278, 0), nullptr);

    EXPECT_EQ(getFixedRequestRow(2), nullptr);
    ASSERT_NE(getFixedRequestRow(1), nullptr);
    EXPECT_EQ(getFixedRequestRow(1)->textId, 0x12F0002);
    std::vector<BtlDamageEffect> acts;
    getFixedRequestActs(0, acts);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].paramMin1, 2);
    EXPECT_EQ(acts[1].sideFilter, 0);
    std::int32_t target[2] = {9, 9};
    getFixedRequestTarget(2, target);
    EXPECT_EQ(target[0], 9);
    getFixedRequestTarget(1, target);
    EXPECT_EQ(target[1], 4);

    struct Case {
        std::int32_t in, command, targetText, rangeText;
    };
    for (const Case& c : {Case{0, 7, 0x1390001, 0x1340001}, Case{5, 8, 0x1390008, 0x1340006},
                          Case{6, 8, 0x139000A, -1}, Case{7, -1, -1, -1}, Case{-1, -1, -1, -1}}) {
        EXPECT_EQ(getCommandActionType(c.in), c.command) << c.in;
        EXPECT_EQ(getTargetTypeTextId(c.in), c.targetText) << c.in;
        EXPECT_EQ(getRangeTextId(c.in), c.rangeText) << c.in;
    }
}

}  // namespace
