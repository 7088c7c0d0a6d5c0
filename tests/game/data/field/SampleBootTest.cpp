// The boot list loads the field-map tables of the sample data through the
// program's own file layer, with "ROOT:" standing for a copy of data/sample.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "framework/model/QVCurveData.h"
#include "game/battle/BtlField.h"
#include "game/data/SampleBootFixture.h"
#include "game/data/TextData.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/data/field/FMDataEnlivenNpcXml.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/data/field/FMDataMoveNpcXml.h"
#include "game/data/field/FMDataNoticeXml.h"
#include "game/data/battle/EnemyXml.h"
#include "game/data/battle/SkillXml.h"
#include "game/data/battle/TobsActionTable.h"
#include "game/data/field/FMDataEnemyXml.h"
#include "game/data/field/FMRiverXml.h"
#include "game/data/field/FMSkyDefaultXml.h"
#include "game/data/field/FieldSoundXml.h"
#include "game/data/field/UnderWaterParamXml.h"
#include "game/data/system/DeliveryXml.h"
#include "game/data/system/FriendXml.h"
#include "game/data/system/SystemMessageXml.h"

namespace {

class SampleBootTest : public SampleBootFixture {
protected:
    // The encoded text tables are made by the build (target sample_data).
    SampleBootTest() : SampleBootFixture("Saves/Text_EN/strCombineAll.xml.e") {}
};

TEST_F(SampleBootTest, BootListLoadsTheFieldTablesInBothParseModes) {
    for (auto mode : {XmlLoader::ParseMode::kInline, XmlLoader::ParseMode::kThread}) {
        SCOPED_TRACE(int(mode));
        XmlLoader::setParseMode(mode);
        capture.clear();
        const bool booted = XmlLoader::smartLoadXml(0);
        EXPECT_TRUE(XmlLoader::endParseQueue());
        ASSERT_TRUE(booted) << capture.text();
        EXPECT_EQ(capture.text().find("ASSERTION"), std::string::npos) << capture.text();

        FMDataFieldMapXml* maps = FMDataFieldMapXml::peekInstance();
        ASSERT_NE(maps, nullptr);
        ASSERT_EQ(maps->fieldMapInfos.size(), 67u);  // up to the sample battle field's map
        EXPECT_EQ(maps->getFieldMapInfo(1)->dataFileName, "s01_forest");
        // The name labels resolve to texts of the sample text table.
        EXPECT_STREQ(TextData::getStr(std::uint32_t(maps->getFieldMapInfo(0)->fieldMapNameStrID)), "Town");
        EXPECT_STREQ(TextData::getStr(std::uint32_t(*maps->getAreaStrID(1))), "Forest Area");
        EXPECT_FALSE(maps->footStepSEs.empty());

        ASSERT_NE(FMDataNoticeXml::getInstance(), nullptr);
        EXPECT_STREQ(TextData::getStr(std::uint32_t(FMDataNoticeXml::getInstance()->notices[2].strID)),
                     "A bonus for save data of the earlier title.");
        EXPECT_EQ(FMDataMoveNpcXml::getInstance()->moveNpcs.size(), FMDataMoveNpcXml::kEntryCount);
        EXPECT_EQ(FMDataEnlivenNpcXml::getInstance()->records.size(), 15u);
        ASSERT_NE(brisal::QVCurveData::getCurve(2), nullptr);
        EXPECT_EQ(brisal::QVCurveData::getCurve(2)->num, 4);

        // The sample battle field finds its map and its placement file.
        capture.clear();
        std::unique_ptr<BtlField> field(BtlFieldCreator::createBtlField(nullptr, nullptr, 0, 0, 0, false));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getName(), "bf_point00_forest");
        EXPECT_EQ(capture.text().find("load failed"), std::string::npos) << capture.text();
        field.reset();

        XmlLoader::releaseAll();
        EXPECT_EQ(brisal::QVCurveData::getCurve(2), nullptr);
        EXPECT_EQ(FMDataFieldMapXml::peekInstance(), nullptr);
        EXPECT_EQ(TextDataXml::getInstance(), nullptr);
    }
}

