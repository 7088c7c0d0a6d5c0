#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGlyphBatch.h"
#include "engine/graphics/CGlyphFont.h"
#include "engine/graphics/CGlyphSet.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DeviceObjectsFixture.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/screenlayout/CTextDrawer.h"
#include "support/CommandStreamDecoder.h"
#include "support/GlyphFontWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using namespace vexa::scl;
using TextDrawerOp = DisplayListOpcode;

testsupport::GlyphSpec textDrawerGlyph(std::uint16_t c, std::uint8_t w, std::uint8_t h, std::int8_t advance) {
    testsupport::GlyphSpec g;
    g.character = c;
    g.width = w;
    g.height = h;
    g.advanceX = g.advanceY = advance;
    g.encoding = 2;
    g.pixels.assign(std::size_t(w) * h, 0xFF);
    return g;
}

std::uint32_t floatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
float bitsFloat(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

STextCommand tc(std::uint32_t type, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0,
                std::uint32_t d = 0) {
    STextCommand t;
    t.type = type;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    return t;
}
STextCommand glyphOf(std::uint16_t c, std::uint32_t font = 0xFFFFFFFFu) { return tc(kTcGlyph, c, font); }

struct DrawnQuad {
    float x, y;
    std::uint32_t colours[4];
};

struct InlineCall {
    std::uint64_t user;
    float position[2];
    SInlineRenderFields fields;
};
std::vector<InlineCall>* gTextDrawerInlineCalls = nullptr;
void recordInlineCall(CDisplayList*, std::uint64_t user, const float position[2], const std::int32_t*,
                      const SInlineRenderFields& fields) {
    if (gTextDrawerInlineCalls) gTextDrawerInlineCalls->push_back({user, {position[0], position[1]}, fields});
}

// Font 0: reference glyph 20 high, 'a' and 'b' 10 x 10 advancing 10.
// Font 1: reference glyph 10 high, 'a' 4 x 4 advancing 6.
class TextDrawerTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        display = std::make_unique<CDisplayList>(device_->gpu(), gpu_);
        DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(display->Create(config, StateConfig{}));
        testsupport::GlyphFontLayout layout;
        std::array<std::uint32_t, 16> pal{};
        pal.fill(0xFFFFFFFFu);
        layout.palettes = {pal};
        layout.tables = {{textDrawerGlyph(0, 1, 1, 0), textDrawerGlyph(0x3042, 20, 20, 20),
                          textDrawerGlyph('a', 10, 10, 10), textDrawerGlyph('b', 10, 10, 10)},
                         {textDrawerGlyph(0, 1, 1, 0), textDrawerGlyph(0x3042, 10, 10, 10),
                          textDrawerGlyph('a', 4, 4, 6)}};
        const testsupport::GlyphFontBytes bytes = testsupport::writeGlyphFont(layout);
        font = CGlyphFont::Create(bytes.font.data(), bytes.font.size(), bytes.bitmaps.data(), bytes.bitmaps.size());
        ASSERT_NE(font, nullptr);
        set = CGlyphSet::Create(font, 64, 1, false);
        cache = device_->CreateTexture2D(128, 128, 1, 1, 1);
        set->SetTexture(0, cache);
        set->SetTexture(5, cache);
        batch = CGlyphBatch::Create(64);
        drawer = CTextDrawer::CreateTextDrawer(display.get(), batch, &heap);
        ASSERT_NE(drawer, nullptr);
        drawer->AddRef();
        style.bodyColour[0] = style.bodyColour[1] = style.bodyColour[2] = style.bodyColour[3] = 0xFF102030u;
        style.shadowColour[0] = style.shadowColour[1] = style.shadowColour[2] = style.shadowColour[3] = 0x80000000u;
        style.edgeColour = 0xFF0000FFu;
        gTextDrawerInlineCalls = &inlineCalls;
    }
    void TearDown() override {
        gTextDrawerInlineCalls = nullptr;
        // The recorded frame still names the cache texture: it is played
        // before the texture goes.
        display->Present();
        drawer->Release();
        batch->Release();
        set->Release();
        cache->Release();
        font->Release();
        display.reset();
        EXPECT_EQ(heap.live, 0);
        DeviceObjectsTest::TearDown();
    }
    // Caches the commands' glyphs and keeps the set bound for the draw.
    void Prepare(const std::vector<STextCommand>& commands) {
        ASSERT_TRUE(drawer->BindGlyphSet(set));
        ASSERT_TRUE(drawer->CacheTextGlyphs(style, commands.data(), std::uint32_t(commands.size())));
    }
    STextCommandList ListOf(const std::vector<STextCommand>& commands) {
        STextCommandList l;
        l.commands = commands.data();
        l.count = std::uint32_t(commands.size());
        return l;
    }
    std::size_t Mark() const { return display->openSegmentWords().size(); }
    std::vector<testsupport::DecodedCommand> Since(std::size_t mark) const {
        const std::vector<std::uint32_t> words = display->openSegmentWords();
        std::string error;
        auto out = testsupport::decodeCommands(words.data() + mark, words.size() - mark, &error);
        EXPECT_EQ(error, "");
        return out;
    }
    static std::vector<DrawnQuad> Quads(const std::vector<testsupport::DecodedCommand>& cmds) {
        std::vector<DrawnQuad> out;
        for (const auto& c : cmds) {
            if (c.opcode != std::uint32_t(TextDrawerOp::ImmediateQuadColours) || c.payload.size() < 20) continue;
            DrawnQuad q;
            q.x = bitsFloat(c.payload[0]);
            q.y = bitsFloat(c.payload[1]);
            for (int k = 0; k < 4; ++k) q.colours[k] = c.payload[16 + k];
            out.push_back(q);
        }
        return out;
    }
    static std::vector<std::uint32_t> Values(const std::vector<testsupport::DecodedCommand>& cmds, TextDrawerOp op) {
        std::vector<std::uint32_t> out;
        for (const auto& c : cmds)
            if (c.opcode == std::uint32_t(op)) out.push_back(c.payload.empty() ? c.a : c.payload[0]);
        return out;
    }

    testsupport::TestAllocator heap;
    std::unique_ptr<CDisplayList> display;
    CGlyphFont* font = nullptr;
    CGlyphSet* set = nullptr;
    CTexture* cache = nullptr;
    CGlyphBatch* batch = nullptr;
    CTextDrawer* drawer = nullptr;
    STextStyle style;
    std::vector<InlineCall> inlineCalls;
    const std::int32_t size[2] = {200, 100};
};

