#include <gtest/gtest.h>

#include <vector>

#include "RingFieldFixture.h"
#include "game/mix/MixFieldState.h"
#include "game/mix/MixFieldStateManager.h"
#include "game/mix/MixSaveDataAccessor.h"

namespace {

using itemwriter::Row;
using Mix::FieldUpdateInfo;
using Mix::RingState;
using ringfield::Ring;
using Info = std::vector<FieldUpdateInfo>;

TEST(MixBonusValue, PercentsTruncateButNeverVanish) {
    struct Case {
        int add, percent, x, result;
    };
    const Case cases[] = {{0, 1, 30, 1},   {0, 1, 0, 0},  {0, -1, 30, -1}, {2, 50, 10, 7},
                          {0, 50, -3, -1}, {3, 0, 99, 3}, {0, 200, 7, 14}};
    for (const Case& c : cases)
        EXPECT_EQ(Mix::ApplyBonusValue({c.add, c.percent}, c.x), c.result)
            << c.add << "," << c.percent << " " << c.x;
}

// A -> B -> C in a row from the root; B needs quality 40.
Mix::FieldData lockedRow() {
    Mix::FieldData f;
    f.itemTag = 1;
    f.rings[0].isEssential = true;
    for (int i = 1; i <= 3; ++i) {
        f.rings[i - 1].child[0] = std::int8_t(i);
        f.rings[i].connect.idx = i - 1;
        f.rings[i].connect.dir = 3;
    }
    f.rings[2].connect.qual = 40;
    return f;
}

TEST(MixFieldState, QualityLocksHoldEveryRingBelowThem) {
    const Mix::FieldData f = lockedRow();
    Mix::FieldState s;
    s.Initialize(&f);
    struct Case {
        int quality;
        bool unlockC;
        bool active[4];
        std::uint32_t changed;
    };
    const Case cases[] = {
        {30, false, {true, true, false, false}, 0b0010},  // only the root starts active
        {40, false, {true, true, true, true}, 0b1100},
        {39, true, {true, true, false, true}, 0b0100},
        {0, false, {true, true, false, false}, 0b1000},
    };
    for (const Case& c : cases) {
        s.rings[3].bonus.qualityUnlock = c.unlockC;
        std::uint32_t changed = 0xFFFFFFFF;
        s.UpdateQualityLock(c.quality, &changed);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.rings[i].Has(RingState::kActive), c.active[i]) << c.quality << " " << i;
        EXPECT_EQ(changed, c.changed) << c.quality;
    }
}

TEST(MixFieldState, EssentialRulesWithAndWithoutAField) {
    Mix::FieldState s;
    EXPECT_FALSE(s.IsFilledEssentialLoops());  // no field: the synthesis may not go on
    EXPECT_FALSE(s.IsPutMaterialWithoutEssentialLoops());
    Mix::FieldData f = lockedRow();
    s.Initialize(&f);
    EXPECT_TRUE(s.rings[0].Has(RingState::kOpen));
    EXPECT_FALSE(s.rings[1].Has(RingState::kOpen));
    EXPECT_FALSE(s.IsFilledEssentialLoops());
    s.rings[1].Set(RingState::kPut, true);
    EXPECT_TRUE(s.IsPutMaterialWithoutEssentialLoops());
    s.rings[0].Set(RingState::kPut, true);
    EXPECT_TRUE(s.IsFilledEssentialLoops());
    s.rings[1].Set(RingState::kPut, false);
    EXPECT_FALSE(s.IsPutMaterialWithoutEssentialLoops());  // the essential ring does not count
    s.essentialRule = false;
    EXPECT_TRUE(s.IsPutMaterialWithoutEssentialLoops());

    // No essential ring in reach: nothing to wait for.
    f.rings[0].isEssential = false;
    s.Initialize(&f);
    EXPECT_TRUE(s.IsFilledEssentialLoops());
}

