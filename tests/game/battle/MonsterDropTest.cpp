// Monster drops and treasures over tables set up in memory: weighted draws,
// swapped draw ranges, empty and all-zero treasures, effect sets, potential
// counts and levels, and the all-zero potential groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../item/ItemTestFixture.h"
#include "engine/core/Random.h"
#include "game/battle/MonsterDrop.h"
#include "game/data/battle/EnemyXml.h"
#include "game/item/ItemUnit.h"

namespace {

constexpr std::int32_t kDropItemA = 1;
constexpr std::int32_t kDropItemB = 2;
constexpr std::int32_t kDropItemC = 3;

DropSlot dropEntry(std::int32_t item, std::int32_t rate = 0) {
    DropSlot s{};
    s.item = item;
    s.rate = rate;
    s.qualityMin = s.qualityMax = 10;
    s.potentialMin = 0;
    s.potentialMax = -1;  // no grade range: no candidates from the table
    s.potentialNumMin = s.potentialNumMax = 0;
    s.potentialLvMin = s.potentialLvMax = 1;
    s.potentialGroup = -1;
    s.factor = 0;
    s.eff = -1;
    return s;
}

TreasureEntry treasure(std::vector<DropSlot> entries, std::int32_t numMin, std::int32_t numMax) {
    TreasureEntry t{};
    t.moneyMin = 100;
    t.moneyMax = 100;
    t.numMin = numMin;
    t.numMax = numMax;
    for (DropSlot& s : t.slots) s = dropEntry(-1);
    for (std::size_t i = 0; i < entries.size(); ++i) t.slots[i] = entries[i];
    return t;
}

class MonsterDropTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        auto& items = tables.table[ItemXml::kSlotItemData];
        for (std::int32_t tag : {kDropItemA, kDropItemB, kDropItemC})
            items[tag] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_ORE"}};
        auto& pots = tables.table[ItemXml::kSlotPotential];
        pots[0] = {{"grade", "1"}, {"mat", "1"}};
        for (std::int32_t p : {5, 6, 7}) pots[p] = {{"grade", "5"}, {"mat", "1"}, {"give_range", "1"}};
        ASSERT_TRUE(load());
        EnemyXml::destroyInstance();
        randSeed(1234);
    }
    void TearDown() override {
        EnemyXml::destroyInstance();
        ItemTest::TearDown();
    }
    void setTreasure(std::int32_t index, const TreasureEntry& t) {
        auto& rows = EnemyXml::getInstance()->treasures;
        if (rows.size() <= std::size_t(index)) rows.resize(std::size_t(index) + 1, treasure({}, 0, 0));
        rows[std::size_t(index)] = t;
    }
};

TEST_F(MonsterDropTest, WeightsDecideTheDrawAndAZeroWeightIsNeverDrawn) {
    const TreasureEntry t = treasure({dropEntry(kDropItemA, 50), dropEntry(kDropItemB, 49),
                                      dropEntry(kDropItemC, 1), dropEntry(kDropItemC, 0)},
                                     1, 1);
    std::int32_t counts[4] = {};
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        std::vector<std::int32_t> drawn;
        MonsterDrop::chooseTreasureItem(&t, drawn);
        ASSERT_EQ(drawn.size(), 1u);
        ++counts[drawn[0]];
    }
    EXPECT_NEAR(counts[0], kDraws / 2, kDraws / 50);
    EXPECT_NEAR(counts[1], kDraws * 49 / 100, kDraws / 50);
    EXPECT_NEAR(counts[2], kDraws / 100, kDraws / 200);
    EXPECT_EQ(counts[3], 0);
}

