// The performance starter: the set-performer list around a common
// performance, the waits, and the words of the built-in lists.
#include "game/battle/BtlActionFixture.h"

namespace {

using namespace actiontest;

class ExecMacroTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        hero = add(0, 0.0f, 0.0f);
        slime = add(1, 0.0f, 500.0f);
        putPerformance("skill/SKILL_COMMON_SYSTEM_CAMERA_FRONT.ebd", {kMark, 347, kEnd});
    }
    // A battle mode among the running modes.
    void addBattleMode() { modes->stackCondPush(1, new GameModeBase(modes.get(), 1)); }
    void pump() {
        for (int i = 0; i < 5; ++i) modes->animate(kFrame);
    }
    Fighter* hero = nullptr;
    Fighter* slime = nullptr;
};

TEST_F(ExecMacroTest, ThePerformerIsSetBeforeTheCommonPerformanceEitherWay) {
    const std::string setHero = "default " + std::to_string(hero->getBtlId());
    // Behind the queued events, without a battle mode: no wait.
    BtlExecMacro::commonSkill(BtlExecMacro::TAG_CAMERA_FRONT, hero, false, true);
    EXPECT_TRUE(log.empty());
    pump();
    EXPECT_EQ(log, (std::vector<std::string>{setHero, "mark 347"}));

    // In front, with a battle mode: the list started after the file runs
    // first, and the call waits.
    log.clear();
    addBattleMode();
    BtlExecMacro::commonSkill(BtlExecMacro::TAG_CAMERA_FRONT, hero, true, true);
    EXPECT_EQ(log, (std::vector<std::string>{setHero, "mark 347"}));
    EXPECT_FALSE(modes->getEventManager()->isEventExec());
}

TEST_F(ExecMacroTest, TagsPathsAndFallbackChoices) {
    EXPECT_STREQ(BtlExecMacro::getSkillMacroTagName(350), "SKILL_COMMON_SYSTEM_TEST");
    EXPECT_STREQ(BtlExecMacro::getSkillMacroTagName(348), "SKILL_COMMON_SYSTEM_CAMERA_FRONT_JUST");
    EXPECT_STREQ(BtlExecMacro::getSkillMacroTagName(352), "");
    EXPECT_STREQ(BtlExecMacro::getPerformerTag(0, 10), "MissingNumber");
    EXPECT_STREQ(BtlExecMacro::getPerformerTag(1, 140), "MissingNumber");
    EXPECT_EQ(BtlExecMacro::numberedPath("MONSTER_X", 53), "skill/SKILL_MONSTER_X_53.ebd");
    EXPECT_FALSE(BtlExecMacro::checkEventFile(""));
    EXPECT_FALSE(BtlExecMacro::checkEventFile(nullptr));
    EXPECT_TRUE(BtlExecMacro::checkEventFile("skill/SKILL_COMMON_SYSTEM_CAMERA_FRONT.ebd"));

    // The numbered performance: own file, else the marker, else the test.
    putPerformance(BtlExecMacro::numberedPath(BtlExecMacro::getPerformerTag(1, 0), 20), {kMark, 20, kEnd});
    putPerformance(BtlExecMacro::kMarkerFile, {kMark, 351, kEnd});
    putPerformance(BtlExecMacro::kTestFile, {kMark, 350, kEnd});
    BtlExecMacro::numbered(slime, BtlExecMacro::NUM_WAIT);
    BtlExecMacro::numbered(slime, BtlExecMacro::NUM_ESCAPE);
    removePerformance(BtlExecMacro::kMarkerFile);
    BtlExecMacro::numbered(slime, BtlExecMacro::NUM_ESCAPE);
    // The waiting performance plays only for a living character.
    slime->setFlag(btl::STATE_ALIVE, false);
    BtlExecMacro::numbered(slime, BtlExecMacro::NUM_WAIT);
    EXPECT_EQ(log, (std::vector<std::string>{"mark 20", "mark 351", "mark 350"}));
    // Party members are refused the monster-only performances.
    BtlExecMacro::commonSkillUseOnly(hero);
    EXPECT_NE(fieldtest::capturedLog().find("BtlExecMacro::commonSkillUseOnly"), std::string::npos);
}

TEST_F(ExecMacroTest, BuiltInListsBindTheCharacterToSlot59) {
    const std::uint32_t id = std::uint32_t(slime->getBtlId());
    EXPECT_EQ(BtlExecMacro::bindWords(slime, {0x730000BDu, 10063}),
              (std::vector<std::uint32_t>{0x78000006u, 59, id, 0x730000BDu, 10063, 0x78000006u, 59,
                                          0xFFFFFFFFu, kEnd}));
    // The idle motion leads with the guard motion while guarding, with the
    // standing motion of an unbroken monster otherwise.
    slime->setFlag(btl::STATE_GUARD, true);
    BtlExecMacro::idleMotionMacro(slime);
    slime->setFlag(btl::STATE_GUARD, false);
    BtlExecMacro::idleMotionMacro(slime);
    std::vector<std::string> leads;
    for (const std::string& line : log)
        if (line.rfind("7300002C 10063", 0) == 0 && line.find(" -1 0") != std::string::npos) leads.push_back(line);
    EXPECT_EQ(leads, (std::vector<std::string>{"7300002C 10063 1100 -1 0", "7300002C 10063 1010 -1 0"}));
    // A monster is hidden through the list; a party member is not.
    log.clear();
    BtlExecMacro::hideMacro(hero);
    BtlExecMacro::hideMacro(slime);
    EXPECT_EQ(log, std::vector<std::string>{"73000037 10063 0"});
}

}  // namespace
