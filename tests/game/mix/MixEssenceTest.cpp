#include <gtest/gtest.h>

#include <vector>

#include "game/mix/MixEssence.h"
#include "game/mix/MixRingBonus.h"
#include "game/mix/MixTestFixture.h"
#include "game/mix/MixingItem.h"

namespace mixtest_mix_essence_test {

using mixtest::Attrs;
using mixtest::Row;

using Mix::EssenceBaseData;
using Mix::EssenceDataManager;

class MixEssenceTest : public mixtest::MixTest {
protected:
    void SetUp() override {
        MixTest::SetUp();
        for (int i = 0; i < 30; ++i)
            essences.push_back({{"base", "MIX_ESSENCE_EFFECT_BASE_QUALITY"}, {"param1", std::to_string(i)}});
    }
    void effect(int i, const char* base, const Attrs& more = {}) {
        essences[std::size_t(i)] = {{"base", std::string("MIX_ESSENCE_EFFECT_BASE_") + base}};
        essences[std::size_t(i)].insert(essences[std::size_t(i)].end(), more.begin(), more.end());
    }
    // Item `tag` as an essence item of effect `index`.
    void essenceItem(int tag, int index) {
        char name[40];
        std::snprintf(name, sizeof name, "MIX_ESSENCE_EFFECT_GEN_%02d", index);
        if (index == 0) std::snprintf(name, sizeof name, "MIX_ESSENCE_EFFECT_CHANGE_FIRE");
        item(tag, {{"essence", name}, {"kindTag", "ITEM_KIND_EXPENDABLE"}});  // stacks
    }
    static std::vector<int> kinds(const std::vector<EssenceBaseData>& list) {
        std::vector<int> out;
        for (const EssenceBaseData& e : list) out.push_back(e.kind * 100 + e.param1);
        return out;
    }
};

TEST_F(MixEssenceTest, JointsExpandBreadthFirstWithTheTargetOfThePlacedEssence) {
    effect(0, "JOINT", {{"param1", "3"}, {"param2", "MIX_ESSENCE_EFFECT_GEN_07"}, {"param3", "-1"}});
    effect(3, "JOINT", {{"param1", "5"}, {"param2", "6"}});
    effect(7, "FILL", {{"param1", "2"}});
    // A joint that names itself must end, not queue for ever.
    effect(9, "JOINT", {{"param1", "9"}, {"param2", "10"}});
    effect(10, "BOOST", {{"param1", "1"}});
    ASSERT_TRUE(loadAll());
    std::vector<EssenceBaseData> list;
    EssenceDataManager::AddEssenceBaseDataList(4, 0, list);
    EXPECT_EQ(kinds(list), (std::vector<int>{302, 1305, 1306, 2600}));
    for (std::size_t i = 0; i + 1 < list.size(); ++i) EXPECT_EQ(list[i].target, 4);
    EXPECT_EQ(list.back().target, -1);

    list.clear();
    EssenceDataManager::AddEssenceBaseDataList(2, 9, list);
    EXPECT_EQ(kinds(list), (std::vector<int>{901, 2600}));
    list.clear();
    EssenceDataManager::AddEssenceBaseDataList(2, 30, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(MixEssenceTest, BonusesApplyPerRingAndTheElementConditionSeesTheEarlierEssences) {
    effect(0, "CHANGE_ELEMENT", {{"param1", "2"}, {"isAll", "true"}});
    effect(1, "REMOVE_LIMIT", {{"param1", "2"}});
    effect(2, "QUALITY", {{"param1", "5"}, {"param2", "10"}, {"param3", "1"}});
    effect(3, "QUALITY", {{"param1", "1"}, {"param2", "2"}, {"param3", "3"}});
    effect(4, "FILL", {{"param1", "2"}});
    effect(5, "FIX_HP", {{"param1", "30"}, {"param2", "5"}, {"isAll", "true"}});
    effect(6, "RECOVERY", {{"param1", "1"}, {"param2", "20"}, {"isAll", "true"}});
    ASSERT_TRUE(loadAll());

    std::vector<EssenceBaseData> list;
    EssenceDataManager::AddEssenceBaseDataList(-1, 0, list);  // every ring becomes thunder
    EssenceDataManager::AddEssenceBaseDataList(7, 1, list);   // thunder condition: passes now
    EssenceDataManager::AddEssenceBaseDataList(7, 2, list);
    EssenceDataManager::AddEssenceBaseDataList(7, 3, list);
    EssenceDataManager::AddEssenceBaseDataList(8, 4, list);
    EssenceDataManager::AddEssenceBaseDataList(-1, 5, list);
    EssenceDataManager::AddEssenceBaseDataList(-1, 6, list);

    Mix::RingBonus bonus[32];
    Mix::RingBonus* rings[32];
    for (int r = 0; r < 32; ++r) {
        bonus[r].Clear(0);
        rings[r] = &bonus[r];
    }
    EssenceDataManager::GetEssenceBonusParameter(list, rings);
    EXPECT_EQ(bonus[7].element, 2);
    EXPECT_EQ(bonus[7].levelLimitExtension, 1);
    EXPECT_EQ(bonus[7].values[Mix::RingBonus::kQuality].add, 6);
    EXPECT_EQ(bonus[7].values[Mix::RingBonus::kQuality].percent, 12);
    EXPECT_EQ(bonus[7].condition[Mix::RingBonus::kCondQuality], 3);  // the later one's
    EXPECT_EQ(bonus[8].fill, 2);
    EXPECT_TRUE(bonus[8].qualityUnlock);
    EXPECT_EQ(bonus[3].levelLimitExtension, 0);
    EXPECT_EQ(bonus[3].element, 2);

    std::int32_t pairs[9][2] = {};
    EssenceDataManager::GetEssenceAllParameter(list, pairs);
    EXPECT_EQ(pairs[3][0], 30);
    EXPECT_EQ(pairs[3][1], 5);
    EXPECT_EQ(pairs[8][0], 1);
    EXPECT_EQ(pairs[8][1], 20);
    EXPECT_EQ(pairs[0][0], 0);

    rings[5] = nullptr;
    Mix::RingBonus untouched = bonus[7];
    list.push_back({Mix::EssenceBaseData{4, 0, 0, 0, 7}});
    EssenceDataManager::GetEssenceBonusParameter(list, rings);
    EXPECT_EQ(bonus[7].levelLimitExtension, untouched.levelLimitExtension);
    EXPECT_NE(capture.text().find("GetEssenceBonusParameter"), std::string::npos);
}

TEST_F(MixEssenceTest, TheListSortsByPriorityAndDropsPlacedStacks) {
    effect(0, "FILL", {{"pri", "5"}});
    effect(1, "FIX_HP", {{"pri", "5"}, {"isAll", "true"}});
    effect(2, "FILL", {{"pri", "1"}});
    essenceItem(30, 0);
    essenceItem(31, 1);
    essenceItem(20, 0);
    essenceItem(32, 2);
    item(40, {{"kindTag", "ITEM_KIND_MATERIAL"}});
    ASSERT_TRUE(loadAll());
    const ItemBoxUnit two = own(30, 2);
    own(31, 1);
    own(20, 1);
    own(32, 1);
    own(40, 1);

    MixingItem made;
    made.initialize();
    made.changeRecipe(0);
    EssenceDataManager manager(&made);
    manager.MakeEssenceList();
    std::vector<int> order;
    for (const Mix::Essence& e : manager.GetList()) order.push_back(e.m_box.unit->getItemTag());
    EXPECT_EQ(order, (std::vector<int>{32, 20, 30, 31}));

    Mix::RingData plain;
    Mix::RingData recipeRing;
    recipeRing.type = Mix::RingData::kTypeRecipe;
    std::vector<ItemBoxUnit> out;
    manager.GetEssenceListAsItem(nullptr, true, 40, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].unit->getItemTag(), 31);
    manager.GetEssenceListAsItem(&recipeRing, true, 40, out);
    EXPECT_EQ(out.size(), 1u);
    manager.GetEssenceListAsItem(&recipeRing, false, 40, out);
    EXPECT_TRUE(out.empty());
    manager.GetEssenceListAsItem(&plain, false, 40, out);
    EXPECT_EQ(out.size(), 3u);
    manager.GetEssenceListAsItem(&plain, false, 950, out);
    EXPECT_TRUE(out.empty());

    made.addEssenceMat(two, 3);
    std::vector<Mix::Essence> listed;
    manager.GetEssenceList(&plain, false, 40, listed);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[2].m_used_count, 1);
    EXPECT_TRUE(manager.HasUsableEssence(&plain, false, 40));
    made.addEssenceMat(two, 4);
    manager.GetEssenceList(&plain, false, 40, listed);
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(manager.FindEssence(31)->m_index, 1);
    EXPECT_EQ(manager.FindEssence(40), nullptr);
}

TEST_F(MixEssenceTest, UsableEssencesNeedAnUnplacedItemOrASpareUnit) {
    effect(0, "FILL");
    essenceItem(30, 0);
    item(40, {{"kindTag", "ITEM_KIND_MATERIAL"}});
    ASSERT_TRUE(loadAll());
    const ItemBoxUnit one = own(30, 1);
    MixingItem made;
    made.initialize();
    made.changeRecipe(0);
    EssenceDataManager manager(&made);
    manager.MakeEssenceList();
    Mix::RingData ring;
    EXPECT_TRUE(manager.HasUsableEssence(&ring, false, 40));
    EXPECT_FALSE(manager.HasUsableEssence(nullptr, true, 40));  // no whole-field essence
    made.addEssenceMat(one, 2);
    EXPECT_FALSE(manager.HasUsableEssence(&ring, false, 40));
    one.unit->setNum(2);
    EXPECT_TRUE(manager.HasUsableEssence(&ring, false, 40));
}

}  // namespace mixtest_mix_essence_test
