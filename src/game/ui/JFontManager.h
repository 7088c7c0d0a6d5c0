// The bitmap fonts of the UI: seven font slots (six main fonts and the sub
// font of styled numerals), glyph tables per language and font, glyph
// look-ups by packed UTF-8 code with the per-language character
// substitutions, and UTF-8 text turned into glyph lists. The glyph tables
// are data made together with the font pages; a language's tables are
// handed to the manager as one set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/QVSingleton.h"
#include "game/ui/JFontData.h"
#include "game/ui/UITexture.h"

namespace brisal {
class QVPrimQuads2D;
}

// One font slot and its page, loaded from the current language's resource
// folder.
class JFont {
public:
    explicit JFont(std::uint32_t number) : number_(number) {}
    virtual ~JFont() = default;
    std::uint32_t getNumber() const { return number_; }
    // Loads "RES:" + the language's resource folder + "Font/" + the file of
    // the slot's record; without a record or a file the slot has no page.
    void initialize();
    void release() { texture_ = UITexture(); }
    // The page, or null when none is loaded.
    vexa::CTexture* getTexture() const;
    // The path the slot loads from, empty without a record.
    std::string getPath() const;

private:
    std::uint32_t number_;
    UITexture texture_;
};

class JFontManager : public brisal::QVSingleton<JFontManager> {
public:
    static constexpr int kFontCount = 7;
    static constexpr int kSubFont = 6;
    static const JFontGlyph kLineBreak;

    JFontManager() = default;
    ~JFontManager() override;

    // The tables of a language type (1..6); null removes them.
    static void setTableSet(int language, const JFontTableSet* tables);

    void createFonts();
    // Loads every slot again (at start and after a language change).
    void reloadFonts();
    void deleteFonts();
    // Null for a number outside 0..6: there are only seven slots.
    JFont* getFont(int number) const;
    // The current language's record; null outside 0..6.
    const JFontData* getFontData(int number) const { return findFontData(number); }
    static const JFontData* findFontData(int number);
    const JFontGlyph* getCharData(int number, std::uint32_t code, int style) const;
    void getCharDataList(const char* text, std::vector<const JFontGlyph*>& out, int number, int style) const;
    // Writes the glyph's rectangle of the font page into quad `k`.
    void spriteWordSlice(std::uint32_t k, brisal::QVPrimQuads2D& quads, int number,
                         const JFontGlyph* glyph) const;

    // "MainFont%02d": the number read (0 when none), and the name cleared.
    static int parseMainFontName(std::string& name);
    static std::string formatMainFontName(int number);
    static int getMainFontNo(int number);
    static float getFontBaseSize(int number);
    static float getFontScale(int style);

    static int getUtf8Length(std::uint8_t lead);
    // Packed code of a code point (0 above 0xFFFF).
    static std::uint32_t packCodePoint(std::uint32_t codePoint);
    // UTF-8 bytes of a code point; false above 0x10FFFF.
    static bool encodeUtf8(std::uint32_t codePoint, std::string& out);
    // The per-language substitutions made before every look-up.
    static std::uint32_t normalize(std::uint32_t code, int language);

private:
    JFont* fonts_[kFontCount] = {};
};
