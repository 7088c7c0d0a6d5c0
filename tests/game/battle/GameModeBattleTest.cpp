// The battle game mode as its managers' owner: a battle made by the factory
// and run by the game-mode manager carries a queued plain attack through the
// action flow, the event commands and the real damage manager to an HP
// loss; battles that end in either order leave the survivor's services
// installed; a removed character leaves no turn card or field point.
#include <memory>

#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/battle/BattleModeFixture.h"
#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlInit.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/effect/EffectManager.h"

namespace {

class GameModeBattleTest : public battlemodetest::BattleModeTest {
protected:
    // A battle of the factory on layer 0 of the manager.
    GameModeBattle* pushBattle() {
        GAMEMODE_CREATE_DATA request;
        request.setBattle(new BtlInit(), 0, true, true, true);
        auto* battle = dynamic_cast<GameModeBattle*>(GameModeFactory::create(modes.get(), request));
        if (battle) modes->stackCondPush(0, battle);
        return battle;
    }
    actiontest::Fighter* add(GameModeBattle* battle, std::int32_t side, float x, float z) {
        auto* f = new actiontest::Fighter(battle, side);
        f->place(x, z);
        battle->getCharaMgr()->registChara(f);
        return f;
    }
    void putPerformance(const std::string& path, const std::vector<std::uint32_t>& commands) {
        testsupport::EbdFile ebd;
        ebd.sequences.push_back({{}, "", "", commands, {}});
        const auto bytes = testsupport::writeEbd(ebd);
        files.files[eventSequencePath(path.c_str())] = std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(GameModeBattleTest, AQueuedPlainAttackReachesHpLossThroughTheBattlesOwnManagers) {
    GameModeBattle* battle = pushBattle();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->initData());
    actiontest::Fighter* hero = add(battle, 0, 0.0f, 0.0f);
    actiontest::Fighter* slime = add(battle, 1, 0.0f, 100.0f);
    hero->setPartySlot(0);  // the leader: the command manager controls it
    hero->setParamValue(btl::PARAM_ATK, 50);
    slime->setParamValue(btl::PARAM_DEF, 0);
    slime->setParamValue(btl::PARAM_HP, 1000);
    slime->setParamValue(btl::PARAM_MAX_HP, 1000);
    battle->startBattle();
    ASSERT_TRUE(battle->initData2());
    EXPECT_EQ(BtlDamageMgr::installed(), battle->getDamageMgr());
    EXPECT_EQ(battle->getCommandMgr()->getControlChara(), hero);
    EXPECT_EQ(battle->getCharaMgr()->getControlBC(), hero);
    // Both fighters have turn cards now.
    EXPECT_NE(battle->getTurnMgr()->getTurn(hero), nullptr);
    EXPECT_NE(battle->getTurnMgr()->getTurn(slime), nullptr);

    // One hit marker in full: reference, kind 0 (a counted hit), the two
    // hit arguments, the rate in percent, three HUD values, a position.
    putPerformance(BtlExecMacro::numberedPath(BtlExecMacro::getPerformerTag(0, 0), 0),
                   {actiontest::kHit, 10000, 0, 0, 1, 100, 0, 0, 0, 0, 0, 0, actiontest::kEnd});
    battle->getCommandMgr()->pushCommand(hero, slime, btl::CMD_SKILL, 0, btl::kNone, btl::kNone, nullptr,
                                         btl::kNone, false, false);
    ASSERT_FALSE(hero->actions().getQueue().empty());
    int frames = 0;
    while (frames < 600 && slime->getParam(btl::PARAM_HP) == 1000) {
        modes->animate(actiontest::kFrame);
        ++frames;
    }
    // One hit of the damage manager took HP; the finished action takes no
    // more.
    const std::int32_t afterHit = slime->getParam(btl::PARAM_HP);
    EXPECT_LT(afterHit, 1000);
    EXPECT_GT(afterHit, 0);
    EXPECT_EQ(battle->getDamageMgr()->getProcessedCount(), 1u);
    for (int i = 0; i < 30; ++i) modes->animate(actiontest::kFrame);
    EXPECT_EQ(slime->getParam(btl::PARAM_HP), afterHit);
    EXPECT_EQ(hero->getParam(btl::PARAM_HP), 100);
    EXPECT_EQ(hero->actions().getMode(), BtlCharaActionMgr::MODE_WAIT);
    EXPECT_FALSE(battle->isBattleFinished());
}

TEST_F(GameModeBattleTest, AnAutomaticRevivalMakesTheRevivedThePerformanceActor) {
    GameModeBattle* battle = pushBattle();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->initData());
    actiontest::Fighter* hero = add(battle, 0, 0.0f, 0.0f);
    actiontest::Fighter* ally = add(battle, 0, 100.0f, 0.0f);
    actiontest::Fighter* slime = add(battle, 1, 0.0f, 100.0f);
    // Values that drifted from their bases are rebuilt for both sides when
    // someone comes back.
    for (actiontest::Fighter* f : {ally, slime}) {
        f->setParamValue(btl::PARAM_ATK, 40);
        f->paramRow()[btl::PARAM_ATK] = 7;
    }
    EXPECT_EQ(battle->getCharaMgr()->getPerformActor(), nullptr);
    BtlCharaServices::get().startAutoRevive(hero);
    EXPECT_EQ(battle->getCharaMgr()->getPerformActor(), hero);
    EXPECT_EQ(ally->getRawParam(btl::PARAM_ATK), 40);
    EXPECT_EQ(slime->getRawParam(btl::PARAM_ATK), 40);
    // A null character changes nothing.
    BtlCharaServices::get().startAutoRevive(nullptr);
    EXPECT_EQ(battle->getCharaMgr()->getPerformActor(), hero);
}

TEST_F(GameModeBattleTest, BattlesEndingInEitherOrderLeaveTheSurvivorsServices) {
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "first ends first" : "second ends first");
        auto first = std::make_unique<GameModeBattle>();
        auto second = std::make_unique<GameModeBattle>();
        first->getTacticsMgr()->addTacticsLevel(1, false);   // level 2
        second->getTacticsMgr()->addTacticsLevel(2, false);  // level 3
        EXPECT_EQ(BtlDamageMgr::installed(), second->getDamageMgr());
        EXPECT_EQ(BtlCharaServices::get().getTacticsLevel(), 3);

