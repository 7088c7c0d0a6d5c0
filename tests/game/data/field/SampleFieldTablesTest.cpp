// The field-map tables shipped in data/sample load cleanly.
#include <fstream>
#include <sstream>
#include <string>

#include "FieldTableFixture.h"
#include "game/data/field/ClusterBoxXml.h"
#include "game/data/field/FMDataAmbientEffectXml.h"
#include "game/data/field/FMDataEnlivenNpcXml.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/data/field/FMDataMoveNpcXml.h"
#include "game/data/field/FMDataNoticeXml.h"
#include "game/data/field/FMGimmickMapTable.h"
#include "support/SampleData.h"

namespace {

std::string sampleRoot() {
    return testsupport::sampleDataRoot().string() + "/";
}

class SampleFieldTables : public fieldtest::FieldTableTest {
protected:
    void SetUp() override {
        FieldTableTest::SetUp();
        for (const char* path :
             {FMDataFieldMapXml::kInfoPath, FMDataFieldMapXml::kInfo2Path, FMDataFieldMapXml::kAreaPath,
              FMDataFieldMapXml::kFootStepPath, FMDataEnlivenNpcXml::kPath, FMDataMoveNpcXml::kPath,
              FMDataNoticeXml::kPath, FMDataAmbientEffectXml::kBasePath, FMDataAmbientEffectXml::kCondPath,
              FMDataAmbientEffectXml::kParamPath, "Saves/FieldMap/ClusterBox/s00_town.xml",
              "Saves/FieldMap/gimmick/GIMMICK_FIELDMAP_S00_COMMON_MODEL.xml"}) {
            std::ifstream in(sampleRoot() + path, std::ios::binary);
            ASSERT_TRUE(in) << path;
            std::stringstream text;
            text << in.rdbuf();
            files.put(path, text.str());
        }
    }
    void TearDown() override {
        FMDataFieldMapXml::deleteInstance();
        FMDataEnlivenNpcXml::deleteInstance();
        FMDataMoveNpcXml::deleteInstance();
        FMDataNoticeXml::deleteInstance();
        ClusterBoxXml::deleteInstance();
        FMGimmickMapTable::deleteInstance();
        FieldTableTest::TearDown();
    }
};

TEST_F(SampleFieldTables, LoadWithoutComplaint) {
    EXPECT_TRUE(FMDataFieldMapXml::getInstance()->load());
    EXPECT_EQ(FMDataFieldMapXml::getInstance()->fieldMapInfos.size(), 67u);  // up to the sample battle field's map
    EXPECT_EQ(FMDataFieldMapXml::getInstance()->getFieldMapInfo(0)->dataFileName, "s00_town");
    EXPECT_NE(FMDataFieldMapXml::getInstance()->getFieldMapInfo2(0)->mainBGM, -1);
    EXPECT_TRUE(FMDataEnlivenNpcXml::getInstance()->load());
    EXPECT_TRUE(FMDataMoveNpcXml::getInstance()->load());
    EXPECT_TRUE(FMDataNoticeXml::getInstance()->load());
    FMDataAmbientEffectXml ambient;
    EXPECT_TRUE(ambient.load());
    EXPECT_EQ(ambient.paramDatas.size(), 5u);
    EXPECT_TRUE(ClusterBoxXml::getInstance()->load("s00_town"));
    EXPECT_EQ(ClusterBoxXml::getInstance()->boxes.size(), 1u);
    EXPECT_EQ(FMGimmickMapTable::getInstance()->find(352)->size(), 1u);
    EXPECT_EQ(assertions(), 0) << fieldtest::capturedLog();
}

}  // namespace
