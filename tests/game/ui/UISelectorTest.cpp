// Selector nodes over options elsewhere in their layout, driven by scripted
// pad input and mouse picks, with repeated grids and deleted options; text
// sliders stepping through their slide, pause and fade cycle.
#include <gtest/gtest.h>

#include <string>

#include "framework/input/QVInputManager.h"
#include "game/data/PadConStrID.h"
#include "game/ui/UIAnimCtrl.h"
#include "framework/multilang/MLSetting.h"
#include "game/ui/JText.h"
#include "game/ui/JTextFixture.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UISelector.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "support/ScriptedInput.h"

using brisal::QVInputManager;

namespace {

constexpr float kSelectorFrame = 0.0625f;

// An option: looping controllers for every event, so that a started one
// shows as playing until stopped.
std::string option(const std::string& name) {
    std::string xml = "<node name=\"" + name + "\">";
    for (const char* e : {"on_select", "on_unselect", "on_ok", "on_cancel", "on_disable_input"})
        xml += "<anim_ctrl name=\"" + std::string(e) + "\" loop=\"true\"/>";
    return xml + "<image name=\"mosue_event\" style=\"pic\" size_wh=\"10,10\"/></node>";
}

class UISelectorTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        addTexture("pic.g1t", 8, 8);
        loadStyles("<root><image name=\"pic\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/></root>");
        QVInputManager::initialize();
        input_.plugXInputPad();
        input_.step(QVInputManager::kDeviceSearchFrames);
    }
    void TearDown() override {
        QVInputManager::terminate();
        UIDrawTest::TearDown();
    }
    // Lists of 3, 1 and 2 options; "b1" names nothing.
    UISelector* build(const std::string& extra = "") {
        const std::string xml = "<root>" + option("a0") + option("a1") + option("a2") + option("b0") +
                                option("c0") + option("c1") +
                                "<selector name=\"sel\" " + extra +
                                "><option_list><option node=\"a0\"/><option node=\"a1\"/><option node=\"a2\"/>"
                                "</option_list><option_list><option node=\"b0\"/></option_list>"
                                "<option_list><option node=\"c0\"/><option node=\"b1\"/></option_list>"
                                "<option_list_not/></selector></root>";
        if (!loadLayout(xml)) return nullptr;
        return UI_findSelector(db_->getRoot(), "sel");
    }
    bool playing(const char* option, const char* event) {
        UIAnimCtrl* c = UI_findAnimCtrl(find(option), event);
        return c && c->isPlaying();
    }
    void stopAll() {
        for (UINode* n : db_->getNodes())
            if (UIAnimCtrl* c = n->asAnimCtrl()) c->setPlaying(false);
    }
    void press(std::uint16_t button) {
        input_.step();
        input_.tap(button);
        db_->handleInputs(kSelectorFrame);
        db_->animate(kSelectorFrame);
    }
    ScriptedInput input_{[] { QVInputManager::update(); }};
};

