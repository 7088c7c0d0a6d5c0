#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DeviceObjectsFixture.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGlyphBatch.h"
#include "engine/graphics/CGlyphDrawSink.h"
#include "engine/graphics/CGlyphFont.h"
#include "engine/graphics/CGlyphSet.h"
#include "engine/graphics/CTexture.h"
#include "support/CommandStreamDecoder.h"
#include "support/GlyphFontWriter.h"

namespace {

using testsupport::GlyphFontLayout;
using testsupport::GlyphSpec;
using vexa::CGlyphFont;

std::array<uint32_t, 16> palette(uint32_t base) {
    std::array<uint32_t, 16> p{};
    for (uint32_t i = 0; i < 16; ++i) p[i] = base + i * 0x01010101u;
    return p;
}

GlyphSpec glyph(uint16_t c, uint8_t w, uint8_t h, uint8_t encoding, int8_t advance = 10) {
    GlyphSpec g;
    g.character = c;
    g.width = w;
    g.height = h;
    g.encoding = encoding;
    g.advanceX = g.advanceY = advance;
    for (uint32_t i = 0; i < uint32_t(w) * h; ++i) g.pixels.push_back(uint8_t(encoding == 2 ? i * 17 : (i / 3) % 16));
    return g;
}

struct FontRef {
    explicit FontRef(const GlyphFontLayout& layout) {
        const testsupport::GlyphFontBytes b = testsupport::writeGlyphFont(layout);
        font = CGlyphFont::Create(b.font.data(), b.font.size(), b.bitmaps.data(), b.bitmaps.size());
    }
    ~FontRef() {
        if (font) font->Release();
    }
    CGlyphFont* font = nullptr;
};

// The colour the font should give pixel i of glyph g.
uint32_t expectedColour(const GlyphSpec& g, size_t i, const std::array<uint32_t, 16>& pal) {
    return g.encoding == 2 ? uint32_t(g.pixels[i]) * 0x01010101u : pal[g.pixels[i] & 15];
}

uint32_t pixelAt(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// ---- font data ----

TEST(GlyphFont, EncodingsDecodeExactlyTheGlyph) {
    for (uint8_t encoding : {0, 1, 2}) {
        for (uint8_t width : {1, 5, 6}) {
            GlyphFontLayout layout;
            layout.palettes = {palette(0x10000000)};
            layout.tables = {{glyph('A', width, 3, encoding)}};
            FontRef f(layout);
            ASSERT_NE(f.font, nullptr);
            vexa::S_GLYPH_RECORD g;
            ASSERT_TRUE(f.font->Table(0).Glyph('A', &g));
            const uint32_t pitch = 8 * 4;
            std::vector<uint8_t> dst(pitch * 3, 0xCD);
            ASSERT_TRUE(f.font->DecodeBitmap(g, f.font->Palette(0), dst.data(), pitch));
            for (uint32_t y = 0; y < 3; ++y)
                for (uint32_t x = 0; x < 8; ++x) {
                    const uint8_t* p = dst.data() + y * pitch + x * 4;
                    if (x < width)
                        EXPECT_EQ(pixelAt(p), expectedColour(layout.tables[0][0], y * width + x, layout.palettes[0]))
                            << "encoding " << int(encoding) << " width " << int(width) << " at " << x << "," << y;
                    else
                        EXPECT_EQ(pixelAt(p), 0xCDCDCDCDu) << "written past the glyph, encoding " << int(encoding);
                }
        }
    }
}

TEST(GlyphFont, OffsetsAndIndicesAreChecked) {
    GlyphFontLayout layout;
    layout.palettes = {palette(0)};
    layout.tables = {{glyph(0, 1, 1, 2), glyph('A', 4, 4, 0)}};
    layout.tables[0][1].forgeBitmapOffset = true;
    layout.tables[0][1].forgedBitmapOffset = 0x0FFFFFF0;
    layout.forgeMapEntry = true;
    layout.forgedCharacter = 'Z';
    layout.forgedIndex = 2;  // one past the records
    FontRef f(layout);
    ASSERT_NE(f.font, nullptr);
    vexa::S_GLYPH_RECORD g;
    EXPECT_FALSE(f.font->Table(0).Glyph('Z', &g));
    ASSERT_TRUE(f.font->Table(0).Glyph('B', &g));  // unlisted: glyph 0, like any other
    EXPECT_EQ(g.width, 1);
    ASSERT_TRUE(f.font->Table(0).Glyph('A', &g));
    std::vector<uint8_t> dst(64, 0xCD);
    EXPECT_FALSE(f.font->DecodeBitmap(g, f.font->Palette(0), dst.data(), 16));
    EXPECT_EQ(dst, std::vector<uint8_t>(64, 0xCD));
    EXPECT_FALSE(f.font->Table(1));
    EXPECT_EQ(f.font->Palette(1), nullptr);
}

TEST(GlyphFont, ShortRunLengthDataFails) {
    GlyphFontLayout layout;
    layout.tables = {{glyph('A', 8, 8, 1)}};
    layout.tables[0][0].pixels.assign(64, 3);  // 4 runs of 16
    layout.tables[0][0].forgeBitmapOffset = true;
    layout.tables[0][0].forgedBitmapOffset = 2;  // only 2 runs left
    FontRef f(layout);
    vexa::S_GLYPH_RECORD g;
    ASSERT_TRUE(f.font->Table(0).Glyph('A', &g));
    std::vector<uint8_t> dst(8 * 8 * 4);
    EXPECT_FALSE(f.font->DecodeBitmap(g, nullptr, dst.data(), 32));
}

TEST(GlyphFont, CreateRefusesTablesAndPalettesOutsideTheData) {
    GlyphFontLayout layout;
    layout.palettes = {palette(0)};
    layout.tables = {{glyph('A', 2, 2, 2)}};
    testsupport::GlyphFontBytes b = testsupport::writeGlyphFont(layout);
    CGlyphFont* ok = CGlyphFont::Create(b.font.data(), b.font.size(), b.bitmaps.data(), b.bitmaps.size());
    ASSERT_NE(ok, nullptr);
    ok->Release();
    layout.tableOffsetDelta = 16;
    b = testsupport::writeGlyphFont(layout);
    EXPECT_EQ(CGlyphFont::Create(b.font.data(), b.font.size(), b.bitmaps.data(), b.bitmaps.size()), nullptr);
    layout.tableOffsetDelta = 0;
    b = testsupport::writeGlyphFont(layout);
    b.font[24] = 0xFF;  // palettes past the data
    b.font[25] = 0xFF;
    EXPECT_EQ(CGlyphFont::Create(b.font.data(), b.font.size(), b.bitmaps.data(), b.bitmaps.size()), nullptr);
    EXPECT_EQ(CGlyphFont::Create(b.font.data(), 20, nullptr, 0), nullptr);
}

TEST(GlyphFont, MeasuringAndMultibyteCharacters) {
    GlyphFontLayout layout;
    GlyphSpec a = glyph('A', 1, 1, 2, 7);
    GlyphSpec kana = glyph(0x3042, 1, 1, 2, 9);  // 0x82 0xA0 in code page 932
    kana.advanceY = 5;
    layout.tables = {{a, kana}};
    FontRef f(layout);
    const vexa::GlyphTable table = f.font->Table(0);
    const uint16_t text[] = {'A', 'A', 0, 'A'};
    EXPECT_EQ(vexa::MeasureGlyphText16(table, false, 0.5f, text, 10), 6u);
    EXPECT_EQ(vexa::MeasureGlyphText16(table, false, 1.0f, text, 1), 7u);
    const char mb[] = {'A', char(0x82), char(0xA0), 0};
    EXPECT_EQ(vexa::MeasureGlyphTextMB(table, false, 1.0f, mb, 10), 16u);
    EXPECT_EQ(vexa::MeasureGlyphTextMB(table, true, 1.0f, mb, 10), 12u);
    uint16_t c = 0;
    EXPECT_EQ(vexa::DecodeMultiByteChar(mb + 1, &c), 2u);
    EXPECT_EQ(c, 0x3042);
    const char halfWidth[] = {char(0xB1), 0};
    EXPECT_EQ(vexa::DecodeMultiByteChar(halfWidth, &c), 1u);
    EXPECT_EQ(c, 0xFF71);
    const char cut[] = {char(0x82), 0};
    EXPECT_EQ(vexa::DecodeMultiByteChar(cut, &c), 1u);  // never past the end
}

// ---- glyph set ----

class GlyphSetTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        spec_.palettes = {palette(0xFF000000), palette(0x80000000)};
        spec_.tables = {{glyph(0, 1, 1, 2)}};
        for (uint16_t c = 'A'; c <= 'Z'; ++c) spec_.tables[0].push_back(glyph(c, 10, uint8_t(5 + c % 4), uint8_t(c % 3)));
    }
    vexa::CTexture* texture(uint32_t w, uint32_t h) { return device_->CreateTexture2D(w, h, 1, 1, 1); }
    // The cache texture's pixel (x, y) after the set was unlocked.
    static uint32_t texel(vexa::CTexture* t, uint32_t x, uint32_t y) {
        const platform::GpuSubresource* s = t->Resource()->subresource(0);
        return pixelAt(s->bytes.data() + size_t(y) * s->rowPitch + size_t(x) * 4);
    }
    GlyphFontLayout spec_;
};

