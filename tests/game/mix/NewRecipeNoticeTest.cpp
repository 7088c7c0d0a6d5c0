#include <gtest/gtest.h>

#include "game/field/world/FMAdvertiseCore.h"
#include "game/field/world/FMEntityAccess.h"
#include "game/item/ItemTestFixture.h"
#include "game/mix/NewRecipeNotice.h"
#include "game/save/UserDataKnowledge.h"

namespace {

using K = UserDataKnowledge;

class NewRecipeNoticeTest : public itemtest::ItemTest {
protected:
    NewRecipeNotice& notice = *NewRecipeNotice::getInstance();
    FMAdvertiseCore field;

    void SetUp() override {
        ItemTest::SetUp();
        notice.rebuildFromKnowledge();
        FMEntityAccess::setAdvertiseCore(&field);
    }
    void TearDown() override {
        FMEntityAccess::setAdvertiseCore(nullptr);
        K::clear();
        notice.rebuildFromKnowledge();
        ItemTest::TearDown();
    }
};

TEST_F(NewRecipeNoticeTest, LearnedRecipesAreReportedOnceToTheDiscoveryLog) {
    K::setRecipeKnowledge(4, 2);
    K::setRecipeKnowledge(9, 3);
    notice.update(false);
    EXPECT_EQ(notice.getMark(4), NewRecipeNotice::kNone);
    EXPECT_EQ(notice.getMark(9), NewRecipeNotice::kNew);
    EXPECT_TRUE(notice.hasNew());

    K::setRecipeKnowledge(4, 3);
    K::setRecipeKnowledge(2, 10);
    notice.update(true);  // quiet: seen without raising has-new
    EXPECT_EQ(notice.getMark(4), NewRecipeNotice::kSeen);
    EXPECT_EQ(notice.getMark(2), NewRecipeNotice::kSeen);

    // Knowledge dropping again does not touch a marked recipe.
    K::setRecipeKnowledge(9, 0, true);
    notice.update(false);
    EXPECT_EQ(notice.getMark(9), NewRecipeNotice::kNew);

    K::setRecipeKnowledge(300, 3);
    notice.update(false);
    notice.reportNew();
    EXPECT_FALSE(notice.hasNew());
    EXPECT_EQ(notice.getMark(300), NewRecipeNotice::kSeen);
    const auto entries = field.getDiscoveryLog().takeEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, 2);
    EXPECT_EQ(entries[0].value, 9);
    EXPECT_EQ(entries[1].value, 300);

    // Nothing new: only the flag is cleared.
    notice.reportNew();
    EXPECT_EQ(field.getDiscoveryLog().pending(), 0u);

    // After a load the marks follow the knowledge and nothing is new.
    K::setRecipeKnowledge(11, 3);
    notice.update(false);
    notice.rebuildFromKnowledge();
    EXPECT_FALSE(notice.hasNew());
    EXPECT_EQ(notice.getMark(11), NewRecipeNotice::kSeen);
    EXPECT_EQ(notice.getMark(9), NewRecipeNotice::kNone);
}

TEST_F(NewRecipeNoticeTest, BooksMarkTheRecipesOfTheirItems) {
    tables.table[ItemXml::kSlotRecipe][5] = {{"ItemTag", "ITEM_GEN_0020"}, {"HasData", "1"}};
    tables.table[ItemXml::kSlotRecipe][6] = {{"ItemTag", "ITEM_GEN_0021"}, {"HasData", "1"}};
    tables.table[ItemXml::kSlotBook][64] = {
        {"bookTag", "ITEM_GEN_0030"}, {"itemTag_0", "ITEM_GEN_0020"}, {"itemTag_2", "ITEM_GEN_0021"}};
    ASSERT_TRUE(load());
    K::setRecipeKnowledge(6, 3);
    notice.rebuildFromKnowledge();
    for (std::int32_t bad : {-1, 65, 3}) notice.markBookRecipes(bad);  // out of range or no record
    EXPECT_FALSE(notice.hasNew());
    notice.markBookRecipes(64);
    EXPECT_EQ(notice.getMark(5), NewRecipeNotice::kNew);
    EXPECT_EQ(notice.getMark(6), NewRecipeNotice::kSeen);  // already known: untouched
    EXPECT_TRUE(notice.hasNew());
    EXPECT_EQ(NewRecipeNotice::getRecipeName(426), "");
    EXPECT_EQ(NewRecipeNotice::getRecipeName(-1), "");
}

}  // namespace
