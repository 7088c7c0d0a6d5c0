#include "game/ui/UICommon.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "game/data/GameDiag.h"

namespace {

std::atomic<bool> g_warnings{true};

constexpr const char* kNodeTypes[kUINodeTypeCount] = {
    "node",      "text", "image",    "menu", "menu_item",   "anim_ctrl", "model", "model_node",
    "scroll_bar", "feed", "selector", "fan",  "text_slider", "sprite",    "quads", "lines"};
constexpr const char* kStyleTypes[kUIStyleTypeCount] = {"image", "image_list", "menu", "scroll_bar"};
constexpr const char* kBlends[] = {"non", "ave", "add", "sub"};
constexpr std::uint32_t kBlendCodes[] = {0x1100, 0x554400, 0x114400, 0x114422};
constexpr const char* kCulls[] = {"none", "off", "cw", "ccw"};
constexpr const char* kMasks[] = {"none", "create", "keep_create", "masked", "rev_masked"};
constexpr const char* kVisibles[] = {"keep", "true", "false"};
constexpr const char* kPrimKinds[] = {"sprite", "wrap", "stretch"};
constexpr const char* kPads[] = {"none", "CIRCLE", "CROSS", "SQUARE", "TRIANGLE", "R1", "R2",
                                 "R3",   "L1",     "L2",    "L3",     "START",    "SELECT"};
constexpr const char* kInterpolations[kUIInterpolationCount] = {
    "linear",           "constant",          "spline",           "easing_insine",     "easing_outsine",
    "easing_inoutsine", "easing_inquad",     "easing_outquad",   "easing_inoutquad",  "easing_incubic",
    "easing_outcubic",  "easing_inoutcubic", "easing_inquart",   "easing_outquart",   "easing_inoutquart",
    "easing_inquint",   "easing_outquint",   "easing_inoutquint", "easing_inexpo",    "easing_outexpo",
    "easing_inoutexpo", "easing_incirc",     "easing_outcirc",   "easing_inoutcirc",  "easing_inback",
    "easing_outback",   "easing_inoutback",  "easing_inelastic", "easing_outelastic", "easing_inoutelastic",
    "easing_inbounce",  "easing_outbounce",  "easing_inoutbounce"};

template <std::size_t N>
std::uint32_t find(const char* const (&table)[N], std::string_view word, std::uint32_t unknown) {
    for (std::size_t i = 0; i < N; ++i)
        if (word == table[i]) return std::uint32_t(i);
    return unknown;
}

// The directions that assert: a number outside the table is a caller's
// fault; it is reported and answered with the empty word.
template <std::size_t N>
const char* wordOrAssert(const char* const (&table)[N], std::uint32_t n, const char* function) {
    if (n < N) return table[n];
    gamediag::assertion(__FILE__, __LINE__, function);
    return "";
}

}  // namespace

UIColor UI_colorFromFloats(const float rgba[4]) {
    std::uint8_t out[4];
    for (int i = 0; i < 4; ++i) {
        const float v = rgba[i] + 0.5f;
        // Out-of-range values (and not-a-number) are held at the byte's ends.
        out[i] = !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : std::uint8_t(v);
    }
    return UIColor{out[0], out[1], out[2], out[3]};
}

std::uint32_t UI_hashName(std::string_view name) {
    std::uint32_t h = 0x811C9DC5u;
    for (const char c : name) h = (h ^ std::uint32_t(std::int32_t(static_cast<signed char>(c)))) * 16777619u;
    return h;
}

bool UI_isWarningEnabled() { return g_warnings.load(); }
void UI_setWarningEnabled(bool on) { g_warnings = on; }

void UI_warning(const char* source, int line, const char* function, const char* format, ...) {
    if (!g_warnings.load()) return;
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format ? format : "", args);
    va_end(args);
    gamediag::print("\n**************************** UI WARNING *******************************\n");
    gamediag::print("%s", message);
    gamediag::print("\n%s(%d): in %s()\n", source ? source : "", line, function ? function : "");
    gamediag::print("***********************************************************************\n\n");
}

std::uint32_t UI_convertNodeType(std::string_view word) { return find(kNodeTypes, word, kUIUnknown); }
const char* UI_convertNodeTypeString(std::uint32_t id) {
    return wordOrAssert(kNodeTypes, id, "UI_convertNodeTypeString");
}
std::uint32_t UI_convertStyleType(std::string_view word) { return find(kStyleTypes, word, kUIUnknown); }
const char* UI_convertStyleTypeString(std::uint32_t id) {
    return wordOrAssert(kStyleTypes, id, "UI_convertStyleTypeString");
}

std::uint32_t UI_ALPHA_BLEND_convert(std::string_view word) { return find(kBlends, word, 1); }
const char* UI_ALPHA_BLEND_convert(std::uint32_t mode) { return mode < std::size(kBlends) ? kBlends[mode] : "ave"; }
std::uint32_t UI_ALPHA_BLEND_toEngine(std::uint32_t mode) {
    return mode < std::size(kBlendCodes) ? kBlendCodes[mode] : 0x554400;
}
std::uint32_t UI_ALPHA_BLEND_fromEngine(std::uint32_t code) {
    for (std::uint32_t i = 0; i < std::size(kBlendCodes); ++i)
        if (kBlendCodes[i] == code) return i;
    return 1;
}

std::uint32_t UI_CULL_convert(std::string_view word) { return find(kCulls, word, 0); }
const char* UI_CULL_convert(std::uint32_t mode) { return mode < std::size(kCulls) ? kCulls[mode] : "none"; }
std::uint32_t UI_MASK_convert(std::string_view word) { return find(kMasks, word, 0); }
const char* UI_MASK_convert(std::uint32_t mode) { return mode < std::size(kMasks) ? kMasks[mode] : "none"; }
std::uint32_t UI_VISIBLE_convert(std::string_view word) { return find(kVisibles, word, kUIUnknown); }
const char* UI_VISIBLE_convert(std::uint32_t value) {
    return value < std::size(kVisibles) ? kVisibles[value] : "";
}
std::uint32_t UI_STYLE_IMAGE_PRIM_TYPE_convert(std::string_view word) { return find(kPrimKinds, word, kUIUnknown); }
const char* UI_STYLE_IMAGE_PRIM_TYPE_convert(std::uint32_t kind) {
    return wordOrAssert(kPrimKinds, kind, "UI_STYLE_IMAGE_PRIM_TYPE_convert");
}
std::uint32_t UI_PAD_convert(std::string_view word) { return find(kPads, word, 0); }
const char* UI_PAD_convert(std::uint32_t button) { return wordOrAssert(kPads, button, "UI_PAD_convert"); }
std::uint32_t UI_ANIM_INTERPOLATE_convert(std::string_view word) { return find(kInterpolations, word, 0); }
const char* UI_ANIM_INTERPOLATE_convert(std::uint32_t interpolation) {
    return wordOrAssert(kInterpolations, interpolation, "UI_ANIM_INTERPOLATE_convert");
}
