// A tutorial battle made by the factory: building it starts the tutorial of
// its enemy key with its restrictions and gives the fighters their fixed
// first waits; an ordinary battle starts none.
#include <memory>

#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/battle/BattleModeFixture.h"
#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlInit.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/BtlTutorialMgr.h"

namespace {

class BtlTutorialBattleTest : public battlemodetest::BattleModeTest {
protected:
    // A battle of the enemy key with a party member of index 0 and a
    // monster of kind index 48, built up to its command input.
    GameModeBattle* buildBattle(std::int32_t key) {
        GAMEMODE_CREATE_DATA request;
        auto* init = new BtlInit();
        init->enemyKey = key;
        request.setBattle(init, 0, true, true, true);
        auto* battle = dynamic_cast<GameModeBattle*>(GameModeFactory::create(modes.get(), request));
        if (!battle) return nullptr;
        modes->stackCondPush(0, battle);
        if (!battle->initData()) return nullptr;
        hero = new actiontest::Fighter(battle, 0);
        hero->setCharaIndex(0);
        hero->setPartySlot(0);
        monster = new actiontest::Fighter(battle, 1);
        monster->setCharaIndex(48);
        monster->place(0.0f, 100.0f);
        battle->getCharaMgr()->registChara(hero);
        battle->getCharaMgr()->registChara(monster);
        battle->startBattle();
        if (!battle->initData2()) return nullptr;
        return battle;
    }

    actiontest::Fighter* hero = nullptr;
    actiontest::Fighter* monster = nullptr;
};

TEST_F(BtlTutorialBattleTest, BuildingTheSecondTutorialBattleStartsItsTutorialWithFixedWaits) {
    GameModeBattle* battle = buildBattle(347);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getGlobal().enemyKey, 347);
    EXPECT_EQ(BtlTutorialMgr::getTutorialNo(), 21);
    EXPECT_EQ(battle->getTutorialNo(), 21);
    EXPECT_TRUE(BtlTutorialMgr::isRestriction(2));
    EXPECT_FALSE(BtlTutorialMgr::isRestriction(0));
    EXPECT_FLOAT_EQ(battle->getTurnMgr()->getTurnWait(hero, false), 100.0f);
    EXPECT_FLOAT_EQ(battle->getTurnMgr()->getTurnWait(monster, false), 200.0f);
    // No page rows are loaded here: the pages show nothing, so the opening
    // steps pass at once and the tutorial waits for the break turn.
    for (int i = 0; i < 3; ++i) modes->animate(actiontest::kFrame);
    EXPECT_EQ(battle->getCommandMgr()->getTutorial().getStep(), 46);
}

TEST_F(BtlTutorialBattleTest, AnOrdinaryBattleRunsNoTutorial) {
    GameModeBattle* battle = buildBattle(12);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(BtlTutorialMgr::getTutorialNo(), -1);
    EXPECT_EQ(battle->getTutorialNo(), -1);
    for (std::int32_t n = 0; n < 11; ++n) EXPECT_FALSE(BtlTutorialMgr::isRestriction(n));
    for (int i = 0; i < 3; ++i) modes->animate(actiontest::kFrame);
    EXPECT_EQ(battle->getCommandMgr()->getTutorial().getStep(), 0);
}

}  // namespace
