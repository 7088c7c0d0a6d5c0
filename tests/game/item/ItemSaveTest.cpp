#include <cstring>
#include <vector>

#include "ItemTestFixture.h"
#include "game/save/UserDataItem.h"

namespace {

using itemtest::ItemTest;

class ItemSaveTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        tables.table[ItemXml::kSlotItemData][1] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"price", "10"}};
        tables.table[ItemXml::kSlotItemData][2] = {{"kindTag", "ITEM_KIND_EXPENDABLE"}, {"price", "5"}};
        ASSERT_TRUE(load());
    }
};

TEST_F(ItemSaveTest, ChunkRoundTripsTheArraysByteForByte) {
    ItemBasket& basket = itembox::basket();
    ItemContainer& container = itembox::container();
    for (int i = 0; i < 3; ++i) basket.add(ItemUnit(1), 1, false);
    basket.units()[1].setPotentialDirect(0, 300, 1);
    basket.units()[1].m_weapon.forgeLevel = 7;
    container.add(ItemUnit(2), 40, false);
    basket.setLimitSize(150);
    UserDataItem::setNewItemMarkID(2);
    std::vector<std::uint8_t> before(reinterpret_cast<const std::uint8_t*>(basket.units()),
                                     reinterpret_cast<const std::uint8_t*>(basket.units() + 200));
    const std::int32_t next = UserDataItem::nextItemUnitID();

    UserDataItem chunk;
    SaveStream out;
    ASSERT_TRUE(chunk.save(out));
    UserDataItem::reset();
    SaveStream in(out.data);
    ASSERT_TRUE(chunk.load(in));
    EXPECT_EQ(std::memcmp(before.data(), basket.units(), before.size()), 0);
    EXPECT_EQ(container.getItemNum(2), 40);
    EXPECT_EQ(basket.getLimitSize(), 150);
    EXPECT_EQ(UserDataItem::nextItemUnitID(), next);
    EXPECT_EQ(UserDataItem::newItemMarkID(), 2);
}

TEST_F(ItemSaveTest, ShortArraysLeaveTheRestEmptyAndZeroCountsAreTidied) {
    ItemUnit units[3] = {ItemUnit(1), ItemUnit(1), ItemUnit(1)};
    units[1].setNum(0);  // a stored unit with no count is removed after loading
    std::vector<std::uint8_t> payload;
    itemwriter::putBE32(payload, 250);  // two and a half units
    payload.insert(payload.end(), reinterpret_cast<std::uint8_t*>(units),
                   reinterpret_cast<std::uint8_t*>(units) + 250);
    SaveStream in(itemwriter::saveEntry("m_unitBasket", payload));
    for (int i = 0; i < 10; ++i) itembox::basket().units()[i] = ItemUnit(1);  // stale units before the load
    UserDataItem chunk;
    chunk.version = 1;
    itembox::basket().setLimitSize(120);
    ASSERT_TRUE(chunk.load(in));
    EXPECT_EQ(itembox::basket().getNum(), 1);
    for (int i = 1; i < 200; ++i) EXPECT_EQ(itembox::basket().units()[i].getItemTag(), -1) << i;
    EXPECT_EQ(itembox::basket().getLimitSize(), 200);  // raised for an old save
    EXPECT_EQ(itembox::container().getNum(), 0);
}

}  // namespace
