#include <algorithm>
#include <string>
#include <vector>

#include "ItemTestFixture.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemTab.h"
#include "game/item/ItemUnit.h"

namespace {

using itemtest::ItemTest;

// Item tags of the fixture, one per kind that the tabs tell apart.
constexpr int kTabMaterial = 1, kTabAttack = 2, kTabHeal = 3, kTabWeapon = 4, kTabBook = 5, kTabAccessory = 6,
              kTabByWeaponRecipe = 20, kTabByMaterialRecipe = 21, kTabByAssistRecipe = 22, kTabNoRecipe = 7;

class ItemTabTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        auto& items = tables.table[ItemXml::kSlotItemData];
        items[kTabMaterial] = {{"kindTag", "ITEM_KIND_MATERIAL"}};
        items[kTabAttack] = {{"kindTag", "ITEM_KIND_ATTACK"}};
        items[kTabHeal] = {{"kindTag", "ITEM_KIND_HEAL"}};
        items[kTabWeapon] = {{"kindTag", "ITEM_KIND_WEAPON"}};
        items[kTabBook] = {{"kindTag", "ITEM_KIND_BOOK"}};
        items[kTabAccessory] = {{"kindTag", "ITEM_KIND_ACCESSORY"}};
        items[kTabNoRecipe] = {{"kindTag", "ITEM_KIND_MIX"}};
        for (int t : {kTabByWeaponRecipe, kTabByMaterialRecipe, kTabByAssistRecipe})
            items[t] = {{"kindTag", "ITEM_KIND_MIX"}};
        // A recipe with data spans four rows (its material slots).
        std::vector<itemtest::Row> r;
        const itemtest::Row blank;
        r.push_back({{"ItemTag", "ITEM_GEN_0020"}, {"HasData", "1"}, {"RecipeCategory", "MIX_RECIPE_CATEGORY_WEAPON"}});
        r.insert(r.end(), 3, blank);
        r.push_back(
            {{"ItemTag", "ITEM_GEN_0021"}, {"HasData", "1"}, {"RecipeCategory", "MIX_RECIPE_CATEGORY_MATERIAL"}});
        r.insert(r.end(), 3, blank);
        r.push_back({{"ItemTag", "ITEM_GEN_0022"}, {"HasData", "1"}, {"RecipeCategory", "MIX_RECIPE_CATEGORY_ASSIST"}});
        r.insert(r.end(), 3, blank);
        while (r.size() < 426 + 9) r.push_back({});
        tables.table[ItemXml::kSlotRecipe] = r;
    }
    static bool pass(int type, int tag, int box = 2, bool flag = false) {
        return ItemTab::checkFilterPass(type, 0, box, tag, flag, false);
    }
};

TEST_F(ItemTabTest, KindTabsPassTheirKindsOnly) {
    ASSERT_TRUE(load());
    struct Case {
        int type;
        std::vector<int> passing;
    };
    const std::vector<int> all = {kTabMaterial, kTabAttack, kTabHeal, kTabWeapon, kTabBook, kTabAccessory, kTabNoRecipe};
    const Case cases[] = {
        {0, all},
        {1, {kTabAttack, kTabHeal}},
        {2, {kTabAttack}},
        {3, {kTabHeal}},
        {4, {kTabWeapon, kTabAccessory}},
        {5, {kTabMaterial}},
        {6, {kTabNoRecipe}},
        {7, {kTabBook}},
        {9, {kTabAccessory}},
        {11, {kTabWeapon}},
        {12, {}},
    };
    for (const Case& c : cases) {
        for (int tag : all) {
            const bool expected = std::find(c.passing.begin(), c.passing.end(), tag) != c.passing.end();
            EXPECT_EQ(pass(c.type, tag), expected) << "type " << c.type << " tag " << tag;
        }
    }
    // Tags outside the item table pass no kind tab and are never looked up.
    capture.clear();
    EXPECT_FALSE(pass(1, 908));
    EXPECT_FALSE(pass(5, -1));
    EXPECT_TRUE(capture.text().empty()) << capture.text();
}

TEST_F(ItemTabTest, BoxRecipeAndMarkTabs) {
    ASSERT_TRUE(load());
    // Types 8 and 15 pass the same basket entries.
    for (int type : {8, 15}) {
        EXPECT_TRUE(pass(type, kTabMaterial, 0));
        EXPECT_FALSE(pass(type, kTabMaterial, 2));
    }
    EXPECT_TRUE(pass(16, kTabMaterial, 2));
    EXPECT_FALSE(pass(16, kTabMaterial, 0));
    for (int box : {5, 6, 12}) EXPECT_TRUE(pass(14, kTabWeapon, box));
    EXPECT_FALSE(pass(14, kTabWeapon, 0));

    EXPECT_TRUE(pass(20, kTabByWeaponRecipe));
    EXPECT_FALSE(pass(20, kTabByMaterialRecipe));
    EXPECT_TRUE(pass(21, kTabByMaterialRecipe));
    EXPECT_TRUE(pass(19, kTabByAssistRecipe));
    EXPECT_FALSE(pass(19, kTabByWeaponRecipe));
    EXPECT_TRUE(pass(22, kTabNoRecipe));
    EXPECT_FALSE(pass(22, kTabByWeaponRecipe));
    EXPECT_TRUE(pass(17, kTabNoRecipe));
    EXPECT_TRUE(pass(18, kTabNoRecipe, 2, true));
    EXPECT_FALSE(pass(18, kTabNoRecipe, 2, false));

    // The list-entry form reads the entry's box and the unit's protect mark.
    ItemUnit protectedUnit(kTabMaterial);
    protectedUnit.setIsProtect(true);
    EXPECT_TRUE(ItemTab::checkFilterPass(18, 0, ItemBoxUnit(0, 0, &protectedUnit)));
    EXPECT_TRUE(ItemTab::checkFilterPass(8, 0, ItemBoxUnit(0, 0, &protectedUnit)));
    EXPECT_FALSE(ItemTab::checkFilterPass(16, 0, ItemBoxUnit(0, 0, &protectedUnit)));
    EXPECT_FALSE(ItemTab::checkFilterPass(0, 0, ItemBoxUnit(0, 0, nullptr)));
}

TEST_F(ItemTabTest, UnhandledTypesWarnAndFail) {
    ASSERT_TRUE(load());
    for (int type : {10, 13, 23, -1}) {
        capture.clear();
        EXPECT_FALSE(pass(type, kTabMaterial)) << type;
        EXPECT_EQ(count("ItemTab::checkFilterPass"), 1) << type << capture.text();
    }
}

TEST_F(ItemTabTest, IconsAndCaptions) {
    EXPECT_EQ(ItemTab::getImageNo(0), 17);
    EXPECT_EQ(ItemTab::getImageNo(8), 6);
    EXPECT_EQ(ItemTab::getImageNo(18), 16);
    EXPECT_EQ(ItemTab::getImageNo(22), 0);
    EXPECT_EQ(ItemTab::getCaptionIdOf(8), 0x660054);
    EXPECT_EQ(ItemTab::getCaptionIdOf(15), 0x660055);
    EXPECT_EQ(ItemTab::getCaptionIdOf(2), -1);
    EXPECT_EQ(ItemTab::getCaptionIdOf(23), -1);
    // Types 15 and 16 have no icon: asserted.
    for (int type : {15, 16, 23}) {
        capture.clear();
        EXPECT_EQ(ItemTab::getImageNo(type), -1);
        EXPECT_EQ(count("ItemTab::getImageNo"), 1) << capture.text();
    }
}

}  // namespace
