// The skill tree screen over the sample tree and our sample layouts, driven
// by scripted pad input and a fixed frame time: the state stack of each
// screen mode, the hold-to-unlock gauge, paying for a node, refusals, the
// wide view, the map's clones and geometry, and the free cursor.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

#include "AlchemyTreeFixture.h"
#include "framework/input/QVInputManager.h"
#include "framework/input/QVMouseCursorDevice.h"
#include "game/mix/view/MixWinBalloon.h"
#include "game/skilltree/AlchemyTree.h"
#include "game/skilltree/AlchemyTreeEffectManager.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/skilltree/AlchemyTreeState.h"
#include "game/skilltree/AlchemyTreeTutorial.h"
#include "game/skilltree/AlchemyTreeView.h"
#include "game/skilltree/AlchemyTreeWin.h"
#include "game/skilltree/AlchemyTreeWinMap.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/effect/Contrast.h"
#include "game/skilltree/AlchemyTreeWinMapCursor.h"
#include "game/skilltree/AlchemyTreeXml.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMouseCursor.h"
#include "game/sound/SoundSE.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "support/ScriptedInput.h"

namespace {

using brisal::QVInputManager;
using namespace skilltreetest;
using fieldtest::capturedLog;
using fieldtest::clearLog;
using fieldtest::countOf;

constexpr float kScreenFrame = 0.25f;
constexpr std::uint16_t kScreenDecide = platform::kXInputA;
constexpr std::uint16_t kScreenCancel = platform::kXInputB;

class AlchemyTreeScreenTest : public AlchemyTreeFixture {
protected:
    void SetUp() override {
        AlchemyTreeFixture::SetUp();
        for (const char* path : {"Saves/ez_eff_player/alchemy_tree.xml",
                                 "Saves/ui_CMN/q47_alchemy_tree/uil_q47_alchemy_tree_background.xml",
                                 "Saves/ui_CMN/q47_alchemy_tree/uil_q47_alchemy_tree_map.xml",
                                 "Saves/ui_CMN/q47_alchemy_tree/uil_q47_alchemy_tree_foreground.xml"}) {
            std::ifstream in(std::string(BRISAL_SOURCE_DIR) + "/data/sample/" + path, std::ios::binary);
            ASSERT_TRUE(in) << path;
            std::stringstream text;
            text << in.rdbuf();
            files.put(path, text.str());
        }
        newSampleGame();
        AlchemyTreeDataManager::initialize();
        previousSE_ = Sound::setSEOutput(&se_);
        QVInputManager::initialize();
        input_.plugXInputPad();
        input_.step(QVInputManager::kDeviceSearchFrames);
    }
    void TearDown() override {
        screen_.reset();
        QVInputManager::terminate();
        Sound::setSEOutput(previousSE_);
        AlchemyTreeFixture::TearDown();
    }
    AlchemyTree& open(std::int32_t mode) {
        screen_ = std::make_unique<AlchemyTree>(nullptr, nullptr, mode);
        return *screen_;
    }
    void frame(float dt = kScreenFrame) {
        input_.step();
        screen_->handleInputs(dt);
        screen_->update(dt);
        screen_->render();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    AlchemyTreeStateManager& states() { return *screen_->getStateManager(); }
    AlchemyTreeWin& win() { return *screen_->getWindow(); }
    template <class T>
    bool topIs() {
        return states().top() && typeid(*states().top()) == typeid(T);
    }
    // Brings the cursor onto a node and lets the glide end.
    void focus(std::int32_t tag) {
        win().focusNode(std::uint32_t(tag), 0.0f);
        for (int i = 0; i < 4 && win().isCursorBusy(); ++i) frame();
        ASSERT_EQ(win().getFocusNode(), tag);
    }

    ScriptedInput input_{[] { QVInputManager::update(); }};
    Sound::RecordingSEOutput se_;
    Sound::ISEOutput* previousSE_ = nullptr;
    std::unique_ptr<AlchemyTree> screen_;
};

// ---- the state stack

TEST_F(AlchemyTreeScreenTest, ModeZeroStacksPendingStatesAndRunsThemTopFirst) {
    // The ruin memories of node 4's condition are collected: an unlock waits,
    // and a release of node 0's children leaves an open pending.
    ReasoningMemoXmlMgr::getInstance()->setMemoryCounts(1, 3, 3);
    AlchemyTreeDataManager::prepareReleaseChildNode(node("ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI"));
    ASSERT_TRUE(AlchemyTreeDataManager::isPendingOpen());
    clearLog();
    open(0);
    ASSERT_TRUE(AlchemyTreeDataManager::isPendingUnlock());
    ASSERT_EQ(states().depth(), 3u);
    EXPECT_EQ(typeid(*states().at(0)), typeid(AlchemyTreeStateFreeCtrl));
    EXPECT_EQ(typeid(*states().at(1)), typeid(AlchemyTreeStateUnlockNode));
    EXPECT_TRUE(topIs<AlchemyTreeStateUpdateRuinLock>());
    EXPECT_EQ(countOf(capturedLog(), "AlchemyTreeStateManager::initialize"), 1);
    // Nothing is initialised before the host starts the screen.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(states().at(i)->isInitialized()) << i;

    screen_->start();
    std::vector<std::size_t> depths;
    for (int i = 0; i < 80 && states().depth() > 1; ++i) {
        frame();
        if (depths.empty() || depths.back() != states().depth()) depths.push_back(states().depth());
    }
    EXPECT_EQ(depths.back(), 1u);
    EXPECT_TRUE(topIs<AlchemyTreeStateFreeCtrl>());
    EXPECT_TRUE(states().top()->isInitialized());
    EXPECT_FALSE(AlchemyTreeDataManager::isPendingUnlock());
    EXPECT_FALSE(AlchemyTreeDataManager::isPendingOpen());
    EXPECT_FALSE(screen_->isEnd());
}

TEST_F(AlchemyTreeScreenTest, QueuedStatesArePushedTogetherAndOnlyTheLastStarts) {
    open(0);
    screen_->start();
    frame();
    states().requestState(AlchemyTreeStateManager::kWideView);
    states().requestState(99);  // no such state: skipped
    states().requestState(AlchemyTreeStateManager::kUnlockNode);
    EXPECT_EQ(states().getLastRequestedState(), AlchemyTreeStateManager::kUnlockNode);
    states().applyChanges();
    ASSERT_EQ(states().depth(), 3u);
    EXPECT_FALSE(states().at(1)->isInitialized());  // the wide view waits below
    EXPECT_TRUE(states().top()->isInitialized());
    EXPECT_EQ(states().getLastRequestedState(), 0xFFFFFFFFu);
    // Unlock node has nothing to show: it ends, and the wide view starts.
    frame();
    EXPECT_TRUE(topIs<AlchemyTreeStateWideView>());
    EXPECT_TRUE(states().top()->isInitialized());
}

TEST_F(AlchemyTreeScreenTest, ModesOneAndTwoRunOnlyTheRuinLockAndAnUnknownModeIsModeZero) {
    open(1);
    ASSERT_EQ(states().depth(), 1u);
    auto* lock = dynamic_cast<AlchemyTreeStateUpdateRuinLock*>(states().top());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getVariant(), 0);
    EXPECT_TRUE(lock->isInitialized());
    frame();
    EXPECT_TRUE(screen_->isEnd());  // nothing to show

