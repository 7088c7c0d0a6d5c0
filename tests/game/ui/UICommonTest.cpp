// The UI kit's word tables, colour rounding and warning banner.
#include "game/ui/UICommon.h"

#include <gtest/gtest.h>

#include <string>

#include "game/data/GameDiag.h"

namespace {

std::string g_commonLog;

class UICommonTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_commonLog.clear();
        previous_ = gamediag::setSink([](const char* text) { g_commonLog += text; });
    }
    void TearDown() override {
        gamediag::setSink(previous_);
        UI_setWarningEnabled(true);
    }
    gamediag::Sink previous_ = nullptr;
};

TEST_F(UICommonTest, EveryTableWordRoundTripsAndUnknownWordsTakeTheirFallback) {
    for (std::uint32_t id = 0; id < kUINodeTypeCount; ++id)
        EXPECT_EQ(UI_convertNodeType(UI_convertNodeTypeString(id)), id);
    for (std::uint32_t id = 0; id < kUIStyleTypeCount; ++id)
        EXPECT_EQ(UI_convertStyleType(UI_convertStyleTypeString(id)), id);
    for (std::uint32_t i = 0; i < kUIInterpolationCount; ++i)
        EXPECT_EQ(UI_ANIM_INTERPOLATE_convert(UI_ANIM_INTERPOLATE_convert(i)), i);
    for (std::uint32_t i = 0; i < 13; ++i) EXPECT_EQ(UI_PAD_convert(UI_PAD_convert(i)), i);

    struct Word {
        std::uint32_t (*convert)(std::string_view);
        const char* word;
        std::uint32_t expected;
    };
    const Word words[] = {
        {UI_convertNodeType, "quads", UI_QUADS},
        {UI_convertNodeType, "Node", kUIUnknown},  // case matters
        {UI_convertStyleType, "image_list", 1},
        {UI_convertStyleType, "text", kUIUnknown},
        {UI_ALPHA_BLEND_convert, "non", 0},
        {UI_ALPHA_BLEND_convert, "sub", 3},
        {UI_ALPHA_BLEND_convert, "Add", 1},
        {UI_ALPHA_BLEND_convert, "", 1},
        {UI_CULL_convert, "off", 1},
        {UI_CULL_convert, "CCW", 0},
        {UI_MASK_convert, "rev_masked", 4},
        {UI_MASK_convert, "mask", 0},
        {UI_VISIBLE_convert, "false", 2},
        {UI_VISIBLE_convert, "True", kUIUnknown},
        {UI_STYLE_IMAGE_PRIM_TYPE_convert, "stretch", 2},
        {UI_STYLE_IMAGE_PRIM_TYPE_convert, "tile", kUIUnknown},
        {UI_PAD_convert, "none", 0},
        {UI_PAD_convert, "circle", 0},
        {UI_PAD_convert, "SELECT", 12},
        {UI_ANIM_INTERPOLATE_convert, "easing_inoutbounce", 32},
        {UI_ANIM_INTERPOLATE_convert, "easing_insine", 3},
        {UI_ANIM_INTERPOLATE_convert, "cubic", 0},
    };
    for (const Word& w : words) EXPECT_EQ(w.convert(w.word), w.expected) << '"' << w.word << '"';
    EXPECT_TRUE(g_commonLog.empty()) << "no conversion in range asserts";
}

TEST_F(UICommonTest, NumbersOutsideTheTablesFallBackOrAssert) {
    EXPECT_STREQ(UI_ALPHA_BLEND_convert(7u), "ave");
    EXPECT_STREQ(UI_CULL_convert(9u), "none");
    EXPECT_STREQ(UI_MASK_convert(5u), "none");
    EXPECT_STREQ(UI_VISIBLE_convert(kUIUnknown), "");
    EXPECT_TRUE(g_commonLog.empty());
    EXPECT_STREQ(UI_convertNodeTypeString(16), "");
    EXPECT_NE(g_commonLog.find("UI_convertNodeTypeString"), std::string::npos) << g_commonLog;
    g_commonLog.clear();
    EXPECT_STREQ(UI_ANIM_INTERPOLATE_convert(33u), "");
    EXPECT_NE(g_commonLog.find("UI_ANIM_INTERPOLATE_convert"), std::string::npos) << g_commonLog;
}

TEST_F(UICommonTest, BlendModesMapToEngineCodesBothWays) {
    const std::uint32_t codes[] = {0x1100, 0x554400, 0x114400, 0x114422};
    for (std::uint32_t m = 0; m < 4; ++m) {
        EXPECT_EQ(UI_ALPHA_BLEND_toEngine(m), codes[m]);
        EXPECT_EQ(UI_ALPHA_BLEND_fromEngine(codes[m]), m);
    }
    EXPECT_EQ(UI_ALPHA_BLEND_toEngine(7), 0x554400u);
    EXPECT_EQ(UI_ALPHA_BLEND_fromEngine(0x111100), 1u);
}

TEST_F(UICommonTest, ColoursRoundHalfUpAndStayInsideAByte) {
    const float half[4] = {0.49f, 0.5f, 254.5f, 127.4f};
    EXPECT_EQ(UI_colorFromFloats(half), (UIColor{0, 1, 255, 127}));
    const float outside[4] = {-3.0f, 300.0f, 255.0f, 0.0f};
    EXPECT_EQ(UI_colorFromFloats(outside), (UIColor{0, 255, 255, 0}));
}

TEST_F(UICommonTest, NameHashesTakeBytesAsSignedChars) {
    EXPECT_EQ(UI_hashName(""), 0x811C9DC5u);
    EXPECT_EQ(UI_hashName("a"), 0xE40C292Cu);  // the textbook value below 0x80
    // A byte above 0x7F enters sign-extended: (h ^ 0xFFFFFFE9) * prime.
    const std::uint32_t signedByte = (0x811C9DC5u ^ 0xFFFFFFE9u) * 16777619u;
    const std::uint32_t textbook = (0x811C9DC5u ^ 0xE9u) * 16777619u;
    EXPECT_EQ(UI_hashName("\xE9"), signedByte);
    EXPECT_NE(UI_hashName("\xE9"), textbook);
}

TEST_F(UICommonTest, WarningsPrintTheBannerOnlyWhileSwitchedOn) {
    UI_warning("Src\\UI\\UINode", 42, "UINode::parseSelf", "unknown attribute %s", "foo");
    EXPECT_EQ(g_commonLog,
              "\n**************************** UI WARNING *******************************\n"
              "unknown attribute foo"
              "\nSrc\\UI\\UINode(42): in UINode::parseSelf()\n"
              "***********************************************************************\n\n");
    g_commonLog.clear();
    UI_setWarningEnabled(false);
    UI_warning("Src\\UI\\UINode", 42, "UINode::parseSelf", "unknown attribute %s", "foo");
    EXPECT_TRUE(g_commonLog.empty());
    EXPECT_FALSE(UI_isWarningEnabled());
}

}  // namespace
