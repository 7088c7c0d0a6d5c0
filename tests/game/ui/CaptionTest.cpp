// Captions: the change animation carrying the previous text into the back
// slot, pending changes waiting for it, opening and closing with and without
// force, and trees that lack the caption's nodes.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>

#include "game/ui/Caption.h"
#include "game/ui/JText.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIText.h"

namespace {

constexpr const char* kCaptionAnims =
    "<root><anim name=\"in\"><curve attr=\"pos\"><key time=\"0\" value=\"-40,0,0\"/>"
    "<key time=\"1\" value=\"0,0,0\"/></curve></anim></root>";

constexpr const char* kCaptionTree = R"(<root><node name="caption">
    <node name="__caption_main"><image name="__caption_image"/><text name="__caption_text"/></node>
    <node name="__caption_sub"><image name="__caption_image"/><text name="__caption_text"/></node>
    </node></root>)";

class CaptionTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        ASSERT_TRUE(loadLayout(kCaptionTree));
        ASSERT_TRUE(db_->getAnimDataMgr()->loadText(kCaptionAnims, std::strlen(kCaptionAnims), "uia_test.xml"));
        for (const char* name : {"__caption_slide_in", "__caption_fade_in", "__caption_change"})
            addCtrl(std::string("<anim_ctrl name=\"") + name + "\"><bind_node node=\"caption\" anim=\"in\"/></anim_ctrl>");
    }
    void addCtrl(const std::string& xml) {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
        UINode* node = UI_createNodeByName(db_.get(), "anim_ctrl");
        node->setParent(db_->getRoot(), true);
        node->parse(db_.get(), doc.RootElement());
    }
    static std::string text(const Caption::Slot& slot) { return slot.text->getJText()->getText(); }
    static bool shown(const Caption::Slot& slot) { return slot.text->isVisible(); }
    // The caption's own layout is not used here: the owner animates its tree.
    static void frame(Caption& c, float dt) {
        c.update(dt);
        if (UIAnimCtrl* change = c.getChangeAnim()) change->animate(dt);
    }
};

TEST_F(CaptionTest, AChangeMovesThePreviousTextIntoTheBackSlot) {
    Caption caption(db_->getRoot());
    ASSERT_NE(caption.getChangeAnim(), nullptr);
    caption.setTextImmediate("Shop");
    EXPECT_EQ(text(caption.getFront()), "Shop");
    EXPECT_FALSE(caption.isFrontSub());

    caption.changeText("Buy", false);
    frame(caption, 0.0f);
    EXPECT_EQ(text(caption.getFront()), "Buy");
    EXPECT_EQ(text(caption.getBack()), "Shop");
    EXPECT_TRUE(shown(caption.getBack()));
    EXPECT_TRUE(caption.getChangeAnim()->isPlaying());

    // Reversed: the slots trade roles, the sub slot comes in front.
    for (int i = 0; i < 3; ++i) frame(caption, 0.5f);
    caption.changeText("Sell", true);
    frame(caption, 0.0f);
    EXPECT_TRUE(caption.isFrontSub());
    EXPECT_EQ(text(caption.getFront()), "Sell");
    EXPECT_EQ(text(caption.getBack()), "Buy");
    EXPECT_TRUE(caption.getChangeAnim()->isReverse());
}

TEST_F(CaptionTest, PendingChangesWaitForTheChangeAnimationAndTheLastOneWins) {
    Caption caption(db_->getRoot());
    caption.setTextImmediate("A");
    caption.changeText("B", false);
    frame(caption, 0.0f);
    ASSERT_TRUE(caption.getChangeAnim()->isPlaying());
    caption.changeText("C", false);
    caption.changeText("D", false);
    frame(caption, 0.5f);
    EXPECT_EQ(text(caption.getFront()), "B");  // still playing: waits
    frame(caption, 0.6f);                      // the change ends in this frame
    frame(caption, 0.0f);
    EXPECT_EQ(text(caption.getFront()), "D");
    EXPECT_EQ(text(caption.getBack()), "B");
}

