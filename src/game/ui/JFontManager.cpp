#include "game/ui/JFontManager.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Assert.h"
#include "framework/multilang/MLSetting.h"
#include "framework/prim/QVPrimLists2D.h"
#include "game/ui/UIImageLoad.h"

namespace {

constexpr char kResourceMount[] = "RES:";

// Language types.
constexpr int kTC = 1, kEN = 2, kKR = 4, kSC = 5, kFR = 6;

const JFontTableSet* g_fontTables[MLSetting::kLangCount] = {};

const JFontTableSet* currentTables() {
    const int lang = MLSetting::getLangType();
    return lang >= 0 && lang < MLSetting::kLangCount ? g_fontTables[lang] : nullptr;
}

std::uint32_t packed(const char* utf8) {
    std::uint32_t code = 0;
    for (; *utf8; ++utf8) code = (code << 8) | std::uint8_t(*utf8);
    return code;
}

}  // namespace

std::string JFont::getPath() const {
    const JFontData* data = JFontManager::findFontData(int(number_));
    if (!data || !data->fileName) return {};
    return std::string(kResourceMount) + MLSetting::getResFolder() + "Font/" + data->fileName;
}

void JFont::initialize() {
    const std::string path = getPath();
    if (path.empty()) {
        vexa::ReportAssertion(__FILE__, __LINE__, "JFont::initialize");
        return;
    }
    // The resource layer puts "RES:" in front of what it is given.
    texture_ = UI_loadTexture(path.c_str() + std::strlen(kResourceMount), 0);
    if (!texture_.getTexture())
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "JFont::initialize", "font not loaded: %s",
                                   path.c_str());
}

vexa::CTexture* JFont::getTexture() const { return texture_.getTexture(); }

const JFontGlyph JFontManager::kLineBreak{0, 0, 0, 0, 0, 0, 0, 0, 1, 0};

JFontManager::~JFontManager() { deleteFonts(); }

void JFontManager::setTableSet(int language, const JFontTableSet* tables) {
    if (language >= 0 && language < MLSetting::kLangCount) g_fontTables[language] = tables;
}

void JFontManager::createFonts() {
    for (int i = 0; i < kFontCount; ++i)
        if (!fonts_[i]) fonts_[i] = new JFont(std::uint32_t(i));
}

void JFontManager::reloadFonts() {
    for (JFont* f : fonts_) {
        if (!f) continue;
        f->release();
        f->initialize();
    }
}

void JFontManager::deleteFonts() {
    for (JFont*& f : fonts_) {
        delete f;
        f = nullptr;
    }
}

JFont* JFontManager::getFont(int number) const {
    return number >= 0 && number < kFontCount ? fonts_[number] : nullptr;
}

const JFontData* JFontManager::findFontData(int number) {
    const JFontTableSet* set = currentTables();
    if (!set || number < 0 || number >= kFontCount) return nullptr;
    return number == kSubFont ? &set->subFont : &set->mainFonts[number];
}

std::uint32_t JFontManager::normalize(std::uint32_t code, int language) {
    if (code == packed("\u200B")) return ' ';
    if (language == kKR) {
        if (code == packed("\uFF5E")) return '~';
        if (code == packed("\u00B7") || code == packed("\u30FB")) return packed("\u318D");
    }
    if (language == kEN || language == kFR) {
        if (code == packed("\u2018") || code == packed("\u2019")) return '\'';
        if (code == packed("\u201C") || code == packed("\u201D")) return '"';
    }
    if (language == kTC && code == packed("\u30FB")) return packed("\u2027");
    return code;
}

const JFontGlyph* JFontManager::getCharData(int number, std::uint32_t code, int style) const {
    if (number < 0) return nullptr;
    const JFontTableSet* set = currentTables();
    if (!set) return nullptr;
    code = normalize(code, MLSetting::getLangType());
    if (number < kSubFont) {
        const JFontData& font = set->mainFonts[number];
        if (!font.glyphs || font.glyphCount == 0) return nullptr;
        int low = 0, high = int(font.glyphCount) - 1;
        while (high > low) {
            const int mid = (low + high) / 2;
            const std::uint32_t c = font.glyphs[mid].code;
            if (c == code) return &font.glyphs[mid];
            if (c < code)
                low = mid + 1;
            else
                high = mid - 1;
        }
        return font.glyphs[low].code == code ? &font.glyphs[low] : nullptr;
    }
    if (number == kSubFont) {
        if (style < 0 || style >= JFontTableSet::kSubStyleCount) {
            getMainFontNo(style);
            return nullptr;
        }
        const JFontData& table = set->subStyles[style];
        for (int i = 0; table.glyphs && i < table.glyphCount; ++i)
            if (table.glyphs[i].code == code) return &table.glyphs[i];
    }
    return nullptr;
}

