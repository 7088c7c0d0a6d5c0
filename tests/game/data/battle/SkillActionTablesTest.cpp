// The skill table's five files and the character action table.
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "game/chara/CharaCreator.h"
#include "game/data/ConvertTagName.h"
#include "game/data/battle/SkillXml.h"
#include "game/data/battle/TobsActionTable.h"

namespace {

using enemytest::encoded;
using fieldtest::countOf;
using fieldtest::table;

class SkillTableTest : public fieldtest::FieldTableTest {
protected:
    void TearDown() override {
        SkillXml::destroyInstance();
        FieldTableTest::TearDown();
    }
    void put(const char* path, const std::string& text) { files.put(std::string(path) + ".e", encoded(text)); }
    void putAll() {
        put(SkillXml::kSkillPath, table({R"(wt="3")"}));
        put(SkillXml::kActListPath, table({R"(act_tag_0="ACT_DAMAGE_HP")"}));
        put(SkillXml::kStatusPath, table({}));
        put(SkillXml::kTacticsPath, table({}));
        put(SkillXml::kStatusTimePath, table({}));
    }
};

TEST_F(SkillTableTest, SkillRowsConvertTagsAndAutoRecognisedBounds) {
    putAll();
    put(SkillXml::kSkillPath,
        table({R"(target="SKILL_TARGET_SELF" range="RANGE_SINGLE" wt="30" cost="4" add_cc="0.25" shared="true" )"
               R"(macro="btl_000" base_att="ATT_A_FIRE" act_tag_1="ACT_DAMAGE_HP" att_tag_1="ATT_A_PHY" )"
               R"(param_min_1_0="12" param_max_1_0="-5" param_min_1_1="ACT_LIST_HEAL_HPMP")",
               ""}));
    SkillXml* s = SkillXml::getInstance();
    ASSERT_TRUE(s->loadAll());
    const SkillXml::SkillData* d = s->getSkillData(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->target, 1);
    EXPECT_EQ(d->range, 0);
    EXPECT_EQ(d->wt, 30);
    EXPECT_FLOAT_EQ(d->addCc, 0.25f);
    EXPECT_TRUE(d->shared);
    EXPECT_EQ(d->macro, "btl_000");
    EXPECT_EQ(d->baseAtt, convertTagName::convertAtt("ATT_A_FIRE"));
    EXPECT_EQ(d->acts[0].act, -1);
    EXPECT_EQ(d->acts[1].act, 0);
    EXPECT_EQ(d->acts[1].min0, 12);
    EXPECT_EQ(d->acts[1].max0, -5);
    EXPECT_EQ(d->acts[1].min1, convertTagName::convertActList("ACT_LIST_HEAL_HPMP"));
    EXPECT_EQ(d->acts[1].max1, -1);

    const SkillXml::SkillData* empty = s->getSkillData(1);
    EXPECT_EQ(empty->target, -1);
    EXPECT_EQ(empty->range, -1);
    EXPECT_EQ(empty->baseAtt, -1);
    EXPECT_EQ(empty->cost, 0);
    EXPECT_EQ(empty->nameStrId, -1);
    EXPECT_EQ(s->getSkillData(2), nullptr);
    EXPECT_EQ(s->getSkillData(-1), nullptr);
    EXPECT_EQ(s->getActListData(0)->acts[0].act, 0);
}

TEST_F(SkillTableTest, StatusRowsContinueUpToThreeBlocks) {
    putAll();
    put(SkillXml::kStatusPath,
        table({R"(prm1="99")",  // before any status: skipped silently
               R"(status_tag="BTL_ST_BAD_SLEEP" group_tag="BTL_ST_GROUP_ATK" second="3" timing="2" prm1="1")",
               R"(prm1="2" group_tag="BTL_ST_GROUP_ATK")", R"(status_tag="" prm1="3" icon_tag="STATUS_ICON_ATT_FIRE")",
               R"(prm1="4")",  // a fourth block: reported and dropped
               R"(status_tag="BTL_ST_BAD_SLEEP" second="9" prm1="5")"}));
    SkillXml* s = SkillXml::getInstance();
    ASSERT_TRUE(s->loadAll());
    const SkillXml::StatusData* st = s->getStatusData(0);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->group, -1);  // the later row overwrote it with its empty group
    EXPECT_EQ(st->second, 9);
    EXPECT_EQ(st->timing, -1);
    EXPECT_TRUE(st->multiParam);
    EXPECT_EQ(st->params[0].prm1, 5);
    EXPECT_EQ(st->params[1].prm1, 2);
    EXPECT_EQ(st->params[2].prm1, 3);
    EXPECT_EQ(st->params[2].icon, 0);
    EXPECT_EQ(countOf(fieldtest::capturedLog(), "SkillXml::loadStatusData"), 1);
    EXPECT_EQ(s->getStatusData(68)->group, -1);
    EXPECT_EQ(s->getStatusData(69), nullptr);
}

