#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/screenlayout/CLayoutFont.h"
#include "engine/screenlayout/CTextLineBuilder.h"
#include "engine/screenlayout/LayoutHeap.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa::scl;
using testsupport::TestAllocator;
using B = CTextLineBuilder;

// Every glyph 10 pixels wide and 12 high; "W" is 30 wide.
struct FixedFont : CLayoutFont {
    bool Glyph(std::uint32_t, std::uint16_t code, SLayoutGlyph* out) const override {
        if (out) *out = SLayoutGlyph{std::uint8_t(code == 'W' ? 30 : 10), 12, 0};
        return true;
    }
};

class TextLineBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        heap = CHeap::CreateWithBuffer(&owner, 256 * 1024);
        ASSERT_TRUE(builder.Attach(nullptr, heap, &font));
        builder.SetFormat(STextLineFormat{});
        builder.SetBox(25, 100);
    }
    void TearDown() override {
        builder.Clear();
        heap->Release();
        EXPECT_EQ(owner.live, 0);
    }
    std::vector<std::uint32_t> put(const char16_t* text) {
        std::vector<std::uint32_t> answers;
        for (; *text; ++text) answers.push_back(builder.PutChar(std::uint16_t(*text), 0));
        return answers;
    }
    TestAllocator owner;
    CHeap* heap = nullptr;
    FixedFont font;
    CTextLineBuilder builder;
};

TEST_F(TextLineBuilderTest, FitAnswers) {
    EXPECT_EQ(put(u"W"), std::vector<std::uint32_t>{B::kNoFitOnEmptyLine});
    EXPECT_EQ(put(u"abc"), (std::vector<std::uint32_t>{B::kPlaced, B::kPlaced, B::kNoFit}));
    EXPECT_EQ(builder.LineWidth(), 20u);
    EXPECT_EQ(builder.present->width, 20);
    // Without a width limit only the first character of a line is tested.
    builder.format.lineBreakMode = 2;
    EXPECT_EQ(put(u"cd"), (std::vector<std::uint32_t>{B::kPlaced, B::kPlaced}));
    builder.BreakLine(true);
    EXPECT_EQ(put(u"W"), std::vector<std::uint32_t>{B::kNoFitOnEmptyLine});
    EXPECT_FALSE(builder.AddWidth(0) && builder.LineWidth() > 25);
}

TEST_F(TextLineBuilderTest, FullLineStartsANewLine) {
    builder.format.lineBreakMode = 2;
    builder.SetBox(20, 100);
    for (std::uint32_t i = 0; i < B::kMaxLineChars; ++i) ASSERT_EQ(builder.PutChar('a', 0), B::kPlaced);
    EXPECT_EQ(builder.PutChar('b', 0), B::kNoFit);
    EXPECT_EQ(builder.count, B::kMaxLineChars);
    EXPECT_EQ(builder.BreakLine(false), B::kPlaced);
    EXPECT_EQ(builder.PutChar('b', 0), B::kPlaced);
    EXPECT_EQ(builder.Line(0)->count, B::kMaxLineChars);
}

