// Monster queries over the enemy tables, the built-in level, race and
// difficulty tables, and encounter membership.
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "game/battle/BtlDamageEffect.h"
#include "game/battle/EncountData.h"
#include "game/battle/EnemyTable.h"
#include "game/data/ConvertTagName.h"
#include "game/data/battle/MonsterDataManager.h"
#include "game/data/battle/SkillXml.h"
#include "game/data/field/FMDataEnemyXml.h"
#include "game/save/MonsterKnowledge.h"
#include "game/save/SystemDataOption.h"

namespace {

using fieldtest::table;

class MonsterDataManagerTest : public enemytest::EnemyTableTest {
protected:
    void TearDown() override {
        SystemDataOption::reset();
        MonsterKnowledge::clear();
        SkillXml::destroyInstance();
        FMDataEnemyXml::deleteInstance();
        EnemyTableTest::TearDown();
    }
    // Monster 0 (race 2): variant 0 with drops, skills and a stun; variant 1
    // with neither a drop list nor a skill set. Monster 1 (reserve race 19).
    void load() {
        putAll();
        putEncoded(0, table({R"(monster_tag="MONSTER_GEN_000" race_tag="RACE_GEN_02" name_id="" common="c0")",
                             R"(monster_tag="MONSTER_GEN_001" race_tag="RACE_RESERVE06")"}));
        putEncoded(1, table({R"(monster_tag="MONSTER_GEN_000" lv="10" hp="5" atk="1" stun="300" exp="40" )"
                             R"(drop_tag="DROP_GEN_000" skill_tag="MONSTER_SKILL_GEN_000" att_0="ATT_A_PHY" att_2="ATT_A_FIRE" )"
                             R"(bad_resist_9="25" drop_mist_tag="DROP_MIST_GEN_000")",
                             R"(lv="20" drop_tag="DROP_GEN_009" skill_tag="MONSTER_SKILL_GEN_009")",
                             R"(monster_tag="MONSTER_GEN_001" hp="7")"}));
        putEncoded(3, table({R"(pattern="PATTERN_NORMAL_SINGLE" skill_tag_0="SKILL_GEN_001" skill_tag_2="SKILL_GEN_003" )"
                             R"(difficulty_skill_0="SKILL_GEN_010" difficulty_skill_1="SKILL_GEN_011" )"
                             R"(difficulty_skill_2="SKILL_GEN_012" movement_4="2")"}));
        putEncoded(2, table({R"(pattern_tag="PATTERN_NORMAL_SINGLE" set="7")"}));
        putEncoded(5, table({R"(item_tag_0="ITEM_GEN_0005" rate_0="40" item_tag_1="ITEM_TREASURE_NONE" )"
                             R"(sp_item_tag_0="ITEM_GEN_0006")"}));
        // Treasure item 1122 (ITEM_TREASURE_NONE) is treasure entry 214.
        std::vector<std::string> treasures(215);
        treasures[214] = R"(item_tag_3="ITEM_GEN_0007")";
        putEncoded(6, table(treasures));
        ASSERT_TRUE(EnemyXml::getInstance()->loadAll());
    }
};

TEST_F(MonsterDataManagerTest, RecordAndVariantQueriesAnswerFixedValuesOutOfRange) {
    load();
    using M = MonsterDataManager;
    EXPECT_EQ(M::getRace(0), 2);
    EXPECT_STREQ(M::getCommonFile(0), "c0");
    EXPECT_EQ(M::getStatusNum(0), 2);
    EXPECT_STREQ(M::getMonsterTagName(139), "MONSTER_LASTBOSS_B_02");
    for (std::uint32_t m : {140u, 0xFFFFFFFFu}) {
        EXPECT_STREQ(M::getMonsterTagName(m), "MissingNumber");
        EXPECT_EQ(M::getRace(m), -1);
        EXPECT_EQ(M::getCommonFile(m), nullptr);
        EXPECT_EQ(M::getNameStrID(m), 0xFFFFFFFFu);
    }
    EXPECT_EQ(M::getLibraryRank(0, 4), -1);

    EXPECT_EQ(M::getLv(0, 0), 10);
    EXPECT_EQ(M::getLv(0, 2), 1);
    EXPECT_EQ(M::getExp(0, 2), 0);
    EXPECT_EQ(M::getAtkNum(0, -1), 1);
    EXPECT_EQ(M::getBadResist(0, 0, 9), 25);
    EXPECT_EQ(M::getBadResist(0, 0, 10), 0);
    std::vector<std::int32_t> att{99};
    M::getAttList(0, 0, att);
    EXPECT_EQ(att, (std::vector<std::int32_t>{99, 0, 2}));
    ASSERT_NE(M::getDropMistData(0, 0), nullptr);
    EXPECT_EQ(M::getDropMistData(0, 1), nullptr);

    EXPECT_EQ(M::getStatusMonster(2), 1);
    EXPECT_EQ(M::getStatusMonster(216), 0);
    EXPECT_EQ(M::getStatusMonster(217), -1);
    EXPECT_EQ(M::getStatusMonster(-1), -1);
}

TEST_F(MonsterDataManagerTest, DropAndSkillQueriesOfAVariantWithoutItsListsAnswerAsInvalid) {
    load();
    using M = MonsterDataManager;
    EXPECT_EQ(M::getDropItemRate(0, 0, 0), 40);
    EXPECT_EQ(M::getDropItemTag(0, 0, 1), 1122);
    EXPECT_EQ(M::getDropItemTag(0, 0, 3), -1);
    EXPECT_EQ(M::getSpDropItemTag(0, 0, 0), 6);
    EXPECT_EQ(M::getSpDropItemTag(0, 0, -1), -1);
    // Variant 1 names drop list 9 and skill set 9, which have no rows.
    EXPECT_EQ(M::getDropItemData(0, 1, 0), nullptr);
    EXPECT_EQ(M::getDropItemTag(0, 1, 0), -1);
    EXPECT_EQ(M::getSpDropItemData(0, 1, 0), nullptr);
    EXPECT_EQ(M::getSkillNum(0, 1), 0);
    EXPECT_EQ(M::getSkillTag(0, 1, 0), -1);
    EXPECT_EQ(M::getMovement(0, 1, 0), 0);

    EXPECT_EQ(M::getSkillTag(0, 0, 2), 3);
    EXPECT_EQ(M::getSkillTag(0, 0, 14), -1);
    EXPECT_EQ(M::getSkillNum(0, 0), 1);  // stops at the first empty slot
    EXPECT_EQ(M::findSkillSlot(0, 0, 3), 2);
    EXPECT_EQ(M::findSkillSlot(0, 0, 4), -1);
    EXPECT_EQ(M::getMovement(0, 0, 4), 2);
    EXPECT_EQ(M::getMovement(0, 0, 9), -1);
    ASSERT_NE(M::getThinkEntry(0, 0, 0), nullptr);
    EXPECT_EQ(M::getThinkEntry(0, 0, 0)->set, 7);
    EXPECT_EQ(M::getThinkEntry(0, 0, 1), nullptr);

    const std::pair<int, std::vector<std::int32_t>> difficulties[] = {
        {0, {}}, {1, {}}, {2, {10}}, {3, {10, 11}}, {4, {10, 11, 12}}};
    for (const auto& [d, skills] : difficulties) {
        SystemDataOption::setDifficulty(d);
        EXPECT_EQ(M::getActiveDifficultySkills(0, 0), skills) << d;
    }
}

TEST_F(MonsterDataManagerTest, SearchesByRaceAndDropItem) {
    load();
    using M = MonsterDataManager;
    std::vector<std::int32_t> out{5};
    M::getMonstersOfRace(2, out);
    EXPECT_EQ(out.front(), 0);  // every unnamed monster is race 0, so only monster 0 here
    EXPECT_EQ(out.size(), 1u);
    out = {5};
    M::getMonstersOfRace(25, out);
    EXPECT_TRUE(out.empty());

    out.clear();
    M::getTreasureItems(1122, out);
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[3], 7);
    out.clear();
    M::getTreasureItems(907, out);
    EXPECT_TRUE(out.empty());

