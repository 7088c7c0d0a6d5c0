// Animation controllers under a manual clock: delay, end values and
// visibility, loops and loop-once bindings, reverse play, exclusive play,
// offsets and the loop wrap, triggers, skips, zero speed and cloning.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "game/data/GameDiag.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIUtil.h"

namespace {

std::string g_animCtrlLog;

// "move": x from 0 to 100 over one second; "fade": alpha 255 to 0 over one
// second; "kick": a "ctrl_play" trigger at 0.5 s.
const char* kAnims =
    "<root>"
    "<anim name=\"move\"><curve attr=\"pos\"><key time=\"0\" value=\"0,0,0\"/>"
    "<key time=\"1\" value=\"100,0,0\"/></curve></anim>"
    "<anim name=\"fade\"><curve attr=\"color\"><key time=\"0\" value=\"255,255,255,255\"/>"
    "<key time=\"1\" value=\"255,255,255,0\"/></curve></anim>"
    "<anim name=\"kick\"><curve attr=\"pos\"><key time=\"0\" value=\"0\"/><key time=\"1\" "
    "value=\"0\"/></curve>"
    "<trigger time=\"0.5\" type=\"ctrl_play\" value=\"\"/></anim>"
    "</root>";

class UIAnimCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_animCtrlLog.clear();
        previous_ = gamediag::setSink([](const char* text) { g_animCtrlLog += text; });
        const std::string tree = "<root><node name=\"a\"/><node name=\"b\"/><node name=\"holder\"/></root>";
        ASSERT_TRUE(db_.loadText(tree.data(), tree.size(), "uil_test.xml"));
        ASSERT_TRUE(db_.getAnimDataMgr()->loadText(kAnims, std::strlen(kAnims), "uia_test.xml"));
    }
    void TearDown() override {
        gamediag::setSink(previous_);
        UI_setWarningEnabled(true);
    }
    // A controller read from `xml` under the root, as the layout reader does.
    UIAnimCtrl* ctrl(const std::string& xml) {
        tinyxml2::XMLDocument doc;
        EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        UINode* node = UI_createNodeByName(&db_, "anim_ctrl");
        node->setParent(db_.getRoot(), true);
        node->parse(&db_, doc.RootElement());
        return node->asAnimCtrl();
    }
    UINode* node(const char* path) { return db_.getRoot()->findNode(path); }
    float x(const char* path) { return node(path)->animPosition().x; }

    UIDataBaseMgr mgr_;
    UIDataBase db_;
    gamediag::Sink previous_ = nullptr;
};

TEST_F(UIAnimCtrlTest, ADelayedControllerWaitsAtItsFirstValuesThenEndsAtItsLast) {
    UIAnimCtrl* c = ctrl(
        "<anim_ctrl name=\"c\" play=\"true\" delay=\"0.5\" end_visible=\"false\">"
        "<bind_node node=\"a\" anim=\"move\"/></anim_ctrl>");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(UI_findAnimCtrl(db_.getRoot(), "c"), c);
    EXPECT_TRUE(c->isPlaying());
    EXPECT_FLOAT_EQ(c->getTime(), -0.5f);
    // The controller's delay moves the start, not the end.
    EXPECT_FLOAT_EQ(c->getEndTime(), 1.0f);

    c->animate(0.25f);
    EXPECT_FLOAT_EQ(x("a"), 0.0f);
    c->animate(0.75f);  // local time 0.5
    EXPECT_FLOAT_EQ(x("a"), 50.0f);
    EXPECT_TRUE(node("a")->hasFlag(UI_NODE_FLAG_LOCAL_DIRTY));
    c->animate(0.6f);  // overshoots the end
    EXPECT_FLOAT_EQ(x("a"), 100.0f);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_FLOAT_EQ(c->getTime(), -0.5f);
    EXPECT_EQ(c->getPassCount(), 1);
    EXPECT_FALSE(node("a")->isVisible());
    // Stopped: further frames change nothing.
    c->animate(0.3f);
    EXPECT_FLOAT_EQ(x("a"), 100.0f);
}

