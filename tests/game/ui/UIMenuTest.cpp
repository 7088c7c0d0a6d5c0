// Menu nodes built from a template node of their layout and driven by
// scripted pad input: the frame's rows and height, shown rows and scroll
// flags, insertion order, mouse areas, cursor moves with their animations,
// decide and cancel, and rows whose cells are disabled.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <string>

#include "engine/fs/SystemFsFixture.h"
#include "framework/core/QVFramework.h"
#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "game/data/PadConStrID.h"
#include "game/ui/JText.h"
#include "game/ui/JTextFixture.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "support/ScriptedInput.h"

using brisal::QVInputManager;

namespace {

constexpr float kFrame = 0.0625f;
constexpr int kFlagScroll = 17, kFlagScrolls = 39;

// A frame of four example rows 40 units apart, a window, a cursor with its
// active and inactive parts, and a scroll bar place.
const char* kTemplate =
    "<node name=\"tpl\" visible=\"false\">"
    "<image name=\"__uimenu_window\" style=\"pic\" size_wh=\"300,200\"/>"
    "<node name=\"__uimenu_cursor\"><image name=\"__uimenu_cursor_active\" style=\"pic\" size_wh=\"280,30\"/>"
    "<image name=\"__uimenu_cursor_inactive\" style=\"pic\" size_wh=\"280,30\"/></node>"
    "<node name=\"__uimenu_item_list\" pos=\"10,20\">"
    "<node name=\"ex\" pos=\"2,5\"/><node pos=\"2,45\"/><node pos=\"2,85\"/><node pos=\"2,125\"/></node>"
    "<node name=\"__uimenu_scroll_bar\"/>"
    "</node>";

class UIMenuTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        addTexture("pic.g1t", 64, 64);
        loadStyles(
            "<root><image name=\"pic\" texture=\"ui/pic.g1t\" uvwh=\"0,0,16,16\"/>"
            "<image name=\"default_image\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
            "<menu name=\"default_menu\" item_height=\"30\" size_w=\"200\" min_size_w=\"100\"/></root>");
        QVInputManager::initialize();
        input_.plugXInputPad();
        input_.step(QVInputManager::kDeviceSearchFrames);
    }
    void TearDown() override {
        QVInputManager::terminate();
        UIDrawTest::TearDown();
    }
    // A menu of `rows` content nodes "r0".. each holding an image, and an
    // "on_move" controller.
    UIMenu* build(int rows, const std::string& extra = "") {
        std::string items;
        for (int i = 0; i < rows; ++i)
            items +=
                "<node name=\"r" + std::to_string(i) + "\"><image style=\"pic\" size_wh=\"50,20\"/></node>";
        const std::string xml = std::string("<root>") + kTemplate +
                                "<menu name=\"m\" template_node=\"tpl\" " + extra + ">" + items +
                                "</menu></root>";
        if (!loadLayout(xml)) return nullptr;
        return UI_findMenu(db_->getRoot(), "m");
    }
    // One frame as a screen runs it: input walk, then the update.
    void frame() {
        input_.step();
        db_->handleInputs(kFrame);
        db_->animate(kFrame);
    }
    void press(std::uint16_t button) {
        input_.step();
        input_.tap(button);
        db_->handleInputs(kFrame);
        db_->animate(kFrame);
    }
    std::vector<int> shownRows(UIMenu* menu) {
        std::vector<int> out;
        for (int i = 0; i < menu->getItemCount(); ++i)
            if (menu->getItemNode(i)->isVisible()) out.push_back(i);
        return out;
    }

    ScriptedInput input_{[] { QVInputManager::update(); }};
};

TEST_F(UIMenuTest, ATemplateGivesTheRowsHeightAndCountAndItsExamplesGo) {
    UIMenu* menu = build(3);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getProperty().dispLines, 4);
    EXPECT_FLOAT_EQ(menu->getItemHeight(), 40.0f);
    EXPECT_EQ(menu->getTemplateRowCount(), 4);
    EXPECT_EQ(menu->findNode("ex"), nullptr);
    ASSERT_NE(menu->getItemList(), nullptr);
    EXPECT_EQ(menu->getItemList()->getPosition(), (UIVec4{12, 25, 0, 0}));
    EXPECT_NE(menu->getWindow(), nullptr);
    // The element's children became the rows, in order, each with a mouse area.
    ASSERT_EQ(menu->getItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        UIMenuItem* item = menu->getItem(i);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->findNode(("r" + std::to_string(i)).c_str()), nullptr);
        UIImage* area = UI_findImage(item, "mouse_area");
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->getParent(), item);
        EXPECT_EQ(item->getFirstChild(), area);
        EXPECT_EQ(area->getProperty().mouseEvent, 1);
        EXPECT_EQ(area->getProperty().mousePadCon, menu->getController());
        EXPECT_EQ(area->getProperty().mouseValueY, i);
        EXPECT_FLOAT_EQ(item->getPosition().y, 40.0f * float(i));
    }
    // Frame nodes are part of the composite; the menu itself is not.
    EXPECT_TRUE(menu->getItemList()->hasFlag(UI_NODE_FLAG_IN_COMPOSITE));
    EXPECT_FALSE(menu->hasFlag(UI_NODE_FLAG_IN_COMPOSITE));
    EXPECT_EQ(menu->getController()->getRows(), 3);
}

