// Field-point walks on the battle's lattice: a party character walks next to
// (or, at long range, two steps from) its target, the occupants swap when
// the walk starts and the walk ends on arrival; a monster whose target is
// surrounded turns to the nearest party character it can still reach.
//
// Lattice (point: x, z): row 0 holds 0..2, row 1 3..6, row 2 7..11 with 9 at
// the origin, row 3 12..15, row 4 16..18; 9's neighbours are 4, 5, 8, 10,
// 13 and 14.
#include <algorithm>
#include <cmath>

#include "BtlTestChara.h"
#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaPositionCoordinator.h"
#include "game/battle/BtlFieldPointMgr.h"

namespace {

using namespace actiontest;

class Walker : public Fighter {
public:
    Walker(GameModeBattle* battle, std::int32_t side, std::int32_t range)
        : Fighter(battle, side), range(range) {
        model.addMotionListEntry(1041);
        model.addMotionListEntry(21);
    }
    std::int32_t getPartyRangeTag() const override { return range; }
    void setActionTgtDirect(BtlChara* target, bool) override { currentTarget = target; }
    std::int32_t range;
};

class FieldPointMoveTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        battle.getCharaMgr()->addFieldPointDummies();
    }
    // A fighter standing on a point, with its controller enabled.
    Walker* stand(std::int32_t side, std::int32_t point, std::int32_t range = 0) {
        auto* w = new Walker(&battle, side, range);
        float p[3];
        GameModeBattle::getFieldPointPos(point, p);
        w->place(p[0], p[2]);
        battle.getCharaMgr()->registChara(w);
        battle.setSquad(point, w);
        if (side == 0)
            w->setFieldPointMove(new BtlCharaFieldPointMoveParty(&battle, w));
        else
            w->setFieldPointMove(new BtlCharaFieldPointMoveMonster(&battle, w));
        w->getFieldPointMove()->setEnabled(true);
        return w;
    }
    static void arrive(Walker* w) {
        ASSERT_TRUE(w->model.move);
        w->model.move->elapsed = w->model.move->time;
    }
};

TEST_F(FieldPointMoveTest, ACloseRangeMemberWalksNextToItsTargetAndStopsOnArrival) {
    Walker* monster = stand(1, 9);
    Walker* hero = stand(0, 17);
    hero->setCurrentTarget(monster);
    BtlCharaFieldPointMove* move = hero->getFieldPointMove();
    move->update(kFrame);
    // 13 and 14 are equally near; the first found wins. The occupants swap
    // when the walk starts.
    EXPECT_TRUE(move->isMoving());
    EXPECT_EQ(battle.findSquadPoint(hero), 13);
    EXPECT_EQ(battle.getSquad(17), nullptr);
    EXPECT_EQ(hero->model.playingMotion, 1041);
    ASSERT_TRUE(hero->model.move);
    EXPECT_NEAR(hero->model.move->time, std::hypot(250.0f, 433.01f) / 700.0f, 1e-4f);
    EXPECT_NEAR(hero->model.move->to.x, -250.0f, 0.1f);

    move->update(kFrame);  // still walking: no second walk
    EXPECT_EQ(battle.findSquadPoint(hero), 13);
    arrive(hero);
    move->update(kFrame);
    EXPECT_FALSE(move->isMoving());
    EXPECT_FALSE(hero->model.move);
    // Next to its target it stays.
    move->update(kFrame);
    EXPECT_FALSE(move->isMoving());
    EXPECT_EQ(battle.findSquadPoint(hero), 13);
}

TEST_F(FieldPointMoveTest, ALongRangeMemberStandsTwoStepsFromANewTargetButKeepsOneForItsOldTarget) {
    Walker* monster = stand(1, 9);
    Walker* archer = stand(0, 13, BtlCharaFieldPointMoveParty::kRangeLong);
    archer->setCurrentTarget(monster);
    auto* move = static_cast<BtlCharaFieldPointMoveParty*>(archer->getFieldPointMove());
    move->update(kFrame);
    const std::int32_t stand2 = battle.findSquadPoint(archer);
    EXPECT_EQ(BtlFieldPointMgr::getPointDistance(stand2, 9), 2u);
    arrive(archer);
    move->update(kFrame);
    ASSERT_FALSE(move->isMoving());
    EXPECT_EQ(move->lastTarget, monster);

    // The same target steps next to the archer: one step is still fine.
    std::vector<std::int32_t> around;
    BtlFieldPointMgr::getPointsAtDistance(stand2, 1, around);
    battle.setSquad(around.front(), monster);
    EXPECT_FALSE(move->isMoveChange());
    EXPECT_EQ(battle.findSquadPoint(archer), stand2);

    // A close-range member two steps away walks; a member of an unknown
    // range kind always asks for a move and finds no point.
    Walker* other = stand(1, 0);
    Walker* odd = stand(0, 2, 7);
    odd->setCurrentTarget(other);
    auto* oddMove = static_cast<BtlCharaFieldPointMoveParty*>(odd->getFieldPointMove());
    DiagCapture diag;
    EXPECT_TRUE(oddMove->isMoveChange());
    EXPECT_EQ(oddMove->calcNextMovePoint(), -1);
    EXPECT_TRUE(diag.contains("BtlCharaFieldPointMoveParty::calcNextMovePoint"));
}

