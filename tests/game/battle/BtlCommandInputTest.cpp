// The default command input reads the input manager's pad through the
// labelled button queries: a scripted pad pauses the battle (with the
// key-assign modes of the pause and the battle) and decides an attack.
#include <gtest/gtest.h>

#include <deque>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "framework/input/QVInputManager.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCommandData.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlTurn.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/hud/BtlHudCommand.h"
#include "platform/InputDevices.h"
#include "support/ScriptedInput.h"

namespace {

class PadTurnLinks : public BtlTurnLinks {
public:
    bool hasActionQueued(BtlChara* c) override { return c->getActionMgr() && !c->getActionMgr()->getQueue().empty(); }
};

class PadHudLinks : public BtlHudCommandLinks {
public:
    bool isTurnReady(BtlChara* c) override { return turns->isTurnReady(c); }
    BtlTurnMgr* turns = nullptr;
};

TEST(BtlCommandInputTest, ScriptedPadPausesAndDecidesAnAttack) {
    randSeed(5489);
    RecordingServices services;
    BtlCharaMgr mgr{nullptr};
    auto fighter = [&mgr](std::int32_t side, std::int32_t slot) {
        auto* c = new TestChara(side);
        c->setPools(100, 100);
        c->updateAlive();
        c->setFlag(btl::STATE_ON_FIELD, true);
        c->setPartySlot(slot);
        mgr.registChara(c);
        return c;
    };
    TestChara* hero = fighter(0, 0);
    TestChara* monster = fighter(1, -1);
    PadTurnLinks turnLinks;
    BtlTurnMgr turns{nullptr};
    turns.setLinks(&turnLinks);
    turns.init(&mgr, nullptr);
    turns.getTurn(hero)->setWait(0.0f);
    turns.getTurn(monster)->setWait(500.0f);
    PadHudLinks hudLinks;
    hudLinks.turns = &turns;
    BtlHudCommand hud(&hudLinks);
    BtlCommandInput input;
    BtlCommandMgr cmd(&mgr, &turns, &hud, &input);
    cmd.initControlBC(-1);
    cmd.init();

    brisal::QVInputManager::initialize();
    const std::uint32_t modeBefore = brisal::QVInputManager::getKeyAssignMode();
    ScriptedInput pad([&cmd] {
        brisal::QVInputManager::update();
        cmd.animate(1.0f / 60.0f);
    });
    pad.plugXInputPad();
    pad.step(brisal::QVInputManager::kDeviceSearchFrames);
    ASSERT_EQ(cmd.getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);

    pad.tap(platform::kXInputBack);  // logical button 10
    EXPECT_TRUE(cmd.isPaused());
    EXPECT_EQ(brisal::QVInputManager::getKeyAssignMode(), BtlCommandMgr::kKeyAssignMenu);
    pad.step();
    pad.tap(platform::kXInputBack);
    EXPECT_FALSE(cmd.isPaused());
    EXPECT_EQ(brisal::QVInputManager::getKeyAssignMode(), BtlCommandMgr::kKeyAssignBattle);
    EXPECT_EQ(cmd.getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    pad.step();

    pad.tap(platform::kXInputB);  // logical button 2: attack
    const std::deque<BtlCommandData>& queue = hero->getActionMgr()->getQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front().kind, btl::CMD_SKILL);
    EXPECT_EQ(queue.front().target, monster);
    BtlCommandMgr::setAppPauseFlag(false);
    BtlCommandMgr::setCharacterFreezeFlag(false);
    brisal::QVInputManager::setKeyAssignMode(modeBefore);
}

}  // namespace
