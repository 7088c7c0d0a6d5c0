// The text node: its layout attributes per language, copies, the draw state
// it hands its text, and the text commands of layout files.
#include <gtest/gtest.h>

#include <string>

#include "game/ui/JText.h"
#include "game/ui/JTextFixture.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIText.h"

namespace {

class UITextTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        MLSetting::setLangType(jtext::kJP);
        fonts_ = std::make_unique<jtext::FontScope>();
    }
    void TearDown() override {
        UIDrawTest::TearDown();
        fonts_.reset();
    }
    JText* text(const char* path) {
        UINode* n = find(path);
        return n && n->asText() ? n->asText()->getJText() : nullptr;
    }
    std::unique_ptr<jtext::FontScope> fonts_;
};

TEST_F(UITextTest, ACharacterCountBecomesAWidthWhereWordsWrap) {
    struct Row {
        int lang;
        const char* extra;
        float width;
        int chars;
    };
    const Row rows[] = {
        {jtext::kEN, "", 310, 12},
        {4, "", 310, 12},
        {6, "", 310, 12},
        {jtext::kJP, "", 0, 12},
        {1, "", 0, 12},
        {5, "", 0, 12},
        {jtext::kEN, "limit_width=\"200\"", 200, 12},
        {jtext::kJP, "limit_width=\"200\"", 200, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lang << " " << r.extra);
        MLSetting::setLangType(r.lang);
        ASSERT_TRUE(loadLayout(std::string("<root><text name=\"t\" line_char_length=\"12\" font_size=\"24\" "
                                           "word_space=\"2\" ") +
                               r.extra + "/></root>"));
        JText* t = text("t");
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->getMaxWidth(), r.width);
        EXPECT_EQ(t->getMaxCharsPerLine(), r.chars);
        EXPECT_FLOAT_EQ(t->getLetterSpace(), 2.0f);
    }
}

