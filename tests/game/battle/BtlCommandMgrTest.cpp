// Command input over a small battle: three party characters at the front,
// an optional reserve in slot 3 and monsters, the real timeline, scripted
// buttons frame by frame with a fixed seed, and recording links and HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCommandData.h"
#include "game/battle/BtlCommandGuardMgr.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlDirectionMgr.h"
#include "game/battle/BtlTurn.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/hud/BtlHudCommand.h"

namespace {

constexpr float kCmdFrame = 1.0f / 60.0f;

// Buttons pressed this frame and held; a press is also held for its frame.
class ScriptedCommandInput : public BtlCommandInput {
public:
    bool isButton(int button, int kind, int) override {
        return kind == PRESSED ? pressed.count(button) != 0 : (held.count(button) != 0 || pressed.count(button) != 0);
    }
    bool isKeyAssign(int, int) override { return false; }
    bool isDirection(int, int) override { return false; }
    void setKeyAssignMode(std::uint32_t mode) override { modes.push_back(mode); }
    bool hasKeyboardMouseAssign(int tag) override { return tag == 66 && keyboardSkillToggle; }
    void onInputCleared() override { pressed.clear(); }

    std::set<int> pressed;
    std::set<int> held;
    std::vector<std::uint32_t> modes;
    bool keyboardSkillToggle = false;
};

class RecordingLinks : public BtlCommandLinks {
public:
    bool isResultDecided() override { return decided; }
    void playSE(std::int32_t id) override { sounds.push_back(id); }
    void hud(const std::string& what) override { log.push_back(what); }
    void setEscapeGauge(float ratio) override { gauge = ratio; }
    void playGuardMotion(BtlChara*, bool start) override { log.push_back(start ? "guard motion" : "guard end"); }
    bool decided = false;
    float gauge = -1.0f;
    std::vector<std::int32_t> sounds;
    std::vector<std::string> log;
    std::size_t count(const std::string& what) const { return std::size_t(std::count(log.begin(), log.end(), what)); }
};

class CmdTurnLinks : public BtlTurnLinks {
public:
    bool hasActionQueued(BtlChara* c) override { return c->getActionMgr() && !c->getActionMgr()->getQueue().empty(); }
};

class HudLinks : public BtlHudCommandLinks {
public:
    bool isCommandEscape() override { return cmd && cmd->isEscape(); }
    bool isCommandWait() override { return !cmd || !cmd->isNotWait(); }
    bool isTurnReady(BtlChara* c) override { return turns && turns->isTurnReady(c); }
    bool isGuardCoolDown() override { return cmd && cmd->getGuard().isCoolDown(); }
    BtlChara* getReserveChara() override { return reserve; }
    BtlCommandMgr* cmd = nullptr;
    BtlTurnMgr* turns = nullptr;
    BtlChara* reserve = nullptr;
};

class PartyChara : public TestChara {
public:
    explicit PartyChara(std::int32_t side) : TestChara(side) {}
    std::int32_t countUsableSkills() const override { return 2; }
    std::int32_t thinkMonster(std::int32_t*, std::int32_t*) override { return monsterSkill; }
    std::int32_t thinkPartyAuto(BtlChara*) override { return autoSkill; }
    std::int32_t monsterSkill = 1;
    std::int32_t autoSkill = 3;
};

struct BtlCommandMgrTest : ::testing::Test {
    void SetUp() override {
        randSeed(5489);
        turns.setLinks(&links);
        turns.setCharaMgr(&mgr);
        for (std::int32_t i = 0; i < 3; ++i) party.push_back(add(0, i));
        monsters.push_back(add(1, -1));
        monsters.push_back(add(1, -1));
    }
    PartyChara* add(std::int32_t side, std::int32_t slot) {
        auto* c = new PartyChara(side);
        c->setPools(100, 100);
        c->updateAlive();
        c->setFlag(btl::STATE_ON_FIELD, slot < 3);
        c->setPartySlot(slot);
        mgr.registChara(c);
        return c;
    }
    // Builds the timeline and the manager; every wait starts far away.
    void start(std::uint32_t style = 0) {
        turns.init(&mgr, nullptr);
        for (BtlChara* c : mgr.getRegistry())
            if (BtlTurn* t = turns.getTurn(c)) t->setWait(500.0f);
        input.keyboardSkillToggle = style == 1;
        cmd = std::make_unique<BtlCommandMgr>(&mgr, &turns, &hud, &input, &direction, &rec);
        hudLinks.cmd = cmd.get();
        hudLinks.turns = &turns;
        cmd->initControlBC(-1);
        cmd->init();
        frame();
    }
    void ready(BtlChara* c) { turns.getTurn(c)->setWait(0.0f); }
    void frame(float dt = kCmdFrame) {
        cmd->animate(dt);
        input.pressed.clear();
    }
    void press(int button, float dt = kCmdFrame) {
        input.pressed.insert(button);
        frame(dt);
    }
    static const std::deque<BtlCommandData>& queue(BtlChara* c) { return c->getActionMgr()->getQueue(); }

