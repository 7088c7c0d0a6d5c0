// Character actions: waits with their reductions and clamps, the hit count
// read from a performance while it is queued, and the action list.
#include "game/battle/BtlActionFixture.h"

#include <algorithm>

#include "BtlTestChara.h"

#include "game/battle/BtlCharaAction.h"

namespace {

using namespace actiontest;
using fieldtest::capturedLog;

class ActionTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        hero = add(0, 0.0f, 0.0f);
    }
    float skillWait(std::int32_t slot, std::int32_t tactics) {
        BtlCharaActionSkill action(hero, 2, slot, nullptr, 1);
        action.tacticsLevel = tactics;
        return action.getWait();
    }
    Fighter* hero = nullptr;
};

TEST_F(ActionTest, SkillWaitsAreReducedCappedAndClamped) {
    struct Case {
        const char* name;
        std::int32_t slot;
        std::int32_t speed;
        std::int32_t param19;
        std::int32_t tactics;
        float wait;
    };
    const Case cases[] = {
        {"plain", 0, 0, 0, 1, 100.0f},
        {"below the minimum", 1, 0, 0, 1, 50.0f},
        {"above the maximum", 2, 0, 0, 1, 750.0f},
        {"speed fifth, at most 50", 3, 100, 0, 1, 240.0f},
        {"tactics level 4 adds 10", 3, 100, 0, 4, 210.0f},
        {"capped at 75", 3, 500, 50, 4, 75.0f},
        {"speed below 1 gives nothing", 3, 0, 5, 1, 285.0f},
    };
    for (const Case& c : cases) {
        hero->setParamValue(btl::PARAM_SPD, c.speed);
        hero->setParamValue(19, c.param19);
        EXPECT_FLOAT_EQ(skillWait(c.slot, c.tactics), c.wait) << c.name;
    }
}

TEST_F(ActionTest, PassivesChangeTheSpeedBonus) {
    hero->setParamValue(btl::PARAM_SPD, 0);
    hero->effects[195] = 20;   // a flat wait reduction
    EXPECT_FLOAT_EQ(skillWait(3, 1), 240.0f);
    hero->effects[530] = 0;    // its second value adds to the base (0 here)
    hero->effects[522] = 10;   // full HP: +10
    EXPECT_FLOAT_EQ(skillWait(3, 1), 210.0f);
    hero->setHp(40);           // 40 % of 10 rounds to 4
    EXPECT_FLOAT_EQ(skillWait(3, 1), 228.0f);
}

TEST_F(ActionTest, FixedWaitsOfTheOtherActions) {
    BtlCharaActionGuard guard(hero, nullptr, 1);
    BtlCharaActionEscape escape(hero, 1, nullptr, 2);
    BtlCharaActionMove move(hero, 3, nullptr, 3);
    BtlCharaActionWait wait(hero, true, nullptr, 4);
    EXPECT_FLOAT_EQ(guard.getWait(), 250.0f);
    EXPECT_FLOAT_EQ(escape.getWait(), 200.0f);
    EXPECT_FLOAT_EQ(move.getWait(), 300.0f);
    EXPECT_FLOAT_EQ(wait.getWait(), 250.0f);
    std::int32_t cls = -1;
    std::int32_t revive = -1;
    wait.getTargetType(&cls, &revive);
    EXPECT_EQ(cls, 2);
    EXPECT_EQ(revive, 2);
    // The wait with its pose takes the guard stance.
    wait.exec();
    EXPECT_TRUE(hero->getFlag(btl::STATE_GUARD));
    EXPECT_TRUE(hero->getFlag(btl::STATE_GUARD_WINDOW));
}

