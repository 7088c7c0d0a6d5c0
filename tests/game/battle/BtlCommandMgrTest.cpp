// Command input over a small battle: three party characters at the front,
// an optional reserve in slot 3 and monsters, the real timeline, scripted
// buttons frame by frame with a fixed seed, and recording links and HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "framework/prim/QVFigure.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlAreaFigure.h"
#include "game/battle/BtlCameraBusy.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCommandData.h"
#include "game/battle/BtlCommandGuardMgr.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlDirectionMgr.h"
#include "game/battle/BtlTurn.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/hud/BtlHudCommand.h"
#include "game/data/battle/EnemyFixture.h"
#include "game/data/battle/SkillXml.h"

namespace {

constexpr float kCmdFrame = 1.0f / 60.0f;

// Buttons pressed this frame and held; a press is also held for its frame.
class ScriptedCommandInput : public BtlCommandInput {
public:
    bool isButton(int button, int kind, int) override {
        return kind == PRESSED ? pressed.count(button) != 0 : (held.count(button) != 0 || pressed.count(button) != 0);
    }
    bool isKeyAssign(int tag, int kind) override { return kind == HELD && heldKeys.count(tag) != 0; }
    bool isDirection(int, int) override { return false; }
    bool getLeftStick(float* x, float* y, float deadZone) override {
        const bool out = std::abs(stickX) > deadZone || std::abs(stickY) > deadZone;
        *x = out ? stickX : 0.0f;
        *y = out ? stickY : 0.0f;
        return out;
    }
    void setKeyAssignMode(std::uint32_t mode) override { modes.push_back(mode); }
    bool hasKeyboardMouseAssign(int tag) override { return tag == 66 && keyboardSkillToggle; }
    void onInputCleared() override { pressed.clear(); }
    // The party grid's controller: a scripted answer for one frame, with a
    // cursor move to (row, column) for answer 2.
    int updatePartyGrid(BtlCommandPartyGrid& grid, float) override {
        const int answer = gridAnswer;
        gridAnswer = -1;
        if (answer == 2) grid.setCursor(gridRow, gridColumn);
        return answer;
    }
    void setupPartyGrid(const BtlCommandPartyGrid&) override { ++gridSetups; }

    int gridAnswer = -1;
    int gridRow = 0;
    int gridColumn = 0;
    int gridSetups = 0;
    std::set<int> pressed;
    std::set<int> held;
    std::vector<std::uint32_t> modes;
    bool keyboardSkillToggle = false;
    std::set<int> heldKeys;
    float stickX = 0.0f;
    float stickY = 0.0f;
};

class RecordingLinks : public BtlCommandLinks {
public:
    bool isResultDecided() override { return decided; }
    void playSE(std::int32_t id) override { sounds.push_back(id); }
    void hud(const std::string& what) override { log.push_back(what); }
    void setEscapeGauge(float ratio) override { gauge = ratio; }
    void playGuardMotion(BtlChara*, bool start) override { log.push_back(start ? "guard motion" : "guard end"); }
    std::int32_t getSelectedSkillIndex() override { return skillLists[chosenList]; }
    std::int32_t getSkillListSkill(std::int32_t list) override { return skillLists[list]; }
    void setSkillList(std::int32_t list) override { chosenList = list; }
    std::int32_t updateItemPart() override {
        const std::int32_t answer = itemAnswer;
        itemAnswer = -1;
        return answer;
    }
    std::int32_t getItemSelectSlot() override { return itemSlot; }
    bool isItemSelectCoreItem() override { return !itemDecision; }
    bool isItemSelectDecision() override { return itemDecision; }
    bool isItemCoreDriveEnabled() override { return coreDriveEnabled; }
    std::int32_t getItemTargetType(const BtlChara*) override { return itemTargetType; }
    std::int32_t getItemRange(const BtlChara*) override { return itemRange; }
    std::int32_t getCoreDriveSkill(const BtlChara*) override { return coreDriveSkill; }
    void markPartySlots(std::int32_t cursorSlot, std::uint32_t marked) override {
        markCursor = cursorSlot;
        marks = marked;
    }
    void resetCoreDriveStatus() override { ++coreDriveResets; }
    void itemRushSelectMacro(BtlChara*, bool enter) override {
        log.push_back(enter ? "rush enter" : "rush leave");
    }
    bool isFatalDriveEnabled() override { return fatalEnabled; }
    bool chargeFatalDrive(BtlChara*, float dt) override {
        fatalCharge += dt;
        return fatalCharge >= 1.5f;
    }
    void resetFatalDriveCharge() override { fatalCharge = 0.0f; }
    std::int32_t getFatalDriveSkill(const BtlChara*) override { return 9; }
    void startPlayTime() override { log.push_back("time start"); }
    void updatePlayTime(float dt) override { timeRun += dt; }
    void stopPlayTime() override { log.push_back("time stop"); }
    bool isTutorialRunning() override { return tutorialState != -2; }
    std::int32_t updateTutorial(float) override {
        ++tutorialUpdates;
        return tutorialState;
    }
    bool isTutorialRestriction(std::int32_t n) override { return restrictions.count(n) != 0; }
    void setTutorialGuardWaitEnd(BtlChara* c, std::int32_t, std::int32_t, std::int32_t) override {
        guardWaitEnds.push_back(c);
    }
    std::int32_t getBossBattleKind() override { return bossKind; }
    void playBossBattleStartVoice(BtlChara* c) override { startVoices.push_back(c); }
    bool playFinalBossBattleStartVoice(BtlChara* c) override {
        startVoices.push_back(c);
        return std::int32_t(startVoices.size()) > finalVoiceFailures;
    }
    void stopActionSounds() override { log.push_back("action sounds stop"); }
    void playItemRushEnterVoice(BtlChara* c) override { startVoices.push_back(c); }
    bool isInfoPageChanging() override { return pageChanging; }
    std::int32_t takeCharaListClick() override {
        const std::int32_t c = clicked;
        clicked = -1;
        return c;
    }
    void setTimeEffects(bool on) override { log.push_back(on ? "time effects on" : "time effects off"); }
    void turnToTarget(BtlChara* c) override { turned.push_back(c); }
    void setPartyPanelCharas(BtlChara* a, BtlChara* b) override { panel = {a, b}; }
    bool resetChainHud() override {
        ++chainResets;
        return true;
    }
    void setTurnHudLastParty(bool p) override { lastParty.push_back(p); }
    bool isHelpVisible() override { return helpVisible; }
    void openHelp() override {
        helpVisible = true;
        log.push_back("help open");
    }
    void closeHelp() override {
        helpVisible = false;
        log.push_back("help close");
    }
    void showCommandHelp(std::int32_t command, std::int32_t q) override { helps.push_back({0, command, q}); }
    void showSkillHelp(std::int32_t skill, std::int32_t q) override { helps.push_back({1, skill, q}); }