TEST_F(GlyphSetTest, CachedBytesEqualTheDecodedGlyphs) {
    FontRef f(spec_);
    vexa::CGlyphSet* set = vexa::CGlyphSet::Create(f.font, 64, 1, true);
    vexa::CTexture* t = texture(64, 64);
    set->SetTexture(0, t);
    ASSERT_TRUE(set->Lock());
    set->SelectPalette(1);
    std::vector<const vexa::S_GLYPH_ENTRY*> entries;
    for (uint16_t c : {'A', 'B', 'C', 'D', 'E', 'F'}) entries.push_back(set->CacheGlyph(c));
    set->Unlock();
    for (size_t i = 0; i < entries.size(); ++i) {
        ASSERT_NE(entries[i], nullptr);
        const GlyphSpec& g = spec_.tables[0][1 + i];
        const uint32_t x0 = uint32_t(entries[i]->uMin * 64 + 0.5f), y0 = uint32_t(entries[i]->vMin * 64 + 0.5f);
        EXPECT_EQ(uint32_t(entries[i]->uMax * 64 + 0.5f) - x0, g.width);
        for (uint32_t y = 0; y < g.height; ++y)
            for (uint32_t x = 0; x < g.width; ++x)
                ASSERT_EQ(texel(t, x0 + x, y0 + y), expectedColour(g, y * g.width + x, spec_.palettes[1]))
                    << char(g.character) << " at " << x << "," << y;
        // The gap around it is transparent black.
        EXPECT_EQ(texel(t, x0 - 1, y0), 0u);
        EXPECT_EQ(texel(t, x0 + g.width, y0 + g.height), 0u);
    }
    t->Release();
    set->Release();
}