TEST_F(FieldPointMoveTest, AMonsterWhoseTargetIsSurroundedTurnsToTheNearestReachableMember) {
    Walker* hero = stand(0, 9);
    for (std::int32_t p : {4, 5, 8, 10, 13, 14}) stand(1, p);
    Walker* ally = stand(0, 17);
    Walker* far = stand(0, 2);
    Walker* monster = stand(1, 16);
    monster->setCurrentTarget(hero);
    auto* move = static_cast<BtlCharaFieldPointMoveMonster*>(monster->getFieldPointMove());
    move->requestMove();
    EXPECT_TRUE(move->isMoving());
    move->update(kFrame);
    // Beside 17 only 18 is free (1000 from the monster); beside 2, points 1
    // and 6 are free but farther.
    EXPECT_EQ(monster->getCurrentTarget(), ally);
    EXPECT_EQ(battle.findSquadPoint(monster), 18);
    EXPECT_EQ(battle.getSquad(16), nullptr);
    EXPECT_EQ(move->targetPointMemo, 17);
    EXPECT_EQ(monster->model.playingMotion, 21);
    EXPECT_FALSE(move->moveRequested);
    (void)far;
}

TEST_F(FieldPointMoveTest, DisablingStopsAWalkAndAWalkingMemberIsNotSpaced) {
    Walker* monster = stand(1, 9);
    Walker* hero = stand(0, 17);
    hero->setCurrentTarget(monster);
    BtlCharaFieldPointMove* move = hero->getFieldPointMove();
    move->update(kFrame);
    ASSERT_TRUE(move->isMoving());

    // While the controller carries the member, the spacing leaves it alone.
    Walker* ally = stand(0, 18);
    const Vector3& a = ally->model.getWorldPosition();
    const Vector4 from{hero->model.getWorldPosition().x, 0.0f, hero->model.getWorldPosition().z, 0.0f};
    Vector4 to{a.x + 0.1f, 0.0f, a.z, 0.0f};
    BtlCharaPositionCoordinator::integrate(&battle, hero, from, to);
    EXPECT_FLOAT_EQ(to.x, a.x + 0.1f);

    move->setEnabled(false);
    EXPECT_FALSE(move->isMoving());
    EXPECT_FALSE(hero->model.move);
    move->update(kFrame);  // disabled: no new walk
    EXPECT_FALSE(move->isMoving());
}

TEST_F(FieldPointMoveTest, ControllersOfTheWrongSideAndBadPointsAssert) {
    DiagCapture diag;
    Walker* hero = stand(0, 9);
    BtlCharaFieldPointMoveMonster wrong(&battle, hero);
    EXPECT_TRUE(diag.contains("BtlCharaFieldPointMoveMonster::BtlCharaFieldPointMoveMonster"));
    EXPECT_FALSE(hero->getFieldPointMove()->setNextMovePoint(19));
    EXPECT_TRUE(diag.contains("BtlCharaFieldPointMove::setNextMovePoint"));
    battle.setSquad(9, nullptr);
    EXPECT_FALSE(hero->getFieldPointMove()->setNextMovePoint(4));  // standing on no point
    EXPECT_FALSE(hero->getFieldPointMove()->isMoving());
}

}  // namespace

namespace {

TEST_F(FieldPointMoveTest, AMonsterLeftByTheControlledMemberFollowsIt) {
    Walker* hero = stand(0, 9);
    Walker* ally = stand(0, 17);
    Walker* monster = stand(1, 4);
    battle.getCharaMgr()->setControlBC(hero);
    monster->setCurrentTarget(ally);
    auto* move = static_cast<BtlCharaFieldPointMoveMonster*>(monster->getFieldPointMove());
    move->update(kFrame);
    EXPECT_TRUE(move->nextToControlled);
    EXPECT_FALSE(move->nextToTarget);
    EXPECT_FALSE(move->isMoving());  // nothing asked it to walk

    // The controlled member steps away: the monster turns to it and walks
    // to the free point beside it nearest to the monster.
    battle.setSquad(16, hero);
    move->update(kFrame);
    EXPECT_EQ(monster->getCurrentTarget(), hero);
    EXPECT_EQ(battle.findSquadPoint(monster), 13);
    EXPECT_EQ(move->targetPointMemo, 16);
    EXPECT_TRUE(move->isMoving());
    EXPECT_FALSE(move->retargetRequested);
}

}  // namespace

