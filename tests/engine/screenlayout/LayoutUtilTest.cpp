#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/screenlayout/CLayoutFont.h"
#include "engine/screenlayout/LayoutUtil.h"

namespace {

using namespace vexa::scl;

// Font 0: every glyph 7 wide, 10 high with offset 4; font 1 does not exist.
struct UtilTestFont : CLayoutFont {
    bool HasTable(std::uint32_t i) const override { return i == 0; }
    bool Glyph(std::uint32_t i, std::uint16_t, SLayoutGlyph* out) const override {
        if (i != 0) return false;
        if (out) *out = SLayoutGlyph{7, 10, 4};
        return true;
    }
};

const std::uint16_t* U(const char16_t* s) { return reinterpret_cast<const std::uint16_t*>(s); }

TEST(LayoutUtilTest, TextMeasuring) {
    UtilTestFont font;
    const std::uint32_t fonts[4] = {0, 0, 0, 0};
    // 7 * 0.5 = 3.5 truncates to 3 per glyph; untruncated 14.
    EXPECT_FLOAT_EQ(SumAdvancesTruncated(U(u"abcd"), fonts, &font, 0.5f, 1.0f, false, 4), 12.0f);
    EXPECT_FLOAT_EQ(SumAdvances(U(u"abcd"), fonts, &font, 0.5f, 1.0f, false, 4), 14.0f);
    // With a base size the scale is size / base and the sum is multiplied back.
    EXPECT_FLOAT_EQ(SumAdvancesTruncated(U(u"ab"), fonts, &font, 10.0f, 20.0f, true, 2), 120.0f);
    const std::uint32_t missing[2] = {0, 1};
    EXPECT_FLOAT_EQ(SumAdvances(U(u"ab"), missing, &font, 1.0f, 1.0f, false, 2), -1.0f);
    EXPECT_FLOAT_EQ(SumAdvances(U(u"ab"), fonts, &font, 1.0f, 1.0f, false, 0), 0.0f);
    EXPECT_EQ(MeasureText(U(u"abcd"), fonts, &font, 0.5f, 2.0f, 1.0f, false), 12 + 6);
    EXPECT_EQ(MeasureTextCeil(U(u"abc"), fonts, &font, 0.5f, 0.0f, 1.0f, false), 11);  // ceil(10.5)
    EXPECT_EQ(GetGlyphExtent(&font, 0, 'a', 1.0f, 2.0f), 18);  // 10 + (10 - 4) + 2
    EXPECT_EQ(GetLineHeight(&font, 0, 1.5f, 1.0f), 16);
    EXPECT_EQ(MeasureLineWidth(U(u"ab\r\nabc\n"), &font, 0, 1.0f, 1.0f, 1), 21 + 2);
    EXPECT_EQ(MeasureLineWidth(U(u"ab\r\nabc\n"), &font, 0, 1.0f, 1.0f, 2), 0);  // empty last line
    EXPECT_EQ(MeasureLineWidth(U(u"ab"), &font, 0, 1.0f, 1.0f, 3), 0);
}

TEST(LayoutUtilTest, LinesAndCopies) {
    EXPECT_EQ(CountLines(U(u"")), 1u);
    EXPECT_EQ(CountLines(U(u"a\r\nb\rc\nd")), 4u);
    EXPECT_EQ(GetLineLength(U(u"ab\r\n^FE~LEFT~x^^y"), 1, false), 3u);  // x ^ y
    EXPECT_EQ(GetLineLength(U(u"ab\r\n^FE~LEFT~x"), 1, true), 10u);
    EXPECT_EQ(GetLineLength(U(u"ab"), 1, false), 0u);
    std::uint16_t out[8];
    ASSERT_TRUE(CopyTextWithoutMarkup(out, U(u"a^^b^c"), sizeof out));
    EXPECT_EQ(std::vector<std::uint16_t>(out, out + 4), (std::vector<std::uint16_t>{'a', '^', 'b', 'c'}));
    EXPECT_FALSE(CopyText(out, U(u"12345678"), sizeof out));  // no room for the terminator
    EXPECT_TRUE(CopyText(out, U(u"1234567"), sizeof out));
    EXPECT_FALSE(CopyTextWithoutMarkup(out, U(u"123456789"), sizeof out));
}

TEST(LayoutUtilTest, AnchorsAndPacking) {
    for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(AnchorIndexFromCode(AnchorCodeFromIndex(i)), i);
    EXPECT_EQ(AnchorCodeFromIndex(2), 0x21);
    EXPECT_EQ(AnchorCodeFromIndex(9), 0x11);
    EXPECT_EQ(AnchorIndexFromCode(0x33), 0u);
    EXPECT_EQ(SetByte(0x11223344u, 1, 0xAA), 0x1122AA44u);
    EXPECT_EQ(SetByte(0x11223344u, 4, 0xAA), 0x11223344u);
    float c[4];
    EXPECT_EQ(UnpackColor(c, 0x80FF0000u), 0x80);
    EXPECT_FLOAT_EQ(c[2], 1.0f);
    // 0x80 / 255 to the power 0.454545 is 0.7310: 186.
    EXPECT_EQ(GammaEncodeColor(0x12FF8000u), 0x12FFBA00u);
    std::int32_t x = 0, y = 0;
    GetOutlineOffset(&x, &y, 5, 2.0f, 1.0f, 1.0f);  // (-1, -1) at weight 0.7171
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    GetOutlineOffset(&x, &y, 2, 2.0f, 1.0f, 3.0f);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 6);
    std::int32_t px[2];
    GetPixelOffset(px, 1.5f, 2.5f, 1.0f, 1.0f);
    EXPECT_EQ(px[0], 2);
    EXPECT_EQ(px[1], -3);
    float a[2], b[2], d[2], e[2];
    InitUnitQuad(a, b, d, e);
    EXPECT_EQ(IsUnitQuad(a, b, d, e), 2u);
    e[0] = 0.5f;
    EXPECT_EQ(IsUnitQuad(a, b, d, e), 3u);
    EXPECT_EQ(LookupModeTable(0), 4u);
}

