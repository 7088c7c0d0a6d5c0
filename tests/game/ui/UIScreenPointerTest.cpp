// The screen pointer following the node named each frame: the settling delay
// before a new target, the glide with its minimum step, the jump in from off
// screen, and what attached objects are told.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/fs/SystemFsFixture.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIScreenPointer.h"

namespace {

constexpr float kPointerFrame = 1.0f / 60.0f;

class PointerRecorder : public UIScreenPointerAttachedObject {
public:
    void onMoveStart(UIScreenPointer*) override { log += "start "; }
    void onArrive(UIScreenPointer*) override { log += "arrive "; }
    void onVisibilityChanged(UIScreenPointer*, bool now, bool) override { log += now ? "shown " : "hidden "; }
    void onMove(UIScreenPointer*, const UIVec4&, const UIVec4&) override { ++moves; }
    void update(UIScreenPointer*, float) override { ++updates; }
    std::string log;
    int moves = 0, updates = 0;
};

class UIScreenPointerTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        ASSERT_NE(sys_.fs(), nullptr);
        sys_.tmp.write(UIScreenPointer::kLayout,
                       "<root><node name=\"screen_pointer\"><anim_ctrl name=\"anim_in\"/></node></root>");
        ASSERT_TRUE(loadLayout("<root><node name=\"a\" pos=\"100,100,0\"/><node name=\"b\" pos=\"200,100,0\"/>"
                               "<node name=\"c\" pos=\"220,100,0\"/><node name=\"d\" pos=\"223,100,0\"/>"
                               "<node name=\"hidden\" pos=\"5,5,0\" visible=\"false\"/></root>"));
        db_->updateTransforms(true);
        pointer_.initialize();
        ASSERT_NE(pointer_.getPointerNode(), nullptr);
        ASSERT_NE(pointer_.getTrackEffect(), nullptr);
        pointer_.addAttachedObject(&recorder_);
        pointer_.addAttachedObject(&recorder_);  // no duplicates
    }
    // One frame: the screen names its target, the pointer moves, the
    // overlay asks for the next frame's target.
    float frame(const char* target) {
        const float before = pointer_.getPosition().x;
        if (target) pointer_.setTarget(find(target));
        pointer_.update(kPointerFrame);
        pointer_.requestDraw();
        return pointer_.getPosition().x - before;
    }
    fstest::SystemFs sys_;
    void TearDown() override {
        holder_.reset();  // its layout goes before the device
        UIDrawTest::TearDown();
    }
    std::unique_ptr<UIScreenPointer> holder_ = std::make_unique<UIScreenPointer>();
    UIScreenPointer& pointer_ = *holder_;
    PointerRecorder recorder_;
};

TEST_F(UIScreenPointerTest, ThePointerJumpsInThenGlidesAfterTheSettlingDelay) {
    EXPECT_EQ(pointer_.getPosition(), UIScreenPointer::kDefaultPosition);
    frame("a");
    EXPECT_EQ(pointer_.getPosition().x, 100.0f) << "from off screen it appears on the target";
    EXPECT_EQ(recorder_.log, "start ");
    frame("a");
    EXPECT_EQ(recorder_.log, "start arrive ");
    EXPECT_FALSE(pointer_.isMoving());

    // A new target is taken once it was named for 0.05 s (two frames at
    // 60 per second are not enough); then the glide starts.
    auto firstMove = [&](const char* target, int* still) {
        *still = 0;
        for (int i = 0; i < 8; ++i) {
            const float d = frame(target);
            if (d != 0.0f) return d;
            ++*still;
        }
        return 0.0f;
    };
    int still = 0;
    EXPECT_NEAR(firstMove("b", &still), 100.0f * 10.0f / 60.0f, 1e-3f);
    EXPECT_GE(still, 2);
    EXPECT_LE(still, 3);
    EXPECT_EQ(recorder_.log, "start arrive start ");

    // 20 units away the step is the minimum of 5; 3 units away it arrives.
    while (std::fabs(pointer_.getPosition().x - 200.0f) > 0.01f) frame("b");
    EXPECT_FLOAT_EQ(firstMove("c", &still), 5.0f);
    while (std::fabs(pointer_.getPosition().x - 220.0f) > 0.01f) frame("c");
    EXPECT_FLOAT_EQ(firstMove("d", &still), 3.0f);
    EXPECT_FALSE(pointer_.isMoving());
    EXPECT_GT(recorder_.moves, 5);
    EXPECT_GT(recorder_.updates, 10);
}

