// Glyph look-ups over small synthetic tables: binary search edges, the sub
// font's styles, per-language substitutions, text to glyph lists with
// escapes and fallbacks, the font slots and the small tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/multilang/MLSetting.h"
#include "game/ui/JFontManager.h"
#include "game/ui/UIDrawFixture.h"
#include "platform/DebugOutput.h"

namespace {

constexpr int kJP = 3, kEN = 2, kKR = 4;

JFontGlyph glyph(std::uint32_t code, std::uint16_t x = 0) {
    JFontGlyph g;
    g.code = code;
    g.x = x;
    g.width = 10;
    g.height = 20;
    g.advance = 12;
    return g;
}

class JFontManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Font 0: blank, '"', 'A', 'C', the fallback square; font 1 a single glyph.
        main0_ = {glyph(' '), glyph('"'), glyph('A', 40), glyph('C'), glyph(0xE296A0)};
        main1_ = {glyph('Z')};
        digits_ = {};
        for (char c : std::string("0123456789")) digits_.push_back(glyph(std::uint8_t(c)));
        set_.mainFonts[0] = {4096, 2048, "MainFont00_HD1080_0.g1t", std::uint16_t(main0_.size()),
                             main0_.data()};
        set_.mainFonts[1] = {256, 256, "MainFont01_HD1080_0.g1t", 1, main1_.data()};
        set_.subFont = {1024, 2048, "SubFont_hd1080.g1t", 0, nullptr};
        set_.subStyles[9] = {0, 0, "", std::uint16_t(digits_.size()), digits_.data()};
        for (int lang : {kJP, kEN, kKR}) JFontManager::setTableSet(lang, &set_);
        previousLang_ = MLSetting::getLangType();
        MLSetting::setLangType(kJP);
    }
    void TearDown() override {
        for (int lang : {kJP, kEN, kKR}) JFontManager::setTableSet(lang, nullptr);
        MLSetting::setLangType(previousLang_);
    }
    std::vector<std::uint32_t> codes(const char* text, int number = 0, int style = -1) {
        std::vector<const JFontGlyph*> list;
        fonts_.getCharDataList(text, list, number, style);
        std::vector<std::uint32_t> out;
        for (const JFontGlyph* g : list) out.push_back(g->kind == 1 ? 0xFFFFFFFFu : g->code);
        return out;
    }

    std::vector<JFontGlyph> main0_, main1_, digits_;
    JFontTableSet set_;
    JFontManager fonts_;
    int previousLang_ = 0;
};

TEST_F(JFontManagerTest, BinarySearchFindsEntriesAndNothingBetweenThem) {
    struct Row {
        int font;
        std::uint32_t code;
        bool found;
    };
    const Row rows[] = {
        {0, 'A', true},   {0, ' ', true},       {0, 0xE296A0, true}, {0, 'B', false},
        {0, 0x10, false}, {0, 0xFFFFFF, false}, {1, 'Z', true},      {1, 'Y', false},
        {2, 'A', false},  {-1, 'A', false},     {7, 'A', false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.font << " " << r.code);
        const JFontGlyph* g = fonts_.getCharData(r.font, r.code, -1);
        EXPECT_EQ(g != nullptr, r.found);
        if (g) {
            EXPECT_EQ(g->code, r.code);
        }
    }
}

TEST_F(JFontManagerTest, TheSubFontSearchesOnlyTheChosenStyle) {
    EXPECT_NE(fonts_.getCharData(6, '7', 9), nullptr);
    EXPECT_EQ(fonts_.getCharData(6, '+', 9), nullptr);
    EXPECT_EQ(fonts_.getCharData(6, '7', 8), nullptr);
    platform::DebugCapture capture;
    EXPECT_EQ(fonts_.getCharData(6, '7', -1), nullptr);
    EXPECT_NE(capture.text().find("getMainFontNo"), std::string::npos);
    EXPECT_EQ(fonts_.getCharData(6, '7', 17), nullptr);
}

TEST_F(JFontManagerTest, SubstitutionsFollowTheLanguage) {
    const std::uint32_t leftQuote = 0xE2809C;  // U+201C
    EXPECT_EQ(fonts_.getCharData(0, leftQuote, -1), nullptr);
    MLSetting::setLangType(kEN);
    const JFontGlyph* g = fonts_.getCharData(0, leftQuote, -1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, std::uint32_t('"'));
    struct Row {
        std::uint32_t code;
        int language;
        std::uint32_t expected;
    };
    const Row rows[] = {
        {0xE2808B, kJP, ' '},    {0xEFBD9E, kKR, '~'}, {0xEFBD9E, kJP, 0xEFBD9E}, {0xC2B7, kKR, 0xE3868D},
        {0xE383BB, 1, 0xE280A7}, {0xE28099, 6, '\''},  {0xE28099, kKR, 0xE28099},
    };
    for (const Row& r : rows) EXPECT_EQ(JFontManager::normalize(r.code, r.language), r.expected) << r.code;
}

