// The simple menu: its line format from the style's template, lines cloned
// in order with their own texts, changes of missing lines ignored, and a
// restarted fade-in stopping a running fade-out.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../data/field/FieldTableFixture.h"
#include "game/ui/JText.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UISimpleMenu.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UIText.h"
#include "support/SampleData.h"

namespace {

TEST(UISimpleMenuNameTest, TheLineFormatComesFromTheMenuTemplate) {
    const std::pair<const char*, const char*> cases[] = {
        {"Saves/ui_CMN/_menu_templates/uil_mt_shop.xml", "lf_shop"},
        {"x/Saves/ui_CMN/_menu_templates/uil_mt_a_b.xml", "lf_a_b"},
        {"Saves/ui_CMN/simple_menu/uil_simple_menu_balloon.xml", "lf_default_simple_menu"},
        {"Saves/ui_CMN/_menu_templates/uil_mt_noext", "lf_default_simple_menu"},
        {"", "lf_default_simple_menu"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(UISimpleMenu::lineFormatName(path), name) << path;
}

class UISimpleMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousAccess_ = brisal::setXmlFileAccess(&access_);
        previousReader_ = FileIO::setReader(&files_);
        for (const char* path :
             {"Saves/ui_CMN/uia_common.xml", "Saves/ui_CMN/uil_template.xml",
              "Saves/ui_CMN/simple_menu/uil_simple_menu_anim_ctrl.xml",
              "Saves/ui_CMN/simple_menu/uil_simple_menu_balloon.xml",
              "Saves/ui_CMN/_line_format/uil_lf_default_simple_menu.xml"}) {
            std::ifstream in(testsupport::sampleDataRoot() / path, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            ASSERT_FALSE(text.empty()) << path;
            files_.put(path, text);
        }
        const std::string styles =
            "<root><menu name=\"simple\" template_xml=\"Saves/ui_CMN/simple_menu/uil_simple_menu_balloon.xml\" "
            "item_height=\"36\" size_w=\"240\" disp_lines=\"4\" template_disp_lines=\"1\"/>"
            "<menu name=\"default_menu\" item_height=\"36\" size_w=\"240\" disp_lines=\"4\"/></root>";
        ASSERT_TRUE(common_.getStyleMgr()->loadText(styles.data(), styles.size(), "uis_test.xml"));
    }
    void TearDown() override {
        brisal::setXmlFileAccess(previousAccess_);
        FileIO::setReader(previousReader_);
    }
    static std::string lineText(UISimpleMenu& m, int i) {
        UINode* item = m.getMenu()->getItemNode(i);
        UINode* content = item ? item->getFirstChild() : nullptr;
        UINode* first = content ? content->getFirstChild() : nullptr;
        UIText* t = first ? first->asText() : nullptr;
        return t && t->getJText() ? t->getJText()->getText() : "<none>";
    }

    platform::DebugCapture quiet;
    fieldtest::MemoryFiles files_;
    fieldtest::MemoryXmlAccess access_{files_};
    brisal::IXmlFileAccess* previousAccess_ = nullptr;
    FileIO::IReader* previousReader_ = nullptr;
    UIDataBaseMgr ui;
    UICommonStyleMgr common_;
};

TEST_F(UISimpleMenuTest, TwentyLinesAreTwentyClonesInOrder) {
    UISimpleMenu menu;
    menu.initialize(4, 0.0f, true, "simple");
    ASSERT_NE(menu.getMenu(), nullptr);
    EXPECT_EQ(menu.getLineFormatName(), "lf_default_simple_menu");
    for (int i = 0; i < 20; ++i) ASSERT_NE(menu.addLine(("line " + std::to_string(i)).c_str()), nullptr) << i;
    ASSERT_EQ(menu.getMenu()->getItemCount(), 20);
    EXPECT_EQ(lineText(menu, 0), "line 0");
    EXPECT_EQ(lineText(menu, 19), "line 19");
    menu.changeLine(3, "changed");
    EXPECT_EQ(lineText(menu, 3), "changed");
    menu.changeLine(25, "nothing");  // no such line
    menu.changeLine(-1, "nothing");
    EXPECT_EQ(menu.getMenu()->getItemCount(), 20);
    menu.clearItems();
    EXPECT_EQ(menu.getMenu()->getItemCount(), 0);
}

TEST_F(UISimpleMenuTest, ARestartedFadeInStopsTheFadeOut) {
    UISimpleMenu menu;
    menu.initialize(4, 0.0f, false, "simple");
    UIAnimCtrl* in = menu.findAnimCtrl("__uimenu_fade_in");
    UIAnimCtrl* out = menu.findAnimCtrl("__uimenu_fade_out");
    ASSERT_TRUE(in && out);
    menu.fadeOut(true);
    EXPECT_TRUE(out->isPlaying());
    EXPECT_TRUE(menu.isFading());
    menu.fadeIn(true);
    EXPECT_FALSE(out->isPlaying());
    EXPECT_TRUE(in->isPlaying());
    EXPECT_FLOAT_EQ(in->getTime(), -in->getDelay());
}

}  // namespace
