// Chains in the action flow: a party member's plain attack chains up to the
// tactics level's limit, a member the player does not control follows up
// with a skill its automatic thinking picks, the player's own chain waits
// for input, and a chained skill that can no longer reach its target gives
// its action points back.
#include <algorithm>

#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlDirectionMgr.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/hud/BtlHudCommand.h"

namespace {

using namespace actiontest;
using M = BtlCharaActionMgr;

// A party member whose automatic thinking answers from a list of picks.
class Chainer : public Fighter {
public:
    explicit Chainer(GameModeBattle* battle) : Fighter(battle, 0) {}
    std::int32_t thinkPartyAuto(BtlChara*) override {
        ++thoughts;
        if (picks.empty()) return 0;
        const std::int32_t pick = picks.front();
        picks.erase(picks.begin());
        return pick;
    }
    void setupSkillAction(std::int32_t i) override { setUp.push_back(i); }
    std::int32_t getSkillCost(std::int32_t, bool) const override { return cost; }

    std::vector<std::int32_t> picks;
    std::vector<std::int32_t> setUp;
    std::int32_t cost = 7;
    int thoughts = 0;
};

// Action points given back, recorded.
class RefundServices : public RecordingActionServices {
public:
    void addActionPoints(std::int32_t points) override { refunds.push_back(points); }
    std::vector<std::int32_t> refunds;
};

class ChainFlowTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        hero = new Chainer(&battle);
        hero->place(0.0f, 0.0f);
        battle.getCharaMgr()->registChara(hero);
        fighters.push_back(hero);
        hero->setPartySlot(1);
        slime = add(1, 0.0f, 100.0f);
        slime->setParamValue(btl::PARAM_MAX_HP, 1000);
        slime->setHp(1000);
        putPerformance(partyFile(0), {kHit, 10000, 0, kMark, 0, kEnd});
        putPerformance(partyFile(1), {kMark, 1, kEnd});
    }
    long performed(int skill) const { return std::count(log.begin(), log.end(), "mark " + std::to_string(skill)); }
    void attack() { hero->actions().pushCommand(command(btl::CMD_SKILL, 0, slime, 5)); }

    Chainer* hero = nullptr;
    Fighter* slime = nullptr;
    RefundServices services;
};

TEST_F(ChainFlowTest, AMembersPlainAttackChainsUpToTheTacticsLevelsLimit) {
    // Level: attacks in all (the limit of chained steps plus the first).
    const struct {
        std::int32_t level;
        long attacks;
    } cases[] = {{1, 3}, {2, 3}, {3, 4}, {5, 5}};
    for (const auto& c : cases) {
        log.clear();
        BtlTacticsMgr* tactics = battle.getTacticsMgr();
        tactics->addTacticsLevel(c.level - tactics->getLevel(), false);
        ASSERT_EQ(battle.getTacticsLevel(), c.level);
        attack();
        runUntilIdle(hero);
        EXPECT_EQ(performed(0), c.attacks) << "level " << c.level;
        // The chain ends with the action: count back to 0, the serial
        // unlocked once at the very end.
        EXPECT_EQ(hero->actions().getChainCount(), 0);
        EXPECT_FALSE(hero->actions().getSkillChain().executing);
        EXPECT_TRUE(hero->actions().getQueue().empty());
        EXPECT_EQ(hero->actions().getMode(), M::MODE_WAIT);
        EXPECT_EQ(hero->thoughts, 1) << "thinks once, when the attack chain is full";
        hero->thoughts = 0;
    }
    EXPECT_TRUE(services.refunds.empty());
}

TEST_F(ChainFlowTest, AChainedAttackOnAFallenTargetEndsTheChain) {
    attack();
    frame();
    ASSERT_EQ(hero->actions().getMode(), M::MODE_EXEC_COMMAND);
    ASSERT_EQ(hero->actions().getQueue().size(), 1u);  // the next attack is queued
    slime->setFlag(btl::STATE_ALIVE, false);
    runUntilIdle(hero);
    EXPECT_EQ(performed(0), 1);
    EXPECT_TRUE(hero->actions().getQueue().empty());
    // A plain attack has no points to give back.
    EXPECT_TRUE(services.refunds.empty());
}

TEST_F(ChainFlowTest, AFullAttackChainGoesOnWithTheSkillTheMemberThinksOf) {
    hero->picks = {1};
    attack();
    runUntilIdle(hero);
    EXPECT_EQ(performed(0), 3);
    EXPECT_EQ(performed(1), 1);
    EXPECT_EQ(hero->setUp, std::vector<std::int32_t>{1});
    EXPECT_EQ(battle.getDirectionMgr()->getSkillMemory(1), 1);
    EXPECT_TRUE(services.refunds.empty());
    EXPECT_EQ(hero->actions().getChainCount(), 0);
    // The skill ran on the chain's target and the chain thought again after
    // it, finding nothing.
    EXPECT_EQ(hero->thoughts, 2);
}

