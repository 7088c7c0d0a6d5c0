// River, under-water, sky default, field sound and field enemy tables.
#include <string>
#include <vector>

#include "support/TableFixture.h"
#include "FieldTableFixture.h"
#include "game/data/ConvertTagName.h"
#include "game/data/field/FMDataEnemyXml.h"
#include "game/data/field/FMRiverXml.h"
#include "game/data/field/FMSkyDefaultXml.h"
#include "game/data/field/FieldSoundXml.h"
#include "game/data/field/UnderWaterParamXml.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataQuest.h"

namespace {

using fieldtest::countOf;
using fieldtest::table;

class FieldWorldTablesTest : public fieldtest::FieldTableTest {
protected:
    void TearDown() override {
        FMRiverXml::deleteInstance();
        UnderWaterParamXml::deleteInstance();
        FMSkyDefaultXml::deleteInstance();
        FieldSoundXml::deleteInstance();
        FMDataEnemyXml::deleteInstance();
        FMDataEnemyManager::setSkyIndexQuery(nullptr);
        UserDataEvent::clear();
        UserDataQuest::clear();
        FieldTableTest::TearDown();
    }
    void putEncoded(const std::string& path, const std::string& text) {
        const tablefixture::Bytes bytes = tablefixture::encode(text);
        files.put(path + ".e", std::string(bytes.begin(), bytes.end()));
    }
};

std::int32_t event(const char* tag) { return convertTagName::convertEvent(tag); }

TEST_F(FieldWorldTablesTest, RiverRowsKeepFileOrderAndTheLaterOpenRowWins) {
    putEncoded(FMRiverXml::kPath,
               table({R"(fmTag="S99_GEN_001" endEvTag="AA01_010" id="0" height="-0.5")",
                      R"(fmTag="S99_GEN_001" startEvTag="AA01_010" id="0" height="0.75")",
                      R"(fmTag="S99_GEN_001" exceptEvTag="MM01_097" id="2" height="1")",
                      R"(fmTag="S99_GEN_001" id="9" height="3")", R"(fmTag="" id="0" height="5")",
                      R"(fmTag="NO_SUCH_MAP" id="0" height="5")"}));
    FMRiverXml* river = FMRiverXml::getInstance();
    ASSERT_TRUE(river->load());
    const auto* rows = river->getRiverData(1);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->size(), 4u);  // rows without a known field map are dropped
    EXPECT_EQ((*rows)[0].startEvent, -1);
    EXPECT_EQ((*rows)[0].endEvent, event("EVENT_AA01_010"));
    EXPECT_EQ((*rows)[2].exceptEvent, event("EVENT_MM01_097"));
    for (int m : {-1, 0, 353}) EXPECT_EQ(river->getRiverData(m), nullptr) << m;

    // Before the event: the first window is open; point 9 is past the river.
    EXPECT_EQ(river->getHeightOffsets(1, 3), (std::vector<float>{-0.5f, 0.0f, 1.0f}));
    UserDataEvent::setExecFlag(event("EVENT_AA01_010"), 1);
    UserDataEvent::setExecFlag(event("EVENT_MM01_097"), 1);
    EXPECT_EQ(river->getHeightOffsets(1, 3), (std::vector<float>{0.75f, 0.0f, 0.0f}));

    files.files.erase("ROOT:" + std::string(FMRiverXml::kPath) + ".e");
    EXPECT_FALSE(river->load());
}