TEST_F(UIMenuTest, MoreItemsThanRowsScrollAndShowOnlyTheWindow) {
    UIMenu* menu = build(6);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(shownRows(menu), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(menu->getController()->isFlag(kFlagScroll));
    EXPECT_TRUE(menu->getController()->isFlag(kFlagScrolls));
    menu->setCursorIndex(5);
    EXPECT_TRUE(menu->isLayoutDirty());
    frame();
    EXPECT_EQ(menu->getScrollTop(), 2);
    EXPECT_EQ(shownRows(menu), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(menu->getItemNode(5)->getPosition().y, 120.0f);
    EXPECT_FLOAT_EQ(menu->getCursor()->getPosition().y, 120.0f);

    menu->deleteItem(menu->getItemNode(0));
    menu->deleteItem(menu->getItemNode(0));
    frame();
    EXPECT_EQ(menu->getItemCount(), 4);
    EXPECT_FALSE(menu->getController()->isFlag(kFlagScroll));
    EXPECT_FALSE(menu->getController()->isFlag(kFlagScrolls));

    menu->clearItems();
    frame();
    EXPECT_EQ(menu->getItemCount(), 0);
    EXPECT_EQ(menu->getCursorIndex(), 0);
    EXPECT_EQ(menu->getScrollTop(), 0);
}

TEST_F(UIMenuTest, InsertingPutsRowsWhereAsked) {
    UIMenu* menu = build(2);
    auto content = [&](const char* name) {
        UINode* n = UI_createNode(db_.get(), UI_NODE);
        n->setName(name);
        return n;
    };
    menu->insertItem(0, content("first"));
    menu->insertItem(99, content("last"));
    menu->insertItem(2, content("middle"));
    ASSERT_EQ(menu->getItemCount(), 5);
    const char* order[] = {"first", "r0", "middle", "r1", "last"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(menu->getItemIndex(menu->findNode(order[i])->getParent()), i);
    }
    frame();
    EXPECT_EQ(UI_findImage(menu->getItem(4), "mouse_area")->getProperty().mouseValueY, 4);
}

TEST_F(UIMenuTest, MovesPlayTheirAnimationsAndDecideDeactivates) {
    UIMenu* menu = build(3);
    ASSERT_NE(menu, nullptr);
    // Row animations: "on_active" and "on_inactive" in each row, "on_move"
    // on the menu; looping, so that they play until stopped.
    auto looping = [&](UINode* parent, const char* name) {
        tinyxml2::XMLDocument doc;
        doc.Parse(("<anim_ctrl name=\"" + std::string(name) + "\" loop=\"true\"/>").c_str());
        UINode* c = UI_createNode(db_.get(), UI_ANIM_CTRL);
        c->setParent(parent, true);
        c->parse(db_.get(), doc.RootElement());
        return c;
    };
    for (int i = 0; i < 3; ++i)
        for (const char* name : {"on_active", "on_inactive"}) looping(menu->getItemNode(i), name);
    UINode* move = looping(menu, "on_move");
    auto ctrl = [&](int row, const char* name) { return UI_findAnimCtrl(menu->getItemNode(row), name); };

    menu->setActive(true);
    frame();
    EXPECT_TRUE(ctrl(0, "on_active")->isPlaying());
    EXPECT_FALSE(ctrl(0, "on_inactive")->isPlaying());

    press(platform::kXInputDpadDown);
    EXPECT_EQ(menu->getInputResult(), UIMenu::kResultMoved);
    EXPECT_EQ(menu->getCursorIndex(), 1);
    EXPECT_TRUE(move->asAnimCtrl()->isPlaying());
    frame();
    EXPECT_TRUE(ctrl(1, "on_active")->isPlaying());
    EXPECT_FALSE(ctrl(0, "on_active")->isPlaying());
    EXPECT_TRUE(ctrl(0, "on_inactive")->isPlaying());
    EXPECT_TRUE(menu->findNode("__uimenu_cursor_active")->isVisible());
    EXPECT_FALSE(menu->findNode("__uimenu_cursor_inactive")->isVisible());

    press(platform::kXInputA);
    EXPECT_EQ(menu->getInputResult(), UIMenu::kResultDecided);
    EXPECT_FALSE(menu->isActive());
    EXPECT_FALSE(menu->findNode("__uimenu_cursor_active")->isVisible());
    EXPECT_TRUE(menu->findNode("__uimenu_cursor_inactive")->isVisible());
    // Inactive, the menu reads no more input.
    menu->clearInputResult();
    press(platform::kXInputA);
    EXPECT_EQ(menu->getInputResult(), UIMenu::kResultNone);

    menu->setActive(true);
    menu->setDeactivateAfterResult(false);
    press(platform::kXInputB);
    EXPECT_EQ(menu->getInputResult(), UIMenu::kResultCancelled);
    EXPECT_TRUE(menu->isActive());
}

TEST_F(UIMenuTest, DecideOnADisabledRowGivesNoResult) {
    UIMenu* menu = build(2);
    menu->setActive(true);
    frame();
    menu->getController()->disableCell(0, 1);
    menu->setCursorIndex(1);
    press(platform::kXInputA);
    EXPECT_EQ(menu->getInputResult(), UIMenu::kResultNone);
}

// Each shown row takes the look of its state: normal, selected under an
// active cursor, decided under an inactive one, and the inactive pair for
// rows whose cell is disabled.
TEST_F(UIMenuTest, RowsTakeTheLookOfTheirState) {
    UIMenu* menu = build(3, "auto_change_font_prop=\"true\"");
    ASSERT_NE(menu, nullptr);
    menu->setActive(true);
    menu->getController()->disableCell(0, 2);
    menu->updateItemLayout();
    auto looks = [&] {
        std::vector<int> out;
        for (int i = 0; i < menu->getItemCount(); ++i) out.push_back(menu->getItem(i)->getLook());
        return out;
    };
    EXPECT_EQ(looks(), (std::vector<int>{UI_MENU_SELECTED, UI_MENU_NORMAL, UI_MENU_INACTIVE}));
    menu->setCursorIndex(2);
    menu->updateItemLayout();
    EXPECT_EQ(looks(), (std::vector<int>{UI_MENU_NORMAL, UI_MENU_NORMAL, UI_MENU_INACTIVE_SELECTED}));
    menu->setCursorIndex(1);
    menu->setActive(false);
    menu->updateItemLayout();
    EXPECT_EQ(looks(), (std::vector<int>{UI_MENU_NORMAL, UI_MENU_DECIDED, UI_MENU_INACTIVE}));
}

// The look's colours reach the row's texts, except a text that opts out.
TEST_F(UIMenuTest, RowTextsTakeTheColoursOfTheRowLook) {
    std::string items;
    for (int i = 0; i < 2; ++i)
        items += "<node name=\"r" + std::to_string(i) +
                 "\"><node name=\"deep\"><text name=\"t\"/></node>"
                 "<text name=\"keep\" menu_item_color_cancel=\"true\" bold_color=\"9,9,9,9\"/></node>";
    ASSERT_TRUE(loadLayout(std::string("<root>") + kTemplate +
                           "<menu name=\"m\" template_node=\"tpl\" auto_change_font_prop=\"true\" "
                           "normal_font_color=\"10,20,30,255\" normal_bold_font_color=\"1,2,3,4\" "
                           "normal_bold_font_size=\"1.5\" selected_font_color=\"200,100,50,255\" "
                           "selected_bold_font_color=\"5,6,7,8\" selected_bold_font_size=\"2\">" +
                           items + "</menu></root>"));
    UIMenu* menu = UI_findMenu(db_->getRoot(), "m");
    ASSERT_NE(menu, nullptr);
    menu->setActive(true);
    menu->updateItemLayout();
    struct Want {
        int row;
        std::uint8_t font[4];
        UIColor bold;
        float boldSize;
    };
    const Want wants[] = {
        {0, {200, 100, 50, 255}, {5, 6, 7, 8}, 2.0f},
        {1, {10, 20, 30, 255}, {1, 2, 3, 4}, 1.5f},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.row);
        UIText* text = UI_findText(menu->getItemNode(w.row), "t");
        ASSERT_NE(text, nullptr);
        std::uint8_t rgba[4];
        text->getColor(rgba);
        EXPECT_EQ(std::vector<int>(rgba, rgba + 4), std::vector<int>(w.font, w.font + 4));
        EXPECT_EQ(text->getProperty().boldColor, w.bold);
        EXPECT_FLOAT_EQ(text->getJText()->boldSize, w.boldSize);
        UIText* keep = UI_findText(menu->getItemNode(w.row), "keep");
        ASSERT_NE(keep, nullptr);
        keep->getColor(rgba);
        EXPECT_EQ(std::vector<int>(rgba, rgba + 4), (std::vector<int>{255, 255, 255, 255}));
        EXPECT_EQ(keep->getProperty().boldColor, (UIColor{9, 9, 9, 9}));
    }
    // Moving the cursor swaps the looks.
    menu->setCursorIndex(1);
    menu->updateItemLayout();
    std::uint8_t rgba[4];
    UI_findText(menu->getItemNode(0), "t")->getColor(rgba);
    EXPECT_EQ(rgba[0], 10);
    UI_findText(menu->getItemNode(1), "t")->getColor(rgba);
    EXPECT_EQ(rgba[0], 200);
}

// Without cursor or window the row's content gives its mouse area; a text
// slider counts with its text's extent, shifted by the text's alignment.
TEST_F(UIMenuTest, ATextSliderRowIsMeasuredByItsText) {
    MLSetting::setLangType(jtext::kEN);
    jtext::FontScope fonts;
    ASSERT_TRUE(loadLayout("<root><node name=\"bare\" visible=\"false\"><node name=\"__uimenu_item_list\"/></node>"
                           "<menu name=\"m\" template_node=\"bare\"><node name=\"row\">"
                           "<text_slider name=\"s\" pos=\"100,0,0\" slide_area_width=\"50\">"
                           "<text name=\"t\" text=\"Slides\" align=\"center\"/></text_slider></node>"
                           "</menu></root>"));
    UIMenu* menu = UI_findMenu(db_->getRoot(), "m");
    ASSERT_NE(menu, nullptr);
    UIText* text = UI_findText(menu->getItem(0), "t");
    ASSERT_NE(text, nullptr);
    const float W = text->getJText()->getWidth();
    ASSERT_GT(W, 0.0f);
    UIImage* area = UI_findImage(menu->getItem(0), "mouse_area");
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->getProperty().width, W);
    EXPECT_FLOAT_EQ(area->getPosition().x, 100.0f - W * 0.5f);
}

