#include "game/ui/JText.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/Assert.h"
#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "framework/prim/QVPrimLists2D.h"
#include "game/data/TextData.h"
#include "game/input/KeyAssignManager.h"
#include "game/ui/JFontManager.h"

namespace {

constexpr int kLangTC = 1, kLangEN = 2, kLangKR = 4, kLangSC = 5, kLangFR = 6;
constexpr std::size_t kFormatBuffer = 256;
constexpr std::size_t kMaxTagChars = 9;

bool wordLanguage(int lang) { return lang == kLangEN || lang == kLangKR || lang == kLangFR; }

// UTF-8 bytes of a code point packed big-endian.
constexpr std::uint32_t pk(std::uint32_t cp) {
    return cp <= 0x7F ? cp
           : cp <= 0x7FF
               ? ((0xC0 | (cp >> 6)) << 8) | (0x80 | (cp & 0x3F))
               : ((0xE0 | (cp >> 12)) << 16) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) | (0x80 | (cp & 0x3F));
}

constexpr std::uint32_t kNoLineStart[] = {
    ' ',        '!',        '\'',       ')',        ',',        '.',        '?',
    '}',        pk(0x2019), pk(0x201D), pk(0x266A), pk(0x3001), pk(0x3002), pk(0x3009),
    pk(0x300B), pk(0x300D), pk(0x300F), pk(0x3011), pk(0x3015), pk(0xFF01), pk(0xFF09),
    pk(0xFF0C), pk(0xFF1F), pk(0xFF3D), pk(0xFF5D),
};
constexpr std::uint32_t kOpeningBrackets[] = {pk(0x3008), pk(0x300A), pk(0x300C), pk(0x300E), pk(0x3010),
                                              pk(0x3014), pk(0xFF08), pk(0xFF3B), pk(0xFF5B)};

struct NamedColor {
    char name[3];
    std::uint8_t r, g, b;
};
constexpr NamedColor kNamedColors[] = {
    {"BK", 0, 0, 0},       {"RE", 200, 0, 0},     {"GR", 0, 106, 70},   {"BL", 80, 80, 240},
    {"R1", 255, 80, 80},   {"G1", 10, 240, 0},    {"P1", 240, 70, 130}, {"YL", 255, 255, 0},
    {"EG", 1, 185, 96},    {"BR", 247, 244, 203}, {"Y2", 235, 130, 0},  {"YG", 150, 230, 105},
    {"G2", 177, 253, 115},
};

JText::QuickMenuQuery g_quickMenu = nullptr;

int hexDigit(std::uint32_t c, bool upperToo) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (upperToo && c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

// One colour component from two characters; a pair that is not all hex
// digits gives 0.
std::uint32_t hexPair(std::uint32_t a, std::uint32_t b, bool upperToo) {
    const int hi = hexDigit(a, upperToo), lo = hexDigit(b, upperToo);
    return hi < 0 || lo < 0 ? 0u : std::uint32_t(hi * 16 + lo);
}

void replaceAll(std::string& text, const char* from, const char* to) {
    const std::size_t n = std::strlen(from), m = std::strlen(to);
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + m))
        text.replace(at, n, to);
}

std::string utf8(std::uint32_t cp) {
    std::string out;
    JFontManager::encodeUtf8(cp, out);
    return out;
}

}  // namespace

// ---- construction and setters -----------------------------------------------------

JText::JText(std::uint32_t fontNumber) : matrix_(Matrix4::identity()), font_(fontNumber) {}

JText::~JText() = default;

void JText::setQuickMenuQuery(QuickMenuQuery query) { g_quickMenu = query; }

void JText::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    dirty_ = 1;
}

void JText::setTextFromXml(const tinyxml2::XMLElement* element) {
    if (const char* v = element ? element->Attribute("text") : nullptr) setText(v);
}

void JText::setStringId(std::uint32_t id) { setText(TextData::getStr(id)); }

void JText::setStringIdFormat(std::uint32_t id, ...) {
    va_list args;
    va_start(args, id);
    if (id >= kDirectTextFirst && id <= kDirectTextLast) {
        const char* direct = va_arg(args, const char*);
        va_end(args);
        setText(direct ? direct : "");
        return;
    }
    char buffer[kFormatBuffer];
    const int n = std::vsnprintf(buffer, sizeof buffer, TextData::getStr(id), args);
    va_end(args);
    if (n >= 0) setText(buffer);
}