TEST(TextDrawerGeometry, EdgeOffsetsUseTheDiagonalWeight) {
    // Glyph size 100, edge width 1: sides 100, diagonals 72 (0.7071 would give 71).
    const std::int32_t expected[8][2] = {{-100, 0}, {100, 0}, {0, 100}, {0, -100},
                                         {-72, 72}, {-72, -72}, {72, 72}, {72, -72}};
    for (std::uint32_t i = 0; i < 8; ++i) {
        std::int32_t dx = 0, dy = 0;
        CTextDrawer::EdgeOffset(i, 1.0f, 100.0f, 100.0f, &dx, &dy);
        EXPECT_EQ(dx, expected[i][0]) << i;
        EXPECT_EQ(dy, expected[i][1]) << i;
    }
    // Halves round away from zero.
    std::int32_t dx = 0, dy = 0;
    CTextDrawer::EdgeOffset(0, 0.5f, 5.0f, 5.0f, &dx, &dy);
    EXPECT_EQ(dx, -3);
}

TEST(TextDrawerGeometry, BoxesGrowAboutTheirAnchorAndMapToAlignmentCodes) {
    struct Case {
        std::uint8_t anchor;
        std::int32_t box[4];
        std::uint32_t align;
    } cases[] = {
        {0x00, {10, 20, 40, 50}, 5}, {0x11, {0, 10, 30, 40}, 0}, {0x22, {-10, 0, 20, 30}, 8},
        {0x01, {10, 10, 40, 40}, 1}, {0x12, {0, 0, 30, 30}, 4},  {0x33, {10, 20, 20, 30}, 0},
    };
    for (const Case& c : cases) {
        std::int32_t box[4] = {10, 20, 20, 30};  // 10 x 10, scaled by 3 x 3
        CTextDrawer::ScaleBoxAboutAnchor(box, c.anchor, 3.0f, 3.0f);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(box[k], c.box[k]) << std::hex << int(c.anchor) << " corner " << k;
        EXPECT_EQ(CTextDrawer::AlignmentOfAnchor(c.anchor), c.align) << std::hex << int(c.anchor);
    }
    const std::pair<std::uint8_t, std::uint32_t> codes[] = {{0x02, 6}, {0x10, 3}, {0x20, 7}, {0x21, 2}};
    for (auto [anchor, code] : codes) EXPECT_EQ(CTextDrawer::AlignmentOfAnchor(anchor), code);
}