TEST_F(UITextTest, AttributesSetFontsAlignmentColoursAndTexts) {
    struct Row {
        const char* attributes;
        void (*check)(JText&);
    };
    const Row rows[] = {
        {"font=\"Q44_MONEY01\"",
         [](JText& t) {
             EXPECT_EQ(t.getFontNo(), 6u);
             EXPECT_EQ(t.getStyle(), 6);
         }},
        {"font=\"MainFont03\"",
         [](JText& t) {
             EXPECT_EQ(t.getFontNo(), 3u);
             EXPECT_EQ(t.getStyle(), -1);
         }},
        {"font=\"xyz\"", [](JText& t) { EXPECT_EQ(t.getFontNo(), 0u); }},
        {"align=\"Center\" align_v=\"bottom\"",
         [](JText& t) {
             EXPECT_EQ(t.getAlignH(), 0u);
             EXPECT_EQ(t.getAlignV(), 2u);
         }},
        {"align=\"right\" align_v=\"center\"",
         [](JText& t) {
             EXPECT_EQ(t.getAlignH(), 2u);
             EXPECT_EQ(t.getAlignV(), 1u);
         }},
        {"font_color=\"255,0,127.6\"", [](JText& t) { EXPECT_EQ(t.getColor(), 0xFF8000FFu); }},
        {"font_size=\"36\" line_space=\"4\"",
         [](JText& t) {
             EXPECT_FLOAT_EQ(t.getFontSize(), 36.0f);
             EXPECT_FLOAT_EQ(t.getLineSpace(), 4.0f);
         }},
        {"event_disp_flag=\"FALSE\" italic=\"true\" screen_clip=\"true\" drop_shadow=\"true\" "
         "bold_size=\"2.5\"",
         [](JText& t) {
             EXPECT_FALSE(t.isTagEnabled());
             EXPECT_EQ(t.slant, 1);
             EXPECT_EQ(t.cullTest, 1);
             EXPECT_EQ(t.dropShadow, 1u);
             EXPECT_FLOAT_EQ(t.boldSize, 2.5f);
         }},
        {"alpha_blend=\"add\"", [](JText& t) { EXPECT_EQ(t.blend, UI_ALPHA_BLEND_toEngine(2)); }},
        {"text=\"Hi\"", [](JText& t) { EXPECT_EQ(t.getText(), "Hi"); }},
        {"text=\"Hi\" string_id=\"NO_SUCH_TAG\"",
         [](JText& t) { EXPECT_EQ(t.getText(), "INVALID STRING-ID"); }},
        {"text=\"Hi\" string_id=\"\"", [](JText& t) { EXPECT_EQ(t.getText(), "Hi"); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.attributes);
        ASSERT_TRUE(loadLayout(std::string("<root><text name=\"t\" ") + r.attributes + "/></root>"));
        ASSERT_NE(text("t"), nullptr);
        r.check(*text("t"));
    }
}

TEST_F(UITextTest, ACopyTakesTheSourcesTextAndSettings) {
    ASSERT_TRUE(loadLayout(
        "<root><text name=\"a\" text=\"Hello\" font=\"Q43_COUNT\" align=\"center\" word_space=\"3\" "
        "font_color=\"10,20,30,40\" bold_color=\"1,2,3,4\"/><text name=\"b\" copy=\"a\"/></root>"));
    JText* b = text("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getText(), "Hello");
    EXPECT_EQ(b->getStyle(), 9);
    EXPECT_EQ(b->getAlignH(), 1u);
    EXPECT_FLOAT_EQ(b->getLetterSpace(), 3.0f);
    EXPECT_EQ(b->getColor(), 0x281E140Au);
    EXPECT_EQ(find("b")->asText()->getProperty().boldColor, (UIColor{1, 2, 3, 4}));
}

TEST_F(UITextTest, TheOutlineAlphaFollowsTheNodeWhenAffected) {
    for (const char* affected : {"true", "false"}) {
        SCOPED_TRACE(affected);
        ASSERT_TRUE(loadLayout(std::string("<root><text name=\"t\" text=\"ab\" color=\"255,255,255,128\" "
                                           "bold_color=\"0,0,0,255\" bold_color_affected=\"") +
                               affected + "\"/></root>"));
        db_->animate(0.0f);
        db_->render(false, false);
        const std::uint32_t alpha = text("t")->boldColor >> 24;
        EXPECT_EQ(alpha, std::string(affected) == "true" ? 128u : 255u);
        EXPECT_EQ(text("t")->getTintColor() >> 24, 128u);
        dl_->Present();
    }
}

TEST_F(UITextTest, CommandsChangeTextsAndColoursOfEarlierTextNodes) {
    struct Row {
        const char* command;
        void (*check)(UIText&);
    };
    const Row rows[] = {
        {"set_text=\"%d <CR>\"", [](UIText& n) { EXPECT_EQ(n.getJText()->getText(), "%d <CR>"); }},
        {"set_string_id=\"NO_SUCH_TAG\"",
         [](UIText& n) { EXPECT_EQ(n.getJText()->getText(), "INVALID STRING-ID"); }},
        {"set_font_color=\"0,128\"", [](UIText& n) { EXPECT_EQ(n.getJText()->getColor(), 0x40308000u); }},
        {"set_bold_color=\"9,8\"",
         [](UIText& n) {
             EXPECT_EQ(n.getProperty().boldColor, (UIColor{9, 8, 3, 4}));
         }},
        {"set_visible=\"True\"", [](UIText& n) { EXPECT_FALSE(n.isVisible()); }},
        // Attributes for other node kinds leave a text alone.
        {"set_image_no=\"3\" set_size_w=\"10\"",
         [](UIText& n) { EXPECT_EQ(n.getJText()->getText(), "old"); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        ASSERT_TRUE(loadLayout(std::string("<root><node name=\"n\"><text name=\"t\" text=\"old\" "
                                           "font_color=\"16,32,48,64\" bold_color=\"1,2,3,4\"/>"
                                           "<command target_node=\"t\" ") +
                               r.command + "/></node></root>"));
        UINode* n = find("n/t");
        ASSERT_NE(n, nullptr);
        r.check(*n->asText());
    }
}

TEST_F(UITextTest, ACommandMayNotReachATextReadAfterIt) {
    ASSERT_TRUE(
        loadLayout("<root><node name=\"n\"><command target_node=\"t\" set_text=\"new\"/>"
                   "<text name=\"t\" text=\"old\"/></node></root>"));
    EXPECT_EQ(text("n/t")->getText(), "old");
    EXPECT_NE(uidraw::log().find("target_node"), std::string::npos);
}

}  // namespace