void JText::setStringIdFormatId(std::uint32_t formatId, std::uint32_t argumentId) {
    const char* argument = TextData::getStr(argumentId);
    if (formatId >= kDirectTextFirst && formatId <= kDirectTextLast) return setText(argument);
    if (!*argument) return setText(TextData::getStr(formatId));
    char buffer[kFormatBuffer];
    if (std::snprintf(buffer, sizeof buffer, TextData::getStr(formatId), argument) >= 0) setText(buffer);
}

void JText::setStringIdFormatId2(std::uint32_t formatId, std::uint32_t first, std::uint32_t second) {
    const char* a = TextData::getStr(first);
    const char* b = TextData::getStr(second);
    if (!*a) return setText(TextData::getStr(formatId));
    char buffer[kFormatBuffer];
    const int n = *b ? std::snprintf(buffer, sizeof buffer, TextData::getStr(formatId), a, b)
                     : std::snprintf(buffer, sizeof buffer, TextData::getStr(formatId), a);
    if (n >= 0) setText(buffer);
}

void JText::setNumber(std::int32_t value, bool sign) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, sign ? "%+d" : "%d", value);
    setText(buffer);
}

void JText::setNumber(float value, bool sign) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, sign ? "%+f" : "%f", double(value));
    setText(buffer);
}

void JText::setMainFontNo(std::uint32_t number) {
    JFontManager::getMainFontNo(int(number));
    font_ = number;
    style_ = -1;
}

void JText::setSubFontNo(std::int32_t style) {
    if (style == -1) return;
    font_ = JFontManager::kSubFont;
    style_ = style;
}

namespace {
template <class T>
void change(T& field, T value, std::uint8_t& dirty) {
    if (field == value) return;
    field = value;
    dirty = 1;
}
}  // namespace

void JText::setScale(float size) { change(size_, size, dirty_); }
void JText::setAlignH(std::uint32_t align) {
    if (align <= 2) change(alignH_, align, dirty_);
}
void JText::setAlignV(std::uint32_t align) {
    if (align <= 2) change(alignV_, align, dirty_);
}
void JText::setMaxWidth(float width) { change(maxWidth_, width, dirty_); }
void JText::setMaxCharsPerLine(std::int32_t count) { change(maxChars_, count, dirty_); }
void JText::setLineSpace(float space) { change(lineSpace_, space, dirty_); }
void JText::setLetterSpace(float space) {
    letterSpace_ = space;
    dirty_ = 1;
}
void JText::setPosZ(float z) { change(z_, z, dirty_); }
void JText::setTagEnable(bool on) { change(tagsEnabled_, std::uint8_t(on ? 1 : 0), dirty_); }
void JText::setKeepDefaultIcons(bool on) { change(keepDefaultIcons_, std::uint8_t(on ? 1 : 0), dirty_); }

// ---- look-ups -----------------------------------------------------------------------

bool JText::namedColor(const char name[2], std::uint32_t& rgb) {
    for (const NamedColor& c : kNamedColors)
        if (c.name[0] == name[0] && c.name[1] == name[1]) {
            rgb = std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16;
            return true;
        }
    return false;
}

bool JText::isIconCode(std::uint32_t c) {
    return (c >= 53392 && c <= 53439) || (c >= 53634 && c <= 53681) || (c >= 54168 && c <= 54215) ||
           (c >= 54420 && c <= 54931);
}

bool JText::isNoLineStart(std::uint32_t c) {
    return std::find(std::begin(kNoLineStart), std::end(kNoLineStart), c) != std::end(kNoLineStart);
}

float JText::scale() const { return JFontManager::getFontScale(style_) * size_ * 1.0f; }

float JText::glyphScale() const { return scale() * 24.0f / JFontManager::getFontBaseSize(int(font_)); }

float JText::penAdvance(const Placement& p) const {
    return letterSpace_ * scale() + float(std::int16_t(std::int32_t(p.advance) & 0xFFFF)) * glyphScale();
}

// ---- build ---------------------------------------------------------------------------

void JText::build() {
    expanded_ = text_;
    placements_.clear();
    glyphs_.clear();
    wordWidths_.clear();
    wordOf_.clear();
    expandTags(expanded_);
    if (const JFontManager* fonts = JFontManager::getInstance())
        fonts->getCharDataList(expanded_.c_str(), glyphs_, int(font_), style_);
    walkGlyphs();
    setUpPrim();
    buildLines();
    setTextAlign(alignH_, alignV_);
    calcSize(width_, height_);
    dirty_ = 0;
}

