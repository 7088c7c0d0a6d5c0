#include "engine/screenlayout/ThaiCluster.h"

#include <utility>

namespace vexa::scl {

namespace {

const std::uint16_t kMarks[17] = {0x0E31, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E47, 0x0E38, 0x0E39, 0x0E3A,
                                  0x0E33, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E4D, 0x0E4E};
const std::uint16_t kTones[7] = {0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E4D, 0x0E4E};

std::int32_t markIndex(std::uint16_t c) {
    for (std::int32_t i = 0; i < 17; ++i)
        if (kMarks[i] == c) return i;
    return -1;
}
// Tones count from 1 (0 is "no tone").
std::int32_t toneIndex(std::uint16_t c) {
    for (std::int32_t i = 0; i < 7; ++i)
        if (kTones[i] == c) return i + 1;
    return -1;
}
bool inThaiBlocks(std::uint16_t c) { return (c >= 0x0E01 && c <= 0x0E3A) || (c >= 0x0E3F && c <= 0x0E5B); }

}  // namespace

std::int32_t ClassifyThaiChar(std::uint16_t c) {
    if (c >= 0x0E01 && c <= 0x0E2E) return 0;
    if (c == 0x0E30 || c == 0x0E32 || (c >= 0x0E40 && c <= 0x0E45)) return 1;
    if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || c == 0x0E47) return 2;
    if (c >= 0x0E38 && c <= 0x0E3A) return 3;
    if (c == 0x0E33) return 4;
    if (c >= 0x0E48 && c <= 0x0E4B) return 5;
    if (c == 0x02EF || c == 0x0E3F || c == 0x0E46 || (c >= 0x0E4F && c <= 0x0E5B)) return 6;
    if (c >= 0x0E4C && c <= 0x0E4E) return 7;
    return -1;
}

std::uint16_t MapThaiCode(std::uint16_t code) {
    if (code >= 0x0E01 && code <= 0x0E3A) return std::uint16_t(0xE000 + (code - 0x0E00));
    if (code >= 0x0E3F && code <= 0x0E5B) return std::uint16_t(0xE000 + (code - 0x0E04));
    if (code == 0x200B) return 0xE000;
    return code;
}

std::uint16_t CThaiCluster::Compose(const Entry* entries, std::uint32_t n) {
    if (n == 0) return 0;
    if (n == 1) return entries[0].code;
    std::uint16_t result = std::uint16_t(entries[0].code * 87u + 7681u);
    const std::int32_t m = markIndex(entries[1].code);
    if (m < 0) return 0;
    result = std::uint16_t(result + (m < 10 ? m * 8 : m + 70));
    if (n >= 3) {
        const std::int32_t t = toneIndex(entries[2].code);
        if (t < 0) return 0;
        result = std::uint16_t(result + t);
    }
    return result;
}

std::uint16_t ComposeThaiCodes(std::uint16_t consonant, std::uint16_t mark, const std::uint16_t* tone) {
    CThaiCluster::Entry e[3];
    e[0].code = consonant;
    e[1].code = mark;
    if (tone) e[2].code = *tone;
    return CThaiCluster::Compose(e, tone ? 3 : 2);
}

bool DecomposeThaiGlyph(std::uint16_t out[3], std::uint32_t i) {
    if (i > 4090) return false;
    out[0] = out[1] = out[2] = 0;
    if (i == 0) {
        out[0] = 0x200B;
        return true;
    }
    if (i < 88) {
        out[0] = std::uint16_t(i - 1 < 58 ? 0x0E01 + (i - 1) : 0x0E05 + (i - 1));
        return true;
    }
    const std::uint32_t q = (i - 88) / 87, r = (i - 88) % 87;
    out[0] = std::uint16_t(0x0E01 + q);
    std::uint32_t m, t;
    if (r >= 80) {
        m = r - 70;
        t = 0;
    } else {
        m = r / 8;
        t = r % 8;
    }
    // Within a consonant's block r = 8m + t stays below 80, so m < 10 here;
    // m from the high range stays within the 17 marks.
    out[1] = m < 17 ? kMarks[m] : 0;
    out[2] = (t >= 1 && t <= 7) ? std::uint16_t(0x0E47 + t) : 0;
    if (out[1] == 0x0E33 && out[2] != 0) std::swap(out[1], out[2]);
    return true;
}

