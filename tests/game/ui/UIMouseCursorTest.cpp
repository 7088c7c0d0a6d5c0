// The mouse cursor over a scripted mouse: window pixels to layout units, the
// hit search over the layouts drawn this frame, clicks turned into listener
// calls or simulated button presses, hiding while a pad is connected, and
// the mouse menu built from the button help's slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/fs/SystemFsFixture.h"
#include "framework/input/QVInputManager.h"
#include "framework/input/QVMouseCursorDevice.h"
#include "game/ui/UIDrawFixture.h"
#include "game/data/PadConStrID.h"
#include "game/ui/JText.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIMouseCursor.h"
#include "game/ui/UIMouseListener.h"
#include "game/ui/UIMouseMenu.h"
#include "game/ui/UIMouseTraversers.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "support/ScriptedInput.h"

using brisal::QVInputManager;

namespace {

class ScriptedMouse : public brisal::QVMouseCursorDevice {
public:
    bool isActive() const override { return true; }
    void getPosition(int32_t* px, int32_t* py) const override { *px = x, *py = y; }
    void getClientSize(int32_t* w, int32_t* h) const override { *w = width, *h = height; }
    bool isCaptured() const override { return true; }
    int getButtonState(int b) const override { return b == 0 ? left : kUp; }
    void getMove(int32_t* dx, int32_t* dy) const override { *dx = moveX, *dy = moveY; }
    void setPosition(int32_t px, int32_t py) override { x = px, y = py, ++placed; }
    int32_t x = 0, y = 0, width = 1280, height = 720, moveX = 0, moveY = 0;
    int left = kUp;
    int placed = 0;
};

class Listener : public UIMouseListener {
public:
    Listener(std::string tag, std::string& log) : tag_(std::move(tag)), log_(log) {}
    bool onMouseOver(UINode*, const char* name, std::int32_t, std::int32_t) override {
        log_ += tag_ + ".over(" + name + ") ";
        return true;
    }
    bool onMouseClick(UINode*, const char* name, std::int32_t, std::int32_t) override {
        log_ += tag_ + ".click(" + name + ") ";
        return true;
    }

private:
    std::string tag_;
    std::string& log_;
};

class UIMouseCursorTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        ASSERT_NE(sys_.fs(), nullptr);
        sys_.tmp.write(UIMouseCursor::kLayout, "<root><image name=\"image\" style=\"pic\" size_wh=\"16,16\"/></root>");
        addTexture("pic.g1t", 8, 8);
        loadStyles("<root><image name=\"pic\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/></root>");
        QVInputManager::initialize();
        brisal::QVMouseCursorDevice::install(&mouse_);
        cursor_.initialize();
        // Two buttons on screen: "ok" tells the listeners, "start" presses
        // logical button 0 (command 3).
        ASSERT_TRUE(loadLayout(
            "<root><image name=\"ok\" style=\"pic\" pos=\"100,100,0\" size_wh=\"200,100\" mouse_event=\"true\" "
            "mouse_event_name=\"ok\"/>"
            "<image name=\"start\" style=\"pic\" pos=\"600,100,0\" size_wh=\"200,100\" mouse_event=\"true\" "
            "mouse_assign_pad=\"SQUARE\"/></root>"));
        db_->animate(0.0f);
        db_->updateTransforms(true);
    }
    void TearDown() override {
        holder_.reset();  // its layout goes before the device
        brisal::QVMouseCursorDevice::install(nullptr);
        QVInputManager::clearForceButtons();
        QVInputManager::terminate();
        UIDrawTest::TearDown();
    }
    // One frame: the layout is drawn, then the cursor looks at it.
    void frame(int32_t x, int32_t y, bool click = false) {
        mgr_->clearDrawn();
        mgr_->addDrawn(db_.get());
        mouse_.x = x, mouse_.y = y;
        mouse_.left = click ? brisal::QVMouseCursorDevice::kPressed : brisal::QVMouseCursorDevice::kUp;
        cursor_.update(1.0f / 60.0f);
    }
    static bool held(int button) { return QVInputManager::isButton(button, 0, "", false, true, true, -1); }

    fstest::SystemFs sys_;
    ScriptedMouse mouse_;
    std::unique_ptr<UIMouseCursor> holder_ = std::make_unique<UIMouseCursor>();
    UIMouseCursor& cursor_ = *holder_;
};

TEST_F(UIMouseCursorTest, WindowPixelsMapOntoTheLayoutSpace) {
    mouse_.width = 1920, mouse_.height = 1080;
    frame(960, 540);
    EXPECT_EQ(cursor_.getPosition().x, 640.0f);
    EXPECT_EQ(cursor_.getPosition().y, 360.0f);
    EXPECT_EQ(cursor_.getHoverNode(), nullptr);
    mouse_.width = 640, mouse_.height = 360;
    frame(100, 60);  // (200, 120): over "ok"
    EXPECT_EQ(cursor_.getHoverNode(), find("ok"));
}

