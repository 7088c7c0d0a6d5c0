// The action flow of a battle character from a pushed command to its next
// wait: the mode machine, the set-ups, performances with their fallbacks,
// one performance start per frame, charging, guard, the time stop and a
// performance that waits at frame time 0.
#include "game/battle/BtlActionFixture.h"

#include <algorithm>

#include "game/battle/BtlCharaAction.h"

namespace {

using namespace actiontest;
using M = BtlCharaActionMgr;
using fieldtest::capturedLog;

TEST_F(ActionFlowTest, PlainAttackRunsFromCommandToHpLossAndTheNextWait) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* slime = add(1, 0.0f, 1000.0f);
    // Two counted hit markers and one that is not a hit of the action.
    putPerformance(partyFile(0), {kHit, 10000, 0, kHit, 10000, 4, kMark, 7, kEnd});

    hero->actions().pushCommand(command(btl::CMD_SKILL, 0, slime, 5));
    ASSERT_EQ(turns.locks.size(), 1u);
    EXPECT_EQ(turns.locks[0].serial, 5);
    EXPECT_EQ(turns.locks[0].kind, 1);
    EXPECT_TRUE(hero->hasPendingCommand());

    // The target stands far away: the attacker moves up first (its own
    // file is missing and so is every fallback, which plays nothing).
    frame();
    EXPECT_EQ(hero->actions().getMode(), M::MODE_BEFORE_EXEC);
    EXPECT_EQ(std::count(log.begin(), log.end(), "end"), 1);

    frame();
    ASSERT_EQ(hits.requests.size(), 1u);
    EXPECT_EQ(hits.requests[0].actor, hero);
    EXPECT_EQ(hits.hits, 2);
    EXPECT_EQ(slime->getParam(btl::PARAM_HP), 80);
    EXPECT_EQ(hero->getDamageData().targetId, -1);  // the record closed after its last hit
    ASSERT_EQ(turns.turnEnds.size(), 1u);
    EXPECT_EQ(turns.turnEnds[0].chara, hero);
    EXPECT_EQ(turns.turnEnds[0].serial, 5);
    EXPECT_FLOAT_EQ(turns.turnEnds[0].wait, 100.0f);
    EXPECT_EQ(hero->getTurnRecord(15), 2);

    runUntilIdle(hero);
    EXPECT_EQ(hero->actions().getMode(), M::MODE_WAIT);
    EXPECT_TRUE(hero->actions().getExecCommand().empty());
    EXPECT_FALSE(hero->hasPendingCommand());
    EXPECT_EQ(std::count(turns.unlocks.begin(), turns.unlocks.end(), 5), 1);
    EXPECT_TRUE(hero->getActionList().empty());
}

TEST_F(ActionFlowTest, AnEmptyTargetListExecutesNobody) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* slime = add(1, 0.0f, 100.0f);
    slime->setFlag(btl::STATE_ALIVE, false);
    putPerformance(partyFile(1), {kHit, 10000, 0, kEnd});
    hero->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 1));
    runUntilIdle(hero);
    EXPECT_EQ(hits.hits, 0);
    EXPECT_EQ(slime->getParam(btl::PARAM_HP), 100);
    EXPECT_EQ(std::count(log.begin(), log.end(), "hit"), 1);
    EXPECT_EQ(hero->actions().getMode(), M::MODE_WAIT);
}

TEST_F(ActionFlowTest, AMissingPerformancePlaysTheMarkerThenTheTestPerformance) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* slime = add(1, 0.0f, 100.0f);
    putPerformance(BtlExecMacro::kMarkerFile, {kMark, 351, kEnd});
    putPerformance(BtlExecMacro::kTestFile, {kMark, 350, kEnd});

    hero->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 1));
    runUntilIdle(hero);
    EXPECT_EQ(std::count(log.begin(), log.end(), "mark 351"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "mark 350"), 0);

    log.clear();
    removePerformance(BtlExecMacro::kMarkerFile);
    hero->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 2));
    runUntilIdle(hero);
    EXPECT_EQ(std::count(log.begin(), log.end(), "mark 350"), 1);

    // A common performance falls back to the test performance only.
    log.clear();
    putPerformance(BtlExecMacro::kMarkerFile, {kMark, 351, kEnd});
    BtlExecMacro::commonSkill(BtlExecMacro::TAG_COUNT, nullptr, true, true);
    EXPECT_EQ(log, std::vector<std::string>{"mark 350"});
}