    // -2: no tutorial runs; otherwise the command state it answers.
    std::int32_t tutorialState = -2;
    int tutorialUpdates = 0;
    std::set<std::int32_t> restrictions;
    std::vector<BtlChara*> guardWaitEnds;
    std::int32_t bossKind = 0;
    std::int32_t finalVoiceFailures = 0;
    std::vector<BtlChara*> startVoices;
    float timeRun = 0.0f;
    std::vector<BtlChara*> turned;
    std::pair<BtlChara*, BtlChara*> panel{nullptr, nullptr};
    int chainResets = 0;
    std::vector<bool> lastParty;
    std::int32_t clicked = -1;
    bool pageChanging = false;
    bool helpVisible = false;
    // {skill help?, command or skill, quadrant}
    std::vector<std::vector<std::int32_t>> helps;

    std::int32_t skillLists[4] = {1, -1, -1, -1};
    std::int32_t chosenList = 0;
    std::int32_t itemAnswer = -1;
    std::int32_t itemSlot = 0;
    bool itemDecision = false;
    bool coreDriveEnabled = false;
    std::int32_t itemTargetType = 0;
    std::int32_t itemRange = 0;
    std::int32_t coreDriveSkill = -1;
    std::int32_t markCursor = -1;
    std::uint32_t marks = 0;
    int coreDriveResets = 0;
    bool fatalEnabled = false;
    float fatalCharge = 0.0f;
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
    std::int32_t getActionPoints() override { return points; }
    BtlCommandMgr* cmd = nullptr;
    std::int32_t points = 10;
    BtlTurnMgr* turns = nullptr;
    BtlChara* reserve = nullptr;
};

class PartyChara : public TestChara {
public:
    explicit PartyChara(std::int32_t side) : TestChara(side) {}
    std::int32_t countUsableSkills() const override { return 2; }
    std::int32_t thinkMonster(std::int32_t*, std::int32_t*) override { return monsterSkill; }
    std::int32_t thinkPartyAuto(BtlChara*) override { return autoSkill; }
    // A party member follows its direct target; the cursor goes with it.
    void setActionTgtDirect(BtlChara* target, bool) override {
        if (side == 0 && target && target->getBtlCharaType() == 1) currentTarget = target;
    }
    // Skill i of the member is table row skillRows[i].
    std::int32_t getSkill(std::int32_t i) const override {
        const auto it = skillRows.find(i);
        return it == skillRows.end() ? -1 : it->second;
    }
    // Core items: the slots set, their costs and the charge.
    bool hasCoreItem() const override { return !coreCosts.empty(); }
    bool isSetCoreItem(std::int32_t slot) const override { return coreCosts.count(slot) != 0; }
    bool isEnableUseCoreItem(std::int32_t slot) const override { return isSetCoreItem(slot); }
    std::int32_t getCoreItemCost(std::int32_t slot) const override {
        const auto it = coreCosts.find(slot);
        return it == coreCosts.end() ? 0 : it->second;
    }
    std::int32_t getNowCoreCharge() const override { return coreCharge; }
    void setUseItemSlot(std::int32_t slot) override { useSlot = slot; }
    std::int32_t getUseItemSlot() const override { return useSlot; }
    std::map<std::int32_t, std::int32_t> skillRows{{0, 0}};
    std::map<std::int32_t, std::int32_t> coreCosts;
    std::int32_t coreCharge = 0;
    std::int32_t useSlot = -1;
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
    cmd->getTargetSelect().setTargetSelect(monsters[1], true);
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
    cmd->getTargetSelect().setTargetSelect(monsters[1], true);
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

// ---- selections and targets: the target cursor, the skill list with its
// party grid, the item rush with its list and refunds, the fatal drive entry.
namespace {

// Skill table rows: 0 the plain attack, 1 an opponent skill, 2 a skill for
// one party member, 3 a skill for every party member, 4 a party skill of
// the user's area.
const char* const kSelectSkillRows[] = {
    R"(target="SKILL_TARGET_ENEMY" range="RANGE_SINGLE")",
    R"(target="SKILL_TARGET_ENEMY" range="RANGE_SINGLE")",
    R"(target="SKILL_TARGET_PARTY" range="RANGE_SINGLE")",
    R"(target="SKILL_TARGET_PARTY" range="RANGE_ALL")",
    R"(target="SKILL_TARGET_PARTY" range="RANGE_AREA")",
};

class RecordingPoints : public BtlActionServices {
public:
    RecordingPoints() { previous = BtlActionServices::install(this); }
    ~RecordingPoints() override { BtlActionServices::install(previous); }
    void spendActionPoints(std::int32_t points) override { changes.push_back(-points); }
    void addActionPoints(std::int32_t points) override { changes.push_back(points); }
    BtlCameraBusyState getCameraBusyState() override { return camera; }
    BtlActionServices* previous;
    BtlCameraBusyState camera;
    std::vector<std::int32_t> changes;
};

struct BtlCommandSelectTest : BtlCommandMgrTest {
    void SetUp() override {
        BtlCommandMgrTest::SetUp();
        previousReader = FileIO::setReader(&files);
        previousXml = brisal::setXmlFileAccess(&xml);
        SkillXml::destroyInstance();
        auto put = [this](const char* path, const std::string& text) {
            files.put(std::string(path) + ".e", enemytest::encoded(text));
        };
        std::vector<std::string> rows(std::begin(kSelectSkillRows), std::end(kSelectSkillRows));
        put(SkillXml::kSkillPath, fieldtest::table(rows));
        put(SkillXml::kActListPath, fieldtest::table({}));
        put(SkillXml::kStatusPath, fieldtest::table({}));
        put(SkillXml::kTacticsPath, fieldtest::table({}));
        put(SkillXml::kStatusTimePath, fieldtest::table({}));
        ASSERT_TRUE(SkillXml::getInstance()->loadAll());
        for (PartyChara* p : party)
            for (std::int32_t i = 1; i < 5; ++i) p->skillRows[i] = i;
        party[0]->skillRows[5] = 145;  // not in the table: no opponent type
    }
    void TearDown() override {
        cmd.reset();
        SkillXml::destroyInstance();
        brisal::setXmlFileAccess(previousXml);
        FileIO::setReader(previousReader);
    }
    // The controlled character's turn: the command menu is open.
    void openMenu() {
        ready(party[0]);
        frame();
        ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    }
    // Style 1: one press opens the skill list, then a list button chooses.
    void chooseSkill(std::int32_t skill) {
        rec.skillLists[0] = skill;
        press(7);
        ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_SKILL);
        press(0);
    }

