#pragma once
// Thai clustering of the Thai text writer: a base consonant followed by a
// vowel mark and a tone mark is gathered into one cluster of at most three
// code points and written as one pre-composed glyph code in the private-use
// area (U+E000 + i, i from 0 to 4090), so the font needs one glyph per
// cluster instead of positioning marks.
#include <cstdint>

namespace vexa::scl {

// Where composed codes go: the text writer's own (non-virtual) PutChar.
class IThaiGlyphSink {
public:
    virtual ~IThaiGlyphSink() = default;
    virtual bool PutGlyph(std::uint16_t code, std::uint32_t font) = 0;
};

// Character class of a 16-bit code (-1: none).
std::int32_t ClassifyThaiChar(std::uint16_t code);
// The composed code of a consonant, a mark and an optional tone; 0 when the
// mark or the tone is not in its table.
std::uint16_t ComposeThaiCodes(std::uint16_t consonant, std::uint16_t mark, const std::uint16_t* tone);
// The code points of glyph code U+E000 + i; false above 4090.
bool DecomposeThaiGlyph(std::uint16_t out[3], std::uint32_t i);
bool IsThaiGlyphCode(std::uint16_t c);
bool IsThaiDigitCode(std::uint16_t c);
bool IsThaiCodePoint(std::uint16_t c);
std::uint32_t ThaiConsonantIndex(std::uint16_t c);
// The line builder's predicates inside Thai text: Thai digits run together
// like ASCII digits; only the zero width space ends a Thai word
// (`plainWord` answers for codes outside the glyph code space).
bool IsThaiDigit(std::uint16_t c);
bool IsThaiWordChar(std::uint16_t c, bool (*plainWord)(std::uint16_t));
// The single glyph code of a Thai code point (other codes unchanged;
// U+200B becomes U+E000).
std::uint16_t MapThaiCode(std::uint16_t code);

class CThaiCluster {
public:
    struct Entry {
        std::uint16_t code = 0;
        std::int32_t cls = -1;
        std::uint32_t font = 0xFFFFFFFFu;
    };
    static constexpr std::uint32_t kEntries = 4;

    explicit CThaiCluster(IThaiGlyphSink* sink) : sink_(sink) {}

    // The Thai writer's PutChar: always 1 once the code is dealt with.
    bool PutThaiChar(std::uint16_t code, std::uint32_t font);
    // Writes the pending cluster with the first entry's font.
    bool Flush();
    std::uint32_t Reset();
    bool SwapEntries(std::uint32_t a, std::uint32_t b);
    void SetEntry(std::uint32_t i, std::uint16_t code, std::uint32_t font);
    static std::uint16_t Compose(const Entry* entries, std::uint32_t count);
    std::uint32_t count() const { return count_; }
    // Re-entry guard: a put that reaches the writer while one runs goes
    // straight through.
    bool busy() const { return inPut_; }

private:
    std::int32_t Judge(std::int32_t cls) const;
    bool Emit(std::uint16_t code, std::uint32_t font);
    void Push(std::uint16_t code, std::uint32_t font);

    IThaiGlyphSink* sink_;
    Entry entries_[kEntries];
    std::uint32_t count_ = 0;
    bool inPut_ = false;
};

}  // namespace vexa::scl
