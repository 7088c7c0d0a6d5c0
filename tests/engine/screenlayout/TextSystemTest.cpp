#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/screenlayout/CLayoutFont.h"
#include "engine/screenlayout/CTextLineBuilder.h"
#include "engine/screenlayout/CTextSystem.h"
#include "engine/screenlayout/CTextWriter.h"
#include "engine/screenlayout/CThaiTextWriter.h"
#include "engine/screenlayout/LayoutHeap.h"
#include "engine/screenlayout/TextMarkup.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;
using testsupport::TestAllocator;

// Lower-case and other glyphs 10 wide, capitals 20 wide; every glyph 20
// high with its offset at the top, so every line is the default 20 high.
struct TextTestFont : CLayoutFont {
    bool Glyph(std::uint32_t, std::uint16_t code, SLayoutGlyph* out) const override {
        if (out) *out = SLayoutGlyph{std::uint8_t(code >= 'A' && code <= 'Z' ? 20 : 10), 20, 20};
        return true;
    }
};

// A readable form of a stream: glyphs as themselves (U+XXXX outside ASCII),
// [x,y] line pens, / line ends, _w spaces, < > pen push and pop, @x,y pens,
// {k }k span marks, #colour,w,h boxes, S R ruby size switch and restore.
std::string describe(const CArray<STextCommand>& commands) {
    std::string s;
    char buf[64];
    for (std::uint32_t i = 0; i < commands.GetCount(); ++i) {
        const STextCommand& c = commands[i];
        switch (c.type) {
            case kTcGlyph:
                if (c.a >= 0x20 && c.a < 0x7F)
                    s += char(c.a);
                else
                    std::snprintf(buf, sizeof buf, "U+%04X", c.a), s += buf;
                break;
            case kTcNewLine:
                s += "/";
                break;
            case kTcSpace:
                std::snprintf(buf, sizeof buf, "_%u", c.a), s += buf;
                break;
            case kTcSetPen: {
                const bool linePen = (c.c >> 16 & 0xFF) == 0 && (c.c & 0xFF) == 1 && (c.c >> 8 & 0xFF) == 1;
                std::snprintf(buf, sizeof buf, linePen ? "[%g,%g]" : "@%g,%g", TextCommandFloat(c.a),
                              TextCommandFloat(c.b));
                s += buf;
                break;
            }
            case kTcPushPen:
                s += "<";
                break;
            case kTcPopPen:
                s += ">";
                break;
            case kTcSpanOpen:
                std::snprintf(buf, sizeof buf, "{%u", c.c), s += buf;
                break;
            case kTcSpanClose:
                std::snprintf(buf, sizeof buf, "}%u", c.c == 5 ? 5u : c.a), s += buf;
                break;
            case kTcBackgroundBox:
                std::snprintf(buf, sizeof buf, "#%08x,%u,%u", c.a, c.c >> 16, c.c & 0xFFFF), s += buf;
                break;
            case kTcScaleSize:
                s += "S";
                break;
            case kTcRestoreSize:
                s += "R";
                break;
            default:
                std::snprintf(buf, sizeof buf, "(%u)", c.type), s += buf;
                break;
        }
    }
    return s;
}

std::u16string gUserTags;
void recordUserTag(CTextWriter*, std::uint8_t code, const std::uint16_t* argument, std::uint64_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X/%llu:", code, static_cast<unsigned long long>(value));
    for (const char* p = buf; *p; ++p) gUserTags += char16_t(*p);
    for (; *argument; ++argument) gUserTags += char16_t(*argument);
    gUserTags += u';';
}

class TextSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        system = CTextSystem::CreateTextSystem(&owner);
        ASSERT_NE(system, nullptr);
        ASSERT_TRUE(system->Initialize(&memory, &font));
        commands.SetHeap(system->heap());
        pool.SetHeap(system->heap());
        commands.Reserve(64);
        pool.Reserve(64);
    }
    void TearDown() override {
        commands.Release();
        pool.Release();
        commands.SetHeap(nullptr);
        pool.SetHeap(nullptr);
        system->Release();
        EXPECT_EQ(owner.live, 0);
        EXPECT_EQ(memory.live, 0);
    }
    std::string process(const char16_t* text, std::uint32_t w, std::uint32_t h, const STextFormat& format) {
        commands.Clear();
        pool.Clear();
        const std::uint32_t box[2] = {w, h};
        ok = system->ProcessText(STextSink{&commands, &pool}, reinterpret_cast<const std::uint16_t*>(text),
                                 format, box, 0, 1.0f, nullptr);
        return describe(commands);
    }
    TestAllocator owner, memory;
    TextTestFont font;
    CTextSystem* system = nullptr;
    CArray<STextCommand> commands;
    CArray<std::uint8_t> pool;
    bool ok = false;
};