TEST_F(ActionFlowTest, OnlyOnePerformanceStartsPerFrame) {
    Fighter* a = add(0, 0.0f, 0.0f);
    Fighter* b = add(0, 300.0f, 0.0f);
    Fighter* slime = add(1, 0.0f, 100.0f);
    a->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 1));
    b->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 2));

    frame();
    EXPECT_EQ(a->actions().getMode(), M::MODE_EXEC_COMMAND);
    EXPECT_EQ(b->actions().getMode(), M::MODE_WAIT);
    EXPECT_EQ(b->actions().getQueue().size(), 1u);
    ASSERT_EQ(turns.turnEnds.size(), 1u);

    frame();
    EXPECT_EQ(b->actions().getMode(), M::MODE_EXEC_COMMAND);
    ASSERT_EQ(turns.turnEnds.size(), 2u);
    EXPECT_EQ(turns.turnEnds[1].chara, b);
}

TEST_F(ActionFlowTest, AChargingMonsterSkillWaitsForItsTurnThenStopsTime) {
    Fighter* slime = add(1, 0.0f, 1000.0f);
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* other = add(0, 300.0f, 0.0f);

    slime->actions().pushCommand(command(btl::CMD_SKILL, 2, hero, 7));
    EXPECT_TRUE(slime->actions().getQueue().empty());
    EXPECT_TRUE(slime->actions().isCharging());
    EXPECT_FLOAT_EQ(slime->actions().getChargeRemain(), 100.0f);

    frame();
    EXPECT_EQ(slime->actions().getMode(), M::MODE_CHARGE_START);
    ASSERT_EQ(turns.chargeWaits.size(), 1u);
    EXPECT_EQ(turns.chargeWaits[0].serial, 7);
    EXPECT_EQ(turns.chargeWaits[0].kind, 100);
    EXPECT_TRUE(slime->model.visible);
    EXPECT_FALSE(hero->model.visible);  // only the charging actor is shown
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(slime->actions().getMode(), M::MODE_WAIT);
    EXPECT_TRUE(hero->model.visible);
    EXPECT_TRUE(slime->actions().getQueue().empty());

    // The charge's entry comes up while another party member has a command:
    // the skill waits until that member has acted.
    other->actions().pushCommand(command(btl::CMD_WAIT, 0, other, 9));
    EXPECT_FALSE(slime->actions().onChargeTurn(6));
    EXPECT_TRUE(slime->actions().onChargeTurn(7));
    runUntilIdle(other);
    EXPECT_TRUE(slime->actions().getQueue().empty());
    EXPECT_EQ(slime->actions().getMode(), M::MODE_WAIT);

    // Next frame it is handed over (locked again) and stops time: the
    // others' actions are reset and only the actor and its target are shown.
    other->actions().pushCommand(command(btl::CMD_WAIT, 0, other, 11));
    other->setFlag(btl::STATE_HUD_WAIT, true);
    turns.locks.clear();
    frame();
    ASSERT_FALSE(turns.locks.empty());
    EXPECT_EQ(turns.locks[0].serial, 7);
    EXPECT_EQ(turns.locks[0].kind, 1);
    EXPECT_EQ(slime->actions().getMode(), M::MODE_EXEC_COMMAND);
    EXPECT_GE(turns.unlockAlls, 1);
    EXPECT_TRUE(other->actions().getQueue().empty());
    EXPECT_EQ(std::count(turns.unlocks.begin(), turns.unlocks.end(), 11), 1);
    EXPECT_FALSE(other->getFlag(btl::STATE_HUD_WAIT));
    EXPECT_FALSE(other->getFlag(btl::STATE_ACTION_MGR));
    EXPECT_FALSE(other->model.visible);
    EXPECT_TRUE(slime->model.visible);
    EXPECT_TRUE(hero->model.visible);

    runUntilIdle(slime);
    EXPECT_TRUE(other->model.visible);
    EXPECT_TRUE(other->getFlag(btl::STATE_ACTION_MGR));
    EXPECT_TRUE(hero->model.visible);
    EXPECT_EQ(std::count(turns.unlocks.begin(), turns.unlocks.end(), 7), 2);
}