TEST_F(UIAnimCtrlTest, ALoopOnceBindingPlaysInTheFirstPassOnly) {
    UIAnimCtrl* c = ctrl(
        "<anim_ctrl play=\"true\" loop=\"true\">"
        "<bind_node node=\"a\" anim=\"move\" loop_once=\"true\"/>"
        "<bind_node node=\"b\" anim=\"move\"/></anim_ctrl>");
    c->animate(0.5f);
    EXPECT_FLOAT_EQ(x("a"), 50.0f);
    c->animate(0.6f);  // end of the first pass
    EXPECT_TRUE(c->isPlaying());
    EXPECT_FALSE(c->isFirstPass());
    EXPECT_FLOAT_EQ(c->getTime(), 0.0f);
    const float kept = x("a");
    c->animate(0.25f);
    EXPECT_FLOAT_EQ(x("a"), kept);
    EXPECT_FLOAT_EQ(x("b"), 25.0f);
    // Stopping from outside makes the next play a first pass again.
    c->stop();
    EXPECT_TRUE(c->isFirstPass());
    c->play(true);
    EXPECT_FLOAT_EQ(x("a"), 0.0f);
}

TEST_F(UIAnimCtrlTest, ReversePlayInvertsTheVisibilityChanges) {
    UIAnimCtrl* c = ctrl(
        "<anim_ctrl reverse=\"true\"><bind_node node=\"a\" anim=\"move\" "
        "start_visible=\"true\" end_visible=\"false\"/></anim_ctrl>");
    node("a")->setVisible(false);
    EXPECT_FLOAT_EQ(c->getTime(), 1.0f);
    c->play(true);
    EXPECT_TRUE(node("a")->isVisible());
    EXPECT_FLOAT_EQ(x("a"), 100.0f);
    c->animate(0.5f);
    EXPECT_FLOAT_EQ(x("a"), 50.0f);
    c->animate(0.5f);
    EXPECT_FLOAT_EQ(x("a"), 0.0f);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_FALSE(node("a")->isVisible());
    EXPECT_FLOAT_EQ(c->getTime(), 1.0f);
}

TEST_F(UIAnimCtrlTest, VisibilityOfTheControllerAppliesWhereTheBindingLeavesItUnset) {
    struct Row {
        const char* ctrlAttrs;
        const char* bindAttrs;
        bool visibleAtStart, visibleAtEnd;
    };
    const Row rows[] = {
        {"start_visible=\"true\" end_visible=\"false\"", "", true, false},
        {"start_visible=\"true\" end_visible=\"false\"", "end_visible=\"keep\"", true, true},
        {"start_visible=\"keep\"", "", false, false},
        {"start_visible=\"true\"", "start_visible=\"whatever\"", true, true},
        // A binding reversed against its controller mirrors the changes.
        {"start_visible=\"false\" end_visible=\"true\"", "reverse=\"true\"", false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.ctrlAttrs) + " / " + r.bindAttrs);
        node("a")->setVisible(false);
        UIAnimCtrl* c = ctrl(std::string("<anim_ctrl ") + r.ctrlAttrs +
                             "><bind_node node=\"a\" anim=\"move\" " + r.bindAttrs + "/></anim_ctrl>");
        c->play(false);
        EXPECT_EQ(node("a")->isVisible(), r.visibleAtStart);
        c->skipToEnd();
        EXPECT_FALSE(c->isPlaying());
        EXPECT_EQ(node("a")->isVisible(), r.visibleAtEnd);
        db_.deleteNode(c);
    }
}

TEST_F(UIAnimCtrlTest, PlayingAnExclusiveControllerSnapsOthersOnTheSameNodeToTheirEnd) {
    UIAnimCtrl* first = ctrl("<anim_ctrl name=\"first\"><bind_node node=\"a\" anim=\"fade\"/></anim_ctrl>");
    UIAnimCtrl* other = ctrl("<anim_ctrl name=\"other\"><bind_node node=\"b\" anim=\"move\"/></anim_ctrl>");
    UIAnimCtrl* second = ctrl(
        "<anim_ctrl name=\"second\" exclusive_play=\"true\">"
        "<bind_node node=\"a\" anim=\"move\"/></anim_ctrl>");
    first->play(true);
    other->play(true);
    first->animate(0.2f);
    other->animate(0.2f);
    EXPECT_EQ(node("a")->getAnimColor().a, 204);
    second->play(true);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(node("a")->getAnimColor().a, 0);
    EXPECT_TRUE(other->isPlaying());
    EXPECT_FLOAT_EQ(x("b"), 20.0f);
}