bool IsThaiGlyphCode(std::uint16_t c) { return c >= 0xE000 && c <= 0xEFFA; }
bool IsThaiDigitCode(std::uint16_t c) { return c >= 0xE04B && c <= 0xE055; }
bool IsThaiCodePoint(std::uint16_t c) { return inThaiBlocks(c); }
std::uint32_t ThaiConsonantIndex(std::uint16_t c) { return std::uint32_t(c) - 0x0E01u; }

bool IsThaiDigit(std::uint16_t c) {
    if (IsThaiGlyphCode(c)) return IsThaiDigitCode(c);
    return c >= '0' && c <= '9';
}

bool IsThaiWordChar(std::uint16_t c, bool (*plainWord)(std::uint16_t)) {
    if (IsThaiGlyphCode(c)) return c != 0xE000;
    return plainWord ? plainWord(c) : false;
}

std::uint32_t CThaiCluster::Reset() {
    for (Entry& e : entries_) e = Entry{};
    count_ = 0;
    return 0;
}

bool CThaiCluster::SwapEntries(std::uint32_t a, std::uint32_t b) {
    if (a >= kEntries || b >= kEntries) return false;
    std::swap(entries_[a].code, entries_[b].code);
    std::swap(entries_[a].cls, entries_[b].cls);
    return true;
}

void CThaiCluster::SetEntry(std::uint32_t i, std::uint16_t code, std::uint32_t font) {
    if (i >= kEntries) return;
    entries_[i].code = code;
    entries_[i].cls = ClassifyThaiChar(code);
    entries_[i].font = font;
}

void CThaiCluster::Push(std::uint16_t code, std::uint32_t font) {
    if (count_ >= 3) return;  // a cluster never holds more than three
    SetEntry(count_++, code, font);
}

bool CThaiCluster::Emit(std::uint16_t code, std::uint32_t font) {
    return sink_ ? sink_->PutGlyph(MapThaiCode(code), font) : false;
}

bool CThaiCluster::Flush() {
    if (count_ == 0) return true;
    if (count_ > kEntries) {
        Reset();
        return false;
    }
    const std::uint32_t font = entries_[0].font;
    if (count_ == 1)
        Emit(entries_[0].code, font);
    else
        Emit(Compose(entries_, count_), font);
    Reset();
    return true;
}

std::int32_t CThaiCluster::Judge(std::int32_t k) const {
    if (entries_[0].cls != 0) return 2;
    if (count_ == 1) return 0;
    if (count_ != 2) return 2;
    const std::int32_t c = entries_[1].cls;
    if (c < 2) return 2;
    if (c <= 4) return (k == 5 || k == 7) ? 0 : 2;
    if (c == 5 || c == 7) return (k >= 2 && k <= 4) ? 1 : 2;
    return 2;
}

bool CThaiCluster::PutThaiChar(std::uint16_t code, std::uint32_t font) {
    if (inPut_) return sink_ ? sink_->PutGlyph(code, font) : false;
    inPut_ = true;
    if (!inThaiBlocks(code)) {
        Flush();
        Emit(code, font);
        inPut_ = false;
        return true;
    }
    const std::int32_t k = ClassifyThaiChar(code);
    switch (k) {
        case -1: Flush(); break;
        case 0:
            Flush();
            Push(code, font);
            break;
        case 1:
        case 6:
            Flush();
            Emit(code, font);
            break;
        default:
            if (count_ == 0) {
                Emit(code, font);
                break;
            }
            switch (Judge(k)) {
                case 0: Push(code, font); break;
                case 1:
                    Push(code, font);
                    SwapEntries(1, 2);
                    break;
                default:
                    Flush();
                    Emit(code, font);
                    break;
            }
            break;
    }
    inPut_ = false;
    return true;
}

}  // namespace vexa::scl