void JText::walkGlyphs() {
    const int lang = MLSetting::getLangType();
    std::uint32_t colour = color_;
    std::uint32_t line = 0;
    std::uint32_t count = 0;
    bool inTag = false;
    std::uint32_t tag[kMaxTagChars];
    std::size_t tagLength = 0;
    bool newWord = true;
    const std::size_t n = glyphs_.size();
    auto codeAt = [&](std::size_t i) { return i < n ? glyphs_[i]->code : 0u; };

    for (std::size_t i = 0; i < n; ++i) {
        const JFontGlyph* g = glyphs_[i];
        if (g->kind == 1) {
            ++line;
            count = 0;
            newWord = true;
            continue;
        }
        const std::uint32_t c = g->code;
        if (tagsEnabled_) {
            if (!inTag && c == '<') {
                struct Name {
                    const char* text;
                    std::size_t length;
                } static constexpr kNames[] = {{"CR", 2}, {"CL", 4}, {"#", 7},
                                               {"CS", 2}, {"IM", 4}, {"RG", 2}};
                for (const Name& name : kNames) {
                    bool match = true;
                    for (std::size_t k = 0; name.text[k]; ++k)
                        match = match && codeAt(i + 1 + k) == std::uint8_t(name.text[k]);
                    if (match && codeAt(i + 1 + name.length) == '>') {
                        inTag = true;
                        tagLength = 0;
                        break;
                    }
                }
                if (inTag) continue;
            } else if (!inTag && c == '[') {
                for (std::size_t len : {std::size_t(6), std::size_t(8)}) {
                    bool hex = codeAt(i + 1 + len) == ']';
                    for (std::size_t k = 1; hex && k <= len; ++k) hex = hexDigit(codeAt(i + k), false) >= 0;
                    if (hex) {
                        inTag = true;
                        tagLength = 0;
                        break;
                    }
                }
                if (inTag) continue;
            } else if (inTag && c == '>') {
                inTag = false;
                if (tagLength >= 2 && tag[0] == 'C' && tag[1] == 'R') {
                    const bool always = wordLanguage(lang);
                    const bool suppressed =
                        maxChars_ >= 1 && (count == 0 || count % std::uint32_t(maxChars_) == 0);
                    if (always || !suppressed) {
                        ++line;
                        newWord = true;
                    }
                    count = 0;
                } else if (tagLength >= 4 && tag[0] == 'C' && tag[1] == 'L') {
                    const char name[2] = {char(tag[2]), char(tag[3])};
                    std::uint32_t rgb = color_ & 0x00FFFFFF;
                    if (!(name[0] == 'N' && name[1] == 'R')) namedColor(name, rgb);
                    colour = (colour & 0xFF000000u) | rgb;
                } else if (tagLength >= 1 && tag[0] == '#') {
                    std::uint32_t digits[6] = {};
                    for (std::size_t k = 0; k < 6; ++k) digits[k] = 1 + k < tagLength ? tag[1 + k] : 0;
                    const std::uint32_t r = hexPair(digits[0], digits[1], true);
                    const std::uint32_t gg = hexPair(digits[2], digits[3], true);
                    const std::uint32_t b = hexPair(digits[4], digits[5], true);
                    colour = (colour & 0xFF000000u) | r | gg << 8 | b << 16;
                }
                continue;
            } else if (inTag && c == ']') {
                inTag = false;
                if (tagLength == 6 || tagLength == 8) {
                    const std::uint32_t r = hexPair(tag[0], tag[1], false);
                    const std::uint32_t gg = hexPair(tag[2], tag[3], false);
                    const std::uint32_t b = hexPair(tag[4], tag[5], false);
                    const std::uint32_t a = tagLength == 8 ? hexPair(tag[6], tag[7], false) : colour >> 24;
                    colour = r | gg << 8 | b << 16 | a << 24;
                }
                continue;
            } else if (inTag) {
                if (tagLength < kMaxTagChars) tag[tagLength++] = c;
                continue;
            }
        }
        // A character of the line.
        if (maxChars_ < 1 || count < std::uint32_t(maxChars_) || !isNoLineStart(c)) ++count;
        Placement p;
        p.code = c;
        p.glyph = std::uint32_t(i);
        p.color = colour;
        p.left = float(g->offsetX);
        p.top = float(g->offsetY);
        p.right = p.right2 = float(g->offsetX + g->width);
        p.bottom = float(g->offsetY + g->height);
        p.advance = float(std::int16_t(g->advance & 0xFFFF));
        p.line = std::uint16_t(line);
        placements_.push_back(p);
        if (wordLanguage(lang)) {
            if (c == ' ' || c == '/' || newWord) wordWidths_.push_back(0.0f);
            if (c != ' ') wordWidths_.back() += penAdvance(p);
            wordOf_.push_back(std::uint32_t(wordWidths_.size() - 1));
        }
        newWord = false;
    }
    walkLines_ = line;
}

