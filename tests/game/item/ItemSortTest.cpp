#include <array>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "ItemTestFixture.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemSort.h"
#include "game/item/ItemUnit.h"

namespace {

using itemtest::ItemTest;
using ItemSelector::SortItemList;

constexpr int kSortTagA = 2, kSortTagB = 5, kSortFire = 6, kSortIce = 7, kSortRef = 8, kSortRefNoWeight = 9;

class ItemSortTest : public ItemTest {
protected:
    std::deque<ItemUnit> units;  // stable addresses for the entries

    void SetUp() override {
        ItemTest::SetUp();
        auto& items = tables.table[ItemXml::kSlotItemData];
        items[kSortTagA] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_ORE"}};
        items[kSortTagB] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_LIQUID"}};
        items[kSortFire] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"elemFire", "1"}, {"elemValue", "5"}};
        items[kSortIce] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"elemIce", "1"}, {"elemValue", "9"}};
        items[kSortRef] = {{"kindTag", "ITEM_KIND_WEAPON"}, {"w_hp", "2.0"}};
        items[kSortRefNoWeight] = {{"kindTag", "ITEM_KIND_WEAPON"}, {"w_hp", "0"}};
    }
    ItemBoxUnit entry(int tag, int num = 1, int quality = 0, int id = 0) {
        units.emplace_back(tag);
        ItemUnit& u = units.back();
        u.setNum(num);
        u.setQuality(quality, true);
        u.setID(std::int16_t(id));
        return ItemBoxUnit(2, int(units.size()) - 1, &u);
    }
    // The order of the entries as their box indices.
    static std::vector<int> order(const std::vector<ItemBoxUnit>& list) {
        std::vector<int> out;
        for (const ItemBoxUnit& e : list) out.push_back(e.index);
        return out;
    }
};

TEST_F(ItemSortTest, PlainKeysAreStable) {
    ASSERT_TRUE(load());
    std::vector<ItemBoxUnit> list = {entry(kSortTagB, 1, 10, 3), entry(kSortTagA, 1, 30, 1),
                                     entry(kSortTagA, 1, 10, 2), entry(kSortTagB, 1, 30, 0)};
    struct Case {
        int mode;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {-1, {0, 1, 2, 3}},  // no key: unchanged
        {0, {3, 1, 2, 0}},   // id ascending
        {1, {1, 2, 0, 3}},   // tag ascending, ties keep their order
        {3, {1, 3, 0, 2}},   // quality descending, ties keep their order
        {28, {0, 2, 1, 3}},  // id descending
    };
    for (const Case& c : cases) {
        std::vector<ItemBoxUnit> copy = list;
        SortItemList(copy, c.mode, false);
        EXPECT_EQ(order(copy), c.expected) << "mode " << c.mode;
        SortItemList(copy, c.mode, false);
        EXPECT_EQ(order(copy), c.expected) << "mode " << c.mode << " sorted twice";
    }
    std::vector<ItemBoxUnit> empty;
    SortItemList(empty, 10, false);
    EXPECT_TRUE(empty.empty());
}

TEST_F(ItemSortTest, CountModeGroupsByTotalThenLowerTag) {
    ASSERT_TRUE(load());
    std::vector<ItemBoxUnit> list = {entry(kSortTagB, 3), entry(kSortTagA, 7), entry(kSortTagB, 4)};
    SortItemList(list, 10, false);
    EXPECT_EQ(order(list), (std::vector<int>{1, 0, 2}));
    std::vector<ItemBoxUnit> more = {entry(kSortTagA, 1), entry(kSortTagB, 2), entry(kSortTagB, 2)};
    SortItemList(more, 10, false);
    EXPECT_EQ(order(more), (std::vector<int>{4, 5, 3}));
}

TEST_F(ItemSortTest, ElementModePutsTheElementFirst) {
    ASSERT_TRUE(load());
    std::vector<ItemBoxUnit> list = {entry(kSortIce), entry(kSortFire), entry(kSortTagA), entry(kSortFire)};
    SortItemList(list, 16, false);  // fire
    EXPECT_EQ(order(list)[0], 1);
    EXPECT_EQ(order(list)[1], 3);
    EXPECT_EQ(order(list)[2], 0);  // then by element value: ice's 9 before none
    SortItemList(list, 17, false);  // ice
    EXPECT_EQ(order(list)[0], 0);
}

TEST_F(ItemSortTest, GroupedSortsOrderBySortValueFirst) {
    ASSERT_TRUE(load());
    std::vector<ItemBoxUnit> list = {entry(kSortTagB, 1, 0, 5), entry(kSortTagA, 1, 0, 4), entry(kSortTagA, 1, 0, 3)};
    list[0].sortValue = 1;
    list[1].sortValue = -1;
    list[2].sortValue = 1;
    SortItemList(list, 0, true);
    EXPECT_EQ(order(list), (std::vector<int>{2, 0, 1}));
    // Mode -1 with grouping: by sort value alone.
    std::vector<ItemBoxUnit> byValue = {entry(kSortTagA), entry(kSortTagA), entry(kSortTagA)};
    byValue[0].sortValue = -1;
    byValue[1].sortValue = 0;
    byValue[2].sortValue = 0;
    SortItemList(byValue, -1, true);
    EXPECT_EQ(order(byValue), (std::vector<int>{4, 5, 3}));
}