TEST_F(UIMenuTest, WithoutAnItemListNoRowsCanBeAdded) {
    ASSERT_TRUE(
        loadLayout("<root><node name=\"bare\"><image name=\"__uimenu_window\" style=\"pic\"/></node>"
                   "<menu name=\"m\" template_node=\"bare\"><node name=\"r0\"/></menu></root>"));
    UIMenu* menu = UI_findMenu(db_->getRoot(), "m");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(uidraw::log().find("__uimenu_item_list"), std::string::npos);
    EXPECT_EQ(menu->getItemCount(), 0);
    EXPECT_EQ(menu->getItem(0), nullptr);
    EXPECT_EQ(menu->addItem(nullptr), nullptr);
    frame();
}

TEST_F(UIMenuTest, AttributesOverTheStyleAndAnUnknownStyleWarns) {
    ASSERT_TRUE(
        loadLayout("<root><node name=\"item_list_holder\"><node name=\"__uimenu_item_list\"/></node>"
                   "<menu name=\"m\" style=\"nothing\" template_node=\"item_list_holder\" size_w=\"-1\" "
                   "disp_scroll_bar=\"false\" normal_font_color=\"1,2,3\" "
                   "inactive_bold_font_size=\"2.5\"/></root>"));
    UIMenu* menu = UI_findMenu(db_->getRoot(), "m");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(uidraw::log().find("(style=nothing)"), std::string::npos);
    const UIMenuProp& p = menu->getProperty();
    EXPECT_EQ(p.style, styles_.getStyleMenu("default_menu"));
    EXPECT_FLOAT_EQ(p.width, 200.0f);  // the style's width for a width of 0 or less
    EXPECT_EQ(p.dispScrollBar, 0);
    EXPECT_EQ(p.states[UI_MENU_NORMAL].font, (UIColor{1, 2, 3, 255}));
    EXPECT_FLOAT_EQ(p.states[UI_MENU_INACTIVE].boldSize, 2.5f);
    EXPECT_FLOAT_EQ(p.states[UI_MENU_INACTIVE_SELECTED].boldSize, 2.5f);
    EXPECT_EQ(p.dispLines, 0);  // the template had no example rows
}

}  // namespace

