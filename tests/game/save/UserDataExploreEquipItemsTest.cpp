// The exploration gear's lists over the item tables: which adventure tools a
// character may use, and taking an equipped tool off through its box entry.
#include <gtest/gtest.h>

#include <vector>

#include "../item/ItemTestFixture.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemBoxUnit.h"
#include "game/save/UserDataExploreEquip.h"

namespace {

constexpr int kBombTag = 20, kForbidden = 21, kNoUse = 22, kMaterialTag = 23;

class ExploreEquipItemsTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        auto& items = tables.table[ItemXml::kSlotItemData];
        items[kBombTag] = {{"kindTag", "ITEM_KIND_ATTACK"}, {"pc_3", "1"}};
        items[kForbidden] = {{"kindTag", "ITEM_KIND_ATTACK"}};
        items[kNoUse] = {{"kindTag", "ITEM_KIND_ATTACK"}, {"pc_3", "1"}};
        items[kMaterialTag] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"pc_3", "1"}};
        tables.table[ItemXml::kSlotUse] = {{{"ItemTag", "ITEM_GEN_0020"}}, {{"ItemTag", "ITEM_GEN_0021"}},
                                           {{"ItemTag", "ITEM_GEN_0023"}}};
        ASSERT_TRUE(load());
        UserDataItem::setup();
        UserDataExploreEquip::initialize();
    }
    void TearDown() override {
        UserDataExploreEquip::initialize();
        ItemTest::TearDown();
    }
    static void equip(int slot, int tag, int uses, std::int16_t id) {
        ItemUnit unit(tag);
        unit.setNum(uses);
        unit.setID(id);
        UserDataExploreEquip::setAdventureEquipItem(&unit, slot);
    }
};

TEST_F(ExploreEquipItemsTest, UsableToolsAndTakingThemOff) {
    equip(0, kBombTag, 2, 100);
    equip(1, kBombTag, 0, 101);  // used up
    equip(2, kForbidden, 1, 102);
    equip(3, kNoUse, 1, 103);
    equip(4, kMaterialTag, 1, 104);
    std::vector<ItemBoxUnit> list;
    EXPECT_EQ(UserDataExploreEquip::getUsableAdventureItemList(3, list), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, 0);
    EXPECT_EQ(list[0].boxKind, ITEM_BOX_ADVENTURE_EQUIP);
    EXPECT_EQ(list[1].index, 4);
    list.clear();
    EXPECT_EQ(UserDataExploreEquip::getUsableAdventureItemList(10, list), 0) << "no such character";

    // An entry whose unit is no longer the one in the slot leaves it alone;
    // a material is never taken off this way.
    ItemUnit other(kBombTag);
    other.setID(555);
    UserDataExploreEquip::removeEquippedItem(ItemBoxUnit(ITEM_BOX_ADVENTURE_EQUIP, 0, &other));
    EXPECT_EQ(UserDataExploreEquip::getAdventureEquipItem(0)->getItemTag(), kBombTag);
    UserDataExploreEquip::removeEquippedItem(ItemBoxUnit(ITEM_BOX_ADVENTURE_EQUIP, 4, UserDataExploreEquip::getAdventureEquipItem(4)));
    EXPECT_EQ(UserDataExploreEquip::getAdventureEquipItem(4)->getItemTag(), kMaterialTag);
    ItemUnit same = *UserDataExploreEquip::getAdventureEquipItem(0);
    UserDataExploreEquip::removeEquippedItem(ItemBoxUnit(ITEM_BOX_ADVENTURE_EQUIP, 0, &same));
    EXPECT_EQ(UserDataExploreEquip::getAdventureEquipItem(0)->getItemTag(), -1);
    UserDataExploreEquip::removeEquippedItem(ItemBoxUnit(ITEM_BOX_ADVENTURE_EQUIP, 99, &same));  // no such slot
}

}  // namespace