TEST_F(MonsterDropTest, DrawCountsFollowTheRangeInEitherOrderAndAllZeroWeightsDrawNothing) {
    const TreasureEntry swapped = treasure({dropEntry(kDropItemA, 10)}, 3, 1);
    bool seen[4] = {};
    for (int i = 0; i < 300; ++i) {
        std::vector<std::int32_t> drawn;
        MonsterDrop::chooseTreasureItem(&swapped, drawn);
        ASSERT_GE(drawn.size(), 1u);
        ASSERT_LE(drawn.size(), 3u);
        seen[drawn.size()] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]);

    const TreasureEntry zero = treasure({dropEntry(kDropItemA, 0), dropEntry(kDropItemB, 0)}, 5, 9);
    std::vector<std::int32_t> drawn;
    MonsterDrop::chooseTreasureItem(&zero, drawn);
    EXPECT_TRUE(drawn.empty());
    // Weights below zero count as nothing, so the walk cannot run past the
    // candidates.
    const TreasureEntry negative = treasure({dropEntry(kDropItemA, -5), dropEntry(kDropItemB, 3)}, 4, 4);
    MonsterDrop::chooseTreasureItem(&negative, drawn);
    EXPECT_EQ(drawn, (std::vector<std::int32_t>{1, 1, 1, 1}));
    // A missing row is reported and draws nothing.
    drawn.clear();
    MonsterDrop::chooseTreasureItem(nullptr, drawn);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(count("MonsterDrop::chooseTreasureItem"), 1);
}

TEST_F(MonsterDropTest, ATreasureWritesItsMoneyAndAddsItsDrawnItems) {
    setTreasure(4, treasure({dropEntry(kDropItemB, 1)}, 2, 2));
    setTreasure(5, treasure({}, 1, 3));  // every entry empty
    std::vector<ItemUnit> list;
    std::int32_t money = 7;
    MonsterDrop::addTreasure(MonsterDrop::kFirstTreasureItem + 4, list, &money);
    EXPECT_EQ(money, 100);  // written, not added
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].getItemTag(), kDropItemB);
    EXPECT_EQ(list[0].getQuality(), 10);

    // Out-of-range and missing treasures give nothing and leave the money.
    money = 3;
    MonsterDrop::addTreasure(MonsterDrop::kLastTreasureItem + 1, list, &money);
    MonsterDrop::addTreasure(MonsterDrop::kFirstTreasureItem + 200, list, &money);
    EXPECT_EQ(money, 3);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(MonsterDrop::isTreasureIndex(215));
    EXPECT_FALSE(MonsterDrop::getTreasureMoney(215, &money));

    // A treasure without items still writes its money.
    MonsterDrop::addTreasure(MonsterDrop::kFirstTreasureItem + 5, list, &money);
    EXPECT_EQ(money, 100);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(MonsterDropTest, EffectSetSlotsKeepTheOldEffectOnceInCountPlusOne) {
    DropEffRow row{};
    for (std::int32_t& e : row.eff) e = -1;
    row.eff[0] = 40;  // slot 0: {40, -1, -1, -1}
    row.eff[4] = 41;  // slot 1: {41, 42, -1, -1}
    row.eff[5] = 42;
    EnemyXml::getInstance()->dropEffs.push_back(row);
    std::int32_t slot0Set = 0;
    std::int32_t slot1[3] = {};
    constexpr int kRuns = 3000;
    for (int i = 0; i < kRuns; ++i) {
        ItemUnit item(kDropItemA);
        item.setEff(0u, -1, false);
        item.setEff(1u, -1, false);
        MonsterDrop::setDropEff(item, 0);
        slot0Set += item.getEff(0) == 40;
        const std::int32_t e1 = item.getEff(1);
        ++slot1[e1 == 41 ? 0 : (e1 == 42 ? 1 : 2)];
        EXPECT_EQ(item.getEff(2), -1);
    }
    EXPECT_NEAR(slot0Set, kRuns / 2, kRuns / 20);
    for (std::int32_t n : slot1) EXPECT_NEAR(n, kRuns / 3, kRuns / 20);
    // A missing row changes nothing.
    ItemUnit item(kDropItemA);
    item.setEff(0u, 9, false);
    MonsterDrop::setDropEff(item, 3);
    EXPECT_EQ(item.getEff(0), 9);
}