TEST_F(GlyphSetTest, ShelvesPackLeftToRightThenBelowTheTallest) {
    FontRef f(spec_);
    vexa::CGlyphSet* set = vexa::CGlyphSet::Create(f.font, 64, 1, true);
    vexa::CTexture* t = texture(256, 64);
    set->SetTexture(0, t);
    ASSERT_TRUE(set->Lock());
    uint32_t tallest = 0;
    for (uint16_t c = 'A'; c <= 'X'; ++c) {
        const vexa::S_GLYPH_ENTRY* e = set->CacheGlyph(c);
        ASSERT_NE(e, nullptr);
        const uint32_t i = c - 'A';
        if (i < 23) {
            EXPECT_FLOAT_EQ(e->uMin * 256, float(1 + 11 * i)) << char(c);
            EXPECT_FLOAT_EQ(e->vMin * 64, 1.0f);
            tallest = std::max<uint32_t>(tallest, spec_.tables[0][1 + i].height);
        } else {
            EXPECT_FLOAT_EQ(e->uMin * 256, 1.0f);  // 1 + 11 * 23 + 10 passes 256
            EXPECT_FLOAT_EQ(e->vMin * 64, float(1 + tallest + 1));
        }
    }
    EXPECT_EQ(set->CacheGlyph('A'), set->FindGlyph('A'));
    set->Unlock();
    t->Release();
    set->Release();
}

