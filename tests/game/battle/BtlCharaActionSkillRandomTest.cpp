// A random skill through the action flow: the drawn skill's wait and
// performance follow the random skill's own performance, and its use is
// reported.
#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlCharaAction.h"
#include "game/store/AchievementManager.h"

namespace {

using namespace actiontest;

class RandomSkillTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        // Skill 0 turns into skill 1 (wait 40, its own performance).
        SkillXml::destroyInstance();
        files.put(std::string(SkillXml::kSkillPath) + ".e",
                  enemytest::encoded(fieldtest::table(
                      {std::string(kSkillRows[0]) +
                           R"( macro="skill/RANDOM.ebd" act_tag_0="ACT_SKILL_RANDOM" param_min_0_0="1" param_max_0_0="1")",
                       std::string(kSkillRows[1]) + R"( macro="skill/DRAWN.ebd")"})));
        ASSERT_TRUE(SkillXml::getInstance()->loadAll());
        putPerformance("skill/RANDOM.ebd", {kMark, 70, kEnd});
        putPerformance("skill/DRAWN.ebd", {kMark, 71, kHit, 10000, 0, kEnd});
        AchievementManager::getInstance()->clearBattleReports();
    }
    void TearDown() override {
        AchievementManager::getInstance()->clearBattleReports();
        ActionFlowTest::TearDown();
    }
};

TEST_F(RandomSkillTest, TheDrawnSkillPlaysAfterTheRandomSkillsOwnPerformance) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* slime = add(1, 0.0f, 100.0f);
    // The player's own character: its attack chain waits for input.
    battle.getCharaMgr()->setControlBC(hero);
    hero->actions().pushCommand(command(btl::CMD_SKILL, 0, slime, 5));
    runUntilIdle(hero);

    std::vector<std::string> marks;
    for (const std::string& line : log)
        if (line.rfind("mark", 0) == 0 || line == "hit") marks.push_back(line);
    EXPECT_EQ(marks, (std::vector<std::string>{"mark 70", "mark 71", "hit"}));
    EXPECT_EQ(slime->getParam(btl::PARAM_HP), 90);
    // The drawn skill's wait (40, raised to the least wait 50).
    ASSERT_EQ(turns.turnEnds.size(), 1u);
    EXPECT_FLOAT_EQ(turns.turnEnds[0].wait, 50.0f);
    const AchievementManager::SkillReport& report = AchievementManager::getInstance()->getLastSkillReport();
    EXPECT_EQ(report.skill, 1u);
    EXPECT_TRUE(report.party);
}

TEST_F(RandomSkillTest, TheDrawnSkillIsThePresentSkillUntilAnItemActionIsMade) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    EXPECT_EQ(hero->getPresentSkillId(), -1);
    BtlCharaActionSkill random(hero, 2, 0, nullptr, 1);
    EXPECT_EQ(random.activeSkillId, 1);
    EXPECT_EQ(hero->getPresentSkillId(), 1);
    // The drawn skill is performed with its own file.
    ASSERT_NE(random.macroData, nullptr);
    EXPECT_STREQ(random.macroData, "skill/DRAWN.ebd");
    // An ordinary skill leaves it; an item action clears it.
    BtlCharaActionSkill plain(hero, 2, 1, nullptr, 2);
    EXPECT_EQ(plain.macroData, nullptr);
    EXPECT_EQ(hero->getPresentSkillId(), 1);
    BtlCharaActionItem item(hero, 0, nullptr, 3);
    EXPECT_EQ(hero->getPresentSkillId(), -1);
    // Without an item (no use data) the range is none; while a present
    // skill is set, the range is the skill's.
    EXPECT_EQ(item.getRange(), -1);
    hero->setPresentSkillId(1);
    EXPECT_EQ(item.getRange(), SkillUtil::getRange(1));
}

}  // namespace