TEST_F(UIAnimCtrlTest, AnOffsetOnALoopStartsLaterAndWrapsBackNearTheStart) {
    UIAnimCtrl* c = ctrl(
        "<anim_ctrl play=\"true\" loop=\"true\">"
        "<bind_node node=\"a\" anim=\"move\" offset=\"0.3\"/></anim_ctrl>");
    c->animate(0.0f);
    EXPECT_NEAR(x("a"), 30.0f, 1e-3);
    c->animate(0.6f);
    EXPECT_NEAR(x("a"), 90.0f, 1e-3);
    c->animate(0.2f);  // local 1.1 wraps to 0.1
    EXPECT_NEAR(x("a"), 10.0f, 1e-3);
}

TEST_F(UIAnimCtrlTest, TheLoopWrapIsOneStepForAnyTimeAndRange) {
    struct Row {
        float x, low, high, expected;
    };
    const Row rows[] = {
        {0.5f, 0, 1, 0.5f},
        {1.25f, 0, 1, 0.25f},
        {2.0f, 0, 1, 0.0f},
        {-0.25f, 0, 1, 0.75f},
        {-1.0f, 0, 1, 1.0f},
        {3.5f, -0.5f, 1, 0.5f},
        {0.7f, 2, 2, 2.0f},
        // Ranges upside down (negative speeds) wrap between their ends.
        {1.5f, 1, 0, 0.5f},
        {-0.25f, 1, 0, 0.75f},
        {1e9f, 0, 1, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << " in " << r.low << ".." << r.high);
        EXPECT_NEAR(UI_wrapLoopTime(r.x, r.low, r.high), r.expected, 1e-4);
    }
    // Far out of range stays within it, at once.
    const float far = UI_wrapLoopTime(-3e7f, -0.25f, 0.75f);
    EXPECT_GE(far, -0.25f);
    EXPECT_LE(far, 0.75f);
    EXPECT_TRUE(std::isinf(UI_wrapLoopTime(std::numeric_limits<float>::infinity(), 0, 1)));
}

TEST_F(UIAnimCtrlTest, NegativeSpeedsOnALoopStayBounded) {
    UIAnimCtrl* c = ctrl(
        "<anim_ctrl play=\"true\" loop=\"true\" delay=\"0.2\">"
        "<bind_node node=\"a\" anim=\"move\" speed=\"-2\" delay=\"0.5\"/></anim_ctrl>");
    // The binding's total is negative, so the end time is 0, below -delay.
    EXPECT_FLOAT_EQ(c->getEndTime(), 0.0f);
    for (int i = 0; i < 5; ++i) c->animate(0.05f);
    EXPECT_TRUE(std::isfinite(x("a")));
}

TEST_F(UIAnimCtrlTest, ControllerPlayTriggersFireWhenTheTimeCrossesThemEitherWay) {
    UIAnimCtrl* inner = ctrl("<anim_ctrl name=\"inner\"><bind_node node=\"b\" anim=\"move\"/></anim_ctrl>");
    UIAnimCtrl* outer = ctrl(
        "<anim_ctrl name=\"outer\" loop=\"true\">"
        "<bind_node node=\"inner\" anim=\"kick\"/><bind_node node=\"a\" anim=\"kick\"/>"
        "</anim_ctrl>");
    outer->play(true);
    outer->animate(0.4f);
    EXPECT_FALSE(inner->isPlaying());
    outer->animate(0.2f);
    EXPECT_TRUE(inner->isPlaying());
    EXPECT_FLOAT_EQ(x("b"), 0.0f);  // played with its values written at once
    inner->stop();
    // The loop restarts: moving back before the trigger fires it again.
    outer->animate(0.5f);
    EXPECT_FALSE(outer->isFirstPass());
    outer->animate(0.1f);
    EXPECT_TRUE(inner->isPlaying());
}