    open(2);
    lock = dynamic_cast<AlchemyTreeStateUpdateRuinLock*>(states().top());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getVariant(), 1);

    clearLog();
    open(7);
    EXPECT_EQ(screen_->getMode(), 0);
    EXPECT_NE(capturedLog().find("UnsupportedMode"), std::string::npos);
    EXPECT_TRUE(topIs<AlchemyTreeStateFreeCtrl>());
}

// ---- free control

TEST_F(AlchemyTreeScreenTest, HoldingDecideFillsTheGaugeAndConfirmsOnlyPastOneSecond) {
    const std::int32_t baku = node("ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI");
    open(0);
    screen_->start();
    frames(2);
    focus(baku);
    const std::uint32_t before = UserDataAlchemyTree::getSkillPoint();
    input_.hold(kScreenDecide);
    // The gauge runs from the frame after the first press: four more frames
    // of 0.25 s make exactly 1.0 s, which is not enough.
    for (int i = 0; i < 5; ++i) {
        frame();
        EXPECT_FALSE(win().isConfirmRequested()) << i;
    }
    frame();
    EXPECT_TRUE(win().isConfirmRequested());
    input_.release(kScreenDecide);
    // Free control queues target select; it pays at once and shows the new
    // total with the amount spent.
    frame();
    frame();
    EXPECT_TRUE(topIs<AlchemyTreeStateTargetSelect>());
    EXPECT_EQ(UserDataAlchemyTree::getSkillPoint(), before - 10);
    EXPECT_EQ(win().getSkillPointView()->getValue(), before - 10);
    EXPECT_EQ(win().getSkillPointView()->getSpent(), 10);
    EXPECT_TRUE(AlchemyTreeDataManager::isAcquired(baku));
    // The children open, the revealed neighbours show after their pause and
    // the cursor returns.
    for (int i = 0; i < 40 && !topIs<AlchemyTreeStateFreeCtrl>(); ++i) frame();
    EXPECT_TRUE(topIs<AlchemyTreeStateFreeCtrl>());
    EXPECT_FALSE(win().isConfirmRequested());
}

TEST_F(AlchemyTreeScreenTest, ReleasingDecideEarlyStartsTheGaugeAgain) {
    open(0);
    screen_->start();
    frames(2);
    focus(node("ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI"));
    input_.hold(kScreenDecide);
    frames(4);
    input_.release(kScreenDecide);
    frame();
    input_.hold(kScreenDecide);
    frames(5);
    EXPECT_FALSE(win().isConfirmRequested());
    frame();
    EXPECT_TRUE(win().isConfirmRequested());
}

TEST_F(AlchemyTreeScreenTest, AnUnaffordableNodeIsRefusedOncePerPress) {
    open(0);
    screen_->start();
    frames(2);
    focus(node("ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI"));
    UserDataAlchemyTree::setSkillPoint(9);  // one below its cost
    input_.hold(kScreenDecide);
    frames(10);
    EXPECT_EQ(se_.count(AlchemyTreeWin::kSoundRefuse), 1);
    EXPECT_FALSE(win().isConfirmRequested());
    input_.release(kScreenDecide);
    frame();
    input_.hold(kScreenDecide);
    frames(3);
    EXPECT_EQ(se_.count(AlchemyTreeWin::kSoundRefuse), 2);
    EXPECT_FALSE(AlchemyTreeDataManager::isAcquired(node("ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI")));
}

TEST_F(AlchemyTreeScreenTest, CancelClosesTheScreenOnceTheMapHasFadedOut) {
    open(0);
    screen_->start();
    frames(2);
    input_.tap(kScreenCancel);
    screen_->handleInputs(kScreenFrame);
    screen_->update(kScreenFrame);
    screen_->render();
    EXPECT_TRUE(win().isCloseRequested());
    for (int i = 0; i < 10 && !screen_->isEnd(); ++i) frame();
    EXPECT_TRUE(screen_->isEnd());
}