// Texts as rows: markup, box, line-breaking set-up and writer kind against
// the stream the sink receives.
struct TextRow {
    const char16_t* text;
    std::uint32_t boxWidth;
    std::uint32_t lineBreakMode;
    std::uint8_t options;
    std::uint8_t boxAlignment;
    std::uint8_t markup;
    std::uint32_t writerKind;
    const char* expected;
};

TEST_F(TextSystemTest, MarkedUpTextsBecomeTheirCommandStreams) {
    const std::uint16_t ideographicStop[] = {0x3002, 0};
    system->SetCharacterSet(CTextSystem::kProhibitedStart, ideographicStop);
    system->SetCharacterSet(CTextSystem::kProhibitedEnd, reinterpret_cast<const std::uint16_t*>(u"("));
    system->SetUserTagHandler(&recordUserTag, 9);
    const TextRow rows[] = {
        {u"ab", 100, 0, 0, 0x00, 1, 0, "[0,0]ab"},
        {u"a^^b", 100, 0, 0, 0x00, 1, 0, "[0,0]a^b"},
        {u"^FE~LEFT~^^", 200, 0, 0, 0x00, 0, 0, "[0,0]^FE~LEFT~^"},
        {u"a\r\nb\rc\nd", 100, 0, 0, 0x00, 1, 0, "[0,0]a[0,20]b[0,40]c[0,60]d"},
        // Box alignment: centred x = trunc((100 - 20) / 2), right x = 100 - 20 - 1.
        {u"ab", 100, 0, 0, 0x10, 1, 0, "[40,0]ab"},
        {u"ab", 100, 0, 0, 0x20, 1, 0, "[79,0]ab"},
        // Automatic breaks; a full line breaks even with words kept apart.
        {u"ab cd", 35, 0, 0, 0x00, 1, 0, "[0,0]ab [0,20]cd"},
        // Words kept together (mode 1): "cd" moves as a whole.
        {u"ab cd", 45, 1, 0, 0x00, 1, 0, "[0,0]ab [0,20]cd"},
        // Numbers kept together (option bit 2).
        {u"a 123", 45, 0, 0x04, 0x00, 1, 0, "[0,0]a [0,20]123"},
        // Without line-break rules only the first character is tested.
        {u"abcdef", 30, 2, 0, 0x00, 1, 0, "[0,0]abcdef"},
        // Prohibited line start: the last character moves with it.
        {u"abc\u3002", 30, 0, 0x01, 0x00, 1, 0, "[0,0]ab[0,20]cU+3002"},
        // Prohibited line end: "(" goes onto the next line with the character after it.
        {u"ab(c", 30, 0, 0x02, 0x00, 1, 0, "[0,0]ab[0,20](c"},
        // After an explicit line end a prohibited start is placed normally.
        {u"ab\n\u3002", 30, 0, 0x01, 0x00, 1, 0, "[0,0]ab[0,20]U+3002"},
        // Spans: centre of 30 in 100 is 35; right of two 20-wide capitals is 60.
        {u"^FE~CENTER~abc^FF~CENTER~", 100, 0, 0, 0x00, 1, 0, "[0,0]<@35,0{2abc>}2"},
        {u"^FE~RIGHT~AB^FF~RIGHT~", 100, 0, 0, 0x00, 1, 0, "[0,0]<@60,0{3AB>}3"},
        {u"^FE~LEFT~a^FF~LEFT~", 100, 0, 0, 0x00, 1, 0, "[0,0]<@0,0{1a>}1"},
        {u"^FE~BGCOLOR,255,0,0,128~x^FF~BGCOLOR~", 100, 0, 0, 0x00, 1, 0, "[0,0]#800000ff,10,20{4x}4"},
        {u"^FE~BGCOLOR,256,0,0,1~x^FF~BGCOLOR~", 100, 0, 0, 0x00, 1, 0, "[0,0]#00000000,10,20{4x}4"},
        // Nested: the inner glyphs count for the outer span (30 wide, right at 70).
        // Insert indexes are those recorded when each span closed, not moved
        // by the insertions applied before them.
        {u"^FE~RIGHT~^FE~BGCOLOR,1,2,3,4~ab^FF~BGCOLOR~c^FF~RIGHT~", 100, 0, 0, 0x00, 1, 0,
         "[0,0]<#04030201,20,20@70,0{3{4ab}4c>}3"},
        // Ruby of one unit (5 wide at scale 0.5) over 20: step 7.5, pen at 7, lifted 20.
        {u"^FE~RUBY~ab^FF~RUBY,x~", 100, 0, 0, 0x00, 1, 0, "[0,0]<@0,-20S@7,0xR>{5ab}5"},
        // A close without an open, or of another kind, leaves the stream as it is.
        {u"a^FF~LEFT~", 100, 0, 0, 0x00, 1, 0, "[0,0]a}1"},
        {u"^FE~LEFT~a^FF~RIGHT~", 100, 0, 0, 0x00, 1, 0, "[0,0]{1a}3"},
        // Invalid tags write nothing; the text around them is written.
        {u"^fe~LEFT~", 100, 0, 0, 0x00, 1, 0, "[0,0]~LEFT~"},
        {u"^FE~LEFTX~a", 100, 0, 0, 0x00, 1, 0, "[0,0]a"},
        {u"a^", 100, 0, 0, 0x00, 1, 0, "[0,0]a"},
        {u"a^4", 100, 0, 0, 0x00, 1, 0, "[0,0]a"},
        {u"a^FE~LEFT", 100, 0, 0, 0x00, 1, 0, "[0,0]a"},
        {u"", 100, 0, 0, 0x00, 1, 0, "[0,0]"},
        // Writer kind 7 is the plain writer; kind 1 composes Thai clusters.
        {u"ab", 100, 0, 0, 0x00, 1, 7, "[0,0]ab"},
        {u"\u0E01\u0E48\u0E34", 100, 0, 0, 0x00, 1, 1, "[0,0]U+E061"},
    };
    for (const TextRow& row : rows) {
        STextFormat f;
        f.lineBreakMode = row.lineBreakMode;
        f.options = row.options;
        f.boxAlignment = row.boxAlignment;
        f.markup = row.markup;
        f.writerKind = row.writerKind;
        const std::u16string text(row.text);
        EXPECT_EQ(process(row.text, row.boxWidth, 200, f), row.expected) << "row " << &row - rows;
        EXPECT_TRUE(ok) << "row " << &row - rows;
    }
    gUserTags.clear();
    process(u"x^41~abc~y^42", 100, 100, STextFormat{});
    EXPECT_EQ(describe(commands), "[0,0]xy");
    EXPECT_EQ(gUserTags, u"41/9:abc;42/9:;");
}

