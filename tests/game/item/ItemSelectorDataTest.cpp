#include <string>
#include <vector>

#include "ItemTestFixture.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemSelectorData.h"
#include "game/item/ItemUnit.h"

namespace {

using itemtest::ItemTest;
using ItemSelector::DataManager;

constexpr int kSelMaterial = 1, kSelWeapon = 2, kSelKey = 3, kSelBook = 4;

class ItemSelectorDataTest : public ItemTest {
protected:
    ItemSelector::Settings settings;
    DataManager data{settings};

    void SetUp() override {
        ItemTest::SetUp();
        auto& items = tables.table[ItemXml::kSlotItemData];
        items[kSelMaterial] = {{"kindTag", "ITEM_KIND_MATERIAL"}};
        items[kSelWeapon] = {{"kindTag", "ITEM_KIND_WEAPON"}};
        items[kSelKey] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_KEY"}};
        items[kSelBook] = {{"kindTag", "ITEM_KIND_BOOK"}};
        settings.sortMode = -1;
        itembox::tempContainer().reset();
    }
    void TearDown() override {
        itembox::tempContainer().reset();
        ItemTest::TearDown();
    }
    // Fills the temporary container with one unit per (tag, count) and lists it.
    void fill(const std::vector<std::pair<int, int>>& stacks) {
        ItemBox& box = itembox::tempContainer();
        for (auto [tag, num] : stacks) {
            ItemUnit u(tag);
            u.setNum(num);
            box.add(u, 1, false);
        }
        std::vector<ItemBoxUnit> list;
        box.listup(list);
        ASSERT_EQ(list.size(), stacks.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i].unit->setNum(stacks[i].second);
            list[i].selectedCount = stacks[i].second;
        }
        data.SetItemList(list);
    }
    void markWhole(int disp) {
        ASSERT_TRUE(data.ChangeMark(disp, true));
        data.SelectStackAllByRawIndex(data.GetDispList()[std::size_t(disp)]);
    }
};

TEST_F(ItemSelectorDataTest, MarkRequestsEnterConfirmation) {
    ASSERT_TRUE(load());
    settings.style = 1;
    settings.requestMarkNum = 3;
    fill({{kSelMaterial, 1}, {kSelMaterial, 1}, {kSelWeapon, 1}, {kSelWeapon, 1}});
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(data.ChangeMark(i, true));
        EXPECT_FALSE(data.CheckChangeConfirm());
    }
    EXPECT_EQ(data.GetAptRequestNum(), 3);
    EXPECT_EQ(data.GetAptSelectNum(), 2);
    EXPECT_TRUE(data.ChangeMark(2, true));
    EXPECT_TRUE(data.IsSatisfyRequest());
    EXPECT_TRUE(data.CheckChangeConfirm());
    EXPECT_TRUE(data.IsConfirmMode());
    EXPECT_TRUE(data.IsConfirmViewOn());
    EXPECT_FALSE(data.ChangeMark(3, true));  // the request is met
    EXPECT_FALSE(data.GetItemByDispIndex(3)->marked);
    EXPECT_EQ(data.GetChangedList().size(), 3u);

    // Leaving confirmation with the cursor unmark releases the cursor entry.
    data.SetCursor(1);
    EXPECT_TRUE(data.ChangeConfirmMode(false, true));
    EXPECT_FALSE(data.IsConfirmMode());
    EXPECT_FALSE(data.GetItemByDispIndex(1)->marked);
    EXPECT_EQ(data.GetMarkedCount(true), 2);
}

TEST_F(ItemSelectorDataTest, StackRequestTrimsTheCursorEntry) {
    ASSERT_TRUE(load());
    settings.style = 1;
    settings.requestStackNum = 5;
    fill({{kSelMaterial, 3}, {kSelMaterial, 4}});
    markWhole(0);
    EXPECT_FALSE(data.CheckChangeConfirm());
    data.SetCursor(1);
    markWhole(1);
    EXPECT_EQ(data.GetSelectedStackTotal(true), 7);
    EXPECT_TRUE(data.CheckChangeConfirm());
    EXPECT_EQ(data.GetItemByDispIndex(1)->selectedCount, 2);
    EXPECT_EQ(data.GetSelectedStackTotal(true), 5);
    EXPECT_EQ(data.GetAptRequestNum(), 5);
    EXPECT_EQ(data.GetAptSelectNum(), 5);

    // Dropping below the request: leaving without the cursor unmark must
    // pass the confirm check, which now fails.
    data.GetItemByDispIndex(1)->selectedCount = 1;
    EXPECT_FALSE(data.ChangeConfirmMode(false, false));
    EXPECT_TRUE(data.IsConfirmMode());
    EXPECT_FALSE(data.IsConfirmViewOn());
}