// Icon tags: logical buttons per tag number (up to four; -1 ends), the
// icons of physical pad buttons, and the default icons.
namespace {

constexpr int kGlobalIconStyle = 2;
constexpr std::uint32_t kStickKeysFromConfigMode = 6;
constexpr std::uint32_t kConfiguredStickTags[4] = {38, 40, 37, 39};
constexpr std::uint32_t kIconStyleBase[3] = {0x0410, 0x0442, 0x04D8};
constexpr std::uint32_t kKeyIconBase = 0x0514;

struct TagButtons {
    int buttons[4];
};

TagButtons buttonsOfTag(int n) {
    switch (n) {
        case 0:
        case 1:
        case 21:
        case 90:
        case 91:
            return {{2, -1, -1, -1}};
        case 2:
        case 3:
        case 92:
        case 93:
            return {{1, -1, -1, -1}};
        case 4:
        case 5:
        case 94:
        case 95:
            return {{0, -1, -1, -1}};
        case 6:
        case 7:
        case 96:
        case 97:
            return {{3, -1, -1, -1}};
        case 8:
        case 98:
            return {{12, 13, -1, -1}};
        case 9:
        case 99:
            return {{14, 15, -1, -1}};
        case 10:
            return {{12, 13, 14, 15}};
        case 11:
        case 12:
            return {{4, -1, -1, -1}};
        case 13:
        case 14:
            return {{5, -1, -1, -1}};
        case 15:
        case 16:
            return {{7, -1, -1, -1}};
        case 17:
        case 18:
            return {{8, -1, -1, -1}};
        case 19:
            return {{11, -1, -1, -1}};
        case 20:
            return {{10, -1, -1, -1}};
        case 22:
            return {{13, -1, -1, -1}};
        case 23:
            return {{12, -1, -1, -1}};
        case 24:
            return {{14, -1, -1, -1}};
        case 25:
            return {{15, -1, -1, -1}};
        case 28:
            return {{6, -1, -1, -1}};
        case 29:
            return {{9, -1, -1, -1}};
        default:
            return {{-1, -1, -1, -1}};
    }
}

int iconOfPadButton(std::int32_t physical) {
    static constexpr int kIcons[16] = {4, 2, 0, 6, 11, 14, 28, 15, 18, 29, 20, 19, -1, -1, 24, 25};
    return physical >= 0 && physical < 16 ? kIcons[physical] : -1;
}

std::string iconText(int icon) { return utf8(kIconStyleBase[kGlobalIconStyle] + std::uint32_t(icon)); }

std::string keyTag(std::int32_t number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "<PCKEY%03d>", number);
    return buffer;
}

}  // namespace

