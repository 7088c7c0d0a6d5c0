#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/chara/Party.h"
#include "game/mix/MixCoordinator.h"
#include "game/mix/MixDataManager.h"
#include "game/mix/MixEssence.h"
#include "game/mix/MixFieldStateManager.h"
#include "game/mix/MixRecipeDataManager.h"
#include "game/mix/MixTestFixture.h"
#include "game/mix/MixingItem.h"
#include "game/mix/UndoHistory.h"
#include "game/save/UserDataExploreEquip.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataParty.h"

namespace mixtest_mix_data_manager_test {

using mixtest::itemName;
using mixwriter::Ring;

constexpr int kStone = 12;
constexpr int kEssence = 13;
constexpr int kMade = 50;
constexpr int kSword = 61;  // equipment of the made item's kind
constexpr int kDrop = 15;   // an expendable: one unit holds a stack
constexpr int kRecipe = 0;

class MixDataManagerTest : public mixtest::MixTest {
protected:
    void SetUp() override {
        MixTest::SetUp();
        item(kStone, {{"kindTag", "ITEM_KIND_MATERIAL"}, {"price", "10"}});
        item(kEssence, {{"kindTag", "ITEM_KIND_MATERIAL"}, {"essence", "MIX_ESSENCE_EFFECT_GEN_02"}});
        item(kMade, {{"kindTag", "ITEM_KIND_WEAPON"}, {"lv", "5"}});
        item(kSword, {{"kindTag", "ITEM_KIND_WEAPON"}, {"price", "30"}});
        item(kDrop, {{"kindTag", "ITEM_KIND_EXPENDABLE"}, {"price", "10"}});
        recipe(kRecipe, kMade, {{itemName(kStone), 3}}, {{"MakeNum", "1"}});
        fields = {mixwriter::fieldRecord(
            {{"tag", itemName(kMade)}},
            {Ring{{{"type", "4"}}, "1,-1,-1,-1,-1,-1,", {}, {}},
             Ring{{{"type", "4"}, {"is_essential", "true"}}, "", {}, {{"idx", "0"}, {"dir", "3"}}}})};
        for (int i = 0; i < 30; ++i) essences.push_back({{"base", "MIX_ESSENCE_EFFECT_BASE_FILL"}});
        ASSERT_TRUE(loadAll()) << capture.text();
        UserDataParty::reset();
    }

    // Places every entry on ring 0 and builds the preview, as the board does.
    void place(MixDataManager& dm, const std::vector<ItemBoxUnit>& entries, bool essence = false) {
        MixingItem* made = dm.getMixingItem();
        for (const ItemBoxUnit& e : entries) essence ? made->addEssenceMat(e, 0) : made->addMat(e, 0);
        made->createUnit_body(0);
    }
};

TEST_F(MixDataManagerTest, StartingARecipeLeavesThePreviewUntilItIsSynced) {
    MixDataManager dm(nullptr);
    EXPECT_EQ(dm.getRecipeTag(), -1);
    ASSERT_NE(dm.getRecipeDataManager(), nullptr);
    ASSERT_NE(dm.getUndoHistory(), nullptr);
    dm.initializeByRecipe(kRecipe);
    EXPECT_EQ(dm.getRecipeTag(), kRecipe);
    EXPECT_EQ(dm.getPreviewCoordinator()->GetMixingItem()->getRecipeTag(), -1);
    dm.syncPreview();
    EXPECT_EQ(dm.getPreviewCoordinator()->GetMixingItem()->getRecipeTag(), kRecipe);
    // A change tried on the preview leaves the synthesis in force alone.
    dm.getPreviewCoordinator()->GetMixingItem()->addMat(own(kStone, 1), 0);
    EXPECT_EQ(dm.getMixingItem()->getAllMatNum(), 0);
    dm.syncPreview();
    EXPECT_EQ(dm.getPreviewCoordinator()->GetMixingItem()->getAllMatNum(), 0);
    // The essence manager follows the made item in force.
    EXPECT_EQ(dm.getFieldStateManager(), dm.getCoordinator()->GetFieldStateManager());
}

TEST_F(MixDataManagerTest, TheGreatSuccessThresholdComesFromTheProgramsGenerator) {
    randSeed(1234);
    MixDataManager dm(nullptr);
    dm.initializeByRecipe(kRecipe);
    const std::int32_t first = dm.getCoordinator()->GetGreatSuccessThreshold();
    randSeed(1234);
    const std::int32_t expected = randRange(1, 100);
    EXPECT_EQ(first, expected);
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 100);
    EXPECT_FALSE(dm.getCoordinator()->IsGreatSuccess());  // nothing overflowed yet
}