TEST_F(GlyphSetTest, PalettesMakeSeparateEntriesAndLocksEmptyTheCache) {
    FontRef f(spec_);
    vexa::CGlyphSet* set = vexa::CGlyphSet::Create(f.font, 3, 0, false);
    vexa::CTexture* a = texture(64, 64);
    vexa::CTexture* b = texture(64, 64);
    set->SetTexture(0, a);
    set->SetTexture(1, b);
    ASSERT_TRUE(set->Lock());
    EXPECT_FALSE(set->Lock());
    const vexa::S_GLYPH_ENTRY* first = set->CacheGlyph('A');
    set->SelectPalette(1);
    const vexa::S_GLYPH_ENTRY* second = set->CacheGlyph('A');
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->greater, 2);  // the second hangs below the first
    EXPECT_EQ(set->FindGlyph('A'), second);
    set->SelectPalette(0);
    EXPECT_EQ(set->FindGlyph('A'), first);
    EXPECT_NE(set->CacheGlyph('B'), nullptr);
    EXPECT_EQ(set->CacheGlyph('C'), nullptr);  // three entries: full
    set->Unlock();
    // The filled texture moved to slot 5; the next lock fills the other.
    EXPECT_EQ(set->Texture(5), a);
    EXPECT_EQ(set->Texture(0), b);
    ASSERT_TRUE(set->Lock());
    EXPECT_EQ(set->FindGlyph('A'), nullptr);
    set->Unlock();
    EXPECT_EQ(set->Texture(5), b);
    EXPECT_EQ(set->Texture(0), a);
    a->Release();
    b->Release();
    set->Release();
    EXPECT_EQ(vexa::CGlyphSet::Create(f.font, 65536, 0, false), nullptr);
}

// ---- glyph batch ----

struct RecordedQuad {
    int32_t corners[8];
    float uvs[8];
    uint32_t colours[4];
    uint32_t param;
};

class RecordingSink : public vexa::IGlyphQuadSink {
public:
    void SetGlyphTexture(vexa::CTexture* t) override { texture = t; }
    void DrawQuad2D(const int32_t corners[8], const float uvs[8], const uint32_t colours[4], uint32_t param) override {
        RecordedQuad q;
        std::memcpy(q.corners, corners, sizeof q.corners);
        std::memcpy(q.uvs, uvs, sizeof q.uvs);
        std::memcpy(q.colours, colours, sizeof q.colours);
        q.param = param;
        quads.push_back(q);
    }
    vexa::CTexture* texture = nullptr;
    std::vector<RecordedQuad> quads;
};

class GlyphBatchTest : public GlyphSetTest {
protected:
    void SetUp() override {
        GlyphSetTest::SetUp();
        spec_.tables[0].push_back(glyph('a', 8, 8, 2, 100));
        spec_.tables[0].back().bearingY = 8;
        // A second table with other metrics for the same character.
        spec_.tables.push_back({glyph(0, 1, 1, 2), glyph('a', 4, 6, 2, 20)});
        font_ = new FontRef(spec_);
        set_ = vexa::CGlyphSet::Create(font_->font, 200, 1, false);
        texture_ = texture(256, 256);
        // One texture: it is both the one filled and the one drawn.
        set_->SetTexture(0, texture_);
        set_->SetTexture(5, texture_);
        batch_ = vexa::CGlyphBatch::Create(16);
    }
    void TearDown() override {
        batch_->Release();
        set_->Release();
        texture_->Release();
        delete font_;
        GlyphSetTest::TearDown();
    }
    FontRef* font_ = nullptr;
    vexa::CGlyphSet* set_ = nullptr;
    vexa::CTexture* texture_ = nullptr;
    vexa::CGlyphBatch* batch_ = nullptr;
};

TEST_F(GlyphBatchTest, TextWrapsBeforeTheGlyphThatPassesTheLineLimit) {
    batch_->lineLimit = 150;
    ASSERT_TRUE(batch_->BindGlyphSet(set_, true));
    EXPECT_FALSE(batch_->BindGlyphSet(set_, true));
    batch_->PutTextMB("aa", 0xFFFFFFFFu);
    ASSERT_EQ(batch_->QuadCount(), 2u);
    EXPECT_EQ(batch_->Quad(0).x0, 0);
    EXPECT_EQ(batch_->Quad(0).y0, 24 - 8);
    EXPECT_EQ(batch_->Quad(1).x0, 0);  // new line, pen at 0
    EXPECT_EQ(batch_->Quad(1).y0, 32 + 24 - 8);
    EXPECT_EQ(batch_->PutLineMB("a"), 32);
    EXPECT_EQ(batch_->PenY(), 96);
    batch_->UnbindGlyphSet();
    // Unlocked binding draws only what is cached; a missing glyph leaves
    // the gap of its advance.
    ASSERT_TRUE(batch_->BindGlyphSet(set_, false));
    batch_->PutTextMB("Qa", 0xFFFFFFFFu);
    ASSERT_EQ(batch_->QuadCount(), 1u);
    EXPECT_EQ(batch_->Quad(0).x0, 10);
    batch_->UnbindGlyphSet();
}

