#include <vector>

#include "ItemTestFixture.h"
#include "game/data/ConvertTagName.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataEvent.h"

namespace {

using itemtest::ItemTest;

constexpr int kPriced = 1, kListWeapon = 2, kListFree = 3, kImportant = 4, kCore = 5;

class ItemListTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        auto& items = tables.table[ItemXml::kSlotItemData];
        items[kPriced] = {{"kindTag", "ITEM_KIND_MATERIAL"},
                          {"price", "100"},
                          {"cat_0", "ITEM_CATEGORY_ORE"},
                          {"cat_2", "ITEM_CATEGORY_SAND"}};
        items[kListWeapon] = {{"kindTag", "ITEM_KIND_WEAPON"},
                          {"useTag", "ITEM_USE_EQUIP"},
                          {"element", "10"},
                          {"lv", "1"},
                          {"cat_0", "ITEM_CATEGORY_WEAPON"},
                          {"price", "10"}};
        items[kListFree] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"price", "0"}};
        items[kImportant] = {{"kindTag", "ITEM_KIND_IMPORTANT"}};
        items[kCore] = {{"kindTag", "ITEM_KIND_CORE"}};
        auto& pots = tables.table[ItemXml::kSlotPotential];
        pots[1] = {{"grade", "3"}, {"subTag_0", "ITEM_SUB_ITM_ADD_PRICE"}, {"min_0", "20"}, {"max_0", "20"}};
        pots[2] = {
            {"grade", "4"}, {"subTag_0", "ITEM_SUB_ITM_ADD_PRICE_REAL"}, {"min_0", "15"}, {"max_0", "15"}};
        pots[3] = {{"grade", "-6"},
                   {"wep", "1"},
                   {"give_range", "1"},
                   {"subTag_0", "ITEM_SUB_GEN_01"},
                   {"min_0", "10"},
                   {"max_0", "11"},
                   {"subTag_1", "ITEM_SUB_GEN_02"},
                   {"min_1", "-3"},
                   {"max_1", "0"}};
        pots[4] = {{"grade", "50"}, {"mat", "1"}, {"give_range", "1"}};
        pots[5] = {{"grade", "255"}, {"wep", "1"}, {"core", "1"}, {"give_range", "1"}};
        pots[340] = {{"grade", "1"}, {"wep", "1"}};
    }
};

TEST_F(ItemListTest, PriceOfAUnit) {
    ASSERT_TRUE(load());
    ItemUnit u(kPriced);
    u.setQuality(50, true);
    EXPECT_EQ(ItemList::calcPrice(u), 75);
    u.setPotentialDirect(0, 1, 1);
    EXPECT_EQ(ItemList::calcPrice(u), 90);
    u.setPotentialDirect(1, 2, 1);
    EXPECT_EQ(ItemList::calcPrice(u), 105);
    u.setIsLockedPotential(1, true);
    EXPECT_EQ(ItemList::calcPrice(u), 90);
    ItemUnit high(kPriced);
    high.setQuality(999, true);
    EXPECT_EQ(ItemList::calcPrice(high), 199);
    ItemUnit free(kListFree);
    free.setPotentialDirect(0, 2, 1);
    EXPECT_EQ(ItemList::calcPrice(free), 0);
}

TEST_F(ItemListTest, DuplicationCost) {
    ASSERT_TRUE(load());
    ItemUnit w(kListWeapon);
    w.setQuality(0, true);
    EXPECT_EQ(ItemList::calcDuplicateCost(w), 200);  // (1 + 3) x 10 x 5
    EXPECT_EQ(ItemList::calcDuplicateCost(ItemUnit(kPriced)), 1);
}

TEST_F(ItemListTest, ItemFieldQueries) {
    ASSERT_TRUE(load());
    std::vector<std::int32_t> cats;
    ItemList::getCategoryList(kPriced, cats);
    EXPECT_EQ(cats, (std::vector<std::int32_t>{9, 7}));
    EXPECT_EQ(ItemList::getCategory(kPriced, 4), -1);
    EXPECT_EQ(ItemList::getCategory(908, 0), -1);
    capture.clear();
    EXPECT_EQ(ItemList::getName(908), -1);
    EXPECT_EQ(count("ItemList::getName"), 1);
    EXPECT_EQ(ItemList::getCoolTime(kPriced), -1);
    EXPECT_EQ(ItemList::getWtCost(kPriced), 0);
    EXPECT_FALSE(ItemList::isUsableUseTag(2));
    EXPECT_TRUE(ItemList::isUsableUseTag(0));
    EXPECT_TRUE(ItemList::isUsableUseTag(11));
    EXPECT_EQ(ItemList::getImageNo(7), 12);
    EXPECT_EQ(ItemList::getImageNo(12), -1);
    EXPECT_EQ(ItemList::getCategoryStrID(45), -1);
    EXPECT_EQ(ItemList::getCategoryStrID(0), 0x680001);
}

