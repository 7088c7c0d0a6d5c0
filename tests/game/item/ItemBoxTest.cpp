#include <vector>

#include "ItemTestFixture.h"
#include "game/item/ItemBox.h"

namespace {

using itemtest::ItemTest;

constexpr int kStone = 1, kPotion = 2, kKey = 3, kBook = 4, kFree = 5;

class ItemBoxTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        auto& items = tables.table[ItemXml::kSlotItemData];
        items[kStone] = {
            {"kindTag", "ITEM_KIND_MATERIAL"}, {"price", "10"}, {"cat_0", "ITEM_CATEGORY_STONE"}};
        items[kPotion] = {{"kindTag", "ITEM_KIND_EXPENDABLE"}, {"price", "5"}};
        items[kKey] = {{"kindTag", "ITEM_KIND_IMPORTANT"}, {"cat_0", "ITEM_CATEGORY_KEY"}};
        items[kBook] = {{"kindTag", "ITEM_KIND_BOOK"}, {"price", "50"}};
        items[kFree] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"price", "0"}};
        tables.table[ItemXml::kSlotBook][3] = {{"bookTag", "ITEM_GEN_0004"}};
        ASSERT_TRUE(load());
        ItemBoxHooks::get().itemGained = [this](const ItemUnit& u, std::int32_t n) {
            gains.push_back({u.getItemTag(), n});
        };
        ItemBoxHooks::get().possessionChanged = [this] { ++removals; };
    }
    // Fills `box` with units of the given counts (item kStone, then kStone + i
    // tagged by level so they can be told apart).
    static void fill(ItemBox& box, const std::vector<int>& counts) {
        box.reset();
        for (std::size_t i = 0; i < counts.size(); ++i) {
            ItemUnit& u = box.units()[i];
            u = ItemUnit(kStone);
            u.setLevel(int(i));
            u.setNum(counts[i]);
        }
    }
    static std::vector<int> levels(ItemBox& box) {
        std::vector<int> out;
        for (int i = 0; i < box.getNum(); ++i) out.push_back(box.units()[i].getLevel());
        return out;
    }
    std::vector<std::pair<int, int>> gains;
    int removals = 0;
};

TEST_F(ItemBoxTest, AddingPastTheLimitRefusesTheRest) {
    ItemBasket& basket = itembox::basket();
    fill(basket, std::vector<int>(198, 1));
    std::int32_t refused = -1;
    const ItemBoxUnit e = basket.add(ItemUnit(kStone), 3, true, &refused);
    EXPECT_EQ(e.boxKind, 0);
    EXPECT_EQ(e.index, 198);
    EXPECT_EQ(basket.getNum(), 200);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(count("アイテムが1個消失します"), 1);
    // Every stored copy has its own id and a count of one.
    EXPECT_NE(basket.units()[198].getID(), basket.units()[199].getID());
    EXPECT_EQ(basket.units()[199].getNum(), 1);
    EXPECT_EQ(gains, (std::vector<std::pair<int, int>>{{kStone, 3}}));

    const ItemBoxUnit full = basket.add(ItemUnit(kStone), 1, true, &refused);
    EXPECT_EQ(full.index, -1);
    EXPECT_EQ(full.unit, nullptr);
    EXPECT_EQ(refused, 1);
}

TEST_F(ItemBoxTest, ExpendablesStackToNinetyNineAndTheExcessIsReported) {
    ItemContainer& c = itembox::container();
    struct Case {
        int held, added, stack, refused;
        bool overflow;
    } cases[] = {{0, 60, 60, 0, false}, {50, 60, 99, 11, true}, {0, 120, 99, 21, true}, {99, 1, 99, 1, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.held * 1000 + k.added);
        c.reset();
        c.overflow = false;
        if (k.held) c.add(ItemUnit(kPotion), k.held, false);
        std::int32_t refused = -1;
        const ItemBoxUnit e = c.add(ItemUnit(kPotion), k.added, false, &refused);
        EXPECT_EQ(e.boxKind, 4);
        EXPECT_EQ(e.index, 0);
        EXPECT_EQ(c.expendable().getNum(), 1);
        EXPECT_EQ(c.getItemNum(kPotion), k.stack);
        EXPECT_EQ(refused, k.refused);
        EXPECT_EQ(c.overflow, k.overflow);
    }
}

