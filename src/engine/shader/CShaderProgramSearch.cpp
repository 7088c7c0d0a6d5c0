// Variant search over a program's selector tables and the technique index.
#include <cstdlib>
#include <cstring>

#include "engine/shader/CShaderProgram.h"

namespace vexa {

namespace {

namespace H = ShaderProgramHeader;
constexpr std::uint32_t kEntrySize[6] = {48, 4, 16, 8, 40, 4};

std::uint32_t word(const std::uint8_t* e, std::uint32_t i) {
    std::uint32_t v;
    std::memcpy(&v, e + 4 * i, 4);
    return v;
}
std::int16_t half(const std::uint8_t* e, std::uint32_t at) {
    std::int16_t v;
    std::memcpy(&v, e + at, 2);
    return v;
}
// |a - b| of a signed 32-bit difference, wrapping like the scores.
std::uint32_t absDiff(std::uint32_t a, std::uint32_t b) {
    const std::int32_t d = std::int32_t(a - b);
    return d < 0 ? std::uint32_t(0) - std::uint32_t(d) : std::uint32_t(d);
}

// The common rule: a score of 0 ends the search; otherwise the smallest
// score (signed) wins, the first among equals.
template <class Score>
std::int32_t search(const CShaderProgram* p, std::uint32_t table, bool* exact, Score score) {
    if (exact) *exact = false;
    const std::uint32_t n = p->SelectorCount(table);
    std::int32_t best = -1;
    std::int32_t bestScore = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::int32_t s = std::int32_t(score(p->SelectorEntry(table, i)));
        if (s == 0) {
            if (exact) *exact = true;
            return std::int32_t(i);
        }
        if (best < 0 || s < bestScore) {
            best = std::int32_t(i);
            bestScore = s;
        }
    }
    return best;
}

}  // namespace

bool CShaderProgram::HasAcceptedStageFormats() const {
    static constexpr std::uint32_t kFormatField[6] = {0x34, 0x38, 0xB8, 0xBC, 0xC0, 0xDC};
    static constexpr std::uint32_t kStageBit[6] = {0, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000};
    std::uint32_t formats[6];
    for (std::uint32_t s = 0; s < 6; ++s) formats[s] = StageCount(Stage(s)) ? Word(kFormatField[s]) : 0;
    auto oneOf = [](std::uint32_t w, std::uint32_t bit, bool all) {
        return w == (bit | 0x41) || (all && (w == (bit | 0x3A) || w == (bit | 0x3B)));
    };
    if (StageCount(Vertex) && formats[0] != 0 && !oneOf(formats[0], 0, true)) return false;
    if (formats[2] && StageCount(Pixel) && !oneOf(formats[1], kStageBit[1], true)) return false;
    if (StageCount(Hull) && !oneOf(formats[2], kStageBit[2], false)) return false;
    if (StageCount(Domain) && !oneOf(formats[3], kStageBit[3], false)) return false;
    if (StageCount(Geometry) && !oneOf(formats[4], kStageBit[4], true)) return false;
    if (StageCount(Compute) && !oneOf(formats[5], kStageBit[5], true)) return false;
    return formats[0] != 0 || formats[5] != 0;
}

std::uint32_t CShaderProgram::CapabilityFlags() const {
    std::uint32_t flags = 0;
    for (std::uint32_t k = 0; k < 7; ++k) {
        const std::uint32_t n = SelectorCount(k);
        if (n >= 1) flags |= 1u << (2 * k);
        if (n >= 2) flags |= 1u << (2 * k + 1);
    }
    return flags;
}

std::uint32_t CShaderProgram::SelectorCount(std::uint32_t table) const {
    if (table >= 7 || !Word(H::kSelectorTables + 4 * table)) return 0;
    return Word(H::kSelectorCounts + 4 * table);
}

const std::uint8_t* CShaderProgram::SelectorEntry(std::uint32_t table, std::uint32_t index) const {
    if (table >= 7 || index >= SelectorCount(table)) return nullptr;
    const std::uint32_t size = table == 6 ? Word(H::kSelector6EntrySize) : kEntrySize[table];
    return static_cast<const std::uint8_t*>(At(Word(H::kSelectorTables + 4 * table))) + std::uint64_t(index) * size;
}

std::int32_t CShaderProgram::FindFlags(std::uint32_t key, bool* exact) const {
    const std::uint32_t k = key & 0xF1FF1;
    return search(this, 1, exact, [&](const std::uint8_t* e) { return word(e, 0) ^ k; });
}

std::int32_t CShaderProgram::FindTriple(std::uint32_t key, bool* exact) const {
    const std::int32_t kx = std::int8_t(key), ky = std::int8_t(key >> 8), kz = std::int8_t(key >> 16);
    return search(this, 5, exact, [&](const std::uint8_t* e) {
        const std::int32_t dx = std::abs(std::int8_t(e[0]) - kx), dy = std::abs(std::int8_t(e[1]) - ky),
                           dz = std::abs(std::int8_t(e[2]) - kz);
        return std::uint32_t(dx * 65536 + dy * 256 + dz);
    });
}

