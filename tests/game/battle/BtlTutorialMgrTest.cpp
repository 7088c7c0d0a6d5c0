// The battle tutorial: its fixed waits and first target, which battles
// start it and with which restrictions, the page input of its window, and
// the walk through its steps over a small battle with a real command
// manager and timeline, driven by scripted buttons frame by frame.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCommandGuardMgr.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlDirectionMgr.h"
#include "game/battle/BtlFieldPointMgr.h"
#include "game/battle/BtlTurn.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/BtlTutorialMgr.h"
#include "game/battle/BtlXml.h"
#include "game/battle/hud/BtlHudCommand.h"
#include "game/battle/hud/BtlHudTutorial.h"

namespace {

constexpr float kTutorialFrame = 1.0f / 60.0f;

// A fighter with a kind index and a same-kind index.
struct KindChara : TestChara {
    KindChara(std::int32_t side, std::int32_t index, std::int32_t same = -1) : TestChara(side), same(same) {
        setCharaIndex(index);
    }
    std::int32_t getSameKindIndex() const override { return same; }
    std::int32_t getSkill(std::int32_t i) const override { return i == 1 ? 5 : (i == 0 ? 0 : -1); }
    std::int32_t countUsableSkills() const override { return 2; }
    std::int32_t same;
};

// Buttons pressed in this frame and held; menu keys (directions) pressed.
class TutorialInput : public BtlCommandInput {
public:
    bool isButton(int button, int kind, int) override {
        return kind == PRESSED ? pressed.count(button) != 0 : (held.count(button) != 0 || pressed.count(button) != 0);
    }
    bool isKeyAssign(int, int) override { return false; }
    bool isDirection(int direction, int kind) override { return kind == PRESSED && directions.count(direction) != 0; }
    bool getLeftStick(float* x, float* y, float) override {
        *x = *y = 0.0f;
        return false;
    }
    void setKeyAssignMode(std::uint32_t) override {}
    bool hasKeyboardMouseAssign(int) override { return false; }
    std::set<int> pressed;
    std::set<int> held;
    std::set<int> directions;
};

class TutorialCommandLinks : public BtlCommandLinks {
public:
    bool isTutorialRunning() override { return BtlTutorialMgr::isTutorialRunning(); }
    std::int32_t updateTutorial(float dt) override {
        cmd->getTutorial().update(dt);
        return cmd->getTutorial().getCommandState();
    }
    bool isTutorialRestriction(std::int32_t n) override { return BtlTutorialMgr::isRestriction(n); }
    void resetTutorial() override { cmd->getTutorial().resetTutorial(); }
    std::int32_t getSelectedSkillIndex() override { return 1; }
    std::int32_t getSkillListSkill(std::int32_t) override { return 1; }
    void playSE(std::int32_t id) override { sounds.push_back(id); }
    BtlCommandMgr* cmd = nullptr;
    std::vector<std::int32_t> sounds;
};

class TutorialHudLinks : public BtlHudCommandLinks {
public:
    bool isCommandWait() override { return !cmd || !cmd->isNotWait(); }
    bool isTurnReady(BtlChara* c) override { return turns && turns->isTurnReady(c); }
    bool isTutorialRestriction(std::int32_t n) override { return BtlTutorialMgr::isRestriction(n); }
    BtlCommandMgr* cmd = nullptr;
    BtlTurnMgr* turns = nullptr;
};

class TutorialTurnLinks : public BtlTurnLinks {
public:
    bool hasActionQueued(BtlChara* c) override { return c->getActionMgr() && !c->getActionMgr()->getQueue().empty(); }
};

// The battle side of the tutorial: rows kept here, a window, recorded
// action points, sounds and turn clears.
class RecordingTutorialLinks : public BtlTutorialLinks {
public:
    std::int32_t getEnemyKey() override { return key; }
    BtlHudTutorial* getTutorialWindow() override { return &window; }
    void addActionPoints(std::int32_t n) override { points += n; }
    void clearTurnWait(BtlChara* c) override {
        if (turns && c) turns->clearTurnWait(c);
    }
    void collectPartyOnField(std::vector<BtlChara*>& out) override { out = party; }
    void playSE(std::int32_t id) override { sounds.push_back(id); }
    const BtlTutorialData* getTutorialData(std::int32_t row) override {
        const auto it = rows.find(row);
        return it == rows.end() ? nullptr : &it->second;
    }
    const BtlTutorialFocusData* getTutorialFocusData(std::int32_t row) override {
        const auto it = focus.find(row);
        return it == focus.end() ? nullptr : &it->second;
    }
    // A row of the given number of pages (text ids 100 x row + page).
    void row(std::int32_t n, std::int32_t pages, std::int32_t focusRow = -1) {
        BtlTutorialData d;
        for (std::int32_t p = 0; p < pages; ++p) {
            d.strId[p] = 100 * n + p;
            d.focus[p] = focusRow;
        }
        rows[n] = d;
    }

