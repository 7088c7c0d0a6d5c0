// One effect of a damage request: an act of a skill or item as the battle
// applies it. Sixteen 32-bit words, the layout the skill queries fill.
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
    std::int32_t reserved7[4] = {0, 0, 0, 0};
    float forceFactor = 1.0f;
    std::int32_t sideFilter = -1;      // -1: any target
    std::int32_t reserved13[3] = {0, 0, 0};
};
static_assert(sizeof(BtlDamageEffect) == 64, "an effect entry is sixteen words");