TEST_F(ItemBoxTest, KeyItemsGoToTheKeyBox) {
    const ItemBoxUnit e = itembox::basket().add(ItemUnit(kKey), 1, false);
    EXPECT_EQ(e.boxKind, 1);
    EXPECT_EQ(e.index, 0);
    EXPECT_EQ(itembox::basket().ItemBox::getNum(), 0);
    EXPECT_EQ(itembox::basket().getItemNum(kKey), 1);
    const ItemBoxUnit c = itembox::container().add(ItemUnit(kKey), 1, false);
    EXPECT_EQ(c.boxKind, 3);
    // Owned items become fully known; a book also raises its book knowledge.
    EXPECT_EQ(UserDataKnowledge::itemLevel(kKey), 10);
    itembox::basket().add(ItemUnit(kBook), 1, false);
    EXPECT_EQ(UserDataKnowledge::bookLevel(3), 3);
}

TEST_F(ItemBoxTest, RemovalShiftsTheFollowingUnits) {
    ItemBox& box = itembox::tempContainer();
    fill(box, std::vector<int>(10, 1));
    std::vector<ItemBoxUnit> list;
    box.listup(list);
    box.delUnitAt(3);
    EXPECT_EQ(levels(box), (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(box.units()[9].getItemTag(), -1);
    EXPECT_EQ(list[5].unit->getLevel(), 6);  // an old entry now names the next unit
    EXPECT_EQ(removals, 1);

    ItemUnit copy = box.units()[4];
    copy.setID(999);
    copy.setNum(7);
    EXPECT_EQ(box.searchUnit(copy), 4);  // id and count are not compared
    capture.clear();
    EXPECT_TRUE(box.delUnit(copy));
    EXPECT_EQ(count("ItemBox::delUnit"), 1);
    EXPECT_EQ(levels(box), (std::vector<int>{0, 1, 2, 4, 6, 7, 8, 9}));
}

TEST_F(ItemBoxTest, CleanZeroPacksTheBox) {
    struct Case {
        std::vector<int> counts;
        std::vector<int> kept;
    } cases[] = {
        {{2, 0, 0, 5}, {0, 3}},
        {{0, 1, 0, 1}, {1, 3}},
        {{3, 3, 0}, {0, 1}},
        {{0, 0}, {}},
    };
    ItemBox& box = itembox::tempContainer();
    for (const Case& c : cases) {
        fill(box, c.counts);
        box.cleanZero(false);
        EXPECT_EQ(levels(box), c.kept);
        for (int i = int(c.kept.size()); i < int(c.counts.size()); ++i)
            EXPECT_EQ(box.units()[i].getItemTag(), -1);
    }
    // A stray count beyond the packed units is cleared too.
    fill(box, {1});
    box.units()[5].setNum(4);
    capture.clear();
    box.cleanZero(true);
    EXPECT_EQ(box.units()[5].getNum(), 0);
    EXPECT_EQ(count("駆除しました"), 1);
}

TEST_F(ItemBoxTest, AddItemNum) {
    ItemBox& box = itembox::tempContainer();
    fill(box, {2, 3, 4});
    EXPECT_FALSE(box.addItemNum(0, 2, 5, true));  // another box's kind
    EXPECT_FALSE(box.addItemNum(1, 11, 2, true));
    EXPECT_EQ(box.units()[1].getNum(), 5);
    EXPECT_TRUE(box.addItemNum(1, 11, -5, true));
    EXPECT_EQ(levels(box), (std::vector<int>{0, 2}));
    capture.clear();
    EXPECT_FALSE(box.addItemNum(0, 11, -9, false));
    EXPECT_EQ(box.units()[0].getNum(), 0);
    EXPECT_EQ(count("ItemBox::addItemNum"), 1);
    EXPECT_FALSE(box.addItemNum(500, 11, 1, true));
}

TEST_F(ItemBoxTest, LosingItemsSparesKeyItems) {
    ItemBasket& basket = itembox::basket();
    basket.reset();
    for (int i = 0; i < 10; ++i) {
        ItemUnit u(i == 2 || i == 7 ? kKey : kStone);
        u.setLevel(i);
        basket.units()[i] = u;  // key items placed in the main box on purpose
    }
    basket.loseItems(0.6f, 0);
    EXPECT_EQ(basket.getNum(), 5);
    EXPECT_EQ(basket.getItemNum(kKey), 2);
    basket.loseItems(1.5f, 0);
    EXPECT_EQ(basket.getNum(), 5);
    basket.loseItems(0.5f, 3);  // ceil(3 x 0.5) - 3 < 0
    EXPECT_EQ(basket.getNum(), 5);
}

TEST_F(ItemBoxTest, LimitSize) {
    ItemBasket& basket = itembox::basket();
    capture.clear();
    basket.setLimitSize(250);
    EXPECT_EQ(basket.getLimitSize(), 200);
    EXPECT_EQ(count("ItemBox::setLimitSize"), 1);
    basket.setLimitSize(0);
    EXPECT_EQ(basket.add(ItemUnit(kStone), 1, false).index, -1);
    basket.setLimitSize(200);
}

TEST_F(ItemBoxTest, DroppingPricedItemsKeepsKeyAndFreeItems) {
    ItemContainer& c = itembox::container();
    c.reset();
    c.add(ItemUnit(kStone), 2, false);
    c.add(ItemUnit(kFree), 1, false);
    c.add(ItemUnit(kPotion), 5, false);
    c.add(ItemUnit(kKey), 1, false);
    c.dropPricedItems();
    EXPECT_EQ(c.getItemNum(kStone), 0);
    EXPECT_EQ(c.getItemNum(kPotion), 0);
    EXPECT_EQ(c.getItemNum(kFree), 1);
    EXPECT_EQ(c.getItemNum(kKey), 1);
    std::vector<ItemBoxUnit> list;
    EXPECT_EQ(c.listup(list), 2);
}

TEST_F(ItemBoxTest, GhostBoxStagesAndAssertsWhenFull) {
    ItemBoxGhost& ghost = itembox::ghost();
    ghost.reset();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ghost.add(ItemUnit(kStone), 1, true).index, i);
    EXPECT_TRUE(gains.empty());  // staging tells no achievement counter
    EXPECT_GE(ghost.units()[0].getID(), 0);
    EXPECT_EQ(UserDataKnowledge::itemLevel(kStone), 3);
    capture.clear();
    const ItemBoxUnit e = ghost.add(ItemUnit(kStone), 1, true);
    EXPECT_EQ(e.index, -1);
    EXPECT_EQ(count("ItemBoxGhost::add"), 1);
    ghost.reset();
}

TEST_F(ItemBoxTest, EntryMarks) {
    ItemUnit u(kStone);
    u.setNum(4);
    ItemBoxUnit e(0, 0, &u);
    EXPECT_EQ(e.selectedCount, 4);
    e.selectedCount = 0;
    e.setCheck(true);
    EXPECT_EQ(e.marked, 1);
    EXPECT_EQ(e.selectedCount, 1);
    e.setCheck(false);
    EXPECT_EQ(e.selectedCount, 4);
    e.checkable = 0;
    e.setCheck(true);
    EXPECT_EQ(e.marked, 0);

    ItemBoxUnit failed(0, -1, nullptr);
    failed.selectedCount = 3;
    capture.clear();
    failed.setCheck(true);
    EXPECT_EQ(count("ItemBoxUnit::setCheck"), 1);
    EXPECT_EQ(failed.marked, 0);
    EXPECT_EQ(failed.selectedCount, 3);
}

TEST_F(ItemBoxTest, WhatMayBeDiscarded) {
    ItemUnit stone(kStone), key(kKey), potion(kPotion), book(kBook), freeItem(kFree), guarded(kStone);
    guarded.setIsProtect(true);
    struct Case {
        int kind;
        ItemUnit* unit;
        bool discardable;
    } cases[] = {{0, &stone, true},   {2, &stone, true},  {3, &stone, false},    {4, &potion, false},
                 {0, &key, false},    {0, &book, false},  {0, &freeItem, false}, {0, &guarded, false},
                 {0, nullptr, false}, {11, &stone, false}};
    for (const Case& c : cases) EXPECT_EQ(ItemBoxUnit(c.kind, 0, c.unit).isDiscardable(), c.discardable);
}

TEST_F(ItemBoxTest, UnitIdsAreCompactedAndRestarted) {
    ItemBox& box = itembox::tempContainer();
    box.reset();
    box.add(ItemUnit(kStone), 1, false);
    box.add(ItemUnit(kStone), 1, false);
    box.units()[0].setID(400);
    box.units()[1].setID(30000);
    UserDataItem::setNewItemMarkID(30000);
    UserDataItem::setNextItemUnitID(UserDataItem::kCompactAt);
    const std::int16_t id = UserDataItem::generateItemUnitID();
    EXPECT_EQ(box.units()[0].getID(), 0);
    EXPECT_EQ(box.units()[1].getID(), 1);
    EXPECT_EQ(UserDataItem::newItemMarkID(), 1);  // the second unit still counts as new
    EXPECT_EQ(id, 2);

    UserDataItem::setNextItemUnitID(32767);
    capture.clear();
    EXPECT_EQ(UserDataItem::generateItemUnitID(), 2);  // compacted first: nothing to restart
    box.reset();
    itembox::basket().reset();
    itembox::container().reset();
}

}  // namespace