TEST_F(UIScreenPointerTest, HiddenNodesAreRefusedAndANamelessFrameLetsTheTargetGo) {
    pointer_.setTarget(find("hidden"));
    EXPECT_EQ(pointer_.getPendingTarget(), nullptr);
    frame("a");
    frame(nullptr);  // nobody names a target
    EXPECT_EQ(pointer_.getCurrentTarget(), find("a")) << "still settling";
    for (int i = 0; i < 4; ++i) frame(nullptr);
    EXPECT_EQ(pointer_.getCurrentTarget(), nullptr);
    EXPECT_EQ(pointer_.getPosition(), UIScreenPointer::kDefaultPosition);

    pointer_.setVisible(false);
    pointer_.setVisible(false);
    pointer_.setTarget(find("a"));
    EXPECT_EQ(pointer_.getPendingTarget(), nullptr) << "a hidden pointer takes no target";
    pointer_.setVisible(true);
    EXPECT_EQ(recorder_.log.substr(recorder_.log.size() - 13), "hidden shown ");
    pointer_.removeAttachedObject(&recorder_);
    pointer_.setVisible(false);
    EXPECT_EQ(recorder_.log.substr(recorder_.log.size() - 13), "hidden shown ");
}

// The renderers name every feed node they draw; the last one drawn wins.
TEST_F(UIScreenPointerTest, TheLastFeedDrawnBecomesThePendingTarget) {
    UIDataBase other;
    const std::string xml = "<root><feed name=\"f1\" pos=\"300,100,0\"/><feed name=\"f2\" pos=\"400,100,0\"/>"
                            "<node name=\"plain\"/></root>";
    ASSERT_TRUE(other.loadText(xml.data(), xml.size(), "uil_feeds.xml"));
    other.animate(0.0f);
    other.render(false, false);
    EXPECT_EQ(pointer_.getPendingTarget(), other.getRoot()->findNode("f2"));
    pointer_.update(kPointerFrame);
    EXPECT_EQ(pointer_.getPosition().x, 400.0f);
    pointer_.requestDraw();
    EXPECT_EQ(pointer_.getPendingTarget(), nullptr);
}

TEST_F(UIScreenPointerTest, TheTrailEmitsAlongTheWayAndEmptiesWhenHidden) {
    frame("a");
    AttachedTrackEffectObject* trail = pointer_.getTrackEffect();
    EXPECT_EQ(trail->getEmitCount(), 1u) << "the first on-screen move starts the trail";
    for (int i = 0; i < 40; ++i) frame("b");
    EXPECT_GT(trail->getEmitCount(), 2u);
    EXPECT_FALSE(trail->getTrail().empty());
    pointer_.setVisible(false);
    EXPECT_TRUE(trail->getTrail().empty());
    EXPECT_TRUE(UIScreenPointer::isOnScreen({0, 720, 0, 0}));
    EXPECT_FALSE(UIScreenPointer::isOnScreen({-0.5f, 10, 0, 0}));
}

TEST(UIScreenPointerTrail, JitterWithinTheEmitDistanceKeepsTheTrailBounded) {
    AttachedTrackEffectObject trail;
    const UIVec4 start{100, 100, 0, 0};
    trail.onMove(nullptr, start, start);
    for (int i = 0; i < 10000; ++i) {
        const UIVec4 at{100.0f + float(i % 2) * 0.1f, 100, 0, 0};
        trail.onMove(nullptr, at, start);
        trail.update(nullptr, kPointerFrame);
    }
    EXPECT_EQ(trail.getEmitCount(), 1u) << "moves within half a pixel never reach the emit distance";
    ASSERT_EQ(trail.getTrail().size(), AttachedTrackEffectObject::kMaxTrailPoints);
    EXPECT_EQ(trail.getTrail().front().x, 100.0f) << "the oldest point stays for the emit test";
    trail.onMove(nullptr, {150, 100, 0, 0}, start);
    trail.update(nullptr, kPointerFrame);
    EXPECT_EQ(trail.getEmitCount(), 2u);
    EXPECT_EQ(trail.getTrail().size(), 1u);
}

}  // namespace
