// The battle table store: its five tables, positions checked against the
// rows loaded, the key map's first-row rule and the stop of loadAll.
#include <gtest/gtest.h>

#include "game/battle/BtlXml.h"
#include "game/data/TableFixture.h"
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