    fieldtest::MemoryFiles files;
    fieldtest::MemoryXmlAccess xml{files};
    FileIO::IReader* previousReader = nullptr;
    brisal::IXmlFileAccess* previousXml = nullptr;
};

TEST_F(BtlCommandMgrTest, TargetCursorStepsOverLivingTargetsAndWraps) {
    monsters.push_back(add(1, -1));
    start();
    BtlCommandMgr::BtlCommandTargetSelect& select = cmd->getTargetSelect();
    ASSERT_EQ(select.targets.size(), 3u);
    EXPECT_EQ(cmd->getCommandChara(), monsters[0]);
    EXPECT_EQ(party[0]->getCurrentTarget(), monsters[0]);  // the first entry becomes the action target

    monsters[1]->setFlag(btl::STATE_ALIVE, false);
    select.step(1);  // the fallen one is passed over
    EXPECT_EQ(cmd->getCommandChara(), monsters[2]);
    EXPECT_EQ(party[0]->getCurrentTarget(), monsters[2]);
    select.step(1);  // wraps to the start
    EXPECT_EQ(cmd->getCommandChara(), monsters[0]);
    select.step(-1);
    EXPECT_EQ(cmd->getCommandChara(), monsters[2]);

    // Buttons 13 and 12 step in Wait; the turn manager and the sound follow.
    monsters[1]->setFlag(btl::STATE_ALIVE, true);
    rec.sounds.clear();
    press(13);  // the list kept its size: the cursor steps on from 2
    EXPECT_EQ(cmd->getCommandChara(), monsters[0]);
    EXPECT_EQ(std::count(rec.sounds.begin(), rec.sounds.end(), 994), 1);
    press(12);
    EXPECT_EQ(cmd->getCommandChara(), monsters[2]);

    // With a list of one, either step keeps the same target.
    monsters[0]->setFlag(btl::STATE_ALIVE, false);
    monsters[2]->setFlag(btl::STATE_ALIVE, false);
    frame();
    ASSERT_EQ(select.targets.size(), 1u);
    for (int step : {1, -1}) {
        select.step(step);
        EXPECT_EQ(cmd->getCommandChara(), monsters[1]) << step;
    }
    // A party character is never put under the cursor.
    select.setTargetSelect(party[1], true);
    EXPECT_EQ(cmd->getCommandChara(), monsters[1]);
}

TEST_F(BtlCommandSelectTest, SkillsAimByTheirTargetTypeAndRange) {
    struct Case {
        const char* name;
        std::int32_t skill;
        BtlChara* target;  // null: the party grid opens
    };
    const Case cases[] = {
        {"an opponent skill takes the cursor's target", 1, monsters[1]},
        {"a party skill of the user's area aims at the user", 4, party[0]},
        {"table skill 145 that does not aim at an opponent aims at the user", 5, party[0]},
        {"a party skill for one member opens the grid", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        party[0]->getActionMgr()->reset();
        cmd.reset();
        start(1);
        cmd->getTargetSelect().setTargetSelect(monsters[1], true);
        openMenu();
        chooseSkill(c.skill);
        if (!c.target) {
            ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_TGT_PARTY);
            EXPECT_TRUE(queue(party[0]).empty());
            // Cancelling goes back to the skill list; deciding takes the cell.
            input.gridAnswer = 1;
            frame();
            ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_SKILL);
            press(0);
            ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_TGT_PARTY);
            input.gridAnswer = 2;
            input.gridColumn = 2;
            frame();
            EXPECT_EQ(rec.markCursor, 2);
            EXPECT_EQ(rec.marks, 1u << 2);
            input.gridAnswer = 0;
            frame();
            ASSERT_EQ(queue(party[0]).size(), 1u);
            EXPECT_EQ(queue(party[0]).front().target, party[2]);
        } else {
            ASSERT_EQ(queue(party[0]).size(), 1u);
            EXPECT_EQ(queue(party[0]).front().target, c.target);
        }
        EXPECT_EQ(queue(party[0]).front().kind, btl::CMD_SKILL);
        EXPECT_EQ(queue(party[0]).front().id, std::uint32_t(c.skill));
    }
}

