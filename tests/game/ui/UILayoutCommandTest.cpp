// Layout "command" elements read with their layouts: loads into the layout's
// sets, the warning switch, which nodes a command can reach, and the changes
// it makes to plain and image nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/fs/SystemFsFixture.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UIUtil.h"

namespace {

class UILayoutCommandTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        ASSERT_NE(sys_.fs(), nullptr);
        addTexture("pic.g1t", 128, 128);
        loadStyles(
            "<root><image name=\"pic\" texture=\"ui/pic.g1t\" uvwh=\"0,0,40,30\"/>"
            "<image_list name=\"two\"><image texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
            "<image texture=\"ui/pic.g1t\" uvwh=\"0,0,16,24\"/></image_list></root>");
    }
    // A layout of a node "n" and an image "img" followed by `commands`.
    bool load(const std::string& commands) {
        return loadLayout("<root><node name=\"n\" pos=\"1,2,3\"/><image name=\"img\" style=\"pic\"/>" +
                          commands + "</root>");
    }
    fstest::SystemFs sys_;
};

TEST_F(UILayoutCommandTest, NodeChangesFollowTheAttributeRules) {
    struct Row {
        const char* command;
        bool (*check)(UINode*);
    };
    const Row rows[] = {
        // Missing values keep the current ones.
        {"set_pos=\"100\"",
         [](UINode* n) {
             return n->getPosition() == UIVec4{100, 2, 3, 0};
         }},
        {"set_scale=\"2,3\"",
         [](UINode* n) {
             return n->getScale() == UIVec4{2, 3, 1, 0};
         }},
        {"set_rot=\"0,0,90\"",
         [](UINode* n) {
             return n->getRotation().x == 0 && std::fabs(n->getRotation().z - 1.5707963f) < 1e-5f;
         }},
        {"set_color=\"10.5,20.4,300\"",
         [](UINode* n) {
             return n->getColor() == UIColor{11, 20, 255, 255};
         }},
        // The visibility word is compared exactly.
        {"set_visible=\"True\"", [](UINode* n) { return !n->isVisible(); }},
        {"set_visible=\"true\"", [](UINode* n) { return n->isVisible(); }},
        {"set_pos_ratio_x=\"0.5\"",
         [](UINode* n) { return n->getPositionRatio()[0] == 0.5f && n->getPositionRatio()[1] == 0; }},
        {"set_pos_ratio_y=\"0.25\" set_pos_ratio=\"0.75\"",
         [](UINode* n) { return n->getPositionRatio()[0] == 0.75f && n->getPositionRatio()[1] == 0.25f; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        ASSERT_TRUE(load(std::string("<command target_node=\"n\" ") + r.command + "/>"));
        EXPECT_TRUE(r.check(find("n")));
    }
}

TEST_F(UILayoutCommandTest, ACommandReachesOnlyNodesReadBeforeIt) {
    ASSERT_TRUE(
        loadLayout("<root><node name=\"a\"><node name=\"early\"/>"
                   "<command target_node=\"a/early\" set_pos=\"5\"/>"
                   "<command target_node=\"..\" set_pos=\"6\"/>"
                   "<command target_node=\".\" set_pos=\"7\"/>"
                   "<command target_node=\"late\" set_pos=\"8\"/>"
                   "<node name=\"late\"/></node></root>"));
    EXPECT_EQ(find("a/early")->getPosition().x, 5.0f);
    EXPECT_EQ(db_->getRoot()->getPosition().x, 6.0f);
    EXPECT_EQ(find("a")->getPosition().x, 7.0f);
    EXPECT_EQ(find("a/late")->getPosition().x, 0.0f);
    EXPECT_NE(uidraw::log().find("<command target_node=\"late\">"), std::string::npos) << uidraw::log();
}

TEST_F(UILayoutCommandTest, LoadsFillTheLayoutsOwnSetsUnlessTheCommandIsOffForThisPlatform) {
    sys_.tmp.write("Saves/ui_CMN/uis_extra.xml",
                   "<root><image name=\"extra\" texture=\"ui/pic.g1t\"/></root>");
    sys_.tmp.write("Saves/ui_CMN/uis_off.xml", "<root><image name=\"off\" texture=\"ui/pic.g1t\"/></root>");
    sys_.tmp.write("Saves/ui_CMN/uia_extra.xml",
                   "<root><anim name=\"slide\"><curve attr=\"pos\"><key time=\"0\" value=\"0\"/>"
                   "<key time=\"1\" value=\"10\"/></curve></anim></root>");
    ASSERT_TRUE(
        load("<command load_style=\"Saves/ui_CMN/uis_extra.xml\" load_anim=\"Saves/ui_CMN/uia_extra.xml\"/>"
             "<command platform_forX64=\"FALSE\" load_style=\"Saves/ui_CMN/uis_off.xml\" "
             "target_node=\"n\" set_pos=\"50\"/>"
             "<command platform_forX64=\"yes\" target_node=\"n\" set_scale=\"4\"/>"
             "<anim_ctrl name=\"c\" play=\"true\"><bind_node node=\"n\" anim=\"slide\"/></anim_ctrl>"));
    EXPECT_NE(db_->getStyleMgr()->getStyleImage("extra"), nullptr);
    EXPECT_EQ(db_->getStyleMgr()->getStyleImage("off"), nullptr);
    EXPECT_EQ(find("n")->getPosition().x, 1.0f);
    EXPECT_EQ(find("n")->getScale().x, 4.0f);
    // The animation loaded by the command drives the controller read after it.
    UIAnimCtrl* c = UI_findAnimCtrl(db_->getRoot(), "c");
    ASSERT_NE(c, nullptr);
    db_->animate(0.1f);
    EXPECT_NEAR(find("n")->animPosition().x, 1.0f, 1e-4);
}

TEST_F(UILayoutCommandTest, TheWarningSwitchHoldsForLaterLayoutsUntilSetAgain) {
    ASSERT_TRUE(load("<command enable_warning=\"false\"/><command target_node=\"gone\"/>"));
    EXPECT_FALSE(UI_isWarningEnabled());
    uidraw::log().clear();
    ASSERT_TRUE(load("<command target_node=\"gone2\"/>"));
    EXPECT_EQ(uidraw::log().find("UI WARNING"), std::string::npos) << uidraw::log();
    // Turned on by the same command that then misses its target.
    ASSERT_TRUE(load("<command enable_warning=\"TRUE\" target_node=\"gone3\"/>"));
    EXPECT_NE(uidraw::log().find("target_node=\"gone3\""), std::string::npos);
}

TEST_F(UILayoutCommandTest, ImageChangesApplyToImagesOnly) {
    ASSERT_TRUE(
        load("<command target_node=\"img\" set_style=\"two\" set_image_no_resizing=\"1\"/>"
             "<command target_node=\"n\" set_style=\"two\" set_size_w=\"9\"/>"));
    UIImage* img = UI_findImage(db_->getRoot(), "img");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getProperty().style, styles_.getStyleImageList("two"));
    EXPECT_EQ(img->getProperty().imageNo, 1);
    EXPECT_FLOAT_EQ(img->getProperty().width, 16.0f);
    EXPECT_FLOAT_EQ(img->getProperty().height, 24.0f);

    ASSERT_TRUE(
        load("<command target_node=\"img\" set_style=\"unknown\" set_image_no=\"-1\" set_size_h=\"12\" "
             "set_parent_size_copy_w=\"true\" set_size_copy_w_offset=\"-4\" set_grey_scale=\"0.5\"/>"));
    img = UI_findImage(db_->getRoot(), "img");
    const UIImageProp& p = img->getProperty();
    EXPECT_EQ(p.style, styles_.getStyleImage("pic"));
    EXPECT_EQ(p.imageNo, 0);
    EXPECT_FLOAT_EQ(p.height, 12.0f);
    EXPECT_EQ(p.copyParentWidth, 1);
    EXPECT_EQ(p.copyParentHeight, 0);
    EXPECT_FLOAT_EQ(p.copyWidthOffset, -4.0f);
    EXPECT_FLOAT_EQ(p.greyScaleRatio, 0.5f);
}

}  // namespace
