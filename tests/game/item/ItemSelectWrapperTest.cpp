// The wrapper's public numbers against the list's own: layouts per wrapper
// type, flags, types, sorts, styles and status per state.
#include "ItemSelectFixture.h"

#include "game/chara/Party.h"
#include "game/data/PadConStrID.h"
#include "game/item/ItemSelectWrapper.h"
#include "game/save/UserDataItem.h"
#include "game/data/TextData.h"
#include "game/ui/JText.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"

namespace {

using namespace itemselecttest;

TEST_F(ItemSelectTest, WrapperTypesChooseTheLayout) {
    const std::pair<int, int> cases[] = {{0, 1}, {1, 3}, {2, 1}, {3, 8}, {4, 5}};
    for (auto [type, mode] : cases) {
        ItemSelectWrapper w(false, type);
        EXPECT_EQ(w.getSelect().GetWindow().GetLayoutMode(), mode) << type;
        EXPECT_FALSE(w.getSelect().IsWindowOpen());
    }
    capture.clear();
    ItemSelectWrapper odd(true, 5);
    EXPECT_NE(capture.text().find("ItemSelectWrapper::ItemSelectWrapper"), std::string::npos);
    EXPECT_EQ(odd.getSelect().GetWindow().GetLayoutMode(), 1);
    EXPECT_TRUE(odd.getSelect().IsWindowOpen());
    EXPECT_STREQ(ItemSelector::Window::GetVariantName(3), "shop");
    EXPECT_STREQ(ItemSelector::Window::GetLayoutFile(8), "uil_q47_cabinet_mix.xml");
}

TEST_F(ItemSelectTest, WrapperFlagsNameListBits) {
    ItemSelectWrapper w(false, 0);
    ItemSelect& s = w.getSelect();
    const int bits[15] = {0, 2, 3, 4, 5, 6, 15, 16, 17, 19, 18, 24, 25, 26, 30};
    for (int f = 0; f < 15; ++f) {
        for (bool on : {true, false}) {
            w.setFlag(f, on);
            EXPECT_EQ(s.GetFlag(bits[f]), on) << f;
            EXPECT_EQ(w.getFlag(f), on) << f;
        }
    }
    const std::uint32_t before = s.GetSettings().flags;
    capture.clear();
    w.setFlag(15, true);
    EXPECT_EQ(s.GetSettings().flags, before);
    EXPECT_NE(capture.text().find("ItemSelect::setFlag"), std::string::npos);

    // Public flag 14 takes the sheet's cancel away and gives it back.
    PadConStrID& pad = s.GetWindow().GetSheet().GetPad();
    w.setFlag(14, true);
    EXPECT_FALSE(pad.isFlag(2));
    w.setFlag(14, false);
    EXPECT_TRUE(pad.isFlag(2));
    EXPECT_EQ(pad.getLabelStrID(brisal::QVPadController::getLabelSlot(2)), 0x400040u);
}

TEST_F(ItemSelectTest, WrapperTypesSortsStylesAndStatusTranslate) {
    stock(itembox::basket(), {{kSelMaterial, 1}, {kSelWeapon, 1}});
    ItemSelectWrapper w(true, 0);
    ItemSelect& s = w.getSelect();
    const int types[8] = {0, 1, 2, 5, 3, 4, 6, 7};
    for (int t = 0; t < 8; ++t) {
        w.setType(t);
        EXPECT_EQ(s.GetType(), types[t]) << t;
    }
    const std::pair<int, int> sorts[] = {{0, 0}, {1, 1}, {2, 5}, {3, 3},   {4, 10},  {5, -1}, {6, 11},
                                         {7, 12}, {8, 13}, {9, 14}, {10, 15}, {11, -1}, {12, 28}, {13, -1}};
    for (auto [pub, mode] : sorts) {
        w.setSort(pub);
        EXPECT_EQ(s.GetSortMode(), mode) << pub;
    }

    // Types 1 and 2 list box tag 9: the joined members' equipped items
    // (slots 4..7), then the basket for type 1 only.
    UserDataParty::setJoined(3, true);
    UserDataParty::getParty(3)->equip[5] = ItemUnit(kSelWeapon);
    w.setType(2);
    ASSERT_EQ(s.GetDataManager().GetItemList().size(), 1u);
    const ItemBoxUnit& worn = s.GetDataManager().GetItemList()[0];
    EXPECT_EQ(worn.boxKind, 12);
    EXPECT_EQ(worn.partyMember, 3);
    EXPECT_EQ(worn.equipSlot, 1);
    UserDataParty::setJoined(3, false);
    w.setType(0);  // reloads box tag 9: the basket after nobody's equipment
    ASSERT_EQ(s.GetDataManager().GetDispList().size(), 2u);
    w.setSelectStyle(1, 0);
    EXPECT_EQ(s.GetSelectStyle(), 1);
    EXPECT_EQ(s.GetRequestMarkNum(), 2) << "0 asks for the whole list";
    w.setSelectStyle(7, 1);
    EXPECT_EQ(s.GetSelectStyle(), -1);
    w.setSelectStyle(0, 1);
    EXPECT_EQ(s.GetRequestMarkNum(), 0) << "single style clears the requests";

    const int status[8] = {0, 3, 4, 5, 1, 2, 8, 9};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(ItemSelectWrapper::GetStatusOf(n), status[n]);
    EXPECT_EQ(ItemSelectWrapper::GetStatusOf(8), -1);
    EXPECT_EQ(w.getStatus(), 0);
    s.GetStateManager().Push(ItemSelector::kStateSubMenu);
    EXPECT_EQ(w.getStatus(), 1);
    s.GetStateManager().Change(ItemSelector::kStateClipMenu);
    EXPECT_EQ(w.getStatus(), 9);
}

TEST_F(ItemSelectTest, WrapperMarksCountsAndReceivedItems) {
    stock(itembox::basket(), {{kSelMaterial, 1}, {kSelBook, 1}, {kSelWeapon, 1}});
    ItemSelectWrapper w(true, 0);
    w.setItemBoxTag(0);
    w.setType(0);
    w.setSelectStyle(2, 3);
    w.markAll(true);
    EXPECT_EQ(w.getMarkedCount(), 2) << "books do not count in the public number";
    EXPECT_EQ(w.getSelect().GetDataManager().GetMarkedCount(true), 3);
    w.markAll(false);
    w.toggleMark(1);
    std::vector<ItemBoxUnit> marked;
    w.getMarkedItems(marked);
    ASSERT_EQ(marked.size(), 1u);

    stock(itembox::ghost(), {{kSelMaterial, 1}, {kSelWeapon, 1}});
    w.setItemBoxTag(10);
    w.reloadItemList();
    ASSERT_EQ(w.getSelect().GetDataManager().GetItemList().size(), 2u);
    w.getSelect().GetDataManager().ChangeMark(0, true);
    std::vector<ItemBoxUnit> kept;
    w.getUnmarkedReceivedItems(kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].unit->getItemTag(), w.getSelect().GetDataManager().GetItemList()[1].unit->getItemTag());
}

}  // namespace