TEST_F(BtlCommandSelectTest, PartyGridMarksFollowTheRangeOfTheSkill) {
    PartyChara* reserve = add(0, 3);
    reserve->setFlag(btl::STATE_ON_FIELD, false);
    for (std::int32_t i = 1; i < 5; ++i) reserve->skillRows[i] = i;
    start(1);
    openMenu();
    chooseSkill(3);  // every party member
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_TGT_PARTY);
    const BtlCommandPartyGrid& grid = cmd->getPartyGrid();
    EXPECT_EQ(grid.getColumns(), 3);
    EXPECT_EQ(grid.getGridChara(1, 0), reserve);
    EXPECT_FALSE(grid.isCellEnabled(1, 1));
    EXPECT_FALSE(grid.isCellEnabled(1, 2));
    EXPECT_EQ(rec.markCursor, 0);
    EXPECT_EQ(rec.marks, 0xFu);  // the whole party is marked
    EXPECT_EQ(input.gridSetups, 1);
}

TEST_F(BtlCommandSelectTest, ItemRushQueuesInTheChosenOrderAndRefundsWhatIsTakenBack) {
    RecordingPoints points;
    party[0]->coreCosts = {{0, 30}, {1, 50}, {2, 40}};
    party[0]->coreCharge = 100;
    start();
    cmd->getTargetSelect().setTargetSelect(monsters[1], true);
    press(0);  // from Wait: the rush costs 10 action points
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_ITEM_RUSH_WAIT);
    frame();  // the rush waits for movement, then starts
    ASSERT_TRUE(cmd->isItemRush());
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_ITEM_RUSH_ITEM);
    EXPECT_EQ(points.changes, std::vector<std::int32_t>{-10});
    EXPECT_EQ(rec.startVoices, std::vector<BtlChara*>{party[0]});  // the entry line
    EXPECT_EQ(rec.count("time effects off"), 1u);
    EXPECT_TRUE(BtlCommandMgr::getCharacterFreezeFlag());
    EXPECT_TRUE(cmd->isInputBlocked());
    EXPECT_EQ(cmd->getRushPoints(), 100);

    auto choose = [this](std::int32_t slot) {
        rec.itemSlot = slot;
        rec.itemAnswer = 0;
        frame();
    };
    choose(1);
    choose(2);
    EXPECT_EQ(cmd->getRushPoints(), 10);
    choose(0);  // 30 is above the 10 left: ignored
    EXPECT_EQ(cmd->getRushList().size(), 2u);
    choose(1);  // the same slot again takes it back and refunds it
    EXPECT_EQ(cmd->getRushPoints(), 60);
    ASSERT_EQ(cmd->getRushList().size(), 1u);
    EXPECT_EQ(cmd->getRushList()[0].slot, 2);
    EXPECT_EQ(cmd->getRushList()[0].first, 1);  // the next entry became the first
    choose(0);
    EXPECT_EQ(cmd->getRushPoints(), 30);
    rec.itemAnswer = 1;  // cancel: the last entry goes back with its cost
    frame();
    EXPECT_EQ(cmd->getRushPoints(), 60);
    ASSERT_EQ(cmd->getRushList().size(), 1u);
    choose(0);
    ASSERT_EQ(cmd->getRushList().size(), 2u);

    rec.itemDecision = true;
    rec.itemAnswer = 0;  // execute
    frame();
    const std::deque<BtlCommandData>& rush = party[0]->getActionMgr()->getRushList();
    ASSERT_EQ(rush.size(), 2u);
    EXPECT_EQ(rush[0].itemSlot, 2u);
    EXPECT_EQ(rush[0].isRushFirst, 1);
    EXPECT_EQ(rush[1].itemSlot, 0u);
    EXPECT_EQ(rush[1].isRushFirst, 0);
    for (const BtlCommandData& c : rush) {
        EXPECT_EQ(c.kind, btl::CMD_ITEM);
        EXPECT_EQ(c.target, monsters[1]);
        EXPECT_EQ(c.isRush, 1);
    }
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
    EXPECT_FALSE(BtlCommandMgr::getCharacterFreezeFlag());
    EXPECT_FALSE(cmd->isItemRush());
    EXPECT_TRUE(cmd->getRushList().empty());
    EXPECT_EQ(rec.count("rush enter"), 1u);
    EXPECT_EQ(points.changes, std::vector<std::int32_t>{-10});  // nothing given back
}