        GameModeBattle* survivor = firstEndsFirst ? second.get() : first.get();
        const std::int32_t survivorLevel = firstEndsFirst ? 3 : 2;
        (firstEndsFirst ? first : second).reset();
        EXPECT_EQ(BtlDamageMgr::installed(), survivor->getDamageMgr());
        EXPECT_EQ(BtlCharaServices::get().getTacticsLevel(), survivorLevel);
        EXPECT_EQ(BtlSkillChainLinks::get().getTacticsLevel(), survivorLevel);
        EXPECT_EQ(BtlActionServices::get().isBattleFinished(), survivor->isBattleFinished());

        first.reset();
        second.reset();
        // Nothing of either battle stays installed.
        EXPECT_EQ(BtlDamageMgr::installed(), nullptr);
        EXPECT_EQ(BtlCharaServices::get().getTacticsLevel(), 1);
        EXPECT_EQ(BtlSkillChainLinks::get().getTacticsLevel(), 1);
    }
}

TEST_F(GameModeBattleTest, ARemovedCharacterLeavesNoTurnCardOrFieldPoint) {
    GameModeBattle battle;
    actiontest::Fighter* hero = add(&battle, 0, 0.0f, 0.0f);
    actiontest::Fighter* slime = add(&battle, 1, 0.0f, 100.0f);
    battle.setSquad(9, hero);
    battle.setSquad(4, slime);
    battle.setSquad(5, slime);  // moves: one point per character
    EXPECT_EQ(battle.getSquad(4), nullptr);
    EXPECT_EQ(battle.findSquadPoint(slime), 5);
    battle.getTurnMgr()->init(battle.getCharaMgr(), nullptr);
    ASSERT_NE(battle.getTurnMgr()->getTurn(slime), nullptr);

    battle.getCharaMgr()->removeChara(slime);
    EXPECT_EQ(battle.getSquad(5), nullptr);
    for (const auto& turn : battle.getTurnMgr()->getTurns()) EXPECT_NE(turn->chara, slime);
    EXPECT_EQ(battle.getSquad(9), hero);
    EXPECT_NE(battle.getTurnMgr()->getTurn(hero), nullptr);
}

TEST_F(GameModeBattleTest, TheActionFocusHidesEveryoneButTheActorItsTargetAndWhomItsHitReaches) {
    GameModeBattle battle;
    actiontest::Fighter* hero = add(&battle, 0, 0.0f, 0.0f);
    actiontest::Fighter* friendOfHero = add(&battle, 0, 100.0f, 0.0f);
    actiontest::Fighter* target = add(&battle, 1, 0.0f, 100.0f);
    actiontest::Fighter* reached = add(&battle, 1, 100.0f, 100.0f);
    actiontest::Fighter* bystander = add(&battle, 1, 200.0f, 100.0f);
    BtlCharaMgr& mgr = *battle.getCharaMgr();
    mgr.setRefChara(BtlCharaMgr::kRefActor, hero);
    mgr.setRefChara(BtlCharaMgr::kRefActor + 1, target);
    hero->getDamageData().addTarget({reached});
    bystander->model.setVisible(false, 0);

    mgr.showActionFocus();
    EXPECT_TRUE(hero->model.visible);
    EXPECT_TRUE(target->model.visible);
    EXPECT_TRUE(reached->model.visible);
    EXPECT_FALSE(friendOfHero->model.visible);
    EXPECT_FALSE(bystander->model.visible);
    // Showing the field brings them back.
    mgr.showFieldChara();
    EXPECT_TRUE(friendOfHero->model.visible);
    EXPECT_TRUE(bystander->model.visible);
}

