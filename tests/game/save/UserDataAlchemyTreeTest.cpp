#include "game/save/UserDataAlchemyTree.h"

#include <gtest/gtest.h>

namespace {

class AlchemyTreeData : public ::testing::Test {
protected:
    void SetUp() override { UserDataAlchemyTree::resetData(); }
    void TearDown() override { UserDataAlchemyTree::resetData(); }
};

TEST_F(AlchemyTreeData, SkillPointsStayInsideTheirRange) {
    using T = UserDataAlchemyTree;
    EXPECT_EQ(T::addSkillPoint(0), 0u);
    EXPECT_EQ(T::addSkillPoint(-5), 0u);
    EXPECT_EQ(T::addSkillPoint(500), 500u);
    EXPECT_EQ(T::addSkillPoint(99600), 99499u);  // only what fits under the cap
    EXPECT_EQ(T::getSkillPoint(), 99999u);
    T::setSkillPoint(30);
    T::subSkillPoint(10);
    EXPECT_EQ(T::getSkillPoint(), 20u);
    T::subSkillPoint(50);  // more than is held
    EXPECT_EQ(T::getSkillPoint(), 0u);
}

TEST_F(AlchemyTreeData, BonusesStatesAndFocus) {
    using T = UserDataAlchemyTree;
    T::addSkillBonus(2, 5);
    T::addSkillBonus(2, 30);
    T::addSkillBonus(11, 7);
    T::addSkillBonus(-1, 7);
    EXPECT_EQ(T::getSkillBonus(2), 35);
    EXPECT_EQ(T::getSkillBonus(11), 0);
    T::addSkillBonus(0, 0x8000);  // 16-bit totals wrap
    EXPECT_EQ(T::getSkillBonus(0), -32768);
    EXPECT_EQ(T::getSkillState(-1), nullptr);
    EXPECT_EQ(T::getSkillState(134), nullptr);
    ASSERT_NE(T::getSkillState(133), nullptr);
    *T::getSkillState(133) = 0x0804;
    EXPECT_EQ(*T::getSkillState(133), 0x0804);
    EXPECT_EQ(T::getFocusNode(), -1);
    T::setFocusNode(12);
    EXPECT_EQ(T::getFocusNode(), 12);
}

}  // namespace
