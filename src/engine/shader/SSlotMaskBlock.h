#pragma once
// Per-stage resource slot occupancy: four 512-bit sets, one per resource
// kind, with runs of consecutive slots marked, tested and cleared so that the
// bindings of different programs can be merged and compared quickly.
#include <cstdint>

namespace vexa {

struct SSlotMaskBlock {
    static constexpr std::uint32_t kWords = 8;  // 512 slots
    std::uint64_t bits[4][kWords];

    static SSlotMaskBlock* Clear(SSlotMaskBlock* block);
    // A run is (slot code, count): the first slot is in bits 4-15 of the code,
    // the count 1..63. A run that reaches past slot 511, or a count of 64 or
    // more, is answered as taken by TestRange and left alone by the others, so
    // it can never touch memory beyond the set.
    static bool TestRange(const std::uint64_t* bits, std::uint32_t slotCode, std::uint32_t count);
    static void SetRange(std::uint64_t* bits, std::uint32_t slotCode, std::uint32_t count);
    static void ClearRange(std::uint64_t* bits, std::uint32_t slotCode, std::uint32_t count);
};

}  // namespace vexa