namespace {

TEST_F(UIMenuTest, HoverPicksARowAndAClickDecidesItOnlyForItsOwnRows) {
    brisal::QVFramework framework;  // frame counter of the controllers
    UIMenu* menu = build(3);
    ASSERT_NE(menu, nullptr);
    menu->setActive(true);
    frame();  // the controller is live this frame
    UINode* area2 = menu->getItem(2)->findNode("mouse_area");
    UIImage* alien = UI_findImage(db_->getRoot(), "tpl/__uimenu_window");
    EXPECT_FALSE(menu->onMouseOver(alien, "", 0, 1));
    EXPECT_TRUE(menu->onMouseOver(area2, "", 0, 2));
    frame();
    EXPECT_EQ(menu->getInputResult(), UIMenu::kResultMoved);
    EXPECT_EQ(menu->getCursorIndex(), 2);
    EXPECT_TRUE(menu->onMouseClick(area2, "", 0, 2));
    frame();
    EXPECT_EQ(menu->getInputResult(), UIMenu::kResultDecided);
    EXPECT_FALSE(menu->isActive());
    // Inactive, the menu ignores the mouse.
    EXPECT_FALSE(menu->onMouseClick(area2, "", 0, 2));
    // Menus are listeners from their creation on.
    const auto listeners = mgr_->getMouseListeners();
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), static_cast<UIMouseListener*>(menu)),
              listeners.end());
}

}  // namespace