TEST_F(ActionTest, AnEscapeShowsOnlyItsParticipantsAndAFailedOneItsMessage) {
    Fighter* slime = add(1, 0.0f, 500.0f);
    Fighter* bystander = add(1, 200.0f, 500.0f);
    for (Fighter* f : {hero, slime, bystander}) f->model.setVisible(true, 0);
    BtlCharaMgr& mgr = *battle.getCharaMgr();
    mgr.setRefChara(10000, hero);
    mgr.setRefChara(10001, slime);
    BtlCharaActionEscape(hero, 1, nullptr, 1).exec();
    EXPECT_FALSE(hero->isEscapeFailed());
    EXPECT_TRUE(hero->model.visible);
    EXPECT_TRUE(slime->model.visible);
    EXPECT_FALSE(bystander->model.visible);

    bystander->model.setVisible(true, 0);
    RecordingServices notices;
    BtlCharaActionEscape(hero, 0, nullptr, 2).exec();
    EXPECT_EQ(notices.notices, std::vector<std::int32_t>{52});
    EXPECT_TRUE(hero->isEscapeFailed());
    EXPECT_TRUE(bystander->model.visible);
    // The actor's one-second stand is queued as an event.
    modes->animate(kFrame);
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& line) { return line.rfind("73000001 10000 100", 0) == 0; }),
              log.end());
}

TEST_F(ActionTest, HitsAreCountedFromTheQueuedPerformance) {
    BtlEventAnalyzer analyzer(&battle);
    const std::vector<EventCommand> commands = {
        {kHit, 10000, 0}, {kHit, 10000, 4}, {kHit, 10000, 1}, {kHit, 10000, 0}, {kMark, 0}, {kHit}};
    for (const EventCommand& c : commands) analyzer.observe(c);
    EXPECT_EQ(analyzer.getCount(), 3);
    EXPECT_EQ(analyzer.getCharaByRef(10003), nullptr);
}

TEST_F(ActionTest, TheListKeepsTheNewestFirst) {
    BtlCharaActionList& list = hero->getActionList();
    BtlCharaAction* first = list.add(5, 0, 0, nullptr, 1);
    BtlCharaAction* second = list.add(2, 1, 2, nullptr, 2);
    EXPECT_EQ(list.front(), second);
    EXPECT_EQ(list.find(1), first);
    EXPECT_EQ(list.findReady(2), nullptr);  // still delayed
    EXPECT_EQ(list.findReady(5), first);
    EXPECT_EQ(list.add(10, 0, 0, nullptr, 3), nullptr);
    EXPECT_NE(capturedLog().find("BtlCharaActionList::createAction"), std::string::npos);
    list.remove(first);
    EXPECT_EQ(list.size(), 1u);
    hero->clearActions();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(hero->getActionsLeft(), 0);
}

TEST_F(ActionTest, PushedActionsTakeTheirKindArgumentDelayCommandAndAnIdOfTheirOwn) {
    int data = 0;
    BtlCharaAction* skill = hero->pushAction(2, 3, 0, nullptr);
    BtlCharaAction* guard = hero->pushAction(5, 0, 2, &data);
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(skill->getActionType(), 2);
    EXPECT_EQ(skill->getId(), 3);
    EXPECT_EQ(guard->delay, 2);
    EXPECT_EQ(guard->command, &data);
    EXPECT_NE(skill->actionId, guard->actionId);
    EXPECT_EQ(hero->getNextAction(), guard);  // newest first
    EXPECT_EQ(hero->pushAction(10, 0, 0, nullptr), nullptr);
    EXPECT_EQ(hero->getActionList().size(), 2u);
}

TEST_F(ActionTest, AChargedSkillStaysQueuedForItsTurnsInsteadOfPerforming) {
    Fighter* slime = add(1, 0.0f, 500.0f);
    putPerformance(partyFile(1), {kMark, 77, kEnd});
    for (const std::int32_t delay : {0, 2}) {
        SCOPED_TRACE(delay);
        log.clear();
        hero->getActionList().clear();
        hero->setTurnRecord(6, 3);
        hero->setTurnRecord(10, 1);
        BtlCharaActionSkill action(hero, 2, 1, nullptr, 1);
        action.delay = delay;
        action.targetId = slime->getBtlId();
        action.exec();
        frame();
        // The two hit counters start again with every skill.
        EXPECT_EQ(hero->getTurnRecord(6), 0);
        EXPECT_EQ(hero->getTurnRecord(10), 0);
        const bool performed = std::find(log.begin(), log.end(), "mark 77") != log.end();
        EXPECT_EQ(performed, delay == 0);
        EXPECT_EQ(turns.messages.back().kind, delay == 0 ? 1 : 9);
        if (delay == 0) {
            EXPECT_TRUE(hero->getActionList().empty());
        } else {
            ASSERT_EQ(hero->getActionList().size(), 1u);
            const BtlCharaAction* charged = hero->getNextAction();
            EXPECT_EQ(charged->getId(), 1);
            EXPECT_EQ(charged->delay, 2);
            EXPECT_EQ(hero->getActionList().findReady(2), nullptr);
        }
    }
}