TEST_F(ChainFlowTest, AChainedSkillThatCannotReachItsTargetGivesItsPointsBack) {
    hero->picks = {1};
    hero->cost = 7;
    attack();
    // Until the third attack has queued the thought-of skill.
    for (int i = 0; i < 600 && hero->setUp.empty(); ++i) frame();
    ASSERT_EQ(hero->setUp, std::vector<std::int32_t>{1});
    ASSERT_EQ(hero->actions().getSkillChain().chainCost, 7);
    slime->setFlag(btl::STATE_ALIVE, false);
    runUntilIdle(hero);
    EXPECT_EQ(performed(1), 0);
    EXPECT_EQ(services.refunds, std::vector<std::int32_t>{7});
    EXPECT_TRUE(hero->actions().getQueue().empty());
    EXPECT_EQ(hero->actions().getMode(), M::MODE_WAIT);
    EXPECT_EQ(hero->actions().getSkillChain().chainCost, 0);
}

TEST_F(ChainFlowTest, TheControlledMembersChainWaitsForThePlayer) {
    battle.getCharaMgr()->setControlBC(hero);
    ASSERT_EQ(battle.getCharaMgr()->getControlBC(), hero);
    // Without input the attack stands alone.
    attack();
    frame();
    ASSERT_EQ(hero->actions().getMode(), M::MODE_EXEC_COMMAND);
    const BtlSkillChain& chain = hero->actions().getSkillChain();
    EXPECT_TRUE(chain.waiting);
    EXPECT_TRUE(chain.active);
    EXPECT_TRUE(hero->actions().getQueue().empty());
    // The command part shows the chain attack (HUD mode 2).
    BtlHudCommand* hud = battle.getHudCommand();
    hud->updateMode(hero);
    EXPECT_EQ(hud->getHudMode(), 2u);
    runUntilIdle(hero);
    EXPECT_EQ(performed(0), 1);
    EXPECT_FALSE(chain.waiting);

    // The player follows up once while the attack plays.
    log.clear();
    attack();
    frame();
    ASSERT_TRUE(chain.waiting);
    hero->execAttackChain();
    EXPECT_TRUE(chain.executing);
    EXPECT_FALSE(chain.waiting);
    // The attack slot shows the running chain at once.
    EXPECT_TRUE(hud->isSlotChainDisplay(2));
    runUntilIdle(hero);
    EXPECT_EQ(performed(0), 2);
    EXPECT_EQ(hero->thoughts, 0);
    EXPECT_EQ(hero->actions().getChainCount(), 0);
}

TEST_F(ChainFlowTest, AnOrderSkillTakesThePowerUpOfTheControlledMembersOrderChain) {
    // A member whose skill 1 answers an order.
    class Orderer : public Fighter {
    public:
        explicit Orderer(GameModeBattle* b) : Fighter(b, 0) {}
        bool hasActionOrderData(std::int32_t skill) const override { return skill == 1; }
    };
    battle.getCharaMgr()->setControlBC(hero);
    ASSERT_EQ(BtlSkillChainLinks::get().getCommandChara(), hero);
    auto* member = new Orderer(&battle);
    member->place(300.0f, 0.0f);
    battle.getCharaMgr()->registChara(member);
    hero->actions().getSkillChain().orderChainCount = 2;
    // Two orders: while the second still waits, the time stop of the first
    // keeps the controlled member's order chain.
    member->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 8));
    member->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 8));
    ASSERT_TRUE(member->actions().hasOrderSkill());
    for (int i = 0; i < 60 && member->actions().getMode() != M::MODE_EXEC_COMMAND; ++i) frame();
    ASSERT_TRUE(member->actions().isExecOrderSkill());
    // Joining raised the order chain to 3: 15 percent, where the member's
    // own chain (0) would give none.
    EXPECT_EQ(hero->actions().getSkillChain().orderChainCount, 3);
    EXPECT_EQ(member->actions().getChainCount(), 0);
    BtlDamageEffect hit;
    hit.kind = btl::actKind("ACT_DAMAGE_HP");
    hit.paramMin0 = hit.paramMax0 = 100;
    BtlDamageCalculator& calc = battle.getDamageMgr()->calculator();
    calc.setData(member, slime, &member->getDamageData(), 1.0f);
    EXPECT_EQ(calc.calcForcePercent(hit), 15);
    // The controlled member's own skill takes its own chain count.
    hero->actions().getSkillChain().chainCount = 1;
    hero->setActionRecord(BtlDamageData::KIND_SKILL, 0, slime->getBtlId(), -1, 1, 1);
    calc.setData(hero, slime, &hero->getDamageData(), 1.0f);
    EXPECT_EQ(calc.calcForcePercent(hit), 5);
}

}  // namespace