namespace {

using namespace itemselecttest;

TEST_F(ItemSelectTest, WrapperLocksConfirmsAndPicksTabsAndNewItems) {
    stock(itembox::basket(), {{kSelMaterial, 1}, {kSelWeapon, 1}, {kSelMaterial, 1}});
    ItemSelectWrapper w(true, 0);
    w.setItemBoxTag(0);
    w.setType(0);
    w.setActive(true);
    EXPECT_EQ(w.getItemNum(), 3);
    PadConStrID& pad = w.getSelect().GetWindow().GetSheet().GetPad();
    w.lockDecide(true);
    EXPECT_FALSE(pad.isFlag(1));
    w.lockDecide(false);
    EXPECT_TRUE(pad.isFlag(1));
    w.lockSubButtons(true);
    EXPECT_FALSE(pad.isFlag(11));

    // Tab 1 is the materials tab of type 0.
    w.setTab(1);
    EXPECT_EQ(w.getSelect().GetDataManager().GetDispList().size(), 2u);
    w.setTab(0);

    // Units from the newest-items mark on are the new ones.
    UserDataItem::setNewItemMarkID(itembox::basket().units()[1].getID());
    w.setSelectStyle(2, 3);
    w.markNewItems(true);
    EXPECT_FALSE(w.isMarked(0));
    EXPECT_TRUE(w.isMarked(1));
    EXPECT_TRUE(w.changeConfirmMode(true));
    EXPECT_EQ(w.getSelect().GetWindow().GetMode(), 1);
    EXPECT_TRUE(w.changeConfirmMode(false));
    EXPECT_EQ(w.getSelect().GetWindow().GetMode(), 0);
    w.resetAllChecks();
    EXPECT_EQ(w.getMarkedCount(), 0);
}

}  // namespace