TEST_F(FieldWorldTablesTest, UnderWaterRowsOutsideTheFourByFourSetsAreKeptButNeverApplied) {
    files.put(UnderWaterParamXml::kPath,
              table({R"(name="a" weather="1" time="2" Enable="FALSE" DistortionLength="0.5")",
                     R"(name="a" weather="1" time="2" Enable="0" TransHalfReduLengthR="3")",
                     R"(name="a" weather="4" time="0" Enable="true")", R"(name="a" weather="0" time="7")",
                     R"(weather="0" time="0")"}));
    UnderWaterParamXml* t = UnderWaterParamXml::getInstance();
    ASSERT_TRUE(t->load());
    const auto* a = t->getParams("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->size(), 4u);
    EXPECT_FALSE((*a)[0].enable);
    EXPECT_FLOAT_EQ((*a)[0].distortionLength, 0.5f);
    EXPECT_TRUE((*a)[1].enable);  // only "false" in any case is false
    EXPECT_EQ((*a)[2].weather, 4);
    const std::string log = fieldtest::capturedLog();
    EXPECT_EQ(countOf(log, "UnderWaterParamXml::load"), 2) << log;
    EXPECT_NE(log.find("(64)"), std::string::npos) << log;
    EXPECT_NE(log.find("(67)"), std::string::npos) << log;
    ASSERT_NE(t->getParams(""), nullptr);  // rows without a name share the empty key
    EXPECT_FALSE((*t->getParams(""))[0].enable);

    // The later row of a pair sets it; weather 4 and time 7 set nothing.
    ASSERT_NE(t->getParamSet("a", 1, 2), nullptr);
    EXPECT_FLOAT_EQ(t->getParamSet("a", 1, 2)->transHalfReduLengthR, 3.0f);
    EXPECT_EQ(t->getParamSet("a", 4, 0), nullptr);
    EXPECT_EQ(t->getParamSet("a", 0, 7), nullptr);
    EXPECT_EQ(t->getParamSet("b", 0, 0), nullptr);

    files.put(UnderWaterParamXml::kPath, "");
    EXPECT_FALSE(t->load());
}

TEST_F(FieldWorldTablesTest, SkyDefaultRowsAndDefaults) {
    putEncoded(FMSkyDefaultXml::kPath,
               table({R"(weather="2" time="3" effect_no="4" effect_scale="1.5")", R"(sub_effect_no="2")"}));
    FMSkyDefaultXml* sky = FMSkyDefaultXml::getInstance();
    ASSERT_TRUE(sky->load());
    ASSERT_NE(sky->getData(0), nullptr);
    EXPECT_EQ(sky->getData(0)->time, 3);
    EXPECT_EQ(sky->getData(0)->effectNo, 4);
    EXPECT_EQ(sky->getData(0)->subEffectNo, -1);
    EXPECT_EQ(sky->getData(1)->effectNo, -1);
    for (int s : {-1, 2, 30}) EXPECT_EQ(sky->getData(s), nullptr) << s;
}

TEST_F(FieldWorldTablesTest, EnvironmentSoundsFollowHourWeatherAndVolume) {
    files.put(FieldSoundXml::kEnvPath,
              table({R"(fieldmap_tag="FIELDMAP_S99_GEN_001" se_tag="SE_BAL_001_HIT01" hour7="50" hour9="-10" )"
                     R"(hour10="150" weather2="true")",
                     R"(fieldmap_tag="FIELDMAP_S99_GEN_001" se_tag="NO_SUCH_SE" hour7="50" weather2="true")",
                     R"(fieldmap_tag="" se_tag="SE_BAL_001_HIT01" hour7="50" weather2="true")"}));
    files.put(FieldSoundXml::kStagePath,
              table({R"(fieldmap_tag="FIELDMAP_S99_GEN_001" id="3" hour1="true" weather5="true")",
                     R"(fieldmap_tag="FIELDMAP_S99_GEN_001")"}));
    FieldSoundXml* s = FieldSoundXml::getInstance();
    ASSERT_TRUE(s->load());
    EXPECT_EQ(s->envSounds.size(), 1u);
    ASSERT_EQ(s->stageSounds.size(), 1u);  // a stage row without id is dropped
    EXPECT_EQ(s->stageSounds[0].id, 3);
    EXPECT_EQ(s->stageSounds[0].hour[1], 1);
    EXPECT_EQ(s->stageSounds[0].weather[5], 1);

    struct Case {
        std::uint32_t map, weather, hour;
        float volume;  // 0: nothing
    } cases[] = {{1, 2, 7, 0.5f}, {1, 2, 8, 0}, {1, 1, 7, 0}, {1, 2, 9, 0},
                 {1, 2, 10, 1.5f}, {1, 2, 24, 0}, {1, 6, 7, 0}, {2, 2, 7, 0}};
    for (const Case& c : cases) {
        std::vector<FieldEnvSoundPlay> out;
        s->getEnvSoundList(c.map, c.weather, c.hour, out);
        SCOPED_TRACE(testing::Message() << c.map << " " << c.weather << " " << c.hour);
        if (c.volume == 0) {
            EXPECT_TRUE(out.empty());
        } else {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_FLOAT_EQ(out[0].volume, c.volume);
            EXPECT_EQ(out[0].se, convertTagName::convertSe("SE_BAL_001_HIT01"));
        }
    }

    files.files.erase("ROOT:" + std::string(FieldSoundXml::kEnvPath));
    EXPECT_FALSE(s->load());
}

class FieldEnemyTest : public FieldWorldTablesTest {
protected:
    void putTables(int symbols = 286) {
        files.put(FMDataEnemyXml::kSymbolGroupPath,
                  "<root><S99_GEN_001>"
                  "<p symbol_group_tag=\"S12_ZAKO_000\" enemy_symbol_tag=\"GEN_000\" encount_group_00=\"GEN_007\" "
                  "encount_group_03=\"GEN_002\" encount_group_04=\"GEN_002\" morning=\"1\" noon=\"0\" sunny=\"1\" "
                  "quest_tag=\"BOARD_QUEST_BATTLE_003\" gx=\"1.5\" nRate=\"80\" rad=\"0.5\"/>"
                  "<p ev_start=\"AA01_010\" ev_except=\"MM01_097\" noon=\"1\" mist=\"1\" memory_piece=\"UNDER_RUINS_001\"/>"
                  "</S99_GEN_001><NO_SUCH_MAP><p morning=\"1\"/></NO_SUCH_MAP></root>");
        std::string e = "<root>";
        e += "<e CharaTag=\"ALCHEMIST\" bossFlg=\"1\" ai_wait=\"UNIQUE_WAIT\" ai_move=\"NOPE\" Out_spd=\"2.5\"/>";
        e += "<e bossFlg=\"2\"/>";
        for (int i = 2; i < symbols; ++i) e += "<e/>";
        files.put(FMDataEnemyXml::kEnemySymbolPath, e + "</root>");
    }
    static std::vector<const SymbolGroupData*> active(std::int32_t map, std::int32_t time, bool weather, bool ev,
                                                      bool quest) {
        std::vector<const SymbolGroupData*> out;
        FMDataEnemyManager::getSymbolGroupList(map, time, weather, ev, quest, out);
        return out;
    }
};

TEST_F(FieldEnemyTest, RecordsAndPlacementsConvertTheirAttributes) {
    putTables();
    FMDataEnemyXml* t = FMDataEnemyXml::createInstance();
    ASSERT_TRUE(t->load());
    EXPECT_EQ(assertions(), 0) << fieldtest::capturedLog();

    const EnemySymbolData* e0 = FMDataEnemyManager::getEnemySymbolData(0);
    ASSERT_NE(e0, nullptr);
    EXPECT_EQ(e0->chara, convertTagName::convertChara("CHARA_ALCHEMIST"));
    EXPECT_TRUE(e0->boss);
    EXPECT_EQ(e0->thinkWait, 1);
    EXPECT_EQ(e0->thinkMove, -1);
    EXPECT_EQ(e0->thinkEscape, -1);
    EXPECT_FLOAT_EQ(e0->outSpeed, 2.5f);
    EXPECT_FALSE(FMDataEnemyManager::getEnemySymbolData(1)->boss);
    EXPECT_EQ(FMDataEnemyManager::getEnemySymbolData(-1), nullptr);
    EXPECT_EQ(FMDataEnemyManager::getEnemySymbolData(286), nullptr);

    const auto* list = t->getSymbolGroupData(1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    const SymbolGroupData& p = (*list)[0];
    EXPECT_EQ(p.symbolGroup, 0);
    EXPECT_EQ(p.boardQuest, 3);
    EXPECT_EQ(p.normalQuest, -1);
    EXPECT_EQ(p.timeFlags, 1u);
    EXPECT_EQ(p.weatherFlags, 1u);
    EXPECT_FLOAT_EQ(p.position[0], 1.5f);
    EXPECT_EQ((*list)[1].normalQuest, -1);
    EXPECT_EQ((*list)[1].memoryPiece, 0);
    EXPECT_EQ((*list)[1].startEvent, event("EVENT_AA01_010"));
    for (std::uint32_t m = 0; m < 353; ++m)
        if (m != 1) {
            ASSERT_TRUE(t->getSymbolGroupData(m) && t->getSymbolGroupData(m)->empty()) << m;
        }

    EXPECT_EQ(t->getSymbolGroupData(353), nullptr);
    EXPECT_NE(fieldtest::capturedLog().find("FMDataEnemyXml::getSymbolGroupData"), std::string::npos);
}

TEST_F(FieldEnemyTest, ActivePlacementsFollowTimeWeatherEventsAndQuests) {
    putTables();
    ASSERT_TRUE(FMDataEnemyXml::createInstance()->load());
    // Without checks the time flag alone selects; times -1 and 5 select none.
    EXPECT_EQ(active(1, 0, false, false, false).size(), 1u);
    EXPECT_EQ(active(1, 1, false, false, false).size(), 1u);
    EXPECT_TRUE(active(1, -1, false, false, false).empty());
    EXPECT_TRUE(active(1, 5, false, false, false).empty());
    EXPECT_TRUE(active(353, 0, false, false, false).empty());

    // The board quest must be received and not done.
    EXPECT_TRUE(active(1, 0, false, false, true).empty());
    UserDataQuest::setReceivedOnBoard(4, 3, UserDataQuest::kKindBoardBattle);
    EXPECT_EQ(active(1, 0, false, false, true).size(), 1u);
    UserDataQuest::setBtlQuestOnBoardState(3, 3);
    EXPECT_TRUE(active(1, 0, false, false, true).empty());

    // The second placement waits for its start event and ends with its except event.
    EXPECT_TRUE(active(1, 1, false, true, false).empty());
    UserDataEvent::setExecFlag(event("EVENT_AA01_010"), 1);
    EXPECT_EQ(active(1, 1, false, true, false).size(), 1u);
    UserDataEvent::setExecFlag(event("EVENT_MM01_097"), 1);
    EXPECT_TRUE(active(1, 1, false, true, false).empty());

    // Weather: no sky manager passes everything; an unset sky selects nothing.
    EXPECT_EQ(active(1, 1, true, false, false).size(), 1u);
    static std::int32_t sky;
    FMDataEnemyManager::setSkyIndexQuery([](std::int32_t* s) {
        *s = sky;
        return true;
    });
    sky = 1 * 6 + 5;  // noon, mist
    EXPECT_EQ(active(1, 1, true, false, false).size(), 1u);
    sky = 1 * 6 + 0;
    EXPECT_TRUE(active(1, 1, true, false, false).empty());
    sky = -1;
    EXPECT_TRUE(active(1, 1, true, false, false).empty());
}

TEST_F(FieldEnemyTest, EncounterGroupsAreMergedSortedAndUnique) {
    putTables();
    ASSERT_TRUE(FMDataEnemyXml::createInstance()->load());
    std::vector<std::int32_t> out{5, 7};
    FMDataEnemyManager::getEncountGroupList(1, out);
    EXPECT_EQ(out, (std::vector<std::int32_t>{-1, 2, 5, 7}));
    out = {9, 9, 4};
    FMDataEnemyManager::getEncountGroupList(353, out);
    EXPECT_EQ(out, (std::vector<std::int32_t>{4, 9}));
}

TEST_F(FieldEnemyTest, SymbolCountMismatchIsReportedButLoads) {
    putTables(285);
    ASSERT_TRUE(FMDataEnemyXml::createInstance()->load());
    EXPECT_EQ(FMDataEnemyXml::getInstance()->enemySymbols.size(), 285u);
    EXPECT_EQ(countOf(fieldtest::capturedLog(), "The sizes of tag and data do not match"), 1);

    files.files.erase("ROOT:" + std::string(FMDataEnemyXml::kEnemySymbolPath));
    EXPECT_FALSE(FMDataEnemyXml::getInstance()->load());
    files.put(FMDataEnemyXml::kSymbolGroupPath, "<?xml version=\"1.0\"?>");
    EXPECT_FALSE(FMDataEnemyXml::getInstance()->load());
    EXPECT_TRUE(FMDataEnemyXml::getInstance()->getSymbolGroupData(352)->empty());
}

}  // namespace
