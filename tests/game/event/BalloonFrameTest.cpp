// Balloon frames: layouts by kind, the placement rules inside the safe
// area, window sizes, the name plate and the cinema bars that hold the
// frame in place.
#include <gtest/gtest.h>

#include "game/event/BalloonFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"

namespace {

using namespace balloontest;

using BalloonFrameTest = BalloonTest;

BalloonFrameParam frameParam(std::uint32_t kind, std::int32_t placement, std::int32_t nameId = -1) {
    BalloonFrameParam p;
    p.kind = kind;
    p.placement = placement;
    p.nameId = nameId;
    return p;
}

TEST_F(BalloonFrameTest, KindsNameTheirLayouts) {
    const std::string dir = "Saves/ui_CMN/q47_balloon_frame/uil_q47_balloon_frame_";
    EXPECT_EQ(BalloonFrame::getXmlFilePath(0), dir + "npc_talk.xml");
    EXPECT_EQ(BalloonFrame::getXmlFilePath(1), "");
    for (std::uint32_t kind : {2u, 3u, 5u, 6u}) EXPECT_EQ(BalloonFrame::getXmlFilePath(kind), dir + "32x03.xml");
    EXPECT_EQ(BalloonFrame::getXmlFilePath(4), dir + "20x03.xml");
    EXPECT_EQ(BalloonFrame::getXmlFilePath(7), dir + "msg_win.xml");
    EXPECT_EQ(BalloonFrame::getXmlFilePath(8), dir + "auto_send.xml");
    EXPECT_EQ(BalloonFrame::getXmlFilePath(9), "");

    // Every layout loads and carries the nodes and animations the frame uses.
    for (std::uint32_t kind : {0u, 2u, 4u, 7u, 8u}) {
        SCOPED_TRACE(kind);
        BalloonFrame f;
        f.setParam(frameParam(kind, -1));
        ASSERT_NE(f.getRoot(), nullptr);
        for (const char* node : {"panel", "msg_text", "arrowtop", "skip_icon"})
            EXPECT_NE(f.getRoot()->findNode(node), nullptr) << node;
        for (const char* anim : {"anim_enter", "anim_enter2", "anim_out", "anim_next", "anim_arrow_in",
                                 "anim_arrow_loop", "eq_play", "eq_stop"})
            EXPECT_NE(UI_findAnimCtrl(f.getRoot(), anim), nullptr) << anim;
    }
}

TEST_F(BalloonFrameTest, PlacementRulesKeepTheFrameInsideTheSafeArea) {
    const float size[4] = {200, 100, 0, 0};
    // Placement 1 takes its tail direction from the point's region.
    const struct {
        std::int32_t placement;
        float x, y, wantX, wantY;
    } cases[] = {
        {-1, 5, 5, 5, 5},          // no rule: as given
        {0, 5, 700, 32, 602},      // clamped only
        {1, 100, 600, 100, 510},   // direction 3: rises by 0.9 of its height
        {1, 640, 600, 540, 510},   // direction 2: centred over the tail
        {1, 1200, 300, 1000, 250}, // direction 8: left of the speaker, centred on it
        {1, 10, 10, 32, 18},       // direction 5: clamped only
        {2, 0, 0, 540, 602},       // bottom centre
        {3, 0, 0, 540, 310},       // screen centre
        {7, 9, 9, 9, 9},           // unknown rule: as given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placement << " at " << c.x << "," << c.y);
        BalloonFrame f;
        const float at[4] = {c.x, c.y, 0, 0};
        f.setParam(frameParam(8, c.placement), at);
        float out[4];
        f.calcFramePosition(out, at, size);
        EXPECT_FLOAT_EQ(out[0], c.wantX);
        EXPECT_FLOAT_EQ(out[1], c.wantY);
    }
}

TEST_F(BalloonFrameTest, TheTailDirectionComesFromTheSpeakersRegion) {
    const struct {
        float x, y;
        std::int32_t direction;
    } cases[] = {{100, 100, 5}, {100, 300, 4}, {100, 600, 3}, {500, 100, 6},
                 {500, 600, 2}, {1100, 100, 7}, {1100, 300, 8}, {1100, 650, 9}};
    for (const auto& c : cases) {
        BalloonFrame f;
        const float at[4] = {c.x, c.y, 0, 0};
        f.setParam(frameParam(2, 1), at);
        EXPECT_EQ(f.getParam().direction, c.direction) << c.x << "," << c.y;
    }
    // (100, 600): direction 3 keeps x and rises by 0.9 of the 150-high window.
    BalloonFrame f;
    const float at[4] = {100, 600, 0, 0};
    f.setParam(frameParam(2, 1), at);
    EXPECT_FLOAT_EQ(f.getWindowSize()[1], 150.0f);
    EXPECT_FLOAT_EQ(f.getFramePosition()[0], 100.0f);
    EXPECT_FLOAT_EQ(f.getFramePosition()[1], 465.0f);
    EXPECT_FLOAT_EQ(f.getRoot()->getPosition().y, 465.0f);
}

TEST_F(BalloonFrameTest, WindowSizesFollowTheKind) {
    BalloonFrame talk;
    talk.setParam(frameParam(0, -1));
    const float text[4] = {200, 10, 0, 0};
    talk.setWindowSize(text);
    // 344 x 95 before the panel's 240 x 95 aspect scales it to cover both.
    EXPECT_FLOAT_EQ(talk.getWindowSize()[0], 344.0f);
    EXPECT_FLOAT_EQ(talk.getWindowSize()[1], 95.0f * 344.0f / 240.0f);
    UIImage* panel = UI_findImage(talk.getRoot(), "panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->getProperty().width, 344.0f);
    // A second size scales from the designed panel, not the last one.
    const float small[4] = {10, 5, 0, 0};
    talk.setWindowSize(small);
    EXPECT_FLOAT_EQ(talk.getWindowSize()[0], 240.0f);
    EXPECT_FLOAT_EQ(talk.getWindowSize()[1], 95.0f);

    BalloonFrame line;
    line.setParam(frameParam(1, -1));
    line.setWindowSize(text);
    EXPECT_FLOAT_EQ(line.getWindowSize()[0], 235.0f);
    EXPECT_FLOAT_EQ(line.getWindowSize()[1], 10.0f);

    BalloonFrame wide;
    wide.setParam(frameParam(4, -1));
    wide.setWindowSize(text);
    EXPECT_FLOAT_EQ(wide.getWindowSize()[0], 560.0f);
    float corner[4];
    wide.getInnerCorner(corner);
    EXPECT_FLOAT_EQ(corner[0], wide.getFramePosition()[0] + 560.0f - 40.0f);
    EXPECT_FLOAT_EQ(corner[1], wide.getFramePosition()[1] + 150.0f - 32.0f);
}

TEST_F(BalloonFrameTest, KindsSharingALayoutKeepItAndTheNamePlateFollowsTheRecord) {
    BalloonFrame f;
    f.setParam(frameParam(2, -1, 5));
    UINode* root = f.getRoot();
    ASSERT_NE(root, nullptr);
    UINode* base = root->findNode("name_base");
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->isVisible());
    EXPECT_TRUE(root->findNode("name_text")->isVisible());

    f.setParam(frameParam(5, -1, 400));  // no record above 325
    EXPECT_EQ(f.getRoot(), root) << "same layout: not loaded again";
    EXPECT_FALSE(base->isVisible());

    f.setParam(frameParam(3, -1, 5));
    EXPECT_FALSE(base->isVisible()) << "kind 3 has no name plate";

    f.setParam(frameParam(4, -1, 5));
    EXPECT_NE(f.getLoadedPath().find("20x03"), std::string::npos) << "another layout";
}

TEST_F(BalloonFrameTest, CinemaBarsHoldTheFrameWhereItIs) {
    static bool shown = false;
    static const BalloonFrame::BucFrameLink link{[] { return shown; }, [] { return true; }};
    BalloonFrame::setBucFrameLink(&link);
    BalloonFrame f;
    const float first[4] = {100, 100, 0, 0};
    f.setParam(frameParam(8, -1), first);
    shown = true;
    const float moved[4] = {300, 300, 0, 0};
    f.setPosition(moved);
    EXPECT_FLOAT_EQ(f.getFramePosition()[0], 100.0f);
    // Without a running event the wide frame stays the wide frame.
    EXPECT_EQ(BalloonFrame::getXmlFilePath(3).find("cinema"), std::string::npos);
    shown = false;
    f.setPosition(moved);
    EXPECT_FLOAT_EQ(f.getFramePosition()[0], 300.0f);
    BalloonFrame::setBucFrameLink(nullptr);
}

TEST_F(BalloonFrameTest, AnimationsAndIndicators) {
    BalloonFrame f;
    f.setParam(frameParam(2, -1));
    UINode* root = f.getRoot();
    f.playEnter(1.0f);
    EXPECT_TRUE(f.isAnimating());
    f.showArrow(true);
    EXPECT_FALSE(root->findNode("arrowtop")->isVisible()) << "no arrow while entering";
    f.playEnter(0.0f);
    EXPECT_FALSE(f.isAnimating()) << "time 0 jumps to the end";
    f.showArrow(true);
    EXPECT_TRUE(root->findNode("arrowtop")->isVisible());
    EXPECT_TRUE(UI_findAnimCtrl(root, "anim_arrow_in")->isPlaying());

    f.setVoiceIndicator(true);
    EXPECT_TRUE(UI_findAnimCtrl(root, "eq_play")->isPlaying());
    EXPECT_FALSE(UI_findAnimCtrl(root, "eq_stop")->isPlaying());
    f.setVoiceIndicator(false);
    EXPECT_FALSE(UI_findAnimCtrl(root, "eq_play")->isPlaying());
    EXPECT_TRUE(UI_findAnimCtrl(root, "eq_stop")->isPlaying());

    f.setSkipIconVisible(true);
    EXPECT_TRUE(f.isSkipIconShown());
    EXPECT_TRUE(root->findNode("skip_icon")->isVisible());

    f.playLeave();
    EXPECT_TRUE(f.isAnimating());
    for (int i = 0; i < 10; ++i) f.animate(0.05f);
    EXPECT_FALSE(f.isAnimating());
}

}  // namespace
