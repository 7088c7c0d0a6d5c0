// The shop chunk: new game from the shop data rows, round trip, older
// versions (empty random items, bonuses rebuilt from levels), short and
// damaged fields, and the replenish slots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/item/ItemXml.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataRecord.h"
#include "game/save/UserDataShop.h"
#include "game/shop/ShopDevelop.h"
#include "game/store/Trophy.h"
#include "support/SaveImageWriter.h"
#include "support/UserDataEntry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using S = UserDataShop;

// Three goods in shop 2 (one sells random items, one waits for a product),
// one in shop 5; milestones every 10 levels alternate quality and rank.
S::Table sampleTable() {
    S::Table t;
    t.goods.resize(4);
    t.goods[0] = {2, 5, -1, -1, -1, 3, -1, S::kNoRandomItem, 40};
    t.goods[1] = {2, 1, -1, -1, -1, -1, 7, S::kNoRandomItem, 0};
    t.goods[2] = {2, 9, -1, -1, 4, -1, -1, S::kNoRandomItem, 10};
    t.goods[3] = {5, 2, -1, -1, -1, -1, -1, 12, 0};
    for (int m = 0; m < S::kMilestoneCount; ++m) t.milestones[m] = {10 * (m + 1), m % 2, 5};
    t.maxLevel = 50;
    t.shopGroup = std::vector<std::int32_t>(S::kShopCount, 0);
    t.shopGroup[5] = 1;
    return t;
}

class ShopBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDataEvent::clear();
        S::setTable(sampleTable());
        S::initialize();
    }
    void TearDown() override {
        S::setTable({});
        S::initialize();
        UserDataEvent::clear();
        ItemXml::deleteInstance();
    }
};

TEST_F(ShopBlockTest, NewGameGoodsFollowTheirRows) {
    ASSERT_NE(S::getItemList(2), nullptr);
    EXPECT_EQ(S::getItemList(2)->count, 3);
    EXPECT_EQ(S::getItemList(5)->goods[0], 3);
    EXPECT_EQ(S::getItemList(19), nullptr);
    EXPECT_EQ(S::getStock(0), 5);
    EXPECT_EQ(S::getItemState(0), S::kOffered) << "offered from the start";
    EXPECT_EQ(S::getItemState(2), S::kNotOffered) << "its product is not available";
    EXPECT_EQ(S::getItemData(1)->randomSlot, 7);
    EXPECT_EQ(S::getItemData(1)->shown, 0);
    EXPECT_EQ(S::getItemData(0)->shown, 0xFF);
    EXPECT_EQ(S::getItemData(3)->randomSlot, 12);
    EXPECT_EQ(S::getItemQuality(0), 40);
    EXPECT_TRUE(S::isRandomItemEmpty(7));
    EXPECT_EQ(S::getDevelopCategoryData(3)->nextMilestone, 1);
    EXPECT_EQ(S::getItemState(818), 0xFF);
    EXPECT_EQ(S::getStock(-1), 0);
}

TEST_F(ShopBlockTest, ChunkRoundTrips) {
    S::sellStock(0, 2);
    S::setShopVisited(2);
    S::addShopTally(5, 300);
    S::getRandomItemData(7)->itemTag = 361;
    S::getDevelopCategoryData(3)->level = 25;
    S::getDevelopCategoryData(3)->qualityBonus = 5;
    S::setAddProductState(142, S::kProductAdded);
    S::setDevelopFixRewardFlag(907, true);
    const Bytes first = saveBlockEntry<S>();
    S::initialize();
    ASSERT_TRUE(loadBlockEntry<S>(first));
    EXPECT_EQ(S::getStock(0), 3);
    EXPECT_TRUE(S::isShopVisited(2));
    EXPECT_EQ(S::sumShopTallyByGroup(1), 300u);
    EXPECT_EQ(S::getRandomItemData(7)->itemTag, 361u);
    EXPECT_EQ(S::getDevelopCategoryData(3)->qualityBonus, 5) << "a version-3 save keeps its bonuses";
    EXPECT_EQ(S::getAddProductState(142), S::kProductAdded);
    EXPECT_TRUE(S::getDevelopFixRewardFlag(907));
    EXPECT_FALSE(S::getDevelopFixRewardFlag(906));
    EXPECT_EQ(saveBlockEntry<S>(), first);
}