TEST_F(ItemSelectorDataTest, MarkingRules) {
    ASSERT_TRUE(load());
    fill({{kSelMaterial, 1}, {kSelKey, 1}, {kSelBook, 1}});
    // Single style never marks.
    EXPECT_FALSE(data.ChangeMark(0, true));
    EXPECT_FALSE(data.HasMarkedItem());
    settings.style = 2;
    // Key items stay unmarked while discarding.
    settings.keyItemsLocked = true;
    capture.clear();
    EXPECT_FALSE(data.ChangeMark(1, true));
    EXPECT_EQ(count("ItemSelector::DataManager::ChangeMark"), 1) << capture.text();
    settings.keyItemsLocked = false;
    EXPECT_TRUE(data.ChangeMark(1, true));
    EXPECT_TRUE(data.ChangeMark(2, true));
    // Books and key-kind items are not counted publicly, but count for requests.
    EXPECT_EQ(data.GetMarkedCount(true), 2);
    EXPECT_EQ(data.GetMarkedCount(false), 1);
    // Positions outside the list give no entry.
    capture.clear();
    EXPECT_FALSE(data.ChangeMark(3, true));
    EXPECT_FALSE(data.ChangeMark(-1, true));
    EXPECT_EQ(data.GetItemByDispIndex(3), nullptr);
    EXPECT_EQ(data.GetItemByRawIndex(-1), nullptr);
    data.SelectStackAllByRawIndex(7);
    EXPECT_FALSE(capture.text().empty());
    // Style 2 confirms with any mark; no request is needed.
    EXPECT_TRUE(data.PrepareConfirm());
    data.ClearAllMarks();
    EXPECT_FALSE(data.PrepareConfirm());
}