TEST_F(GlyphBatchTest, LayoutBoxEdgesAndVerticalColumns) {
    batch_->layoutBox[0] = 8;
    batch_->layoutBox[2] = 100;
    ASSERT_TRUE(batch_->BindGlyphSet(set_, true));
    batch_->originX = 0;  // x1 = 8: ends on the left edge, kept
    batch_->PutTextMB("a", 1);
    EXPECT_EQ(batch_->QuadCount(), 1u);
    batch_->PutTextMB("a", 1);  // x0 = 100: starts on the right edge, dropped
    EXPECT_EQ(batch_->QuadCount(), 1u);
    EXPECT_EQ(batch_->PenX(), 200);
    batch_->UnbindGlyphSet();
    batch_->vertical = 1;
    batch_->layoutBox[0] = -1000;
    batch_->lineHeight = 150;
    batch_->lineLimit = 40;
    batch_->originX = 0;
    ASSERT_TRUE(batch_->BindGlyphSet(set_, true));
    batch_->PutTextMB("aa", 2);
    ASSERT_EQ(batch_->QuadCount(), 2u);
    EXPECT_EQ(batch_->Quad(0).x0, -24);
    EXPECT_EQ(batch_->Quad(1).x0, -24 - 40);  // next column
    EXPECT_EQ(batch_->Quad(1).y0, 0);
    batch_->UnbindGlyphSet();
}

TEST_F(GlyphBatchTest, DrawClipsFadesAndSpreads) {
    batch_->layoutBox[0] = 4;
    batch_->colours[0] = batch_->colours[2] = 0xC8112233u;
    ASSERT_TRUE(batch_->BindGlyphSet(set_, true));
    batch_->PutTextMB("a", 1);  // 0..8
    batch_->originX = 8;  // the second glyph at x 108
    batch_->PutTextMB("a", 1);
    batch_->UnbindGlyphSet();
    ASSERT_EQ(batch_->QuadCount(), 2u);
    const vexa::S_GLYPH_ENTRY* e = batch_->Quad(0).uv;

    RecordingSink plain;
    batch_->Draw(&plain, 0, 5);
    ASSERT_EQ(plain.quads.size(), 2u);
    EXPECT_EQ(plain.texture, set_->Texture(5));
    EXPECT_EQ(plain.quads[0].corners[0], 0);
    EXPECT_EQ(plain.quads[0].colours[0], 0xC8112233u);

    // Half outside the left edge: the right half of the texture remains.
    batch_->clip = 1;
    RecordingSink clipped;
    batch_->Draw(&clipped, 0, 1);
    ASSERT_EQ(clipped.quads.size(), 1u);
    EXPECT_EQ(clipped.quads[0].corners[0], 4);
    EXPECT_FLOAT_EQ(clipped.quads[0].uvs[0], (e->uMin + e->uMax) / 2);
    EXPECT_FLOAT_EQ(clipped.quads[0].uvs[2], e->uMax);

    // Fade 16 on the left: the second glyph, 4 + 16 ... its left edge at 108
    // is far inside; move the box so it lies 4 pixels in.
    batch_->clip = 0;
    batch_->layoutBox[0] = 104;
    batch_->fade[0] = 16;
    RecordingSink faded;
    batch_->Draw(&faded, 1, 1);
    ASSERT_EQ(faded.quads.size(), 1u);
    EXPECT_EQ(faded.quads[0].colours[0] >> 24, uint32_t(0xC8 * 0.25f));
    EXPECT_EQ(faded.quads[0].colours[0] & 0xFFFFFFu, 0x112233u);
    EXPECT_EQ(faded.quads[0].colours[1] >> 24, uint32_t(0xFF * 0.75f));  // x1 = 116: 12 of 16

    // Scale 2 about the top-left: distances double, sizes do not.
    batch_->fade[0] = 0;
    RecordingSink spread;
    batch_->DrawTransformed(&spread, 0, 2, 0, 0, 2.0f, 2.0f, 5);
    ASSERT_EQ(spread.quads.size(), 2u);
    EXPECT_EQ(spread.quads[0].corners[0], 0);
    EXPECT_EQ(spread.quads[1].corners[0], 216);
    EXPECT_EQ(spread.quads[1].corners[2] - spread.quads[1].corners[0], 8);
    float bounds[4];
    batch_->GetBounds(0, 2, bounds);
    EXPECT_EQ(bounds[2], 116.0f);
}

}  // namespace