TEST_F(BtlCommandSelectTest, CancellingAnEmptyRushGivesThePointsBackOnlyWhenStartedFromWait) {
    RecordingPoints points;
    party[0]->coreCosts = {{0, 30}};
    party[0]->coreCharge = 100;
    start();
    press(0);
    frame();
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_ITEM_RUSH_ITEM);
    rec.itemAnswer = 1;
    frame();
    EXPECT_EQ(points.changes, (std::vector<std::int32_t>{-10, 10}));
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);

    // From the command menu the rush costs nothing and refunds nothing.
    points.changes.clear();
    openMenu();
    press(0);
    frame();
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_ITEM_RUSH_ITEM);
    rec.itemAnswer = 1;
    frame();
    EXPECT_TRUE(points.changes.empty());
}

TEST(BtlCameraBusyTest, OnlyABusySubObjectOfTheWaitedControllerTypeHolds) {
    using S = BtlCameraBusyState;
    struct Case {
        std::int32_t type;
        S::Sub first;
        S::Sub second;
        std::int32_t waitType;
        bool busy;
    };
    const Case cases[] = {
        {1, S::SUB_BUSY, S::SUB_IDLE, 1, true},
        {1, S::SUB_IDLE, S::SUB_BUSY, 1, true},
        {1, S::SUB_IDLE, S::SUB_IDLE, 1, false},
        {7, S::SUB_ABSENT, S::SUB_BUSY, 7, true},
        {7, S::SUB_BUSY, S::SUB_ABSENT, 7, true},
        {7, S::SUB_ABSENT, S::SUB_ABSENT, 7, false},  // absent counts as idle
        {7, S::SUB_BUSY, S::SUB_BUSY, 1, false},      // another type never holds
        {1, S::SUB_BUSY, S::SUB_BUSY, 7, false},
        {4, S::SUB_BUSY, S::SUB_BUSY, 4, false},      // only types 1 and 7 are waited on
        {-1, S::SUB_BUSY, S::SUB_BUSY, 1, false},     // no active controller
    };
    for (const Case& c : cases) {
        S state;
        state.type = c.type;
        state.sub[0] = c.first;
        state.sub[1] = c.second;
        EXPECT_EQ(isBtlCameraBusy(state, c.waitType), c.busy)
            << "type " << c.type << " subs " << int(c.first) << "," << int(c.second) << " wait " << c.waitType;
    }
}

TEST_F(BtlCommandSelectTest, ItemRushAndCommandEndWaitForTheirCameraControllers) {
    RecordingPoints points;
    party[0]->coreCosts = {{0, 30}};
    party[0]->coreCharge = 100;
    start();
    // The rush start waits while the manual camera performs.
    points.camera.type = 1;
    points.camera.sub[1] = BtlCameraBusyState::SUB_BUSY;
    press(0);
    frame();
    frame();
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_ITEM_RUSH_START);
    points.camera.sub[1] = BtlCameraBusyState::SUB_IDLE;
    frame();
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_ITEM_RUSH_ITEM);

    // The rush end waits while the battle follow camera performs; a busy
    // manual camera does not hold it.
    points.camera = BtlCameraBusyState{};
    points.camera.type = 7;
    points.camera.sub[0] = BtlCameraBusyState::SUB_BUSY;
    rec.itemAnswer = 1;
    frame();
    frame();
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_ITEM_RUSH_END);
    EXPECT_EQ(rec.count("message command end"), 0u);
    points.camera.type = 1;
    frame();
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
    EXPECT_EQ(rec.count("message command end"), 1u);

    // The command end runs its work only once the follow camera is idle.
    points.camera.type = 7;
    cmd->getTargetSelect().setTargetSelect(monsters[1], true);
    ready(party[0]);
    frame();
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    press(2);
    EXPECT_EQ(queue(party[0]).size(), 1u);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
    EXPECT_EQ(rec.count("message command end"), 1u);
}

TEST_F(BtlCommandSelectTest, ACoreDriveChosenTwiceIsTakenBackAndQueuesAfterTheItems) {
    party[0]->coreCosts = {{0, 10}};
    party[0]->coreCharge = 100;
    rec.coreDriveEnabled = true;
    rec.coreDriveSkill = 1;  // aims at the opponents
    start();
    openMenu();
    press(0);
    frame();
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_ITEM_RUSH_ITEM);
    press(0);  // button 0 picks the core drive
    EXPECT_TRUE(cmd->hasRushCoreDrive());
    rec.sounds.clear();
    press(0);  // again: taken back
    EXPECT_FALSE(cmd->hasRushCoreDrive());
    EXPECT_EQ(rec.sounds, std::vector<std::int32_t>{993});
    press(0);
    rec.itemSlot = 0;
    rec.itemAnswer = 0;
    frame();
    ASSERT_EQ(cmd->getRushList().size(), 2u);
    EXPECT_FALSE(cmd->getRushList()[1].first);  // the core drive came first; the item is not "first"
    press(11);                                  // execute
    const std::deque<BtlCommandData>& rush = party[0]->getActionMgr()->getRushList();
    ASSERT_EQ(rush.size(), 2u);
    EXPECT_EQ(rush[0].kind, btl::CMD_ITEM);
    EXPECT_EQ(rush[1].kind, btl::CMD_CORE_DRIVE);
    EXPECT_EQ(rush[1].target, monsters[0]);
    EXPECT_FALSE(cmd->isItemRush());
}

