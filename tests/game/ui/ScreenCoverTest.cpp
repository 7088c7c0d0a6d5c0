// Screen covers: bringing the cover in and out with and without force, a
// reversal during a running play, the answers without an animation, and
// covers on outside trees that lack the expected nodes.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>

#include "game/ui/ScreenCover.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINodeFactory.h"

namespace {

constexpr const char* kCoverAnims =
    "<root><anim name=\"veil\"><curve attr=\"color\"><key time=\"0\" value=\"255,255,255,0\"/>"
    "<key time=\"1\" value=\"255,255,255,255\"/></curve></anim></root>";

class ScreenCoverTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        ASSERT_TRUE(loadLayout(R"(<root><node name="outside"><node name="__cover_blur"/>
            <image name="__cover_image"/></node><node name="bare"/></root>)"));
        ASSERT_TRUE(db_->getAnimDataMgr()->loadText(kCoverAnims, std::strlen(kCoverAnims), "uia_test.xml"));
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse("<anim_ctrl name=\"__cover_anim_cover\"><bind_node node=\"..\" anim=\"veil\"/></anim_ctrl>"),
                  tinyxml2::XML_SUCCESS);
        UINode* ctrl = UI_createNodeByName(db_.get(), "anim_ctrl");
        ctrl->setParent(find("outside"), true);
        ctrl->parse(db_.get(), doc.RootElement());
    }
};

TEST_F(ScreenCoverTest, InAndOutWithAndWithoutForce) {
    ScreenBlurCover cover;
    cover.Initialize(find("outside"));
    UIAnimCtrl* c = cover.GetAnimCtrl();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(cover.GetTop(), find("outside"));
    // The cover's own layout (missing here) stays hidden.
    EXPECT_EQ(cover.GetRoot(), nullptr);

    cover.PlayOut(false, false);  // never brought in: nothing
    EXPECT_FALSE(c->isPlaying());
    EXPECT_FALSE(cover.IsShown());

    cover.PlayIn(false, false);
    EXPECT_TRUE(cover.IsPlayingIn());
    EXPECT_TRUE(cover.IsShown());
    c->animate(0.5f);
    cover.PlayIn(false, false);  // already coming in
    EXPECT_FLOAT_EQ(c->getTime(), 0.5f);
    cover.PlayIn(false, true);   // forced: still playing, so it is not rewound
    EXPECT_FLOAT_EQ(c->getTime(), 0.5f);

    // Out during the running in: reverses where it stands.
    cover.PlayOut(false, false);
    EXPECT_TRUE(cover.IsPlayingOut());
    EXPECT_FLOAT_EQ(c->getTime(), 0.5f);
    EXPECT_FALSE(cover.IsShown());
    c->animate(0.6f);
    EXPECT_TRUE(cover.IsPlayedOut());
    cover.PlayOut(false, false);  // already out
    EXPECT_FALSE(c->isPlaying());

    cover.PlayIn(true, false);  // skipped to its end
    EXPECT_FLOAT_EQ(c->getTime(), c->getEndTime());
    c->animate(0.0f);
    EXPECT_TRUE(cover.IsPlayedIn());
    cover.PlayIn(false, false);  // in already
    EXPECT_FALSE(c->isPlaying());
    cover.PlayIn(false, true);   // forced: from the start
    EXPECT_FLOAT_EQ(c->getTime(), 0.0f);
    cover.PlayOut(true, true);
    EXPECT_FLOAT_EQ(c->getTime(), c->getDelay());
}

TEST_F(ScreenCoverTest, MissingNodesLeaveTheCoverAnsweringAsGone) {
    ScreenBlurCover cover;
    // No outside node and no layout file: no top at all.
    cover.Initialize(nullptr);
    EXPECT_EQ(cover.GetTop(), nullptr);
    EXPECT_FALSE(cover.IsVisible());
    cover.SetVisible(true);
    cover.PlayIn(true, true);
    cover.Update(0.1f);
    cover.Render();
    EXPECT_FALSE(cover.IsPlayingIn());
    EXPECT_FALSE(cover.IsPlayedIn());
    EXPECT_TRUE(cover.IsPlayingOut());
    EXPECT_TRUE(cover.IsPlayedOut());
    EXPECT_FALSE(cover.IsShown());
    EXPECT_EQ(cover.GetBlurNode(), nullptr);
    EXPECT_NE(uidraw::log().find("[[deprecated]]"), std::string::npos);

    // A top without the animation and the blur cover's nodes.
    cover.Initialize(find("bare"));
    EXPECT_EQ(cover.GetAnimCtrl(), nullptr);
    EXPECT_EQ(cover.GetCoverImage(), nullptr);
    EXPECT_TRUE(cover.IsVisible());
    cover.SetVisible(false);
    EXPECT_FALSE(find("bare")->isVisible());

    // Re-selecting the outside tree finds them; terminating forgets them.
    cover.Initialize(find("outside"));
    EXPECT_EQ(cover.GetBlurNode(), find("outside/__cover_blur"));
    EXPECT_EQ(cover.GetCoverImage(), find("outside/__cover_image"));
    cover.Terminate();
    EXPECT_EQ(cover.GetBlurNode(), nullptr);
    EXPECT_EQ(cover.GetTop(), nullptr);
}

}  // namespace