TEST_F(TextDrawerTest, ShadowEdgeAndBodyPassesDrawTheGlyphsAtTheirOffsetsAndColours) {
    style.shadowOn = 1;
    style.edgeOn = 1;
    style.edgeWidth = 2.0f;
    // A leading space keeps the edge copies inside the pane's box.
    const std::vector<STextCommand> cmds = {tc(kTcSpace, 10), glyphOf('a'), glyphOf('b')};
    Prepare(cmds);
    const std::size_t mark = Mark();
    style.shadowX = 3.0f;
    style.shadowY = 2.5f;  // halves round away from zero: 3
    EXPECT_EQ(drawer->DrawPaneText(7, set, style, ListOf(cmds), size, 50, 60, 1.0f, 1.0f, 0x551100, 0.5f, 1, 1.0f),
              1);
    const auto cmdsOut = Since(mark);
    const std::vector<DrawnQuad> quads = Quads(cmdsOut);
    ASSERT_EQ(quads.size(), 2u + 16u + 2u);
    // Glyph 'a' sits at the pen (10, 0) with the ascent 20 below: (60, 80).
    EXPECT_EQ(quads[0].x, 63.0f);
    EXPECT_EQ(quads[0].y, 83.0f);
    EXPECT_EQ(quads[1].x, 73.0f);
    EXPECT_EQ(quads[0].colours[0], 0x40000000u);  // shadow alpha 0x80 x 0.5
    // Edge copies: (-2, 0), (2, 0), (0, 2) drawn upwards, ..., diagonals 1.4342 -> 1.
    const float edgeX[8] = {58, 62, 60, 60, 59, 59, 61, 61};
    const float edgeY[8] = {80, 80, 78, 82, 79, 81, 79, 81};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(quads[2 + 2 * i].x, edgeX[i]) << i;
        EXPECT_EQ(quads[2 + 2 * i].y, edgeY[i]) << i;
        EXPECT_EQ(quads[2 + 2 * i].colours[3], 0x7F0000FFu) << i;
    }
    EXPECT_EQ(quads[18].x, 60.0f);
    EXPECT_EQ(quads[18].y, 80.0f);
    EXPECT_EQ(quads[19].x, 70.0f);
    EXPECT_EQ(quads[19].colours[1], 0x7F102030u);
    // Pane text keeps the pane's blend: only the glyph pixel mode is recorded.
    EXPECT_TRUE(Values(cmdsOut, TextDrawerOp::BlendValue).empty());
    EXPECT_TRUE(Values(cmdsOut, TextDrawerOp::AlphaTestEnable).empty());
    drawer->UnbindGlyphSet();
    EXPECT_FALSE(drawer->glyphSetLocked());
}

TEST_F(TextDrawerTest, PassMaskAndStyleSwitchesChooseThePasses) {
    const std::vector<STextCommand> cmds = {glyphOf('a')};
    Prepare(cmds);
    struct Case {
        std::uint32_t mask;
        std::uint8_t shadow, edge;
        std::size_t quads;
    } cases[] = {{7, 0, 0, 1}, {7, 1, 0, 2}, {7, 0, 1, 9}, {3, 1, 1, 9}, {4, 1, 1, 1}, {0, 1, 1, 0}};
    for (const Case& c : cases) {
        style.shadowOn = c.shadow;
        style.edgeOn = c.edge;
        const std::size_t mark = Mark();
        EXPECT_EQ(drawer->DrawTextAt(c.mask, set, size, 0, 0, 0, 0, style, ListOf(cmds), 0), 1);
        EXPECT_EQ(Quads(Since(mark)).size(), c.quads) << "mask " << c.mask;
    }
}