TEST_F(SampleBootTest, BootListLoadsTheEnemyFieldAndMessageTables) {
    XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
    const bool booted = XmlLoader::smartLoadXml(0);
    EXPECT_TRUE(XmlLoader::endParseQueue());
    ASSERT_TRUE(booted) << capture.text();
    EXPECT_EQ(capture.text().find("ASSERTION"), std::string::npos) << capture.text();

    ASSERT_NE(UnderWaterParamXml::peekInstance(), nullptr);
    EXPECT_NE(UnderWaterParamXml::peekInstance()->getParamSet("s01_forest", 2, 3), nullptr);
    // Row n is system message n: the save/load and synthesis messages sit at
    // their numbers with their texts, and the table ends after the last one.
    EXPECT_EQ(SystemMessageXml::getInstance()->records.size(), 1067u);
    EXPECT_EQ(SystemMessageXml::getSystemMessageData(1067), nullptr);
    for (const auto& [number, text] : {std::pair<int, const char*>{1, "The save data is damaged"},
                                       {7, "Return to the title screen?"},
                                       {1063, "There are not enough gems"},
                                       {1066, "Quit the game?"}}) {
        SCOPED_TRACE(number);
        const SysMessData* row = SystemMessageXml::getSystemMessageData(number);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->textId, -1);
        EXPECT_EQ(std::string(TextData::getStr(std::uint32_t(row->textId))).rfind(text, 0), 0u);
    }
    EXPECT_EQ(SystemMessageXml::getSystemMessageData(2)->textId, -1);
    EXPECT_EQ(SystemMessageXml::getSystemMessageData(1063)->chara, 0);
    EXPECT_EQ(DeliveryXml::peekInstance()->records.size(), 2u);
    EXPECT_NE(FriendXml::peekInstance()->getData(0), nullptr);
    EXPECT_EQ(FMDataEnemyXml::getInstance()->enemySymbols.size(), FMDataEnemyXml::kEnemySymbolCount);
    EXPECT_EQ(FMDataEnemyXml::getInstance()->getSymbolGroupData(1)->size(), 1u);
    EXPECT_EQ(FMSkyDefaultXml::peekInstance()->rows.size(), 30u);
    EXPECT_EQ(FieldSoundXml::peekInstance()->envSounds.size(), 1u);
    EXPECT_EQ(FieldSoundXml::peekInstance()->stageSounds.size(), 1u);
    EXPECT_NE(FMRiverXml::peekInstance()->getRiverData(1), nullptr);
    const EnemyXml* enemies = EnemyXml::peekInstance();
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->getMonsterData(0)->statuses.size(), 2u);
    EXPECT_EQ(enemies->getMonsterData(139)->statuses.size(), 1u);
    EXPECT_EQ(enemies->getThinkPattern(0)->size(), 2u);
    EXPECT_EQ(enemies->dropEffs.size(), 16u);
    ASSERT_NE(SkillXml::peekInstance(), nullptr);
    EXPECT_EQ(SkillXml::peekInstance()->skills.size(), 2u);
    EXPECT_TRUE(SkillXml::peekInstance()->getStatusData(0)->multiParam);
    ASSERT_NE(TobsActionTable::peekInstance(), nullptr);
    EXPECT_EQ(TobsActionTable::peekInstance()->charas.size(), 1u);
}

TEST_F(SampleBootTest, FieldTablesTakeTheirStepsAndReleaseSlots) {
    for (int step : {XmlLoader::kStepFieldMapInfo, XmlLoader::kStepMoveNpc, XmlLoader::kStepNotice,
                     XmlLoader::kStepEnlivenNpc})
        EXPECT_TRUE(XmlLoader::hasStep(step)) << XmlLoader::getStepName(step);
    EXPECT_TRUE(XmlLoader::isQueuedStep(XmlLoader::kStepFieldMapInfo));

    // The reload list reads and parses the field-map tables at once.
    const std::int32_t range[2] = {XmlLoader::kStepFieldMapInfo, XmlLoader::kStepFieldMapInfo + 1};
    EXPECT_TRUE(XmlLoader::reloadXmlRange(nullptr, range));
    ASSERT_NE(FMDataFieldMapXml::peekInstance(), nullptr);
    EXPECT_EQ(FMDataFieldMapXml::peekInstance()->fieldMapInfos.size(), 67u);

    // A missing table stops the boot at its step.
    std::filesystem::remove(root / "Saves/FieldMap/contentNotice/fm_notice.xml");
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    EXPECT_FALSE(XmlLoader::smartLoadXml(0));
    XmlLoader::endParseQueue();
    EXPECT_NE(capture.text().find("XmlLoader :: smartLoadXml error:49"), std::string::npos);
    EXPECT_EQ(FMDataEnlivenNpcXml::getInstance()->records.size(), 0u);
}

}  // namespace