    const std::pair<std::int32_t, bool> gives[] = {{5, false}, {7, false}, {6, true}};
    for (const auto& [item, special] : gives) {
        out.clear();
        M::findMonstersByDropItem(item, out, special);
        EXPECT_EQ(out, (std::vector<std::int32_t>{0})) << item;
    }
    out.clear();
    M::findMonstersByDropItem(6, out, false);  // only a special drop gives it
    EXPECT_TRUE(out.empty());
    M::findMonstersByDropItem(-1, out, true);
    EXPECT_TRUE(out.empty());

    const std::int32_t* group = M::getDropPotentialGroup(36);
    EXPECT_EQ(group[0], 0);
    EXPECT_EQ(M::getDropPotentialGroup(37)[0], -1);
    EXPECT_EQ(M::getDropPotentialGroup(37)[9], 0);
}

TEST_F(MonsterDataManagerTest, StatsAtLevelFollowCurveRaceAndBase) {
    load();
    using M = MonsterDataManager;
    struct Case {
        std::uint32_t monster;
        std::int32_t variant, level, hp;
    } cases[] = {
        {0, 0, 10, 84},        // race 2 at level 10: 79 + 5
        {0, 0, 1, 35},         // 30 + 5
        {0, 0, 200, 1117993},  // the last row
        {0, 0, 0, 1},          {0, 0, 201, 1}, {0, 2, 10, 1}, {140, 0, 10, 1},
        {1, 0, 50, 7},  // a reserve race grows nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::getHp(c.monster, c.variant, c.level), c.hp) << c.monster << " " << c.variant << " " << c.level;
    EXPECT_EQ(M::getAtk(0, 0, 1), 10);
    EXPECT_EQ(M::getStun(0, 0, 20), 300);
    EXPECT_EQ(M::getStun(0, 1, 20), 500);  // no stun of its own
    EXPECT_EQ(M::getStun(0, 5, 1), 310);

    // The curve keeps its telling rows and rises as described.
    const float* l99 = M::getLevelCurve(99);
    EXPECT_EQ(l99[0], 20097.0f);
    EXPECT_EQ(l99[3], 90.0f);
    EXPECT_EQ(M::getLevelCurve(18)[1], 9.0f);
    EXPECT_GT(M::getLevelCurve(19)[1], 9.0f);
    EXPECT_EQ(M::getLevelCurve(0), nullptr);
    for (int l = 2; l <= 200; ++l) ASSERT_GT(M::getLevelCurve(l)[0], M::getLevelCurve(l - 1)[0]) << l;

    ASSERT_NE(M::getRaceData(4), nullptr);
    EXPECT_EQ(M::getRaceData(4)->nameStrId, (307u << 16) | 14u);
    EXPECT_EQ(M::getRaceData(4)->imageNo, 17);
    EXPECT_EQ(M::getRaceData(25), nullptr);
    EXPECT_FLOAT_EQ(M::getDifficultyHpRate(4), 6.0f);
    EXPECT_FLOAT_EQ(M::getDifficultyHpRate(5), 1.0f);
    EXPECT_EQ(M::getDifficultyDropRateAdd(3), 50);
    EXPECT_EQ(M::getDifficultyDropRateAdd(5), 0);
    EXPECT_EQ(M::getDifficultyTurnValue(0), 100);
}

TEST_F(MonsterDataManagerTest, DisplayNameIsHiddenBelowKnowledgeTen) {
    load();
    EXPECT_EQ(MonsterDataManager::getDisplayName(0), "\x81\x48\x81\x48\x81\x48\x81\x48");
    MonsterKnowledge::setMonsterKnowledge(0, 9);
    EXPECT_EQ(MonsterDataManager::getDisplayName(0), "\x81\x48\x81\x48\x81\x48\x81\x48");
    MonsterKnowledge::setMonsterKnowledge(0, 10);
    EXPECT_EQ(MonsterDataManager::getDisplayName(0), "");  // the name text of an unknown id is empty
    EXPECT_EQ(MonsterDataManager::getDisplayName(140), "");
}

TEST_F(MonsterDataManagerTest, EncounterGroupsAndFieldMapsFindTheirMonsters) {
    load();
    // Encounter row 0 holds group 0 with status row 0 (monster 0) in its first slot.
    ASSERT_NE(EnemyTable::getData(537), nullptr);
    EXPECT_EQ(EnemyTable::getData(538), nullptr);
    EXPECT_EQ(EnemyTable::getData(537)[0], -1);  // rows the list does not give are empty
    EXPECT_TRUE(EncountData::isMonsterExistInEncountGroup(0, 0));
    EXPECT_FALSE(EncountData::isMonsterExistInEncountGroup(0, 1));
    EXPECT_FALSE(EncountData::isMonsterExistInEncountGroup(5, 0));  // its row holds no group 5
    EXPECT_FALSE(EncountData::isMonsterExistInEncountGroup(538, 0));
    EXPECT_NE(fieldtest::capturedLog().find("EncountData::isMonsterExistInEncountGroup"), std::string::npos);

    files.put(FMDataEnemyXml::kSymbolGroupPath,
              "<root><S99_GEN_004><p encount_group_02=\"DUMMY\" evening=\"1\"/></S99_GEN_004></root>");
    files.put(FMDataEnemyXml::kEnemySymbolPath, "<root/>");
    ASSERT_TRUE(FMDataEnemyXml::createInstance()->load());
    EXPECT_TRUE(MonsterDataManager::isMonsterOnFieldMap(0, 4, true, true));
    EXPECT_FALSE(MonsterDataManager::isMonsterOnFieldMap(1, 4, true, true));
    std::vector<std::int32_t> maps;
    MonsterDataManager::getAppearFieldMaps(0, maps, true);
    EXPECT_EQ(maps, (std::vector<std::int32_t>{4}));
}

TEST_F(MonsterDataManagerTest, SkillActQueriesFollowActListsAndActiveDifficultySkills) {
    load();
    auto put = [this](const char* path, const std::string& text) {
        files.put(std::string(path) + ".e", enemytest::encoded(text));
    };
    std::vector<std::string> skills(11);
    skills[1] = R"(macro="m1" target="SKILL_TARGET_SELF" act_tag_0="ACT_DAMAGE_HP" param_min_0_0="5" )"
                R"(param_max_0_0="5" param_min_0_1="1" param_max_0_1="1")";
    skills[3] = R"(act_tag_0="ACT_ADD_ACT_LIST" param_min_0_0="ACT_LIST_HEAL_HPMP" param_max_0_0="ACT_LIST_HEAL_HPMP")";
    skills[10] = R"(act_tag_1="ACT_ADD_GOOD_PLUS_AP" param_min_1_0="4" param_max_1_0="4")";
    put(SkillXml::kSkillPath, table(skills));
    put(SkillXml::kActListPath, table({R"(act_tag_0="ACT_ADD_EVADE" param_min_0_0="2" param_max_0_0="2" )"
                                       R"(param_min_0_1="3" param_max_0_1="3")"}));
    put(SkillXml::kStatusPath, table({}));
    put(SkillXml::kTacticsPath, table({}));
    put(SkillXml::kStatusTimePath, table({}));
    ASSERT_TRUE(SkillXml::getInstance()->loadAll());
    using M = MonsterDataManager;

    EXPECT_STREQ(M::getSkillMacro(0, 0, 0), "m1");
    EXPECT_EQ(M::getSkillMacro(0, 0, 1), nullptr);  // an empty slot
    EXPECT_EQ(M::getSkillMacro(0, 0, 14), nullptr);
    std::int32_t info[3];
    M::getSkillTargetInfo(0, 0, 0, info);
    EXPECT_EQ(info[0], 1);
    EXPECT_EQ(info[1], -1);
    M::getSkillTargetInfo(0, 0, 1, info);
    EXPECT_EQ(info[0], -1);

    // Effect entries: both acts of the skill, used or not; an act-list act
    // gives way to its list's acts, which follow the skill's own.
    std::vector<BtlDamageEffect> acts;
    M::getSkillActs(0, 0, 0, acts);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].kind, 0);
    EXPECT_EQ(acts[0].paramMin0, 5);
    EXPECT_EQ(acts[0].paramMax1, 1);
    EXPECT_EQ(acts[0].forceFactor, 1.0f);
    EXPECT_EQ(acts[0].sideFilter, -1);
    EXPECT_EQ(acts[1].kind, -1);
    acts.clear();
    M::getSkillActs(0, 0, 2, acts);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].kind, -1);  // the skill's unused second act
    EXPECT_EQ(acts[1].kind, 7);
    EXPECT_EQ(acts[1].paramMin1, 3);
    M::getSkillActs(0, 0, 1, acts);   // an empty slot
    M::getSkillActs(0, 0, 14, acts);  // past the slots
    EXPECT_EQ(acts.size(), 2u);

    EXPECT_EQ(M::findSkillSlotWithAct(0, 0, 0), 0);
    EXPECT_EQ(M::findSkillSlotWithAct(0, 0, 7), 2);    // through the act list
    EXPECT_EQ(M::findSkillSlotWithAct(0, 0, 292), 2);  // the act-list act itself
    EXPECT_EQ(M::findSkillSlotWithAct(0, 0, 9), -1);
    EXPECT_FALSE(M::hasSkillAct(0, 0, 9));
    SystemDataOption::setDifficulty(2);
    EXPECT_TRUE(M::hasDifficultySkillAct(0, 0, 9));
    EXPECT_TRUE(M::hasSkillAct(0, 0, 9));

    EXPECT_EQ(M::sumSkillActValue(0, 0, 0, 0), 5);
    EXPECT_EQ(M::sumSkillActValue(0, 7, 1, 0), 3);
    EXPECT_EQ(M::sumSkillActValue(0, 9, 0, 0), 4);
    EXPECT_EQ(M::sumSkillActValue(0, 0, 2, 0), 0);  // no such range
    EXPECT_EQ(M::sumSkillActValue(0, 0, 0, 5), 0);
    std::map<std::int32_t, std::int32_t> values;
    M::collectSkillActs(values, 0, 7, 0);
    M::collectSkillActs(values, 0, 7, 0);
    EXPECT_EQ(values, (std::map<std::int32_t, std::int32_t>{{2, 6}}));
}

}  // namespace