TEST_F(TextDrawerTest, TheShadowVisibilityCommandHidesLaterGlyphsButKeepsTheirAdvance) {
    style.shadowOn = 1;
    const std::vector<STextCommand> cmds = {glyphOf('a'), tc(kTcEffect1, 0), glyphOf('b'), tc(kTcEffect1, 1),
                                            glyphOf('a')};
    Prepare(cmds);
    const std::size_t mark = Mark();
    ASSERT_EQ(drawer->DrawPaneText(1, set, style, ListOf(cmds), size, 0, 0, 1, 1, 0x551100, 1.0f, 1, 1.0f), 1);
    const std::vector<DrawnQuad> quads = Quads(Since(mark));
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].colours[0], 0x80000000u);
    EXPECT_EQ(quads[1].colours[0], 0u);
    EXPECT_EQ(quads[1].colours[3], 0u);
    EXPECT_EQ(quads[2].colours[0], 0x80000000u);
    EXPECT_EQ(quads[2].x, 20.0f);
}

TEST_F(TextDrawerTest, OwnStatesAreRecordedForTextDrawnAtAPosition) {
    const std::vector<STextCommand> cmds = {glyphOf('a')};
    Prepare(cmds);
    const std::size_t mark = Mark();
    ASSERT_EQ(drawer->DrawTextAt(4, set, size, 0, 0, 0, 0, style, ListOf(cmds), 0), 1);
    const auto out = Since(mark);
    EXPECT_EQ(Values(out, TextDrawerOp::BlendValue), (std::vector<std::uint32_t>{CTextDrawer::kNormalBlend}));
    EXPECT_EQ(Values(out, TextDrawerOp::AlphaTestEnable).size(), 1u);
    ASSERT_EQ(Values(out, TextDrawerOp::AlphaTestFunction).size(), 1u);
}

TEST_F(TextDrawerTest, RectanglesAreCutAtTheClipSidesButNotAtItsBottom) {
    auto box = [](std::int16_t l, std::int16_t t, std::int16_t r, std::int16_t b) {
        return tc(kTcBackgroundBox, 0x80FFFFFFu, std::uint32_t(std::uint16_t(l)) << 16 | std::uint16_t(t),
                  std::uint32_t(std::uint16_t(r)) << 16 | std::uint16_t(b));
    };
    // Clip (10, 10) - (210, 110).
    const std::vector<STextCommand> cmds = {
        box(-20, 5, 30, 20),     // straddles the left side: cut at 10
        box(190, 5, 260, 20),    // straddles the right side: cut at 210
        box(20, 90, 40, 150),    // straddles the bottom: drawn whole
        box(300, 5, 320, 20),    // wholly outside: skipped
    };
    Prepare(cmds);
    const std::size_t mark = Mark();
    ASSERT_EQ(drawer->DrawTextAt(4, set, size, 10, 10, 0, 0, style, ListOf(cmds), 0), 1);
    const auto out = Since(mark);
    std::vector<std::array<float, 4>> rects;
    std::vector<std::uint32_t> colours;
    for (const auto& c : out)
        if (c.opcode == std::uint32_t(TextDrawerOp::ImmediateRectangle)) {
            rects.push_back({bitsFloat(c.payload[0]), bitsFloat(c.payload[1]), bitsFloat(c.payload[2]),
                             bitsFloat(c.payload[3])});
            colours.push_back(c.payload[8]);
        }
    const std::vector<std::array<float, 4>> expected = {{10, 15, 40, 30}, {200, 15, 210, 30}, {30, 100, 50, 160}};
    EXPECT_EQ(rects, expected);
    EXPECT_EQ(colours, (std::vector<std::uint32_t>(3, 0x80FFFFFFu)));
    const std::vector<std::uint32_t> blends = Values(out, TextDrawerOp::BlendValue);
    ASSERT_FALSE(blends.empty());
    EXPECT_EQ(blends.back(), CTextDrawer::kRectAdditiveBlend);
    // With a rectangle flag set the body pass draws no rectangles.
    const std::size_t again = Mark();
    ASSERT_EQ(drawer->DrawTextAt(4, set, size, 10, 10, 0, 0, style, ListOf(cmds), 1), 1);
    for (const auto& c : Since(again)) EXPECT_NE(c.opcode, std::uint32_t(TextDrawerOp::ImmediateRectangle));
}

