#pragma once
// A synthetic font for text tests: every glyph of font 0 (printable ASCII,
// a few Japanese characters, the icons of style 2, some key icons and the
// fallback square) is 10 x 20 pixels with an advance of 12, so at size 1.5
// (glyph scale 1) a glyph moves the pen by exactly 12.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/multilang/MLSetting.h"
#include "game/ui/JFontManager.h"
#include "game/ui/JText.h"

namespace jtext {

constexpr int kTC = 1, kEN = 2, kJP = 3, kKR = 4;

inline std::uint32_t packed(std::uint32_t cp) { return JFontManager::packCodePoint(cp); }

struct SyntheticFont {
    std::vector<JFontGlyph> glyphs;
    JFontTableSet set;

    SyntheticFont() {
        std::vector<std::uint32_t> cps;
        for (std::uint32_t c = 0x20; c <= 0x7E; ++c) cps.push_back(c);
        for (std::uint32_t c : {0x3001u, 0x3002u, 0x300Cu, 0x300Du, 0x3042u, 0x3044u, 0x25A0u})
            cps.push_back(c);
        for (std::uint32_t n = 0; n < 48; ++n) cps.push_back(0x04D8 + n);
        for (std::uint32_t n : {0u, 5u, 105u, 120u, 126u}) cps.push_back(0x0514 + n);
        for (std::uint32_t cp : cps) {
            JFontGlyph g;
            g.code = packed(cp);
            g.x = std::uint16_t(glyphs.size() % 32 * 10);
            g.y = std::uint16_t(glyphs.size() / 32 * 20);
            g.width = 10;
            g.height = 20;
            g.advance = 12;
            glyphs.push_back(g);
        }
        std::sort(glyphs.begin(), glyphs.end(),
                  [](const JFontGlyph& a, const JFontGlyph& b) { return a.code < b.code; });
        set.mainFonts[0] = {512, 512, "MainFont00_HD1080_0.g1t", std::uint16_t(glyphs.size()), glyphs.data()};
    }
};

// Installs the synthetic font for every language and keeps a font manager.
class FontScope {
public:
    FontScope() {
        previousLang_ = MLSetting::getLangType();
        for (int lang = 1; lang < MLSetting::kLangCount; ++lang) JFontManager::setTableSet(lang, &font_.set);
        fonts_.createFonts();
    }
    ~FontScope() {
        for (int lang = 1; lang < MLSetting::kLangCount; ++lang) JFontManager::setTableSet(lang, nullptr);
        MLSetting::setLangType(previousLang_);
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    SyntheticFont font_;
    JFontManager fonts_;
    int previousLang_ = 0;
};

// The text's lines as strings of the placed characters (ASCII shown as is,
// anything else as '*').
inline std::vector<std::string> lines(JText& text) {
    text.build();
    std::vector<std::string> out;
    for (const JText::Placement& p : text.getPlacements()) {
        if (out.size() <= p.line) out.resize(p.line + 1u);
        out[p.line] += p.code < 0x80 ? char(p.code) : '*';
    }
    out.resize(std::max<std::size_t>(out.size(), text.getLastLineNo() + 1u));
    return out;
}

}  // namespace jtext