// A skill whose reach is given by the test.
class RangedSkill : public BtlCharaActionSkill {
public:
    RangedSkill(BtlChara* c, std::int32_t range) : BtlCharaActionSkill(c, 2, 1, nullptr, 1), range(range) {}
    std::int32_t getRange() const override { return range; }
    std::int32_t range;
};

TEST_F(ActionTest, OnlyAnActionOfRangeSixRecordsItsTargetAsTheChangeTarget) {
    Fighter* slime = add(1, 0.0f, 500.0f);
    for (const std::int32_t range : {6, 0, 6, 4}) {
        SCOPED_TRACE(range);
        RangedSkill action(hero, range);
        action.targetId = slime->getBtlId();
        action.exec();
        EXPECT_EQ(hero->getChangeTargetId(), range == 6 ? slime->getBtlId() : -1);
        frame();
    }
}

TEST_F(ActionTest, TheCommandRunnersRunOnlyWithStateNineteenAndGiveThePresentActorBack) {
    Fighter* slime = add(1, 0.0f, 500.0f);
    Fighter* other = add(0, 100.0f, 0.0f);
    BtlCharaMgr& mgr = *battle.getCharaMgr();
    EventQueue& queue = hero->getEventExec()->ownQueue();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        hero->setFlag(btl::STATE_UPDATED, on);
        queue.clear();
        queue.push({kMark, 1});
        mgr.setRefChara(10000, other);
        mgr.setRefChara(10001, slime);
        mgr.updateEventMacro(kFrame);
        EXPECT_EQ(queue.isEmpty(), on);
        EXPECT_EQ(mgr.getBCByRefId(10000), other);
        EXPECT_EQ(mgr.getBCByRefId(10001), slime);
    }
}

TEST_F(ActionTest, ClearingTheQueuesEmptiesAndRemovesEveryChild) {
    Fighter* a = add(1, 0.0f, 0.0f);
    Fighter* b = add(1, 0.0f, 0.0f);
    ASSERT_EQ(hero->addChildAt(a, 0), 0);
    ASSERT_EQ(hero->addChildAt(b, 21), 21);
    for (Fighter* child : {a, b}) child->getEventExec()->ownQueue().push({kMark, 1});
    hero->clearEventQueues();
    for (Fighter* child : {a, b}) {
        EXPECT_TRUE(child->getEventExec()->ownQueue().isEmpty());
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_TRUE(battle.getCharaMgr()->isRemoveRequested(child));
    }
    EXPECT_EQ(hero->getChild(0), nullptr);
    EXPECT_EQ(hero->getChild(21), nullptr);
}

