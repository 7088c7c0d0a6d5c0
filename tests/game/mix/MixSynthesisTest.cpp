// A synthesis run headless from the data manager to the settlement: undo
// commands through the coordinator, the preview, undo and redo, the commit
// and the boxes.
#include <gtest/gtest.h>

#include <vector>

#include "RingFieldFixture.h"
#include "game/item/ItemBox.h"
#include "game/mix/MixCoordinator.h"
#include "game/mix/MixDataManager.h"
#include "game/mix/MixFieldState.h"
#include "game/mix/MixFieldStateManager.h"
#include "game/mix/MixingItem.h"
#include "game/mix/UndoCommand.h"
#include "game/mix/UndoHistory.h"
#include "game/save/UserDataKnowledge.h"
#include "platform/DebugOutput.h"

namespace {

using Mix::RingState;
using ringfield::Ring;

class MixSynthesisTest : public ringfield::RingFieldTest {
protected:
    // Recipe 0 (item 1): 0 root, essential -slot0- 1 (val 10, effect line 1)
    //   -slot0- 2 (recipe ring to recipe 1, val 5). Recipe 1 (item 2): a root.
    // Item 16 is an essence whose effect adds 5 to what a material gives its ring.
    void SetUp() override {
        RingFieldTest::SetUp();
        UserDataEvent::setExecFlag(Mix::kRecipeRingEvent, 1);
        // Item 10 stacks in the container's expendables part.
        tables.table[ItemXml::kSlotItemData][10][0] = {"kindTag", "ITEM_KIND_EXPENDABLE"};
        tables.table[ItemXml::kSlotItemData][16] = {{"kindTag", "ITEM_KIND_MATERIAL"},
                                                    {"lv", "1"},
                                                    {"cat_0", "ITEM_CATEGORY_ESSENCE"},
                                                    {"essence", "MIX_ESSENCE_EFFECT_GEN_05"}};
        std::vector<Ring> rings(3);
        rings[0] = Ring{.essential = true, .children = {1}, .levels = {{5, 0}, {10, 10}, {20, 10}}};
        rings[1] =
            Ring{.type = 0, .children = {2}, .upper = 0, .dir = 3, .val = 10, .levels = {{1, 0}, {2, 10}}};
        rings[2] = Ring{.type = 6,
                        .upper = 1,
                        .dir = 3,
                        .val = 5,
                        .levels = {{0, 0}},
                        .recipeValue = "ITEM_RECIPE_ITEM_GEN_001"};
        fields.push_back(ringfield::fieldXml("ITEM_GEN_0001", rings));
        fields.push_back(ringfield::fieldXml("ITEM_GEN_0002", {Ring{.essential = true}}));
        loadAll();
        std::vector<itemwriter::Row> essences(30);
        essences[5] = {{"base", "MIX_ESSENCE_EFFECT_BASE_INTENSIFY"},
                       {"param1", "5"},
                       {"param2", "0"},
                       {"param3", "-1"}};
        reader.put(std::string("ROOT:") + MixXml::kEssenceEffectPath + ".e",
                   itemwriter::encode(itemwriter::xmlTable(essences)));
        ASSERT_TRUE(MixXml::getInstance()->loadEssenceData());

        itembox::container().reset();
        ItemUnit fire(10);
        fire.setBonusElementValue(0);
        fire.setBonusElementValue(8 - fire.calcElementValue());
        fire.setNum(5);
        materials = itembox::container().add(fire, 5, false);
        ItemUnit other(12);
        other.setBonusElementValue(0);
        other.setBonusElementValue(8 - other.calcElementValue());
        other.setNum(1);
        third = itembox::container().add(other, 1, false);
        ItemUnit e(16);
        e.setNum(1);
        essence = itembox::container().add(e, 1, false);
        ASSERT_NE(materials.unit, nullptr);
        ASSERT_NE(essence.unit, nullptr);
        // The box keeps its own copy: tune the stack's element value there.
        materials.unit->setBonusElementValue(0);
        materials.unit->setBonusElementValue(8 - materials.unit->calcElementValue());
        ASSERT_EQ(materials.unit->calcElementValue(), 8);
        ASSERT_EQ(itembox::container().getItemNum(10), 5);
        ASSERT_EQ(materials.boxKind, 4);
    }

    void run(Mix::IUndoCommand* command) {
        dm.getUndoHistory()->Push(command);
        dm.getUndoHistory()->Redo();
    }
    Mix::FieldStateManager& manager() { return *dm.getFieldStateManager(); }
    const RingState& ring(int i) { return manager().GetFieldState().rings[i]; }