TEST_F(ItemListTest, ItemClasses) {
    const std::int32_t cases[][2] = {{-1, -1}, {0, 8},   {1, 0},  {6, 9},   {7, -1},  {8, -1},
                                     {9, 5},   {12, -1}, {13, 9}, {14, 10}, {15, -1}, {16, -1}};
    for (const auto& c : cases) EXPECT_EQ(ItemList::getRevClassTag(c[0]), c[1]) << c[0];
    EXPECT_EQ(count("ItemList::getRevClassTag"), 0);
    EXPECT_EQ(ItemList::getRevClassTag(17), -1);
    EXPECT_EQ(count("ItemList::getRevClassTag"), 1);
}

TEST_F(ItemListTest, InheritanceFollowsTheClassFlags) {
    ASSERT_TRUE(load());
    EXPECT_TRUE(ItemData::isInherit(3, kListWeapon));
    EXPECT_FALSE(ItemData::isInherit(4, kListWeapon));
    EXPECT_TRUE(ItemData::isInherit(4, kPriced));
    EXPECT_TRUE(ItemData::isInherit(5, kCore));
    EXPECT_FALSE(ItemData::isInherit(5, kImportant));  // important items carry no traits
    EXPECT_FALSE(ItemData::isInherit(341, kListWeapon));
    EXPECT_FALSE(ItemData::isInherit(3, 908));
}

TEST_F(ItemListTest, SubValues) {
    ASSERT_TRUE(load());
    EXPECT_EQ(ItemList::calcSub(3, 1, 1, true), 10);
    EXPECT_EQ(ItemList::calcSub(3, 1, 2, true), -1);
    EXPECT_EQ(ItemList::calcSub(3, 1, 30, true), 0);
    for (int i = 0; i < 20; ++i) {
        const std::int32_t v = ItemList::calcSub(3, 1, 1, false);
        EXPECT_TRUE(v == 10 || v == 11) << v;
    }
    capture.clear();
    EXPECT_EQ(ItemList::calcSub(341, 1, 1, true), 0);
    EXPECT_EQ(count("ItemList::calcSub"), 1);
    EXPECT_EQ(ItemList::getPotentialGrade(3), 6);
}

TEST_F(ItemListTest, PotentialListings) {
    ASSERT_TRUE(load());
    std::vector<std::int32_t> out = {99};
    ItemList::listupPotential(out, kListWeapon, -5, 300, false, -1);
    EXPECT_EQ(out, (std::vector<std::int32_t>{4, 5}));  // grade -6 is below 0
    ItemList::listupPotential(out, kListWeapon, 0, 255, true, -1);
    EXPECT_EQ(out, (std::vector<std::int32_t>{5}));
    UserDataKnowledge::setPotentialKnowledge(4, 1);
    ItemList::listupPotential(out, -1, 0, 255, true, 1);
    EXPECT_EQ(out, (std::vector<std::int32_t>{5}));

    ItemList::listupPotentialWithBonus(out, -1, 0, 255, 0, 255, false);
    EXPECT_EQ(out.size(), 2u);
}

TEST_F(ItemListTest, CombiningPotentialsEnds) {
    ASSERT_TRUE(load());
    using List = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // Without two traits 340 nothing combines.
    List one = {{340, 4}, {3, 2}};
    ItemList::checkPotentialTagChange(one, kListWeapon);
    EXPECT_EQ(one, (List{{340, 4}, {3, 2}}));
    // {340, 340} needs two distinct entries; each combination consumes two.
    List two = {{340, 4}, {3, 2}, {340, 7}};
    ItemList::checkPotentialTagChange(two, kListWeapon);
    EXPECT_EQ(two, (List{{3, 2}, {340, 5}}));
    List three = {{340, 2}, {340, 4}, {340, 6}};
    ItemList::checkPotentialTagChange(three, kListWeapon);
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(three[0].first, 340);
    EXPECT_EQ(three[0].second, 4);  // (3 + 6) / 2 after (2 + 4) / 2
    // Traits the item may not carry are never made.
    List refused = {{340, 4}, {340, 4}};
    ItemList::checkPotentialTagChange(refused, kPriced);
    EXPECT_EQ(refused.size(), 2u);
}

