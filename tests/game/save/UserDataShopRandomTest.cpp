// Shop random items and display lists: rolling from candidates with the
// development bonuses, filling empty records after a load, the random-goods
// and phantom displays, and the replenish sale list. Draws come from a
// scripted source so every roll is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataShop.h"
#include "support/SaveImageWriter.h"

namespace {

using S = UserDataShop;

// Uniform draws give the low end; percent draws succeed from 50.
int lowest(int lo, int) { return lo; }
bool halfOrMore(int p) { return p >= 50; }
std::uint32_t fixedSeed() { return 12345u; }

constexpr std::int32_t kItem = 40;

void setPotential(std::int32_t tag, std::int32_t grade, std::int8_t maxLevel) {
    auto& pots = ItemXml::getInstance()->potentialData;
    if (pots.size() <= std::size_t(tag)) pots.resize(std::size_t(tag) + 1, ITEM_POTENTIAL_DATA{});
    ITEM_POTENTIAL_DATA& p = pots[std::size_t(tag)];
    p = ITEM_POTENTIAL_DATA{};
    p.grade = grade;
    p.give_range = 1;
    p.max_level = maxLevel;
    std::fill(std::begin(p.classFlag), std::end(p.classFlag), std::uint8_t(1));
}

S::RandomCandidate candidate(std::int32_t slot, std::int32_t stock) {
    S::RandomCandidate c;
    c.slot = slot;
    c.itemTag = kItem;
    c.stock = stock;
    c.qualityMin = 30;
    c.qualityMax = 60;
    return c;
}

class ShopRandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDataEvent::clear();
        auto& items = ItemXml::getInstance()->itemData;
        items.resize(kItem + 1, ITEM_DATA{});
        items[kItem].kindTag = 1;  // a synthesis item
        S::setRandomSource({lowest, halfOrMore, fixedSeed});
    }
    void TearDown() override {
        S::setRandomSource({});
        S::setTable({});
        S::initialize();
        UserDataEvent::clear();
        ItemXml::deleteInstance();
    }
};

TEST_F(ShopRandomTest, RollUsesCandidateRangesAndCategoryBonuses) {
    setPotential(5, 2, 5);    // grade 2, up to level 5
    setPotential(6, 3, -1);   // grade 3, no levels
    setPotential(7, 1, 9);    // grade 1
    setPotential(8, 8, 9);    // far above every range
    struct Case {
        const char* name;
        std::uint8_t rankBonus;
        std::uint8_t effectCountBonus;
        std::uint32_t expect[3][2];
    };
    // Fixed effect 100 first (its level plus the level bonus 2); drawn
    // potentials take the lowest level 4 plus 2, capped at their maximum.
    // With an extra rank of 1 the range 2..2 moves to 3..3 first, then the
    // range 2..2 itself is used.
    for (const Case& c : {Case{"no extra rank", 0, 1, {{100, 5}, {5, 5}, {S::kNone, 1}}},
                          Case{"extra rank", 1, 2, {{100, 5}, {6, 1}, {5, 5}}}}) {
        S::initialize();
        S::DevelopCategoryData& cat = *S::getDevelopCategoryData(3);
        cat.qualityBonus = 4;
        cat.effectCountBonus = c.effectCountBonus;
        cat.rankBonus = c.rankBonus;
        cat.effectLevelBonus = 2;
        S::RandomCandidate cand = candidate(0, 1);
        cand.word = 0x55;
        cand.category = 3;
        cand.effectCountMin = 1;
        cand.effectCountMax = 2;
        cand.rankMin = 2;
        cand.rankMax = 2;
        cand.levelMin = 4;
        cand.levelMax = 8;
        cand.fixedEffect[0] = {100, 3};
        cand.trait[0] = {50, 80};
        cand.trait[1] = {51, 20};
        cand.trait[3] = {53, 100};
        S::RandomItemData out{};
        S::rollRandomItem(cand, out);
        EXPECT_EQ(out.quality, 34) << c.name;
        EXPECT_EQ(out.word, 0x55) << c.name;
        EXPECT_EQ(out.itemTag, std::uint32_t(kItem)) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out.effect[k].id, c.expect[k][0]) << c.name << " slot " << k;
            EXPECT_EQ(out.effect[k].level, c.expect[k][1]) << c.name << " slot " << k;
        }
        EXPECT_EQ(out.trait[0], 50u) << c.name;
        EXPECT_EQ(out.trait[1], S::kNone) << c.name << ": a failed chance leaves the trait empty";
        EXPECT_EQ(out.trait[2], S::kNone) << c.name;
        EXPECT_EQ(out.trait[3], 53u) << c.name;
    }
}