TEST_F(ItemSelectorDataTest, TabsFilterTheDisplayList) {
    ASSERT_TRUE(load());
    fill({{kSelWeapon, 1}, {kSelMaterial, 1}, {kSelWeapon, 1}});
    EXPECT_EQ(data.GetDispList(), (std::vector<std::int32_t>{0, 1, 2}));
    settings.tabsShown = true;
    settings.tabType = 11;  // weapons
    data.RebuildDispList();
    EXPECT_EQ(data.GetDispList(), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(data.GetItemByDispIndex(1)->index, 2);
    data.SetDisplayFilter([](const ItemUnit& u) { return u.getNum() > 1; });
    data.GetItemByRawIndex(2)->unit->setNum(2);
    data.RebuildDispList();
    EXPECT_EQ(data.GetDispList(), (std::vector<std::int32_t>{2}));
    // A box tag without a box lists nothing.
    data.SetItemBoxTag(7);
    capture.clear();
    EXPECT_FALSE(data.ReloadItemListFromItemBox());
    EXPECT_TRUE(data.GetItemList().empty());
    EXPECT_EQ(count("ReloadItemListFromItemBox"), 1) << capture.text();
}

TEST_F(ItemSelectorDataTest, RemovingMarkedItems) {
    ASSERT_TRUE(load());
    settings.style = 2;
    fill({{kSelMaterial, 10}, {kSelWeapon, 1}, {kSelMaterial, 2}, {kSelWeapon, 1}, {kSelMaterial, 5}});
    ItemBox& box = itembox::tempContainer();
    box.units()[3].setLevel(33);
    box.units()[4].setLevel(44);
    // A partial stack loses only its selected count.
    ASSERT_TRUE(data.ChangeMark(0, true));
    data.GetItemByDispIndex(0)->selectedCount = 3;
    ASSERT_TRUE(data.ChangeMark(1, true));
    ASSERT_TRUE(data.ChangeMark(2, true));
    data.SelectStackAllByRawIndex(2);
    data.RemoveMarkedItems(true);
    ASSERT_EQ(data.GetItemList().size(), 3u);
    EXPECT_EQ(box.getNum(), 3);
    EXPECT_EQ(data.GetItemByRawIndex(0)->unit->getNum(), 7);
    EXPECT_EQ(data.GetItemByRawIndex(0)->selectedCount, 7);
    // The entries after the removed ones still name their own units.
    for (const ItemBoxUnit& e : data.GetItemList()) EXPECT_EQ(e.unit, &box.units()[e.index]);
    EXPECT_EQ(data.GetItemByRawIndex(1)->unit->getLevel(), 33);
    EXPECT_EQ(data.GetItemByRawIndex(2)->unit->getLevel(), 44);
    // Raw removals in any order, repeated or outside the list.
    data.RemoveByRawIndices({0, 2, 0, 9, -1});
    ASSERT_EQ(data.GetItemList().size(), 1u);
    EXPECT_EQ(data.GetItemByRawIndex(0)->unit, &box.units()[0]);
    EXPECT_EQ(box.units()[0].getLevel(), 33);
    EXPECT_EQ(box.getNum(), 1);
}

TEST_F(ItemSelectorDataTest, MovingToAFullBoxKeepsTheRefusedEntries) {
    ASSERT_TRUE(load());
    settings.style = 2;
    ItemBasket& basket = itembox::basket();
    ItemContainer& container = itembox::container();
    container.important().setLimitSize(0);
    basket.add(ItemUnit(kSelMaterial), 1, false);
    basket.add(ItemUnit(kSelKey), 1, false);
    basket.add(ItemUnit(kSelWeapon), 1, false);
    data.SetItemBoxTag(0);
    ASSERT_TRUE(data.ReloadItemListFromItemBox());
    ASSERT_EQ(data.GetItemList().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        if (data.GetItemByDispIndex(i)->unit->getItemTag() != kSelWeapon) ASSERT_TRUE(data.ChangeMark(i, true));
    }
    capture.clear();
    data.MoveMarkedBetweenBoxes();
    EXPECT_EQ(count("ItemSelector::DataManager::copyMarkItem"), 1) << capture.text();
    // The material moved; the refused key item and the unmarked weapon stay.
    EXPECT_EQ(container.getItemNum(kSelMaterial), 1);
    EXPECT_EQ(basket.getItemNum(kSelMaterial), 0);
    EXPECT_EQ(basket.getItemNum(kSelKey), 1);
    EXPECT_EQ(basket.getItemNum(kSelWeapon), 1);
    ASSERT_EQ(data.GetItemList().size(), 2u);
    for (const ItemBoxUnit& e : data.GetItemList()) {
        EXPECT_FALSE(e.marked);
        EXPECT_NE(e.unit->getItemTag(), kSelMaterial);
    }
    // Only the basket, the container and the temporary container take copies.
    capture.clear();
    EXPECT_FALSE(data.CopyMarkItem(5, false));
    EXPECT_EQ(count("!! ERROR: Convert ItemBox from ITEM_BOX_TAG is failed !!"), 1);
    container.important().setLimitSize(itembox::kContainerImportantSize);
}

TEST_F(ItemSelectorDataTest, GhostItemsGoBackAndBadEntriesAreReported) {
    ASSERT_TRUE(load());
    settings.style = 2;
    ItemBoxGhost& ghost = itembox::ghost();
    ghost.reset();
    ItemUnit three(kSelMaterial);
    three.setNum(3);
    ghost.add(three, 1, false);
    ItemUnit five(kSelWeapon);
    five.setNum(5);
    ghost.add(five, 1, false);
    data.SetItemBoxTag(8);
    ASSERT_TRUE(data.ReloadItemListFromItemBox());
    ASSERT_EQ(data.GetItemList().size(), 2u);
    for (int i = 0; i < 2; ++i) data.GetItemByDispIndex(i)->unit->setNum(i == 0 ? 3 : 5);
    ItemBoxUnit* weapon = data.GetItemByDispIndex(0)->unit->getItemTag() == kSelWeapon ? data.GetItemByDispIndex(0)
                                                                                        : data.GetItemByDispIndex(1);
    ASSERT_TRUE(data.ChangeMark(weapon == data.GetItemByDispIndex(0) ? 0 : 1, true));
    weapon->selectedCount = 2;
    const int materialNum = data.GetItemByDispIndex(weapon == data.GetItemByDispIndex(0) ? 1 : 0)->unit->getNum();
    data.ReturnGhostItemsToBasket();
    EXPECT_EQ(itembox::basket().getItemNum(kSelMaterial), materialNum);
    EXPECT_EQ(itembox::basket().getItemNum(kSelWeapon), weapon->unit->getNum() - 2);
    EXPECT_EQ(data.GetDiscardableCount(), 0);  // ghost entries are never discarded

    capture.clear();
    EXPECT_FALSE(data.HasInvalidData());
    data.GetItemByRawIndex(1)->unit->setItemTag(-1);
    EXPECT_TRUE(data.HasInvalidData());
    EXPECT_EQ(count("ItemSelector::DataManager::GetItemList().at(1), ItemBoxUnit::getIdx() = "), 1) << capture.text();
    ghost.reset();
}

}  // namespace