TEST_F(AlchemyTreeScreenTest, TheWideViewPinsTheMapIgnoresDecideAndCancelLeavesOnlyIt) {
    open(0);
    screen_->start();
    frames(2);
    states().requestState(AlchemyTreeStateManager::kWideView);
    frame();
    ASSERT_TRUE(topIs<AlchemyTreeStateWideView>());
    EXPECT_TRUE(win().isWideView());
    const UIVec4 map = win().getCursor()->GetMapPosition();
    EXPECT_FLOAT_EQ(map.x, 0.0f);
    EXPECT_FLOAT_EQ(map.y, -120.0f);
    EXPECT_NEAR(AlchemyTreeWinMapCursor::kDistance + map.z, AlchemyTreeWinMapCursor::kWide, 0.01f);

    input_.hold(kScreenDecide);
    frames(8);
    input_.release(kScreenDecide);
    EXPECT_FALSE(win().isConfirmRequested());
    input_.tap(kScreenCancel);
    screen_->handleInputs(kScreenFrame);
    screen_->update(kScreenFrame);
    screen_->render();
    frame();
    EXPECT_TRUE(topIs<AlchemyTreeStateFreeCtrl>());
    EXPECT_FALSE(win().isWideView());
    EXPECT_FALSE(win().isCloseRequested());
    EXPECT_FALSE(screen_->isEnd());
    EXPECT_EQ(se_.count(AlchemyTreeStateFreeCtrl::kSoundWideView), 1);  // on leaving
}

// ---- map and cursor

TEST_F(AlchemyTreeScreenTest, TheMapClonesNodeCellsAroundTheRootAtItsPitch) {
    open(0);
    AlchemyTreeWinMap& map = *win().getMap();
    // The sample root is at row 10, column 10.
    const AlchemyTreeMapCellInfo flame = map.GetCellInfo(10, 12);
    ASSERT_NE(flame.body, nullptr);
    EXPECT_EQ(flame.body->getName(), "loop_12_10");
    EXPECT_FLOAT_EQ(flame.body->getPosition().x, 500.0f);
    EXPECT_FLOAT_EQ(flame.body->getPosition().y, 0.0f);
    const AlchemyTreeMapCellInfo root = map.GetCellInfo(10, 10);
    EXPECT_TRUE(root.isRoot);
    ASSERT_NE(root.body, nullptr);
    EXPECT_EQ(root.body->getName(), "loop_10_10");
    // Cells without a node get a view without layout parts.
    EXPECT_EQ(map.GetCellInfo(0, 0).body, nullptr);
    EXPECT_EQ(map.GetCellInfo(0, 0).tag, -1);
    EXPECT_EQ(map.GetCellInfo(21, 3).tag, -1);
    EXPECT_EQ(map.GetNodeView(3, 21), nullptr);
    EXPECT_EQ(AlchemyTreeWinMap::cellSuffix(7, 3), "_03_07");
    std::uint32_t row = 99;
    std::uint32_t column = 99;
    EXPECT_FALSE(map.FindNodeCell(134, &row, &column));
    EXPECT_EQ(row, 99u);
    EXPECT_TRUE(map.IsReleaseDone(30, 30, true));
    // Every sample node and the root are cloned once.
    std::vector<AlchemyTreeMapCellInfo> cells;
    map.CollectCells(cells);
    EXPECT_EQ(cells.size(), 7u);
}

TEST_F(AlchemyTreeScreenTest, AFocusTagNoCellCarriesClearsTheHighlights) {
    open(0);
    AlchemyTreeWinMap& map = *win().getMap();
    map.SetFocus(10, 11);
    EXPECT_TRUE(map.SetFocusByTag(133));
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    map.GetFocus(&row, &column);
    EXPECT_EQ(row, 10u);
    EXPECT_EQ(column, 11u);
    EXPECT_FALSE(map.GetCellInfo(10, 11).body->getParent() == nullptr);
    EXPECT_FALSE(map.SetFocusByTag(134));
    map.GetFocus(&row, &column);
    EXPECT_EQ(row, 0u);
}

