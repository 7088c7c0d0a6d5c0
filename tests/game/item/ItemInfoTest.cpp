#include <string>
#include <vector>

#include "ItemTestFixture.h"
#include "game/item/ItemInfo.h"

namespace {

using itemtest::ItemTest;

class ItemInfoTest : public ItemTest {};

TEST_F(ItemInfoTest, DisplayTypeFollowsTheItemKind) {
    const char* kinds[] = {"ITEM_KIND_MATERIAL", "ITEM_KIND_BOOK",      "ITEM_KIND_WEAPON",
                           "ITEM_KIND_CORE",     "ITEM_KIND_EXPENDABLE", "ITEM_KIND_SUPPORT"};
    const int expected[] = {0, 2, 1, 1, 3, 0};
    auto& items = tables.table[ItemXml::kSlotItemData];
    for (int i = 0; i < 6; ++i) items[std::size_t(i + 1)] = {{"kindTag", kinds[i]}};
    ASSERT_TRUE(load());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ItemInfo::getDispType(i + 1), expected[i]) << kinds[i];
    // No item data, or a tag outside the table: no display type, nothing read.
    EXPECT_EQ(ItemInfo::getDispType(7), -1);
    capture.clear();
    EXPECT_EQ(ItemInfo::getDispType(908), -1);
    EXPECT_EQ(ItemInfo::getDispType(-1), -1);
    EXPECT_TRUE(capture.text().empty()) << capture.text();
}

TEST_F(ItemInfoTest, FrameChoiceAndPlaces) {
    struct Case {
        int layout, disp;
        std::string frame;
    };
    const Case cases[] = {
        {0, 0, "normal_item"},  {0, 1, "normal_arms"}, {0, 2, "normal_book"}, {0, 3, "normal_essence"},
        {0, -1, "normal_item"}, {1, 0, "equip_item"},  {1, 1, "equip_arms"},  {1, 2, "normal_book"},
        {1, 3, "normal_item"},  {1, -1, "normal_item"}, {2, 1, "normal_arms"}, {2, 3, "normal_essence"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemInfo::getFrameName(ItemInfo::getFrameIndex(c.layout, c.disp)), c.frame)
            << c.layout << "/" << c.disp;
    capture.clear();
    EXPECT_EQ(ItemInfo::getFrameIndex(3, 1), 0);
    EXPECT_EQ(count("ItemInfo::initialize"), 1);
    EXPECT_EQ(ItemInfo::getFrameName(6), nullptr);

    EXPECT_STREQ(ItemInfo::getPositionNodeName(0), "mm_cabinet_default");
    EXPECT_STREQ(ItemInfo::getPositionNodeName(7), "select_head");
    EXPECT_EQ(ItemInfo::getPositionNodeName(-1), nullptr);
    EXPECT_EQ(ItemInfo::getPositionNodeName(8), nullptr);
    EXPECT_STREQ(ItemInfo::getViewNodeName(ItemInfo::kViewEvEffect), "ev_effect");
    EXPECT_EQ(ItemInfo::getViewNodeName(ItemInfo::kViewCount), nullptr);
}

TEST_F(ItemInfoTest, ViewsByKind) {
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(ItemInfo::getViewsForKind(0),
              (V{ItemInfo::kViewCommon, ItemInfo::kViewEffect, ItemInfo::kViewPotential, ItemInfo::kViewCategory}));
    EXPECT_EQ(ItemInfo::getViewsForKind(3), (V{ItemInfo::kViewCommon, ItemInfo::kViewEffect, ItemInfo::kViewPotential,
                                               ItemInfo::kViewCategory, ItemInfo::kViewEvEffect}));
    EXPECT_EQ(ItemInfo::getViewsForKind(8), (V{ItemInfo::kViewCommon, ItemInfo::kViewBook}));
    EXPECT_EQ(ItemInfo::getViewsForKind(11),
              (V{ItemInfo::kViewCommon, ItemInfo::kViewEquipChara, ItemInfo::kViewStatus, ItemInfo::kViewEffect,
                 ItemInfo::kViewPotential, ItemInfo::kViewCategory, ItemInfo::kViewEvEffect}));
    EXPECT_EQ(ItemInfo::getViewsForKind(12), (V{ItemInfo::kViewCommon, ItemInfo::kViewEssence}));
    EXPECT_EQ(ItemInfo::getViewsForKind(16), (V{ItemInfo::kViewCommon}));
}

}  // namespace