void JText::expandTags(std::string& text) const {
    replaceAll(text, "<RG>", "R");
    replaceAll(text, "^00", "<CR>");
    const bool pad = brisal::QVInputManager::isPadConnected();
    if (!pad) {
        if (text == "LB")
            text = "<IM11>";
        else if (text == "RB")
            text = "<IM15>";
        else if (text == "LT")
            text = "<IM13>";
        else if (text == "RT")
            text = "<IM17>";
    }
    const bool quickMenu = g_quickMenu && g_quickMenu();
    const bool circleDecide = brisal::QVInputManager::isCircleDecide();
    auto defaultIcon = [&](int n) {
        if (n >= 90) return n - 90;
        if (!circleDecide && (n == 0 || n == 1)) return 2;
        if (!circleDecide && (n == 2 || n == 3)) return 0;
        return n;
    };
    auto replacement = [&](int n) -> std::string {
        if (quickMenu) return iconText(defaultIcon(n));
        const TagButtons tb = buttonsOfTag(n);
        const bool padAssignable = n >= 90 ? n <= 97 : !(n >= 8 && n <= 10) && !(n >= 22 && n <= 25);
        if (pad) {
            if (!padAssignable || keepDefaultIcons_) return iconText(defaultIcon(n));
            std::string out;
            for (int b : tb.buttons)
                if (b >= 0)
                    if (const int icon = iconOfPadButton(brisal::QVInputManager::getPadCode(b)); icon >= 0)
                        out += iconText(icon);
            return out.empty() ? iconText(defaultIcon(n)) : out;
        }
        std::string keys, mice;
        if (n == 26 || n == 27) {
            std::int32_t codes[4];
            const KeyAssignManager* assign = KeyAssignManager::getInstance();
            if (n == 26 && assign && brisal::QVInputManager::getKeyAssignMode() == kStickKeysFromConfigMode) {
                // This screen's left-stick keys are the configured ones of
                // up, down, left and right.
                for (int k = 0; k < 4; ++k)
                    codes[k] = std::int32_t(
                        assign->getValidKeyAssignCode(kConfiguredStickTags[k], KeyAssignManager::kKeyboard));
            } else if (n == 26) {
                brisal::QVInputManager::getLeftStickKeyboardCodes(codes);
            } else {
                brisal::QVInputManager::getRightStickKeyboardCodes(codes);
            }
            for (std::int32_t k : codes)
                if (k >= 0 && k <= 105) keys += keyTag(k);
            if (keys.empty()) mice = keyTag(126);
        } else {
            for (int b : tb.buttons) {
                if (b < 0) continue;
                if (const std::int32_t k = brisal::QVInputManager::getKeyboardCode(b); k >= 0 && k <= 105)
                    keys += keyTag(k);
            }
            for (int b : tb.buttons) {
                if (b < 0) continue;
                if (const std::int32_t m = brisal::QVInputManager::getMouseCode(b); m >= 0 && m <= 4)
                    mice += keyTag(120 + m);
            }
        }
        return keys.empty() && mice.empty() ? iconText(defaultIcon(n)) : keys + mice;
    };
    for (int first : {0, 90}) {
        const int last = first == 0 ? 47 : 99;
        for (int n = first; n <= last && text.find("<IM") != std::string::npos; ++n) {
            char tag[8];
            std::snprintf(tag, sizeof tag, "<IM%02d>", n);
            for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
                const std::string with = replacement(n);
                text.replace(at, 6, with);
                at += with.size();
            }
        }
    }
    for (int n = 0; n <= 129 && text.find("<PCKEY") != std::string::npos; ++n) {
        const std::string tag = keyTag(n);
        const std::string with = utf8(kKeyIconBase + std::uint32_t(n));
        replaceAll(text, tag.c_str(), with.c_str());
    }
}

// ---- lines and positions ----------------------------------------------------------------

void JText::buildLines() {
    const int lang = MLSetting::getLangType();
    const bool words = wordLanguage(lang);
    // The count limit wraps Chinese and Japanese only.
    const bool countLanguage = !words;
    const float maxWidth = std::trunc(maxWidth_) > 0.0f ? maxWidth_ : 0.0f;
    lineWidths_.clear();
    float x = 0.0f;
    std::uint32_t extra = 0, chars = 0;
    std::int64_t current = -1;
    bool breakAfter = false;
    const std::size_t n = placements_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Placement& p = placements_[i];
        const std::uint32_t walkLine = p.line;
        std::uint32_t line = walkLine + extra;
        const bool first = std::int64_t(line) != current;
        const float advance = penAdvance(p);
        bool wrap = false;
        if (!first && breakAfter) wrap = true;
        breakAfter = false;
        if (!wrap && !first && maxWidth > 0.0f && !words) {
            if (std::trunc(x + advance) > maxWidth) {
                wrap = !isNoLineStart(p.code);
            } else if (std::find(std::begin(kOpeningBrackets), std::end(kOpeningBrackets), p.code) !=
                           std::end(kOpeningBrackets) &&
                       i + 1 < n && placements_[i + 1].line == walkLine &&
                       std::trunc(x + advance + penAdvance(placements_[i + 1])) > maxWidth) {
                wrap = true;
            }
        }
        if (!wrap && !first && maxChars_ >= 1 && countLanguage && chars >= std::uint32_t(maxChars_) &&
            !isNoLineStart(p.code))
            wrap = true;
        if (wrap) ++extra, ++line;
        if (std::int64_t(line) != current) {
            if (current >= 0) {
                if (lineWidths_.size() <= std::size_t(current))
                    lineWidths_.resize(std::size_t(current) + 1, 0.0f);
                lineWidths_[std::size_t(current)] = x;
            }
            current = line;
            x = 0.0f;
            chars = 0;
        }
        p.line = std::uint16_t(line);
        x += advance;
        ++chars;
        if (words && maxWidth > 0.0f && (p.code == ' ' || p.code == '/') && i + 1 < n &&
            placements_[i + 1].line == walkLine) {
            const float next = wordOf_.size() > i ? wordWidths_[wordOf_[i]] : 0.0f;
            if (x + next > maxWidth) breakAfter = true;
        }
    }
    if (current >= 0) {
        if (lineWidths_.size() <= std::size_t(current)) lineWidths_.resize(std::size_t(current) + 1, 0.0f);
        lineWidths_[std::size_t(current)] = x;
    }
    lastLine_ = walkLines_ + extra;
}

