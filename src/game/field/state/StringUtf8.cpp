#include "game/field/state/StringUtf8.h"

#include <algorithm>

#include "engine/core/TextConversion.h"

namespace {

struct StringUtf8FullWidthPair {
    const char* from;
    const char* to;
};

// Digits, full stop, plus and minus and their full-width forms.
constexpr StringUtf8FullWidthPair kStringUtf8FullWidth[13] = {
    {"0", "\xEF\xBC\x90"}, {"1", "\xEF\xBC\x91"}, {"2", "\xEF\xBC\x92"}, {"3", "\xEF\xBC\x93"},
    {"4", "\xEF\xBC\x94"}, {"5", "\xEF\xBC\x95"}, {"6", "\xEF\xBC\x96"}, {"7", "\xEF\xBC\x97"},
    {"8", "\xEF\xBC\x98"}, {"9", "\xEF\xBC\x99"}, {".", "\xEF\xBC\x8E"}, {"+", "\xEF\xBC\x8B"},
    {"-", "\xEF\xBC\x8D"},
};

std::int32_t stringUtf8Clamp(std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
    return std::max(std::min(maximum, value), minimum);
}

std::string stringUtf8Convert(const std::string& sjis) { return sjisToUtf8(sjis.c_str()); }

// Each line, plus the further lines a line longer than `width` wraps into.
std::int32_t stringUtf8CountLines(const std::vector<std::string>& lines, std::int32_t width) {
    std::int32_t count = std::int32_t(lines.size());
    if (width <= 0) return count;
    for (const std::string& line : lines) {
        const std::int32_t c = StringUtf8(line).getLength();
        if (c > width) count += (c + width - 1) / width - 1;
    }
    return count;
}

}  // namespace

std::int32_t StringUtf8::getCharBytes(std::uint8_t lead) {
    if (lead == 0x00) return 0;
    if (lead <= 0xBF) return 1;
    if (lead <= 0xDF) return 2;
    if (lead <= 0xEF) return 3;
    if (lead <= 0xF7) return 4;
    if (lead <= 0xFB) return 5;
    return 6;
}

std::int32_t StringUtf8::getLength() const {
    std::int32_t count = 0;
    std::size_t pos = 0;
    while (pos < size()) {
        const std::int32_t n = getCharBytes(static_cast<std::uint8_t>((*this)[pos]));
        pos += n > 0 ? std::size_t(n) : 1u;
        ++count;
    }
    return count;
}

std::int32_t StringUtf8::getByteSize(std::int32_t startChar, std::int32_t count) const {
    if (count == -1) count = getLength();
    if (count <= 0) return 0;
    const std::size_t start = startChar > 0 ? std::size_t(getByteSize(0, startChar)) : 0u;
    std::size_t pos = start;
    for (std::int32_t i = 0; i < count && pos < size(); ++i) {
        const std::int32_t n = getCharBytes(static_cast<std::uint8_t>((*this)[pos]));
        pos += n > 0 ? std::size_t(n) : 1u;
    }
    // A lead byte near the end may claim more bytes than are left.
    pos = std::min(pos, size());
    return std::int32_t(pos - start);
}

std::string StringUtf8::getChar(std::int32_t i) const {
    if (i < 0) return {};
    const std::size_t start = std::size_t(getByteSize(0, i));
    return substr(start, std::size_t(getByteSize(i, 1)));
}

void StringUtf8::toFullWidthDigits(StringUtf8& out, const std::string& text) {
    out.clear();
    const StringUtf8 source(text);
    const std::int32_t length = source.getLength();
    for (std::int32_t i = 0; i < length; ++i) {
        const std::string c = source.getChar(i);
        const char* replacement = nullptr;
        for (const StringUtf8FullWidthPair& p : kStringUtf8FullWidth)
            if (c == p.from) replacement = p.to;
        out += replacement ? std::string(replacement) : c;
    }
}

StringUtf8 StringUtf8::toFullWidthDigits(const std::string& text) {
    StringUtf8 out;
    toFullWidthDigits(out, text);
    return out;
}

namespace BalloonText {

std::vector<std::string> splitLines(const std::string& text) {
    const char* separator = "<CR>";
    if (text.find("^00") != std::string::npos)
        separator = "^00";
    else if (text.find('\n') != std::string::npos)
        separator = "\n";
    const std::string sep(separator);
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sep, from);
        if (at == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, at - from));
        from = at + sep.size();
    }
    return lines;
}

std::int32_t getWidth(const std::string& text, std::int32_t minimum, std::int32_t maximum) {
    std::int32_t widest = 0;
    for (const std::string& line : splitLines(text)) widest = std::max(widest, StringUtf8(line).getLength());
    return stringUtf8Clamp(widest, minimum, maximum);
}

std::int32_t getLineCount(const std::string& text, std::int32_t width, std::int32_t minimum,
                          std::int32_t maximum) {
    return stringUtf8Clamp(stringUtf8CountLines(splitLines(text), width), minimum, maximum);
}

std::int32_t getWidthSjis(const std::string& text, std::int32_t minimum, std::int32_t maximum) {
    std::int32_t widest = 0;
    for (const std::string& line : splitLines(text))
        widest = std::max(widest, StringUtf8(stringUtf8Convert(line)).getLength());
    return stringUtf8Clamp(widest, minimum, maximum);
}

std::int32_t getLineCountSjis(const std::string& text, std::int32_t width, std::int32_t minimum,
                              std::int32_t maximum) {
    std::vector<std::string> lines = splitLines(text);
    for (std::string& line : lines) line = stringUtf8Convert(line);
    return stringUtf8Clamp(stringUtf8CountLines(lines, width), minimum, maximum);
}

}  // namespace BalloonText