TEST_F(BtlCommandMgrTest, FatalDriveChargesWhileItsCommandIsActiveAndQueuesAtTheFront) {
    rec.fatalEnabled = true;
    start();
    cmd->getTargetSelect().setTargetSelect(monsters[1], true);
    frame(1.0f);
    EXPECT_TRUE(queue(party[0]).empty());
    frame(0.4f);
    EXPECT_TRUE(queue(party[0]).empty());  // 1.4 s: not yet
    frame(0.6f);
    ASSERT_EQ(queue(party[0]).size(), 1u);
    EXPECT_EQ(queue(party[0]).front().kind, btl::CMD_FATAL_DRIVE);
    EXPECT_EQ(queue(party[0]).front().id, 9u);
    EXPECT_EQ(queue(party[0]).front().target, monsters[1]);
}

}  // namespace

namespace {

TEST_F(BtlCommandMgrTest, PartySlotWalksWrapAndSkipEmptySlots) {
    PartyChara* reserve = add(0, 3);
    start();
    EXPECT_EQ(cmd->getPartySlotChara(party[0], 1, true), party[1]);
    EXPECT_EQ(cmd->getPartySlotChara(party[0], -1, true), party[2]);  // wraps over the front slots
    EXPECT_EQ(cmd->getPartySlotChara(party[0], -1, false), reserve);  // with the fourth slot
    party[1]->setPartySlot(-1);
    EXPECT_EQ(cmd->getPartySlotChara(party[0], 1, true), party[2]);
    EXPECT_EQ(cmd->getPartySlotChara(party[2], 1, false), reserve);
    EXPECT_EQ(cmd->getPartySlotChara(reserve, 1, false), party[0]);
}

}  // namespace

namespace {

// A controller that reports a walk while told to.
class StubWalk : public BtlCharaFieldPointMove {
public:
    explicit StubWalk(BtlChara* chara) : BtlCharaFieldPointMove(nullptr, chara) {}
    bool isMoving() const override { return walking; }
    bool walking = true;
};

TEST_F(BtlCommandMgrTest, AWalkingControlledMemberHoldsTheItemRushAndCannotGuard) {
    party[0]->coreCosts = {{0, 10}};
    party[0]->coreCharge = 100;
    auto* walk = new StubWalk(party[0]);
    party[0]->setFieldPointMove(walk);
    start();
    EXPECT_TRUE(walk->isEnabled());  // the battle start switches the controllers on
    EXPECT_FALSE(hud.isActiveCommand(3));
    EXPECT_FALSE(hud.isActiveCommand(7));
    press(0);
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_ITEM_RUSH_WAIT);
    frame();
    frame();
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_ITEM_RUSH_WAIT);
    EXPECT_FALSE(cmd->isItemRush());
    walk->walking = false;
    frame();
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_ITEM_RUSH_ITEM);
    EXPECT_TRUE(cmd->isItemRush());
}

}  // namespace

namespace {

TEST_F(BtlCommandMgrTest, TheMemberThatEntersByAChangeTakesOverTheControl) {
    PartyChara* reserve = add(0, 3);
    start();
    ASSERT_EQ(cmd->getControlChara(), party[0]);
    mgr.changeChara(party[0], reserve, true);
    frame();
    EXPECT_EQ(cmd->getControlChara(), reserve);
    EXPECT_EQ(cmd->getGuard().getChara(), reserve);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
    EXPECT_EQ(std::count(rec.sounds.begin(), rec.sounds.end(), 991), 0);  // no control-change sound
}

}  // namespace

namespace {

TEST_F(BtlCommandMgrTest, DirectTargetChangeStepsTheCursorAndAimsTheControlledMember) {
    start();
    input.pressed = {13};
    cmd->inputTargetChangeDirect();
    EXPECT_EQ(cmd->getCommandChara(), monsters[1]);
    EXPECT_EQ(party[0]->getCurrentTarget(), monsters[1]);
    input.pressed = {12};
    cmd->inputTargetChangeDirect();
    EXPECT_EQ(cmd->getCommandChara(), monsters[0]);
    EXPECT_EQ(party[0]->getCurrentTarget(), monsters[0]);
}

}  // namespace