TEST_F(ShopBlockTest, OlderVersionsAndShortFields) {
    struct Case {
        const char* name;
        std::int16_t version;  // 0: no version field
        bool expectRebuilt;
        bool expectZeroRandomEmpty;
    };
    // Saves before version 3 have their bonuses rebuilt from the levels (the
    // stored ones are not trusted), keeping the stock bonus.
    for (const Case& c : {Case{"no version", 0, true, true}, Case{"version 2", 2, true, false},
                          Case{"version 3", 3, false, false}}) {
        S::initialize();
        std::vector<S::DevelopCategoryData> categories(S::kCategoryCount, S::DevelopCategoryData{1, 0, 0, 0, 0, 0, 0, 0});
        categories[3].level = 25;  // milestones 10 and 20 reached: quality 5, rank 5
        categories[3].qualityBonus = 99;
        categories[3].stockBonus = 4;
        std::vector<S::RandomItemData> random(2, S::RandomItemData{});  // all-zero records
        std::vector<S::ItemData> goods(2, S::ItemData{7, 2, 0xFF, 0, 1, 0x1234});  // a slot past the records
        SaveImageWriter w(0, false);
        w.begin("shop");
        if (c.version) w.plain("version", &c.version, 2, 2);
        w.sized("random_item_data", random.data(), std::uint32_t(random.size() * sizeof(S::RandomItemData)), 1)
            .sized("item_data", goods.data(), std::uint32_t(goods.size() * sizeof(S::ItemData)), 1)
            .sized("dev_category_data", categories.data(), std::uint32_t(categories.size() * sizeof(S::DevelopCategoryData)), 1)
            .end();
        ASSERT_TRUE(loadBlockEntry<S>(w.bytes())) << c.name;
        const S::DevelopCategoryData& cat = *S::getDevelopCategoryData(3);
        if (c.expectRebuilt) {
            EXPECT_EQ(cat.qualityBonus, 5) << c.name;
            EXPECT_EQ(cat.rankBonus, 5) << c.name;
            EXPECT_EQ(cat.nextMilestone, 3) << c.name;
            EXPECT_EQ(cat.stockBonus, 4) << c.name;
        } else {
            EXPECT_EQ(cat.qualityBonus, 99) << c.name;
        }
        EXPECT_EQ(S::isRandomItemEmpty(0), c.expectZeroRandomEmpty) << c.name;
        EXPECT_TRUE(S::isRandomItemEmpty(2)) << c.name << ": records past the stored ones are empty";
        EXPECT_EQ(S::getStock(1), 7) << c.name;
        // A slot past the records names none; with goods missing from the
        // save, goods on offer take their slot from the row again.
        EXPECT_EQ(S::getItemData(1)->randomSlot, 7) << c.name << ": a damaged slot is refreshed from its row";
        EXPECT_EQ(S::getStock(3), 2) << c.name << ": goods past the stored ones start from their row";
        EXPECT_EQ(S::getItemData(3)->randomSlot, 12) << c.name;
    }
}

TEST_F(ShopBlockTest, ReplenishSlotsAndWeeks) {
    EXPECT_EQ(S::getReplenishSlotNum(), 3);
    EXPECT_EQ(S::getReplenishFreeNum(), 3);
    const ItemUnit tool(361);
    for (int k = 0; k < 4; ++k) S::addReplenishItem(tool);
    EXPECT_EQ(S::getReplenishFreeNum(), 0) << "only three slots before the first event";
    EXPECT_EQ(S::getReplenishSlot(3)->item.getItemTag(), -1);
    S::subReplenishStock(0, 1);
    EXPECT_EQ(S::getReplenishSlot(0)->remaining, 0);
    S::passDays(6);
    EXPECT_EQ(S::getReplenishSlot(0)->remaining, 0);
    UserDataEvent::setExecFlag(0, 1);
    S::passDays(1);
    EXPECT_EQ(S::getReplenishSlot(0)->remaining, 10) << "a new week fills the slots";

    S::setAddProductState(4, S::kProductAdded);
    S::passDays(1);
    EXPECT_EQ(S::getAddProductState(4), S::kProductAvailable);
    EXPECT_EQ(S::getItemState(2), S::kOffered) << "its product became available";
    EXPECT_EQ(S::getShopInfoFlag(2, 1), 1) << "the shop has new goods";
}