TEST_F(TextLineBuilderTest, ProhibitedLineStarts) {
    static const std::uint16_t setA[] = {u')', 0x00A0, 0};
    static const std::uint16_t setB[] = {0x00A0, 0};
    builder.SetCharacterSets(setA, setB, nullptr, nullptr);
    builder.SetOption(B::kOptProhibitStart, true);
    put(u"ab");
    builder.BreakLine(false);
    // After an explicit line end the character is placed normally.
    EXPECT_EQ(builder.PutChar(')', 0), B::kPlaced);
    builder.BreakLine(false);
    builder.automaticBreak = true;
    EXPECT_EQ(builder.PutChar(')', 0), B::kProhibitedStart);
    // U+00A0 whatever the options: dropped because it is in set B.
    builder.SetOption(B::kOptProhibitStart, false);
    builder.automaticBreak = false;
    EXPECT_EQ(builder.PutChar(0x00A0, 0), B::kProhibitedStartDropped);
    // A line ending in a no-break space is not ended on request.
    builder.SetOption(B::kOptProhibitStart, false);
    EXPECT_EQ(builder.PutChar('x', 0), B::kPlaced);
    builder.SetCharacterSets(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(builder.PutChar(0x00A0, 0), B::kPlaced);
    EXPECT_EQ(builder.BreakLine(false), B::kRefused);
}

TEST_F(TextLineBuilderTest, WordsAndNumbersKeptTogether) {
    builder.SetOption(B::kOptKeepWords, true);
    builder.SetOption(B::kOptKeepNumbers, true);
    builder.SetBox(200, 100);
    put(u"ab");
    EXPECT_EQ(builder.wordState, 2u);
    builder.BreakLine(false);
    EXPECT_EQ(builder.PutChar('c', 0), B::kMustMove);
    EXPECT_EQ(builder.PutChar('!', 0), B::kPlaced);
    EXPECT_EQ(builder.wordState, 0u);
    builder.AddSpace(5);
    put(u"12");
    EXPECT_EQ(builder.wordState, 1u);
    builder.BreakLine(false);
    EXPECT_EQ(builder.PutChar('3', 0), B::kMustMove);
    EXPECT_EQ(builder.AddHyphenPoint(0), B::kNotInWord);
}

TEST_F(TextLineBuilderTest, UndoOfALineEndRestoresTheLine) {
    builder.SetBox(200, 100);
    put(u"abc");
    builder.AddSpace(7);
    put(u"d");
    const std::uint16_t width = builder.present->width;
    builder.BreakLine(false);
    put(u"xy");
    builder.Undo(nullptr);
    builder.Undo(nullptr);
    SLayoutOp op;
    builder.Undo(&op);
    EXPECT_EQ(op.kind, SLayoutOp::kLineEnd);
    EXPECT_EQ(builder.LineCount(), 0u);
    EXPECT_EQ(builder.count, 4u);
    EXPECT_EQ(std::vector<std::uint16_t>(builder.characters, builder.characters + 4),
              (std::vector<std::uint16_t>{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(builder.LineWidth(), width);
    EXPECT_EQ(builder.addedWidth, 7u);
    EXPECT_EQ(builder.wordState, 2u);
    builder.Undo(&op);
    EXPECT_EQ(op.kind, SLayoutOp::kChar);
    builder.Undo(&op);
    EXPECT_EQ(op.kind, SLayoutOp::kSpace);
    EXPECT_EQ(builder.LineWidth(), 30u);
}

TEST_F(TextLineBuilderTest, LinePlacement) {
    struct Row {
        std::uint8_t box;
        std::uint32_t x, y;
    };
    // One line 40 wide and 24 high in a 100 x 100 box with line spacing 4.
    for (Row r : {Row{0x10, 30, 0}, Row{0x20, 59, 0}, Row{0x01, 0, 40}, Row{0x02, 0, 79}}) {
        builder.Reset();
        STextLineFormat f;
        f.lineSpacing = 4.0f;
        f.boxAlignment = r.box;
        builder.SetFormat(f);
        builder.SetBox(100, 100);
        put(u"abcd");
        builder.lineHeight = 24;
        builder.BreakLine(true);
        builder.PlaceLines();
        ASSERT_EQ(builder.LineCount(), 1u);
        EXPECT_EQ(builder.Line(0)->x, r.x) << int(r.box);
        EXPECT_EQ(builder.Line(0)->y, r.y) << int(r.box);
    }
    // Right edges with the widest line.
    builder.Reset();
    STextLineFormat f;
    f.lineAlignment = 3;
    builder.SetFormat(f);
    builder.SetBox(100, 100);
    put(u"ab");
    builder.BreakLine(true);
    put(u"abcde");
    builder.BreakLine(true);
    builder.PlaceLines();
    EXPECT_EQ(builder.Line(0)->x, 30u);
    EXPECT_EQ(builder.Line(1)->x, 0u);
}

}  // namespace