    std::int32_t key = -1;
    BtlHudTutorial window;
    std::int32_t points = 0;
    BtlTurnMgr* turns = nullptr;
    std::vector<BtlChara*> party;
    std::vector<std::int32_t> sounds;
    std::map<std::int32_t, BtlTutorialData> rows;
    std::map<std::int32_t, BtlTutorialFocusData> focus;
};

class BtlTutorialMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        randSeed(5489);
        turns.setLinks(&turnLinks);
        turns.setCharaMgr(&mgr);
        for (std::int32_t index : {0, 3}) party.push_back(add(0, index, std::int32_t(party.size())));
        monsters.push_back(add(1, 48, -1));
        tutorial.turns = &turns;
        tutorial.party.assign(party.begin(), party.end());
        // Every row of the table: one page, unless a test asks otherwise.
        for (std::int32_t n = 0; n < 32; ++n) tutorial.row(n, 1);
    }
    void TearDown() override {
        cmd.reset();
        BtlCommandMgr::setAppPauseFlag(false);
        BtlCommandMgr::setCharacterFreezeFlag(false);
    }
    KindChara* add(std::int32_t side, std::int32_t index, std::int32_t slot) {
        auto* c = new KindChara(side, index, side == 1 ? 0 : -1);
        c->setPools(100, 100);
        c->updateAlive();
        c->setFlag(btl::STATE_ON_FIELD, true);
        c->setPartySlot(slot);
        mgr.registChara(c);
        return c;
    }
    // Builds the battle of the enemy key: command manager, tutorial reset,
    // timeline (fixed waits) and the command input's start.
    void start(std::int32_t key) {
        tutorial.key = key;
        cmd = std::make_unique<BtlCommandMgr>(&mgr, &turns, &hud, &input, &direction, &links);
        links.cmd = cmd.get();
        hudLinks.cmd = cmd.get();
        hudLinks.turns = &turns;
        cmd->getTutorial().setLinks(&tutorial);
        cmd->initControlBC(-1);
        cmd->resetTutorial();
        turns.init(&mgr, nullptr);
        for (BtlChara* c : mgr.getRegistry())
            if (BtlTurn* t = turns.getTurn(c)) t->setWait(500.0f);
        cmd->init();
    }
    BtlTutorialMgr& tut() { return cmd->getTutorial(); }
    void frame(float dt = kTutorialFrame) {
        cmd->animate(dt);
        input.pressed.clear();
        input.directions.clear();
    }
    // Frames until the step is reached (at most n).
    bool reach(std::int32_t step, int n = 120) {
        for (int i = 0; i < n && tut().getStep() != step; ++i) frame();
        return tut().getStep() == step;
    }
    void pressMenu() {
        input.directions.insert(4);
        frame();
    }

    RecordingServices services;
    BtlCharaMgr mgr{nullptr};
    TutorialTurnLinks turnLinks;
    BtlTurnMgr turns{nullptr};
    TutorialHudLinks hudLinks;
    BtlHudCommand hud{&hudLinks};
    TutorialInput input;
    BtlDirectionMgr direction;
    TutorialCommandLinks links;
    RecordingTutorialLinks tutorial;
    std::unique_ptr<BtlCommandMgr> cmd;
    std::vector<KindChara*> party;
    std::vector<KindChara*> monsters;
};

TEST(BtlTutorialQueries, FixedWaitsByKeyKindAndIndex) {
    struct Case {
        std::int32_t key, side, index, same, wait;
        bool reported;
    };
    const Case cases[] = {
        {346, 0, 0, -1, 100, false}, {346, 0, 5, -1, 150, false},  {346, 0, 3, -1, -1, true},
        {346, 1, 0, 0, 170, false},  {346, 1, 0, 1, -1, true},     {346, 1, 7, 0, -1, false},
        {347, 0, 0, -1, 100, false}, {347, 0, 3, -1, 150, false},  {347, 0, 4, -1, 200, false},
        {347, 0, 5, -1, -1, true},   {347, 1, 48, -1, 200, false}, {347, 1, 48, 1, 300, false},
        {347, 1, 48, 2, -1, true},   {347, 1, 0, 0, -1, false},    {345, 0, 0, -1, -1, false},
        {348, 1, 48, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " side " << c.side << " index " << c.index << "/" << c.same);
        DiagCapture diag;
        KindChara chara(c.side, c.index, c.same);
        EXPECT_EQ(BtlTutorialMgr::getTutorialFixWait(c.key, &chara), c.wait);
        EXPECT_EQ(diag.contains("BtlTutorialMgr::getTutorialFixWait"), c.reported);
    }
    EXPECT_FALSE(BtlTutorialMgr::isTutorialBattle(345));
    EXPECT_TRUE(BtlTutorialMgr::isTutorialBattle(346));
    EXPECT_TRUE(BtlTutorialMgr::isTutorialBattle(347));
    EXPECT_FALSE(BtlTutorialMgr::isTutorialBattle(348));
}