    MixDataManager dm{nullptr};
    ItemBoxUnit materials;  // a stack of five, element value 8
    ItemBoxUnit third;      // a fire and ice material of value 8
    ItemBoxUnit essence;
};

TEST_F(MixSynthesisTest, ASynthesisFromRecipeToTheBoxes) {
    dm.initializeByRecipe(0);
    dm.syncPreview();
    ASSERT_EQ(dm.getRecipeTag(), 0);
    EXPECT_EQ(dm.getMixingItem()->getRecipeTag(), 0);

    // Two placements on the root: the root fills, ring 1 takes 8 + 8 of its 10 and opens.
    run(new Mix::UndoCommandPutMaterial(&dm, materials, 0));
    EXPECT_EQ(ring(0).value, 8);
    EXPECT_EQ(ring(1).value, -2);
    EXPECT_FALSE(ring(1).Has(RingState::kOpen));
    run(new Mix::UndoCommandPutMaterial(&dm, materials, 0));
    EXPECT_EQ(ring(0).value, 16);
    EXPECT_TRUE(ring(1).Has(RingState::kOpen));
    EXPECT_EQ(ring(1).value, 0);

    // The preview shows a change without keeping it.
    Mix::Coordinator& preview = *dm.getPreviewCoordinator();
    preview.addMaterial(materials, 1);
    EXPECT_EQ(preview.GetFieldStateManager()->GetFieldState().rings[1].value, 8);
    EXPECT_EQ(ring(1).value, 0);
    dm.syncPreview();
    EXPECT_TRUE(*preview.GetFieldStateManager() == manager());

    // The essence acts on the materials put before it: the replay adds 5 to each.
    run(new Mix::UndoCommandPutEssence(&dm, essence, 0));
    EXPECT_EQ(ring(0).value, 20);  // 13 + 13, capped at the ring's 20
    EXPECT_TRUE(ring(0).Has(RingState::kEssence));
    EXPECT_EQ(dm.getCoordinator()->GetSnapshotCount(), 1u);

    // A third placement, taken back and put again.
    const Mix::FieldStateManager beforeThird = manager();
    run(new Mix::UndoCommandPutMaterial(&dm, materials, 1));
    EXPECT_EQ(ring(1).value, 8);
    EXPECT_TRUE(ring(2).Has(RingState::kOpen));  // 8 covers its 5
    const Mix::FieldStateManager afterThird = manager();
    dm.getUndoHistory()->Undo();
    EXPECT_TRUE(manager().GetFieldState() == beforeThird.GetFieldState());
    dm.getUndoHistory()->Redo();
    EXPECT_TRUE(manager().GetFieldState() == afterThird.GetFieldState());

    // Undoing the essence restores the board before it exactly.
    dm.getUndoHistory()->Undo();
    dm.getUndoHistory()->Undo();
    EXPECT_EQ(ring(0).value, 16);
    EXPECT_FALSE(ring(0).Has(RingState::kEssence));
    EXPECT_EQ(dm.getCoordinator()->GetSnapshotCount(), 0u);
    dm.getUndoHistory()->Redo();
    dm.getUndoHistory()->Redo();
    EXPECT_TRUE(manager().GetFieldState() == afterThird.GetFieldState());
    EXPECT_FALSE(dm.getUndoHistory()->CanRedo());

    // The recipe ring offers recipe 1.
    std::int32_t recipe = -1, ringIndex = -1;
    EXPECT_TRUE(dm.getCoordinator()->GetChangeRecipeInfo(&recipe, &ringIndex));
    EXPECT_EQ(recipe, 1);
    EXPECT_EQ(ringIndex, 2);

    // The committed build records what was learned.
    EXPECT_LT(UserDataKnowledge::recipeLevel(1), 3);
    dm.getCoordinator()->Refresh(true);
    EXPECT_GE(UserDataKnowledge::recipeLevel(1), 3);

    // Three placements from the stack of five leave two; the essence is used up.
    dm.makingItemMatDel();
    EXPECT_EQ(itembox::container().getItemNum(10), 2);
    EXPECT_EQ(itembox::container().getItemNum(12), 1);
    EXPECT_EQ(itembox::container().getItemNum(16), 0);
    const ItemBoxUnit made = dm.makingItemPut(dm.getMixingItem()->getMakeNum());
    ASSERT_NE(made.unit, nullptr);
    EXPECT_EQ(made.unit->getItemTag(), 1);
    EXPECT_EQ(itembox::container().getItemNum(1), dm.getMixingItem()->getMakeNum());
}

TEST_F(MixSynthesisTest, ARecipeChangeIsUndoneWithThePlacementBeforeIt) {
    dm.initializeByRecipe(0);
    Mix::Coordinator& c = *dm.getCoordinator();
    c.addMaterial(materials, 0);
    c.addMaterial(materials, 0);
    const Mix::FieldState beforeThird = manager().GetFieldState();
    c.addMaterial(third, 1);
    EXPECT_TRUE(ring(2).Has(RingState::kOpen));
    c.ChangeRecipe(1);
    EXPECT_EQ(dm.getRecipeTag(), 1);
    EXPECT_EQ(dm.getMixingItem()->getHistoryList().size(), 2u);
    c.removeLastMaterial();
    EXPECT_EQ(dm.getRecipeTag(), 0);
    ASSERT_EQ(dm.getMixingItem()->getHistoryList().size(), 1u);
    EXPECT_EQ(dm.getMixingItem()->getHistoryList()[0].m_materials.size(), 2u);
    EXPECT_TRUE(manager().GetFieldState() == beforeThird);
}

TEST_F(MixSynthesisTest, AReplacementThatCannotFollowTheStagesLeavesTheBoardAndOneUndo) {
    dm.initializeByRecipe(0);
    Mix::Coordinator& c = *dm.getCoordinator();
    run(new Mix::UndoCommandPutMaterial(&dm, materials, 0));
    run(new Mix::UndoCommandPutMaterial(&dm, materials, 0));
    run(new Mix::UndoCommandPutMaterial(&dm, third, 1));
    c.ChangeRecipe(1);
    const Mix::FieldStateManager before = manager();
    const std::size_t stages = dm.getMixingItem()->getHistoryList().size();
    // A material too weak to open the recipe ring replaces the one on ring 1:
    // the next stage's recipe is then not offered.
    ItemUnit weak(12);
    weak.setBonusElementValue(0);
    weak.setBonusElementValue(2 - weak.calcElementValue());
    weak.setNum(1);
    const ItemBoxUnit weakEntry = itembox::container().add(weak, 1, false);
    auto* change = new Mix::UndoCommandChangeMaterial(&dm, weakEntry, third.unit);
    run(change);
    EXPECT_TRUE(change->HasFailed());
    EXPECT_EQ(change->GetType(), -1);
    EXPECT_TRUE(manager() == before);
    EXPECT_EQ(dm.getMixingItem()->getHistoryList().size(), stages);
    EXPECT_EQ(c.GetSnapshotCount(), 0u);
    // One undo takes the failed step back and changes nothing.
    dm.getUndoHistory()->Undo();
    EXPECT_TRUE(manager() == before);
    dm.getUndoHistory()->Undo();
    EXPECT_EQ(ring(1).value, 0);
}

TEST_F(MixSynthesisTest, GreatSuccessNeedsTheOverflowTheStartDrew) {
    randSeed(1234);
    dm.initializeByRecipe(0);
    Mix::Coordinator& c = *dm.getCoordinator();
    const std::int32_t threshold = c.GetGreatSuccessThreshold();
    EXPECT_GE(threshold, 1);
    EXPECT_LE(threshold, 100);
    EXPECT_FALSE(c.IsGreatSuccess());
    randSeed(1234);
    Mix::Coordinator again;
    again.InitializeByRecipe(0);
    EXPECT_EQ(again.GetGreatSuccessThreshold(), threshold);  // the seeded generator decides
    std::int32_t overflow = 0;
    while (manager().GetFieldState().overflowTotal < threshold) overflow += c.addMaterial(materials, 0);
    EXPECT_EQ(overflow, manager().GetFieldState().overflowTotal);
    EXPECT_TRUE(c.IsGreatSuccess());
}

TEST_F(MixSynthesisTest, ReplacingAMaterialReplaysTheBoardAndUndoRestoresItExactly) {
    dm.initializeByRecipe(0);
    run(new Mix::UndoCommandPutMaterial(&dm, materials, 0));
    run(new Mix::UndoCommandPutEssence(&dm, essence, 1));
    run(new Mix::UndoCommandPutMaterial(&dm, third, 0));
    const Mix::FieldStateManager before = manager();
    const MixingItem itemBefore = *dm.getMixingItem();
    ItemUnit strong(12);
    strong.setBonusElementValue(0);
    strong.setBonusElementValue(12 - strong.calcElementValue());
    strong.setNum(1);
    const ItemBoxUnit strongEntry = itembox::container().add(strong, 1, false);
    auto* change = new Mix::UndoCommandChangeMaterial(&dm, strongEntry, third.unit);
    run(change);
    EXPECT_FALSE(change->HasFailed());
    EXPECT_EQ(ring(0).value, 20);                // 8 + 12
    EXPECT_TRUE(ring(1).Has(RingState::kOpen));  // -10 + 8 + 12 opened it in the replay
    EXPECT_EQ(ring(1).value, 0);
    EXPECT_TRUE(ring(1).Has(RingState::kEssence));
    const auto& placed = dm.getMixingItem()->getHistoryList()[0].m_materials;
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[1].box.unit, essence.unit);
    EXPECT_EQ(placed[2].box.unit, strongEntry.unit);
    // Every ring of the tree has a record, none two besides the essential-ring ones.
    for (int r : {0, 1, 2}) {
        int any = 0, plain = 0;
        for (const Mix::FieldUpdateInfo& i : manager().GetUpdateInfo()) {
            if (i.ring != r) continue;
            ++any;
            if (i.kind != 8 && i.kind != 9) ++plain;
        }
        EXPECT_GE(any, 1) << r;
        EXPECT_LE(plain, 1) << r;
    }