TEST_F(MixDataManagerTest, ThreePlacementsFromAStackOfFiveLeaveTwoAndTheItemIsPut) {
    MixDataManager dm(nullptr);
    dm.initializeByRecipe(kRecipe);
    const ItemBoxUnit stack = own(kDrop, 5);
    ASSERT_EQ(stack.boxKind, ITEM_BOX_CONTAINER_EXPENDABLE);
    const ItemBoxUnit essence = own(kEssence, 1);
    place(dm, {stack, stack, stack});
    place(dm, {essence}, true);
    EXPECT_EQ(dm.getMixingItem()->getSelectMatNum(), 3);
    EXPECT_EQ(dm.getMixingItem()->getAllMatNum(), 4);
    EXPECT_EQ(dm.getMixingItem()->getMatPrice(), 3 * stack.unit->getPrice());
    EXPECT_EQ(stack.unit->getNum(), 5);

    const ItemBoxUnit result = dm.makingItemMatDel();
    EXPECT_EQ(result.boxKind, -1);
    EXPECT_EQ(result.unit, nullptr);
    EXPECT_EQ(itembox::container().getItemNum(kDrop), 2);
    EXPECT_EQ(itembox::container().getItemNum(kEssence), 0);
    EXPECT_EQ(UserDataItem::getMixGem(), 0);  // only a rebuild pays

    const ItemBoxUnit put = dm.makingItemPut(dm.getMixingItem()->getMakeNum());
    ASSERT_NE(put.unit, nullptr);
    EXPECT_EQ(put.unit->getItemTag(), kMade);
    EXPECT_EQ(itembox::container().getItemNum(kMade), 1);
    EXPECT_EQ(dm.makingItemPut(0).unit, nullptr);
}