TEST_F(UIAnimCtrlTest, SkipsZeroSpeedAndTheDebugPrint) {
    UIAnimCtrl* c = ctrl(
        "<anim_ctrl wait_after=\"0.25\"><bind_node node=\"a\" anim=\"move\" speed=\"0\"/>"
        "<bind_node node=\"b\" anim=\"move\" speed=\"0.00005\"/></anim_ctrl>");
    EXPECT_FLOAT_EQ(c->getEndTime(), 0.25f);
    c->skipToEnd();
    EXPECT_FALSE(c->isPlaying());
    EXPECT_FLOAT_EQ(c->getTime(), 0.0f);

    UIAnimCtrl* d =
        ctrl("<anim_ctrl name=\"d\" loop=\"true\"><bind_node node=\"a\" anim=\"move\"/></anim_ctrl>");
    d->play(true);
    d->skipToEnd();
    EXPECT_TRUE(d->isPlaying());
    EXPECT_EQ(d->getPassCount(), 1);
    EXPECT_FLOAT_EQ(x("a"), 100.0f);
    g_animCtrlLog.clear();
    d->dump("");
    EXPECT_NE(g_animCtrlLog.find("<anim_ctrl "), std::string::npos);
    EXPECT_NE(g_animCtrlLog.find("  <bind_node("), std::string::npos);
    EXPECT_NE(g_animCtrlLog.find("node=a("), std::string::npos);
    EXPECT_NE(g_animCtrlLog.find("anim=move"), std::string::npos);
}

TEST_F(UIAnimCtrlTest, MissingTargetsAndAnimationsWarnAndDoNothing) {
    UIAnimCtrl* c = ctrl(
        "<anim_ctrl play=\"true\"><bind_node node=\"nowhere\" anim=\"move\"/>"
        "<bind_node node=\"a\" anim=\"nothing\"/></anim_ctrl>");
    EXPECT_NE(g_animCtrlLog.find("node[nowhere]"), std::string::npos);
    EXPECT_NE(g_animCtrlLog.find("anim[nothing]"), std::string::npos);
    EXPECT_NE(g_animCtrlLog.find("xml=uil_test.xml"), std::string::npos);
    ASSERT_EQ(c->getBindings().size(), 2u);
    c->animate(0.5f);
    EXPECT_FLOAT_EQ(x("a"), 0.0f);
    // The binding without a target still has its animation's length.
    EXPECT_FLOAT_EQ(c->getEndTime(), 1.0f);
}

TEST_F(UIAnimCtrlTest, ResetReturnsTargetsToNeutral) {
    UIAnimCtrl* c = ctrl(
        "<anim_ctrl><bind_node node=\"a\" anim=\"move\"/><bind_node node=\"a\" anim=\"fade\"/>"
        "</anim_ctrl>");
    c->play(false);
    c->animate(0.5f);
    ASSERT_NE(node("a")->getAnimColor().a, 255);
    c->resetBindings();
    EXPECT_EQ(node("a")->animPosition(), UIVec4{});
    EXPECT_EQ(node("a")->animScale(), (UIVec4{1, 1, 1, 0}));
    EXPECT_EQ(node("a")->getAnimColor(), UIColor{});
    EXPECT_TRUE(c->isBinding(node("a")));
    EXPECT_FALSE(c->isBinding(node("b")));
}

TEST_F(UIAnimCtrlTest, ThePlayWalkStartsControllersOfThatExactName) {
    UIAnimCtrl* a = ctrl("<anim_ctrl name=\"on_select\"><bind_node node=\"a\" anim=\"move\"/></anim_ctrl>");
    UIAnimCtrl* b = ctrl("<anim_ctrl name=\"on_select2\"><bind_node node=\"b\" anim=\"move\"/></anim_ctrl>");
    UIPlayTraverser walk("on_select");
    db_.getRoot()->traverse(walk);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
}

TEST_F(UIAnimCtrlTest, ACloneAnimatesItsOwnCopyOfTheTarget) {
    // The source: a subtree whose controller binds a node declared after it.
    UINode* holder = node("holder");
    UINode* c = UI_createNodeByName(&db_, "anim_ctrl");
    c->setParent(holder, true);
    UINode* target = UI_createNodeByName(&db_, "node");
    target->setName("t");
    target->setParent(holder, true);
    tinyxml2::XMLDocument doc;
    doc.Parse(
        "<anim_ctrl name=\"c\" loop=\"true\" speed=\"2\"><bind_node node=\"t\" anim=\"move\"/></anim_ctrl>");
    c->parse(&db_, doc.RootElement());

    UINode* clone = db_.cloneTree(holder, node("b"));
    ASSERT_NE(clone, nullptr);
    UIAnimCtrl* copy = UI_findAnimCtrl(clone, "c");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, c->asAnimCtrl());
    EXPECT_TRUE(copy->isLoop());
    EXPECT_FLOAT_EQ(copy->getSpeed(), 2.0f);
    copy->play(false);
    copy->animate(0.25f);
    EXPECT_FLOAT_EQ(clone->findNode("t")->animPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(target->animPosition().x, 0.0f);
}

}  // namespace