TEST_F(BtlTutorialMgrTest, AnOrdinaryBattleStartsNoTutorialAndRestrictsNothing) {
    BtlTutorialMgr::setRestriction(4, true);
    start(12);
    EXPECT_EQ(BtlTutorialMgr::getTutorialNo(), -1);
    for (std::int32_t n = 0; n < 12; ++n) EXPECT_FALSE(BtlTutorialMgr::isRestriction(n)) << n;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(tut().getStep(), 0);
    EXPECT_FALSE(tutorial.window.isRootVisible());
    EXPECT_EQ(BtlTutorialMgr::getTutorialFixStartTgtBC(1, {monsters[0]}), nullptr);
}

TEST_F(BtlTutorialMgrTest, TheTutorialBattlesSetTheirRestrictionsAndFirstTarget) {
    struct Case {
        std::int32_t key;
        std::int32_t tutorialNo;
        std::set<std::int32_t> restricted;
    };
    for (const Case& c : {Case{346, 0, {0, 2, 3, 4, 6, 7, 8}}, Case{347, 21, {2, 3, 6, 7, 8}}}) {
        SCOPED_TRACE(c.key);
        start(c.key);
        EXPECT_EQ(BtlTutorialMgr::getTutorialNo(), c.tutorialNo);
        for (std::int32_t n = 0; n < 11; ++n) EXPECT_EQ(BtlTutorialMgr::isRestriction(n), c.restricted.count(n) != 0) << n;
        EXPECT_FALSE(BtlTutorialMgr::isRestriction(11));
    }
    // Battle 347 aims first at monster 48 of same-kind index 0.
    KindChara other(1, 48, 1);
    EXPECT_EQ(BtlTutorialMgr::getTutorialFixStartTgtBC(1, {&other, monsters[0]}), monsters[0]);
    EXPECT_EQ(BtlTutorialMgr::getTutorialFixStartTgtBC(0, {monsters[0]}), nullptr);
    DiagCapture diag;
    EXPECT_EQ(BtlTutorialMgr::getTutorialFixStartTgtBC(1, {}), nullptr);
    EXPECT_EQ(BtlTutorialMgr::getTutorialFixStartTgtBC(1, {&other}), nullptr);
    EXPECT_TRUE(diag.contains("BtlTutorialMgr::getTutorialFixStartTgtBC"));
}

TEST_F(BtlTutorialMgrTest, TheNearestMonsterIsTheFixedOneBeforeCommandInputStarts) {
    // Two monsters one step from the member; in battle 346 the one of kind
    // index 0 and same-kind index 0 is always taken, in another battle
    // either.
    BtlFieldPointMgr points;
    KindChara member(0, 0), fixed(1, 0, 0), other(1, 7, 0);
    for (KindChara* c : {&member, &fixed, &other}) c->setFlag(btl::STATE_ALIVE, true);
    points.setSquad(9, &member);
    points.setSquad(4, &other);
    points.setSquad(14, &fixed);
    auto drawn = [&]() {
        std::set<BtlChara*> seen;
        for (int i = 0; i < 32; ++i) seen.insert(points.getNearestSquad(&member, 1, true));
        return seen;
    };
    start(346);
    EXPECT_EQ(drawn(), (std::set<BtlChara*>{&fixed}));
    start(12);
    EXPECT_EQ(drawn(), (std::set<BtlChara*>{&fixed, &other}));
}

TEST_F(BtlTutorialMgrTest, UnderItsRestrictionAHeldGuardEndsAtTheNextUpdate) {
    start(346);
    BtlCommandGuardMgr guard(&input);
    guard.setupChangeControlCharaTiming(nullptr, party[0]);
    guard.startGuard();
    input.held.insert(3);
    EXPECT_TRUE(guard.checkHold());
    EXPECT_TRUE(guard.isGuarding());
    BtlTutorialMgr::setRestriction(5, true);
    guard.checkHold();
    EXPECT_FALSE(guard.isGuarding());
    EXPECT_TRUE(guard.isCoolDown());
}

