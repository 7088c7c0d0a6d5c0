// The synthesis tables of the sample data load at boot without a report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/SampleBootFixture.h"
#include "game/data/XmlLoader.h"
#include "game/mix/MixEssence.h"
#include "game/mix/MixXml.h"

namespace mixtest_mix_sample_data_test {

class MixSampleDataTest : public SampleBootFixture {
protected:
    MixSampleDataTest() : SampleBootFixture("Saves/mix/mix_essence_effect_data.xml.e") {}
};

TEST_F(MixSampleDataTest, TheBootLoadsThirtyEssencesAndTheMotionAndVoiceRows) {
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    const bool booted = XmlLoader::smartLoadXml(0);
    EXPECT_TRUE(XmlLoader::endParseQueue());
    ASSERT_TRUE(booted) << capture.text();
    EXPECT_EQ(capture.text().find("ASSERTION"), std::string::npos) << capture.text();
    const MixXml* x = MixXml::peekInstance();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->essenceEffects().size(), 30u);
    EXPECT_GT(x->fieldCount(), 0u);
    for (const MixEssenceEffectData& e : x->essenceEffects()) {
        EXPECT_LT(e.base, 26u);
        EXPECT_NE(e.name, 0xFFFFFFFFu);
    }
    // The joints name other effects, so their actions expand.
    std::vector<Mix::EssenceBaseData> list;
    Mix::EssenceDataManager::AddEssenceBaseDataList(-1, 28, list);
    EXPECT_EQ(list.size(), 4u);
    ASSERT_NE(x->getMixActionData(0, 0, -1), nullptr);
    EXPECT_EQ(x->getMixActionData(0, 1, 0)->start, 50);  // the knight's own wait
    ASSERT_NE(x->getMixVoiceData(0, 0, -1), nullptr);
    EXPECT_EQ(x->getMixVoiceData(12, 1, 0)->voiceNo, 150);
}

}  // namespace mixtest_mix_sample_data_test
