// Scratch bit set over a layer's polygons. Layers of up to 5120 polygons
// fit in the inline words, so position lookups allocate nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace vexa {

class CLocalBitArray {
public:
    static constexpr std::int32_t kInlineWords = 160;

    CLocalBitArray() = default;
    explicit CLocalBitArray(std::int32_t bits) { Resize(bits); }
    CLocalBitArray(const CLocalBitArray&) = delete;
    CLocalBitArray& operator=(const CLocalBitArray&) = delete;

    // Sizes the set for `bits` bits, all clear.
    void Resize(std::int32_t bits) {
        bitCount = bits < 0 ? 0 : bits;
        wordCount = (bitCount + 31) / 32;
        if (wordCount > kInlineWords) {
            heap.assign(static_cast<std::size_t>(wordCount), 0u);
            words = heap.data();
        } else {
            words = local;
        }
        Clear();
    }
    void Clear() {
        if (wordCount) std::memset(words, 0, static_cast<std::size_t>(wordCount) * 4);
    }
    std::int32_t Size() const { return bitCount; }
    std::int32_t WordCount() const { return wordCount; }
    std::uint32_t* Words() { return words; }
    const std::uint32_t* Words() const { return words; }
    bool Test(std::int32_t k) const { return k >= 0 && k < bitCount && (words[k / 32] >> (k % 32) & 1u); }
    void Set(std::int32_t k) {
        if (k >= 0 && k < bitCount) words[k / 32] |= 1u << (k % 32);
    }
    void Reset(std::int32_t k) {
        if (k >= 0 && k < bitCount) words[k / 32] &= ~(1u << (k % 32));
    }
    // First set bit at or after `from`, -1 when none; zero words are skipped.
    std::int32_t NextSet(std::int32_t from) const {
        if (from < 0) from = 0;
        for (std::int32_t w = from / 32; w < wordCount; ++w) {
            std::uint32_t bits = words[w];
            if (w == from / 32) bits &= ~0u << (from % 32);
            if (!bits) continue;
            for (std::int32_t b = 0; b < 32; ++b)
                if (bits >> b & 1u) {
                    const std::int32_t k = w * 32 + b;
                    return k < bitCount ? k : -1;
                }
        }
        return -1;
    }

private:
    std::uint32_t local[kInlineWords] = {};
    std::vector<std::uint32_t> heap;
    std::uint32_t* words = local;
    std::int32_t bitCount = 0;
    std::int32_t wordCount = 0;
};

}  // namespace vexa