TEST(MixFieldState, SavedStatesLoadBackAndDisabledRingsKeepMinus128) {
    const Mix::FieldData f = lockedRow();
    Mix::FieldState s;
    s.Initialize(&f);
    s.rings[1].value = 12;
    s.rings[1].Set(RingState::kPut, true);
    s.rings[2].value = 300;  // narrowed to its low byte
    s.rings[3].Set(RingState::kDisabled, true);
    s.AddEssence(-1, 4);
    s.AddEssence(2, 7);
    s.AddEssence(66, 9);  // put before a recipe change: saved, but never loaded back
    ItemUnit item;
    s.SaveFieldState(item);
    EXPECT_EQ(item.m_mixField.elementValue[1], 12);
    EXPECT_EQ(item.m_mixField.elementValue[2], std::int8_t(300 & 0xFF));
    EXPECT_EQ(item.m_mixField.elementValue[3], -128);
    EXPECT_TRUE(item.m_mixField.getPutFlag(1));
    EXPECT_TRUE(item.m_mixField.getOpenFlag(0));

    Mix::FieldState back;
    back.LoadFieldState(item);  // no tables: recipe and field are missing, every ring active
    EXPECT_FALSE(back.essentialRule);
    EXPECT_EQ(back.rings[3].value, -128);
    EXPECT_FALSE(back.rings[3].Has(RingState::kDisabled));
    EXPECT_TRUE(back.rings[1].Has(RingState::kPut));
    EXPECT_TRUE(back.rings[5].Has(RingState::kActive));
    EXPECT_EQ(back.essences, (std::vector<Mix::EssenceEntry>{{-1, 4}, {2, 7}}));
    EXPECT_EQ(back.treeEssence, 4);
}

class MixFieldStateManagerTest : public ringfield::RingFieldTest {
protected:
    Mix::FieldStateManager manager;

    // 0 (root, essential) -slot0- 1 (val 10, fire ring) -slot0- 2 (val 5, needs ice)
    //   -slot1- 3 (quality 40) -slot1- 4;  -slot2- 5 (recipe ring to recipe 1, val 5)
    void SetUp() override {
        RingFieldTest::SetUp();
        std::vector<Ring> rings(6);
        rings[0].essential = true;
        rings[0].children = {1, 3, 5};
        rings[1] = Ring{.elem = 0, .children = {2}, .upper = 0, .dir = 3, .val = 10};
        rings[2] = Ring{.upper = 1, .dir = 3, .val = 5, .connectElem = 1};
        rings[3] = Ring{.children = {-1, 4}, .upper = 0, .dir = 4, .val = 0, .qual = 40};
        rings[4] = Ring{.upper = 3, .dir = 4};
        rings[5] = Ring{.type = 6,
                        .upper = 0,
                        .dir = 5,
                        .val = 5,
                        .levels = {{0, 0}},
                        .recipeValue = "ITEM_RECIPE_ITEM_GEN_001"};
        fields.push_back(ringfield::fieldXml("ITEM_GEN_0001", rings));
        std::vector<Ring> other(2);
        other[0].essential = true;
        other[0].children = {1};
        other[1] = Ring{.upper = 0, .dir = 3, .val = 3};
        fields.push_back(ringfield::fieldXml("ITEM_GEN_0002", other));
        loadAll();
        ASSERT_TRUE(manager.InitializeByRecipe(0));
    }
    const RingState& ring(int i) { return manager.GetFieldState().rings[i]; }
};

TEST_F(MixFieldStateManagerTest, ARecipeStartsWithClosedRingsOwingTheirConnectionPoints) {
    EXPECT_EQ(manager.GetMode(), 0);
    EXPECT_TRUE(ring(0).Has(RingState::kOpen));
    EXPECT_EQ(ring(1).value, -10);
    EXPECT_EQ(ring(2).value, -5);
    EXPECT_FALSE(ring(3).Has(RingState::kActive));  // under the quality lock
    EXPECT_FALSE(ring(4).Has(RingState::kActive));
    EXPECT_TRUE(ring(1).Has(RingState::kActive));
    EXPECT_EQ(manager.GetMaxElementValue(0), 20);
    // Recipe 1 makes item 2, which has item data: the recipe ring takes part.
    EXPECT_FALSE(ring(5).Has(RingState::kDisabled));
    EXPECT_FALSE(Mix::FieldStateManager().InitializeByRecipe(7));  // no field for its item
}

