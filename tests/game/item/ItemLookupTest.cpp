#include <set>
#include <string>
#include <vector>

#include "ItemTestFixture.h"
#include "engine/core/Random.h"
#include "game/data/battle/SkillXml.h"
#include "game/item/EffectTable.h"
#include "game/item/ItemData.h"
#include "game/item/ItemInc.h"
#include "game/save/UserDataKnowledge.h"

namespace {

using itemtest::ItemTest;
using itemwriter::Row;

// ---- effect attribute table

TEST(EffectTableTest, LimitsAtAndBeyondTheTableEnds) {
    const std::uint32_t cases[][2] = {
        {0, 9999},  {1, 9999},   {2, 0},      {74, 0},     {82, 0},
        {83, 9999}, {184, 0},    {30, 9999},  {31, 30},    {38, 30},
        {446, 30},  {49, 9999},  {50, 25},    {57, 25},    {58, 100},
        {215, 100}, {216, 9999}, {546, 9999}, {547, 9999}, {0xFFFFFFFFu, 9999},
    };
    for (const auto& c : cases) EXPECT_EQ(GetEffectLimit(c[0]), c[1]) << c[0];
    EXPECT_TRUE(IsEffectNumber(546));
    EXPECT_FALSE(IsEffectNumber(547));
    EXPECT_NE(GetEffectRecord(546), nullptr);
    EXPECT_EQ(GetEffectRecord(547), nullptr);
    EXPECT_EQ(GetEffectRecord(0xFFFFFFFFu), nullptr);
}

TEST(EffectTableTest, FlagsCarryTheGameCountsAndAnswerFalseOutside) {
    const int counts[16] = {49, 138, 17, 51, 44, 103, 44, 45, 22, 6, 61, 59, 67, 71, 0, 0};
    for (int f = 0; f < 16; ++f) {
        int n = 0;
        for (std::uint32_t e = 0; e < kEffectRecordCount; ++e) {
            const bool set = GetEffectFlag(e, f);
            EXPECT_EQ(set, GetEffectRecord(e)->flags[f] == 1) << e << " " << f;
            n += set;
        }
        EXPECT_EQ(n, counts[f]) << "flag " << f;
    }
    // Find a record with flag 0 set, then ask it outside the flag range.
    std::uint32_t withFlag = 0;
    while (!GetEffectFlag(withFlag, 0)) ++withFlag;
    for (std::int32_t bad : {-1, 16, 17, 1000}) EXPECT_FALSE(GetEffectFlag(withFlag, bad)) << bad;
    EXPECT_FALSE(GetEffectFlag(547, 0));
    EXPECT_FALSE(GetEffectFlag(0xFFFFFFFFu, 1));
}

TEST(EffectTableTest, RandomValueOfARange) {
    randSeed(7);
    EffectValueRange r{3, 0, 5, 5, 9, 2};
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(r.getRandomValue(0), 5);
        const std::int32_t v = r.getRandomValue(1);  // bounds given high to low
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 9);
    }
    EXPECT_EQ(r.getRandomValue(2), 0);
    EXPECT_EQ(r.getRandomValue(-1), 0);
    EffectValueRange none{-1, 0, 5, 5, 9, 9};
    EXPECT_EQ(none.getRandomValue(0), 0);
    EXPECT_EQ(none.getRandomValue(1), 0);
}

TEST(EffectTableTest, AValuePairStartsAtZeroAndStateTwo) {
    EffectValuePair pair{0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu};
    InitEffectValuePair(pair);
    EXPECT_EQ(pair.value, 0u);
    EXPECT_EQ(pair.state, 2u);
}

// ---- item text and table lookups

class ItemLookupTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        tables.table[ItemXml::kSlotPotential][3] = {{"grade", "1"}, {"wep", "1"}, {"mix", "1"}};
        std::vector<Row> r;
        Row head = {
            {"ItemTag", "ITEM_GEN_0020"}, {"HasData", "1"}, {"MatTag", "ITEM_GEN_0010"}, {"NeedNum", "1"}};
        for (int e = 0; e < 6; ++e) {
            head.push_back({"AddEff" + std::to_string(e), "ITEM_EFF_GEN_000" + std::to_string(e + 1)});
            head.push_back({"EvLv" + std::to_string(e), "0"});
        }
        r.push_back(head);
        while (r.size() < 426 + 3) r.push_back({});
        tables.table[ItemXml::kSlotRecipe] = r;
    }
};

