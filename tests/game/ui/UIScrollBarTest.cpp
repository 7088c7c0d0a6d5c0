// Scroll bar nodes built from their style's template layout: the knob's
// length and place from the line counts, styles that are missing, copies,
// and the menu handing its rows to its scroll bar.
#include <gtest/gtest.h>

#include <string>

#include "engine/fs/SystemFsFixture.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIScrollBar.h"
#include "game/ui/UIUtil.h"

namespace {

class UIScrollBarTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        ASSERT_NE(sys_.fs(), nullptr);
        // The knob texture is 24 units tall with 8 units of border top and
        // bottom; the slider starts 10 units longer than the base.
        sys_.tmp.write("Saves/ui_CMN/uil_bar.xml",
                       "<root><node name=\"__uiscrollbar_top\">"
                       "<image name=\"_base\" style=\"track\" size_wh=\"8,100\"/>"
                       "<image name=\"_slider\" style=\"knob\" pos=\"3,0\" size_wh=\"8,110\"/>"
                       "</node></root>");
        addTexture("pic.g1t", 64, 64);
        loadStyles("<root>"
                   "<image name=\"track\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
                   "<image name=\"knob\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,24\" edge_margin=\"0,8,0,8\"/>"
                   "<scroll_bar name=\"default_scroll_bar\" template_xml=\"Saves/ui_CMN/uil_bar.xml\" "
                   "is_stretch_knob=\"true\"/>"
                   "<scroll_bar name=\"fixed\" template_xml=\"Saves/ui_CMN/uil_bar.xml\"/>"
                   "</root>");
    }
    UIScrollBar* load(const std::string& attributes) {
        if (!loadLayout("<root><scroll_bar name=\"bar\" " + attributes + "/></root>")) return nullptr;
        return UI_findScrollBar(db_->getRoot(), "bar");
    }
    fstest::SystemFs sys_;
};

// Track = bar length + the slider's extra 10 units; minimum knob 16 (the
// knob's borders), or the texture's own 24 without stretching.
TEST_F(UIScrollBarTest, KnobLengthAndPlaceFollowTheLineCounts) {
    struct Case {
        const char* attributes;
        float knob, place;
    } cases[] = {
        {"size_h=\"190\" total_lines=\"10\" disp_lines=\"10\" select_lines=\"3\"", 200, 0},
        // 200 / 20 x 5 = 50; the first line shown rises to 12 - 5 + 1 = 8.
        {"size_h=\"190\" total_lines=\"20\" disp_lines=\"5\" select_lines=\"12\"", 50, (200 - 50) * 8 / 15},
        {"size_h=\"190\" total_lines=\"20\" disp_lines=\"5\" select_lines=\"12\" style=\"fixed\"", 24,
         (200 - 24) * 8 / 15},
        // The page goes back to show line 2: (200 - 50) x 2 / 15.
        {"size_h=\"190\" total_lines=\"20\" disp_lines=\"5\" select_lines=\"2\" select_page_head=\"6\"", 50, 20},
        // Division first: 100 / 3 x 2 = 66.
        {"size_h=\"90\" total_lines=\"3\" disp_lines=\"2\"", 66, 0},
        // Many lines: never below the minimum.
        {"size_h=\"190\" total_lines=\"1000\" disp_lines=\"2\" select_lines=\"999\"", 16, 184},
        // Counts far past any list stay in range rather than overflowing.
        {"size_h=\"1e30\" total_lines=\"4294967295\" disp_lines=\"4294967295\"", 16384, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        UIScrollBar* bar = load(c.attributes);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->getSlider(), nullptr);
        EXPECT_FLOAT_EQ(bar->getSlider()->getProperty().height, c.knob);
        EXPECT_FLOAT_EQ(bar->getSlider()->getPosition().y, c.place);
        EXPECT_FLOAT_EQ(bar->getSlider()->getPosition().x, 3.0f) << "only y moves";
        EXPECT_NE(bar->getTop(), nullptr);
        EXPECT_TRUE(bar->getSlider()->hasFlag(UI_NODE_FLAG_IN_COMPOSITE));
        EXPECT_FALSE(bar->hasFlag(UI_NODE_FLAG_IN_COMPOSITE));
    }
    UIScrollBar* bar = load("size_h=\"190\"");
    EXPECT_FLOAT_EQ(bar->getBase()->getProperty().height, 190.0f) << "the base is the bar length";
    EXPECT_EQ(uidraw::log().find("scroll-bar"), std::string::npos);
}