void JFontManager::getCharDataList(const char* text, std::vector<const JFontGlyph*>& out, int number,
                                   int style) const {
    if (!text) return;
    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    bool escape = false;
    while (*p) {
        int n = getUtf8Length(*p);
        std::uint32_t code = 0;
        // A sequence cut short by the end of the text stops there.
        int i = 0;
        for (; i < n && p[i]; ++i) code = (code << 8) | p[i];
        p += i;
        if (i < n) break;
        if (escape) {
            escape = false;
            if (code == 'n') {
                out.push_back(&kLineBreak);
                continue;
            }
        } else if (code == '\\') {
            escape = true;
            continue;
        }
        if (code == '\n') {
            out.push_back(&kLineBreak);
            continue;
        }
        if (const JFontGlyph* g = getCharData(number, code, style)) {
            out.push_back(g);
            continue;
        }
        if (style != -1) continue;
        const JFontGlyph* fallback = getCharData(0, packed("\u25A0"), -1);
        if (!fallback) fallback = getCharData(0, ' ', -1);
        if (fallback) out.push_back(fallback);
    }
}

void JFontManager::spriteWordSlice(std::uint32_t k, brisal::QVPrimQuads2D& quads, int number,
                                   const JFontGlyph* glyph) const {
    if (!glyph) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "JFontManager::spriteWordSlice", "ElemDataEmpty!!!!!");
        return;
    }
    const JFontData* font = getFontData(number);
    if (!font || font->textureWidth == 0 || font->textureHeight == 0) return;
    const float w = float(font->textureWidth), h = float(font->textureHeight);
    const float uv0[2] = {float(glyph->x) / w, float(glyph->y) / h};
    const float uv1[2] = {float(glyph->x + glyph->width) / w, float(glyph->y + glyph->height) / h};
    quads.setQuadUV(k, uv0, uv1);
}

int JFontManager::parseMainFontName(std::string& name) {
    int number = 0;
    if (std::sscanf(name.c_str(), "MainFont%02d", &number) != 1) number = 0;
    name.clear();
    return number;
}

std::string JFontManager::formatMainFontName(int number) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "MainFont%02d", number);
    return buffer;
}

int JFontManager::getMainFontNo(int number) {
    if (number < 0 || number > 5) vexa::ReportAssertion(__FILE__, __LINE__, "getMainFontNo");
    return number;
}

float JFontManager::getFontBaseSize(int number) { return number >= 2 && number <= 4 ? 108.0f : 36.0f; }

float JFontManager::getFontScale(int style) {
    if (style < 0 || style >= JFontTableSet::kSubStyleCount) return 1.0f;
    const int lang = MLSetting::getLangType();
    const bool narrowOne = lang == kTC || lang == kEN || lang == kKR || lang == kFR;
    switch (style) {
        case 1:
            return narrowOne ? 0.933f : 1.0f;
        case 3:
            return 0.923f;
        case 5:
            return 0.909f;
        default:
            return 1.0f;
    }
}

int JFontManager::getUtf8Length(std::uint8_t lead) {
    if (lead == 0) return 0;
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    return 6;
}

std::uint32_t JFontManager::packCodePoint(std::uint32_t cp) {
    if (cp >= 1 && cp <= 0x7F) return cp;
    if (cp >= 0x80 && cp <= 0x7FF) return ((0xC0 | (cp >> 6)) << 8) | (0x80 | (cp & 0x3F));
    if (cp >= 0x800 && cp <= 0xFFFF)
        return ((0xE0 | (cp >> 12)) << 16) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) | (0x80 | (cp & 0x3F));
    return 0;
}

bool JFontManager::encodeUtf8(std::uint32_t cp, std::string& out) {
    if (cp > 0x10FFFF) return false;
    if (cp <= 0x7F) {
        out += char(cp);
    } else if (cp <= 0x7FF) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp <= 0xFFFF) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return true;
}
