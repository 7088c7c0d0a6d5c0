// One effect of a damage request: an act of a skill or item as the battle
// applies it. Sixteen 32-bit words, the layout the skill queries fill.
// The empty entry has kind -1 (0xFFFFFFFF); the element words use -1 for
// "no element".
#pragma once

#include <cstdint>

struct BtlDamageEffect {
    std::int32_t kind = -1;            // the act tag
    std::int32_t element0 = -1;        // the act's attribute tag
    std::int32_t paramMin0 = 0;
    std::int32_t paramMax0 = 0;
    std::int32_t paramMin1 = 0;
    std::int32_t paramMax1 = 0;
    std::int32_t element1 = -1;        // the skill's base attribute
    // Final ranges the damage calculator writes for the hit in progress
    // (value 1's is a copy of its base range).
    std::int32_t finalMin0 = 0;
    std::int32_t finalMax0 = 0;
    std::int32_t finalMin1 = 0;
    std::int32_t finalMax1 = 0;
    float forceFactor = 1.0f;
    std::int32_t sideFilter = -1;      // -1: any target, else the target's side
    std::int32_t lowRaise = 0;         // percent 0..100 of the range added to the low end
    std::int32_t bonusPercent = 0;     // bonusPercent x finalMin0 / 100 added to both ends
    std::int32_t flatAdd = 0;          // added to HP damage (negative reduces)
};
static_assert(sizeof(BtlDamageEffect) == 64, "an effect entry is sixteen words");