TEST_F(SkillTableTest, StatusTimesKeepTheFirstRowOfASkill) {
    putAll();
    put(SkillXml::kStatusTimePath,
        table({R"(skill_tag="SKILL_GEN_005" status_tag_00="BTL_ST_BAD_SLEEP" status_time_00="3" status_time_02="7")",
               R"(skill_tag="SKILL_GEN_005" status_time_00="9")", R"(skill_tag="NOPE")",
               R"(skill_tag="SKILL_GEN_006")"}));
    SkillXml* s = SkillXml::getInstance();
    ASSERT_TRUE(s->loadAll());
    const SkillXml::SkillStatusTimeData* t = s->getSkillStatusTimeData(5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->status[0], 0);
    EXPECT_EQ(t->status[1], -1);
    EXPECT_EQ(t->time[0], 3);
    EXPECT_EQ(t->time[2], 7);
    EXPECT_NE(s->getSkillStatusTimeData(6), nullptr);
    EXPECT_EQ(s->getSkillStatusTimeData(7), nullptr);
    EXPECT_EQ(s->getSkillStatusTimeData(447), nullptr);
    const std::string log = fieldtest::capturedLog();
    EXPECT_NE(log.find("(583)"), std::string::npos) << log;
    EXPECT_NE(log.find("(587)"), std::string::npos) << log;
}

TEST_F(SkillTableTest, AMissingFileStopsTheLoadAndKeepsLaterTablesEmpty) {
    putAll();
    files.files.erase("ROOT:" + std::string(SkillXml::kActListPath) + ".e");
    SkillXml* s = SkillXml::getInstance();
    EXPECT_FALSE(s->loadAll());
    EXPECT_NE(s->getSkillData(0), nullptr);
    EXPECT_EQ(s->getActListData(0), nullptr);
    EXPECT_EQ(s->getStatusData(0), nullptr);
}

class TobsActionTableTest : public fieldtest::FieldTableTest {
protected:
    void TearDown() override {
        TobsActionTable::deleteInstance();
        CharaCreator::clear();
        FieldTableTest::TearDown();
    }
    void put(const std::string& text) { files.put(std::string(TobsActionTable::kPath) + ".e", encoded(text)); }
};