TEST_F(MixFieldStateManagerTest, PlacementsSpreadOpenRingsAndRecordWhatHappened) {
    // Range 1: the ring put into takes the value; its closed neighbours take
    // it toward their connection points and open.
    const ItemBoxUnit fire15 = material(10, 15);
    EXPECT_EQ(manager.UpdateState(0, fire15, 1, -1), 0);
    EXPECT_EQ(ring(0).value, 15);
    EXPECT_TRUE(ring(0).Has(RingState::kPut));
    EXPECT_EQ(ring(1).value, 0);
    EXPECT_TRUE(ring(1).Has(RingState::kOpen));
    EXPECT_TRUE(ring(3).Has(RingState::kOpen));
    EXPECT_FALSE(ring(5).Has(RingState::kOpen));  // recipe rings wait for their event
    EXPECT_EQ(ring(5).value, -5);
    // The step filled the only essential ring: every ring of the tree comes alive.
    const Info expected = {{0, 0, 0, -1}, {1, 1, 1, 0}, {1, 3, 1, 0}, {8, 0, 0, -1},
                           {9, 1, 1, 0},  {9, 2, 2, 1}, {9, 3, 1, 0}, {9, 4, 2, 3}};
    EXPECT_EQ(manager.GetUpdateInfo(), expected);

    // A material without ice: ring 2 is blocked, ring 0 is capped at 20.
    manager.ClearUpdateInfo();
    const ItemBoxUnit fire8 = material(10, 8);
    EXPECT_EQ(manager.UpdateState(1, fire8, 1, -1), 0);
    EXPECT_EQ(ring(1).value, 8);
    EXPECT_EQ(manager.GetUpdateInfo(), (Info{{0, 1, 0, -1}, {3, 2, 1, 1}}));
    EXPECT_EQ(ring(2).value, -5);
    const ItemBoxUnit fire30 = material(10, 30);
    EXPECT_EQ(manager.UpdateState(0, fire30, 1, -1), 25);
    EXPECT_EQ(ring(0).value, 20);
    EXPECT_EQ(manager.GetFieldState().overflowTotal, 25);

    // A material that lacks the ring's element: no value, but put and spread.
    manager.ClearUpdateInfo();
    const ItemBoxUnit ice3 = material(11, 3);
    manager.UpdateState(1, ice3, 1, -1);
    EXPECT_EQ(ring(1).value, 8);
    EXPECT_TRUE(ring(1).Has(RingState::kPut));
    EXPECT_EQ(ring(2).value, -2);
    EXPECT_EQ(manager.GetUpdateInfo(), (Info{{0, 1, 0, -1}, {2, 2, 1, 1}}));
    EXPECT_EQ(manager.CountPutMaterial(1), 2);
    EXPECT_EQ(manager.CountPutMaterial(0), 2);
    EXPECT_EQ(manager.CountPutMaterial(4), 0);
}

TEST_F(MixFieldStateManagerTest, QualityLocksOpenWithTheMadeItemsQuality) {
    manager.UpdateState(0, material(10, 5), 1, 30);
    EXPECT_FALSE(ring(3).Has(RingState::kActive));
    EXPECT_FALSE(manager.IsOpenAndActive(3));
    manager.ClearUpdateInfo();
    manager.UpdateState(0, material(10, 1), 1, 45);
    EXPECT_TRUE(manager.IsOpenAndActive(3));
    EXPECT_TRUE(ring(4).Has(RingState::kActive));
    EXPECT_EQ(manager.GetUpdateInfo().back(), (FieldUpdateInfo{6, 4, 1, 3}));
}

TEST_F(MixFieldStateManagerTest, APreviewLeavesTheManagerIdentical) {
    manager.UpdateState(0, material(10, 15), 1, -1);
    const Mix::FieldStateManager before = manager;
    Mix::FieldState preview;
    const int r = manager.UpdateStateTemp(0, material(10, 30), 1, preview);
    EXPECT_EQ(r, 25);
    EXPECT_TRUE(manager == before);
    EXPECT_EQ(preview.rings[0].value, 20);
    EXPECT_EQ(preview.lastItem, 10);
    EXPECT_EQ(manager.GetFieldState().rings[0].value, 15);
}