TEST_F(TextSystemTest, TheRubyTextSpreadsOverAWiderBase) {
    // Two ruby units 5 wide each over a base 30 wide: step 20 / 3, pens at 6 and 7.
    STextFormat f;
    EXPECT_EQ(process(u"^FE~RUBY~abc^FF~RUBY,xy~", 100, 100, f), "[0,0]<@0,-20S@6,0x@7,0yR>{5abc}5");
    // A ruby as wide as its base: one pen at half the (negative) gap.
    f.rubyScale = 1.0f;
    EXPECT_EQ(process(u"^FE~RUBY~a^FF~RUBY,xy~", 100, 100, f), "[0,0]<@0,-20S@-5,0xyR>{5a}5");
    // An empty ruby text records nothing; the ruby font command is taken.
    EXPECT_EQ(process(u"^FE~RUBY~a^FF~RUBY~", 100, 100, f), "[0,0]{5a}5");
    // The ruby span's pool reference reaches the sink's pool: four units.
    process(u"^FE~RUBY~a^FF~RUBY,text~", 100, 100, f);
    EXPECT_EQ(pool.GetCount(), 8u);
}

TEST_F(TextSystemTest, WriterOperations) {
    CTextWriter* w = system->CreateWriter(0, system->heap()->allocator());
    ASSERT_NE(w, nullptr);
    w->Attach(system->heap(), &font);
    // Without a sink nothing is written.
    EXPECT_FALSE(w->PutChar('a', CTextWriter::kCurrentFont));
    w->SetSink(&commands, &pool);
    STextFormat f;
    w->Begin(f);
    w->builder().SetBox(30, 100);
    w->builder().SetCharacterSets(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(w->SetFont(3));
    EXPECT_TRUE(w->PutChar('x', CTextWriter::kCurrentFont));
    EXPECT_EQ(commands[1].b, 3u);
    EXPECT_TRUE(w->ResetFont());
    EXPECT_EQ(w->fontIndex(), 0u);
    // Colours back to the defaults.
    const std::uint32_t defaults[4] = {1, 2, 3, 4};
    w->SetDefaultColors(defaults);
    w->SetColor(0xFF00FF00u);
    std::uint32_t now[4];
    w->GetColors(now);
    EXPECT_EQ(now[2], 0xFF00FF00u);
    w->ResetColor();
    w->GetColors(now);
    EXPECT_EQ(std::vector<std::uint32_t>(now, now + 4), std::vector<std::uint32_t>({1, 2, 3, 4}));
    // An empty span argument refers to no pool byte.
    const std::uint16_t empty[] = {0};
    w->OpenSpan(2, empty);
    EXPECT_EQ(commands[commands.GetCount() - 1].d, 0xFFFFu);
    // A line ending in a no-break space does not end.
    w->builder().SetBox(20, 100);
    const std::uint32_t before = commands.GetCount();
    EXPECT_TRUE(w->PutChar(0x00A0, 0));
    EXPECT_FALSE(w->NewLine(false));
    EXPECT_EQ(commands.GetCount(), before + 1);
    // The full line cannot end after it: the no-break space moves on with
    // the next character.
    EXPECT_TRUE(w->PutChar('z', 0));
    EXPECT_EQ(w->breakStatus(), CTextWriter::kBreakProhibitedEnd);
    ASSERT_GE(commands.GetCount(), 3u);
    EXPECT_EQ(commands[commands.GetCount() - 3].type, std::uint32_t(kTcNewLine));
    EXPECT_EQ(commands[commands.GetCount() - 2].a, 0x00A0u);
    EXPECT_EQ(commands[commands.GetCount() - 1].a, std::uint32_t('z'));
    // A character wider than an empty line is refused.
    w->builder().SetBox(5, 100);
    EXPECT_FALSE(w->PutChar('q', 0));
    system->DestroyWriter(w, system->heap()->allocator());
}

TEST_F(TextSystemTest, AnOverflowingCharacterBreaksTheLine) {
    CTextWriter* w = system->CreateWriter(0, system->heap()->allocator());
    ASSERT_NE(w, nullptr);
    w->Attach(system->heap(), &font);
    w->SetSink(&commands, &pool);
    w->Begin(STextFormat{});
    w->builder().SetBox(20, 100);
    EXPECT_TRUE(w->PutChar('a', 0));
    EXPECT_TRUE(w->PutChar('b', 0));
    EXPECT_TRUE(w->PutChar('c', 0));
    EXPECT_EQ(w->breakStatus(), CTextWriter::kBreakLineFull);
    EXPECT_EQ(describe(commands), "ab/c");
    // A dropped-start character at a wrapped line start is only logged.
    const std::uint16_t stop[] = {0x3002, 0};
    w->builder().SetCharacterSets(stop, stop, nullptr, nullptr);
    w->SetLineBreakOption(0, 1);
    EXPECT_TRUE(w->PutChar('d', 0));
    EXPECT_TRUE(w->PutChar(0x3002, 0));
    EXPECT_EQ(w->breakStatus(), CTextWriter::kBreakDropped);
    EXPECT_EQ(describe(commands), "ab/cd/");
    EXPECT_EQ(w->log().Peek()->pending, 1u);
    system->DestroyWriter(w, system->heap()->allocator());
}

// An image moved to the next line by a re-flow keeps the size it was
// scaled to once.
TEST_F(TextSystemTest, AScaledImageMovedToTheNextLineIsNotScaledAgain) {
    CTextWriter* w = system->CreateWriter(0, system->heap()->allocator());
    ASSERT_NE(w, nullptr);
    w->Attach(system->heap(), &font);
    w->SetSink(&commands, &pool);
    w->Begin(STextFormat{});
    w->SetImageScale(true, 2.0f);
    w->builder().SetBox(35, 100);
    const std::uint16_t closers[] = {u')', 0};
    w->builder().SetCharacterSets(closers, nullptr, nullptr, nullptr);
    w->SetLineBreakOption(0, 1);
    const std::int16_t size[2] = {10, 6};
    EXPECT_TRUE(w->PutChar('a', 0));
    EXPECT_TRUE(w->InsertImage(7, size, 0, 0));
    // ")" does not fit and may not start the wrapped line: the image goes
    // with it.
    EXPECT_TRUE(w->PutChar(')', 0));
    std::vector<std::uint32_t> images;
    for (std::uint32_t i = 0; i < commands.GetCount(); ++i)
        if (commands[i].type == kTcImage) images.push_back(commands[i].c);
    EXPECT_EQ(images, std::vector<std::uint32_t>({12u << 16 | 20u}));
    EXPECT_EQ(describe(commands), "a/(14))");
    EXPECT_EQ(w->builder().LineWidth(), 30u);
    system->DestroyWriter(w, system->heap()->allocator());
}

TEST_F(TextSystemTest, MeasuringAndFitting) {
    STextFormat f;
    f.lineSpacing = 4;
    std::uint32_t size[3] = {};
    const std::uint32_t box[2] = {100, 100};
    ASSERT_TRUE(
        system->MeasureText(size, reinterpret_cast<const std::uint16_t*>(u"abcdefghij"), f, box, 0, 1.0f));
    EXPECT_EQ(size[0], 100u);
    EXPECT_EQ(size[1], 20u);  // 24 with its line spacing, less the spacing
    EXPECT_EQ(size[2], 1u);
    ASSERT_TRUE(
        system->MeasureText(size, reinterpret_cast<const std::uint16_t*>(u"ab\ncd"), f, box, 0, 1.0f));
    EXPECT_EQ(size[1], 44u);
    EXPECT_EQ(size[2], 2u);

    // Natural width 200 in a box of 100: scales times 0.49.
    STextFormat out;
    f = STextFormat{};
    f.lineBreakMode = 2;
    const std::u16string wide(20, u'a');
    const auto* text = reinterpret_cast<const std::uint16_t*>(wide.c_str());
    ASSERT_TRUE(system->FitText(STextSink{&commands, &pool}, &out, text, f, box, 0, 1.0f, 0, nullptr));
    EXPECT_FLOAT_EQ(out.hScale, 0.49f);
    EXPECT_FLOAT_EQ(out.vScale, 0.49f);
    ASSERT_TRUE(system->FitText(STextSink{&commands, &pool}, &out, text, f, box, 0, 1.0f, 1, nullptr));
    EXPECT_FLOAT_EQ(out.hScale, 0.49f);
    EXPECT_FLOAT_EQ(out.vScale, 1.0f);
    // A text that fits keeps its format.
    commands.Clear();
    ASSERT_TRUE(system->FitText(STextSink{&commands, &pool}, &out,
                                reinterpret_cast<const std::uint16_t*>(u"ab"), f, box, 0, 1.0f, 0, nullptr));
    EXPECT_FLOAT_EQ(out.hScale, 1.0f);
    EXPECT_EQ(describe(commands), "[0,0]ab");
    // A single line drops its line ends; the multi-line form keeps them.
    commands.Clear();
    ASSERT_TRUE(system->FitTextSingleLine(STextSink{&commands, &pool}, &out,
                                          reinterpret_cast<const std::uint16_t*>(u"ab\r\ncd\nef"), f, box, 0,
                                          1.0f, 0, nullptr));
    EXPECT_EQ(describe(commands), "[0,0]abcdef");
    commands.Clear();
    ASSERT_TRUE(system->FitTextMultiLine(STextSink{&commands, &pool}, &out,
                                         reinterpret_cast<const std::uint16_t*>(u"ab\ncd"), f, box, 0, 1.0f,
                                         nullptr));
    EXPECT_EQ(describe(commands), "[0,0]ab[0,20]cd");
}

TEST_F(TextSystemTest, FailuresAndFallbacks) {
    const std::uint32_t box[2] = {15, 100};
    STextFormat f;
    // A null text produces nothing and succeeds.
    EXPECT_TRUE(system->ProcessText(STextSink{&commands, &pool}, nullptr, f, box, 0, 1.0f, nullptr));
    EXPECT_EQ(commands.GetCount(), 0u);
    // A capital wider than the box: the call fails and the sink gets nothing.
    EXPECT_FALSE(system->ProcessText(STextSink{&commands, &pool},
                                     reinterpret_cast<const std::uint16_t*>(u"aB"), f, box, 0, 1.0f,
                                     nullptr));
    EXPECT_EQ(commands.GetCount(), 0u);
    // Kind 1 without its entry falls back to the plain writer.
    system->factory().ClearEntry(1);
    CTextWriter* w = system->CreateWriter(1, system->heap()->allocator());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind(), 0u);
    system->DestroyWriter(w, system->heap()->allocator());
    // A disabled table creates nothing: processing succeeds without output.
    system->factory().ClearTable();
    EXPECT_TRUE(system->ProcessText(STextSink{&commands, &pool}, reinterpret_cast<const std::uint16_t*>(u"a"),
                                    f, box, 0, 1.0f, nullptr));
    EXPECT_EQ(commands.GetCount(), 0u);
}

