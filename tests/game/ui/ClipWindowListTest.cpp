#include <vector>

#include "game/data/ConvertTagName.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemTestFixture.h"
#include "game/item/ItemUnit.h"
#include "game/library/LibraryClip.h"
#include "game/save/UserDataKnowledge.h"
#include "game/ui/ClipWindow.h"

namespace {

constexpr int kClipOre = 1;

class ClipWindowListTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        auto& items = tables.table[ItemXml::kSlotItemData];
        items[kClipOre] = {{"kindTag", "ITEM_KIND_MATERIAL"},
                           {"cat_0", "ITEM_CATEGORY_ORE"},
                           {"cat_1", "ITEM_CATEGORY_ORE"},
                           {"cat_2", "ITEM_CATEGORY_SAND"}};
        tables.table[ItemXml::kSlotPotential][3] = {{"grade", "1"}};
        tables.table[ItemXml::kSlotPotential][4] = {{"grade", "1"}};
    }
};

TEST(LibraryClipTest, FreshRecordsAndPackedFields) {
    LibraryClip c = LibraryClip::fresh(9, 12);
    EXPECT_EQ(c.kind, 9);
    EXPECT_EQ(c.flag, 0xFF);
    EXPECT_EQ(c.index, -1);
    EXPECT_EQ(c.group(), -1);
    EXPECT_EQ(c.race(), -1);
    EXPECT_EQ(c.category(), -1);
    c.setCategory(44);
    c.setGroup(6);
    EXPECT_EQ(c.category(), 44);
    EXPECT_EQ(c.group(), 6);
    // The record's group field (bits 4..8) and race field (from bit 8)
    // share bit 8: group 6 clears it.
    EXPECT_EQ(c.race(), -2);
    c.setRace(-2);
    EXPECT_EQ(c.race(), -2);
    EXPECT_EQ(c.category(), 44);
}

TEST_F(ClipWindowListTest, AnItemListsItselfItsCategoriesOnceItsEffectsAndTraits) {
    ASSERT_TRUE(load());
    ItemUnit item(kClipOre);
    item.setEff(0, 5, false);
    item.setEff(2, 7, false);
    item.setEvEff(3);
    item.setPotentialDirect(0, 3, 1);
    item.setPotentialDirect(2, 4, 1);
    item.setIsLockedPotential(2, true);  // locked traits are listed too
    std::vector<LibraryClip> list;
    ClipWindow::setItem(list, item);
    struct Want {
        int kind, id, category;
    };
    const Want want[] = {{6, kClipOre, -1}, {5, -1, 9},  {5, -1, 7},  {9, 5, -1},
                         {9, 7, -1},        {13, 3, -1}, {15, 3, -1}, {15, 4, -1}};
    ASSERT_EQ(list.size(), std::size(want));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].kind, want[i].kind) << i;
        EXPECT_EQ(list[i].id, want[i].id) << i;
        EXPECT_EQ(list[i].category(), want[i].category) << i;
    }
    EXPECT_EQ(list[1].index, 0);
    EXPECT_EQ(list[1].packed & 0xF, 0u);
    EXPECT_EQ(list[1].group(), -1);

    // A trait the player has not met shows the placeholder name.
    EXPECT_EQ(ClipWindow::getClipNameId(list[6]), 0x660001);
    UserDataKnowledge::setPotentialKnowledge(3, 1);
    EXPECT_EQ(ClipWindow::getClipNameId(list[6]), std::int32_t(ItemXml::getPotentialData(3)->nameID));
    EXPECT_EQ(ClipWindow::getClipNameId(list[1]), ItemInc::GetCategoryStrID(9));
}

TEST_F(ClipWindowListTest, ABookListsOnlyTheItemsOfItsBookRecord) {
    const std::int32_t book = convertTagName::convertItem("ITEM_GEN_0007");
    const std::int32_t first = convertTagName::convertItem("ITEM_GEN_0002");
    const std::int32_t second = convertTagName::convertItem("ITEM_GEN_0004");
    tables.table[ItemXml::kSlotItemData][std::size_t(book)] = {{"kindTag", "ITEM_KIND_BOOK"},
                                                               {"cat_0", "ITEM_CATEGORY_ORE"}};
    tables.table[ItemXml::kSlotBook][1] = {
        {"bookTag", "ITEM_GEN_0007"}, {"itemTag_1", "ITEM_GEN_0002"}, {"itemTag_4", "ITEM_GEN_0004"}};
    ASSERT_TRUE(load());
    ItemUnit item(book);
    item.setEff(0, 5, false);
    std::vector<LibraryClip> list;
    ClipWindow::setItem(list, item);
    ASSERT_EQ(list.size(), 2u);
    for (const LibraryClip& c : list) EXPECT_EQ(c.kind, LibraryClip::kKindItem);
    EXPECT_EQ(list[0].id, first);
    EXPECT_EQ(list[1].id, second);
}

TEST_F(ClipWindowListTest, EntryNamesByKind) {
    LibraryClip element = LibraryClip::fresh(2);
    const std::int32_t byIndex[][2] = {{0, 0x230004}, {4, 0x230008}, {5, 0x3E0018}, {-1, 0x3E0018}};
    for (const auto& c : byIndex) {
        element.index = c[0];
        EXPECT_EQ(ClipWindow::getClipNameId(element), c[1]) << c[0];
    }
    LibraryClip group = LibraryClip::fresh(5);
    EXPECT_EQ(ClipWindow::getClipNameId(group), 0x3E001B);
    group.setGroup(6);
    EXPECT_EQ(ClipWindow::getClipNameId(group), 0x3E0044);
    group.setGroup(7);
    EXPECT_EQ(ClipWindow::getClipNameId(group), 0x3E0019);
    for (int k : {10, 11, 18, 20, 21, 22})
        EXPECT_EQ(ClipWindow::getClipNameId(LibraryClip::fresh(std::uint8_t(k))), -1);
    EXPECT_EQ(ClipWindow::getClipNameId(LibraryClip::fresh(24)), 0x3E002F);
}

}  // namespace