namespace {

float asFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

TEST_F(GlyphBatchTest, DrawSinkRecordsTheCacheTextureAndOneImmediateQuadPerGlyph) {
    vexa::CDisplayList dl(device_->gpu(), gpu_);
    vexa::DisplayListConfig config;
    config.threaded = false;
    config.singleContext = true;
    ASSERT_TRUE(dl.Create(config, vexa::StateConfig{}));
    ASSERT_TRUE(batch_->BindGlyphSet(set_, true));
    batch_->colours[0] = 0xFF102030u;
    batch_->PutTextMB("aa", 0xFFFFFFFFu);
    batch_->UnbindGlyphSet();
    ASSERT_EQ(batch_->QuadCount(), 2u);

    const size_t before = dl.openSegmentWords().size();
    {
        vexa::CGlyphDrawSink sink(&dl);
        batch_->DrawAt(&sink, 0, 2, 10, 20);
    }
    const std::vector<uint32_t> words = dl.openSegmentWords();
    std::string error;
    const auto cmds = testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
    EXPECT_EQ(error, "");
    std::vector<uint32_t> ops;
    for (const auto& c : cmds)
        if (c.opcode == 30 || c.opcode == 68 || c.opcode == 69 || c.opcode == 75) ops.push_back(c.opcode);
    EXPECT_EQ(ops, (std::vector<uint32_t>{30, 68, 75, 75, 69}));
    for (const auto& c : cmds) {
        if (c.opcode == 30) {
            EXPECT_EQ(c.a, 4u);  // pixel stage
            EXPECT_EQ(c.b, 0u);
            ASSERT_GE(c.payload.size(), 2u);
            EXPECT_EQ(uint64_t(c.payload[0]) | uint64_t(c.payload[1]) << 32,
                      uint64_t(reinterpret_cast<uintptr_t>(&texture_->body)));
        }
    }
    // The first quad's corners are the laid-out rectangle moved by (10, 20),
    // its colours the batch's.
    const vexa::S_GLYPH_QUAD& q = batch_->Quad(0);
    for (const auto& c : cmds) {
        if (c.opcode != 75) continue;
        ASSERT_GE(c.payload.size(), 20u);
        EXPECT_EQ(asFloat(c.payload[0]), float(q.x0 + 10));
        EXPECT_EQ(asFloat(c.payload[1]), float(q.y0 + 20));
        EXPECT_EQ(asFloat(c.payload[6]), float(q.x1 + 10));
        EXPECT_EQ(asFloat(c.payload[7]), float(q.y1 + 20));
        EXPECT_EQ(c.payload[16], 0xFF102030u);
        break;
    }
    dl.Present();
}

TEST_F(GlyphBatchTest, PutCharTakesTheMetricsOfTheGivenTable) {
    ASSERT_TRUE(batch_->BindGlyphSet(set_, true));
    const vexa::GlyphTable other = font_->font->Table(1);
    ASSERT_TRUE(bool(other));
    batch_->PutChar(other, 'a');
    batch_->PutChar(other, 'a');
    ASSERT_EQ(batch_->QuadCount(), 2u);
    EXPECT_EQ(batch_->Quad(0).x1 - batch_->Quad(0).x0, 4);
    EXPECT_EQ(batch_->Quad(0).y1 - batch_->Quad(0).y0, 6);
    EXPECT_EQ(batch_->Quad(1).x0, 20) << "the pen moved by the given table's advance";
    EXPECT_NE(batch_->Quad(1).uv, nullptr);
    batch_->PutChar(other, 10);
    EXPECT_EQ(batch_->PenX(), 0);
    EXPECT_EQ(batch_->PenY(), 32);
    batch_->PutChar(font_->font->Table(7), 'a');  // no such table: nothing placed
    EXPECT_EQ(batch_->QuadCount(), 2u);
    batch_->UnbindGlyphSet();
    batch_->PutChar(other, 'a');  // unbound: nothing
    EXPECT_EQ(batch_->QuadCount(), 2u);
}

class ShaderRecordingSink : public RecordingSink {
public:
    void SetGlyphShader(vexa::CPixelShader* s, uint32_t handle, float value) override {
        shader = s;
        alphaTestHandle = handle;
        alphaTest = value;
        ++shaderCalls;
    }
    vexa::CPixelShader* shader = nullptr;
    uint32_t alphaTestHandle = 0;
    float alphaTest = -1;
    int shaderCalls = 0;
};

TEST_F(GlyphBatchTest, DistanceFieldFontsDrawThroughTheBatchShaderWithItsAlphaTest) {
    vexa::CGlyphBatch* batch = vexa::CGlyphBatch::Create(device_, 4, nullptr);
    ASSERT_NE(batch, nullptr);
    ASSERT_NE(batch->PixelShader(), nullptr);
    const uint32_t handle = batch->PixelShader()->GetParameterHandle("aTest");
    EXPECT_NE(handle, 0u);
    ASSERT_TRUE(batch->BindGlyphSet(set_, true));
    batch->quadParam = 0x3F000000u;  // travels as the depth word: 0.5
    batch->PutTextMB("a", 1);
    batch->UnbindGlyphSet();

    ShaderRecordingSink plain;
    batch->Draw(&plain, 0, 1);
    EXPECT_EQ(plain.shaderCalls, 1);
    EXPECT_EQ(plain.shader, nullptr) << "ordinary fonts draw texture times colour";
    ASSERT_EQ(plain.quads.size(), 1u);
    EXPECT_EQ(plain.quads[0].param, 0x3F000000u);

    batch->fontKindFlag = 1;
    ShaderRecordingSink df;
    batch->Draw(&df, 0, 1);
    EXPECT_EQ(df.shader, batch->PixelShader());
    EXPECT_EQ(df.alphaTestHandle, handle);
    EXPECT_FLOAT_EQ(df.alphaTest, 0.45f);

    vexa::CDisplayList dl(device_->gpu(), gpu_);
    vexa::DisplayListConfig config;
    config.threaded = false;
    config.singleContext = true;
    ASSERT_TRUE(dl.Create(config, vexa::StateConfig{}));
    const size_t before = dl.openSegmentWords().size();
    {
        vexa::CGlyphDrawSink sink(&dl);
        batch->Draw(&sink, 0, 1);
        batch->Draw(&sink, 0, 1);  // the state is kept; the constant is set again
    }
    const std::vector<uint32_t> words = dl.openSegmentWords();
    std::string error;
    const auto cmds = testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
    EXPECT_EQ(error, "");
    std::vector<uint32_t> ops;
    for (const auto& c : cmds)
        if (c.opcode == 57 || c.opcode == 70 || c.opcode == 75) ops.push_back(c.opcode);
    EXPECT_EQ(ops, (std::vector<uint32_t>{70, 57, 75, 57, 75}));
    for (const auto& c : cmds) {
        if (c.opcode == 70) {
            EXPECT_EQ(c.c, 5u) << "the caller's pixel-shader state";
            EXPECT_EQ(testsupport::payloadPointer(c, 0), uint64_t(reinterpret_cast<uintptr_t>(batch->PixelShader())));
        }
        if (c.opcode == 57) {
            ASSERT_EQ(c.payload.size(), 2u);
            EXPECT_EQ(c.payload[0], handle);
            EXPECT_FLOAT_EQ(asFloat(c.payload[1]), 0.45f);
        }
        if (c.opcode == 75) {
            ASSERT_EQ(c.payload.size(), 21u);
            EXPECT_EQ(c.payload[20], 0x3F000000u);
        }
    }
    dl.Present();
    batch->Release();
}

// Counts the blocks it hands out and takes back.
class CountingHeap : public vexa::IMemoryAllocator {
public:
    void* Alloc(uint64_t size, const vexa::AllocInfo* info) override {
        ++live;
        tag = info ? info->tag : 0xFFFF;
        return ::operator new(size_t(size));
    }
    void Free(void* block) override {
        if (!block) return;
        --live;
        ::operator delete(block);
    }
    int live = 0;
    uint16_t tag = 0;
};

TEST_F(GlyphBatchTest, BatchesComeFromAndGoBackToTheirAllocator) {
    CountingHeap heap;
    vexa::CGlyphBatch* batch = vexa::CGlyphBatch::Create(device_, 2, &heap);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(heap.live, 1);
    EXPECT_EQ(heap.tag, 14u);
    ASSERT_TRUE(batch->BindGlyphSet(set_, true));
    batch->PutTextMB("aaa", 0xFFFFFFFFu);
    EXPECT_EQ(batch->QuadCount(), 2u) << "a full quad array takes no more";
    batch->UnbindGlyphSet();
    batch->Release();
    EXPECT_EQ(heap.live, 0);
}

}  // namespace