TEST_F(UISelectorTest, OptionListsMakeAGridWithEmptyCellsDisabled) {
    UISelector* sel = build();
    ASSERT_NE(sel, nullptr);
    PadConStrID* pad = sel->getController();
    EXPECT_EQ(pad->getColumns(), 3);
    EXPECT_EQ(pad->getRows(), 3);
    for (auto [x, y, on] : {std::tuple{0, 0, true}, {0, 2, true}, {1, 0, true}, {1, 1, false}, {1, 2, false},
                            {2, 0, true}, {2, 1, false}, {2, 2, false}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(pad->isEnabled(x, y), on);
    }
    EXPECT_EQ(sel->getOption(2, 1), nullptr) << "a path that names no node";
    EXPECT_EQ(sel->getOption(0, 2), find("a2"));
    EXPECT_EQ(sel->getOption(-1, 0), nullptr);
    EXPECT_EQ(sel->getOption(3, 0), nullptr);
    // Each option's mouse image carries its cell and the controller.
    UIImage* mouse = UI_findImage(find("c0"), "mosue_event");
    EXPECT_EQ(mouse->getProperty().mouseEvent, 1);
    EXPECT_EQ(mouse->getProperty().mouseValueX, 2);
    EXPECT_EQ(mouse->getProperty().mouseValueY, 0);
    EXPECT_EQ(mouse->getProperty().mousePadCon, pad);
}

TEST_F(UISelectorTest, MovesPlayUnselectThenSelectAndDecidePlaysOk) {
    UISelector* sel = build("input=\"true\"");
    ASSERT_NE(sel, nullptr);
    sel->setInputEnable(true);
    sel->getController()->setEnableStrID(1, 1, PadConStrID::kNoStrID);  // decide, as screens switch it on
    db_->animate(kSelectorFrame);  // the first update selects the start option
    EXPECT_TRUE(playing("a0", "on_select"));
    stopAll();

    press(platform::kXInputDpadDown);
    EXPECT_EQ(sel->getSelectNode(), find("a1"));
    EXPECT_TRUE(playing("a0", "on_unselect"));
    EXPECT_TRUE(playing("a1", "on_select"));
    stopAll();
    press(platform::kXInputA);
    EXPECT_EQ(sel->getResult(), 0);
    EXPECT_TRUE(playing("a1", "on_ok"));
    EXPECT_FALSE(playing("a1", "on_select")) << "the cursor did not move";

    sel->setInputEnable(false);
    EXPECT_EQ(sel->getResult(), -1);
    EXPECT_TRUE(playing("a1", "on_disable_input"));
    EXPECT_FALSE(sel->isInputEnable());
}

TEST_F(UISelectorTest, RepeatsWidenTheGridAndMousePicksStayInTheCursorsRepetition) {
    // Two lists repeated three times across.
    ASSERT_TRUE(loadLayout("<root>" + option("a0") + option("b0") +
                           "<selector name=\"sel\"><option_list><option node=\"a0\"/></option_list>"
                           "<option_list><option node=\"b0\"/></option_list></selector></root>"));
    UISelector* sel = UI_findSelector(db_->getRoot(), "sel");
    ASSERT_NE(sel, nullptr);
    sel->setRepeatX(3);
    PadConStrID* pad = sel->getController();
    EXPECT_EQ(pad->getColumns(), 6);
    EXPECT_EQ(pad->getPageWidth(), 2) << "a page is one repetition of the lists";
    pad->setCursor(5, 0);
    EXPECT_EQ(sel->getSelectNode(), find("b0")) << "x = 5 shows list 1";
    pad->setPendingCursor(0, -1);
    sel->setInputEnable(true);
    sel->handleInputs(kSelectorFrame);
    EXPECT_EQ(pad->getCursorX(), 4) << "list 0 in the cursor's third repetition";
    sel->setRepeatX(0);
    EXPECT_EQ(pad->getColumns(), 2) << "below 2 means no repeat";
}

// A deleted option is dropped from the grid rather than left dangling.
TEST_F(UISelectorTest, DeletedOptionNodesLeaveTheGrid) {
    UISelector* sel = build();
    ASSERT_NE(sel, nullptr);
    db_->deleteNode(find("a1"));
    EXPECT_EQ(sel->getOption(0, 1), nullptr);
    EXPECT_FALSE(sel->getController()->isEnabled(0, 1));
    EXPECT_EQ(sel->getOption(0, 2), find("a2"));
    sel->getController()->setCursor(0, 1);
    EXPECT_EQ(sel->getSelectNode(), nullptr);
    db_->animate(kSelectorFrame);  // plays nothing in the freed node
}

// Text slider: the slide runs on the laid-out width of its text child.
TEST_F(UISelectorTest, ATextWiderThanItsAreaSlidesPausesFadesAndStartsOver) {
    MLSetting::setLangType(jtext::kEN);
    jtext::FontScope fonts;
    ASSERT_TRUE(loadLayout("<root><text_slider name=\"s\" step00_wait_time=\"1\" "
                           "step01_sliding_speed=\"40\" step02_wait_time=\"1\" step03_fade_out_time=\"1\" "
                           "step04_fade_in_time=\"1\"><text name=\"text\" text=\"A long line that slides\"/>"
                           "</text_slider><text_slider name=\"narrow\"><text name=\"text\" text=\"Short\"/>"
                           "</text_slider><text_slider name=\"plain\" slide_area_width=\"1\">"
                           "<node name=\"text\"/></text_slider></root>"));
    const float W = UI_findText(db_->getRoot(), "s/text")->getJText()->getWidth();
    ASSERT_GT(W, 100.0f);
    // An area 100 narrower than the text: the text slides by 100.
    auto* s = static_cast<UITextSlider*>(find("s"));
    UITextSlider::Param p = s->getParam();
    p.slideAreaWidth = W - 100.0f;
    s->setParam(p);
    UINode* text = find("s/text");
    ASSERT_NE(text, nullptr);
    std::vector<float> xs;
    std::vector<int> alphas;
    for (int i = 0; i < 16; ++i) {
        s->animate(0.5f);
        xs.push_back(text->getPosition().x);
        alphas.push_back(text->getColor().a);
    }
    // Two waits of the first pause, then 20 a step until -100, the second
    // pause, the fade-out (alpha falls), the jump back and the fade-in.
    const std::vector<float> wantX = {0, 0, 0, -20, -40, -60, -80, -100, -100, -100, -100, -100, 0, 0, 0, 0};
    EXPECT_EQ(xs, wantX);
    EXPECT_EQ(alphas[10], 255);
    EXPECT_EQ(alphas[11], 127);
    EXPECT_EQ(alphas[12], 0) << "faded out when it jumps back";
    EXPECT_EQ(alphas[13], 127);
    EXPECT_EQ(alphas[14], 255);

    auto* narrowSlider = static_cast<UITextSlider*>(find("narrow"));
    p.slideAreaWidth = UI_findText(db_->getRoot(), "narrow/text")->getJText()->getWidth() + 1.0f;
    narrowSlider->setParam(p);
    UINode* narrow = find("narrow/text");
    for (int i = 0; i < 8; ++i) narrowSlider->animate(0.5f);
    EXPECT_EQ(narrow->getPosition().x, 0.0f) << "a text narrower than the area never moves";

    // A first child that is no text leaves the slider idle.
    find("plain")->animate(5.0f);
    EXPECT_EQ(static_cast<UITextSlider*>(find("plain"))->getStep(), 0u);

    // A new text in mid fade-out restarts the cycle at x = 0, fully opaque.
    for (int i = 0; i < 40 && !(s->getStep() == 3 && text->getColor().a < 255); ++i) s->animate(0.5f);
    ASSERT_EQ(s->getStep(), 3u);
    ASSERT_LT(text->getPosition().x, 0.0f);
    text->asText()->setText("A longer line that slides further");
    s->animate(0.5f);
    EXPECT_EQ(text->getPosition().x, 0.0f);
    EXPECT_EQ(text->getColor().a, 255);
    EXPECT_EQ(s->getStep(), 0u);
}

}  // namespace
