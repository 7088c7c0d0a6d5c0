// Typed look-ups by path and the utility walks: flag changes, texture release
// and restore for a kept layout, and the database's render-memory release.
#include <gtest/gtest.h>

#include <string>

#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIFan.h"
#include "game/ui/JText.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIText.h"
#include "game/ui/UITraversers.h"
#include "game/ui/UIUtil.h"
#include "platform/DebugOutput.h"

namespace {

class UIUtilTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        addTexture("pic.g1t", 64, 64);
        loadStyles("<root><image name=\"pic\" texture=\"ui/pic.g1t\" uvwh=\"0,0,16,16\"/></root>");
        ASSERT_TRUE(
            loadLayout("<root><node name=\"box\"><image name=\"img\" style=\"pic\"/><fan name=\"fan\"/>"
                       "<node name=\"inner\"><image name=\"img2\" style=\"pic\"/></node></node></root>"));
        root_ = db_->getRoot();
    }
    UINode* root_ = nullptr;
};

TEST_F(UIUtilTest, TypedLookUpsAnswerOnlyNodesOfTheirType) {
    UINode* img = find("box/img");
    UINode* fan = find("box/fan");
    ASSERT_NE(img, nullptr);
    ASSERT_NE(fan, nullptr);
    EXPECT_EQ(UI_findImage(root_, "box/img"), img);
    EXPECT_EQ(UI_findFan(root_, "box/fan"), fan);
    EXPECT_EQ(UI_findImage(root_, "box/fan"), nullptr);
    EXPECT_EQ(UI_findFan(root_, "box/img"), nullptr);
    EXPECT_EQ(UI_findImage(root_, "box/none"), nullptr);
    for (const char* path : {"box", "box/img", "box/fan"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(UI_findText(root_, path), nullptr);
        EXPECT_EQ(UI_findMenu(root_, path), nullptr);
        EXPECT_EQ(UI_findAnimCtrl(root_, path), nullptr);
        EXPECT_EQ(UI_findScrollBar(root_, path), nullptr);
        EXPECT_EQ(UI_findSelector(root_, path), nullptr);
    }
    EXPECT_EQ(UI_findImage(nullptr, "box/img"), nullptr);
    EXPECT_EQ(UI_findImage(root_, nullptr), nullptr);
}

TEST_F(UIUtilTest, CheckingLookUpsReportAMissOnlyAndStillAnswerNull) {
    {
        platform::DebugCapture capture;
        EXPECT_EQ(UI_findImage_NullCheck(root_, "box/img", "screen.cpp", 12), find("box/img"));
        EXPECT_EQ(UI_find_NullCheck(root_, "box/fan", "screen.cpp", 13), find("box/fan"));
        EXPECT_EQ(capture.text(), "");
    }
    platform::DebugCapture capture;
    EXPECT_EQ(UI_findImage_NullCheck(root_, "box/fan", "screen.cpp", 42), nullptr);
    EXPECT_NE(capture.text().find("UI_findImage_NullCheck"), std::string::npos) << capture.text();
    EXPECT_NE(capture.text().find("screen.cpp"), std::string::npos);
    EXPECT_NE(capture.text().find("42"), std::string::npos);
    EXPECT_EQ(UI_find_NullCheck(root_, "nowhere", "screen.cpp", 7), nullptr);
    EXPECT_NE(capture.text().find("UI_find_NullCheck"), std::string::npos);
}

TEST_F(UIUtilTest, FlagSetSparesTheExceptedNodeAndClearTouchesEveryNode) {
    UINode* box = find("box");
    UIFlagSetTraverser hide(UI_NODE_FLAG_VISIBLE, false, box);
    box->traverse(hide);
    EXPECT_TRUE(box->isVisible());
    for (const char* path : {"box/img", "box/fan", "box/inner", "box/inner/img2"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(find(path)->isVisible());
    }
    UIFlagSetTraverser input(UI_NODE_FLAG_INPUT, true, nullptr);
    box->traverse(input);
    UIClearFlagTraverser clear(UI_NODE_FLAG_INPUT | UI_NODE_FLAG_VISIBLE);
    root_->traverse(clear);
    for (const char* path : {"box", "box/img", "box/inner/img2"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(find(path)->hasFlag(UI_NODE_FLAG_INPUT | UI_NODE_FLAG_VISIBLE));
    }
}

TEST_F(UIUtilTest, AKeptLayoutReleasesItsLoadedTexturesAndRestoresThemLater) {
    auto* img = UI_findImage(root_, "box/img");
    auto* img2 = UI_findImage(root_, "box/inner/img2");
    ASSERT_TRUE(img->getTexture().isValid());
    // A screen that keeps its layout forgets which images it loaded first:
    // only those loaded afterwards are released.
    UIClearFlagTraverser forget(UI_NODE_FLAG_IMAGE_LOADED);
    find("box/inner")->traverse(forget);
    img2->setImageNo(0, false);
    EXPECT_FALSE(img2->hasFlag(UI_NODE_FLAG_IMAGE_LOADED));

    UIReleaseDirtyImageTraverser release;
    root_->traverse(release);
    EXPECT_FALSE(img->getTexture().isValid());
    EXPECT_TRUE(img->hasFlag(UI_NODE_FLAG_IMAGE_RELEASED));
    EXPECT_TRUE(img2->getTexture().isValid());
    EXPECT_FALSE(img2->hasFlag(UI_NODE_FLAG_IMAGE_RELEASED));

    platform::DebugCapture capture;
    UIRestoreLostImageTraverser restore;
    root_->traverse(restore);
    EXPECT_TRUE(img->getTexture().isValid());
    EXPECT_FALSE(img->hasFlag(UI_NODE_FLAG_IMAGE_RELEASED));
    // The image that was never released is left alone (no assertion).
    EXPECT_EQ(capture.text().find("restoreTexture"), std::string::npos);
}

TEST_F(UIUtilTest, FreeingRenderMemoryDropsImagePrimitivesUntilTheNextRefresh) {
    auto* img = UI_findImage(root_, "box/img");
    img->updatePrim();
    ASSERT_NE(img->getPrim(), nullptr);
    std::vector<std::pair<UINode*, std::int32_t>> before;
    db_->collectVertexInfo(before);
    ASSERT_FALSE(before.empty());

    db_->freeRenderMemory();
    EXPECT_EQ(img->getPrim(), nullptr);
    EXPECT_EQ(UI_findImage(root_, "box/inner/img2")->getPrim(), nullptr);
    std::vector<std::pair<UINode*, std::int32_t>> after;
    db_->collectVertexInfo(after);
    EXPECT_TRUE(after.empty());

    db_->updateDirtyPrims();
    EXPECT_NE(img->getPrim(), nullptr);
}

TEST_F(UIUtilTest, DebugLabelsTakeTheirModesLookAndReplaceTheOldLabel) {
    const struct {
        int mode;
        UIVec4 at;
        std::uint32_t align;
        float size;
        std::uint32_t color;
    } cases[] = {
        {0, {0, 0, 0, 0}, 0, 26.0f, 0xFFFFFFFFu},
        {1, {170, 17, 0, 0}, 1, 24.0f, 0xFF232C4Au},  // (74, 44, 35, 255)
        {2, {0, 0, 0, 0}, 0, 24.0f, 0xFF0000FFu},
    };
    UINode* box = root_->findNode("box");
    UIText* label = nullptr;
    const std::size_t nodes = db_->getNodes().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        UI_attachDebugLabel(&label, box, c.mode);
        ASSERT_NE(label, nullptr);
        UINode* holder = label->getParent();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getParent(), box);
        EXPECT_EQ(box->getChild(std::int32_t(box->getChildCount()) - 1), holder);  // put last
        EXPECT_EQ(holder->getPosition(), c.at);
        EXPECT_EQ(label->getJText()->getAlignH(), c.align);
        EXPECT_FLOAT_EQ(label->getJText()->getFontSize(), c.size);
        EXPECT_EQ(label->getJText()->getColor(), c.color);
        // The label before it went with its plain node: img, fan, inner
        // and one label.
        EXPECT_EQ(box->getChildCount(), 4u);
        EXPECT_EQ(db_->getNodes().size(), nodes + 2);
    }
}

}  // namespace
