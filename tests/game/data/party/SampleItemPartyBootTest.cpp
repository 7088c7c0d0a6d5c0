// The boot list loads the item tables (step 5, parsed on the parse thread)
// and the party tables (step 24) of the sample data through the program's
// own file layer.
#include <gtest/gtest.h>

#include <string>

#include "game/chara/CharaCreator.h"
#include "game/chara/Party.h"
#include "game/data/SampleBootFixture.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"

namespace {

class SampleItemPartyBootTest : public SampleBootFixture {
protected:
    SampleItemPartyBootTest() : SampleBootFixture("Saves/item/itemData.xml.e") {}
};

TEST_F(SampleItemPartyBootTest, ItemAndPartyTablesLoadInBothParseModes) {
    EXPECT_TRUE(XmlLoader::isQueuedStep(XmlLoader::kStepItem));
    EXPECT_TRUE(XmlLoader::hasStep(XmlLoader::kStepParty));
    for (auto mode : {XmlLoader::ParseMode::kInline, XmlLoader::ParseMode::kThread}) {
        SCOPED_TRACE(int(mode));
        XmlLoader::setParseMode(mode);
        capture.clear();
        const bool booted = XmlLoader::smartLoadXml(0);
        EXPECT_TRUE(XmlLoader::endParseQueue());
        ASSERT_TRUE(booted) << capture.text();
        EXPECT_EQ(capture.text().find("ASSERTION"), std::string::npos) << capture.text();

        ASSERT_NE(ItemXml::peekInstance(), nullptr);
        EXPECT_EQ(ItemList::getKindTag(2), 9);  // the sample weapon
        EXPECT_EQ(ItemXml::getRecipeData(1)->sourceRecipe, 0u);
        EXPECT_EQ(ItemXml::getEssenceRecipeData(0)->ItemTag, 8);
        const ItemUnit bomb(1);
        EXPECT_EQ(bomb.getEff(0), 1);
        EXPECT_EQ(bomb.getPotentialTag(0, false), 1);

        ASSERT_NE(PartyXml::peekInstance(), nullptr);
        EXPECT_EQ(PartyDataManager::getPartyCharaTag(1), 1);
        EXPECT_GT(PartyDataManager::getBaseParam(0, 100, 2), 0);
        Party alchemist;
        PartyDataManager::setPartyData(0, alchemist);
        EXPECT_EQ(alchemist.equip[0].getItemTag(), 2);
        EXPECT_EQ(alchemist.equip[0].getQuality(), 30);
        EXPECT_EQ(alchemist.coreElementLevel[2], 2);

        XmlLoader::releaseAll();
        EXPECT_EQ(ItemXml::peekInstance(), nullptr);
        EXPECT_EQ(PartyXml::peekInstance(), nullptr);
    }
}

// The loaded party table and the character records name each party member;
// once the tables are released the slots have no name.
TEST_F(SampleItemPartyBootTest, LoadedPartyTableNamesItsMembers) {
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    ASSERT_TRUE(XmlLoader::smartLoadXml(0)) << capture.text();
    EXPECT_TRUE(XmlLoader::endParseQueue());
    CharaData chara;
    chara.nameStrId = 0x50007;
    CharaCreator::setCharaData(1, chara);  // the sample's slot 1 character

    EXPECT_EQ(TextData::getPartyCharaNameStrID(1), 0x50007);
    EXPECT_EQ(TextData::getPartyCharaNameStrID(10), -1);
    EXPECT_EQ(TextData::getPartyCharaNameStrID(-1), -1);

    XmlLoader::releaseAll();
    EXPECT_EQ(TextData::getPartyCharaNameStrID(1), -1);
    CharaCreator::clear();
    TextData::nameSources() = {};
}

}  // namespace
