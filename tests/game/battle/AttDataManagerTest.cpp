#include <gtest/gtest.h>

#include <climits>

#include "game/battle/AttDataManager.h"

namespace {

using List = AttDataManager::ResistList;

TEST(AttDataManager, ResistanceIdsCoverTheirAttributes) {
    struct Row {
        std::uint32_t id;
        std::int32_t element, rank;
    };
    const Row rows[] = {{8, 2, 2},   {9, 2, 1},   {10, 2, -1}, {11, 0, 2},  {12, 0, 1},
                        {13, 0, -1}, {17, 2, 2},  {25, 4, -1}, {29, 6, 2},  {31, 6, -1},
                        {7, -1, 0},  {0, -1, 0},  {32, -1, 0}, {1000, -1, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(AttDataManager::getElement(r.id), r.element) << r.id;
        EXPECT_EQ(AttDataManager::getRank(r.id), r.rank) << r.id;
    }
    // The element group covers all four elements, the others one each.
    for (std::int32_t e = 2; e <= 5; ++e) EXPECT_EQ(AttDataManager::getRate(e, 9), 0.5f) << e;
    EXPECT_EQ(AttDataManager::getRate(1, 9), 1.0f);
    EXPECT_EQ(AttDataManager::getRate(6, 9), 1.0f);
    EXPECT_EQ(AttDataManager::getRate(-1, 9), 1.0f);
    EXPECT_EQ(AttDataManager::getRate(3, 22), 2.0f);
    EXPECT_EQ(AttDataManager::getRate(4, 22), 1.0f);
    EXPECT_EQ(AttDataManager::getRate(7, 31), 1.0f);
    EXPECT_TRUE(AttDataManager::isEqual(0.5f, 0.5f + 1e-6f));
    EXPECT_FALSE(AttDataManager::isEqual(0.5f, 0.5001f));
}

TEST(AttDataManager, AddingMovesTheAttributesRank) {
    struct Case {
        List before;
        std::uint32_t added;
        List after;
    };
    const Case cases[] = {
        {{12}, 12, {11}},      // halved twice: nullified
        {{12}, 13, {}},        // halved then doubled: back to nothing
        {{}, 13, {13}},
        {{13}, 13, {13}},      // doubling stays doubled
        {{11}, 11, {11}},      // nullified is the top
        {{}, 9, {18}},         // the group id acts on its lowest element
        {{20}, 12, {20, 12}},  // other attributes stay apart
        {{}, 7, {}},           // attack attributes carry no resistance
        {{}, 40, {}},
    };
    for (const Case& c : cases) {
        List list = c.before;
        AttDataManager::addAttD(c.added, list);
        EXPECT_EQ(list, c.after) << c.added;
    }
}

TEST(AttDataManager, RankChangesBySteps) {
    List list;
    AttDataManager::changeResistRank(list, 3, 5, true);  // limited to nullify
    EXPECT_EQ(list, (List{20}));
    AttDataManager::changeResistRank(list, 3, 1, false);
    EXPECT_EQ(list, (List{21}));
    AttDataManager::changeResistRank(list, 3, 4, false);  // below doubling stays doubled
    EXPECT_EQ(list, (List{22}));
    AttDataManager::changeResistRank(list, 3, INT_MAX, false);
    EXPECT_EQ(list, (List{22}));
    AttDataManager::changeResistRank(list, 3, 1, true);
    EXPECT_TRUE(list.empty());
    AttDataManager::changeResistRank(list, 3, INT_MAX, true);
    EXPECT_EQ(list, (List{20}));
    list.clear();
    AttDataManager::changeResistRank(list, 0, 0, true);
    AttDataManager::changeResistRank(list, 8, 1, true);
    AttDataManager::changeResistRank(list, 7, 1, true);  // no resistance ids for 7
    AttDataManager::changeResistRank(list, -1, 1, true);
    EXPECT_TRUE(list.empty());
}

}  // namespace

namespace {

TEST(AttDataManagerClasses, ClassesAndOrder) {
    EXPECT_TRUE(AttDataManager::isMainAtt(7));
    EXPECT_FALSE(AttDataManager::isMainAtt(8));
    EXPECT_TRUE(AttDataManager::isPhyOrMagic(1));
    EXPECT_TRUE(AttDataManager::isElementAtt(5));
    EXPECT_FALSE(AttDataManager::isElementAtt(6));
    EXPECT_EQ(AttDataManager::convertAttOrder(0), 4);
    EXPECT_EQ(AttDataManager::convertAttOrder(5), 3);
    EXPECT_EQ(AttDataManager::convertAttOrder(6), -1);
    EXPECT_TRUE(AttDataManager::isResistSubAtt(17));   // fire no effect
    EXPECT_TRUE(AttDataManager::isResistSubAtt(18));   // fire half
    EXPECT_FALSE(AttDataManager::isResistSubAtt(19));  // fire weak
    EXPECT_FALSE(AttDataManager::isResistSubAtt(7));
    for (int i = 0; i < 50; ++i) {
        const std::int32_t e = AttDataManager::getRandomSubAttA();
        EXPECT_TRUE(e >= 2 && e <= 5) << e;
    }
}

TEST(AttDataManagerClasses, CountResistedAttributes) {
    EXPECT_EQ(AttDataManager::countResistedAtts({18, 19}), 0);
    EXPECT_EQ(AttDataManager::countResistedAtts({8}), 4);
    EXPECT_EQ(AttDataManager::countResistedAtts({12, 17, 17}), 2);
    EXPECT_EQ(AttDataManager::countResistedAtts({13, 0, 7}), 0);
}

}  // namespace
