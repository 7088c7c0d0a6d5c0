// The battle table store: its five tables, positions checked against the
// rows loaded, the key map's first-row rule and the stop of loadAll.
#include <gtest/gtest.h>

#include "game/battle/BtlXml.h"
#include "support/TableFixture.h"
#include "game/data/XmlLoader.h"
#include "game/data/tags/TagList.h"
#include "platform/DebugOutput.h"
#include "support/BtlTableWriter.h"

namespace {

class BtlXmlTest : public ::testing::Test {
protected:
    void SetUp() override { BtlXml::deleteInstance(); }
    void TearDown() override {
        // The boot-step test registers every game step; later tests of this
        // process expect an empty registry.
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        BtlXml::deleteInstance();
    }
    void put(std::int32_t kind, const std::vector<btlwriter::Row>& rows) {
        reader.put("ROOT:" + BtlXml::getFilePath(kind) + ".e", btlwriter::encodedTable(rows));
    }
    void putAll() {
        put(BtlXml::kBtlField, {btlwriter::btlField("BTL_FIELD_BF_POINT00_FOREST", "SE_BAL_001_HIT01", 4),
                                btlwriter::btlField("BTL_FIELD_GEN_01", "", 5)});
        // Rows in another order than the boss tags: position decides.
        put(BtlXml::kBtlBoss, {btlwriter::boss("BOSS_BOSS_DRAKE", "SKILL_GEN_003", "BTL_FIELD_GEN_01",
                                               "BTL_INIT_POINT_BOSS_0", true),
                               btlwriter::boss("BOSS_NORMAL", "NO_SUCH_SKILL", "", "", false)});
        put(BtlXml::kAttachEff, {btlwriter::attachEff("root", -1), btlwriter::attachEff("hand_r", 7)});
        put(BtlXml::kAttachChara, {btlwriter::attachChara("CHARA_KNIGHT", {{0, "0.5"}, {4, "-2"}}),
                                   btlwriter::attachChara("CHARA_KNIGHT", {{0, "3"}}),
                                   btlwriter::attachChara("CHARA_NOT_A_TAG", {{1, "2"}})});
        std::vector<btlwriter::Row> points;
        for (int i = 0; i < 8; ++i) points.push_back(btlwriter::initPoint(i));
        put(BtlXml::kInitPoint, points);
        putItemTables();
    }
    // The item performance, item-rush camera and tutorial tables at their
    // fixed row counts.
    void putItemTables() {
        put(BtlXml::kItemMacro,
            {btlwriter::itemMacro("ITEM_MAT_LIQUID_001", "SKILL_COMMON_GEN_001", "ITEM_RUSH_CAMERA_MACRO_KIND_PARTY_ALL"),
             btlwriter::itemMacro("ITEM_MAT_LIQUID_001", "SKILL_COMMON_GEN_009", ""),
             btlwriter::itemMacro("ITEM_GEN_0908", "SKILL_COMMON_GEN_002", "")});
        put(BtlXml::kItemMacroChange,
            {btlwriter::itemMacroChange("ITEM_MAT_LIQUID_001", {{0, "ITEM_EFF_GEN_0005", "SKILL_COMMON_GEN_005"},
                                                                {1, "ITEM_EFF_DAMAGE_UNI_1", "SKILL_COMMON_GEN_006"},
                                                                {2, "", "SKILL_COMMON_GEN_007"}}),
             btlwriter::itemMacroChange("ITEM_GEN_0908", {{0, "ITEM_EFF_DAMAGE_UNI_1", "SKILL_COMMON_GEN_008"}})});
        put(BtlXml::kPartyItemUseMacro,
            {btlwriter::partyMacro("PARTY_KNIGHT", {{0, "SKILL_COMMON_GEN_010"}, {7, "SKILL_COMMON_GEN_011"}}),
             btlwriter::partyMacro("PARTY_KNIGHT", {{0, "SKILL_COMMON_GEN_012"}}),
             btlwriter::partyMacro("PARTY_NOT_A_TAG", {{0, "SKILL_COMMON_GEN_013"}})});
        put(BtlXml::kItemRushCameraMacro,
            {btlwriter::rushCamera({"SKILL_COMMON_GEN_020", "SKILL_COMMON_GEN_021", "SKILL_COMMON_GEN_022"}),
             btlwriter::rushCamera({"", "SKILL_COMMON_GEN_023", "NOT_A_SKILL"}),
             // Index 446: a skill tag, but beyond the performances.
             btlwriter::rushCamera({"SKILL_ADD_DEBUFF_CURSE_SP"}), btlwriter::rushCamera({})});
        std::vector<btlwriter::Row> tutorials(BtlXml::kTutorialRowCount, btlwriter::Row{});
        tutorials[0] = btlwriter::tutorial({"STR_UI_0000", "STR_CHARA_NAME_008"}, "BTL_TUTORIAL_FOCUS_WT_AND_TIMELINE");
        // Page 2 empty: the tutorial ends after page 1 whatever follows.
        tutorials[1] = btlwriter::tutorial({"STR_UI_0000", "STR_UI_0000", "", "STR_UI_0000", "STR_UI_0000"}, "");
        put(BtlXml::kTutorial, tutorials);
        std::vector<btlwriter::Row> focus(BtlXml::kTutorialFocusRowCount,
                                          btlwriter::tutorialFocus("BTL_TUTORIAL_MASK_CIRCLE_L"));
        put(BtlXml::kTutorialFocus, focus);
    }

