// Character counting and cutting of UTF-8 texts, full-width digits, and the
// measuring of balloon texts in characters.
#include <gtest/gtest.h>

#include "engine/core/TextConversion.h"
#include "game/field/state/StringUtf8.h"

namespace {

const std::string kAiu = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86";  // three 3-byte characters

TEST(StringUtf8Test, LengthsAndByteSizesWalkFromLeadByteToLeadByte) {
    const StringUtf8 abc("abc");
    EXPECT_EQ(abc.getLength(), 3);
    // Three characters from byte 1 stop at the terminator.
    EXPECT_EQ(abc.getByteSize(1, -1), 2);
    EXPECT_EQ(abc.getByteSize(0, 0), 0);
    EXPECT_EQ(abc.getChar(1), "b");
    EXPECT_EQ(abc.getChar(3), "");

    const StringUtf8 aiu(kAiu.c_str());
    EXPECT_EQ(aiu.getLength(), 3);
    EXPECT_EQ(aiu.size(), 9u);
    EXPECT_EQ(aiu.getByteSize(1, 1), 3);
    EXPECT_EQ(aiu.getByteSize(0, -1), 9);
    EXPECT_EQ(aiu.getChar(2), "\xE3\x81\x86");

    // Mixed widths: a, 2-byte e-acute, 4-byte character, b.
    const StringUtf8 mixed("a\xC3\xA9\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(mixed.getLength(), 4);
    EXPECT_EQ(mixed.getByteSize(1, 2), 6);
    EXPECT_EQ(mixed.getChar(3), "b");

    EXPECT_EQ(StringUtf8().getLength(), 0);
    EXPECT_GE(StringUtf8().capacity(), StringUtf8::kReserve);
}

TEST(StringUtf8Test, MalformedTextIsCountedByLeadBytesAndNeverRunsPastTheEnd) {
    // A 3-byte lead with one byte left: one character, cut at the text's end.
    const StringUtf8 cut("a\xE3\x81");
    EXPECT_EQ(cut.getLength(), 2);
    EXPECT_EQ(cut.getByteSize(1, 1), 2);
    EXPECT_EQ(cut.getByteSize(0, 5), 3);
    // A stray continuation byte counts as one character.
    EXPECT_EQ(StringUtf8("\x81x").getLength(), 2);
    // An inner zero byte moves the walk on by one byte.
    StringUtf8 inner;
    inner.assign("a\0b", 3);
    EXPECT_EQ(inner.getLength(), 3);
    EXPECT_EQ(inner.getByteSize(0, -1), 3);
}

TEST(StringUtf8Test, FullWidthDigitsReplaceTheThirteenCharactersOnly) {
    EXPECT_EQ(std::string(StringUtf8::toFullWidthDigits("-12.5+")),
              "\xEF\xBC\x8D\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x95\xEF\xBC\x8B");
    StringUtf8 out("stale");
    StringUtf8::toFullWidthDigits(out, "x 0" + kAiu + "9");
    EXPECT_EQ(std::string(out), "x \xEF\xBC\x90" + kAiu + "\xEF\xBC\x99");
}

TEST(StringUtf8Test, BalloonTextsAreSplitAndMeasuredInCharacters) {
    // Separators in their order of preference.
    EXPECT_EQ(BalloonText::splitLines("a^00bc\nd").size(), 2u);
    EXPECT_EQ(BalloonText::splitLines("a\nbc<CR>d").size(), 2u);
    EXPECT_EQ(BalloonText::splitLines("a<CR>bc<CR>d").size(), 3u);

    // UTF-8 is measured in characters, not bytes.
    EXPECT_EQ(BalloonText::getWidth(kAiu + "\nab", 0, 100), 3);
    EXPECT_EQ(BalloonText::getWidth("ab", 5, 100), 5);
    EXPECT_EQ(BalloonText::getWidth(kAiu, 0, 2), 2);

    const std::string line64(64, 'x');
    EXPECT_EQ(BalloonText::getLineCount(line64, 32, 0, 10), 2);
    EXPECT_EQ(BalloonText::getLineCount(line64 + "x", 32, 0, 10), 3);
    EXPECT_EQ(BalloonText::getLineCount(line64 + "\nshort", 32, 0, 10), 3);
    EXPECT_EQ(BalloonText::getLineCount(line64 + "x", 32, 0, 2), 2);
    EXPECT_EQ(BalloonText::getLineCount("a", 32, 3, 10), 3);
}

TEST(StringUtf8Test, ShiftJisSourcesAreConvertedBeforeTheyAreCounted) {
    // Two Shift-JIS characters of two bytes each: four bytes, two characters.
    const std::string sjis = utf8ToSjis(kAiu.substr(0, 6).c_str());
    ASSERT_EQ(sjis.size(), 4u);
    EXPECT_EQ(BalloonText::getWidthSjis(sjis + "<CR>a", 0, 100), 2);
    EXPECT_EQ(BalloonText::getLineCountSjis(sjis + sjis + sjis, 4, 0, 10), 2);
}

}  // namespace