TEST_F(TextDrawerTest, InlineObjectsAreCollectedByTheBodyPassOnly) {
    style.shadowOn = 1;
    const std::uint64_t fn = reinterpret_cast<std::uintptr_t>(&recordInlineCall);
    const std::vector<STextCommand> cmds = {
        glyphOf('a'), tc(kTcUserData, 0x1234, 0x5), tc(kTcImage, std::uint32_t(fn), std::uint32_t(fn >> 32),
                                                        std::uint32_t(40) << 16 | 30, 1),
        glyphOf('b')};
    Prepare(cmds);
    const std::size_t mark = Mark();
    ASSERT_EQ(drawer->DrawPaneText(5, set, style, ListOf(cmds), size, 100, 200, 1, 1, 0x123456, 0.75f, 0, 2.0f), 1);
    ASSERT_EQ(inlineCalls.size(), 1u);
    EXPECT_EQ(inlineCalls[0].user, 0x500001234u);
    // Pen x 10 plus 100; the 40-high object is raised by (40 - 20) / 2.
    EXPECT_EQ(inlineCalls[0].position[0], 110.0f);
    EXPECT_EQ(inlineCalls[0].position[1], 190.0f);
    EXPECT_EQ(inlineCalls[0].fields.blendValue, 0x123456u);
    EXPECT_EQ(inlineCalls[0].fields.opacity, 0.75f);
    EXPECT_EQ(inlineCalls[0].fields.callerFlag, 0u);
    EXPECT_EQ(inlineCalls[0].fields.objectValue, 2.0f);
    // Every pass moved the pen past the object's 30 pixels.
    const std::vector<DrawnQuad> quads = Quads(Since(mark));
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[1].x, 140.0f);
    EXPECT_EQ(quads[3].x, 140.0f);
}

TEST_F(TextDrawerTest, LineHeightFollowsTheFontsOfEachLine) {
    // Line 1 in font 0 (20 high), line 2 starts with a font-1 glyph (10
    // high) which sets the height alone; line 3 mixes both.
    const std::vector<STextCommand> cmds = {glyphOf('a'), tc(kTcNewLine), glyphOf('a', 1), tc(kTcNewLine),
                                            glyphOf('a', 1), glyphOf('a', 0), tc(kTcNewLine)};
    Prepare(cmds);
    ASSERT_EQ(drawer->DrawTextAt(4, set, size, 0, 0, 0, 0, style, ListOf(cmds), 0), 1);
    EXPECT_EQ(drawer->savedPenY(), 50.0f);
    EXPECT_EQ(drawer->savedPenX(), 0.0f);
}

TEST_F(TextDrawerTest, PenCommandsMoveSaveAndRestoreThePen) {
    const std::vector<STextCommand> cmds = {
        tc(kTcSpace, 7),
        tc(kTcPushPen, 0, 0, 0x0101),                                    // push (7, 0)
        tc(kTcSetPen, floatBits(30.0f), floatBits(5.0f), 0x010101),      // relative: (37, 5) + origin (100, 0)
        glyphOf('a'),
        tc(kTcPopPen),
        glyphOf('b'),
    };
    Prepare(cmds);
    const std::size_t mark = Mark();
    ASSERT_EQ(drawer->DrawTextAt(4, set, size, 0, 0, 100, 0, style, ListOf(cmds), 0), 1);
    const std::vector<DrawnQuad> quads = Quads(Since(mark));
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].x, 137.0f);
    EXPECT_EQ(quads[0].y, 25.0f);
    EXPECT_EQ(quads[1].x, 7.0f);
    EXPECT_EQ(quads[1].y, 20.0f);
}