TEST_F(ShopRandomTest, EffectCountNeverPassesThreeAndDrawsNoPotentialTwice) {
    setPotential(5, 2, 5);
    S::setTable({});
    S::initialize();
    S::RandomCandidate cand = candidate(0, 1);
    cand.effectCountMin = cand.effectCountMax = 7;
    cand.rankMin = cand.rankMax = 2;
    S::RandomItemData out{};
    S::rollRandomItem(cand, out);
    EXPECT_EQ(out.effect[0].id, 5u);
    EXPECT_EQ(out.effect[1].id, S::kNone) << "the list is used up after one potential";
    EXPECT_EQ(out.effect[2].id, S::kNone);
}

// Goods 0 and 1 sell random items from slots 3 and 4; goods 2 does not.
S::Table randomTable() {
    S::Table t;
    t.goods.resize(3);
    t.goods[0] = {1, 5, -1, -1, -1, -1, 3, S::kNoRandomItem, 0};
    t.goods[1] = {1, 5, -1, -1, -1, -1, 4, S::kNoRandomItem, 0};
    t.goods[2] = {1, 5, -1, -1, -1, -1, -1, S::kNoRandomItem, 0};
    t.candidates = {candidate(3, 2), candidate(4, 6)};
    t.candidates[1].itemTag = 7;
    t.maxLevel = 10;
    return t;
}

TEST_F(ShopRandomTest, NewGameAndLoadsRollRandomItems) {
    S::setTable(randomTable());
    S::initialize();
    EXPECT_EQ(S::getRandomItemData(3)->itemTag, std::uint32_t(kItem));
    EXPECT_EQ(S::getRandomItemData(3)->quality, 30);
    EXPECT_EQ(S::getStock(0), 2) << "the candidate's stock";
    EXPECT_EQ(S::getItemState(0), S::kRolled);
    EXPECT_EQ(S::getRandomItemData(4)->itemTag, 7u);
    EXPECT_EQ(S::getStock(2), 5) << "goods without random items keep the row's stock";
    EXPECT_TRUE(S::isRandomItemEmpty(5)) << "no candidate: stays empty";

    // A version-1 save with all-zero records and a short goods field: the
    // zero records are empty and rolled again, and the missing goods
    // records roll their random items at once.
    std::vector<S::RandomItemData> random(S::kRandomItemCount, S::RandomItemData{});
    std::vector<S::ItemData> goods(1, S::ItemData{1, 2, 0, 0, 0, 3});
    SaveImageWriter w(0, false);
    w.begin("shop");
    w.sized("random_item_data", random.data(), std::uint32_t(random.size() * sizeof(S::RandomItemData)), 1)
        .sized("item_data", goods.data(), std::uint32_t(goods.size() * sizeof(S::ItemData)), 1)
        .end();
    S block;
    const std::vector<std::uint8_t> bytes = w.bytes();
    SaveStream in(bytes);
    ASSERT_TRUE(UserDataBase::findEntry(in, S::kChunkName));
    ASSERT_TRUE(block.load(in));
    EXPECT_EQ(S::getRandomItemData(3)->itemTag, std::uint32_t(kItem)) << "an empty record is filled";
    EXPECT_EQ(S::getStock(0), 1) << "filling a record leaves the stored goods alone";
    EXPECT_EQ(S::getRandomItemData(4)->itemTag, 7u);
    EXPECT_EQ(S::getStock(1), 6) << "a missing goods record takes its candidate's stock";
    EXPECT_TRUE(S::isRandomItemEmpty(0)) << "a zero record without candidates is left empty";
}

TEST_F(ShopRandomTest, RestockingGoodsRollTheirRandomItemEachDay) {
    S::Table t = randomTable();
    t.goods[0].restock = true;
    S::setTable(t);
    S::initialize();
    S::sellStock(0, 2);
    S::getRandomItemData(3)->quality = 999;
    S::updateShopStock(1, 0);
    EXPECT_EQ(S::getStock(0), 0) << "no day passed";
    S::passDays(1);
    EXPECT_EQ(S::getStock(0), 2);
    EXPECT_EQ(S::getRandomItemData(3)->quality, 30) << "rolled again";
}