void colourOnUserTag(CTextWriter* writer, std::uint8_t, const std::uint16_t*, std::uint64_t) {
    writer->SetColor(5);
}

// Thai text through the Thai writer: input code units against the glyph
// codes the stream receives.
TEST_F(TextSystemTest, ThaiWriterRows) {
    struct Row {
        std::u16string in;
        std::uint32_t lineBreakMode;
        std::uint32_t boxWidth;
        const char* out;
    };
    const Row rows[] = {
        {u"\u0E01\u0E48\u0E34", 0, 100, "[0,0]U+E061"},        // vowel before tone
        {u"\u0E01\u0E33\u0E48", 0, 100, "[0,0]U+E0A1"},        // sara am and a tone
        {u"\u0E34", 0, 100, "[0,0]U+E034"},                    // a mark without consonant
        {u"\u0E01\u0E34\u0E35", 0, 100, "[0,0]U+E060U+E035"},  // a second vowel stands alone
        {u"\u0E01\u0E2F\u0E01", 0, 100, "[0,0]U+E001U+E001"},  // U+0E2F is consumed
        {u"\u0E01a\u200B", 0, 100, "[0,0]U+E001aU+E000"},
        {u"\u0E50\u0E51", 0, 100, "[0,0]U+E04CU+E04D"},  // digits stand alone
        // Kept words: Thai glyph codes are word characters, the zero width
        // space is not, so the three-consonant word moves as a whole.
        {u"\u0E01\u0E01\u200B\u0E01\u0E01\u0E01", 1, 45, "[0,0]U+E001U+E001U+E000[0,20]U+E001U+E001U+E001"},
    };
    for (const Row& row : rows) {
        STextFormat f;
        f.writerKind = 1;
        f.lineBreakMode = row.lineBreakMode;
        EXPECT_EQ(process(row.in.c_str(), row.boxWidth, 200, f), row.out) << "row " << &row - rows;
    }
    // Any other operation writes the pending cluster first.
    system->SetUserTagHandler(&colourOnUserTag, 0);
    STextFormat f;
    f.writerKind = 1;
    EXPECT_EQ(process(u"\u0E01^01\u0E48", 100, 100, f), "[0,0]U+E001(6)U+E044");
}

