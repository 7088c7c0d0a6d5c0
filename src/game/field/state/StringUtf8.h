// The game's UTF-8 string: a byte string that can also be measured and cut
// by characters. Characters are walked from lead byte to lead byte; the
// continuation bytes are never examined on their own, so malformed text is
// counted by its lead bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class StringUtf8 : public std::string {
public:
    static constexpr std::size_t kReserve = 256;

    StringUtf8() { reserve(kReserve); }
    StringUtf8(const char* text) {  // NOLINT: texts convert implicitly, like std::string
        reserve(kReserve);
        if (text) append(text);
    }
    explicit StringUtf8(std::string s) : std::string(std::move(s)) {
        if (capacity() < kReserve) reserve(kReserve);
    }
    StringUtf8(const StringUtf8&) = default;
    StringUtf8(StringUtf8&&) = default;
    StringUtf8& operator=(const StringUtf8&) = default;
    StringUtf8& operator=(StringUtf8&&) = default;
    virtual ~StringUtf8() { clear(); }

    // Bytes of the character whose lead byte is `lead`: 0 for the
    // terminator, 1 for ASCII and stray continuation bytes, 2..6 by the
    // lead-byte ranges.
    static std::int32_t getCharBytes(std::uint8_t lead);

    // Number of characters. An inner zero byte counts as a one-byte
    // character, so the walk always moves on.
    std::int32_t getLength() const;
    // Bytes covered by `count` characters from character `startChar`; a
    // count of -1 means every character. Never runs past the text.
    std::int32_t getByteSize(std::int32_t startChar, std::int32_t count) const;
    // The bytes of character i (empty past the end).
    std::string getChar(std::int32_t i) const;

    // The ten ASCII digits, '.', '+' and '-' become their full-width forms;
    // everything else, spaces included, stays.
    static void toFullWidthDigits(StringUtf8& out, const std::string& text);
    static StringUtf8 toFullWidthDigits(const std::string& text);
};

// Measuring of balloon texts in characters. Balloon texts are UTF-8 and are
// measured as they are; the Shift-JIS forms convert each line first (only
// development titles come in that code page).
namespace BalloonText {

// Lines cut at "^00" when the text has one, else at line feeds, else at
// "<CR>".
std::vector<std::string> splitLines(const std::string& text);
// The widest line in characters, held to [minimum, maximum].
std::int32_t getWidth(const std::string& text, std::int32_t minimum, std::int32_t maximum);
// Lines needed at `width` characters a line (a longer line wraps), held to
// [minimum, maximum]. A width below 1 wraps nothing.
std::int32_t getLineCount(const std::string& text, std::int32_t width, std::int32_t minimum,
                          std::int32_t maximum);
std::int32_t getWidthSjis(const std::string& text, std::int32_t minimum, std::int32_t maximum);
std::int32_t getLineCountSjis(const std::string& text, std::int32_t width, std::int32_t minimum,
                              std::int32_t maximum);

}  // namespace BalloonText