bool sameCategory(const S::DevelopCategoryData& a, const S::DevelopCategoryData& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(ShopBlockTest, DevelopmentAppliesAndTakesBackMilestones) {
    S::Table t = sampleTable();
    t.develop.resize(908);
    t.develop[30] = {5, -1, 0, {3, -1}};  // adds product 5, points to category 3
    t.develop[31] = {-1, 3, 2, {3, 4}};   // raises category 3's stock bonus by 2
    S::setTable(t);
    S::initialize();
    UserDataRecord::initialize();
    UserDataEvent::clear();
    ItemUnit herb(30);
    herb.setLevel(25);
    ItemUnit ore(31);
    ore.setLevel(25);
    const std::int32_t points = calcDevelopPoint(&herb);
    ASSERT_GE(points, 10);
    const S::DevelopCategoryData before = *S::getDevelopCategoryData(3);

    S::beginOperateDevelopData();
    S::DevelopResult result;
    S::develop(herb, &result);
    EXPECT_EQ(result.product, 5);
    EXPECT_EQ(S::getAddProductState(5), S::kProductAdded);
    EXPECT_TRUE(S::getDevelopFixRewardFlag(30));
    const S::DevelopCategoryData& c = *S::getDevelopCategoryData(3);
    EXPECT_EQ(c.level, std::min(points, 50));
    EXPECT_TRUE(result.qualityReward) << "the first milestone (10) is a quality reward";
    EXPECT_GE(c.nextMilestone, 2);
    S::develop(ore, &result);
    EXPECT_EQ(result.stockCategory, 3);
    EXPECT_EQ(c.stockBonus, 2);
    S::develop(ore, nullptr);
    EXPECT_EQ(c.stockBonus, 2) << "only the first development gives the stock bonus";

    // Taking every development back restores the exact record; the index
    // never drops below 1.
    S::undevelop(ore);
    S::undevelop(ore);
    S::undevelop(herb);
    EXPECT_TRUE(sameCategory(c, before));
    EXPECT_EQ(S::getAddProductState(5), S::kProductNone);
    EXPECT_FALSE(S::getDevelopFixRewardFlag(31));
    S::undevelop(herb);  // below zero: reported, nothing moves
    EXPECT_EQ(c.nextMilestone, 1);

    // Cancelling restores the categories even from the maximum level.
    for (int k = 0; k < 6; ++k) S::develop(herb, nullptr);
    EXPECT_EQ(c.level, 50);
    S::endOperateDevelopData(true);
    EXPECT_TRUE(sameCategory(c, before));
    EXPECT_FALSE(Trophy::isUnlocked(42));
    EXPECT_EQ(UserDataEvent::getEventFlag(33), 0);

    S::beginOperateDevelopData();
    for (int k = 0; k < 6; ++k) S::develop(herb, nullptr);
    S::endOperateDevelopData(false);
    EXPECT_EQ(c.level, 50);
    EXPECT_TRUE(Trophy::isUnlocked(42)) << "a category at the maximum";
    EXPECT_EQ(UserDataEvent::getEventFlag(33), 1);
    EXPECT_FALSE(S::isOperatingDevelopData());
    S::develop(herb, nullptr);  // outside editing: refused
    EXPECT_EQ(c.level, 50);
    Trophy::takeReported();
    UserDataRecord::initialize();
}

TEST_F(ShopBlockTest, RestockingGoodsComeBackEachDay) {
    S::Table t = sampleTable();
    t.goods[0].restock = true;  // shop 2, category 3
    S::setTable(t);
    S::initialize();
    EXPECT_EQ(S::getItemState(0), S::kNew) << "restocking goods are offered as new";
    S::sellStock(0, 4);
    S::getDevelopCategoryData(3)->stockBonus = 2;
    S::getDevelopCategoryData(3)->qualityBonus = 6;
    S::updateShopStock(2, 0);
    EXPECT_EQ(S::getStock(0), 1) << "no day passed";
    S::passDays(1);
    EXPECT_EQ(S::getStock(0), 7) << "initial stock plus the category's bonus";
    EXPECT_EQ(S::getShopInfoFlag(2, 3), 1) << "restocked";
    EXPECT_EQ(S::getItemQuality(0), 46);
    EXPECT_EQ(S::getItemState(0), S::kNew);
}

}  // namespace
