// The ring fields of the sample recipes load at boot and start a synthesis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/SampleBootFixture.h"
#include "game/data/XmlLoader.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixFieldStateManager.h"
#include "game/mix/MixXml.h"

namespace {

class MixSampleFieldsTest : public SampleBootFixture {
protected:
    MixSampleFieldsTest() : SampleBootFixture("Saves/mix/mixFieldData.xml.e") {}
};

std::vector<std::int32_t> reachable(const Mix::FieldData& f) {
    std::vector<std::int32_t> out;
    f.Traverse([&](const Mix::RingData& r) { out.push_back(r.index); });
    return out;
}

TEST_F(MixSampleFieldsTest, EachSampleRecipeHasAFieldThatStarts) {
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    ASSERT_TRUE(XmlLoader::smartLoadXml(0)) << capture.text();
    EXPECT_TRUE(XmlLoader::endParseQueue());
    EXPECT_EQ(capture.text().find("has any error"), std::string::npos) << capture.text();
    const MixXml* x = MixXml::peekInstance();
    ASSERT_NE(x, nullptr);

    // Recipe 0: essential rings, a quality lock, a recipe-change ring; its
    // EvLv 1 ring is cut at extend level 0.
    const Mix::FieldData* first = x->getMixFieldData(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reachable(*first), (std::vector<std::int32_t>{0, 1, 3, 2, 4}));
    EXPECT_TRUE(first->rings[1].isEssential);
    EXPECT_TRUE(first->rings[3].HasQualityLock());
    EXPECT_TRUE(first->rings[4].IsRecipeRing());
    EXPECT_EQ(first->rings[4].GetParam(0), 1);
    EXPECT_EQ(first->rings[5].connect.idx, -1);

    // Recipe 1, extend level 1: its EvLv 1 ring stays, the EvLv 2 ring goes.
    const Mix::FieldData* second = x->getMixFieldData(7);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reachable(*second), (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(second->rings[1].IsExtendRing());

    for (std::int32_t recipe : {0, 1}) {
        Mix::FieldStateManager manager;
        EXPECT_TRUE(manager.InitializeByRecipe(recipe)) << recipe;
    }
}

}  // namespace