// The cap rises with each of the three story events, in any order.
TEST_F(ItemListTest, QualityCapFollowsTheStoryEvents) {
    UserDataEvent::clear();
    const char* const events[] = {"EVENT_XF05_090", "EVENT_XF05_020", "EVENT_XF05_100"};
    const float caps[] = {300.0f, 600.0f, 999.0f};
    EXPECT_EQ(ItemMisc::GetQualityCapLv(), 0);
    EXPECT_FLOAT_EQ(ItemMisc::GetQualityCap(), 100.0f);
    for (int i = 0; i < 3; ++i) {
        const std::int32_t e = convertTagName::convertEvent(events[i]);
        ASSERT_GE(e, 0) << events[i];
        UserDataEvent::setExecFlag(e, 1);
        EXPECT_EQ(ItemMisc::GetQualityCapLv(), i + 1);
        EXPECT_FLOAT_EQ(ItemMisc::GetQualityCap(), caps[i]);
    }
    // Events of the same run that are not caps change nothing.
    UserDataEvent::clear();
    UserDataEvent::setExecFlag(convertTagName::convertEvent("EVENT_XF05_030"), 1);
    EXPECT_EQ(ItemMisc::GetQualityCapLv(), 0);

    EXPECT_FALSE(ItemMisc::IsExtraMenuOpen());
    UserDataEvent::setExecFlag(convertTagName::convertEvent("EVENT_MM01_180"), 1);
    EXPECT_TRUE(ItemMisc::IsExtraMenuOpen());
    UserDataEvent::clear();
}

TEST_F(ItemListTest, QualityGaugeSetSpansTheCapRanges) {
    ItemMisc::QualityGaugeSet gauges;
    EXPECT_EQ(gauges.getBar(0), nullptr);
    gauges.setValue(50.0f);  // nothing to set yet
    const std::int32_t images[4] = {11, 12, 13, 14};
    gauges.create(images);
    struct Row {
        float value;
        float fill[4];
    };
    const Row rows[] = {
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {50.0f, {0.5f, 0.0f, 0.0f, 0.0f}},
        {300.0f, {1.0f, 1.0f, 0.0f, 0.0f}},
        {750.0f, {1.0f, 1.0f, 1.0f, 150.0f / 399.0f}},
        {999.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (int lv = 0; lv < 4; ++lv) {
        const ItemMisc::QualityGauge* bar = gauges.getBar(lv);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->image, images[lv]);
        EXPECT_EQ(bar->value, 0.0f);
        EXPECT_EQ(bar->range.from, ItemMisc::GetQualityCapRange(lv).from);
        EXPECT_EQ(bar->range.to, ItemMisc::GetQualityCapRange(lv).to);
    }
    for (const Row& r : rows) {
        gauges.setValue(r.value);
        for (int lv = 0; lv < 4; ++lv) {
            EXPECT_EQ(gauges.getBar(lv)->value, r.value);
            EXPECT_NEAR(gauges.getBar(lv)->fill(), r.fill[lv], 1e-6f) << r.value << " bar " << lv;
        }
    }
    EXPECT_EQ(gauges.getBar(4), nullptr);
    gauges.release();
    EXPECT_FALSE(gauges.isCreated());
    EXPECT_EQ(gauges.getBar(0), nullptr);
}

TEST_F(ItemListTest, ConstantTables) {
    const ItemInc::CategoryData& ore = ItemInc::GetCategoryData(9);
    EXPECT_EQ(ore.nameID, 0x68000Au);
    EXPECT_EQ(ore.imageNo, 9);
    EXPECT_FLOAT_EQ(ore.weight[2], 0.7f);
    EXPECT_FLOAT_EQ(ItemInc::GetCategoryData(44).weight[4], 0.6f);
    capture.clear();
    EXPECT_EQ(ItemInc::GetCategoryData(45).nameID, 0u);
    EXPECT_EQ(count("augument = 45, range = 45"), 1);
    EXPECT_EQ(ItemInc::GetKindData(13).nameID, 0x6B000Eu);
    EXPECT_EQ(ItemInc::GetKindData(14).nameID, 0u);
    EXPECT_EQ(ItemInc::GetPotentialChangeResult(340, 340, true), 340);
    EXPECT_EQ(ItemInc::GetPotentialChangeResult(340, 3, false), -1);
    EXPECT_EQ(ItemInc::FindEffectChange(0, 0), nullptr);
    EXPECT_FLOAT_EQ(ItemMisc::GetQualityCap(-1), 999.0f);
    EXPECT_FLOAT_EQ(ItemMisc::GetQualityCap(7), 999.0f);
    EXPECT_FLOAT_EQ(ItemMisc::GetQualityCap(0), 100.0f);
    std::vector<std::int32_t> list;
    getEquipParamActList(31, list);
    EXPECT_TRUE(list.empty());
    getEquipParamActList(2, list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{142, 132, 288}));
    list.clear();
    getEquipParamSubTagList(3, list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{13, 15, 7, 32}));
    list.clear();
    getEquipParamSubTagList(40, list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{7}));
}

}  // namespace