TEST_F(UIMouseCursorTest, HoverAndClickGoToTheFirstListenerThatTakesThem) {
    std::string told;
    Listener first("a", told), second("b", told);
    frame(150, 150);
    EXPECT_EQ(told, "a.over(ok) ") << "told once, when the hovered node changes";
    frame(160, 150);
    EXPECT_EQ(told, "a.over(ok) ");
    told.clear();
    frame(160, 150, true);
    EXPECT_EQ(told, "a.click(ok) ");
    EXPECT_FALSE(held(0));
}

TEST_F(UIMouseCursorTest, ACommandNodeTurnsTheClickIntoASimulatedPress) {
    std::string told;
    Listener only("a", told);
    frame(650, 150, true);
    EXPECT_TRUE(held(0)) << "command 3 presses logical button 0";
    EXPECT_EQ(told.find("click"), std::string::npos);
    frame(650, 150);
    EXPECT_FALSE(held(0)) << "for one frame only";
    // The command table, logical button by command.
    const std::int32_t want[13] = {-1, 2, 1, 0, 3, 7, 8, 9, 4, 5, 6, 11, 10};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(UIMouseCursor::kCommandButtons[i], want[i]);
}

TEST_F(UIMouseCursorTest, APadHidesTheCursorAndTheMouseComesBackWhereItWas) {
    ScriptedInput input([] { QVInputManager::update(); });
    cursor_.hideMode = 1;  // only the pad hides it
    frame(300, 200);
    EXPECT_FALSE(cursor_.isHidden());
    input.plugXInputPad();
    input.step(QVInputManager::kDeviceSearchFrames);
    ASSERT_TRUE(QVInputManager::isPadConnected());
    frame(300, 200);
    EXPECT_TRUE(cursor_.isHidden());
    EXPECT_TRUE(mouse_.isHidden());
    mouse_.x = 5, mouse_.y = 5;  // moved while hidden
    input.unplugXInputPad();
    input.step();
    ASSERT_FALSE(QVInputManager::isPadConnected());
    mgr_->clearDrawn();
    cursor_.update(1.0f / 60.0f);
    EXPECT_FALSE(cursor_.isHidden());
    EXPECT_EQ(mouse_.placed, 1);
    EXPECT_EQ(mouse_.x, 300);
    EXPECT_EQ(mouse_.y, 200);
}

TEST_F(UIMouseCursorTest, HideAndDrawModesDecideOverTheCursorWish) {
    UI_setCursorNotWanted(false);
    cursor_.hideMode = 2;
    frame(10, 10);
    EXPECT_TRUE(cursor_.isHidden());
    cursor_.hideMode = 0;
    frame(10, 10);  // the last frame nobody asked for the cursor
    EXPECT_TRUE(cursor_.isHidden());
    UI_setCursorNotWanted(false);
    cursor_.update(1.0f / 60.0f);
    EXPECT_FALSE(cursor_.isHidden()) << "someone asked for it during the frame";
}

// After keys moved a controller's selection, hovering takes effect only
// once the mouse moves at least 200 units a second.
TEST_F(UIMouseCursorTest, AfterKeyMovesHoveringWaitsForTheMouseToMove) {
    std::string told;
    Listener only("a", told);
    UI_setMouseWaitMove(true);
    frame(150, 150);
    EXPECT_EQ(told, "");
    EXPECT_EQ(cursor_.getHoverNode(), nullptr);
    mouse_.moveX = 2;  // 120 a second
    frame(150, 150);
    EXPECT_TRUE(UI_isMouseWaitMove());
    mouse_.moveX = 4;  // 240 a second
    frame(150, 150);
    EXPECT_FALSE(UI_isMouseWaitMove());
    EXPECT_EQ(told, "a.over(ok) ");
    std::int32_t dx = 0, dy = 0;
    cursor_.getMouseMoveOver(dx, dy, 1.0f / 60.0f);
    EXPECT_EQ(dx, 4);
    cursor_.getMouseMoveOver(dx, dy, 1.0f);
    EXPECT_EQ(dx, 0) << "below 200 x the threshold";
}

