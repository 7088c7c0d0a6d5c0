// The UI kit's shared vocabulary: the colour record, the UI warning switch
// and its banner, and the words layout, style and animation files use for
// node types, style types, blend, cull and mask modes, visibility changes,
// image primitive kinds, pad buttons and interpolations. Words compare
// byte for byte.
#pragma once

#include <cstdint>
#include <string_view>

struct UIColor {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const UIColor&) const = default;
};
// Four file floats (0-255 scale) rounded half up and kept within 8 bits.
UIColor UI_colorFromFloats(const float rgba[4]);

// Node names and search-path components: 32-bit FNV-1a whose bytes are
// taken as signed chars (0x80-0xFF enter as 0xFFFFFF80-0xFFFFFFFF).
std::uint32_t UI_hashName(std::string_view name);

// On at start; while off, warnings print nothing (the operation that raised
// one goes on the same either way).
bool UI_isWarningEnabled();
void UI_setWarningEnabled(bool on);
// The banner, the message, "\n%s(%d): in %s()\n" with the reporting source,
// line and function, and the closing banner.
void UI_warning(const char* source, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

constexpr std::uint32_t kUINodeTypeCount = 16;
constexpr std::uint32_t kUIStyleTypeCount = 4;
constexpr std::uint32_t kUIUnknown = 0xFFFFFFFFu;

enum UINodeType : std::uint32_t {
    UI_NODE = 0,
    UI_TEXT = 1,
    UI_IMAGE = 2,
    UI_MENU = 3,
    UI_MENU_ITEM = 4,
    UI_ANIM_CTRL = 5,
    UI_MODEL = 6,
    UI_MODEL_NODE = 7,
    UI_SCROLL_BAR = 8,
    UI_FEED = 9,
    UI_SELECTOR = 10,
    UI_FAN = 11,
    UI_TEXT_SLIDER = 12,
    UI_SPRITE = 13,
    UI_QUADS = 14,
    UI_LINES = 15,
};

// Unknown words give kUIUnknown; ids past the table assert and give "".
std::uint32_t UI_convertNodeType(std::string_view word);
const char* UI_convertNodeTypeString(std::uint32_t id);
std::uint32_t UI_convertStyleType(std::string_view word);
const char* UI_convertStyleTypeString(std::uint32_t id);

// Blend modes: 0 "non", 1 "ave" (any other word), 2 "add", 3 "sub".
std::uint32_t UI_ALPHA_BLEND_convert(std::string_view word);
const char* UI_ALPHA_BLEND_convert(std::uint32_t mode);
std::uint32_t UI_ALPHA_BLEND_toEngine(std::uint32_t mode);
std::uint32_t UI_ALPHA_BLEND_fromEngine(std::uint32_t code);

// Cull modes: 0 "none" (inherit; any other word), 1 "off", 2 "cw", 3 "ccw".
std::uint32_t UI_CULL_convert(std::string_view word);
const char* UI_CULL_convert(std::uint32_t mode);
// Mask modes: 0 "none" (any other word), 1 "create", 2 "keep_create",
// 3 "masked", 4 "rev_masked".
std::uint32_t UI_MASK_convert(std::string_view word);
const char* UI_MASK_convert(std::uint32_t mode);
// Visibility changes: 0 "keep", 1 "true", 2 "false"; other words give
// kUIUnknown (no value given), other numbers "".
std::uint32_t UI_VISIBLE_convert(std::string_view word);
const char* UI_VISIBLE_convert(std::uint32_t value);
// Image style primitives: 0 "sprite", 1 "wrap", 2 "stretch".
std::uint32_t UI_STYLE_IMAGE_PRIM_TYPE_convert(std::string_view word);
const char* UI_STYLE_IMAGE_PRIM_TYPE_convert(std::uint32_t kind);
// Pad buttons 0 "none" (any other word) to 12 "SELECT".
std::uint32_t UI_PAD_convert(std::string_view word);
const char* UI_PAD_convert(std::uint32_t button);
// Interpolations: 0 "linear" (any other word), 1 "constant", 2 "spline",
// 3-32 the easing curves.
constexpr std::uint32_t kUIInterpolationCount = 33;
std::uint32_t UI_ANIM_INTERPOLATE_convert(std::string_view word);
const char* UI_ANIM_INTERPOLATE_convert(std::uint32_t interpolation);