    RecordingServices services;
    BtlCharaMgr mgr{nullptr};
    CmdTurnLinks links;
    BtlTurnMgr turns{nullptr};
    HudLinks hudLinks;
    BtlHudCommand hud{&hudLinks};
    ScriptedCommandInput input;
    BtlDirectionMgr direction;
    RecordingLinks rec;
    std::unique_ptr<BtlCommandMgr> cmd;
    std::vector<PartyChara*> party;
    std::vector<PartyChara*> monsters;
};

TEST_F(BtlCommandMgrTest, ReadyControlledTurnOpensTheMenuInTheSameFrameAndAttackQueuesOnTheTarget) {
    start();
    ASSERT_EQ(cmd->getControlChara(), party[0]);
    party[0]->setCurrentTarget(monsters[1]);
    ready(party[0]);
    frame();
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    EXPECT_NE(std::find(rec.sounds.begin(), rec.sounds.end(), 980), rec.sounds.end());
    EXPECT_TRUE(hud.isActiveCommand(0));
    press(2);
    ASSERT_EQ(queue(party[0]).size(), 1u);
    const BtlCommandData& c = queue(party[0]).front();
    EXPECT_EQ(c.kind, btl::CMD_SKILL);
    EXPECT_EQ(c.id, 0u);
    EXPECT_EQ(c.target, monsters[1]);
    EXPECT_EQ(c.turnSerial, turns.getTurnSerial(party[0], false));
    EXPECT_EQ(hud.decided, std::vector<std::int32_t>{0});
    // CommandEnd lasts no longer than its pass.
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
}

TEST_F(BtlCommandMgrTest, AttackWithoutALivingOpponentQueuesNothingAndTheMenuStillEnds) {
    start();
    for (PartyChara* m : monsters) m->setFlag(btl::STATE_ALIVE, false);
    ready(party[0]);
    frame();
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    press(2);
    EXPECT_TRUE(queue(party[0]).empty());
    // CommandEnd went back to Wait, and the turn that is still ready opens
    // the menu again in the same pass.
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    EXPECT_EQ(std::count(rec.sounds.begin(), rec.sounds.end(), 992), 1);
}

TEST_F(BtlCommandMgrTest, EscapeCountdownResumesFromTheTimeLeftPlusOneSecond) {
    start();
    ready(party[0]);
    frame();
    press(1, 0.0f);  // the countdown's first update runs in the entering pass
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_ESCAPE);
    EXPECT_FLOAT_EQ(cmd->getEscapeTime(), 3.0f);
    frame(0.9f);
    frame(0.9f);
    EXPECT_NEAR(cmd->getEscapeTime(), 1.2f, 1e-5f);
    EXPECT_NEAR(rec.gauge, 0.4f, 1e-5f);
    press(1, 0.0f);  // cancel: one second back
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
    EXPECT_NEAR(cmd->getEscapeTime(), 2.2f, 1e-5f);
    EXPECT_TRUE(queue(party[0]).empty());