TEST_F(MixFieldStateManagerTest, RecipeChangesKeepEssencesAndUndoAsOneStepWithTheirPlacement) {
    UserDataEvent::setExecFlag(Mix::kRecipeRingEvent, 1);
    const Mix::FieldStateManager fresh = manager;
    manager.UpdateState(0, material(10, 15), 1, -1);
    const Mix::FieldState placed = manager.GetFieldState();
    manager.GetFieldState().AddEssence(1, 3);
    ASSERT_TRUE(manager.ChangeRecipe(1));
    EXPECT_EQ(manager.GetRecipeTag(), 1);
    EXPECT_FALSE(manager.GetFieldState().essentialRule);
    EXPECT_EQ(manager.GetFieldState().overflowTotal, placed.overflowTotal);
    EXPECT_EQ(manager.GetFieldState().essences, (std::vector<Mix::EssenceEntry>{{65, 3}}));
    EXPECT_EQ(manager.GetHistory().size(), 2u);  // the change is one step
    EXPECT_EQ(manager.GetFieldState().rings[1].value, -3);

    // Undoing the change also undoes the placement before it.
    ASSERT_TRUE(manager.Undo());
    EXPECT_TRUE(manager.GetFieldState() == fresh.GetFieldState());
    EXPECT_TRUE(manager.GetHistory().empty());
    EXPECT_FALSE(manager.Undo());
    EXPECT_FALSE(manager.ChangeRecipe(5));
}

TEST_F(MixFieldStateManagerTest, UpdateRecordListOperations) {
    std::vector<FieldUpdateInfo>& info = manager.GetUpdateInfo();
    info = {{5, 1, 1, 0}, {7, 1, 1, 0}, {8, 1, 0, -1}, {11, 2, 0, 0}, {2, 2, 1, 1}};
    manager.UniqueUpdateInfo();
    EXPECT_EQ(info, (Info{{5, 1, 1, 0}, {8, 1, 0, -1}, {11, 2, 0, 0}}));
    manager.KeepUpdateInfoKinds({8, 11});
    EXPECT_EQ(info, (Info{{8, 1, 0, -1}, {11, 2, 0, 0}}));
    manager.RemoveUpdateInfoIf([](const FieldUpdateInfo& i) { return i.ring == 1; });
    manager.AddRefreshAll();
    EXPECT_EQ(info, (Info{{11, 2, 0, 0},
                          {10, 0, 0, -1},
                          {10, 1, 0, -1},
                          {10, 2, 0, -1},
                          {10, 3, 0, -1},
                          {10, 4, 0, -1},
                          {10, 5, 0, -1}}));
}

TEST_F(MixFieldStateManagerTest, SpreadingStopsAtEveryRingOnceWhateverTheLinks) {
    // Ring 1's child slot 1 names the root again; ring 2 names ring 1.
    std::vector<Ring> rings(3);
    rings[0].essential = true;
    rings[0].children = {1};
    rings[1] = Ring{.children = {2, 0}, .upper = 0, .dir = 3};
    rings[2] = Ring{.children = {1, 1, 2}, .upper = 1, .dir = 3};
    fields = {ringfield::fieldXml("ITEM_GEN_0001", rings)};
    tables.table[ItemXml::kSlotEffect][100] = {
        {"actTag_0", "ACT_MIX_ADD_EXPANSION"}, {"min_1_0", "50"}, {"max_1_0", "50"}};
    loadAll();
    ASSERT_TRUE(manager.InitializeByRecipe(0));
    ItemUnit& unit = *material(10, 4).unit;
    unit.setEff(0, 100, false);
    ASSERT_GT(unit.calcEffParamTotal(416, 0), 5);
    manager.UpdateState(0, ItemBoxUnit(2, 0, &unit), 1, -1);
    EXPECT_EQ(ring(0).value, 4);
    EXPECT_EQ(ring(1).value, 4);
    EXPECT_EQ(ring(2).value, 4);
}