TEST_F(MixDataManagerTest, EachBoxGivesUpOnlyItsOwnPlacements) {
    item(16, {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_KEY"}});
    ASSERT_TRUE(loadAll());
    ItemUnit key(16);
    const ItemBoxUnit inContainer = own(kStone, 1);
    const ItemBoxUnit important = itembox::container().add(key, 1, false);
    const ItemBoxUnit inBasket = itembox::basket().add(ItemUnit(kStone), 1, false);
    const ItemBoxUnit basketImportant = itembox::basket().add(key, 1, false);
    ASSERT_EQ(important.boxKind, ITEM_BOX_CONTAINER_IMPORTANT);
    ASSERT_EQ(inBasket.boxKind, ITEM_BOX_BASKET);
    ASSERT_EQ(basketImportant.boxKind, ITEM_BOX_BASKET_IMPORTANT);
    own(kStone, 1);  // not placed: stays
    MixDataManager dm(nullptr);
    dm.initializeByRecipe(kRecipe);
    place(dm, {inBasket, important, inContainer, basketImportant});
    dm.makingItemMatDel();
    EXPECT_EQ(itembox::container().getItemNum(kStone), 1);
    EXPECT_EQ(itembox::container().getItemNum(16), 0);
    EXPECT_EQ(itembox::basket().getItemNum(kStone), 0);
    EXPECT_EQ(itembox::basket().getItemNum(16), 0);
}

TEST_F(MixDataManagerTest, NothingIsTakenWithoutARecipe) {
    MixDataManager dm(nullptr);
    own(kStone, 5);
    EXPECT_EQ(dm.makingItemMatDel().boxKind, -1);
    EXPECT_EQ(itembox::container().getItemNum(kStone), 5);
}

TEST_F(MixDataManagerTest, AWornMaterialOfTheSameKindIsReplacedByTheMadeItem) {
    UserDataParty::setJoined(0, true);
    Party* member = UserDataParty::getParty(0);
    ASSERT_NE(member, nullptr);
    member->equip[2] = ItemUnit(kSword);
    member->param[Party::kParamTotal] = 0;  // a total the recomputation never leaves at 0
    MixDataManager dm(nullptr);
    dm.initializeByRecipe(kRecipe);
    place(dm, {ItemBoxUnit(ITEM_BOX_NO_BOX, -1, &member->equip[2]), own(kStone, 2)});

    const ItemBoxUnit result = dm.makingItemMatDel();
    EXPECT_EQ(result.boxKind, ITEM_BOX_GHOST);
    EXPECT_EQ(result.unit, &member->equip[2]);
    EXPECT_EQ(member->equip[2].getItemTag(), kMade);
    EXPECT_TRUE(dm.isMadeItemEquipped());
    EXPECT_GE(member->param[Party::kParamTotal], 1) << "the member's parameters were not recomputed";
    EXPECT_EQ(dm.makingItemPut(1).unit, nullptr);
    EXPECT_EQ(itembox::container().getItemNum(kMade), 0);
}

TEST_F(MixDataManagerTest, AWornMaterialOfAnotherKindIsUsedUp) {
    UserDataParty::setJoined(0, true);
    Party* member = UserDataParty::getParty(0);
    member->equip[4] = ItemUnit(kStone);
    MixDataManager dm(nullptr);
    dm.initializeByRecipe(kRecipe);
    place(dm, {ItemBoxUnit(ITEM_BOX_NO_BOX, -1, &member->equip[4])});
    EXPECT_EQ(dm.makingItemMatDel().boxKind, -1);
    EXPECT_EQ(member->equip[4].getItemTag(), -1);
    EXPECT_FALSE(dm.isMadeItemEquipped());
    EXPECT_NE(dm.makingItemPut(1).unit, nullptr);
}

TEST_F(MixDataManagerTest, ExplorationEquipmentTakesTheMadeItemWhateverItsKind) {
    ItemUnit gear(kStone);
    ItemUnit previous;
    UserDataExploreEquip::setExploreEquipItem(&previous, &gear, 3);
    ItemUnit* slot = UserDataExploreEquip::getExploreEquipItem(3);
    ASSERT_NE(slot, nullptr);
    MixDataManager dm(nullptr);
    dm.initializeByRecipe(kRecipe);
    place(dm, {ItemBoxUnit(ITEM_BOX_NO_BOX, -1, slot)});
    EXPECT_EQ(dm.makingItemMatDel().boxKind, -1);
    EXPECT_EQ(UserDataExploreEquip::getExploreEquipItem(3)->getItemTag(), kMade);
    EXPECT_EQ(dm.makingItemPut(2).unit->getNum(), 1);
}

TEST_F(MixDataManagerTest, AnUnsupportedBoxIsReportedAndSkipped) {
    MixDataManager dm(nullptr);
    dm.initializeByRecipe(kRecipe);
    ItemUnit loose(kStone);
    place(dm, {ItemBoxUnit(ITEM_BOX_TEMP_CONTAINER, 0, &loose), own(kStone, 1)});
    dm.makingItemMatDel();
    EXPECT_NE(capture.text().find("!!! ERROR: Unsupported ITEM_BOX_TAG. (11) !!!"), std::string::npos);
    EXPECT_EQ(itembox::container().getItemNum(kStone), 0);
}

TEST_F(MixDataManagerTest, ARebuildPaysItsMaterialsInGemsAndRetiresTheOldItem) {
    UserDataItem::addMixGem(100);
    const ItemBoxUnit old = own(kMade, 1);
    MixDataManager dm(nullptr);
    dm.setMakingMode(MixDataManager::kMakingModeRebuild);
    dm.getCoordinator()->InitializeRebuild(old);
    const ItemBoxUnit essence = own(kEssence, 1);
    place(dm, {own(kStone, 2), own(kStone, 1)});
    place(dm, {essence}, true);
    dm.makingItemMatDel();
    EXPECT_EQ(UserDataItem::getMixGem(), 100 - 2 * ItemUnit(kStone).getPrice());  // essences cost nothing
    EXPECT_EQ(itembox::container().getItemNum(kMade), 0);
    EXPECT_EQ(itembox::container().getItemNum(kStone), 1);
    dm.makingItemPut(1);
    EXPECT_EQ(itembox::container().getItemNum(kMade), 1);
}

// ---- the made item's material bookkeeping

class MixMaterialsTest : public MixDataManagerTest {};

TEST_F(MixMaterialsTest, NeededMaterialsCountEveryStageAndHalveTheLaterOnes) {
    recipe(1, 70,
           {{itemName(kStone), 2}, {itemName(kStone), 1}, {itemName(kStone), 1}, {itemName(kStone), -1}});
    recipe(2, 71, {{itemName(kStone), 4}});
    ASSERT_TRUE(loadAll());
    MixingItem made;
    made.initialize();
    made.setCreateMode(0);
    EXPECT_EQ(made.calcNeedMatNum(), 0);
    made.setRecipe(1);
    EXPECT_EQ(made.calcNeedMatNum(), 4);
    made.changeRecipe(2);
    Mix::FieldState last;
    last.wholeField[8][0] = 1;  // the recovery pair of the essences
    made.setFieldState(last);
    EXPECT_EQ(made.calcNeedMatNum(), 4 + (4 * 50 / 100 + 1));
    EXPECT_TRUE(made.IsChangedRecipe());
    made.undoRecipe();
    EXPECT_FALSE(made.IsChangedRecipe());
}

TEST_F(MixMaterialsTest, EssenceLimitsPerFieldRingAndTree) {
    MixingItem made;
    made.initialize();
    made.setRecipe(kRecipe);
    EXPECT_TRUE(made.canUseLoopEssence(0));
    EXPECT_FALSE(made.canUseLoopEssence(32));
    const ItemBoxUnit e = own(kEssence, 4);
    Mix::FieldState s;
    const auto putEssence = [&](int ring) {
        s.essences.push_back({ring, 2});
        if (ring >= 0) made.addEssenceMat(e, ring);
        made.setFieldState(s);
    };
    putEssence(3);
    EXPECT_FALSE(made.canUseLoopEssence(3));
    EXPECT_TRUE(made.canUseLoopEssence(4));
    putEssence(4);
    EXPECT_FALSE(made.canUseLoopEssence(5));  // a third loop essence
    EXPECT_TRUE(made.canUseTreeEssence());
    putEssence(-1);
    EXPECT_FALSE(made.canUseTreeEssence());
    EXPECT_EQ(made.countUsedEssence(), 3);
    EXPECT_EQ(made.countUsedLoopEssence(), 2);
    EXPECT_EQ(made.countUsedTreeEssence(), 1);
    EXPECT_EQ(made.getAllMatNum(), 2);
    EXPECT_EQ(made.getSelectMatNum(), 0);
    made.removeLastMat();
    made.removeLastMat();
    made.removeLastMat();
    EXPECT_NE(capture.text().find("Unexpected process."), std::string::npos);
}

TEST_F(MixMaterialsTest, TheSlotListLeavesOutPlacedMaterialsAndTheRebuildItem) {
    item(14, {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_ORE"}});
    recipe(kRecipe, kMade, {{itemName(kStone), 1}, {"ITEM_CATEGORY_ORE", 1, true}});
    ASSERT_TRUE(loadAll());
    const ItemBoxUnit a = own(kStone, 1);
    own(kStone, 1);
    own(14, 1);
    own(kEssence, 1);
    MixingItem made;
    made.initialize();
    made.setCreateMode(0);
    made.setRecipe(kRecipe);
    made.addMat(a, 0);
    std::vector<ItemBoxUnit> out;
    made.listupMaterial(0, -1, out);
    EXPECT_EQ(out.size(), 1u);  // the other stone
    out.clear();
    made.listupMaterial(1, -1, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].unit->getItemTag(), 14);
    out.clear();
    made.listupMaterial(9, -1, out);  // any ingredient
    EXPECT_EQ(out.size(), 2u);
    out.clear();
    made.listupMaterial(1, kEssence, out);  // by the given item
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(MixMaterialsTest, ChosenTraitsFillTheSlotsAndTheRestIsCleared) {
    MixingItem made;
    made.initialize();
    made.setRecipe(kRecipe);
    made.setPotentialDirect(0, 4, 1);
    made.setPotentialDirect(1, 5, 1);
    made.createPotList({});
    for (std::uint32_t s = 0; s < 3; ++s) EXPECT_EQ(made.getPotentialTag(s, false), -1);
    PotentialCandidate c;
    c.tag = 7;
    c.level = 1;
    made.createPotList({c, c, c, c});
    EXPECT_NE(capture.text().find("potList has too many ITEM_POTENTIAL_TAG. program use only top 3 tag."),
              std::string::npos);
    EXPECT_EQ(made.getPotentialTag(2, false), 7);
}

}  // namespace mixtest_mix_data_manager_test