namespace {

TEST_F(UIMenuTest, AStyleFrameIsResizedToTheRowsWithAStripePerRow) {
    fstest::SystemFs sys;
    ASSERT_NE(sys.fs(), nullptr);
    sys.tmp.write(
        "Saves/ui_CMN/uil_frame.xml",
        "<root><image name=\"__uimenu_window\" style=\"pic\" size_wh=\"300,100\"/>"
        "<node name=\"__uimenu_item_base_list\"/>"
        "<image name=\"__uimenu_def_add_base_item\" style=\"pic\" visible=\"false\"/>"
        "<node name=\"__uimenu_item_list\" pos=\"10,20\"/><node name=\"__uimenu_scroll_bar\"/></root>");
    loadStyles(
        "<root><menu name=\"framed\" template_xml=\"Saves/ui_CMN/uil_frame.xml\" template_disp_lines=\"3\" "
        "item_height=\"30\" size_w=\"250\" min_size_w=\"100\"/></root>",
        "uis_menu.xml");
    ASSERT_TRUE(
        loadLayout("<root><menu name=\"m\" style=\"framed\" disp_lines=\"5\">"
                   "<node/><node/><node/></menu></root>"));
    UIMenu* menu = UI_findMenu(db_->getRoot(), "m");
    ASSERT_NE(menu, nullptr);
    // (rows - 1) x row height + the frame's height beyond its own rows.
    EXPECT_FLOAT_EQ(menu->getWindowHeight(), 4 * 30.0f + (100.0f - 2 * 30.0f));
    EXPECT_FLOAT_EQ(menu->getWindowWidth(), 250.0f);
    UINode* stripes = menu->findNode("__uimenu_item_base_list");
    ASSERT_EQ(stripes->getChildCount(), 5u);
    EXPECT_FLOAT_EQ(stripes->getChild(4)->getPosition().y, 120.0f);

    // The window gives the rows' mouse areas their width: the menu's, less
    // the window's borders and the list's offset.
    UIImage* area = UI_findImage(menu->getItem(0), "mouse_area");
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->getProperty().width, 250.0f - 16.0f - 10.0f);
    EXPECT_FLOAT_EQ(area->getProperty().height, 30.0f);

    menu->setCursorIndex(2);
    frame();
    float x = 0, y = 0;
    menu->getCursorMouseOffset(x, y);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 20.0f + 60.0f);
}

}  // namespace

namespace {

TEST_F(UIMenuTest, AClonedMenuDrivesItsOwnController) {
    UIMenu* menu = build(2);
    ASSERT_NE(menu, nullptr);
    UINode* copy = db_->cloneTree(menu, db_->getRoot());
    ASSERT_NE(copy, nullptr);
    UIMenu* clone = copy->asMenu();
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->getItemCount(), 2);
    EXPECT_NE(clone->getController(), menu->getController());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(UI_findImage(clone->getItem(i), "mouse_area")->getProperty().mousePadCon, clone->getController());
    // The source can go first.
    db_->deleteNode(menu);
    frame();
    EXPECT_EQ(clone->getItemCount(), 2);
    EXPECT_EQ(clone->getController()->getRows(), 2);
}

}  // namespace