TEST_F(ActionFlowTest, ATimeStopPlacesFourTargetsAndReportsTheFifth) {
    Fighter* boss = add(1, 0.0f, 1000.0f);
    std::vector<Fighter*> party;
    for (int i = 0; i < 5; ++i) {
        party.push_back(add(0, 200.0f * float(i), 0.0f));
        party.back()->setPartySlot(i);
    }
    boss->actions().pushCommand(command(btl::CMD_SKILL, 4, party[2], 3));
    for (int i = 0; i < 3; ++i) frame();
    boss->actions().onChargeTurn(3);
    frame();
    ASSERT_EQ(boss->actions().getMode(), M::MODE_EXEC_COMMAND);
    using S = RecordingActionServices::Stand;
    EXPECT_EQ(turns.stands, (std::vector<S>{{0, 0, 1}, {1, 0, 5}, {1, 1, 5}, {1, 2, 5}, {1, 3, 5}}));
    EXPECT_FLOAT_EQ(party[2]->model.getWorldPosition().x, 1000.0f);  // the main target's stand
    EXPECT_FLOAT_EQ(party[4]->model.getWorldPosition().x, 800.0f);   // the fifth stays
    EXPECT_NE(capturedLog().find("BtlCharaActionMgr::setPosTimeStopAction"), std::string::npos);
    // The end of the time stop puts everyone home again.
    runUntilIdle(boss);
    EXPECT_FLOAT_EQ(party[2]->model.getWorldPosition().x, 400.0f);
    EXPECT_FLOAT_EQ(boss->model.getWorldPosition().z, 1000.0f);
}

TEST_F(ActionFlowTest, ABossTurnsToItsTargetBeforeItsAttack) {
    Fighter* boss = add(1, 0.0f, 0.0f);
    Fighter* hero = add(0, 500.0f, 0.0f);  // a quarter turn to the right
    boss->boss = true;
    turns.bossEntry = true;
    boss->actions().pushCommand(command(btl::CMD_SKILL, 1, hero, 1));
    frame();
    EXPECT_EQ(boss->actions().getMode(), M::MODE_BEFORE_EXEC);
    EXPECT_TRUE(turns.turnEnds.empty());
    const std::vector<std::string> expected{"73000010 10063 0 90 0 30 13", "73000022 10063 1110 0 0 -1",
                                            "73000027 10063 200", "73000013 10063"};
    std::vector<std::string> turnWords;
    for (const std::string& line : log)
        if (line.rfind("730000", 0) == 0 && line.rfind("730000BD", 0) != 0) turnWords.push_back(line);
    EXPECT_EQ(turnWords, expected);
    runUntilIdle(boss);
    EXPECT_EQ(turns.turnEnds.size(), 1u);
    // Facing its target already, it attacks at once.
    boss->model.setRotation(Vector4{0.0f, 1.5707964f, 0.0f, 0.0f});
    boss->actions().pushCommand(command(btl::CMD_SKILL, 1, hero, 2));
    frame();
    EXPECT_EQ(boss->actions().getMode(), M::MODE_EXEC_COMMAND);
}

TEST_F(ActionFlowTest, APartyMemberNeverStartsACharge) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* slime = add(1, 0.0f, 100.0f);
    hero->actions().pushCommand(command(btl::CMD_SKILL, 2, slime, 3));
    frame();
    EXPECT_NE(capturedLog().find("BtlCharaActionMgr::setupChargeStart"), std::string::npos);
    EXPECT_FALSE(hero->actions().isCharging());
    EXPECT_EQ(hero->actions().getMode(), M::MODE_WAIT);
}

TEST_F(ActionFlowTest, GuardHoldsItsStanceThreeSecondsAndItsWindowThreeQuarters) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    hero->actions().pushCommand(command(btl::CMD_GUARD, 0, hero, 4));
    EXPECT_EQ(turns.locks.back().kind, 2);
    frame(0.25f);
    EXPECT_EQ(hero->actions().getMode(), M::MODE_EXEC_GUARD);
    EXPECT_FLOAT_EQ(turns.turnEnds.back().wait, 250.0f);
    struct Step {
        float elapsed;
        bool window;
        bool stance;
    };
    // The frame that enters the guard already counts its time.
    const Step steps[] = {{0.5f, true, true}, {0.75f, false, true}, {2.75f, false, true}};
    float elapsed = 0.25f;
    for (const Step& s : steps) {
        while (elapsed + 0.001f < s.elapsed) {
            frame(0.25f);
            elapsed += 0.25f;
        }
        EXPECT_EQ(hero->getFlag(btl::STATE_GUARD_WINDOW), s.window) << s.elapsed;
        EXPECT_EQ(hero->getFlag(btl::STATE_GUARD), s.stance) << s.elapsed;
        EXPECT_EQ(hero->actions().getMode(), M::MODE_EXEC_GUARD) << s.elapsed;
    }
    frame(0.25f);  // 3.0 s: the guard ends
    EXPECT_FALSE(hero->getFlag(btl::STATE_GUARD));
    EXPECT_NE(hero->actions().getMode(), M::MODE_EXEC_GUARD);
    runUntilIdle(hero);
    EXPECT_EQ(hero->actions().getMode(), M::MODE_WAIT);
}