TEST_F(TextDrawerTest, NoCommandsDrawNothingAndClearTheCollections) {
    const std::vector<STextCommand> withBox = {tc(kTcBackgroundBox, 0xFFFFFFFFu, 0, 0x00100010)};
    Prepare(withBox);
    ASSERT_EQ(drawer->DrawTextAt(4, set, size, 0, 0, 0, 0, style, ListOf(withBox), 1), 1);
    EXPECT_EQ(drawer->rectCount(), 1u);
    const std::vector<STextCommand> none;
    const std::size_t mark = Mark();
    EXPECT_EQ(drawer->DrawTextAt(4, set, size, 0, 0, 0, 0, style, ListOf(none), 0), 1);
    EXPECT_TRUE(Quads(Since(mark)).empty());
    EXPECT_EQ(drawer->rectCount(), 0u);
    EXPECT_EQ(drawer->inlineObjectCount(), 0u);
}

TEST_F(TextDrawerTest, TextIntoATargetPushesClearsAndDrawsAdditively) {
    CTexture* target = device_->CreateRenderTexture(64, 32, 1, 0, 0, false);
    const std::vector<STextCommand> cmds = {glyphOf('a')};
    Prepare(cmds);
    const std::size_t mark = Mark();
    ASSERT_EQ(drawer->DrawTextToTarget(4, set, target, 2, 3, 1, style, ListOf(cmds), 0, true, true, 0x11223344u), 1);
    const auto out = Since(mark);
    std::vector<std::uint32_t> ops;
    for (const auto& c : out)
        if (c.opcode == std::uint32_t(TextDrawerOp::PushRenderTargets) || c.opcode == std::uint32_t(TextDrawerOp::Clear) ||
            c.opcode == std::uint32_t(TextDrawerOp::PopRenderTargets) || c.opcode == std::uint32_t(TextDrawerOp::ImmediateQuadColours))
            ops.push_back(c.opcode);
    EXPECT_EQ(ops, (std::vector<std::uint32_t>{2, 4, 75, 3}));
    EXPECT_EQ(Values(out, TextDrawerOp::BlendValue), (std::vector<std::uint32_t>{CTextDrawer::kAdditiveBlend}));
    EXPECT_EQ(drawer->passRecord().clipRect[2], 64);
    EXPECT_EQ(drawer->passRecord().clipRect[3], 32);
    display->Present();
    target->Release();
}

TEST_F(TextDrawerTest, GlyphSetBindingAndCaching) {
    const std::vector<STextCommand> cmds = {glyphOf('a'), tc(kTcFont, 1), glyphOf('a'), tc(kTcResetFont),
                                            glyphOf('b')};
    EXPECT_FALSE(drawer->CacheTextGlyphs(style, cmds.data(), 5));  // nothing bound
    ASSERT_TRUE(drawer->BindGlyphSet(set));
    EXPECT_FALSE(drawer->BindGlyphSet(set));
    ASSERT_TRUE(drawer->CacheTextGlyphs(style, cmds.data(), 5));
    EXPECT_EQ(set->Used(), 3u);  // 'a' of both fonts and 'b'
    drawer->UnbindGlyphSet();
    EXPECT_FALSE(drawer->glyphSetLocked());

    // A full cache stops the walk.
    CGlyphSet* small = CGlyphSet::Create(font, 1, 1, false);
    small->SetTexture(0, cache);
    ASSERT_TRUE(drawer->BindGlyphSet(small));
    EXPECT_FALSE(drawer->CacheTextGlyphs(style, cmds.data(), 5));
    drawer->UnbindGlyphSet();
    small->Release();
}

TEST_F(TextDrawerTest, WithoutABatchNothingIsDrawn) {
    CTextDrawer* bare = CTextDrawer::CreateTextDrawer(display.get(), nullptr, &heap);
    ASSERT_NE(bare, nullptr);
    bare->AddRef();
    const std::vector<STextCommand> cmds = {glyphOf('a')};
    EXPECT_FALSE(bare->BindGlyphSet(set));
    EXPECT_EQ(bare->DrawTextAt(4, set, size, 0, 0, 0, 0, style, ListOf(cmds), 0), 0);
    EXPECT_EQ(bare->positionCapacity(), 128u);
    bare->Release();
    heap.refuse = true;
    EXPECT_EQ(CTextDrawer::CreateTextDrawer(display.get(), batch, &heap), nullptr);
    heap.refuse = false;
}

}  // namespace
