// The battle results' arithmetic (experience with the tactics bonus, money
// with the difficulty and hideout bonus, gold coins, CC recovery, core
// shards), level-ups from experience, and the battle state stack's change
// requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlState.h"
#include "game/battle/BtlStates.h"
#include "game/chara/Party.h"
#include "game/data/GameDiag.h"
#include "platform/DebugOutput.h"

namespace {

TEST(BtlResultArithmeticTest, ExperienceWithTheTacticsBonus) {
    struct Case {
        std::int32_t base;
        float rate;
        std::int32_t tactics;
        std::int32_t total;
        std::int32_t bonus;
    };
    const Case cases[] = {
        {0, 1.0f, 1, 0, 0},                               // the credit becomes 1 later
        {15, 1.0f, 5, 16, 1},                             // 10 % of 15 is 1.5: at least 1
        {100, 1.0f, 3, 103, 3},                           // 3 %
        {100, 1.0f, 4, 105, 5},                           // 5 %
        {100, 1.0f, 5, 110, 10}, {100, 1.0f, 2, 100, 0},  // other levels: none
        {0, 1.0f, 4, 1, 1},                               // a bonus is at least 1 even on nothing
        {101, 1.5f, 1, 151, 0},                           // the rate truncates
    };
    for (const Case& c : cases) {
        std::int32_t bonus = -1;
        EXPECT_EQ(btlResultExp(c.base, c.rate, c.tactics, &bonus), c.total) << c.base << " " << c.tactics;
        EXPECT_EQ(bonus, c.bonus) << c.base << " " << c.tactics;
    }
}

TEST(BtlResultArithmeticTest, MoneyCoinsCcAndShardsByDifficulty) {
    // Difficulty 3 scales money by 1.5 before the hideout's percent.
    EXPECT_EQ(btlResultMoney(100, btlResultMoneyRate(3), 0), 150);
    EXPECT_EQ(btlResultMoney(100, btlResultMoneyRate(3), 10), 165);
    EXPECT_EQ(btlResultMoney(100, btlResultMoneyRate(4), 0), 200);
    EXPECT_EQ(btlResultMoney(33, btlResultMoneyRate(1), 50), 49);   // 33 + 16
    EXPECT_EQ(btlResultMoney(100, btlResultMoneyRate(9), 0), 100);  // unknown difficulty: 1.0
    EXPECT_EQ(btlResultShardBonus(7), 0);
    EXPECT_FLOAT_EQ(btlResultExpRate(-1), 1.0f);

    EXPECT_EQ(btlResultGoldCoin(0, 1.0f), 0);
    EXPECT_EQ(btlResultGoldCoin(1, 0.5f), 1);
    EXPECT_EQ(btlResultGoldCoin(3, btlResultGoldCoinRate(4)), 3);

    struct Cc {
        std::int64_t charge;
        std::int64_t extra;
        std::int32_t present;
        std::int32_t recovered;
    };
    const Cc cc[] = {
        {8, 0, 0, 1},                    // 12.5 % of 8 = 1
        {9, 0, 0, 2},                    // 1.125 rounds up
        {40, 0, 9, 1},                   // a party at 9 recovers at most 1
        {0, 3, 2, 3},                    // end-of-battle charges count alone
        {0, 0, 0, 0},   {80, 0, 10, 0},  // already full
        {-50, 0, 0, 0},                  // a negative charge sum counts as 0
    };
    for (const Cc& c : cc)
        EXPECT_EQ(btlResultCcRecovery(c.charge, c.extra, c.present, 10), c.recovered)
            << c.charge << " " << c.present;

    EXPECT_EQ(btlResultCoreShard(0, 50), 0);
    EXPECT_EQ(btlResultCoreShard(1, 0), 20);
    EXPECT_EQ(btlResultCoreShard(3, btlResultShardBonus(2)), 90);  // 60 + 30
    EXPECT_EQ(btlResultCoreShard(1, 25), 25);
}

TEST(BtlResultArithmeticTest, ALevelUpAppliesEveryLevelTheExperienceReached) {
    Party member;
    member.level = 1;
    member.exp = 30;  // level 3 needs 20, level 4 needs 40
    std::vector<std::int32_t> learned;
    EXPECT_TRUE(btlApplyLevelUp(member, &learned));
    EXPECT_EQ(member.level, 3);
    EXPECT_FALSE(btlApplyLevelUp(member, &learned));
    member.exp = 99999999;
    EXPECT_TRUE(btlApplyLevelUp(member, nullptr));
    EXPECT_EQ(member.level, 100);
}

TEST(BtlStateMgrTest, RequestsRunInOnePassAndUnknownIdsEmptyTheStack) {
    platform::DebugCapture capture;
    GameModeBattle battle;
    BtlStateMgr& states = *battle.getStateMgr();
    // The start and end waits ask for their successors in init: a change
    // from 1 lands on 2 in the same pass, and 30 lands on 31.
    EXPECT_EQ(states.topId(), -1);
    BtlState* startWait = states.getState(BTL_STATE_START_WAIT);
    ASSERT_NE(startWait, nullptr);
    EXPECT_EQ(startWait->getRenderSkip(), 1);
    EXPECT_EQ(states.getState(BTL_STATE_ENTER)->getRenderSkip(), -1);

    // An unknown id is reported and pushes nothing.
    EXPECT_TRUE(states.push(16));
    EXPECT_EQ(states.depth(), 0u);
    EXPECT_NE(capture.text().find("BtlStateMgr::push"), std::string::npos);
    EXPECT_EQ(states.getState(3), nullptr);

    // The chained encounter asks for the end wait, which asks for the result
    // start: one change pass walks all three. Each change logs its request
    // and asks the game-mode manager for another pass.
    battle.clearRepeatRequest();
    EXPECT_TRUE(states.push(BTL_STATE_CHAIN_ENCOUNT));
    EXPECT_TRUE(battle.isRepeatRequest());
    states.stateChange();
    EXPECT_EQ(states.topId(), BTL_STATE_RESULT_START);
    EXPECT_EQ(states.depth(), 1u);
    EXPECT_EQ(states.getLastRenderSkip(), -1);
    EXPECT_NE(capture.text().find("GmStateNextState scType=2 stateType=30 renderSkip"), std::string::npos);
    EXPECT_NE(capture.text().find("GmStateNextState scType=2 stateType=31 renderSkip"), std::string::npos);

    // A request kind outside 0..2 is reported and dropped; a change to an
    // unknown id leaves the stack empty.
    BtlState* top = states.top();
    top->setNextState(7, BTL_STATE_AFTER_BATTLE);
    states.stateChange();
    EXPECT_EQ(states.topId(), BTL_STATE_RESULT_START);
    EXPECT_NE(capture.text().find("BtlStateMgr::stateChange"), std::string::npos);
    top->setNextState(BtlState::CHANGE_CLEAR, 3);
    states.stateChange();
    EXPECT_EQ(states.depth(), 0u);
    states.stateChange();  // nothing on an empty stack
}

}  // namespace