namespace {

// The stick help: each quadrant of the stick (or its held key while the
// stick rests) shows the help of the command in that slot of the command
// part, or of the skill of that list while the skill command part is up.
TEST_F(BtlCommandMgrTest, QuickHelpShowsTheCommandOrSkillOfTheQuadrantAndClosesWithTheStick) {
    start();
    struct Case {
        float x, y;
        int key;
        std::int32_t quadrant;
    };
    for (const Case k : {Case{-0.8f, 0.8f, -1, 1}, Case{-0.8f, -0.8f, -1, 0}, Case{0.8f, 0.8f, -1, 2},
                         Case{0.8f, -0.8f, -1, 3}, Case{0.0f, 0.0f, 78, 1}, Case{0.0f, 0.0f, 79, 2},
                         Case{0.0f, 0.0f, 80, 0}, Case{0.0f, 0.0f, 81, 3}}) {
        SCOPED_TRACE(k.quadrant);
        rec.helps.clear();
        input.stickX = k.x;
        input.stickY = k.y;
        input.heldKeys.clear();
        if (k.key >= 0) input.heldKeys.insert(k.key);
        frame();
        const std::int32_t command = BtlHudCommand::getCommandIndex(k.quadrant);
        if (!hud.isVisibleCommand(command)) continue;
        ASSERT_EQ(rec.helps.size(), 1u);
        EXPECT_EQ(rec.helps[0], (std::vector<std::int32_t>{0, command, k.quadrant}));
        EXPECT_TRUE(rec.helpVisible);
    }
    // Opened once, with its sound.
    EXPECT_EQ(std::count(rec.sounds.begin(), rec.sounds.end(), 999), 1);
    // A stick inside the dead zone closes it.
    input.heldKeys.clear();
    input.stickX = 0.3f;
    input.stickY = -0.3f;
    frame();
    EXPECT_FALSE(rec.helpVisible);

    // The skill command part up: the help of the list's skill.
    input.held.insert(7);
    frame();
    ASSERT_TRUE(cmd->isSkillCommandShown());
    rec.skillLists[2] = 0;
    rec.helps.clear();
    input.stickX = 0.8f;
    input.stickY = 0.8f;
    frame();
    ASSERT_FALSE(rec.helps.empty());
    EXPECT_EQ(rec.helps.back(), (std::vector<std::int32_t>{1, 0, 2}));
    EXPECT_EQ(rec.chosenList, 2);

    // Tutorial restriction 6 keeps it off.
    rec.helpVisible = false;
    rec.helps.clear();
    rec.restrictions.insert(6);
    frame();
    EXPECT_TRUE(rec.helps.empty());
}

TEST_F(BtlCommandMgrTest, ElapsedTimeRunsOnlyWhileBattleTimeFlowsAndStopsAtTheEnd) {
    start();
    EXPECT_EQ(rec.count("time start"), 1u);
    const float before = rec.timeRun;
    frame(0.5f);
    EXPECT_FLOAT_EQ(rec.timeRun - before, 0.5f);
    press(10);  // paused
    const float paused = rec.timeRun;
    frame(1.0f);
    EXPECT_FLOAT_EQ(rec.timeRun, paused);
    press(10);
    cmd->setInputActive(false);  // a performance runs
    const float blocked = rec.timeRun;
    frame(1.0f);
    EXPECT_FLOAT_EQ(rec.timeRun, blocked);
    cmd->setInputActive(true);
    rec.decided = true;
    frame();
    EXPECT_EQ(rec.count("time stop"), 1u);
}

TEST_F(BtlCommandMgrTest, TutorialHooksHoldTheFrameAndGateTheirInputs) {
    start();
    // A tutorial that takes the command input over: nothing else runs.
    rec.tutorialState = 0;
    ready(party[0]);
    frame();
    EXPECT_EQ(rec.tutorialUpdates, 1);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
    rec.tutorialState = -1;
    frame();
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    // Restriction 2: the attack button is ignored.
    rec.restrictions.insert(2);
    press(2);
    EXPECT_TRUE(queue(party[0]).empty());
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);

    // The guard-wait end passes only under restriction 9.
    DiagCapture diag;
    cmd->setTutorialGuardWaitEnd(party[0], 0, 0, 0);
    EXPECT_TRUE(rec.guardWaitEnds.empty());
    EXPECT_TRUE(diag.contains("BtlCommandMgr::setTutorialGuardWaitEnd"));
    rec.restrictions.insert(9);
    cmd->setTutorialGuardWaitEnd(party[0], 0, 0, 0);
    EXPECT_EQ(rec.guardWaitEnds, std::vector<BtlChara*>{party[0]});

    cmd->setSkillCommandHud(true);
    EXPECT_TRUE(cmd->isSkillCommandShown());
    EXPECT_FALSE(hud.isVisible());
    cmd->setSkillCommandHud(false);
    EXPECT_TRUE(hud.isVisible());
}

TEST_F(BtlCommandMgrTest, RestrictionsThreeAndTenKeepTheSkillListShut) {
    start(1);
    rec.restrictions.insert(10);
    press(7);
    frame();
    EXPECT_FALSE(cmd->isSkillCommandShown());  // the toggle is not inverted
    rec.restrictions = {3};
    press(7);
    EXPECT_FALSE(cmd->isSkillCommandShown());  // toggled on, but no swap
    rec.restrictions.clear();
    frame();
    EXPECT_TRUE(cmd->isSkillCommandShown());
}

TEST_F(BtlCommandMgrTest, BattleStartVoicesFollowTheBossKind) {
    struct Case {
        std::int32_t kind;
        std::int32_t failures;
        std::size_t tries;
    };
    // No boss: none; a boss: one line; the final boss: drawn again until a
    // line plays, at most ten tries.
    for (const Case k : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 2, 3}, Case{2, 20, 10}}) {
        SCOPED_TRACE(k.kind * 100 + k.failures);
        rec.startVoices.clear();
        rec.bossKind = k.kind;
        rec.finalVoiceFailures = k.failures;
        start();
        EXPECT_EQ(rec.startVoices.size(), k.tries);
        for (BtlChara* c : rec.startVoices)
            EXPECT_NE(std::find(party.begin(), party.end(), c), party.end());
        cmd.reset();
    }
}