TEST(AlchemyTreeCursorDeadZone, ReadingsBelowPointOneFiveAreNoInput) {
    struct Case {
        float x, y;
        bool input;
    };
    const Case cases[] = {{0.149f, 0.149f, false}, {0.15f, 0.0f, true}, {0.0f, -0.15f, true},
                          {-0.149f, 0.0f, false}, {0.0f, 0.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(AlchemyTreeWinMapCursor::isStickInput(c.x, c.y), c.input) << c.x << "," << c.y;
}

TEST_F(AlchemyTreeScreenTest, TheStickMovesTheCursorFreelyAndTheMapScrollsAtItsRange) {
    open(0);
    screen_->start();
    frames(2);
    AlchemyTreeWinMapCursor& cursor = *win().getCursor();
    const UIVec4 start = cursor.GetCursorPosition();
    input_.tiltLeft(32767, 0);
    frame();
    EXPECT_TRUE(cursor.IsFreeMoved());
    EXPECT_GT(cursor.GetCursorPosition().x, start.x);
    // Held to the right the cursor stops at its range and the map scrolls,
    // but never past the rightmost node.
    frames(30);
    const AlchemyTreeWinMapCursor::Range& range = cursor.getScrollRange();
    EXPECT_FLOAT_EQ(range.xMax, 500.0f);
    EXPECT_FLOAT_EQ(cursor.GetMapPosition().x, -500.0f);
    input_.tiltLeft(0, 0);
    frames(2);
}

}  // namespace

namespace {

// ---- states that show nodes

TEST_F(AlchemyTreeScreenTest, UnlocksFollowNodeOrderWithOneSecondPausesAndTheCursorReturns) {
    open(0);
    screen_->start();
    frames(2);
    std::uint32_t startRow = 0;
    std::uint32_t startColumn = 0;
    win().getFocusCell(&startRow, &startColumn);
    for (std::int32_t tag : {3, 1, 2}) AlchemyTreeNodeState::setCondition(*UserDataAlchemyTree::getSkillState(tag), 1);
    states().requestState(AlchemyTreeStateManager::kUnlockNode);
    frame();
    ASSERT_TRUE(topIs<AlchemyTreeStateUnlockNode>());
    EXPECT_FALSE(win().isCursorInputEnabled());
    std::vector<std::int32_t> visited;
    std::vector<float> firstSeen;
    float time = 0.0f;
    for (int i = 0; i < 80 && topIs<AlchemyTreeStateUnlockNode>(); ++i) {
        const std::int32_t focused = win().getFocusNode();
        if (visited.empty() || visited.back() != focused) {
            visited.push_back(focused);
            firstSeen.push_back(time);
        }
        frame();
        time += kScreenFrame;
    }
    ASSERT_GE(visited.size(), 3u);
    EXPECT_EQ(visited[0], 1);
    EXPECT_EQ(visited[1], 2);
    EXPECT_EQ(visited[2], 3);
    EXPECT_GE(firstSeen[1] - firstSeen[0], 1.0f);
    EXPECT_GE(firstSeen[2] - firstSeen[1], 1.0f);
    EXPECT_TRUE(topIs<AlchemyTreeStateFreeCtrl>());
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    win().getFocusCell(&row, &column);
    EXPECT_EQ(row, startRow);
    EXPECT_EQ(column, startColumn);
    EXPECT_TRUE(win().isCursorInputEnabled());
    for (std::int32_t tag : {1, 2, 3}) EXPECT_EQ(AlchemyTreeDataManager::getConditionState(tag), 2) << tag;
}

TEST_F(AlchemyTreeScreenTest, ThePresentationVariantFadesHalfSecondsAndPausesTwoSecondsPerHead) {
    ReasoningMemoXmlMgr::getInstance()->setMemoryCounts(1, 3, 3);
    AlchemyTreeDataManager::updateNodeStates(false, false, false);
    open(2);
    auto* lock = dynamic_cast<AlchemyTreeStateUpdateRuinLock*>(states().top());
    ASSERT_NE(lock, nullptr);
    screen_->start();
    // Frames spent in each mode, in order of appearance.
    std::vector<std::pair<std::int32_t, int>> spans;
    for (int i = 0; i < 200 && !screen_->isEnd(); ++i) {
        const std::int32_t mode = lock->getMode();
        if (spans.empty() || spans.back().first != mode)
            spans.emplace_back(mode, 1);
        else
            ++spans.back().second;
        frame();
        if (screen_->isEnd()) break;
        lock = dynamic_cast<AlchemyTreeStateUpdateRuinLock*>(states().top());
        if (!lock) break;
    }
    EXPECT_TRUE(screen_->isEnd());
    auto framesIn = [&](std::int32_t mode) {
        for (const auto& [m, n] : spans)
            if (m == mode) return n;
        return 0;
    };
    // Modes: 0 fade out, 1 fade in, 7 head pause, 12 fade away, 13 fade back.
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().first, 0);
    // A fade of 0.5 s runs two frames; the fade is stepped after the states
    // and answers busy once more after it ended, so the state sees it end
    // two frames later.
    EXPECT_EQ(framesIn(0), 4);
    EXPECT_EQ(framesIn(1), 4);
    EXPECT_EQ(framesIn(7), 8);  // 2.0 s
    EXPECT_EQ(framesIn(12), 4);
    EXPECT_EQ(framesIn(13), 4);
    // The last fade came back from black: the screen is clear.
    EXPECT_EQ(screen_ ? screen_->getFader()->getType() : 1, 1);
    EXPECT_EQ(AlchemyTreeDataManager::getConditionState(4), 2);
    EXPECT_FALSE(win().isMapShowing());
}

}  // namespace

namespace {

TEST_F(AlchemyTreeScreenTest, AReleaseOpensItsWaitingChildrenInOneFrameThenFreeControlResumes) {
    const std::int32_t baku = node("ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI");
    open(0);
    screen_->start();
    frames(2);
    focus(baku);
    input_.hold(kScreenDecide);
    for (int i = 0; i < 8 && !win().isConfirmRequested(); ++i) frame();
    input_.release(kScreenDecide);
    ASSERT_TRUE(win().isConfirmRequested());
    // Tags 1 and 2 hang below the released node.
    bool sawOpenChild = false;
    int firstOpen = -1;
    int secondOpen = -1;
    for (int i = 0; i < 60; ++i) {
        frame();
        sawOpenChild = sawOpenChild || topIs<AlchemyTreeStateOpenChildNode>();
        if (firstOpen < 0 && AlchemyTreeDataManager::getOpenState(1) == 4) firstOpen = i;
        if (secondOpen < 0 && AlchemyTreeDataManager::getOpenState(2) == 4) secondOpen = i;
        if (topIs<AlchemyTreeStateFreeCtrl>() && firstOpen >= 0) break;
    }
    EXPECT_TRUE(sawOpenChild);
    EXPECT_GE(firstOpen, 0);
    EXPECT_EQ(firstOpen, secondOpen);
    EXPECT_TRUE(topIs<AlchemyTreeStateFreeCtrl>());
    EXPECT_EQ(win().getFocusNode(), baku);  // the cursor is back on the released node
}

TEST_F(AlchemyTreeScreenTest, TheCostShowsRedOnlyWhenThePointsAreShort) {
    open(0);
    UINode* cost = win().getLayout(2)->getRoot()->findNode("USE_SP_NUM");
    ASSERT_NE(cost, nullptr);
    const std::int32_t baku = node("ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI");
    struct Case {
        std::uint32_t points;
        UIColor colour;
    };
    const Case cases[] = {{10, UIColor{41, 25, 0, 255}}, {9, UIColor{220, 20, 60, 255}}};
    for (const Case& c : cases) {
        UserDataAlchemyTree::setSkillPoint(c.points);
        win().focusNode(std::uint32_t(baku), 0.0f);
        EXPECT_EQ(cost->getColor(), c.colour) << c.points;
    }
}

}  // namespace

