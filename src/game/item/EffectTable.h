// The compiled-in effect attribute table of the item, synthesis and menu
// screens: for every effect number 0..546 its value limit and 16 flags.
#pragma once

#include <cstdint>

constexpr std::uint32_t kEffectRecordCount = 547;

struct EffectRecord {
    std::uint8_t flags[16];
    std::uint32_t limit;
};

bool IsEffectNumber(std::uint32_t n);
// Null for n outside the table.
const EffectRecord* GetEffectRecord(std::uint32_t n);
// 9999 for n outside the table.
std::uint32_t GetEffectLimit(std::uint32_t n);
// False for n outside the table or a flag outside 0..15.
bool GetEffectFlag(std::uint32_t n, std::int32_t flag);

// A value record the effect code hands out: a 64-bit value and a 32-bit
// state word.
struct EffectValuePair {
    std::uint64_t value;
    std::uint32_t state;
};

// Sets a record to its starting values: value 0, state 2.
void InitEffectValuePair(EffectValuePair& record);