TEST(LayoutUtilTest, QuadClippingAndFading) {
    // A 100 x 100 quad at (-20, 0) clipped to {0, 0, 50, 200}.
    SQuadPoint q[4] = {{-20, 0}, {80, 0}, {-20, 100}, {80, 100}};
    float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const std::int32_t clip[4] = {0, 0, 50, 200};
    ASSERT_TRUE(ClipRectWithUV(q, uv, clip));
    EXPECT_EQ(q[0].x, 0);
    EXPECT_EQ(q[3].x, 50);
    EXPECT_FLOAT_EQ(uv[0][0], 0.2f);
    // The right overhang is measured against the already moved left u.
    EXPECT_FLOAT_EQ(uv[1][0], 1.0f - 0.3f * 0.8f);
    SQuadPoint outside[4] = {{60, 0}, {70, 0}, {60, 10}, {70, 10}};
    EXPECT_FALSE(ClipRectWithUV(outside, uv, clip));
    // Fading 10 pixels at the left edge: corners at 0 vanish, at 5 halve.
    SQuadPoint f[4] = {{0, 50}, {5, 50}, {0, 60}, {40, 60}};
    std::uint32_t colours[4] = {0xFF000000u, 0xFF123456u, 0x80000000u, 0xFF000000u};
    FadeCornerAlphas(colours, f, clip, 10.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(colours[0], 0x00000000u);
    EXPECT_EQ(colours[1], 0x7F123456u);
    EXPECT_EQ(colours[2], 0x00000000u);
    EXPECT_EQ(colours[3], 0xFF000000u);
}

TEST(LayoutUtilTest, Rotations) {
    const float deg[3] = {0.0f, 0.0f, 90.0f};
    float q[4];
    EulerDegreesToQuaternion(q, deg);
    float up[4];
    GetUpVector(up, q);
    EXPECT_NEAR(up[0], -1.0f, 1e-5f);
    EXPECT_NEAR(up[1], 0.0f, 1e-5f);
    float fwd[4];
    GetForwardVector(fwd, q);
    EXPECT_NEAR(fwd[2], 1.0f, 1e-5f);
    const float m[2][3] = {{3, 4, 0}, {0, 0, 2}};
    float s[2];
    GetScaleOfMatrix(s, m);
    EXPECT_FLOAT_EQ(s[0], 5.0f);
    EXPECT_FLOAT_EQ(s[1], 2.0f);
}

}  // namespace
