#include "game/field/state/StringUtf8.h"

StringUtf8 StringUtf8::toFullWidthDigits(const std::string& text) {
    StringUtf8 out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        // Full-width forms U+FF01..U+FF5E sit at the ASCII code + 0xFEE0.
        if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
            const unsigned cp = 0xFEE0u + static_cast<unsigned char>(c);
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += c;
        }
    }
    return out;
}
