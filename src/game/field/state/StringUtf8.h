// The game's UTF-8 string.
#pragma once

#include <string>

class StringUtf8 : public std::string {
public:
    using std::string::string;
    StringUtf8() = default;
    explicit StringUtf8(std::string s) : std::string(std::move(s)) {}

    // The ten ASCII digits, '.', '+' and '-' become their full-width forms;
    // everything else, spaces included, stays.
    static StringUtf8 toFullWidthDigits(const std::string& text);
};