    // Escape entered the wait of 200; the turn comes round again.
    ready(party[0]);
    frame();
    press(1, 0.0f);
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_ESCAPE);
    EXPECT_NEAR(cmd->getEscapeTime(), 2.2f, 1e-5f);
    frame(1.0f);
    EXPECT_TRUE(queue(party[0]).empty());
    frame(1.2f);
    ASSERT_EQ(queue(party[0]).size(), 1u);
    const BtlCommandData& c = queue(party[0]).front();
    EXPECT_EQ(c.kind, btl::CMD_ESCAPE);
    EXPECT_EQ(c.id, 1u);
    EXPECT_EQ(c.target, party[0]);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
}

TEST_F(BtlCommandMgrTest, OtherPartyMembersAttackTheirTargetUnderDirectionZeroAndUseSkillsUnderOne) {
    start();
    party[1]->setCurrentTarget(monsters[0]);
    ready(party[1]);
    ready(party[2]);  // no target: a random living monster
    frame();
    ASSERT_EQ(queue(party[1]).size(), 1u);
    EXPECT_EQ(queue(party[1]).front().id, 0u);
    EXPECT_EQ(queue(party[1]).front().target, monsters[0]);
    ASSERT_EQ(queue(party[2]).size(), 1u);
    EXPECT_TRUE(queue(party[2]).front().target == monsters[0] || queue(party[2]).front().target == monsters[1]);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);  // the controlled one still waits

    direction.setDirection(1);
    party[1]->getActionMgr()->reset();
    cmd->thinkPartyCommand(party[1], turns.getTurnSerial(party[1], false));
    ASSERT_EQ(queue(party[1]).size(), 1u);
    EXPECT_EQ(queue(party[1]).front().id, 3u);
    EXPECT_EQ(direction.getSkillMemory(1), 3);
}

TEST_F(BtlCommandMgrTest, MonstersQueueTheirThoughtSkillAndNothingForMinusOne) {
    start();
    party[0]->setFlag(btl::STATE_ALIVE, false);  // not a living target
    monsters[0]->monsterSkill = 4;
    monsters[1]->monsterSkill = -1;
    ready(monsters[0]);
    ready(monsters[1]);
    frame();
    ASSERT_EQ(queue(monsters[0]).size(), 1u);
    EXPECT_EQ(queue(monsters[0]).front().id, 4u);
    EXPECT_NE(queue(monsters[0]).front().target, party[0]);
    EXPECT_TRUE(queue(monsters[1]).empty());
}

TEST_F(BtlCommandMgrTest, FrontLineDownSendsTheFourthSlotInWithoutInputAndAnEmptySlotQueuesNothing) {
    start();
    for (PartyChara* p : party) p->setFlag(btl::STATE_ALIVE, false);
    frame();  // no reserve: nobody is sent in
    for (BtlChara* c : mgr.getRegistry()) EXPECT_TRUE(queue(c).empty());

    PartyChara* reserve = add(0, 3);
    frame();
    ASSERT_EQ(queue(reserve).size(), 1u);
    EXPECT_EQ(queue(reserve).front().kind, btl::CMD_CHANGE);
    EXPECT_EQ(queue(reserve).front().id, 0u);
    EXPECT_EQ(queue(reserve).front().target, party[0]);
    EXPECT_EQ(cmd->getInputKind(), 6);
    frame();  // the change is pending: not queued twice
    EXPECT_EQ(queue(reserve).size(), 1u);
}

TEST_F(BtlCommandMgrTest, PauseToggleWritesTheThreeFlagsAndSwitchesKeyAssignModes) {
    start();
    press(10);
    EXPECT_TRUE(cmd->isPaused());
    EXPECT_TRUE(BtlCommandMgr::getAppPauseFlag());
    EXPECT_TRUE(BtlCommandMgr::getCharacterFreezeFlag());
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_PARTY);
    press(0);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_SKILL);
    press(10);
    EXPECT_FALSE(cmd->isPaused());
    EXPECT_FALSE(BtlCommandMgr::getAppPauseFlag());
    EXPECT_FALSE(BtlCommandMgr::getCharacterFreezeFlag());
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
    EXPECT_EQ(input.modes, (std::vector<std::uint32_t>{4, 2}));
}