TEST_F(ActionTest, TheFirstActionAnswersForTheCharacterAndChildEntriesAreKeptByIndex) {
    Fighter* slime = add(1, 0.0f, 500.0f);
    EXPECT_EQ(hero->getNextActionTarget(), nullptr);
    EXPECT_EQ(hero->getNextActionId(), -1);
    EXPECT_EQ(hero->getNextActionIndex(), -1);
    BtlCharaAction* skill = hero->getActionList().add(2, 3, 0, nullptr, 42);
    skill->targetId = slime->getBtlId();
    EXPECT_EQ(hero->getNextActionTarget(), slime);
    EXPECT_EQ(hero->getNextActionId(), 42);
    EXPECT_EQ(hero->getNextActionIndex(), 3);

    Fighter* a = add(1, 0.0f, 0.0f);
    Fighter* b = add(1, 0.0f, 0.0f);
    ASSERT_EQ(hero->addChildAt(a, 4), 4);
    ASSERT_EQ(hero->addChildAt(b, 21), 21);
    EXPECT_EQ(hero->indexOfChild(b), 21);
    EXPECT_EQ(hero->indexOfChild(slime), -1);
    EXPECT_EQ(hero->forgetChild(a), 4);
    EXPECT_EQ(hero->getChild(4), nullptr);
    EXPECT_EQ(hero->forgetChild(a), -1);
    hero->clearChildEntry(22);  // outside the entries: nothing
    hero->removeChild(21);
    EXPECT_EQ(hero->getChild(21), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(ActionTest, AReservedActionIsCarriedOutByTheFirstCharacterHoldingOne) {
    Fighter* second = add(0, 100.0f, 0.0f);
    Fighter* third = add(0, 200.0f, 0.0f);
    second->getActionList().add(5, 0, 3, nullptr, 1);  // delayed, still reserved
    third->getActionList().add(5, 0, 0, nullptr, 2);
    BtlCharaMgr& mgr = *battle.getCharaMgr();
    EXPECT_FALSE(mgr.isAnyReservedHandled(2));
    ASSERT_TRUE(mgr.isAnyReservedHandled(5));
    EXPECT_TRUE(second->getActionList().empty());
    EXPECT_EQ(second->getTurnRecord(15), 5);
    EXPECT_EQ(third->getActionList().size(), 1u);
    EXPECT_TRUE(mgr.isAnyReservedHandled(5));
    EXPECT_FALSE(mgr.isAnyReservedHandled(5));
}

TEST_F(ActionTest, CancellingActionsDropsTheListTheChargeAndTheGuard) {
    Fighter* slime = add(1, 0.0f, 1000.0f);
    slime->actions().pushCommand(command(btl::CMD_SKILL, 2, hero, 7));
    ASSERT_TRUE(slime->actions().isCharging());
    slime->getActionList().add(5, 0, 0, nullptr, 1);
    slime->setFlag(btl::STATE_GUARD, true);
    slime->setFlag(btl::STATE_GUARD_WINDOW, true);
    slime->cancelActions(0);
    EXPECT_FALSE(slime->actions().isCharging());
    EXPECT_TRUE(slime->getActionList().empty());
    EXPECT_FALSE(slime->getFlag(btl::STATE_GUARD));
    EXPECT_FALSE(slime->getFlag(btl::STATE_GUARD_WINDOW));
    EXPECT_EQ(slime->getActionsLeft(), 0);
    // A plain stop does the same before the character returns to its place.
    hero->actions().pushCommand(command(btl::CMD_SKILL, 1, slime, 8));
    EXPECT_TRUE(hero->isActionBusy());
    hero->stopAction(true);
    EXPECT_FALSE(hero->isActionBusy());
}

TEST_F(ActionTest, DirectionToTheTargetAndTheLargestActPower) {
    Fighter* slime = add(1, 100.0f, 100.0f);
    float dir[3] = {9, 9, 9};
    hero->setCurrentTarget(slime);
    hero->getDirectionToTarget(dir);
    EXPECT_FLOAT_EQ(dir[1], 0.7853982f);
    EXPECT_FLOAT_EQ(dir[0], 0.0f);
    slime->place(0.0f, 0.0f);
    hero->getDirectionToTarget(dir);
    EXPECT_FLOAT_EQ(dir[1], 0.0f);

    std::int32_t out[6];
    hero->calcRandAllActParamMax(out, 77, 0);
    EXPECT_EQ(std::vector<std::int32_t>(out, out + 6), (std::vector<std::int32_t>{-1, -1, 0, 0, 0, 0}));
    struct Entries : Fighter {
        using Fighter::Fighter;
        void collectEffects(std::vector<EffectValueRange>& v, std::int32_t) const override {
            v = {{77, 1, 1, 5, 9, 9}, {77, 2, 3, 8, 1, 1}, {77, 3, 0, 8, 0, 2}};
        }
    };
    Entries e(&battle, 0);
    e.calcRandAllActParamMax(out, 77, 0);
    EXPECT_EQ(std::vector<std::int32_t>(out, out + 6), (std::vector<std::int32_t>{77, 2, 3, 8, 1, 1}));
    e.calcRandAllActParamMax(out, 77, 1);
    EXPECT_EQ(out[1], 1);
    out[0] = 5;
    e.calcRandAllActParamMax(out, 77, 2);
    EXPECT_EQ(out[0], 5);
    EXPECT_NE(capturedLog().find("BtlChara::calcRandAllActParamMax"), std::string::npos);
}

}  // namespace