TEST_F(ItemLookupTest, TraitNamesFollowKnowledgeAndTheTableEnds) {
    ASSERT_TRUE(load());
    EXPECT_EQ(ItemInc::GetPotentialStrID(-1), -1);
    EXPECT_EQ(ItemInc::GetPotentialStrID(342), -1);
    EXPECT_EQ(ItemInc::GetPotentialStrID(341), 0x660001);
    EXPECT_EQ(ItemInc::GetPotentialStrID(3), 0x660001);  // not met yet
    UserDataKnowledge::setPotentialKnowledge(3, 1);
    EXPECT_EQ(ItemInc::GetPotentialStrID(3), std::int32_t(ItemXml::getPotentialData(3)->nameID));
    EXPECT_EQ(ItemInc::GetEffectStrID(-1), -1);
    EXPECT_EQ(ItemInc::GetEffectStrID(2402), -1);
    EXPECT_EQ(ItemInc::GetEffectStrID(5), std::int32_t(ItemXml::getEffectData(5)->nameID));
    EXPECT_EQ(ItemInc::GetEvEffectStrID(-1), -1);
    EXPECT_EQ(ItemInc::GetEvEffectStrID(454), -1);
}

TEST_F(ItemLookupTest, FixedTablesAnswerTheirFallbacksOutside) {
    EXPECT_EQ(ItemInc::GetCategoryStrID(45), -1);
    EXPECT_EQ(ItemInc::GetCategoryStrID(-1), -1);
    EXPECT_NE(ItemInc::GetCategoryDataOrNull(44), nullptr);
    EXPECT_EQ(ItemInc::GetCategoryDataOrNull(45), nullptr);
    EXPECT_EQ(ItemInc::GetKindStrID(16), -1);
    EXPECT_EQ(ItemInc::GetTextIdOfFour(0), 0x66004A);
    EXPECT_EQ(ItemInc::GetTextIdOfFour(3), 0x66004D);
    EXPECT_EQ(ItemInc::GetTextIdOfFour(4), -1);
    EXPECT_EQ(ItemInc::GetTextIdOfFour(-1), -1);
    EXPECT_EQ(ItemInc::GetTextIdOfSix(5), 0x660008);
    EXPECT_EQ(ItemInc::GetTextIdOfSix(6), -1);
    for (std::int32_t a : {-1, 0, 340})
        for (std::int32_t b : {-1, 0, 340}) {
            EXPECT_EQ(ItemInc::GetItemPairValue(a, b), -1);
            EXPECT_EQ(ItemInc::FindItemPairData(a, b), nullptr);
        }
}

TEST_F(ItemLookupTest, TraitMixSearchesBothWays) {
    EXPECT_EQ(ItemInc::GetPotentialMixResult(340, 340, false), 340);
    EXPECT_EQ(ItemInc::GetPotentialMixResult(340, 340, true), 340);
    EXPECT_EQ(ItemInc::GetPotentialMixResult(340, 3, false), -1);
    EXPECT_EQ(ItemInc::GetPotentialMixResult(3, 340, true), -1);
    std::vector<const ItemInc::PotentialChangeData*> list{nullptr, nullptr};
    ItemInc::ListPotentialMixSources(340, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], ItemInc::FindPotentialMix(340, 340, false));
    ItemInc::ListPotentialMixSources(7, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(ItemLookupTest, RecipeEffectSlots) {
    ASSERT_TRUE(load());
    EXPECT_EQ(ItemInc::GetRecipeEffectSlot(0, 0), 1);
    EXPECT_EQ(ItemInc::GetRecipeEffectSlot(0, 5), 6);
    EXPECT_EQ(ItemInc::FindRecipeEffectSlot(0, 4), 3);
    EXPECT_EQ(ItemInc::FindRecipeEffectSlot(0, 9), -1);
    EXPECT_EQ(ItemInc::FindRecipeEffectSlot(0, 2402), -1);
    EXPECT_EQ(ItemInc::FindRecipeEffectSlot(0, -1), -1);
    // Outside the recipe table or its 24 slots: no read, -1.
    EXPECT_EQ(ItemInc::GetRecipeEffectSlot(0, 24), -1);
    EXPECT_EQ(ItemInc::GetRecipeEffectSlot(426, 0), -1);
    EXPECT_EQ(ItemInc::GetRecipeEffectSlot(-1, 0), -1);
}

TEST_F(ItemLookupTest, TraitClassFlagsAndTheChangeRecord) {
    ASSERT_TRUE(load());
    const ITEM_POTENTIAL_DATA& trait = *ItemXml::getPotentialData(3);
    ITEM_DATA item{};
    item.kindTag = 9;  // weapon: class 5
    EXPECT_EQ(ItemInc::IsPotentialForItemClass(trait, item), 1);
    item.kindTag = 1;  // class 0 (mix)
    EXPECT_EQ(ItemInc::IsPotentialForItemClass(trait, item), 1);
    item.kindTag = 2;  // class 1, flag clear
    EXPECT_EQ(ItemInc::IsPotentialForItemClass(trait, item), 0);
    item.kindTag = 7;  // no class
    EXPECT_EQ(ItemInc::IsPotentialForItemClass(trait, item), 0);
    ItemInc::PotentialChangeRecord rec{{1, 2, 3, 4, 5, 6}, 99};
    ItemInc::ResetPotentialChange(rec);
    for (std::int32_t w : rec.word) EXPECT_EQ(w, -1);
    EXPECT_EQ(rec.extra, 0u);
}

}  // namespace
