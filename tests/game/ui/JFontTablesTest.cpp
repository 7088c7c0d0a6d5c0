// The glyph tables the font tool made: sorted, inside their pages, with the
// characters and icon ranges every language needs, and the look-up edge
// cases over them.
#include <gtest/gtest.h>

#include <string>

#include "framework/multilang/MLSetting.h"
#include "game/ui/JFontManager.h"

namespace {

constexpr int kTablesLang = 3;

class JFontTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = MLSetting::getLangType();
        for (int lang = 1; lang < MLSetting::kLangCount; ++lang)
            JFontManager::setTableSet(lang, JFont_generatedTables(lang));
    }
    void TearDown() override {
        for (int lang = 1; lang < MLSetting::kLangCount; ++lang) JFontManager::setTableSet(lang, nullptr);
        MLSetting::setLangType(previous_);
    }
    static std::uint32_t pk(std::uint32_t cp) { return JFontManager::packCodePoint(cp); }
    JFontManager fonts_;
    int previous_ = 0;
};

void checkTable(const JFontData& font, bool sorted) {
    ASSERT_NE(font.glyphs, nullptr);
    ASSERT_GT(font.glyphCount, 0);
    for (int i = 0; i < font.glyphCount; ++i) {
        const JFontGlyph& g = font.glyphs[i];
        SCOPED_TRACE(testing::Message() << font.fileName << " glyph " << i << " code " << g.code);
        EXPECT_LE(g.x + g.width, font.textureWidth);
        EXPECT_LE(g.y + g.height, font.textureHeight);
        EXPECT_EQ(g.kind, 0);
        EXPECT_GT(g.advance, 0);
        if (sorted && i > 0) EXPECT_LT(font.glyphs[i - 1].code, g.code);
    }
}

TEST_F(JFontTablesTest, EveryTableIsSortedAndInsideItsPage) {
    for (int lang = 1; lang < MLSetting::kLangCount; ++lang) {
        SCOPED_TRACE(lang);
        const JFontTableSet* set = JFont_generatedTables(lang);
        ASSERT_NE(set, nullptr);
        for (const JFontData& f : set->mainFonts) checkTable(f, true);
        for (const JFontData& f : set->subStyles) checkTable(f, false);
        EXPECT_EQ(std::string(set->subFont.fileName), "SubFont_hd1080.g1t");
        EXPECT_EQ(set->mainFonts[5].glyphCount, 95);
    }
}

TEST_F(JFontTablesTest, LookUpsFindTheCharactersAndIconRangesOfEachLanguage) {
    struct Row {
        int lang;
        int font;
        std::uint32_t code;
        int style;
        bool found;
    };
    const Row rows[] = {
        {kTablesLang, 0, 'A', -1, true},
        {2, 1, '~', -1, true},
        {2, 0, 0x7F, -1, false},
        {kTablesLang, 0, pk(0x25A0), -1, true},
        // Button icons: style 0 has 48 in Japanese, 30 elsewhere.
        {kTablesLang, 0, pk(0x043F), -1, true},
        {2, 0, pk(0x043F), -1, false},
        {2, 0, pk(0x042D), -1, true},
        {2, 1, pk(0x045F), -1, true},
        {2, 0, pk(0x04FD), -1, true},
        {2, 0, pk(0x04FE), -1, false},
        // Keys 0..105 and 120..126.
        {2, 0, pk(0x0514 + 105), -1, true},
        {2, 0, pk(0x0514 + 106), -1, false},
        {2, 0, pk(0x0514 + 126), -1, true},
        // Digit fonts and sub-font styles.
        {2, 2, '7', -1, true},
        {2, 4, 'A', -1, false},
        {kTablesLang, 6, '7', 9, true},
        {kTablesLang, 6, '+', 9, false},
        {kTablesLang, 6, '.', 13, true},
        {kTablesLang, 6, '7', -1, false},
        {kTablesLang, 6, '7', 17, false},
        {kTablesLang, 7, 'A', -1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lang << " " << r.font << " " << r.code << " " << r.style);
        MLSetting::setLangType(r.lang);
        const JFontGlyph* g = fonts_.getCharData(r.font, r.code, r.style);
        EXPECT_EQ(g != nullptr, r.found);
        if (g) EXPECT_EQ(g->code, r.code);
    }
}

TEST_F(JFontTablesTest, SubFontStylesHoldTheirCharacterSets) {
    const char* const sets[3] = {"0123456789+-/*:%", "0123456789", "0123456789+-/*:%."};
    const int styleSet[17] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, -1, -1, -1, 2, 1, 1, 1};
    const JFontTableSet* set = JFont_generatedTables(kTablesLang);
    for (int s = 0; s < 17; ++s) {
        SCOPED_TRACE(s);
        std::string chars;
        for (int i = 0; i < set->subStyles[s].glyphCount; ++i)
            chars += char(set->subStyles[s].glyphs[i].code);
        if (styleSet[s] >= 0) EXPECT_EQ(chars, sets[styleSet[s]]);
    }
    EXPECT_EQ(set->subStyles[10].glyphCount, 12);
    EXPECT_EQ(set->subStyles[12].glyphCount, 11);
}

}  // namespace