TEST_F(UIScrollBarTest, SetScrollParamMovesTheKnobAndAClonedBarKeepsItsMeasure) {
    UIScrollBar* bar = load("size_h=\"190\"");
    ASSERT_NE(bar, nullptr);
    UIScrollBar::Property p = bar->getScrollParam();
    p.totalLines = 20, p.dispLines = 5, p.selectLine = 19, p.pageHead = 0;
    bar->setScrollParam(p);
    EXPECT_FLOAT_EQ(bar->getSlider()->getPosition().y, 150.0f) << "last page";
    EXPECT_EQ(bar->getScrollParam().pageHead, 0u) << "the limited page is not written back";

    // The clone's slider was already resized by its source; the extra length
    // comes from the source rather than from the resized parts.
    auto* copy = static_cast<UIScrollBar*>(db_->cloneTree(bar, db_->getRoot()));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getSlider(), nullptr);
    EXPECT_NE(copy->getSlider(), bar->getSlider());
    p.selectLine = 0;
    copy->setScrollParam(p);
    EXPECT_FLOAT_EQ(copy->getSlider()->getProperty().height, 50.0f);
    EXPECT_FLOAT_EQ(copy->getSlider()->getPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(bar->getSlider()->getPosition().y, 150.0f);
}

TEST_F(UIScrollBarTest, AnUnknownStyleWarnsAndTakesTheDefault) {
    UIScrollBar* bar = load("style=\"nothing\" size_h=\"190\"");
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(uidraw::log().find("(style=nothing)"), std::string::npos);
    EXPECT_NE(bar->getSlider(), nullptr) << "the default style's template was loaded";
}

TEST_F(UIScrollBarTest, AMenuHandsItsRowsToItsScrollBar) {
    sys_.tmp.write("Saves/ui_CMN/uil_frame.xml",
                   "<root><image name=\"__uimenu_window\" style=\"track\" size_wh=\"300,100\"/>"
                   "<node name=\"__uimenu_item_list\"/>"
                   "<scroll_bar name=\"__uimenu_scroll_bar\" size_h=\"70\"/></root>");
    loadStyles("<root><image name=\"default_image\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
               "<menu name=\"framed\" template_xml=\"Saves/ui_CMN/uil_frame.xml\" template_disp_lines=\"3\" "
               "item_height=\"30\" size_w=\"250\" min_size_w=\"100\"/></root>",
               "uis_menu.xml");
    std::string rows;
    for (int i = 0; i < 12; ++i) rows += "<node/>";
    ASSERT_TRUE(loadLayout("<root><menu name=\"m\" style=\"framed\" disp_lines=\"5\">" + rows + "</menu></root>"));
    UIMenu* menu = UI_findMenu(db_->getRoot(), "m");
    ASSERT_NE(menu, nullptr);
    UIScrollBar* bar = UI_findScrollBar(menu, "__uimenu_scroll_bar");
    ASSERT_NE(bar, nullptr);
    // Five rows of 30 over a frame drawn for three: 30 x 4 + (70 - 60).
    EXPECT_FLOAT_EQ(bar->getScrollParam().length, 130.0f);
    EXPECT_EQ(bar->getScrollParam().totalLines, 12u);
    EXPECT_EQ(bar->getScrollParam().dispLines, 5u);
    menu->setCursorIndex(9);
    menu->updateItemLayout();
    EXPECT_EQ(bar->getScrollParam().selectLine, 9u);
    EXPECT_EQ(bar->getScrollParam().pageHead, std::uint32_t(menu->getScrollTop()));
    EXPECT_GT(bar->getSlider()->getPosition().y, 0.0f);
}

}  // namespace