    tablefixture::MemoryReader reader;
    platform::DebugCapture capture;
};

TEST_F(BtlXmlTest, TablesConvertTagsAndAnswerByPositionOrKey) {
    putAll();
    BtlXml* x = BtlXml::getInstance();
    ASSERT_TRUE(x->loadAll());
    EXPECT_EQ(capture.text().find("ASSERTION"), std::string::npos) << capture.text();

    const BtlFieldData* f = x->getBtlFieldData(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->btlField, 1);
    EXPECT_EQ(f->footSe, -1);
    EXPECT_FLOAT_EQ(f->pos[2].x, 1.0f);
    EXPECT_FLOAT_EQ(f->pos[2].z, 5.0f);
    EXPECT_EQ(x->getBtlFieldData(0)->footSe, 0);
    EXPECT_EQ(x->getBtlFieldData(-1), nullptr);
    EXPECT_EQ(x->getBtlFieldData(2), nullptr);  // the row count, not the tag count

    const BtlBossData* b = x->getBtlBossData(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bossType, 1);
    EXPECT_EQ(b->deadMacro, 3);
    EXPECT_EQ(b->enterMacro, -1);
    EXPECT_EQ(b->field, 1);
    EXPECT_EQ(b->initPoint, 3);
    EXPECT_TRUE(b->targetFix);
    EXPECT_FLOAT_EQ(b->targetEye.y, 2.0f);
    EXPECT_FLOAT_EQ(b->bossPos.z, -5.0f);
    EXPECT_EQ(x->getBtlBossData(1)->deadMacro, -1);
    EXPECT_EQ(x->getBtlBossData(2), nullptr);

    EXPECT_EQ(x->getAttachEffData(1)->nodeName, "hand_r");
    EXPECT_EQ(x->getAttachEffData(1)->effNo, 7);
    EXPECT_EQ(x->getAttachEffData(0)->effNo, -1);

    // The first row of a character stays; scales of 0 or less, missing
    // ones included, are 1.
    const BtlAttachCharaData* c = x->getAttachCharaData(1);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->scale[0], 0.5f);
    EXPECT_FLOAT_EQ(c->scale[4], 1.0f);
    EXPECT_FLOAT_EQ(c->scale[5], 1.0f);
    const BtlAttachCharaData* unknown = x->getAttachCharaData(-1);
    ASSERT_NE(unknown, nullptr);
    EXPECT_FLOAT_EQ(unknown->scale[1], 2.0f);
    EXPECT_EQ(x->getAttachCharaData(0), nullptr);

    const BtlInitPointData* p = x->getInitPointData(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->party[0], 7);
    EXPECT_EQ(p->enemy[2], 19);
}

