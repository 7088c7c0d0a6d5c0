// The ten enemy files: monster records, status variants and their index,
// reactions, think patterns, skill sets and the drop tables.
#include <string>
#include <vector>

#include "support/TableFixture.h"
#include "../field/FieldTableFixture.h"
#include "EnemyFixture.h"
#include "framework/core/HeapMgrFixture.h"
#include "game/data/ConvertTagName.h"
#include "game/data/XmlLoader.h"
#include "game/data/battle/EnemyXml.h"

namespace {

using enemytest::EnemyTableTest;
using fieldtest::countOf;
using fieldtest::table;

TEST_F(EnemyTableTest, AccessorsAnswerNullBeforeAnyLoadAndFixedSizesAfter) {
    EnemyXml* e = EnemyXml::getInstance();
    EXPECT_EQ(e->getMonsterData(0), nullptr);
    EXPECT_EQ(e->getStatusIndex(0), nullptr);
    EXPECT_EQ(e->getDropData(0), nullptr);

    putAll();
    ASSERT_TRUE(e->loadAll());
    struct Bound {
        const char* table;
        bool lastPresent, pastAbsent;
    } bounds[] = {
        {"monster", e->getMonsterData(139) != nullptr, e->getMonsterData(140) == nullptr},
        {"status", e->getStatusIndex(216) != nullptr, e->getStatusIndex(217) == nullptr},
        {"skill set", e->getSkillSet(130) != nullptr, e->getSkillSet(131) == nullptr},
        {"pattern", e->getThinkPattern(36) != nullptr, e->getThinkPattern(37) == nullptr},
        {"drop", e->getDropData(216) != nullptr, e->getDropData(217) == nullptr},
        {"treasure", e->getTreasureData(214) != nullptr, e->getTreasureData(215) == nullptr},
        {"drop eff", e->getDropEff(15) != nullptr, e->getDropEff(16) == nullptr},
    };
    for (const Bound& b : bounds) {
        EXPECT_TRUE(b.lastPresent) << b.table;
        EXPECT_TRUE(b.pastAbsent) << b.table;
    }
    EXPECT_EQ(e->getMonsterData(-1), nullptr);
    EXPECT_TRUE(e->getThinkPattern(5)->empty());
    // An unnamed record stays all zero.
    EXPECT_EQ(e->getMonsterData(7)->race, 0);
    EXPECT_TRUE(e->getMonsterData(7)->statuses.empty());
}

TEST_F(EnemyTableTest, StatusRowsContinueTheActiveMonsterAndFillTheIndex) {
    putAll();
    putEncoded(0, table({R"(monster_tag="MONSTER_GEN_001" race_tag="RACE_GEN_02" name_id="")",
                         R"(monster_tag="NOT_A_MONSTER" race_tag="RACE_GEN_03")",
                         R"(monster_tag="MONSTER_GEN_002" race_tag="NOPE" isDLC="true" library_rank_03="4")"}));
    putEncoded(1, table({R"(monster_tag="MONSTER_GEN_001" lv="3" drop_tag="DROP_GEN_004" att_1="ATT_A_MAGIC")",
                         R"(monster_tag="MONSTER_GEN_001" lv="4")", R"(lv="5" skill_tag="nope")",
                         R"(monster_tag="MONSTER_GEN_002" lv="6")"}));
    EnemyXml* e = EnemyXml::getInstance();
    ASSERT_TRUE(e->loadAll());
    const MonsterRecord* m1 = e->getMonsterData(1);
    EXPECT_EQ(m1->race, convertTagName::convertRace("RACE_GEN_02"));
    ASSERT_EQ(m1->statuses.size(), 3u);
    EXPECT_EQ(m1->statuses[2].lv, 5);
    EXPECT_EQ(m1->statuses[2].skillSet, -1);
    EXPECT_EQ(m1->statuses[0].drop, 4);
    EXPECT_EQ(m1->statuses[0].att[0], -1);
    EXPECT_EQ(m1->statuses[0].att[1], convertTagName::convertAtt("ATT_A_MAGIC"));
    EXPECT_EQ(e->getMonsterData(2)->race, -1);
    EXPECT_TRUE(e->getMonsterData(2)->isDLC);
    EXPECT_EQ(e->getMonsterData(2)->libraryRank[3], 4);

    const std::pair<int, int> index[] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {0, 0}};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(e->getStatusIndex(r)->monster, index[r].first) << r;
        EXPECT_EQ(e->getStatusIndex(r)->variant, index[r].second) << r;
    }
}