TEST_F(BtlCommandMgrTest, PausingStopsTheLoopingActionSounds) {
    start();
    press(10);
    EXPECT_EQ(rec.count("action sounds stop"), 1u);
    press(10);
    EXPECT_EQ(rec.count("action sounds stop"), 1u);
}

TEST_F(BtlCommandMgrTest, ControlChangeTurnsTheLeaverBindsThePanelAndResetsTheChain) {
    start();
    const int resets = rec.chainResets;
    cmd->changeControlBC(party[1], false, false);
    // The previous member (resting in its action manager) turns to its target.
    EXPECT_EQ(rec.turned, std::vector<BtlChara*>{party[0]});
    // Two slots on, then one slot on from slot 1.
    EXPECT_EQ(rec.panel.first, party[0]);
    EXPECT_EQ(rec.panel.second, party[2]);
    EXPECT_EQ(rec.chainResets, resets + 1);

    // A leaver that changes out keeps the chain display.
    BtlCommandData change;
    change.set(monsters[0], btl::kNone, btl::CMD_CHANGE, 1, 1, 0, party[0], btl::kNone, false, false);
    party[1]->getActionMgr()->pushCommand(change);
    cmd->changeControlBC(party[2], false, false);
    EXPECT_EQ(rec.chainResets, resets + 1);
    EXPECT_EQ(rec.panel.first, party[1]);
    EXPECT_EQ(rec.panel.second, party[0]);
}

TEST_F(BtlCommandMgrTest, TheTurnPartLearnsWhetherTheLastTurnHandedOutWasAPartyMembers) {
    start();
    ready(party[1]);
    frame();
    ASSERT_FALSE(rec.lastParty.empty());
    EXPECT_TRUE(rec.lastParty.back());
    ready(monsters[0]);
    frame();
    EXPECT_FALSE(rec.lastParty.back());
    const std::size_t told = rec.lastParty.size();
    frame();  // nobody ready: nothing told
    EXPECT_EQ(rec.lastParty.size(), told);
}

}  // namespace

namespace {

TEST_F(BtlCommandMgrTest, TheAreaDisplayDrawsItsBordersAndRingsOnlyWhileShownAndInputFlows) {
    start();
    BtlAreaFigure& figure = cmd->getAreaFigure();
    frame();
    EXPECT_EQ(figure.getDrawCount(), 0u);  // the show flag starts cleared
    figure.setShow(true);
    frame();
    EXPECT_EQ(figure.getDrawCount(), 1u);
    cmd->setInputActive(false);
    frame();
    EXPECT_EQ(figure.getDrawCount(), 1u);
    // Lines of 1000 along the sector borders at -37.5 and +37.5 degrees;
    // rings at the inner and middle ring distances.
    float end[3];
    figure.getLineEnd(0, end);
    EXPECT_NEAR(end[0], -608.76f, 0.5f);
    EXPECT_NEAR(end[2], 793.35f, 0.5f);
    figure.getLineEnd(3, end);
    EXPECT_NEAR(end[0], 608.76f, 0.5f);
    EXPECT_EQ(figure.getLine(2).color, BtlAreaFigure::kLineColor);
    EXPECT_FLOAT_EQ(figure.getRing(0).radius, 500.0f);
    EXPECT_FLOAT_EQ(figure.getRing(1).radius, 700.0f);
    EXPECT_EQ(figure.getRing(1).slices, 32u);
    EXPECT_EQ(figure.getRing(1).color, BtlAreaFigure::kRingColor);
}

}  // namespace

namespace {

TEST_F(BtlCommandMgrTest, APauseStillChangingItsPageTakesNoPageInput) {
    start();
    press(10);
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_PARTY);
    rec.pageChanging = true;
    press(7);
    press(0);
    press(8);
    rec.clicked = 1;
    frame();
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_PARTY);
    EXPECT_EQ(cmd->getSelectChara(), party[0]);
    EXPECT_EQ(rec.count("info change"), 0u);
    // Settled, the page answers again (the click left waiting is taken first).
    rec.pageChanging = false;
    frame();
    EXPECT_EQ(cmd->getSelectChara(), party[1]);
    press(0);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_INFO_SKILL);
}

TEST_F(BtlCommandMgrTest, AClickOnThePausesCharacterListShowsThatRow) {
    PartyChara* reserve = add(0, 3);
    start();
    press(10);
    ASSERT_EQ(cmd->getSelectChara(), party[0]);
    const std::size_t turns = std::size_t(std::count(rec.sounds.begin(), rec.sounds.end(), 991));
    rec.clicked = 3;
    frame();
    EXPECT_EQ(cmd->getSelectChara(), reserve);
    rec.clicked = 1;
    frame();
    EXPECT_EQ(cmd->getSelectChara(), party[1]);
    EXPECT_EQ(std::size_t(std::count(rec.sounds.begin(), rec.sounds.end(), 991)), turns + 2);
    rec.clicked = 1;  // the shown row: nothing moves
    frame();
    EXPECT_EQ(std::size_t(std::count(rec.sounds.begin(), rec.sounds.end(), 991)), turns + 2);
}

}  // namespace