void JText::applyAlign() {
    if (!placements_.empty()) setTextAlign(alignH_, alignV_);
}

void JText::setTextAlign(std::uint32_t alignH, std::uint32_t alignV) {
    if (!prim_) return;
    const int lang = MLSetting::getLangType();
    float yShift = -4.0f;
    if (font_ != JFontManager::kSubFont) {
        if (lang == kLangTC)
            yShift = -5.0f;
        else if (lang == kLangSC)
            yShift = -2.0f;
        else if (lang == kLangKR)
            yShift = font_ == 1 ? -2.0f : font_ == 3 ? -3.0f : -4.0f;
    }
    const float gs = glyphScale();
    const float lineHeight = (JFontManager::getFontBaseSize(int(font_)) + 1.5f * lineSpace_) * gs;
    float pen = 0.0f;
    std::int64_t line = -1;
    float minTop = 0, maxBottom = 0, sumY = 0;
    struct Quad {
        float p[4][3];
    };
    std::vector<Quad> quads(placements_.size());
    for (std::size_t i = 0; i < placements_.size(); ++i) {
        const Placement& p = placements_[i];
        if (p.line != line) {
            line = p.line;
            float width = 0.0f;
            if (std::size_t(line) < lineWidths_.size())
                width = lineWidths_[std::size_t(line)];
            else
                vexa::ReportAssertion(__FILE__, __LINE__, "JText::setTextAlign");
            pen = alignH == 1 ? -0.5f * width : alignH == 2 ? -width : 0.0f;
        }
        const float top = float(line) * lineHeight;
        const float l = pen + p.left * gs, r = pen + p.right * gs;
        const float t = top + p.top * gs + yShift, b = top + p.bottom * gs + yShift;
        const float shear = slant ? 0.2f * (b - t) : 0.0f;
        Quad& q = quads[i];
        const float corners[4][3] = {{l + shear, t, z_}, {r + shear, t, z_}, {l, b, z_}, {r, b, z_}};
        std::memcpy(q.p, corners, sizeof corners);
        if (i == 0 || t < minTop) minTop = t;
        if (i == 0 || b > maxBottom) maxBottom = b;
        sumY += 2 * t + 2 * b;
        pen += penAdvance(p);
    }
    float shift = 0.0f;
    if (alignV == 2) shift = maxBottom - minTop;
    if (alignV == 1)
        shift = centreOnMean && !quads.empty() ? sumY / float(quads.size() * 4) : 0.5f * (maxBottom - minTop);
    for (std::size_t i = 0; i < quads.size(); ++i) {
        for (auto& c : quads[i].p) c[1] -= shift;
        prim_->setQuad(std::uint32_t(i), quads[i].p[0], quads[i].p[1], quads[i].p[2], quads[i].p[3]);
    }
}

void JText::update() {
    if (dirty_) build();
    if (prim_) {
        float size[2];
        prim_->getBounds(boundsOrigin_, size);
        boundsExtent_[0] = size[0], boundsExtent_[1] = size[1], boundsExtent_[2] = boundsExtent_[3] = 0.0f;
    } else {
        std::fill(boundsOrigin_, boundsOrigin_ + 4, 0.0f);
        std::fill(boundsExtent_, boundsExtent_ + 4, 0.0f);
    }
}

float JText::getWidth() {
    if (dirty_) build();
    return width_;
}

float JText::getHeight() {
    if (dirty_) build();
    return height_;
}

std::uint32_t JText::getLastLineNo() {
    if (dirty_) build();
    return lastLine_;
}
