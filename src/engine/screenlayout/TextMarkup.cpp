#include "engine/screenlayout/TextMarkup.h"

#include "engine/screenlayout/CTextSystem.h"
#include "engine/screenlayout/CTextWriter.h"

namespace vexa::scl {

namespace {
constexpr std::uint32_t kMarkupNameUnits = 32;
// The span names, 32 units each, in kind order.
constexpr char16_t kMarkupSpanNames[6][kMarkupNameUnits] = {u"USER", u"LEFT", u"CENTER", u"RIGHT", u"BGCOLOR", u"RUBY"};

int markupHexDigit(std::uint16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::uint32_t FindSpanName(const std::uint16_t* name) {
    if (!name) return 0xFFFFFFFFu;
    for (std::uint32_t k = 0; k < 6; ++k) {
        std::uint32_t i = 0;
        while (i < kMarkupNameUnits && kMarkupSpanNames[k][i] && name[i] == kMarkupSpanNames[k][i]) ++i;
        if (i < kMarkupNameUnits && kMarkupSpanNames[k][i] == 0 && name[i] == 0) return k;
    }
    return 0xFFFFFFFFu;
}

bool ParseTag(CTextSystem* textSystem, const std::uint16_t** cursor, CTextWriter* writer) {
    const std::uint16_t* p = *cursor;  // at "^"
    if (!p[1]) {
        *cursor = p;
        return false;
    }
    if (!p[2]) {
        *cursor = p + 1;
        return false;
    }
    const int hi = markupHexDigit(p[1]), lo = markupHexDigit(p[2]);
    p += 2;
    if (hi < 0 || lo < 0) {
        *cursor = p;
        return false;
    }
    const std::uint32_t code = std::uint32_t(hi * 16 + lo);
    std::uint16_t argument[kMarkupArgumentUnits + 1] = {};
    std::uint32_t n = 0;
    if (p[1] == '~') {
        ++p;  // the opening "~"
        for (;;) {
            ++p;
            if (!*p) {  // no closing "~": the rest of the text goes
                *cursor = p - 1;
                return false;
            }
            if (*p == '~') break;
            if (n == kMarkupArgumentUnits) {  // 257th unit: too long
                *cursor = p;
                return false;
            }
            argument[n++] = *p;
        }
    }
    *cursor = p;
    argument[n] = 0;
    // Name and value split at the first comma.
    std::uint16_t name[kMarkupArgumentUnits + 1] = {};
    std::uint16_t value[kMarkupArgumentUnits + 1] = {};
    std::uint32_t i = 0;
    for (; i < n && argument[i] != ','; ++i) name[i] = argument[i];
    name[i] = 0;
    if (i < n) {
        std::uint32_t v = 0;
        for (++i; i < n; ++i) value[v++] = argument[i];
        value[v] = 0;
    }
    if (code == 0xFE || code == 0xFF) {
        const std::uint32_t kind = FindSpanName(name);
        if (kind == 0xFFFFFFFFu) return false;
        if (code == 0xFE) return writer->OpenSpan(kind, value);
        if (kind == 5) return writer->CloseRubySpan(5, value);
        return writer->CloseSpan(kind);
    }
    if (textSystem && textSystem->userTagHandler())
        textSystem->userTagHandler()(writer, std::uint8_t(code), argument, textSystem->userTagValue());
    return true;
}

bool ParseMarkup(CTextSystem* textSystem, CTextWriter* writer, const std::uint16_t* text, const STextFormat& format) {
    if (!writer) return false;
    writer->SetRunning();
    for (const std::uint16_t* p = text; p && *p; ++p) {
        const std::uint16_t c = *p;
        if (c == '^') {
            if (p[1] == '^') {
                ++p;
                if (!writer->PutChar('^', CTextWriter::kCurrentFont)) return false;
                continue;
            }
            if (!format.markup) {
                if (!writer->PutChar('^', CTextWriter::kCurrentFont)) return false;
                continue;
            }
            ParseTag(textSystem, &p, writer);
            if (!*p) break;
            continue;
        }
        if (c == 0x0D || c == 0x0A) {
            if (c == 0x0D && p[1] == 0x0A) ++p;
            writer->NewLine(true);
            continue;
        }
        if (!writer->PutChar(c, CTextWriter::kCurrentFont)) return false;
    }
    writer->End(format.markup != 0);
    return true;
}

}  // namespace vexa::scl