TEST_F(JFontManagerTest, TextBecomesGlyphsWithLineBreaksAndFallbacks) {
    const std::uint32_t br = 0xFFFFFFFFu;
    EXPECT_EQ(codes("A\\nC"), (std::vector<std::uint32_t>{'A', br, 'C'}));
    EXPECT_EQ(codes("A\nC"), (std::vector<std::uint32_t>{'A', br, 'C'}));
    EXPECT_EQ(codes("A\n"), (std::vector<std::uint32_t>{'A', br}));
    // An unknown escape is the character itself; unknown characters fall
    // back to the square of font 0.
    EXPECT_EQ(codes("\\A"), (std::vector<std::uint32_t>{'A'}));
    EXPECT_EQ(codes("AB"), (std::vector<std::uint32_t>{'A', 0xE296A0}));
    EXPECT_EQ(codes(""), (std::vector<std::uint32_t>{}));
    // With a style, unknown characters are dropped.
    EXPECT_EQ(codes("1+2", 6, 9), (std::vector<std::uint32_t>{'1', '2'}));
    // Without the square the blank stands in; a cut sequence ends the text.
    main0_.pop_back();
    set_.mainFonts[0].glyphCount = std::uint16_t(main0_.size());
    EXPECT_EQ(codes("Aq"), (std::vector<std::uint32_t>{'A', ' '}));
    EXPECT_EQ(codes("A\xE2\x80"), (std::vector<std::uint32_t>{'A'}));
}

TEST_F(JFontManagerTest, SlotsNamesSizesAndUtf8) {
    EXPECT_EQ(fonts_.getFont(0), nullptr);
    fonts_.createFonts();
    ASSERT_NE(fonts_.getFont(6), nullptr);
    EXPECT_EQ(fonts_.getFont(6)->getNumber(), 6u);
    // Only seven slots: a larger number answers null instead of reading past them.
    EXPECT_EQ(fonts_.getFont(7), nullptr);
    EXPECT_EQ(fonts_.getFont(-1), nullptr);
    EXPECT_EQ(fonts_.getFontData(6)->textureWidth, 1024);
    EXPECT_EQ(fonts_.getFontData(7), nullptr);

    std::string name = "MainFont03";
    EXPECT_EQ(JFontManager::parseMainFontName(name), 3);
    EXPECT_TRUE(name.empty());
    name = "Sub";
    EXPECT_EQ(JFontManager::parseMainFontName(name), 0);
    EXPECT_EQ(JFontManager::formatMainFontName(5), "MainFont05");
    EXPECT_EQ(JFontManager::getFontBaseSize(3), 108.0f);
    EXPECT_EQ(JFontManager::getFontBaseSize(6), 36.0f);
    EXPECT_FLOAT_EQ(JFontManager::getFontScale(1), 1.0f);  // Japanese
    MLSetting::setLangType(kEN);
    EXPECT_FLOAT_EQ(JFontManager::getFontScale(1), 0.933f);
    EXPECT_FLOAT_EQ(JFontManager::getFontScale(-1), 1.0f);

    const int lengths[][2] = {{0, 0},    {0x41, 1}, {0xBF, 1}, {0xC3, 2},
                              {0xE3, 3}, {0xF0, 4}, {0xF8, 5}, {0xFC, 6}};
    for (const auto& l : lengths) EXPECT_EQ(JFontManager::getUtf8Length(std::uint8_t(l[0])), l[1]) << l[0];
    EXPECT_EQ(JFontManager::packCodePoint(0x41), 0x41u);
    EXPECT_EQ(JFontManager::packCodePoint(0x410), 0xD090u);
    EXPECT_EQ(JFontManager::packCodePoint(0x25A0), 0xE296A0u);
    EXPECT_EQ(JFontManager::packCodePoint(0x10000), 0u);
    std::string utf8;
    EXPECT_TRUE(JFontManager::encodeUtf8(0x1F600, utf8));
    EXPECT_EQ(utf8, "\xF0\x9F\x98\x80");
    EXPECT_FALSE(JFontManager::encodeUtf8(0x110000, utf8));
}

}  // namespace

namespace {

class JFontLoadTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        set_.mainFonts[0] = {64, 32, "MainFont00_HD1080_0.g1t", 0, nullptr};
        set_.mainFonts[1] = {64, 32, "MainFont01_HD1080_0.g1t", 0, nullptr};
        JFontManager::setTableSet(2, &set_);
        previousLang_ = MLSetting::getLangType();
        MLSetting::setLangType(2);
        addTexture("MainFont00_HD1080_0.g1t", 64, 32);
    }
    void TearDown() override {
        JFontManager::setTableSet(2, nullptr);
        MLSetting::setLangType(previousLang_);
        UIDrawTest::TearDown();
    }
    JFontTableSet set_;
    int previousLang_ = 0;
};

TEST_F(JFontLoadTest, SlotsLoadTheirPagesFromTheLanguagesFontFolder) {
    JFontManager fonts;
    fonts.createFonts();
    EXPECT_EQ(fonts.getFont(0)->getPath(), "RES:Res_EN/Font/MainFont00_HD1080_0.g1t");
    platform::DebugCapture capture;
    fonts.reloadFonts();
    EXPECT_NE(fonts.getFont(0)->getTexture(), nullptr);
    // A page that is not there leaves its slot empty, with a report.
    EXPECT_EQ(fonts.getFont(1)->getTexture(), nullptr);
    EXPECT_NE(capture.text().find("MainFont01_HD1080_0.g1t"), std::string::npos);
    fonts.getFont(0)->release();
    EXPECT_EQ(fonts.getFont(0)->getTexture(), nullptr);
}

}  // namespace