TEST_F(TobsActionTableTest, ReadsTheNestedListsWithTheirDefaults) {
    put("<root><C CharaName=\"pc20a\"><A Name=\"a\" ActNo=\"3\" BMotNo=\"4\">"
        "<EfDp><E ef=\"5\" EfHsh=\"6\" Tr=\"1,2,3,4\" Qt=\"0,0,1\" AWep=\"FaLsE\" Act=\"1\" Bl=\"\" RMdl=\"ALCHEMIST\"/>"
        "<E RMdl=\"\" Sc=\"2\"/></EfDp>"
        "<efdp><E/></efdp>"
        "<MdDp><M Name=\"CHARA_KNIGHT\" PObj=\"n\"><K AcF=\"1\" HdF=\"2\"/><K/></M></MdDp>"
        "<CmDp><C WrF=\"3\" AnmDt=\"x\"><K LcF=\"4\"/></C></CmDp><EfDp/></A>"
        "<A Name=\"b\"/></C><C CharaName=\"NOT_A_BASE\"/></root>");
    TobsActionTable* t = TobsActionTable::getInstance();
    ASSERT_TRUE(t->loadAll());
    ASSERT_EQ(t->charas.size(), 2u);
    EXPECT_EQ(t->charas[0].charaBase, convertTagName::convertCharaBase("CHARA_BASE_PC20A"));
    EXPECT_EQ(t->charas[1].charaBase, -1);
    const TobsActionData& a = t->charas[0].actions[0];
    EXPECT_EQ(a.bMotNo, 4);
    ASSERT_EQ(a.effects.size(), 2u);  // the lower-case list is ignored
    const TobsActionEffectDope& e = a.effects[0];
    EXPECT_EQ(e.ef, 5);
    EXPECT_EQ((std::vector<float>(e.tr, e.tr + 4)), (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ((std::vector<float>(e.qt, e.qt + 4)), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_FALSE(e.aWep);
    EXPECT_TRUE(e.act);
    EXPECT_TRUE(e.bl);
    EXPECT_FALSE(e.sh);
    EXPECT_EQ(e.rMdl, convertTagName::convertChara("CHARA_ALCHEMIST"));
    EXPECT_EQ(e.stF, -1);
    EXPECT_EQ(e.cActNo, -1);
    const TobsActionEffectDope& e2 = a.effects[1];
    EXPECT_EQ(e2.rMdl, -1);
    EXPECT_EQ((std::vector<float>(e2.sc, e2.sc + 4)), (std::vector<float>{2, 0, 0, 0}));
    EXPECT_EQ((std::vector<float>(e2.qt, e2.qt + 4)), (std::vector<float>{0, 0, 0, 1}));
    ASSERT_EQ(a.models.size(), 1u);
    EXPECT_EQ(a.models[0].name, convertTagName::convertChara("CHARA_KNIGHT"));
    EXPECT_EQ(a.models[0].keys, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {-1, -1}}));
    ASSERT_EQ(a.cmDopes.size(), 1u);
    EXPECT_EQ(a.cmDopes[0].anmDt, "x");
    EXPECT_EQ(a.cmDopes[0].keys, (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, -1}}));
    EXPECT_EQ(t->charas[0].actions[1].actNo, 0);
}

TEST_F(TobsActionTableTest, FindActionGoesThroughTheBaseModelAndLaterEntries) {
    put("<root><C CharaName=\"PC20A\"><A Name=\"first\" ActNo=\"1\"/></C>"
        "<C CharaName=\"pc20a\"><A Name=\"second\" ActNo=\"1\"/><A Name=\"only\" ActNo=\"2\"/><A Name=\"zero\"/></C></root>");
    TobsActionTable* t = TobsActionTable::getInstance();
    ASSERT_TRUE(t->loadAll());
    const std::int32_t base = convertTagName::convertCharaBase("CHARA_BASE_PC20A");
    const std::int32_t chara = 42;
    EXPECT_EQ(t->findAction(chara, 1), nullptr);  // no base model yet: its own tag is the key
    CharaCreator::setBaseModel(chara, base);
    ASSERT_NE(t->findAction(chara, 1), nullptr);
    EXPECT_EQ(t->findAction(chara, 1)->name, "first");
    EXPECT_EQ(t->findAction(chara, 2)->name, "only");
    EXPECT_EQ(t->findAction(chara, 0)->name, "zero");
    EXPECT_EQ(t->findAction(chara, 3), nullptr);
    // A character without a base model is looked up by its own tag.
    EXPECT_EQ(t->findAction(base, 1)->name, "first");
    ASSERT_NE(t->getCharaActionList(chara), nullptr);
    EXPECT_EQ(t->getCharaActionList(chara)->size(), 1u);  // the first entry's list
    EXPECT_EQ(t->getCharaActionList(7), nullptr);
}

TEST_F(TobsActionTableTest, MissingOrBrokenFileLeavesTheTableEmptyAndSucceeds) {
    TobsActionTable* t = TobsActionTable::getInstance();
    EXPECT_TRUE(t->loadAll());
    EXPECT_TRUE(t->charas.empty());
    EXPECT_NE(fieldtest::capturedLog().find("TobsActionXmlLoader::getActionDatasBuffer"), std::string::npos);
    put("<root><C CharaName=\"pc20a\"><A ActNo=\"1\"/></C>");
    EXPECT_TRUE(t->loadAll());
    EXPECT_TRUE(t->charas.empty());
}

}  // namespace