TEST_F(BtlTutorialMgrTest, PageInputAdvancesClosableRowsAndLeavesTheLastPageOfOthers) {
    start(346);
    // Row 0 (the tutorial number of battle 346) with three pages; its
    // pages point at focus row 2.
    tutorial.row(0, 3, 2);
    BtlTutorialFocusData focus;
    focus.mask = 4;
    focus.maskPos = {1.0f, 2.0f, 0.0f};
    tutorial.focus[2] = focus;
    tut().showTutorial(0, true);
    EXPECT_EQ(tutorial.window.getText(), 0);
    EXPECT_TRUE(tutorial.window.isFocusLayerVisible());
    EXPECT_TRUE(tutorial.window.getMask(4).visible);
    EXPECT_FLOAT_EQ(tutorial.window.getMask(4).pos[1], 2.0f);
    auto menuKey = [&](int key) {
        input.directions.insert(key);
        tut().updatePage();
        input.directions.clear();
    };
    for (std::int32_t expectText : {1, 2}) {
        tutorial.sounds.clear();
        menuKey(4);
        EXPECT_EQ(tutorial.window.getText(), expectText);
        EXPECT_EQ(tutorial.sounds, std::vector<std::int32_t>{1613});
    }
    menuKey(5);
    EXPECT_FALSE(tutorial.window.isShown());
    EXPECT_TRUE(tutorial.window.isAnimPlaying());
    EXPECT_EQ(tutorial.sounds.size(), 2u);

    // Not closable: the last page stays up and presses make no sound.
    tutorial.sounds.clear();
    tut().showTutorial(0, false);
    for (int i = 0; i < 4; ++i) menuKey(4);
    EXPECT_EQ(tutorial.window.getText(), 2);
    EXPECT_TRUE(tutorial.window.isShown());
    EXPECT_EQ(tutorial.sounds.size(), 2u);
    // A missing row shows nothing and keeps the page.
    tut().showTutorial(40, true);
    EXPECT_EQ(tut().getPage(), 2);
}

TEST_F(BtlTutorialMgrTest, TheFirstTutorialOpensItsPagesThenWaitsForTheCommandMenuAndTheAttack) {
    start(346);
    frame();
    ASSERT_TRUE(reach(1));
    frame();
    EXPECT_EQ(tutorial.window.getText(), 0);
    EXPECT_EQ(tut().getCommandState(), 0);
    pressMenu();
    EXPECT_EQ(tutorial.sounds, std::vector<std::int32_t>{1613});
    ASSERT_TRUE(reach(2, 30));
    frame();
    EXPECT_EQ(tutorial.window.getText(), 100);
    pressMenu();
    ASSERT_TRUE(reach(3, 30));
    frame();
    // The command manager runs again and the member's turn comes.
    EXPECT_EQ(tut().getCommandState(), -1);
    EXPECT_FALSE(tutorial.window.isRootVisible());
    turns.getTurn(party[0])->setWait(0.0f);
    ASSERT_TRUE(reach(5, 30));
    EXPECT_TRUE(BtlTutorialMgr::isRestriction(2));
    frame();
    EXPECT_FALSE(BtlTutorialMgr::isRestriction(2));
    // The attack input is taken by the tutorial and run once through the
    // command manager.
    input.pressed.insert(2);
    frame();
    EXPECT_EQ(tut().getStep(), 6);
    EXPECT_EQ(tut().getCommandState(), 0);
    ASSERT_EQ(party[0]->getActionMgr()->getQueue().size(), 1u);
}

TEST_F(BtlTutorialMgrTest, TheSecondTutorialWalksToItsEndWithScriptedInput) {
    start(347);
    ASSERT_TRUE(reach(42, 5));
    frame();
    EXPECT_EQ(tutorial.window.getText(), 2100);
    pressMenu();
    // The page closes; row 23 has a single page, so step 45 goes on at once.
    ASSERT_TRUE(reach(46, 40));
    EXPECT_EQ(tutorial.window.getText(), 2300);
    // The controlled member's turn comes at once (its wait was cleared).
    ASSERT_TRUE(reach(47, 60));
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_COMMAND);
    frame();
    EXPECT_EQ(tutorial.points, 15);
    EXPECT_FALSE(BtlTutorialMgr::isRestriction(3));
    // The skill-list button, then a list with the button held.
    input.pressed.insert(7);
    frame();
    ASSERT_EQ(tut().getStep(), 48);
    frame();
    EXPECT_EQ(tutorial.window.getText(), 2400);
    input.held.insert(7);
    input.pressed.insert(0);
    frame();
    input.held.clear();
    EXPECT_EQ(tut().getStep(), 49);
    EXPECT_TRUE(BtlTutorialMgr::isRestriction(3));
    // The skill's action ends: the closing page, then the end.
    frame();
    party[0]->getActionMgr()->reset();
    ASSERT_TRUE(reach(50, 10));
    frame();
    EXPECT_EQ(tutorial.window.getText(), 2500);
    pressMenu();
    ASSERT_TRUE(reach(60, 40));
    frame();
    EXPECT_EQ(BtlTutorialMgr::getTutorialNo(), -1);
    for (std::int32_t n = 0; n < 11; ++n) EXPECT_FALSE(BtlTutorialMgr::isRestriction(n));
    EXPECT_EQ(tut().getCommandState(), -1);
}

}  // namespace