TEST_F(ActionFlowTest, ATimedWaitInAPerformanceAtFrameTimeZeroStaysBounded) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* slime = add(1, 0.0f, 100.0f);
    putPerformance(partyFile(1), {kHit, 10000, 0, kTimedWait, 50, kHit, 10000, 0, kEnd});
    hero->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 1));

    frame();  // the skill's own wait pumps at frame time 0 and returns
    EXPECT_NE(capturedLog().find("GameModeManager::updateUntilEventsDone"), std::string::npos);
    EXPECT_EQ(hits.hits, 1);
    EXPECT_TRUE(hero->actions().isWaitingPerformance());
    // The performance finishes in later frames; then the action closes.
    const int frames = runUntilIdle(hero, 0.1f, 100);
    EXPECT_LT(frames, 100);
    EXPECT_EQ(hits.hits, 2);
    EXPECT_EQ(slime->getParam(btl::PARAM_HP), 80);
}

TEST_F(ActionFlowTest, QueueRulesAndCancel) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* slime = add(1, 0.0f, 100.0f);
    M& m = hero->actions();
    m.pushCommand(command(btl::CMD_SKILL, 1, slime, 1));
    m.pushCommand(command(btl::CMD_FATAL_DRIVE, 1, slime, 2));  // to the front
    m.pushCommand(command(btl::CMD_ITEM, 0, slime, 3));         // no core item: refused
    m.pushCommand(command(42, 0, slime, 4));                    // unknown kind
    ASSERT_EQ(m.getQueue().size(), 2u);
    EXPECT_EQ(m.getQueue().front().kind, btl::CMD_FATAL_DRIVE);
    EXPECT_EQ(m.getFirstQueuedSkill(), 1u);
    // Only the accepted commands locked their entries.
    ASSERT_EQ(turns.locks.size(), 2u);
    EXPECT_EQ(turns.locks[1].kind, 0);
    m.changeChargeEffect();
    EXPECT_TRUE(m.getQueue().empty());
    EXPECT_EQ(turns.unlocks, (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(m.getMode(), M::MODE_WAIT);

    // With nothing queued the machine stays idle.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(m.getMode(), M::MODE_WAIT);
    EXPECT_EQ(m.getControlMode(), 0);
}

TEST_F(ActionFlowTest, ARemovedTargetLeavesNoPointerInTheQueue) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* slime = add(1, 0.0f, 100.0f);
    hero->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 1));
    fighters.pop_back();
    battle.getCharaMgr()->removeChara(slime);
    ASSERT_EQ(hero->actions().getQueue().size(), 1u);
    EXPECT_EQ(hero->actions().getQueue().front().target, nullptr);
    // Without a target the set-up reports it and the command closes.
    runUntilIdle(hero);
    EXPECT_NE(capturedLog().find("BtlCharaActionMgr::setupExecCommand"), std::string::npos);
    EXPECT_EQ(hero->actions().getMode(), M::MODE_WAIT);
    EXPECT_EQ(std::count(turns.unlocks.begin(), turns.unlocks.end(), 1), 1);
}

TEST_F(ActionFlowTest, AFallenCharacterDropsItsCommandsButNotACharacterChange) {
    Fighter* hero = add(0, 0.0f, 0.0f);
    Fighter* slime = add(1, 0.0f, 100.0f);
    hero->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 1));
    hero->setFlag(btl::STATE_ALIVE, false);
    frame();
    EXPECT_TRUE(hero->actions().getQueue().empty());
    EXPECT_EQ(turns.unlocks, std::vector<std::int32_t>{1});

    BtlCommandData change = command(btl::CMD_CHANGE, 1, slime, 2);
    change.partner = slime;
    hero->actions().pushCommand(change);
    frame();
    ASSERT_FALSE(turns.turnEnds.empty());
    EXPECT_EQ(turns.turnEnds.back().serial, 2);
}

TEST_F(WorkerFlowTest, CharactersOnTheWorkersStartOnePerformancePerFrame) {
    std::vector<Fighter*> party;
    for (int i = 0; i < 4; ++i) party.push_back(add(0, 300.0f * float(i), 0.0f));
    Fighter* slime = add(1, 0.0f, 100.0f);
    putPerformance(partyFile(1), {kHit, 10000, 0, kEnd});
    for (int i = 0; i < 4; ++i) party[std::size_t(i)]->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, i));
    // One action starts per frame, whichever worker runs it.
    for (int f = 1; f <= 4; ++f) {
        frame();
        EXPECT_EQ(turns.turnEnds.size(), std::size_t(f));
    }
    for (Fighter* p : party) runUntilIdle(p);
    EXPECT_EQ(hits.hits, 4);
    EXPECT_EQ(slime->getParam(btl::PARAM_HP), 60);
}

}  // namespace