namespace {

TEST_F(FieldPointMoveTest, ATimeStopSwitchesEveryWalkOffAndItsEndOnAgain) {
    Walker* monster = stand(1, 9);
    Walker* hero = stand(0, 17);
    hero->setCurrentTarget(monster);
    hero->getFieldPointMove()->update(kFrame);
    ASSERT_TRUE(hero->getFieldPointMove()->isMoving());
    battle.getCharaMgr()->setTimeStopDisplay(false);
    for (Walker* w : {monster, hero}) EXPECT_FALSE(w->getFieldPointMove()->isEnabled());
    EXPECT_FALSE(hero->getFieldPointMove()->isMoving());
    EXPECT_FALSE(hero->model.move);
    battle.getCharaMgr()->setTimeStopDisplay(true);
    for (Walker* w : {monster, hero}) EXPECT_TRUE(w->getFieldPointMove()->isEnabled());
}

}  // namespace

namespace {

TEST_F(FieldPointMoveTest, AGuardingOrPerformingFighterDoesNotWalk) {
    Walker* monster = stand(1, 9);
    Walker* hero = stand(0, 17);
    hero->setCurrentTarget(monster);
    BtlCharaFieldPointMove* move = hero->getFieldPointMove();
    EXPECT_TRUE(move->canMove());

    // The guard stance holds the member in place.
    hero->setFlag(btl::STATE_GUARD, true);
    EXPECT_FALSE(move->canMove());
    move->update(kFrame);
    EXPECT_FALSE(move->isMoving());
    EXPECT_EQ(battle.findSquadPoint(hero), 17);
    hero->setFlag(btl::STATE_GUARD, false);

    // So does its own action's performance until the action has come back.
    hero->actions().pushCommand(command(btl::CMD_SKILL, 1, monster, 3));
    int frames = 0;
    while (!hero->actions().isActionRunning() && frames < 60) {
        frame();
        ++frames;
    }
    ASSERT_TRUE(hero->actions().isActionRunning());
    EXPECT_TRUE(hero->isActionPerforming());
    EXPECT_FALSE(move->canMove());
    runUntilIdle(hero);
    EXPECT_FALSE(hero->isActionPerforming());
    EXPECT_TRUE(move->canMove());
}

TEST_F(FieldPointMoveTest, AMoveActionTradesPointsAndAnIdleOccupantPerformsAsWell) {
    for (std::int32_t tag : {197, 198})
        putPerformance(std::string("skill/") + BtlExecMacro::getSkillMacroTagName(tag) + ".ebd",
                       {kMark, std::uint32_t(tag), kEnd});
    Walker* hero = stand(0, 17);
    Walker* partner = stand(0, 13);
    Walker* monster = stand(1, 9);
    for (Walker* w : {hero, partner, monster}) w->getFieldPointMove()->setEnabled(false);
    auto marks = [this](std::uint32_t tag) {
        return std::count(log.begin(), log.end(), "mark " + std::to_string(tag));
    };

    partner->setFlag(btl::STATE_UPDATED, false);
    BtlCharaActionMove move(hero, 13, nullptr, 1);
    move.exec();
    modes->animate(kFrame);
    EXPECT_EQ(battle.getSquad(13), hero);
    EXPECT_EQ(battle.getSquad(17), partner);
    EXPECT_TRUE(partner->getFlag(btl::STATE_UPDATED));
    EXPECT_EQ(marks(197), 2);
    EXPECT_EQ(marks(198), 2);

    // An occupant busy with its own action (control mode 2) still trades
    // places but plays nothing.
    partner->actions().pushCommand(command(btl::CMD_GUARD, 0, partner, 4));
    frame();
    ASSERT_EQ(partner->actions().getControlMode(), 2);
    partner->setFlag(btl::STATE_UPDATED, false);
    log.clear();
    BtlCharaActionMove back(hero, 17, nullptr, 2);
    back.exec();
    modes->animate(kFrame);
    EXPECT_EQ(battle.getSquad(17), hero);
    EXPECT_EQ(battle.getSquad(13), partner);
    EXPECT_FALSE(partner->getFlag(btl::STATE_UPDATED));
    EXPECT_EQ(marks(197), 1);

    // A destination off the lattice changes nobody's point.
    DiagCapture diag;
    BtlCharaActionMove off(hero, 19, nullptr, 3);
    off.exec();
    EXPECT_TRUE(diag.contains("BtlCharaActionMove::exec"));
    EXPECT_EQ(battle.getSquad(17), hero);
    EXPECT_EQ(battle.getSquad(13), partner);
}

}  // namespace