namespace {

TEST_F(AlchemyTreeScreenTest, StatesWithoutAScreenEndWithoutTouchingIt) {
    clearLog();
    AlchemyTreeStateManager manager(nullptr);
    EXPECT_NE(capturedLog().find("AlchemyTreeStateManager::AlchemyTreeStateManager"), std::string::npos);
    EXPECT_EQ(manager.getWindow(), nullptr);
    manager.initializeRuinLock();  // nothing to show without a window: it ends at once
    manager.applyChanges();
    EXPECT_TRUE(manager.isEmpty());
    // Free control without a window stays at the bottom; every other state
    // queued above it ends by itself.
    manager.initialize();
    for (std::uint32_t id = 1; id <= 6; ++id) {
        manager.requestState(id);
        manager.applyChanges();
        ASSERT_EQ(manager.depth(), 2u) << id;
        for (int i = 0; i < 3 && manager.depth() > 1; ++i) {
            manager.handleInputs(kScreenFrame);
            manager.update(kScreenFrame);
            manager.render();
            manager.applyChanges();
        }
        EXPECT_EQ(manager.depth(), 1u) << id;
    }
}

}  // namespace

namespace {

TEST(AlchemyTreeContentsPlacement, ThePanelFlipsAtTheRightEdgeAndIsPushedInsideVertically) {
    _AlchemyTree::View::SkillContentsInfo panel(nullptr);
    // The frame reaches 10 left, 40 up, 200 right and 60 down of its centre.
    panel.setBoxes({-10, 40, 200, 60}, {0, 0, 1280, 720});
    struct Case {
        float x, y;
        float wantX, wantY;
    };
    const Case cases[] = {
        {400, 300, 400 + 84.17f - 10, 300},          // room on the right
        {1100, 300, 1100 - 84.17f - 200, 300},       // flipped to the left
        {400, 20, 400 + 84.17f - 10, 40},            // pushed down from the top
        {400, 700, 400 + 84.17f - 10, 720 - 60},     // pushed up from the bottom
    };
    for (const Case& c : cases) {
        panel.placeAt(UIVec4{c.x, c.y, 0, 0}, 1.0f);
        EXPECT_NEAR(panel.getPlacedAt().x, c.wantX, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(panel.getPlacedAt().y, c.wantY, 0.01f) << c.x << "," << c.y;
    }
}

TEST_F(AlchemyTreeScreenTest, ARuinLockShowsItsCountOnlyOnceEventFortySevenHasRun) {
    open(0);
    _AlchemyTree::View::SkillInfo& info = *win().getSkillInfoView();
    UINode* panel = win().getLayout(2)->getRoot()->findNode("panel_NoOpen");
    ASSERT_NE(panel, nullptr);
    info.set(4, false);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(info.getLockGoal(), 0);  // still unknown: no count
    UserDataEvent::setExecFlag(_AlchemyTree::View::SkillInfo::kRuinEvent, 1);
    info.set(4, false);
    EXPECT_EQ(info.getLockGoal(), 3);
    // An open node shows no lock panel; nothing past the last node shows at all.
    info.set(std::uint32_t(node("ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI")), false);
    EXPECT_FALSE(panel->isVisible());
    info.set(134, false);
    EXPECT_FALSE(info.isShownState());
}

}  // namespace

namespace {

TEST_F(AlchemyTreeScreenTest, LinkGrowthIsCollectedOnlyForCellsOnTheGrid) {
    open(0);
    AlchemyTreeWinMap& map = *win().getMap();
    map.PlayLinkAnim(10, 21, 10, 11);
    map.PlayLinkAnim(10, 10, 21, 11);
    EXPECT_EQ(map.linkAnimCount(), 0u);
    // The root side of node 0's cell grows towards the root.
    map.PlayLinkAnim(10, 10, 10, 11);
    EXPECT_EQ(map.linkAnimCount(), 1u);
    UINode* link = map.GetCellInfo(10, 11).body ? win().getLayout(1)->getRoot()->findNode("edges_11_10") : nullptr;
    ASSERT_NE(link, nullptr);
    frame();
    frame();
    EXPECT_TRUE(map.AreLinkAnimsDone());
    map.ClearLinkAnims();
    EXPECT_EQ(map.linkAnimCount(), 0u);
}

}  // namespace

namespace {

TEST_F(AlchemyTreeScreenTest, TheGuidedFirstVisitRunsItsFourLecturesAndClosesTheScreen) {
    UserDataEvent::setExecFlag(AlchemyTreeTutorial::kPeriodStartEvent, 1);
    for (int n = 20; n <= 23; ++n) UserDataMixRecipe::setTutorialExecFlag(n, false);
    const bool autoForward = UserDataEvent::getAutoForward();
    open(0);
    ASSERT_TRUE(screen_->getTutorial()->isWorking());
    screen_->start();
    Mix::WinBalloon& balloon = *screen_->getBalloon();
    auto press = [&] {
        input_.hold(kScreenDecide);
        frame();
        input_.release(kScreenDecide);
        frame();
    };
    // Lecture 20 starts once the map has faded in; its flag is set at the start.
    for (int i = 0; i < 10 && !balloon.isBusy(); ++i) frame();
    ASSERT_TRUE(balloon.isBusy());
    EXPECT_TRUE(UserDataMixRecipe::getTutorialExecFlag(20));
    EXPECT_EQ(balloon.getTextId(), 10027085u);
    EXPECT_EQ(balloon.getPageCount(), 2u);
    press();
    press();
    // Lecture 21, then target select on node 0 with lecture 22 held on screen.
    for (int i = 0; i < 4 && balloon.getTextId() != 10027087u; ++i) frame();
    EXPECT_EQ(balloon.getTextId(), 10027087u);
    press();
    press();
    for (int i = 0; i < 6 && !topIs<AlchemyTreeStateTargetSelect>(); ++i) frame();
    ASSERT_TRUE(topIs<AlchemyTreeStateTargetSelect>());
    frames(2);
    EXPECT_EQ(balloon.getTextId(), 10027089u);
    EXPECT_TRUE(balloon.isVisible());
    EXPECT_FALSE(screen_->getTutorial()->isBusy());  // the message stays without holding the screen
    const std::uint32_t points = UserDataAlchemyTree::getSkillPoint();
    EXPECT_EQ(win().getFocusNode(), 0);
    // Holding decide past the gauge releases the node.
    input_.hold(kScreenDecide);
    for (int i = 0; i < 10 && !AlchemyTreeDataManager::isAcquired(0); ++i) frame();
    input_.release(kScreenDecide);
    EXPECT_TRUE(AlchemyTreeDataManager::isAcquired(0));
    EXPECT_EQ(UserDataAlchemyTree::getSkillPoint(), points - 10);
    // Lecture 23, and the screen closes by itself.
    for (int i = 0; i < 40 && balloon.getTextId() != 10027090u; ++i) frame();
    EXPECT_EQ(balloon.getTextId(), 10027090u);
    press();
    press();
    for (int i = 0; i < 20 && !screen_->isEnd(); ++i) frame();
    EXPECT_TRUE(screen_->isEnd());
    screen_.reset();
    EXPECT_EQ(UserDataEvent::getAutoForward(), autoForward);
}

}  // namespace

namespace {

class AlchemyTreeScriptedMouse : public brisal::QVMouseCursorDevice {
public:
    bool isActive() const override { return true; }
    void getPosition(int32_t* px, int32_t* py) const override { *px = 640, *py = 360; }
    void getClientSize(int32_t* w, int32_t* h) const override { *w = 1280, *h = 720; }
    bool isCaptured() const override { return true; }
    int getButtonState(int b) const override { return b == 0 ? left : kUp; }
    void getMove(int32_t* dx, int32_t* dy) const override { *dx = moveX, *dy = moveY; }
    void setPosition(int32_t, int32_t) override {}
    int32_t moveX = 0, moveY = 0;
    int left = kUp;
};

TEST_F(AlchemyTreeScreenTest, TheMouseMovesTheCursorDragsTheMapAndAStillHoldSnaps) {
    AlchemyTreeScriptedMouse mouse;
    brisal::QVMouseCursorDevice::install(&mouse);
    struct Uninstall {
        ~Uninstall() { brisal::QVMouseCursorDevice::install(nullptr); }
    } uninstall;
    open(0);
    screen_->start();
    frames(2);
    AlchemyTreeWinMapCursor& cursor = *win().getCursor();
    const UIVec4 map = cursor.GetMapPosition();
    // Slower than 200 counts a second (50 in a frame of 0.25 s) is no movement.
    mouse.moveX = 40;
    frame();
    EXPECT_FALSE(cursor.IsFreeMoved());
    // A plain move takes the cursor but leaves the map where it is.
    mouse.moveX = 60;
    frame();
    EXPECT_TRUE(cursor.isMouseMode());
    EXPECT_TRUE(cursor.IsFreeMoved());
    EXPECT_FLOAT_EQ(cursor.GetMapPosition().x, map.x);
    // Moving with the button held drags the map.
    mouse.left = brisal::QVMouseCursorDevice::kHeld;
    mouse.moveX = -60;
    frame();
    EXPECT_TRUE(cursor.isDragging());
    EXPECT_LT(cursor.GetMapPosition().x, map.x);
    // Let go, put the cursor on a node and hold still: it snaps there.
    mouse.left = brisal::QVMouseCursorDevice::kUp;
    mouse.moveX = 0;
    frame();
    cursor.SetCursorOnCell(10, 12);
    mouse.left = brisal::QVMouseCursorDevice::kHeld;
    frame();
    EXPECT_TRUE(cursor.isHoldSnapped());
    EXPECT_FALSE(cursor.isDragging());
    mouse.left = brisal::QVMouseCursorDevice::kUp;
    frames(2);
    EXPECT_FLOAT_EQ(cursor.GetMapPosition().x, -500.0f);  // the node is centred
    screen_.reset();
}

// A chain of waiting nodes opens one wave per link, each wave after all of
// its lines have grown; a newly revealed neighbour shows only after the last
// wave and a half-second pause. The view centres on the released node and
// the waiting nodes.
TEST_F(AlchemyTreeScreenTest, WaitingNodesOpenWaveByWaveThenTheHintsShow) {
    const std::int32_t baku = node("ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI");
    const std::int32_t referun = node("ALCHEMY_TREE_NODE_ITEM_MIX_REFERUN");
    const std::int32_t plajig = node("ALCHEMY_TREE_NODE_ITEM_MIX_PLAJIG");
    // The node below the first child either waits too (a second wave) or is
    // only revealed by the first child's opening (a hint).
    for (const bool chain : {true, false}) {
        SCOPED_TRACE(chain ? "chain" : "hint");
        resetGame();
        newSampleGame();
        AlchemyTreeDataManager::initialize();
        open(0);
        screen_->start();
        frames(2);
        focus(baku);
        input_.hold(kScreenDecide);
        for (int i = 0; i < 8 && !win().isConfirmRequested(); ++i) frame();
        input_.release(kScreenDecide);
        AlchemyTreeStateOpenChildNode* opening = nullptr;
        for (int i = 0; i < 10 && !opening; ++i) {
            frame();
            opening = dynamic_cast<AlchemyTreeStateOpenChildNode*>(states().top());
        }
        ASSERT_NE(opening, nullptr);
        // The first wave: the released node's two waiting children.
        ASSERT_EQ(opening->getNextWave().size(), 2u);
        for (const auto& r : opening->getNextWave()) EXPECT_EQ(r.fromNode, std::uint32_t(baku));
        std::uint32_t row = 0, column = 0;
        ASSERT_TRUE(win().getCellOfNode(std::uint32_t(baku), &row, &column));
        const UIVec4 origin = win().getCursor()->GetCellPosition(row, column);
        UIVec4 sum = origin;
        for (const auto& r : opening->getNextWave()) {
            const UIVec4 p = win().getCursor()->GetCellPosition(r.row, r.column);
            sum.x += p.x;
            sum.y += p.y;
        }
        EXPECT_NEAR(opening->getCentringOffset().x, origin.x - sum.x / 3.0f, 1e-3f);
        EXPECT_NEAR(opening->getCentringOffset().y, origin.y - sum.y / 3.0f, 1e-3f);
        if (chain) AlchemyTreeNodeState::setOpen(*UserDataAlchemyTree::getSkillState(plajig), 3);

        int referunOpened = -1, plajigChanged = -1;
        bool paused = false;
        std::vector<AlchemyTreeStateOpenChildNode::WaveRecord> hints;
        for (int i = 0; i < 80 && states().top() == opening; ++i) {
            frame();
            if (states().top() != opening) break;
            paused = paused || opening->getMode() == AlchemyTreeStateOpenChildNode::kHintPause;
            hints = opening->getHints();
            if (referunOpened < 0 && AlchemyTreeDataManager::getOpenState(referun) == 4) {
                referunOpened = i;
                EXPECT_EQ(AlchemyTreeDataManager::getOpenState(plajig), chain ? 3 : 1);
            }
            if (plajigChanged < 0 && AlchemyTreeDataManager::getOpenState(plajig) == (chain ? 4 : 2))
                plajigChanged = i;
        }
        ASSERT_GE(referunOpened, 0);
        EXPECT_GT(plajigChanged, referunOpened);
        EXPECT_EQ(paused, !chain);
        if (!chain) {
            EXPECT_GE(plajigChanged, referunOpened + 2);  // 0.5 s at 0.25 s a frame
            ASSERT_EQ(hints.size(), 1u);
            EXPECT_EQ(hints[0].node, std::uint32_t(plajig));
            EXPECT_EQ(hints[0].fromNode, std::uint32_t(referun));
        }
        for (int i = 0; i < 20 && !topIs<AlchemyTreeStateFreeCtrl>(); ++i) frame();
        EXPECT_TRUE(topIs<AlchemyTreeStateFreeCtrl>());
        EXPECT_EQ(win().getFocusNode(), baku);
        screen_.reset();
    }
}

// A node's frames follow the category of its first item, a recipe shows
// that item's icon (and "plus" for more items), a skill its kind's icon; a
// node not yet acquired is greyed; links show by the node's state.
TEST_F(AlchemyTreeScreenTest, NodeViewsShowFramesIconsAndLinksByTheirData) {
    const std::int32_t baku = node("ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI");
    const std::int32_t recipe = 1;  // the second recipe
    const std::int32_t skill = node("ALCHEMY_TREE_NODE_ITEM_MIX_REFERUN");
    const AlchemyTreeNodeData* bakuData = AlchemyTreeXml::getInstance()->getNodeData(std::uint32_t(baku));
    const AlchemyTreeNodeData* recipeData = AlchemyTreeXml::getInstance()->getNodeData(recipe);
    const AlchemyTreeNodeData* skillData = AlchemyTreeXml::getInstance()->getNodeData(std::uint32_t(skill));
    ASSERT_TRUE(bakuData && recipeData && skillData);
    ASSERT_EQ(recipeData->nodeType, 0);
    ASSERT_NE(skillData->nodeType, 0);
    auto& items = ItemXml::getInstance()->itemData;
    items.assign(itemdata::kItemCount, ITEM_DATA{});
    items[std::size_t(bakuData->releaseItem[0])].cat[0] = 5;  // frame set 3
    items[std::size_t(bakuData->releaseItem[0])].imgNo = 77;
    items[std::size_t(recipeData->releaseItem[0])].cat[0] = 7;  // no frame set
    // The first recipe releases a second item.
    const_cast<AlchemyTreeNodeData*>(bakuData)->releaseItem[1] = recipeData->releaseItem[0];
    clearLog();
    open(0);
    AlchemyTreeWinMap* map = win().getMap();
    auto view = [&](std::int32_t tag) {
        std::uint32_t row = 0, column = 0;
        EXPECT_TRUE(win().getCellOfNode(std::uint32_t(tag), &row, &column)) << tag;
        return map->GetNodeView(column, row);
    };
    auto image = [](_AlchemyTree::View::SkillNode* v, const char* name) {
        UINode* n = v->getBody()->findNode(name);
        return n ? n->asImage() : nullptr;
    };
    struct Case {
        std::int32_t tag;
        std::int32_t frameSet;
        bool itemShown, plusShown;
        std::int32_t icon;
    };
    const Case cases[] = {
        {baku, 3, true, true, 77},
        {recipe, -1, true, false, 0},
        {skill, 0, false, false, AlchemyTreeDataManager::getSkillIconNo(skillData->nodeType)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        _AlchemyTree::View::SkillNode* v = view(c.tag);
        ASSERT_NE(v, nullptr);
        ASSERT_NE(image(v, "bg_unlocked"), nullptr);
        EXPECT_EQ(image(v, "bg_unlocked")->getProperty().imageNo, c.frameSet);
        EXPECT_EQ(image(v, "frame_locked")->getProperty().imageNo, c.frameSet < 0 ? -1 : c.frameSet * 2);
        EXPECT_EQ(image(v, "frame_unlocked")->getProperty().imageNo, c.frameSet < 0 ? -1 : c.frameSet * 2 + 1);
        EXPECT_EQ(image(v, "item_image")->isVisible(), c.itemShown);
        EXPECT_EQ(image(v, "skill_image")->isVisible(), !c.itemShown);
        EXPECT_EQ(v->getBody()->findNode("plus")->isVisible(), c.plusShown);
        UIImage* icon = image(v, c.itemShown ? "item_image" : "skill_image");
        EXPECT_EQ(icon->getProperty().imageNo, c.icon);
        // Nothing is acquired yet: the icons are greyed.
        EXPECT_TRUE(v->isGreyed());
        EXPECT_EQ(icon->getColor(), _AlchemyTree::View::SkillNode::kGreyedColor);
        EXPECT_FLOAT_EQ(icon->getProperty().greyScaleRatio, 1.0f);
    }
    EXPECT_EQ(countOf(capturedLog(), "getNodeImageIndex"), 1);  // the second recipe, reported once

    // The first node sits next to the root: its arrows and solid links show.
    _AlchemyTree::View::SkillNode* first = view(baku);
    UINode* arrows = first->getBody()->findNode("arrows");
    ASSERT_NE(arrows, nullptr);
    EXPECT_TRUE(arrows->isVisible());
    // The contents panel lists the first recipe's two items and hides the
    // other entries; a skill has no contents.
    items[std::size_t(bakuData->releaseItem[0])].nameID = 0x510001;
    items[std::size_t(recipeData->releaseItem[0])].nameID = 0x510002;
    items[std::size_t(recipeData->releaseItem[0])].imgNo = 12;
    _AlchemyTree::View::SkillContentsInfo* contents = win().getContentsView();
    ASSERT_NE(contents, nullptr);
    contents->set(std::uint32_t(baku));
    EXPECT_TRUE(contents->isShownState());
    const std::int32_t icons[2] = {77, 12};
    for (int i = 0; i < _AlchemyTree::View::SkillContentsInfo::kEntryCount; ++i) {
        const auto& e = contents->getEntry(i);
        ASSERT_NE(e.node, nullptr) << i;
        EXPECT_EQ(e.node->isVisible(), i < 2) << i;
        if (i < 2) EXPECT_EQ(e.icon->getProperty().imageNo, icons[i]) << i;
    }
    contents->set(std::uint32_t(skill));
    EXPECT_FALSE(contents->isShownState());

    // The child below shows its link to the first node as a faint line only,
    // and as a line that can grow once it waits to open.
    _AlchemyTree::View::SkillNode* child = view(skill);
    UINode* up = child->getLink(SKILL_NODE_DIR_UP);
    ASSERT_NE(up, nullptr);
    auto shown = [up](const char* part) { return up->findNode(part)->isVisible(); };
    EXPECT_TRUE(up->isVisible());
    EXPECT_TRUE(child->getEdge()->isVisible());
    EXPECT_TRUE(shown("no_progress"));
    EXPECT_FALSE(shown("progress"));
    EXPECT_FALSE(shown("connected"));

    // Acquiring the node takes the grey away; its child then waits to open.
    AlchemyTreeDataManager::openSkill(baku, true);
    ASSERT_TRUE(AlchemyTreeDataManager::prepareReleaseChildNode(baku));
    ASSERT_EQ(AlchemyTreeDataManager::getOpenState(skill), 3);
    std::uint32_t row = 0, column = 0;
    ASSERT_TRUE(win().getCellOfNode(std::uint32_t(baku), &row, &column));
    win().refreshCell(row, column);
    EXPECT_FALSE(first->isGreyed());
    EXPECT_FLOAT_EQ(image(first, "item_image")->getProperty().greyScaleRatio, 0.0f);
    ASSERT_TRUE(win().getCellOfNode(std::uint32_t(skill), &row, &column));
    win().refreshCell(row, column);
    EXPECT_TRUE(shown("no_progress"));
    EXPECT_TRUE(shown("progress"));
    EXPECT_FALSE(shown("connected"));
}

// The window's pad controller spans the map grid and carries the screen's
// button table through the wide view and the input switches.
TEST_F(AlchemyTreeScreenTest, TheButtonTableFollowsTheWideViewAndTheInputSwitches) {
    open(0);
    const PadConStrID& pad = win().getPadController();
    EXPECT_EQ(pad.getColumns(), 21);
    EXPECT_EQ(pad.getRows(), 21);
    EXPECT_TRUE(pad.isEnabled(20, 20));
    auto label = [&](int button) { return pad.getLabelStrID(brisal::QVPadController::getLabelSlot(button)); };
    EXPECT_TRUE(pad.isFlag(AlchemyTreeWin::kButtonCancel));
    EXPECT_TRUE(pad.isFlag(AlchemyTreeWin::kButtonWide));
    EXPECT_EQ(label(AlchemyTreeWin::kButtonWide), AlchemyTreeWin::kLabelWide);
    for (int off : {33, 35, 19, 18, 23, 22}) EXPECT_FALSE(pad.isFlag(off)) << off;

    win().enterWideView();
    EXPECT_FALSE(pad.isFlag(AlchemyTreeWin::kButtonCancel));
    EXPECT_FALSE(pad.isFlag(AlchemyTreeWin::kButtonWide));
    win().leaveWideView();
    EXPECT_TRUE(pad.isFlag(AlchemyTreeWin::kButtonCancel));
    EXPECT_TRUE(pad.isFlag(AlchemyTreeWin::kButtonWide));
    EXPECT_EQ(label(AlchemyTreeWin::kButtonWide), AlchemyTreeWin::kLabelWide);

    win().setTabButtons(false);
    EXPECT_FALSE(pad.isFlag(AlchemyTreeWin::kButtonTabV));
    EXPECT_FALSE(pad.isFlag(AlchemyTreeWin::kButtonTabH));
    win().setInputEnabled(false);
    EXPECT_FALSE(win().isInputEnabled());
    EXPECT_FALSE(win().isCursorInputEnabled());
    win().endConfirm();
    EXPECT_TRUE(win().isInputEnabled());
}

// While the map cursor is active the mouse pointer is hidden and captured;
// handing control elsewhere gives the pointer back to its automatic modes,
// and closing the screen shows and releases it.
TEST_F(AlchemyTreeScreenTest, TheMapCursorHidesAndCapturesTheMousePointerWhileActive) {
    auto pointer = std::make_unique<UIMouseCursor>();
    struct Modes {
        std::uint32_t draw, capture;
    };
    auto modes = [&] { return Modes{pointer->drawMode, pointer->hideMode}; };
    open(0);
    EXPECT_EQ(modes().draw, 1u);
    EXPECT_EQ(modes().capture, 2u);
    win().getCursor()->SetActive(false);
    EXPECT_EQ(modes().draw, 0u);
    EXPECT_EQ(modes().capture, 0u);
    win().getCursor()->SetActive(true);
    EXPECT_EQ(modes().draw, 1u);
    EXPECT_EQ(modes().capture, 2u);
    screen_.reset();
    EXPECT_EQ(modes().draw, 2u);
    EXPECT_EQ(modes().capture, 1u);
}

}  // namespace