TEST_F(CaptionTest, AnEmptyChangeHidesTheFrontAndKeepsThePreviousBehind) {
    Caption caption(db_->getRoot());
    caption.setTextImmediate("Options");
    caption.changeStringId(-1, false);
    caption.changeText("", false);
    frame(caption, 0.0f);  // nothing pending: nothing changes
    EXPECT_EQ(text(caption.getFront()), "Options");
    EXPECT_TRUE(shown(caption.getFront()));

    caption.ChangeCaption(5, false);  // an image number other than 0 shows nothing
    frame(caption, 0.0f);
    EXPECT_FALSE(shown(caption.getFront()));
    EXPECT_FALSE(caption.getFront().image->isVisible());
    EXPECT_TRUE(shown(caption.getBack()));
    EXPECT_EQ(text(caption.getBack()), "Options");
    EXPECT_NE(uidraw::log().find("[[deprecated]] Caption::ChangeCaption"), std::string::npos);
}

TEST_F(CaptionTest, OpeningWithoutForceOnlyOnceAndForceReplaysFromTheStart) {
    Caption caption(db_->getRoot());
    UIAnimCtrl* slide = caption.getSlideIn();
    UIAnimCtrl* fade = caption.getFadeIn();
    EXPECT_FALSE(caption.isOpen());
    caption.open(false, false);
    EXPECT_TRUE(caption.isOpen());
    EXPECT_TRUE(slide->isPlaying());
    EXPECT_FALSE(slide->isReverse());
    slide->animate(0.5f);
    const float halfWay = slide->getTime();
    EXPECT_GT(halfWay, 0.0f);
    caption.open(false, false);  // already open: the slide goes on
    EXPECT_EQ(slide->getTime(), halfWay);
    caption.open(false, true);  // forced: from the start again
    EXPECT_EQ(slide->getTime(), 0.0f);

    // Fades: the fade controller plays, the slide is put at its end.
    caption.closeFade(false, false);
    EXPECT_FALSE(caption.isOpen());
    EXPECT_TRUE(fade->isReverse());
    fade->animate(0.4f);
    const float fadeTime = fade->getTime();
    caption.closeFade(false, false);  // closed already: nothing
    EXPECT_EQ(fade->getTime(), fadeTime);
    caption.closeFade(false, true);
    EXPECT_NE(fade->getTime(), fadeTime);
    EXPECT_TRUE(fade->isReverse());
}

// Trees without the caption's nodes (or without any tree) are tolerated.
TEST_F(CaptionTest, MissingNodesAreTolerated) {
    const std::string bare = "<root><node name=\"other\"/></root>";
    ASSERT_TRUE(loadLayout(bare));
    Caption caption(db_->getRoot());
    EXPECT_EQ(caption.getChangeAnim(), nullptr);
    caption.open(true, true);
    caption.changeText("x", true);
    caption.update(0.1f);
    caption.setStringIdImmediate(3);
    caption.SetCaption(0);
    caption.closeFade(false, true);
    EXPECT_TRUE(caption.isVisibleInTree());

    // Its own layout missing: a warning, then a caption without nodes.
    CaptionGp own(nullptr);
    own.changeText("x", false);
    own.updateGp(0.1f);
    own.renderGp();
    EXPECT_EQ(own.getPosition().x, 0.0f);
}

TEST_F(CaptionTest, AWheelCaptionShowsItsTextIdAtOnce) {
    CaptionWheel wheel(-1, db_->getRoot());
    EXPECT_TRUE(shown(wheel.getFront()));
    EXPECT_EQ(text(wheel.getFront()), "");
    EXPECT_FALSE(wheel.getFront().image->isVisible());
    EXPECT_FALSE(shown(wheel.getBack()));
}

}  // namespace
