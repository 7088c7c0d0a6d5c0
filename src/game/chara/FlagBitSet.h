// Fixed-size flag sets of the system save data packed to bytes and back:
// byte b holds bits 8b..8b+7, least significant bit first, and the bits of
// the last byte beyond the set are 0.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace FlagBitSet {

// The byte counts of the large sets ("ipu", "bgm", "eventData").
constexpr std::size_t kIpuBytes = 35;
constexpr std::size_t kBgmBytes = 2501;
constexpr std::size_t kEventDataBytes = 260;

constexpr std::size_t byteCount(std::size_t bits) { return (bits + 7) / 8; }

template <std::size_t N>
void pack(const std::bitset<N>& set, std::vector<std::uint8_t>& out) {
    out.assign(byteCount(N), 0);
    for (std::size_t i = 0; i < N; ++i)
        if (set.test(i)) out[i / 8] |= std::uint8_t(1u << (i % 8));
}

// Reads the set from `count` bytes (fewer than the set needs leave the rest
// clear); bits above N in the last byte are ignored. The byte count the set
// takes goes to `bytesTaken` when asked for.
template <std::size_t N>
void read(const std::uint8_t* bytes, std::size_t count, std::bitset<N>& set,
          std::size_t* bytesTaken = nullptr) {
    set.reset();
    const std::size_t n = count < byteCount(N) ? count : byteCount(N);
    for (std::size_t b = 0; b < n; ++b)
        for (std::size_t k = 0; k < 8 && 8 * b + k < N; ++k)
            if (bytes[b] & (1u << k)) set.set(8 * b + k);
    if (bytesTaken) *bytesTaken = byteCount(N);
}

// The small sets (1 and 3 bits) live in the low bits of one byte.
template <std::size_t N>
void unpack(std::uint8_t byte, std::bitset<N>& set) {
    static_assert(N <= 8);
    set.reset();
    for (std::size_t k = 0; k < N; ++k)
        if (byte & (1u << k)) set.set(k);
}

}  // namespace FlagBitSet
