// A random skill through the action flow: the drawn skill's wait and
// performance follow the random skill's own performance, and its use is
// reported.
#include "game/battle/BtlActionFixture.h"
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

}  // namespace