TEST_F(BtlXmlTest, ItemPerformanceAndTutorialTablesFollowTheirKeyAndPageRules) {
    putAll();
    BtlXml* x = BtlXml::getInstance();
    ASSERT_TRUE(x->loadAll());
    EXPECT_EQ(capture.text().find("ASSERTION"), std::string::npos) << capture.text();

    // The first row of an item stays; items from 908 up never match.
    const BtlItemMacroData* m = x->getItemMacroData(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->effCommonMacro, 1);
    EXPECT_EQ(m->startMacro, 0);
    EXPECT_EQ(m->finishMacro, 1);
    EXPECT_EQ(m->itemRushStart[0], -1);
    EXPECT_EQ(m->itemRushStart[2], 4);
    EXPECT_EQ(m->itemRushCamera, 1);
    EXPECT_EQ(x->getItemMacroData(908), nullptr);
    EXPECT_EQ(x->getItemMacroChangeData(908), nullptr);
    EXPECT_EQ(x->getItemMacroData(-1), nullptr);

    // Override choice: entry 00 names an effect the item lacks, entry 01 one
    // it carries; an entry without an effect never applies.
    const auto carries = [](std::int32_t eff) { return eff == 0; };
    EXPECT_EQ(x->findItemMacroChange(0, carries), 1);
    EXPECT_EQ(x->getItemMacroChangeData(0)->entry[1].macroNormal, 6);
    EXPECT_EQ(x->findItemMacroChange(0, [](std::int32_t) { return false; }), -1);
    EXPECT_EQ(x->findItemMacroChange(0, [](std::int32_t eff) { return eff == -1; }), -1);

    // Party performances: first row of a member wins, entries 0..7 only.
    EXPECT_EQ(x->getPartyItemUseMacro(1, 0), 10);
    EXPECT_EQ(x->getPartyItemUseMacro(1, 7), 11);
    EXPECT_EQ(x->getPartyItemUseMacro(1, 3), -1);
    EXPECT_EQ(x->getPartyItemUseMacro(1, 8), -1);
    EXPECT_EQ(x->getPartyItemUseMacro(10, 0), -1);
    EXPECT_EQ(x->getPartyItemUseMacroData(-1), nullptr);  // unknown tag: key -1, never found

    // Item-rush cameras: only valid performances are drawn.
    std::vector<std::int32_t> asked;
    const auto lastOf = [&asked](std::int32_t n) {
        asked.push_back(n);
        return n - 1;
    };
    EXPECT_EQ(x->pickItemRushCameraMacro(0, lastOf), 22);
    EXPECT_EQ(x->pickItemRushCameraMacro(1, lastOf), 23);
    EXPECT_EQ(asked, (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(x->pickItemRushCameraMacro(2, lastOf), -1);
    EXPECT_EQ(x->pickItemRushCameraMacro(3, lastOf), -1);
    EXPECT_EQ(x->pickItemRushCameraMacro(4, lastOf), -1);

    // Tutorials: text ids through the text tags, pages end at the first
    // empty text.
    const BtlTutorialData* t = x->getTutorialData(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->strId[1], 0x50009);
    EXPECT_EQ(t->focus[0], 14);
    EXPECT_EQ(x->getTutorialPageCount(0), 2);
    EXPECT_EQ(x->getTutorialPageCount(1), 2);
    EXPECT_EQ(x->getTutorialData(1)->focus[0], -1);
    EXPECT_EQ(x->getTutorialPageCount(2), 0);
    EXPECT_EQ(x->getTutorialData(32), nullptr);
    const BtlTutorialFocusData* f = x->getTutorialFocusData(14);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->mask, 3);
    EXPECT_FLOAT_EQ(f->maskPos.y, 20.0f);
    EXPECT_FLOAT_EQ(f->maskScale.x, 2.0f);
    EXPECT_EQ(x->getTutorialFocusData(15), nullptr);
}

TEST_F(BtlXmlTest, FixedCountTablesReportOtherCountsAndKeepTheirRows) {
    putAll();
    put(BtlXml::kItemRushCameraMacro, {btlwriter::rushCamera({"SKILL_COMMON_GEN_020"})});
    put(BtlXml::kTutorial, {btlwriter::tutorial({"STR_UI_0000"}, "")});
    put(BtlXml::kTutorialFocus, {});
    BtlXml* x = BtlXml::getInstance();
    ASSERT_TRUE(x->loadAll());
    for (const char* name : {"BtlXml::loadItemRushCameraMacro", "BtlXml::loadTutorial", "BtlXml::loadTutorialFocus"})
        EXPECT_NE(capture.text().find(name), std::string::npos) << name;
    EXPECT_EQ(x->pickItemRushCameraMacro(0, [](std::int32_t) { return 0; }), 20);
    EXPECT_EQ(x->getTutorialPageCount(0), 1);
    EXPECT_EQ(x->getTutorialFocusData(0), nullptr);
}

TEST_F(BtlXmlTest, LongFixedCountTablesAnswerForEveryRowLoadedAndNoFurther) {
    putAll();
    put(BtlXml::kItemRushCameraMacro,
        std::vector<btlwriter::Row>(5, btlwriter::rushCamera({"", "", "SKILL_COMMON_GEN_023"})));
    put(BtlXml::kTutorialFocus,
        std::vector<btlwriter::Row>(16, btlwriter::tutorialFocus("BTL_TUTORIAL_MASK_CIRCLE_L")));
    std::vector<btlwriter::Row> tutorials(33, btlwriter::tutorial({"STR_UI_0000"}, ""));
    tutorials[32] = btlwriter::tutorial({"STR_UI_0000", "STR_UI_0001"}, "");
    put(BtlXml::kTutorial, tutorials);
    BtlXml* x = BtlXml::getInstance();
    ASSERT_TRUE(x->loadAll());
    for (const char* name : {"BtlXml::loadItemRushCameraMacro", "BtlXml::loadTutorial", "BtlXml::loadTutorialFocus"})
        EXPECT_NE(capture.text().find(name), std::string::npos) << name;
    EXPECT_EQ(x->pickItemRushCameraMacro(4, [](std::int32_t) { return 0; }), 23);
    EXPECT_EQ(x->getItemRushCameraMacroData(5), nullptr);
    EXPECT_NE(x->getTutorialFocusData(15), nullptr);
    EXPECT_EQ(x->getTutorialFocusData(16), nullptr);
    EXPECT_EQ(x->getTutorialPageCount(32), 2);
    EXPECT_EQ(x->getTutorialData(33), nullptr);
}

TEST_F(BtlXmlTest, ShortStartPointTableLoadsWithAnAssertionAndReloadReplaces) {
    putAll();
    std::vector<btlwriter::Row> points;
    for (int i = 0; i < 7; ++i) points.push_back(btlwriter::initPoint(i));
    put(BtlXml::kInitPoint, points);
    BtlXml* x = BtlXml::getInstance();
    ASSERT_TRUE(x->loadAll());
    EXPECT_NE(capture.text().find("BtlXml::loadInitPoint"), std::string::npos);
    EXPECT_NE(x->getInitPointData(6), nullptr);
    EXPECT_EQ(x->getInitPointData(7), nullptr);

    put(BtlXml::kBtlField, {btlwriter::btlField("BTL_FIELD_GEN_05", "", 1)});
    ASSERT_TRUE(x->load(BtlXml::kBtlField));
    EXPECT_EQ(x->getBtlFieldCount(), 1u);
    EXPECT_EQ(x->getBtlFieldData(0)->btlField, 5);
    EXPECT_FALSE(x->load(11));
    EXPECT_TRUE(BtlXml::getFilePath(11).empty());
    EXPECT_EQ(BtlXml::getFilePath(9), "Saves/BtlField/init_point.xml");
}

TEST_F(BtlXmlTest, MissingBossFileStopsTheLaterTables) {
    putAll();
    reader.remove("ROOT:" + BtlXml::getFilePath(BtlXml::kBtlBoss) + ".e");
    BtlXml* x = BtlXml::getInstance();
    EXPECT_FALSE(x->loadAll());
    EXPECT_NE(x->getBtlFieldData(0), nullptr);
    EXPECT_EQ(x->getBtlBossData(0), nullptr);
    EXPECT_EQ(x->getAttachEffData(0), nullptr);
    EXPECT_EQ(x->getAttachCharaData(1), nullptr);
    EXPECT_EQ(x->getInitPointData(0), nullptr);
}

TEST_F(BtlXmlTest, BootStepLoadsAndReleaseDeletes) {
    putAll();
    XmlLoader::registerGameSteps();
    ASSERT_TRUE(XmlLoader::hasStep(XmlLoader::kStepBattle));
    EXPECT_STREQ(XmlLoader::getStepName(XmlLoader::kStepBattle), "BtlXml");
    const std::int32_t range[2] = {XmlLoader::kStepBattle, XmlLoader::kStepBattle + 1};
    ASSERT_TRUE(XmlLoader::reloadXmlRange(nullptr, range));
    ASSERT_NE(BtlXml::peekInstance(), nullptr);
    EXPECT_NE(BtlXml::peekInstance()->getInitPointData(0), nullptr);
    XmlLoader::releaseAll();
    EXPECT_EQ(BtlXml::peekInstance(), nullptr);
}

}  // namespace