TEST_F(MonsterDropTest, PotentialsFillFreeSlotsWithoutRepeatsAndLevelsStayWithin1To99) {
    DropSlot entry = dropEntry(kDropItemA);
    entry.potentialMin = 5;
    entry.potentialMax = 5;
    entry.potentialNumMin = entry.potentialNumMax = 3;
    entry.potentialLvMin = 0;
    entry.potentialLvMax = 150;
    for (int i = 0; i < 50; ++i) {
        ItemUnit item(kDropItemA);
        MonsterDrop::addPotential(item, entry, true);
        std::vector<std::int32_t> tags;
        for (std::uint32_t s = 0; s < 3; ++s) {
            tags.push_back(item.getPotentialTag(s, false));
            EXPECT_GE(item.getPotentialLevel(s, false), 1);
            EXPECT_LE(item.getPotentialLevel(s, false), 99);
        }
        std::sort(tags.begin(), tags.end());
        EXPECT_EQ(tags, (std::vector<std::int32_t>{5, 6, 7}));
    }
    // Two potentials already there: one more at most, and none when the
    // candidates are only those two.
    ItemUnit two(kDropItemA);
    two.setPotential(0, 5, 1);
    two.setPotential(1, 6, 1);
    MonsterDrop::addPotential(two, entry, true);
    EXPECT_EQ(two.getPotentialTag(2, false), 7);
    ItemUnit only(kDropItemA);
    only.setPotential(0, 5, 1);
    only.setPotential(1, 7, 1);
    DropSlot narrow = entry;
    narrow.potentialMin = narrow.potentialMax = 9;  // no table candidates
    MonsterDrop::addPotential(only, narrow, true);
    EXPECT_EQ(only.getPotentialTag(2, false), -1);
}

TEST_F(MonsterDropTest, PotentialGroupsAreAllZeroSoGroupsOfferPotentialZero) {
    ItemUnit item(kDropItemA);
    std::vector<std::int32_t> list;
    MonsterDrop::addPotentialGroup(list, -1, item, true);
    EXPECT_TRUE(list.empty());
    MonsterDrop::addPotentialGroup(list, 3, item, false);
    EXPECT_EQ(list, std::vector<std::int32_t>(10, 0));
    // Above 36 the one group read starts with -1, which is kept like any
    // number up to 341.
    list.clear();
    MonsterDrop::addPotentialGroup(list, 40, item, false);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], -1);
    // With the filter on, potential 0 must fit the item's class.
    list.clear();
    MonsterDrop::addPotentialGroup(list, 3, item, true);
    for (std::int32_t p : list) EXPECT_EQ(p, 0);
}

TEST_F(MonsterDropTest, SpecialDropsNeedATreasureAndAnEmptyTreasureAddsNothing) {
    setTreasure(5, treasure({}, 1, 3));
    DropEntry drops;
    drops.slots = {dropEntry(kDropItemA, 100), dropEntry(-1),
                   dropEntry(MonsterDrop::kFirstTreasureItem + 5, 100)};
    drops.spItems = {MonsterDrop::kFirstTreasureItem + 5, kDropItemB, -1, -1, -1};
    EnemyXml& xml = *EnemyXml::getInstance();
    xml.drops.push_back(drops);
    MonsterRecord monster;
    MonsterStatus status;
    status.drop = 0;
    monster.statuses.push_back(status);
    xml.monsters.push_back(monster);

    std::vector<ItemUnit> list;
    std::int32_t money = 0;
    EXPECT_FALSE(MonsterDrop::createSpDrop(0, 0, 0, list, &money));
    EXPECT_EQ(money, 100);  // written even though nothing was drawn
    EXPECT_FALSE(MonsterDrop::createSpDrop(0, 0, 1, list, &money));
    EXPECT_EQ(count("SpDrop is not TreasureTag."), 1);
    EXPECT_FALSE(MonsterDrop::createSpDrop(0, 0, 2, list, &money));

    std::vector<ItemUnit> treasures;
    EXPECT_TRUE(MonsterDrop::dropItem(0, 0, 0, list, treasures, &money));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].getItemTag(), kDropItemA);
    EXPECT_FALSE(MonsterDrop::dropItem(0, 0, 1, list, treasures, &money));
    EXPECT_TRUE(MonsterDrop::dropItem(0, 0, 2, list, treasures, &money));
    EXPECT_FALSE(MonsterDrop::dropItem(0, 0, 3, list, treasures, &money));
    EXPECT_FALSE(MonsterDrop::dropItem(5, 0, 0, list, treasures, &money));
}

}  // namespace