TEST(TextSystemLifecycle, UninitialisedSystemsProcessNothing) {
    TestAllocator owner;
    CTextSystem* system = CTextSystem::CreateTextSystem(&owner);
    ASSERT_NE(system, nullptr);
    std::uint32_t size[3];
    const std::uint32_t box[2] = {10, 10};
    EXPECT_FALSE(
        system->MeasureText(size, reinterpret_cast<const std::uint16_t*>(u"a"), STextFormat{}, box, 0, 1.0f));
    system->Release();
    EXPECT_EQ(owner.live, 0);
}

TEST_F(TextSystemTest, ThreadsProcessingTogetherGetTheirOwnStreams) {
    // The lock serialises the calls: every thread's stream is whole.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Lent buffers: nothing is allocated outside the lock.
            STextCommand commandBuffer[64];
            std::uint8_t poolBuffer[64];
            CArray<STextCommand> c;
            CArray<std::uint8_t> p;
            c.SetFixedBuffer(commandBuffer, 64);
            p.SetFixedBuffer(poolBuffer, 64);
            const std::uint32_t box[2] = {35, 200};
            for (int k = 0; k < 20; ++k) {
                c.Clear();
                p.Clear();
                system->ProcessText(STextSink{&c, &p},
                                    reinterpret_cast<const std::uint16_t*>(u"ab cd ^FE~RIGHT~e^FF~RIGHT~"),
                                    STextFormat{}, box, 0, 1.0f, nullptr);
            }
            results[t] = describe(c);
        });
    }
    for (auto& th : threads) th.join();
    for (const auto& r : results) EXPECT_EQ(r, "[0,0]ab [0,20]cd <@25,0{3[0,40]e>}3");
}

}  // namespace
