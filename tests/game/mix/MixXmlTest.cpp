#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/data/XmlLoader.h"
#include "game/mix/MixTestFixture.h"

namespace mixtest_mix_xml_test {

using mixtest::Attrs;
using mixtest::Row;

using mixtest::MixTest;
using mixwriter::Ring;

Attrs essenceRow(const char* base, const Attrs& more = {}) {
    Attrs a = {{"base", std::string("MIX_ESSENCE_EFFECT_BASE_") + base}};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

class MixXmlTest : public MixTest {
protected:
    void SetUp() override {
        MixTest::SetUp();
        for (int i = 0; i < 30; ++i) essences.push_back(essenceRow("FILL", {{"param1", "1"}}));
    }
};

TEST_F(MixXmlTest, EssenceEffectsConvertTheirColumns) {
    essences[0] = {{"pri", "0"},
                   {"isAll", "true"},
                   {"base", "MIX_ESSENCE_EFFECT_BASE_JOINT"},
                   {"param1", "MIX_ESSENCE_EFFECT_GEN_05"},
                   {"param2", "-3"},
                   {"param3", "NOT_A_TAG_AT_ALL"}};
    essences[1] = {{"pri", "-4"}, {"base", "UNKNOWN"}};
    ASSERT_TRUE(loadAll()) << capture.text();
    const MixXml* x = MixXml::getInstance();
    const MixEssenceEffectData* e0 = x->getMixEssenceEffectData(0);
    ASSERT_NE(e0, nullptr);
    EXPECT_EQ(e0->pri, 0);
    EXPECT_TRUE(e0->isAll);
    EXPECT_EQ(e0->base, 0u);
    EXPECT_EQ(e0->param[0], 5u);  // a tag: its index
    EXPECT_EQ(std::int32_t(e0->param[1]), -3);
    EXPECT_EQ(e0->param[2], 0xFFFFFFFFu);
    const MixEssenceEffectData* e1 = x->getMixEssenceEffectData(1);
    EXPECT_EQ(e1->pri, 0x7FFFFFFF);  // negative: no priority
    EXPECT_EQ(e1->base, 0xFFFFFFFFu);
    EXPECT_EQ(x->getMixEssenceEffectData(2)->pri, 0x7FFFFFFF);  // absent
    EXPECT_EQ(x->getMixEssenceEffectData(30), nullptr);
    EXPECT_EQ(capture.text().find("NO consistency"), std::string::npos);
}

TEST_F(MixXmlTest, AnEssenceFileWithoutThirtyRecordsIsReportedAndLookupsStopAtItsEnd) {
    essences.resize(12);
    ASSERT_TRUE(loadAll());
    EXPECT_NE(capture.text().find("There are NO consistency between Xml and tag."), std::string::npos);
    EXPECT_NE(MixXml::getInstance()->getMixEssenceEffectData(11), nullptr);
    EXPECT_EQ(MixXml::getInstance()->getMixEssenceEffectData(12), nullptr);
}

TEST_F(MixXmlTest, FieldRecordsAreKeyedByItemAndBadTagsAreSkipped) {
    fields = {
        mixwriter::fieldRecord({{"tag", "ITEM_GEN_0010"}}, {Ring{{{"type", "4"}}, "", {}, {}}}),
        mixwriter::fieldRecord({{"tag", ""}}, {}),
        mixwriter::fieldRecord({{"tag", "ITEM_GEN_0950"}}, {}),  // past the items with data
        mixwriter::fieldRecord({{"tag", "NOT_AN_ITEM"}}, {}),
        mixwriter::fieldRecord({{"tag", "ITEM_GEN_0010"}}, {Ring{{{"type", "5"}}, "", {}, {}}}),
    };
    ASSERT_TRUE(loadAll());
    const MixXml* x = MixXml::getInstance();
    EXPECT_EQ(x->fieldCount(), 1u);
    const Mix::FieldData* f = x->getMixFieldData(10);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->itemTag, 10);
    EXPECT_EQ(f->rings[0].type, 5);  // the later record wins
    EXPECT_EQ(x->getMixFieldData(950), nullptr);
    EXPECT_EQ(count("ITEM_GEN_0950 has any error."), 1);
    EXPECT_EQ(count("NOT_AN_ITEM has any error."), 1);
}

TEST_F(MixXmlTest, AMissingFieldFileStopsTheLoadBeforeTheOtherTables) {
    ASSERT_TRUE(loadAll());
    ASSERT_NE(MixXml::getInstance()->getMixEssenceEffectData(0), nullptr);
    reader.remove(std::string("ROOT:") + MixXml::kFieldDataPath + ".e");
    MixXml::deleteInstance();
    EXPECT_FALSE(MixXml::getInstance()->loadAll());
    EXPECT_NE(capture.text().find("CAN'T LOAD(Saves/mix/mixFieldData.xml)"), std::string::npos);
    EXPECT_EQ(MixXml::getInstance()->getMixEssenceEffectData(0), nullptr);
    EXPECT_TRUE(MixXml::getInstance()->load(MixXml::kTableEssence));
    EXPECT_NE(MixXml::getInstance()->getMixEssenceEffectData(0), nullptr);
}

TEST_F(MixXmlTest, AMalformedFieldFileLeavesTheFieldsAsTheyWere) {
    fields = {mixwriter::fieldRecord({{"tag", "ITEM_GEN_0010"}}, {})};
    ASSERT_TRUE(loadAll());
    reader.put(std::string("ROOT:") + MixXml::kFieldDataPath + ".e", itemwriter::encode("<mixField><field"));
    EXPECT_FALSE(MixXml::getInstance()->loadFieldData());
    EXPECT_NE(MixXml::getInstance()->getMixFieldData(10), nullptr);
}

TEST_F(MixXmlTest, MotionsOfACharacterHideTheGeneralOnesAndPickByPositionOrRate) {
    motions = {
        {{"start", "1"}, {"rate", "3"}, {"mix_action", "MIX_ACTION_WAIT"}},
        {{"start", "2"}, {"rate", "1"}, {"mix_action", "MIX_ACTION_WAIT"}},
        {{"start", "3"}, {"mix_action", "MIX_ACTION_WAIT"}, {"chara", "CHARA_KNIGHT"}},
        {{"start", "4"}, {"mix_action", "MIX_ACTION_MIX"}},
        {{"start", "5"}, {"mix_action", "MIX_ACTION_MIX"}},
        {{"start", "6"}, {"mix_action", "MIX_ACTION_MIX"}},
    };
    ASSERT_TRUE(loadAll());
    const MixXml* x = MixXml::getInstance();
    const std::uint32_t knight = 1, alchemist = 0;
    EXPECT_EQ(x->getMixActionData(0, knight, -1)->start, 3);
    EXPECT_EQ(x->getMixActionData(7, alchemist, 5)->start, 6);  // clamped to the last
    EXPECT_EQ(x->getMixActionData(7, alchemist, 0)->start, 4);
    EXPECT_EQ(x->getMixActionData(8, alchemist, 0), nullptr);
    EXPECT_EQ(x->getMixActionData(1, alchemist, 0), nullptr);
    EXPECT_EQ(x->getMixActionData(7, alchemist, 0)->loop, -1);  // defaults

    std::map<int, int> drawn;
    for (int i = 0; i < 4000; ++i) ++drawn[x->getMixActionData(0, alchemist, -1)->start];
    EXPECT_NEAR(drawn[1] / 4000.0, 0.75, 0.04);
    EXPECT_NEAR(drawn[2] / 4000.0, 0.25, 0.04);
    drawn.clear();
    for (int i = 0; i < 3000; ++i) ++drawn[x->getMixActionData(7, alchemist, -1)->start];  // all rate 0
    for (int s = 4; s <= 6; ++s) EXPECT_NEAR(drawn[s] / 3000.0, 1.0 / 3, 0.05) << s;
}

TEST_F(MixXmlTest, VoicesArePickedByTheirSpeakerOnly) {
    voices = {
        {{"voice_no", "10"}, {"rate", "1"}, {"mix_voice", "MIX_VOICE_FINISH"}, {"chara", "CHARA_ALCHEMIST"}},
        {{"voice_no", "11"}, {"rate", "1"}, {"mix_voice", "MIX_VOICE_FINISH"}, {"chara", "CHARA_KNIGHT"}},
        {{"voice_no", "12"}, {"mix_voice", "MIX_VOICE_EVOLVE_FINISH_CHANGE"}, {"chara", "CHARA_ALCHEMIST"}},
        {{"mix_voice", "MIX_VOICE_FINISH"}},  // no speaker: no candidate of anyone
    };
    ASSERT_TRUE(loadAll());
    const MixXml* x = MixXml::getInstance();
    EXPECT_EQ(x->getMixVoiceData(12, 1, -1)->voiceNo, 11);
    EXPECT_EQ(x->getMixVoiceData(28, 0, 0)->voiceNo, 12);
    EXPECT_EQ(x->getMixVoiceData(28, 0, 0)->sysMsg, -1);
    EXPECT_EQ(x->getMixVoiceData(29, 0, 0), nullptr);
    EXPECT_EQ(x->getMixVoiceData(12, 1600, 0), nullptr);
    EXPECT_EQ(x->getMixVoiceData(12, 2, 0), nullptr);  // no general fallback
}

TEST_F(MixXmlTest, TheBootStepLoadsTheTablesAndTheReleaseDropsThem) {
    fields = {mixwriter::fieldRecord({{"tag", "ITEM_GEN_0010"}}, {})};
    serveItems();
    ASSERT_TRUE(ItemXml::createInstance()->reloadXml());
    serveMix();
    MixXml::deleteInstance();
    XmlLoader::registerGameSteps();
    ASSERT_TRUE(XmlLoader::hasStep(XmlLoader::kStepMix));
    EXPECT_STREQ(XmlLoader::getReleaseName(XmlLoader::kReleaseMix), "MixXml");
    const std::int32_t range[2] = {XmlLoader::kStepMix, XmlLoader::kStepMix + 1};
    ASSERT_TRUE(XmlLoader::reloadXmlRange(nullptr, range));
    ASSERT_NE(MixXml::peekInstance(), nullptr);
    EXPECT_NE(MixXml::peekInstance()->getMixFieldData(10), nullptr);
    XmlLoader::releaseAll();
    EXPECT_EQ(MixXml::peekInstance(), nullptr);
}

}  // namespace mixtest_mix_xml_test