std::int32_t CShaderProgram::FindPattern(const std::uint32_t key[2], bool* exact) const {
    if (exact) *exact = false;
    const std::uint32_t kf = key[0] & 15, k1 = key[1];
    bool forgivenExact = false;
    bool stopped = false;
    const std::int32_t best = search(this, 3, nullptr, [&](const std::uint8_t* e) {
        const std::uint32_t e0 = word(e, 0), e1 = word(e, 1);
        std::uint32_t s = ((kf & ~e0) << 16) + (e1 ^ k1);
        if (s == 0) {
            stopped = true;
            return 0u;
        }
        std::uint32_t forgiven = 0;
        for (std::uint32_t j = 0; j < 4; ++j) {
            const std::uint32_t m = 0xFu << (4 * j);
            if ((e0 >> j & 1) && (s & m)) {
                s &= ~(e1 & m);
                if (!(s & m)) ++forgiven;
            }
        }
        if (s == 0) forgivenExact = true;
        // Never 0 here: S only reaches 0 by forgiving at least one group.
        return (s == 0 ? 0u : s * 4) + forgiven;
    });
    if (exact) *exact = best >= 0 && (stopped || forgivenExact);
    return best;
}

std::int32_t CShaderProgram::FindCounts(const std::uint32_t key[4], bool* exact) const {
    const std::uint32_t k0 = key[0], k1 = key[1], k2 = key[2], k3 = key[3];
    const std::uint32_t kf = k0 & 0x1D;
    const std::uint32_t m = k1 + 1 > k2 ? k1 + 1 : k2;
    return search(this, 2, exact, [&](const std::uint8_t* e) {
        const std::uint32_t e0 = word(e, 0), e1 = word(e, 1), e2 = word(e, 2), e3 = word(e, 3);
        std::uint32_t a = (kf & ~e0) << 16;
        if (!(e0 & 4) && (e2 != 0) != (k2 != 0)) a += e2 + k2 == 1 ? 1 : 0x10000;
        if (!(k0 & 0x20) && (e0 & 0x20)) a += 0x10000;
        if ((e0 & 0xC0) != (k0 & 0xC0)) a += 0x1000000;
        const std::uint32_t em = e1 + 1 > e2 ? e1 + 1 : e2;
        if (std::int32_t(m - em) > 0) a += (m - em) << 12;
        if (!(e0 & 1)) a += absDiff(e1, k1);
        if (e3 < k3)
            a += e3 == 0 ? 0x1000000 : (k3 - e3) << 16;
        else if (k3 == 0 && e3 != 0)
            a += 0x1000000;
        return a;
    });
}

std::int32_t CShaderProgram::FindElements(const std::uint8_t key[40], bool* exact) const {
    std::uint32_t kw = word(key, 0) & 0xFFF;
    if (!(kw & 0x20)) kw &= ~0x80u;
    if (!(kw & 0x60)) kw &= ~0x10u;
    if (kw & 0x200) kw |= 0x8;
    const std::uint32_t k1 = word(key, 1);
    std::int32_t bestScore = 0;
    bool any = false;
    const std::int32_t best = search(this, 4, nullptr, [&](const std::uint8_t* e) {
        const std::uint32_t e0 = word(e, 0), e1 = word(e, 1);
        std::uint32_t a = (kw & ~e0) << 16;
        if (a != 0 && (kw & 0x40)) {
            const std::uint32_t k = kw & ~0x40u;
            if ((e0 & (k | 0x100)) == (k | 0x100))
                a = 1;
            else if ((e0 & (k | 0x20)) == (k | 0x20))
                a = 2;
        }
        if (!(e0 & 0x10)) a += (((~(e0 >> 2) & 0x40) | 0x20) & (e0 ^ kw)) << 16;
        if (e0 & 1)
            a += e1 < k1 ? (k1 - e1) * 16 : e1 - k1;
        else
            a += absDiff(k1, e1) * 16;
        if (k1 != 0 && e1 != 0) {
            const std::int16_t eb = half(e, 10), kb = half(key, 10);
            if (eb == 0) {
                if (kb != 0) a += 16;
            } else if (!(e0 & 0x102) && eb != kb) {
                a += 4;
            }
            if (!(e0 & 2) && k1 > 1)
                for (std::uint32_t j = 1; j < k1 && j < 8; ++j)
                    a += (absDiff(std::uint32_t(std::int32_t(half(key, 8 + 4 * j))),
                                  std::uint32_t(std::int32_t(half(e, 8 + 4 * j)))) +
                          absDiff(std::uint32_t(std::int32_t(half(key, 10 + 4 * j))),
                                  std::uint32_t(std::int32_t(half(e, 10 + 4 * j))))) *
                         16;
        }
        if ((kw & 0x20) && ((e0 ^ kw) & 0x80)) a += 1;
        if (!(kw & 0x800) && (e0 & 0x800)) a += 1;
        if (!any || std::int32_t(a) < bestScore) bestScore = std::int32_t(a);
        any = true;
        return a;
    });
    if (exact) *exact = best >= 0 && bestScore < 16;
    return best;
}