// Shop 4 holds twelve random goods (slots 0..11, stock 1 each) of which
// goods 10 and 11 are preferred, a sold-out one (12) and a goods of table
// 18, past the tables the display takes.
S::Table displayTable() {
    S::Table t;
    for (std::int32_t k = 0; k < 14; ++k) {
        S::GoodsRow r{4, 1, -1, -1, -1, -1, k == 13 ? 18 : k, S::kNoRandomItem, 0};
        r.preferred = k >= 10 && k < 12;
        t.goods.push_back(r);
        t.candidates.push_back(candidate(r.randomTable, k == 12 ? 0 : 1));
    }
    return t;
}

std::vector<std::int32_t> shownGoods(std::int32_t count) {
    std::vector<std::int32_t> out;
    for (std::int32_t g = 0; g < count; ++g)
        if (S::getItemData(g)->shown == 1) out.push_back(g);
    return out;
}

TEST_F(ShopRandomTest, RandomGoodsDisplayShowsNinePreferredFirst) {
    S::setTable(displayTable());
    S::initialize();
    const std::vector<std::int32_t> shown = shownGoods(14);
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_TRUE(std::count(shown.begin(), shown.end(), 10) && std::count(shown.begin(), shown.end(), 11))
        << "preferred goods always make it";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 12), 0) << "sold out";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 13), 0) << "table past the display's";
    S::updateRandomItemDisplay(4);
    EXPECT_EQ(shownGoods(14), shown) << "the same seed gives the same display";

    // Few enough goods: no shuffle, list order.
    S::Table few = displayTable();
    few.goods.resize(5);
    few.candidates.resize(5);
    S::setTable(few);
    S::initialize();
    EXPECT_EQ(shownGoods(5), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(S::getItemData(0)->shown, 1);
}

TEST_F(ShopRandomTest, PhantomDisplayKeepsOrderUpToTenElseTakesTenShuffled) {
    for (const std::int32_t goodsCount : {3, 10, 11, 15}) {
        S::Table t;
        for (std::int32_t k = 0; k < goodsCount; ++k) t.goods.push_back({6, 1, -1, -1, -1, -1, -1, S::kNoRandomItem, 0});
        t.goods.push_back({6, 1, -1, -1, -1, -1, 2, S::kNoRandomItem, 0});  // sells random items: never shown
        t.phantomDisplay = std::vector<std::int32_t>(S::kShopCount, -1);
        t.phantomDisplay[6] = 1;
        S::setTable(t);
        S::initialize();
        EXPECT_EQ(S::getPhantomShopDisplay(5), nullptr);
        const std::int32_t* d = S::getPhantomShopDisplay(6);
        ASSERT_NE(d, nullptr);
        std::vector<std::int32_t> entries(d, d + S::kPhantomDisplaySize);
        if (goodsCount <= 10) {
            std::vector<std::int32_t> expect(S::kPhantomDisplaySize, -1);
            for (std::int32_t k = 0; k < goodsCount; ++k) expect[std::size_t(k)] = k;
            EXPECT_EQ(entries, expect) << goodsCount;
        } else {
            const std::set<std::int32_t> distinct(entries.begin(), entries.end());
            EXPECT_EQ(distinct.size(), 10u) << goodsCount;
            EXPECT_LT(*distinct.rbegin(), goodsCount) << goodsCount << ": only goods without random items";
            EXPECT_GE(*distinct.begin(), 0) << goodsCount;
        }
    }
}

TEST_F(ShopRandomTest, ReplenishSaleListFollowsTheShopsGoods) {
    S::setTable(randomTable());
    S::initialize();
    S::addReplenishItem(ItemUnit(kItem));
    S::addReplenishItem(ItemUnit(7));
    std::vector<S::SaleItem> list;
    S::getReplenishItemList(list, 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, 3) << "after the shop's three goods";
    EXPECT_EQ(list[1].index, 4);
    EXPECT_EQ(list[1].item.getItemTag(), 7);
    EXPECT_EQ(list[0].kind, S::kReplenishSaleKind);
    EXPECT_EQ(list[0].price, S::calcItemUnitPrice(list[0].item));
    EXPECT_EQ(list[0].held, 0);
    list.clear();
    S::getReplenishItemList(list, 0);
    EXPECT_EQ(list[0].index, 0) << "an empty shop starts at 0";
}

TEST_F(ShopRandomTest, ExploreRefillAsksNothingWhileItemsKeepNoUseCount) {
    EXPECT_FALSE(S::isExploreEquipRefillNeeded()) << "toggle off";
    S::setDisplayToggle(true);
    EXPECT_FALSE(S::isExploreEquipRefillNeeded());
    EXPECT_EQ(S::calcExploreEquipRefillPrice(), 0u);
}

}  // namespace