TEST_F(GameModeBattleTest, AnEscapeEndsTheBattleOnlyWhileItsFlagStaysAndUsesAreCounted) {
    GameModeBattle battle;
    actiontest::Fighter* hero = add(&battle, 0, 0.0f, 0.0f);
    actiontest::Fighter* slime = add(&battle, 1, 0.0f, 100.0f);
    EXPECT_EQ(battle.getBattleResult(), GameModeBattle::RESULT_NONE);
    BtlActionServices::get().onEscape(hero, false);  // a failed escape
    EXPECT_FALSE(battle.isBattleFinished());
    EXPECT_EQ(battle.global().escapeCount, 1);
    BtlActionServices::get().onEscape(hero, true);
    EXPECT_EQ(battle.global().escapeCount, 2);
    EXPECT_EQ(battle.getBattleResult(), GameModeBattle::RESULT_ESCAPE);
    EXPECT_TRUE(BtlActionServices::get().isBattleFinished());
    // Not kept: with the flag cleared the battle goes on.
    battle.global().escaped = false;
    EXPECT_EQ(battle.getBattleResult(), GameModeBattle::RESULT_NONE);
    // A win is kept, whatever follows.
    slime->setFlag(btl::STATE_ALIVE, false);
    EXPECT_EQ(battle.getBattleResult(), GameModeBattle::RESULT_WIN);
    slime->setFlag(btl::STATE_ALIVE, true);
    battle.global().escaped = true;
    EXPECT_EQ(battle.getBattleResult(), GameModeBattle::RESULT_WIN);

    EXPECT_EQ(battle.getUseCount(5), 0);
    battle.addUseCount(5);
    battle.addUseCount(5);
    battle.addUseCount(-3);
    EXPECT_EQ(battle.getUseCount(5), 2);
    EXPECT_EQ(battle.getUseCount(-3), 1);
    EXPECT_EQ(battle.getUseCount(6), 0);
}

TEST_F(GameModeBattleTest, ATimeStopEmptiesTheFirstEffectManagerAndSetsTheCameraFieldOfView) {
    GameModeBattle battle;
    actiontest::Fighter* hero = add(&battle, 0, 0.0f, 0.0f);
    actiontest::Fighter* slime = add(&battle, 1, 0.0f, 100.0f);
    EffectManager* first = battle.getEffectManager(0);
    EffectManager* second = battle.getEffectManager(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(battle.getEffectManager(2), nullptr);
    first->spawn(0, 0.0f, -1.0f, 0.0f);
    first->spawn(1, 0.0f, 5.0f, 0.5f);
    second->spawn(0, 0.0f, -1.0f, 0.0f);
    battle.setCameraFov(0.3f);
    // A fatal drive stops time.
    BtlCommandData drive;
    drive.set(slime, btl::kNone, btl::CMD_FATAL_DRIVE, 0, 1, 3, nullptr, btl::kNone, false, false);
    hero->actions().pushCommand(drive);
    battle.update(actiontest::kFrame);
    ASSERT_TRUE(hero->actions().isExecTimeStop());
    EXPECT_EQ(first->count(), 0u);
    EXPECT_EQ(second->count(), 1u);
    EXPECT_FLOAT_EQ(battle.getCameraFov(), BtlCharaActionMgr::kTimeStopFov);
}

TEST_F(GameModeBattleTest, TheChainLinksSeeWaitingOrderSkillsAndCharactersBetweenTheirActions) {
    // A member whose skill 1 answers an order.
    class Orderer : public actiontest::Fighter {
    public:
        explicit Orderer(GameModeBattle* b) : Fighter(b, 0) {}
        bool hasActionOrderData(std::int32_t skill) const override { return skill == 1; }
    };
    GameModeBattle battle;
    auto* member = new Orderer(&battle);
    battle.getCharaMgr()->registChara(member);
    actiontest::Fighter* slime = add(&battle, 1, 0.0f, 100.0f);
    BtlSkillChainLinks& links = BtlSkillChainLinks::get();
    EXPECT_FALSE(links.isAnyReservedAction());
    BtlCommandData order;
    order.set(slime, btl::kNone, btl::CMD_SKILL, 1, 1, 4, nullptr, btl::kNone, false, false);
    member->actions().pushCommand(order);
    ASSERT_TRUE(member->actions().hasOrderSkill());
    EXPECT_TRUE(links.isAnyReservedAction());

    // Actions left of a turn of two: between them only after the first.
    slime->setActionsPerTurn(2);
    const struct {
        std::int32_t left;
        bool alive, between;
    } cases[] = {{0, true, false}, {1, true, true}, {2, true, false}, {1, false, false}};
    for (const auto& c : cases) {
        slime->setActionsLeft(c.left);
        slime->setFlag(btl::STATE_ALIVE, c.alive);
        EXPECT_EQ(links.isAnyChainSkillAction(), c.between) << c.left << " " << c.alive;
        EXPECT_FALSE(battle.getCharaMgr()->isAnyChainSkillAction(slime));
    }
}

}  // namespace