TEST_F(BtlCommandMgrTest, PausingInTheGuardStanceResumesWithoutASecondGuardMotion) {
    start();
    input.held.insert(3);
    press(3);
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INPUT_GUARD);
    frame();  // the shortcut consumed its frame; the stance's enter runs now
    EXPECT_EQ(rec.count("guard motion"), 1u);
    EXPECT_TRUE(party[0]->getFlag(btl::STATE_GUARD));
    press(10);
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_PARTY);
    EXPECT_TRUE(party[0]->getFlag(btl::STATE_GUARD));  // the leave does nothing while paused
    press(10);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INPUT_GUARD);
    EXPECT_EQ(rec.count("guard motion"), 1u);
    EXPECT_TRUE(party[0]->getFlag(btl::STATE_GUARD));
    input.held.clear();
    frame();
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
    EXPECT_EQ(rec.count("guard end"), 1u);
    EXPECT_FALSE(party[0]->getFlag(btl::STATE_GUARD));
}

TEST_F(BtlCommandMgrTest, GuardHoldsKeepTheWindowFor075SecondsAndCoolDownForOneSecond) {
    struct Case {
        float hold;
        bool windowAtRelease;
    };
    for (const Case k : {Case{0.5f, true}, Case{2.0f, false}}) {
        SCOPED_TRACE(k.hold);
        start();
        input.held.insert(3);
        press(3, 0.0f);
        ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INPUT_GUARD);
        for (float t = 0.0f; t + 0.05f <= k.hold + 1e-4f; t += 0.05f) {
            frame(0.05f);
            if (t + 0.05f < 0.75f - 1e-4f) EXPECT_TRUE(party[0]->getFlag(btl::STATE_GUARD_WINDOW)) << t;
        }
        EXPECT_TRUE(party[0]->getFlag(btl::STATE_GUARD));
        EXPECT_EQ(party[0]->getFlag(btl::STATE_GUARD_WINDOW), k.windowAtRelease);
        input.held.clear();
        frame(0.0f);
        EXPECT_FALSE(party[0]->getFlag(btl::STATE_GUARD));
        EXPECT_TRUE(cmd->getGuard().isCoolDown());
        EXPECT_FALSE(hud.isActiveCommand(3));
        frame(0.6f);
        press(3, 0.0f);  // still cooling down
        EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
        frame(0.5f);
        EXPECT_FALSE(cmd->getGuard().isCoolDown());
        cmd.reset();
    }
}

TEST_F(BtlCommandMgrTest, SkillListStyleOneTogglesAndStyleZeroFollowsTheHeldButton) {
    start(1);
    ASSERT_EQ(cmd->getSkillSelectStyle(), 1u);
    press(7);
    EXPECT_TRUE(cmd->isSkillCommandShown());
    frame();
    frame();
    EXPECT_TRUE(cmd->isSkillCommandShown());  // released, still open
    press(7);
    EXPECT_FALSE(cmd->isSkillCommandShown());

    cmd.reset();
    start(0);
    ASSERT_EQ(cmd->getSkillSelectStyle(), 0u);
    input.held.insert(7);
    frame();
    EXPECT_TRUE(cmd->isSkillCommandShown());
    input.held.clear();
    frame();
    EXPECT_FALSE(cmd->isSkillCommandShown());
}

TEST_F(BtlCommandMgrTest, ControlChangeWalksTheFrontSlotsAndSkipsEmptyOnes) {
    start();
    press(8);
    EXPECT_EQ(cmd->getControlChara(), party[1]);
    EXPECT_TRUE(cmd->getGuard().getChara() == party[1]);
    party[2]->setPartySlot(-1);  // slot 2 empty
    press(8);
    EXPECT_EQ(cmd->getControlChara(), party[0]);
    press(5);
    EXPECT_EQ(cmd->getControlChara(), party[1]);
    EXPECT_EQ(std::count(rec.sounds.begin(), rec.sounds.end(), 991), 3);
}