TEST(UIMouseMenuText, ReplaceAllReplacesEveryOccurrence) {
    EXPECT_EQ(UIMouseMenu::replaceAll("Use<IM11><IM15> or <IM11><IM15>", "<IM11><IM15>", "<IM11>"),
              "Use<IM11> or <IM11>");
    EXPECT_EQ(UIMouseMenu::replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(UIMouseMenu::replaceAll("aaa", "a", "aa"), "aaaaaa");
}

class UIMouseMenuTest : public UIMouseCursorTest {
protected:
    void SetUp() override {
        UIMouseCursorTest::SetUp();
        sys_.tmp.write("Saves/ui_CMN/uil_balloon.xml",
                       "<root><image name=\"__uimenu_window\" style=\"pic\" size_wh=\"200,60\"/>"
                       "<node name=\"__uimenu_item_list\"/><node name=\"__uimenu_scroll_bar\"/></root>");
        loadStyles("<root><image name=\"default_image\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
                   "<menu name=\"common_menu_balloon_select\" template_xml=\"Saves/ui_CMN/uil_balloon.xml\" "
                   "item_height=\"20\" template_disp_lines=\"3\"/></root>",
                   "uis_balloon.xml");
        sys_.tmp.write(UIMouseMenu::kLayout,
                       "<root><menu name=\"menu\" style=\"common_menu_balloon_select\"/></root>");
        menu_.initialize();
        ASSERT_TRUE(menu_.isInitialized());
        ASSERT_NE(menu_.getMenu(), nullptr);
    }
    void request(std::initializer_list<std::pair<int, const char*>> labels) {
        std::string* slots = menu_.requestedLabels();
        for (int i = 0; i < UIMouseMenu::kSlots; ++i) slots[i].clear();
        for (auto [slot, text] : labels) slots[slot] = text;
    }
    void TearDown() override {
        menuHolder_.reset();
        UIMouseCursorTest::TearDown();
    }
    std::unique_ptr<UIMouseMenu> menuHolder_ = std::make_unique<UIMouseMenu>();
    UIMouseMenu& menu_ = *menuHolder_;
};

TEST_F(UIMouseMenuTest, EntriesFollowTheTableAndTwoIconSlotsSplit) {
    EXPECT_FALSE(menu_.isOpen());
    request({{8, "<IM11>Left"}, {17, "<IM04>Map"}});
    EXPECT_TRUE(menu_.hasEntries());
    menu_.open();
    ASSERT_TRUE(menu_.isOpen());
    ASSERT_EQ(menu_.getEntries().size(), 2u);
    EXPECT_EQ(menu_.getEntries()[0].label, "<IM04>Map");
    EXPECT_EQ(menu_.getEntries()[0].button, 0u);
    EXPECT_EQ(menu_.getEntries()[1].button, 4u);
    EXPECT_EQ(menu_.getMenu()->getItemCount(), 2);
    EXPECT_EQ(menu_.getMenu()->getItemNode(1)->getUserValue(), 4u);
    // Each row draws its label, tags and all, as text.
    for (int i = 0; i < 2; ++i) {
        UIText* label = UI_findText(menu_.getMenu()->getItemNode(i), "text");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getJText()->getText(), menu_.getEntries()[std::size_t(i)].label);
    }

    menu_.close();
    request({{7, "Page<IM11><IM15>"}});
    menu_.open();
    ASSERT_EQ(menu_.getEntries().size(), 2u);
    EXPECT_EQ(menu_.getEntries()[0].label, "Page<IM11>");
    EXPECT_EQ(menu_.getEntries()[0].button, 4u);
    EXPECT_EQ(menu_.getEntries()[1].label, "Page<IM15>");
    EXPECT_EQ(menu_.getEntries()[1].button, 7u);

    // Unchanged labels leave the rows and the selection alone.
    menu_.getMenu()->setCursorIndex(1);
    UINode* row = menu_.getMenu()->getItemNode(1);
    menu_.open();
    EXPECT_EQ(menu_.getMenu()->getItemNode(1), row);
    EXPECT_EQ(menu_.getMenu()->getCursorIndex(), 1);
}

TEST_F(UIMouseMenuTest, APendingButtonIsPressedByTheNextCursorUpdate) {
    menu_.open();
    menu_.close();
    EXPECT_EQ(menu_.getPendingButton(), UIMouseMenu::kNoButton);
    request({{18, "Look"}});
    menu_.open();
    ASSERT_EQ(menu_.getEntries().size(), 1u);
    // Decide on the only row as the menu's input pass reports it.
    menu_.getMenu()->getController()->requestMouseDecide();
    mgr_->clearDrawn();
    menu_.update(1.0f / 60.0f);
    EXPECT_EQ(menu_.getPendingButton(), 3u);
    EXPECT_FALSE(menu_.isOpen());
    frame(10, 10);
    EXPECT_TRUE(held(3));
    EXPECT_EQ(menu_.getPendingButton(), UIMouseMenu::kNoButton);
}

}  // namespace