    dm.getUndoHistory()->Undo();
    EXPECT_TRUE(manager() == before);
    EXPECT_EQ(dm.getMixingItem()->getHistoryList()[0].m_materials.size(),
              itemBefore.getHistoryList()[0].m_materials.size());
    EXPECT_EQ(dm.getMixingItem()->getQuality(), itemBefore.getQuality());
}

TEST_F(MixSynthesisTest, EssencesFollowTheRecipeStagesOfAReplay) {
    dm.initializeByRecipe(0);
    Mix::Coordinator& c = *dm.getCoordinator();
    c.addMaterial(materials, 0);
    c.AddEssence(essence, 0);  // on ring 0 of the first stage
    c.addMaterial(materials, 0);
    c.addMaterial(materials, 1);
    c.ChangeRecipe(1);
    // The ring essence of the first stage no longer acts in the second.
    EXPECT_EQ(manager().GetFieldState().essences, (std::vector<Mix::EssenceEntry>{{64, 5}}));
    // A tree essence put now replays both stages and acts from the first.
    ItemUnit tree(16);
    tree.setNum(1);
    const ItemBoxUnit treeEntry = itembox::container().add(tree, 1, false);
    c.AddEssence(treeEntry, -1);
    EXPECT_EQ(dm.getRecipeTag(), 1);
    EXPECT_EQ(dm.getMixingItem()->getHistoryList().size(), 2u);
    EXPECT_EQ(manager().GetFieldState().essences, (std::vector<Mix::EssenceEntry>{{64, 5}, {-1, 5}}));
    EXPECT_EQ(manager().GetFieldState().treeEssence, 5);
    EXPECT_EQ(c.GetSnapshotCount(), 2u);
    // Only the essence's own records stay, then a refresh of every ring.
    for (const Mix::FieldUpdateInfo& i : manager().GetUpdateInfo())
        EXPECT_TRUE(i.kind == Mix::FieldUpdateInfo::kRefresh ||
                    (i.kind == Mix::FieldUpdateInfo::kEssence && i.ring == -1))
            << i.kind << " " << i.ring;
    c.RemoveEssence();
    EXPECT_EQ(manager().GetFieldState().essences, (std::vector<Mix::EssenceEntry>{{64, 5}}));
    c.RemoveEssence();
    c.RemoveEssence();  // no snapshot left: reported, nothing restored
    EXPECT_EQ(c.GetSnapshotCount(), 0u);
}

TEST_F(MixSynthesisTest, CommandSummaries) {
    dm.initializeByRecipe(0);
    const Mix::UndoCommandPutMaterial put(&dm, materials, 3);
    const std::uint64_t record = put.GetHistoryRecord();
    EXPECT_EQ(record & 0x3FF,
              std::uint64_t(dm.getMixingItem()->getItemTag() < 0 ? 908 : dm.getMixingItem()->getItemTag()));
    EXPECT_EQ((record >> 16) & 0x3FF, 10u);
    EXPECT_EQ((record >> 32) & 0x1F, 3u);
    const Mix::UndoCommandPutEssence tree(&dm, essence, -1);
    EXPECT_EQ((tree.GetHistoryRecord() >> 32) & 0x7F, 5u);
    EXPECT_EQ((tree.GetHistoryRecord() >> 40) & 0x1F, 31u);
    platform::DebugCapture capture;
    const Mix::UndoCommandPutMaterial orphan(nullptr, materials, 40);
    EXPECT_EQ(orphan.GetMadeItemTag(), -1);
    EXPECT_EQ(orphan.GetHistoryRecord() & 0x3FF, 908u);
    EXPECT_NE(capture.text().find("ArgumentException"), std::string::npos);
}

}  // namespace
