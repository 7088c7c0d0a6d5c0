// The button help line from the labels recorded this frame: merged entries,
// decide and cancel by the confirm-button setting, language rules; the mode
// machine that shows a line only once it held still; and the bar's width
// sliding to the text.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/fs/SystemFsFixture.h"
#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "game/ui/ButtonHelp.h"
#include "game/ui/JText.h"
#include "game/ui/JTextFixture.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIText.h"

using brisal::QVInputManager;

namespace {

class ButtonHelpTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        QVInputManager::initialize();
        QVInputManager::setCircleDecide(true);
        MLSetting::setLangType(2);
    }
    void TearDown() override {
        QVInputManager::clearBtnStr();
        QVInputManager::terminate();
        MLSetting::setLangType(2);
        UIDrawTest::TearDown();
    }
    static void labels(const std::map<int, const char*>& byButton) {
        QVInputManager::clearBtnStr();
        for (auto [n, text] : byButton) QVInputManager::setBtnStr(n, text);
    }
};

// Without a pad and without key assignments the icons are the pad's.
TEST_F(ButtonHelpTest, RecordedLabelsBecomeOneLine) {
    const struct {
        std::map<int, const char*> labels;
        const char* line;
    } cases[] = {
        {{}, ""},
        {{{0, "Map"}}, "<IM04>Map"},
        {{{4, "Page"}, {7, "Page"}}, "<IM11><IM15>Page"},
        {{{4, "Prev"}, {7, "Next"}}, "<IM11>Prev <IM15>Next"},
        {{{5, "Zoom"}, {8, "Zoom"}, {6, "Sort"}, {9, "Info"}}, "<IM14><IM18>Zoom <IM28>Sort <IM29>Info"},
        {{{1, "OK"}, {2, "Back"}}, "<IM02>OK <IM00>Back"},
        {{{1, "Go"}, {2, "Go"}}, "<IM00>Go"},
        {{{1, "Sort"}, {10, "Sort"}, {2, "Back"}}, "<IM20><IM02>Sort <IM00>Back"},
        {{{1, "Sort"}, {11, "Sort"}}, "<IM19><IM02>Sort"},
        {{{10, "Left"}, {11, "Right"}, {3, "Menu"}}, "<IM20>Left <IM19>Right <IM06>Menu"},
        {{{12, "Move"}, {13, "Move"}, {14, "Move"}, {15, "Move"}}, "<IM10>Move"},
        {{{14, "Tab"}, {15, "Tab"}, {12, "Zoom"}, {13, "Zoom"}}, "<IM09>Tab <IM08>Zoom"},
        {{{14, "Up"}, {15, "Down"}}, "<IM24>Up <IM25>Down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        labels(c.labels);
        EXPECT_EQ(ButtonHelp::buildLine(), c.line);
    }
    // With the other confirm button, decide and cancel trade their labels.
    QVInputManager::setCircleDecide(false);
    labels({{1, "OK"}, {2, "Back"}});
    EXPECT_EQ(ButtonHelp::buildLine(), "<IM02>Back <IM00>OK");
}

TEST_F(ButtonHelpTest, MultiByteLanguagesTakeOnlyMultiByteLabels) {
    MLSetting::setLangType(3);
    labels({{0, "Map"}, {3, "\xe5\x9c\xb0\xe5\x9b\xb3"}});
    EXPECT_EQ(ButtonHelp::buildLine(), "<IM06>\xe5\x9c\xb0\xe5\x9b\xb3");
}

TEST_F(ButtonHelpTest, ALineShowsOnlyAfterItHeldStillAndAOneFrameFlickerChangesNothing) {
    ButtonHelp help;
    auto frame = [&](const std::map<int, const char*>& l) {
        labels(l);
        help.update(1.0f / 60.0f);
    };
    frame({{0, "Map"}});
    frame({{0, "Map"}});
    EXPECT_FALSE(help.getView()->isShown());
    frame({{0, "Map"}});
    EXPECT_TRUE(help.getView()->isShown());
    EXPECT_EQ(help.getShownText(), "<IM04>Map");

    frame({{0, "Menu"}});  // one frame only
    frame({{0, "Map"}});
    frame({{0, "Map"}});
    frame({{0, "Map"}});
    EXPECT_EQ(help.getShownText(), "<IM04>Map");

    frame({{0, "Menu"}});
    frame({{0, "Menu"}});
    frame({{0, "Menu"}});
    frame({{0, "Menu"}});
    EXPECT_EQ(help.getShownText(), "<IM04>Menu");

    frame({});
    frame({});
    EXPECT_TRUE(help.getView()->isShown());
    frame({});
    EXPECT_FALSE(help.getView()->isShown()) << "hidden once the empty line held still";
}

TEST_F(ButtonHelpTest, TheBarTakesItsTextAndSlidesItsWidthToItInEightFrames) {
    fstest::SystemFs sys;
    ASSERT_NE(sys.fs(), nullptr);
    jtext::FontScope fonts;
    addTexture("pic.g1t", 8, 8);
    loadStyles("<root><image name=\"pic\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/></root>");
    sys.tmp.write(ButtonHelp::kLayout,
                  "<root><image name=\"base\" style=\"pic\" size_wh=\"251,40\"/>"
                  "<node name=\"left_side\" pos=\"-20,0,0\"/><text name=\"text\" pos=\"0,0,0\"/></root>");
    ButtonHelp help;
    help.reload();
    ButtonHelp::ButtonHelpView* view = help.getView();
    ASSERT_NE(view->getBase(), nullptr);
    UIText* text = view->getTextNode();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->getJText()->isKeepDefaultIcons()) << "the line's icons are never reassigned";

    const std::string line = "<IM04>Map <IM00>Back <IM02>Decide on the long list of things";
    view->takeText(line);
    EXPECT_EQ(text->getJText()->getText(), line);
    const float W = text->getJText()->getWidth();
    ASSERT_GT(W - 20.0f, ButtonHelp::kMinWidth) << "the fixture's line is wide enough to grow the bar";
    EXPECT_FLOAT_EQ(view->getTargetWidth(), W - 20.0f) << "the text's width less its inset";
    for (int i = 0; i < 7; ++i) view->update(0.0f);
    EXPECT_TRUE(view->isResizing());
    view->update(0.0f);
    EXPECT_FALSE(view->isResizing());
    EXPECT_FLOAT_EQ(view->getBase()->getProperty().width, W - 20.0f);
    EXPECT_FLOAT_EQ(view->getBase()->getPosition().x, -(W - 20.0f)) << "the bar grows to the left";

    // Short and very long lines stay within the bar's limits.
    view->takeText("<IM04>Map");
    EXPECT_FLOAT_EQ(view->getTargetWidth(), ButtonHelp::kMinWidth);
    view->takeText(std::string(200, 'W'));
    EXPECT_FLOAT_EQ(view->getTargetWidth(), ButtonHelp::kMaxWidth);
    view->takeText("");
    EXPECT_FLOAT_EQ(view->getTargetWidth(), ButtonHelp::kMinWidth);
    EXPECT_EQ(text->getJText()->getText(), "");
}

}  // namespace