TEST_F(EnemyTableTest, RowsPastAFixedTableOrBeforeTheFirstTagAreSkippedWithAnError) {
    putAll();
    std::vector<std::string> status(220, R"(monster_tag="MONSTER_GEN_003" lv="1")");
    status.insert(status.begin(), R"(lv="77")");  // names no monster and follows none
    putEncoded(1, table(status));
    putEncoded(2, table({R"(target="SKILL_TARGET_SELF")", R"(pattern_tag="PATTERN_NORMAL_SINGLE" set="2")"}));
    putEncoded(3, fieldtest::rows(133));
    putEncoded(5, fieldtest::rows(218, R"(rate_0="7")"));
    putEncoded(6, fieldtest::rows(216, R"(num_min="2")"));
    EnemyXml* e = EnemyXml::getInstance();
    ASSERT_TRUE(e->loadAll());
    const std::string log = fieldtest::capturedLog();

    EXPECT_EQ(e->statusIndex.size(), 217u);
    EXPECT_EQ(e->getMonsterData(3)->statuses.size(), 216u);  // rows 1..216
    EXPECT_EQ(e->getStatusIndex(0)->monster, 0);
    EXPECT_EQ(e->getStatusIndex(216)->variant, 215);
    EXPECT_EQ(countOf(log, "EnemyXml::parseEnemyStatus"), 2) << log;

    ASSERT_EQ(e->getThinkPattern(0)->size(), 1u);
    EXPECT_EQ((*e->getThinkPattern(0))[0].set, 2);
    EXPECT_NE(log.find("EnemyXml::parseThinkData"), std::string::npos);

    EXPECT_EQ(e->skillSets.size(), 131u);
    EXPECT_EQ(e->drops.size(), 217u);
    EXPECT_EQ(e->drops[216].slots[0].rate, 7);
    EXPECT_EQ(e->treasures.size(), 215u);
    for (const char* step : {"EnemyXml::parseSkillData", "EnemyXml::parseDropData", "EnemyXml::parseTreasureData"})
        EXPECT_NE(log.find(step), std::string::npos) << step;
}

TEST_F(EnemyTableTest, ReactionsFollowTheVariantCounterWhichNeverFalls) {
    putAll();
    putEncoded(1, table({R"(monster_tag="MONSTER_GEN_001")", R"(monster_tag="MONSTER_GEN_001")"}));
    putEncoded(4, table({R"(mode="0" skill_index="9")",  // before any monster
                         R"(monster_tag="MONSTER_GEN_001" mode="0" skill_index="1" reaction_tag="CHANGE_FIELD" cond_0="3")",
                         R"(mode="1" skill_index="2")", R"(monster_tag="MONSTER_GEN_001" mode="2" skill_index="3")",
                         R"(mode="0" skill_index="4")"}));
    EnemyXml* e = EnemyXml::getInstance();
    ASSERT_TRUE(e->loadAll());
    const auto& statuses = e->getMonsterData(1)->statuses;
    ASSERT_EQ(statuses[0].reactions.size(), 1u);
    EXPECT_EQ(statuses[0].reactions[0].type, 32);
    EXPECT_EQ(statuses[0].reactions[0].cond0, 3);
    EXPECT_EQ(statuses[0].reactions[0].cond1, -1);
    ASSERT_EQ(statuses[1].reactions.size(), 1u);
    EXPECT_EQ(statuses[1].reactions[0].skillIndex, 2);
}