namespace {

using namespace itemselecttest;

TEST_F(ItemSelectTest, WrapperDiscardsAndAddsToBoxesAndSetsTheCountViewForms) {
    stock(itembox::basket(), {{kSelMaterial, 2}, {kSelWeapon, 1}, {kSelPowder, 3}});
    ItemSelectWrapper w(true, 0);
    w.setItemBoxTag(0);
    w.setType(0);
    w.reloadItemList();
    ItemSelector::DataManager& data = w.getSelect().GetDataManager();
    ASSERT_EQ(data.GetItemList().size(), 3u);

    w.discardByRawIndex(1);
    ASSERT_EQ(data.GetItemList().size(), 2u);
    std::vector<ItemBoxUnit> left;
    itembox::basket().listup(left);
    ASSERT_EQ(left.size(), 2u) << "the box loses the entry too";
    EXPECT_EQ(left[0].unit->getItemTag(), kSelMaterial);
    EXPECT_EQ(left[1].unit->getItemTag(), kSelPowder);
    w.discardByRawIndex(2);
    w.discardByRawIndex(-1);
    EXPECT_EQ(data.GetItemList().size(), 2u) << "indices outside the list discard nothing";

    // Whole stacks go into the container; the basket's list is reloaded unchanged.
    EXPECT_EQ(w.addItemsToContainer(left), 2);
    std::vector<ItemBoxUnit> stored;
    itembox::container().listup(stored);
    EXPECT_EQ(stored.size(), 5u) << "the container keeps one unit per item";
    EXPECT_EQ(data.GetItemList().size(), 2u);
    // Added to the listed box, the list shows the new entry.
    ItemUnit weapon(kSelWeapon);
    ItemBoxUnit fresh;
    fresh.unit = &weapon;
    EXPECT_EQ(w.addItemsToBasket({fresh, ItemBoxUnit{}}), 1) << "an empty entry is passed over";
    EXPECT_EQ(data.GetItemList().size(), 3u);

    // Count view forms.
    UINode* select = w.getSelect().GetWindow().GetVariant()->findNode("count/select_num");
    ASSERT_NE(select, nullptr);
    auto text = [&](const char* name) { return select->findNode(name)->asText()->getJText()->getText(); };
    w.setCountViewNumbers(3, 9);
    w.getSelect().GetWindow().RefreshViews(true);
    EXPECT_EQ(text("selected_num"), "3");
    EXPECT_EQ(text("capacity"), "9");
    EXPECT_TRUE(select->findNode("slash")->isVisible());
    w.setCountViewText(7);
    w.getSelect().GetWindow().RefreshViews(true);
    EXPECT_EQ(text("selected_num"), TextData::getStr(ItemSelector::Window::kCountCaption));
    EXPECT_EQ(text("capacity"), "7");
    EXPECT_FALSE(select->findNode("slash")->isVisible());
    EXPECT_TRUE(select->isVisible());
}

}  // namespace