TEST_F(ItemSortTest, ForgeModesWriteSortValuesFromTheReferenceItem) {
    ASSERT_TRUE(load());
    std::vector<ItemBoxUnit> list = {entry(kSortTagA, 1, 100), entry(kSortTagB, 1, 100), entry(kSortFire, 1, 100)};
    ItemSelector::SortInputs in;
    in.referenceItem = kSortRefNoWeight;
    SortItemList(list, 20, false, in);
    EXPECT_EQ(order(list), (std::vector<int>{0, 1, 2}));
    for (const ItemBoxUnit& e : list) EXPECT_EQ(e.sortValue, 0);

    // Liquid's HP factor 0.7 beats ore's 0.0; the item without a category
    // record gets 0 with an assertion.
    in.referenceItem = kSortRef;
    capture.clear();
    SortItemList(list, 20, false, in);
    EXPECT_EQ(order(list)[0], 1);
    EXPECT_GT(list[0].sortValue, 0);
    const float grade = float(units[1].getCalcGradPoint()) / 5.0f;
    EXPECT_EQ(list[0].sortValue, std::int32_t(grade * 0.7f * 2.0f));
    EXPECT_EQ(list[1].sortValue, 0);
    EXPECT_EQ(list[2].sortValue, 0);
    EXPECT_FALSE(capture.text().empty());

    // Without item data for the reference, the sort values stay.
    list[2].sortValue = 9999;
    in.referenceItem = 908;
    SortItemList(list, 21, false, in);
    EXPECT_EQ(list[0].sortValue, 9999);
}

TEST_F(ItemSortTest, FeedingAndDevelopmentModes) {
    ASSERT_TRUE(load());
    std::vector<ItemBoxUnit> list = {entry(kSortTagA), entry(kSortTagB), entry(kSortFire)};
    ItemSelector::SortInputs in;
    in.feedingGains = [](const ItemUnit& u) {
        return std::array<std::int32_t, 3>{u.getItemTag(), -u.getItemTag(), 0};
    };
    SortItemList(list, 24, false, in);
    EXPECT_EQ(order(list), (std::vector<int>{2, 1, 0}));
    SortItemList(list, 25, false, in);
    EXPECT_EQ(order(list), (std::vector<int>{0, 1, 2}));

    // Mode 27 computes each development value once and keeps it.
    list[0].cachedValue = 1;
    list[1].cachedValue = 50;
    list[2].cachedValue = -1;
    SortItemList(list, 27, false);
    EXPECT_EQ(order(list)[0], 1);
    for (ItemBoxUnit& e : list) {
        if (e.index == 2) {
            EXPECT_GE(e.cachedValue, 0);
            e.cachedValue = 77;  // a second sort must not compute it again
        }
    }
    SortItemList(list, 27, false);
    EXPECT_EQ(order(list), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(list[0].cachedValue, 77);
}

TEST_F(ItemSortTest, UndefinedModesAndWarnings) {
    ASSERT_TRUE(load());
    std::vector<ItemBoxUnit> list = {entry(kSortTagB, 1, 0, 2), entry(kSortTagA, 1, 0, 1)};
    capture.clear();
    SortItemList(list, 29, false);
    EXPECT_EQ(order(list), (std::vector<int>{0, 1}));
    EXPECT_EQ(count("!! ERROR: Undefined SortMode. !!"), 1);
    capture.clear();
    SortItemList(list, 28, false);
    EXPECT_EQ(count("ItemSelector::SortItemList"), 1) << capture.text();
    EXPECT_EQ(ItemSelector::GetSortModeTextId(10), 0x660019);
    EXPECT_EQ(ItemSelector::GetSortModeTextId(23), 0x660047);
    EXPECT_EQ(ItemSelector::GetSortModeTextId(28), -1);
    EXPECT_EQ(ItemSelector::GetSortModeTextId(-1), -1);
}

TEST(ContainerSortTest, PairsByTagOrByCount) {
    using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
    Pairs p = {{3, 5}, {1, 5}, {2, 9}};
    ContainerSort::Sort(1, p);
    EXPECT_EQ(p, (Pairs{{2, 9}, {1, 5}, {3, 5}}));
    ContainerSort::Sort(0, p);
    EXPECT_EQ(p, (Pairs{{1, 5}, {2, 9}, {3, 5}}));
    platform::DebugCapture capture;
    Pairs q = {{3, 1}, {1, 2}};
    ContainerSort::Sort(2, q);
    EXPECT_EQ(q, (Pairs{{3, 1}, {1, 2}}));
    EXPECT_NE(capture.text().find("ContainerSort::Sort"), std::string::npos);
}

}  // namespace