TEST_F(EnemyTableTest, SkillSetsThinkPatternsAndDropsConvertTheirTags) {
    putAll();
    putEncoded(2, table({R"(pattern_tag="PATTERN_BOSS_KING_B_TWO" target="SKILL_TARGET_SELF" target_param="12" rate_8="5" )"
                         R"(cond_tag_1="MOVEMENT_CONDITION_REST_HP" cond_param_1="50" heavy_attack="true")",
                         R"(target="SKILL_TARGET_PARTY")"}));
    putEncoded(3, table({R"(pattern="PATTERN_NORMAL_SINGLE" skill_tag_0="SKILL_GEN_005" movement_8="13")"}));
    putEncoded(5, table({R"(item_tag_2="ITEM_TREASURE_NONE" potential_group_2="DROP_POTENTIAL_GROUP_HIQUALITY" )"
                         R"(factor_2="DROP_FACTOR_BASE_01" sp_item_tag_4="ITEM_MAT_LIQUID_001")",
                         ""}));
    putEncoded(8, table({R"(eff_0="ITEM_EFF_DAMAGE_UNI_1" eff_5="ITEM_EFF_EFFECT_NONE")"}));
    EnemyXml* e = EnemyXml::getInstance();
    ASSERT_TRUE(e->loadAll());

    const auto& think = *e->getThinkPattern(36);
    ASSERT_EQ(think.size(), 2u);
    EXPECT_EQ(think[0].target, 1);
    EXPECT_EQ(think[0].targetParam, 12);
    EXPECT_EQ(think[0].rate[8], 5);
    EXPECT_EQ(think[0].movementCond[1][0], 2);
    EXPECT_EQ(think[0].movementCond[1][1], 50);
    EXPECT_TRUE(think[0].heavyAttack);
    EXPECT_EQ(think[1].target, 2);

    const MonsterSkillSet* set = e->getSkillSet(0);
    ASSERT_EQ(set->skills.size(), 14u);
    EXPECT_EQ(set->skills[0], 5);
    for (std::size_t k = 1; k < 14; ++k) EXPECT_EQ(set->skills[k], -1);
    EXPECT_EQ(set->difficultySkills, (std::vector<std::int32_t>{-1, -1, -1}));
    EXPECT_EQ(set->patternAdv, -1);
    EXPECT_EQ(set->movement[8], 13);
    EXPECT_TRUE(e->getSkillSet(1)->skills.empty());

    const DropEntry* d = e->getDropData(0);
    ASSERT_EQ(d->slots.size(), 3u);
    EXPECT_EQ(d->slots[2].item, 1122);
    EXPECT_EQ(d->slots[2].potentialGroup, 0);
    EXPECT_EQ(d->slots[2].factor, 1);
    EXPECT_EQ(d->slots[0].item, -1);
    EXPECT_EQ(d->spItems[4], 0);
    EXPECT_EQ(e->getDropData(1)->slots[1].item, -1);  // a row without attributes
    EXPECT_TRUE(e->getDropData(2)->slots.empty());

    const DropEffRow* eff = e->getDropEff(0);
    EXPECT_EQ(eff->eff[0], 0);
    EXPECT_EQ(eff->eff[5], 2401);
    EXPECT_EQ(eff->eff[1], -1);
    EXPECT_EQ(e->getDropEff(1), nullptr);
}

TEST_F(EnemyTableTest, ReadFailuresStopTheListAndParseFailuresReachTheQueue) {
    heapmgrtest::EngineSystem engine;
    putAll();
    files.files.erase(std::string("ROOT:") + EnemyXml::kFiles[2] + ".e");
    EnemyXml* e = EnemyXml::getInstance();
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    XmlLoader::startParseQueue();
    EXPECT_FALSE(e->readAll());
    EXPECT_TRUE(XmlLoader::endParseQueue());  // nothing queued
    EXPECT_EQ(e->getMonsterData(0), nullptr);

    // A broken file still gives its table its fixed size, but the queued
    // parse reports the failure.
    putAll();
    putEncoded(5, "<root><row item_tag_0=\"x\"></root>");
    XmlLoader::startParseQueue();
    EXPECT_TRUE(e->readAll());
    EXPECT_FALSE(XmlLoader::endParseQueue());
    EXPECT_EQ(e->drops.size(), 217u);
    EXPECT_EQ(e->getMonsterData(0)->statuses.size(), 1u);
    XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
}

}  // namespace
