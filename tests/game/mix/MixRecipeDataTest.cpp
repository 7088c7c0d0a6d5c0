#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chara/Party.h"
#include "game/data/ConvertTagName.h"
#include "game/mix/MixRecipeDataManager.h"
#include "game/mix/MixRecipeFunctors.h"
#include "game/mix/MixTestFixture.h"
#include "game/save/UserDataKnowledge.h"

namespace mixtest_mix_recipe_data_test {

using mixtest::Attrs;
using mixtest::Row;

using Mix::RecipeParam;
using mixtest::itemName;
using mixwriter::Ring;

constexpr int kOre = 11;    // category ore
constexpr int kStone = 12;  // a specific material
constexpr int kMade = 50;
constexpr int kWeapon = 60;  // a weapon only party slot 1 may use
constexpr int kDrop = 15;    // an expendable: one unit holds a stack

// Ring 0 is the root; essential rings hang below it.
Ring root(const char* children) { return Ring{{{"type", "4"}}, children, {}, {}}; }
Ring essential(int parentSlot, const Attrs& more) {
    Attrs a = {{"type", "4"}, {"is_essential", "true"}};
    a.insert(a.end(), more.begin(), more.end());
    return Ring{a, "", {}, {{"idx", "0"}, {"dir", std::to_string((parentSlot + 3) % 6)}}};
}

class MixRecipeDataTest : public mixtest::MixTest {
protected:
    void SetUp() override {
        MixTest::SetUp();
        item(kOre, {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_ORE"}});
        item(kStone, {{"kindTag", "ITEM_KIND_MATERIAL"}});
        item(kDrop, {{"kindTag", "ITEM_KIND_EXPENDABLE"}});
        item(kMade, {{"kindTag", "ITEM_KIND_MIX"}, {"lv", "6"}, {"cat_0", "ITEM_CATEGORY_BOMB"}});
        item(kWeapon, {{"kindTag", "ITEM_KIND_MIX"}, {"cat_0", "ITEM_CATEGORY_WEAPON"}, {"pc_1", "true"}});
        for (int i = 0; i < 30; ++i) essences.push_back({});
    }

    // Recipe 0 makes kMade from two ores (slot 0) and a stone (slot 1);
    // its essential rings: ring 1 takes slot 0, ring 2 the stone.
    void standardRecipe(const Row& head = {{"RecipeCategory", "MIX_RECIPE_CATEGORY_ATTACK"}}) {
        recipe(0, kMade, {{"ITEM_CATEGORY_ORE", 2, true}, {itemName(kStone), 1}}, head);
        fields.push_back(mixwriter::fieldRecord({{"tag", itemName(kMade)}},
                                                {root("1,2,-1,-1,-1,-1,"), essential(0, {{"restrict", "0"}}),
                                                 essential(1, {{"ex_material", itemName(kStone)}})}));
    }
};

struct MixibleCase {
    const char* name;
    std::vector<Ring> rings;  // ring 0 first
    std::vector<int> owned;   // one unit each
    bool expect;
};

TEST_F(MixRecipeDataTest, ARecipeCanBeMadeWithOneDistinctUnitPerEssentialRing) {
    const std::string stone = itemName(kStone);
    const std::string drop = itemName(kDrop);
    const MixibleCase cases[] = {
        {"two rings need the same item: one stack of two is one unit",
         {root("1,2,-1,-1,-1,-1,"), essential(0, {{"ex_material", drop}}),
          essential(1, {{"ex_material", drop}})},
         {kDrop},
         false},
        {"two units of it suffice",
         {root("1,2,-1,-1,-1,-1,"), essential(0, {{"ex_material", stone}}),
          essential(1, {{"ex_material", stone}})},
         {kStone, kStone},
         true},
        {"a unit fitting one ring goes first, the other fills the rest",
         {root("1,2,-1,-1,-1,-1,"), essential(0, {{"restrict", "-1"}}),
          essential(1, {{"ex_material", stone}})},
         {kStone, kOre},
         true},
        {"restrict binds a ring to its slot",
         {root("1,-1,-1,-1,-1,-1,"), essential(0, {{"restrict", "1"}})},
         {kOre},
         false},
        {"restrict -1 takes any slot",
         {root("1,-1,-1,-1,-1,-1,"), essential(0, {{"restrict", "-1"}})},
         {kOre},
         true},
        {"no essential ring: never makeable", {root("")}, {kOre, kStone}, false},
    };
    for (const MixibleCase& c : cases) {
        SCOPED_TRACE(c.name);
        recipe(0, kMade, {{"ITEM_CATEGORY_ORE", 2, true}, {itemName(kStone), 1}});
        fields = {mixwriter::fieldRecord({{"tag", itemName(kMade)}}, c.rings)};
        itembox::container().reset();
        ASSERT_TRUE(loadAll());
        for (int tag : c.owned) own(tag, tag == kDrop ? 2 : 1);
        Mix::CheckMixibleFunctor2 mixible({&itembox::container()});
        EXPECT_EQ(mixible(0), c.expect);
    }
}

TEST_F(MixRecipeDataTest, ARecipeWithoutDataOrFieldIsNeverMakeable) {
    recipes[0] = {{{"ItemTag", itemName(kMade)}}};  // a recipe without data is one row
    recipe(1, kWeapon, {{itemName(kStone), 1}});
    ASSERT_TRUE(loadAll());
    own(kStone, 1);
    Mix::CheckMixibleFunctor2 mixible({&itembox::container()});
    EXPECT_FALSE(mixible(0));
    EXPECT_EQ(capture.text().find("NONE tree data. (tag=\"0\")"), std::string::npos);
    EXPECT_FALSE(mixible(1));
    EXPECT_NE(capture.text().find("This recipe has NONE tree data. (tag=\"1\")"), std::string::npos);
}

TEST_F(MixRecipeDataTest, OwnedCountsAndSlotsOfTheFunctors) {
    standardRecipe();
    ASSERT_TRUE(loadAll());
    own(kOre, 3);
    own(kOre, 4);
    Mix::ItemCountFunctor count({&itembox::container()});
    EXPECT_EQ(count(kOre), 7);
    EXPECT_EQ(count(kStone), 0);
    Mix::HaveItemFunctor have({&itembox::container()});
    bool slots[4], rings[32];
    have(*ItemXml::getRecipeData(0), slots, rings);
    EXPECT_TRUE(slots[0]);
    EXPECT_FALSE(slots[1]);
    EXPECT_FALSE(slots[2]);  // an empty slot
    EXPECT_TRUE(rings[1]);
    EXPECT_FALSE(rings[2]);
    EXPECT_TRUE(rings[0]);   // any slot
    EXPECT_FALSE(rings[5]);  // not in the field
    EXPECT_TRUE(have.HasCategory(convertTagName::convertItemCategory("ITEM_CATEGORY_ORE")));

    Party knight;
    knight.chara = 1;
    ITEM_DATA weapon = *ItemXml::getItemData(kWeapon);
    const std::int32_t slot = Party::getPartyIndex(1);
    if (slot >= 0) {
        weapon.pc[slot] = 1;
        EXPECT_TRUE(Mix::EquipableFunctor(std::vector<Party*>{&knight})(weapon));
        weapon.pc[slot] = 0;
    }
    EXPECT_FALSE(Mix::EquipableFunctor(std::vector<Party*>{&knight})(weapon));
    Party nobody;
    nobody.chara = 1599;
    weapon.pc[0] = 1;
    EXPECT_FALSE(Mix::EquipableFunctor(std::vector<Party*>{&nobody})(weapon));

    Mix::AlchemyTreeReleaseFunctor released(std::vector<std::int32_t>{kStone, 907});
    EXPECT_TRUE(released(kStone));
    EXPECT_FALSE(released(kOre));
    EXPECT_FALSE(released(908));
}

TEST_F(MixRecipeDataTest, ParamsFollowKnowledgeCategoryLevelAndOwnedMaterials) {
    standardRecipe();
    recipe(1, 70, {{itemName(kStone), 1}}, {{"RecipeCategory", "MIX_RECIPE_CATEGORY_NO_DISP"}});
    recipe(2, kWeapon, {{itemName(kStone), 1}}, {{"RecipeCategory", "MIX_RECIPE_CATEGORY_WEAPON"}});
    ASSERT_TRUE(loadAll());
    for (int r = 0; r < 3; ++r) UserDataKnowledge::setRecipeKnowledge(r, 10, true);
    own(kOre, 1);
    own(kOre, 1);
    own(kStone, 1);
    UserDataMixLv::initialize(0, 6);

    Mix::RecipeDataManager manager;
    manager.CalcAllRecipeParams();
    ASSERT_EQ(manager.GetParams().size(), 426u);
    const RecipeParam* p = manager.FindByRecipeTag(0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsMixible());
    EXPECT_TRUE(p->IsMastered());
    EXPECT_EQ(p->GetItemTag(), kMade);
    EXPECT_EQ(p->GetItemCount(), 0);
    EXPECT_FALSE(p->IsLevelShort());
    EXPECT_TRUE(p->IsMaterialShort(2));  // an empty slot
    EXPECT_TRUE(p->IsMaterialShort(4));
    EXPECT_FALSE(p->GetFlag(44));
    EXPECT_TRUE(manager.IsMixibleItem(kMade));
    EXPECT_EQ(manager.FindByItemTag(kMade), p);
    EXPECT_FALSE(manager.IsMixible(1));  // never listed
    EXPECT_EQ(manager.FindByRecipeTag(1)->flags, 0u);
    EXPECT_FALSE(manager.FindByRecipeTag(2)->GetFlag(RecipeParam::kFlagOpen));  // nobody may use it

    UserDataMixLv::initialize(0, 5);
    UserDataKnowledge::setRecipeKnowledge(0, 3, true);
    manager.CalcAllRecipeParams();
    p = manager.FindByRecipeTag(0);
    EXPECT_TRUE(p->IsLevelShort());
    EXPECT_FALSE(p->IsMastered());
    EXPECT_FALSE(p->IsMixible());

    UserDataMixLv::initialize(0, 6);
    UserDataKnowledge::setRecipeKnowledge(0, 2, true);
    manager.CalcAllRecipeParams();
    EXPECT_FALSE(manager.FindByRecipeTag(0)->GetFlag(RecipeParam::kFlagOpen));
    EXPECT_FALSE(manager.FindByRecipeTag(0)->GetFlag(RecipeParam::kFlagCanMake));
}

TEST_F(MixRecipeDataTest, ALackInTheFirstSlotAloneBlocksTheRecipe) {
    RecipeParam p;
    p.SetFlag(RecipeParam::kFlagOpen, true);
    p.SetFlag(RecipeParam::kFlagCanMake, true);
    EXPECT_TRUE(p.IsMixible());
    p.SetFlag(RecipeParam::kFlagSlotLack + 2, true);
    EXPECT_TRUE(p.IsMixible());
    p.SetFlag(RecipeParam::kFlagSlotLack, true);
    EXPECT_FALSE(p.IsMixible());
    p.SetFlag(44, true);
    EXPECT_FALSE(p.GetFlag(44));
    for (int r = 0; r < 16; ++r) p.SetFlag(r, true);
    EXPECT_FALSE(p.HasFillableRing());
    p.SetFlag(16, false);
    EXPECT_FALSE(p.HasFillableRing());
    p.SetFlag(15, false);
    EXPECT_TRUE(p.HasFillableRing());
}

TEST_F(MixRecipeDataTest, SelectionAndCollections) {
    standardRecipe();
    recipe(3, kOre, {{itemName(kStone), 1}}, {{"RecipeCategory", "MIX_RECIPE_CATEGORY_MATERIAL"}});
    fields.push_back(mixwriter::fieldRecord(
        {{"tag", itemName(kOre)}},
        {root("1,-1,-1,-1,-1,-1,"), essential(0, {{"ex_material", itemName(kStone)}})}));
    ASSERT_TRUE(loadAll());
    UserDataKnowledge::setRecipeKnowledge(0, 3, true);
    UserDataKnowledge::setRecipeKnowledge(3, 3, true);
    own(kStone, 1);
    Mix::RecipeDataManager manager;
    manager.CalcAllRecipeParams();
    EXPECT_TRUE(manager.IsMixible(3));
    EXPECT_FALSE(manager.IsMixible(0));
    const std::int32_t ore = convertTagName::convertItemCategory("ITEM_CATEGORY_ORE");
    EXPECT_TRUE(manager.ExistMixibleItemOfCategory(ore));
    EXPECT_TRUE(manager.IsMaterialSlotMixible(0, 0));
    EXPECT_FALSE(manager.IsMaterialSlotMixible(0, 1));
    EXPECT_TRUE(manager.IsMaterialSlotMixible(0, 4));
    std::vector<std::int32_t> out;
    manager.CollectMaterialRecipes(out, 0, true);
    EXPECT_EQ(out, (std::vector<std::int32_t>{3}));

    manager.SetRecipeTag(3);
    ASSERT_NE(manager.GetSelectedParam(), nullptr);
    EXPECT_EQ(manager.GetSelectedRecipe(), ItemXml::getRecipeData(3));
    manager.SetRecipeTag(426);
    EXPECT_EQ(manager.GetSelectedParam(), nullptr);
    EXPECT_EQ(manager.GetSelectedRecipe(), ItemXml::getRecipeData(3));
}

}  // namespace mixtest_mix_recipe_data_test
