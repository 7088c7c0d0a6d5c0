#include "game/save/UserDataAlchemyTree.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/SaveImageWriter.h"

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

TEST_F(AlchemyTreeData, SaveThenLoadGivesTheSameData) {
    using T = UserDataAlchemyTree;
    T::addSkillPoint(1234);
    *T::getSkillState(0) = 0x0E24;
    *T::getSkillState(133) = 0x1A04;
    T::setFocusNode(65);
    UserDataAlchemyTree block;
    SaveStream out;
    UserDataBase::openEntry(out, "AlchemyTree");
    block.save(out);
    UserDataBase::closeEntry(out);
    T::resetData();
    SaveStream in(out.data);
    ASSERT_TRUE(UserDataBase::findEntry(in, "AlchemyTree"));
    EXPECT_TRUE(block.load(in));
    EXPECT_EQ(T::getSkillPoint(), 1234u);
    EXPECT_EQ(*T::getSkillState(0), 0x0E24);
    EXPECT_EQ(*T::getSkillState(133), 0x1A04);
    EXPECT_EQ(T::getFocusNode(), 65);
}

// Older saves: each row stores node 7's state in the layout of its version
// and gives the word it loads as.
TEST_F(AlchemyTreeData, OlderStateLayoutsConvert) {
    struct Case {
        const char* name;
        int version;  // -1: no "ver" field (read as version 0)
        std::vector<std::uint8_t> node7;
        std::uint16_t word;
    };
    const Case cases[] = {
        {"v3 open 2 -> 4, other bits kept", 3, {0x0E, 0x82}, 0x0E84},
        {"v3 open 1 -> 3", 3, {0x00, 0x01}, 0x0003},
        {"v3 open 3 -> 5", 3, {0x08, 0x03}, 0x0805},
        {"v2 acquired", 2, {6, 0x00}, 0x0E95},
        {"v2 acquired, gate not passed", 2, {6, 0x01}, 0x0C95},
        {"v2 unknown state, condition met", 2, {3, 0x02}, 0x0280},
        {"v2 force-opened flag", 2, {2, 0x08}, 0x0214},
        {"v1 linked, flags ignored", 1, {5, 0x09}, 0x0684},
        {"v1 out-of-range state", 1, {0x7F, 0x00}, 0x0200},
        {"no version field", -1, {4, 0x00}, 0x0284},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDataAlchemyTree::resetData();
        std::vector<std::uint8_t> states(268, 0);
        states[14] = c.node7[0];
        states[15] = c.node7[1];
        SaveImageWriter w(0, false);
        w.begin("AlchemyTree");
        if (c.version >= 0) {
            const std::uint16_t v = std::uint16_t(c.version);
            w.sized("ver", &v, 2, 2);
        }
        // Version 3 words lie big-endian like every 16-bit field; the byte
        // pairs of older versions lie as they are.
        w.sized("SkillState", states.data(), 268, 1);
        w.end();
        SaveStream in(w.bytes());
        ASSERT_TRUE(UserDataBase::findEntry(in, "AlchemyTree"));
        UserDataAlchemyTree block;
        block.load(in);
        EXPECT_EQ(*UserDataAlchemyTree::getSkillState(7), c.word);
        // Stored pairs of state 0 convert too: their gate counts as passed.
        EXPECT_EQ(*UserDataAlchemyTree::getSkillState(6), c.version == 3 ? 0 : 0x0200);
    }
}

TEST_F(AlchemyTreeData, ShortOldStateFieldConvertsOnlyStoredPairs) {
    std::vector<std::uint8_t> pairs = {6, 0, 6, 0};  // two nodes stored
    const std::uint16_t v = 2;
    SaveImageWriter w(0, false);
    w.begin("AlchemyTree").begin("ver").dataV(&v, 2, 2).end().sized("SkillState", pairs.data(), 4, 1).end();
    *UserDataAlchemyTree::getSkillState(2) = 0x0804;
    SaveStream in(w.bytes());
    ASSERT_TRUE(UserDataBase::findEntry(in, "AlchemyTree"));
    UserDataAlchemyTree block;
    block.load(in);
    EXPECT_EQ(*UserDataAlchemyTree::getSkillState(1), 0x0E95);
    EXPECT_EQ(*UserDataAlchemyTree::getSkillState(2), 0);
}

}  // namespace