std::int32_t CShaderProgram::FindConfiguration(const std::uint32_t key[12], bool* exact) const {
    if (exact) *exact = false;
    const std::uint32_t n = SelectorCount(0);
    const std::uint32_t k0 = key[0] & 0xF77FF;
    std::int32_t best = -1;
    std::int32_t bestA = 0, bestB = 0;
    bool exactSeen = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t* en = SelectorEntry(0, i);
        std::uint32_t e[12];
        std::memcpy(e, en, sizeof(e));
        const std::uint32_t m = k0 & ~e[0];
        std::uint32_t a = (m >> 7 & 1) + ((m & ~0x80u) << 16);
        std::uint32_t b = (e[0] & ~k0) ? 1 : 0;
        for (std::uint32_t j = 1; j <= 4; ++j) {
            if (e[j] < key[j])
                a += (key[j] - e[j]) << 8;
            else if (e[0] >> (j - 1) & 1)
                b += e[j] - key[j];
            else
                a += (e[j] - key[j]) << 4;
        }
        if (key[6] == 0) {
            b += absDiff(e[6], 0);
        } else {
            if (!(e[6] == 5 && key[6] != 4 && key[6] != 7)) a += absDiff(e[6], key[6]);
            a += absDiff(e[7], key[7]);
        }
        a += absDiff(key[5], e[5]) << 12;
        if (!(e[0] & 0x100)) {
            a += absDiff(key[8], e[8]);
        } else if (e[8] >= 7 && key[8] >= 7 && e[8] != key[8]) {
            a += absDiff(key[8], e[8]);
        } else if (e[8] < key[8] || ((key[8] & 4) && e[8] > 7)) {
            a += key[8] - e[8];
        } else {
            b += absDiff(key[8], e[8]);
        }
        if (key[8] != 0) {
            a += absDiff(key[9], e[9]) << 12;
            if (!(e[10] == 5 && key[10] != 2)) a += absDiff(key[10], e[10]) << 8;
        }
        if (a == 0) {
            if (exact) *exact = true;
            if (!exactSeen || std::int32_t(b) < bestB) {
                best = std::int32_t(i);
                bestB = std::int32_t(b);
            }
            exactSeen = true;
            bestA = 0;
            if (b == 0) return best;
        } else if (best < 0 || std::int32_t(a) < bestA) {
            // Before an exact entry any lower A wins; after one only a
            // negative A can displace it.
            best = std::int32_t(i);
            bestA = std::int32_t(a);
            bestB = exactSeen ? bestB : 0;
        }
    }
    return best;
}

std::uint64_t CShaderProgram::TechniqueWeight(std::uint32_t a1, std::uint32_t a2, std::uint32_t a3, std::uint32_t a4,
                                              std::uint32_t a5, std::uint32_t a6) const {
    std::uint64_t d[7];
    for (std::uint32_t k = 0; k < 7; ++k) {
        const std::uint32_t c = Word(H::kSelectorCounts + 4 * k);
        d[k] = c ? c : 1;
    }
    const std::uint64_t p = Word(H::kPassesPerTechnique);
    return a1 * p * d[6] * d[5] * d[4] * d[3] + a2 * p * d[6] * d[5] * d[4] + a3 * p * d[6] * d[5] +
           a4 * p * d[6] + a5 * p + a6;
}

std::uint64_t CShaderProgram::TechniqueIndex(const std::uint32_t b[8]) const {
    const std::uint32_t c1 = Word(H::kSelectorCounts + 4), c2 = Word(H::kSelectorCounts + 8);
    const std::uint64_t d1 = c1 ? c1 : 1, d2 = c2 ? c2 : 1;
    const std::uint64_t w = TechniqueWeight(1, 0, 0, 0, 0, 0);
    return b[0] * d1 * d2 * w + b[1] * d2 * w + TechniqueWeight(b[2], b[3], b[4], b[5], b[6], b[7]);
}

const S_SHADER_PASS_ENTRY* CShaderProgram::GetTechnique(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2,
                                                        std::uint32_t s3, std::uint32_t s4, std::uint32_t s5,
                                                        std::uint32_t s6) const {
    const std::uint32_t b[8] = {s0, s1, s2, s3, s4, s5, s6, 0};
    const std::uint64_t first = TechniqueIndex(b);
    const std::uint32_t passTable = Word(H::kPassTable);
    // Selector indices are not bounded by their counts: a combination past
    // the table's end answers null instead of reading beyond it.
    if (!passTable || first >= PassEntryCount()) return nullptr;
    return static_cast<const S_SHADER_PASS_ENTRY*>(At(passTable)) + first;
}

}  // namespace vexa