TEST(BtlDirectionMgrTest, DirectionZeroClearsTheMemoryAndBadSlotsAssert) {
    struct Recording : BtlDirectionMgr {
        void onDirectionChanged(std::uint32_t, std::int32_t effect) override { effects.push_back(effect); }
        std::vector<std::int32_t> effects;
    } d;
    d.setDirection(1);
    d.setDirection(1);
    d.setSkillMemory(2, 7);
    EXPECT_EQ(d.getSkillMemory(2), 7);
    d.setDirection(0);
    d.setDirection(1);
    EXPECT_EQ(d.getSkillMemory(2), -1);
    EXPECT_EQ(d.effects, (std::vector<std::int32_t>{3, 2, 3}));
    DiagCapture diag;
    d.setSkillMemory(4, 1);
    EXPECT_EQ(d.getSkillMemory(4), -1);
    EXPECT_TRUE(diag.contains("BtlDirectionMgr::setSkillMemory"));
}

}  // namespace

namespace {

TEST_F(BtlCommandMgrTest, ChangeButtonCallsTheFourthSlotInAndEndsTheMenu) {
    PartyChara* reserve = add(0, 3);
    hudLinks.reserve = reserve;
    start();
    party[0]->setCurrentTarget(monsters[0]);
    ready(party[0]);
    frame();
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    press(4);
    ASSERT_EQ(queue(party[0]).size(), 1u);
    const BtlCommandData& c = queue(party[0]).front();
    EXPECT_EQ(c.kind, btl::CMD_CHANGE);
    EXPECT_EQ(c.id, 1u);
    EXPECT_EQ(c.partner, reserve);
    EXPECT_EQ(c.target, monsters[0]);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_COMMAND_END);  // the shortcut took the frame
    frame();
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
    EXPECT_EQ(hud.decided, std::vector<std::int32_t>{4});
    press(4);  // a command is pending: nothing more
    EXPECT_EQ(queue(party[0]).size(), 1u);
}

TEST_F(BtlCommandMgrTest, ABrokenControlledCharacterLeavesTheMenu) {
    start();
    ready(party[0]);
    frame();
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    party[0]->setFlag(btl::STATE_ALIVE, false);
    cmd->onCharaStateChange(party[1]);  // not the controlled one
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    cmd->onCharaStateChange(party[0]);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
}

}  // namespace

namespace {

TEST_F(BtlCommandMgrTest, PausePagesWalkThePartySlotsAndTheMonsters) {
    PartyChara* reserve = add(0, 3);
    start();
    party[0]->setCurrentTarget(monsters[1]);
    press(10);
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_PARTY);
    EXPECT_EQ(cmd->getSelectChara(), party[0]);
    press(4);  // previous slot, wrapping to the reserve in slot 3
    EXPECT_EQ(cmd->getSelectChara(), reserve);
    press(7);
    press(7);
    EXPECT_EQ(cmd->getSelectChara(), party[1]);
    press(0);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_SKILL);
    press(0);  // no core item holder: back to the party page
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_PARTY);
    EXPECT_EQ(cmd->getSelectChara(), party[1]);

    press(8);
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_MONSTER);
    EXPECT_EQ(cmd->getSelectChara(), monsters[1]);
    monsters[0]->setFlag(btl::STATE_ALIVE, false);
    press(7);  // the fallen monster is skipped: stays
    EXPECT_EQ(cmd->getSelectChara(), monsters[1]);
    press(5);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_PARTY);
    EXPECT_EQ(cmd->getSelectChara(), party[0]);  // a monster is no party page's character
    press(10);
    EXPECT_FALSE(cmd->isPaused());
}

}  // namespace