TEST_F(MixFieldStateManagerTest, RingsReachedBeforeTheLastEssentialRingOpenWithIt) {
    // 0 and 1 essential; 2 hangs from the root with nothing to pay.
    std::vector<Ring> rings(3);
    rings[0] = Ring{.essential = true, .children = {1, 2}};
    rings[1] = Ring{.essential = true, .upper = 0, .dir = 3};
    rings[2] = Ring{.upper = 0, .dir = 4};
    fields = {ringfield::fieldXml("ITEM_GEN_0001", rings)};
    loadAll();
    ASSERT_TRUE(manager.InitializeByRecipe(0));
    EXPECT_TRUE(ring(1).Has(RingState::kOpen));
    manager.UpdateState(0, material(10, 4), 1, -1);
    EXPECT_TRUE(ring(2).Has(RingState::kOpening));
    EXPECT_FALSE(ring(2).Has(RingState::kOpen));
    EXPECT_EQ(manager.GetUpdateInfo(), (Info{{0, 0, 0, -1}, {7, 2, 1, 0}}));
    manager.UpdateState(1, material(10, 4), 1, -1);
    EXPECT_TRUE(ring(2).Has(RingState::kOpen));
    EXPECT_FALSE(ring(2).Has(RingState::kOpening));
    EXPECT_EQ(manager.GetUpdateInfo(),
              (Info{{0, 0, 0, -1}, {1, 2, 1, 0}, {0, 1, 0, -1}, {8, 0, 0, -1}, {8, 1, 0, -1}, {9, 2, 1, 0}}));
}

TEST_F(MixFieldStateManagerTest, ARebuildStartsFromTheItemAndCapsItsLevel) {
    UserDataEvent::setExecFlag(Mix::kRecipeRingEvent, 1);
    ItemUnit made(1);
    made.setBaseQuality(50);
    made.m_mixField.clearEssence();
    made.m_mixField.openFlags = 0b1011;  // rings 0, 1 and 3
    made.m_mixField.putFlags = 0b1;
    for (std::int8_t& v : made.m_mixField.elementValue) v = 0;
    made.m_mixField.elementValue[0] = 12;
    made.m_mixField.addEssence(-1, 2);
    ASSERT_TRUE(manager.Initialize(made));
    EXPECT_TRUE(manager.IsRebuild());
    EXPECT_FALSE(manager.GetFieldState().essentialRule);
    EXPECT_EQ(ring(0).value, 12);
    EXPECT_TRUE(ring(1).Has(RingState::kOpen));
    EXPECT_TRUE(manager.IsOpenAndActive(3));  // base quality 50 passes the lock of 40
    EXPECT_EQ(manager.GetFieldState().treeEssence, 2);
    // Level + 8 + 1 passing the rebuild cap by 4: the value loses 4. The
    // recipe ring takes nothing and does not open.
    const int cap = Mix::SaveDataAccessor::GetRebuildLevel();
    manager.UpdateState(0, material(10, 8), cap - 5, -1);
    EXPECT_EQ(ring(0).value, 16);
    EXPECT_FALSE(ring(5).Has(RingState::kOpen));
    EXPECT_EQ(ring(5).value, 0);
    manager.UpdateState(0, material(10, 8), cap - 20, -1);
    EXPECT_EQ(ring(0).value, 20);  // under the cap the whole value counts, up to the maximum
}

TEST_F(MixFieldStateManagerTest, AFillEssenceMovesTheRingUpALevelAndLiftsItsLock) {
    std::vector<Row> essences(30);
    essences[3] = {{"base", "MIX_ESSENCE_EFFECT_BASE_FILL"}, {"param1", "1"}};
    reader.put(std::string("ROOT:") + MixXml::kEssenceEffectPath + ".e",
               itemwriter::encode(itemwriter::xmlTable(essences)));
    ASSERT_TRUE(MixXml::getInstance()->loadEssenceData());
    manager.UpdateState(0, material(10, 15), 1, 0);
    ASSERT_TRUE(ring(3).Has(RingState::kOpen));
    ASSERT_FALSE(ring(3).Has(RingState::kActive));
    const std::size_t steps = manager.GetHistory().size();
    manager.ClearUpdateInfo();
    ASSERT_TRUE(manager.UpdateStateByEssence({{3, 3}, {40, 1}}));  // an id past the table is left out
    EXPECT_EQ(manager.GetHistory().size(), steps + 1);
    EXPECT_TRUE(ring(3).Has(RingState::kEssence));
    EXPECT_TRUE(ring(3).Has(RingState::kActive));
    EXPECT_EQ(ring(3).value, 10);  // level 0 -> 1: exactly the points of level 1
    EXPECT_EQ(manager.GetUpdateInfo(), (Info{{11, 3, 0, 0}}));
    EXPECT_EQ(manager.GetFieldState().lastItem, -1);
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(ring(3).value, 0);
    EXPECT_FALSE(ring(3).Has(RingState::kEssence));
}

}  // namespace
