#pragma once
// Occupancy of the 2048 16-byte constant registers of a stage, used when
// several stage shaders must agree on where each parameter lives.
#include <cstdint>

namespace vexa {

class CRegisterBitmap {
public:
    static constexpr std::uint32_t kRegisters = 2048;
    static constexpr std::uint32_t kMaxRange = 64;

    static void Clear(CRegisterBitmap* bitmap);
    // True when any register from byteOffset / 16 for count registers is
    // taken. A range past register 2047 or longer than 64 registers cannot be
    // placed and counts as taken.
    static bool TestRange(const CRegisterBitmap* bitmap, std::uint32_t byteOffset, std::uint32_t count);
    // Takes the registers; a range TestRange counts as unplaceable is ignored.
    static void MarkRange(CRegisterBitmap* bitmap, std::uint32_t byteOffset, std::uint32_t count);

    std::uint64_t words[kRegisters / 64];
};

}  // namespace vexa
