// What the essences on a ring give it: written by the essence rules, read by
// the field state when a material is put into the ring.
#pragma once

#include <cstdint>

namespace Mix {

struct BonusValue {
    std::int32_t add = 0;
    std::int32_t percent = 0;
};

struct RingBonus {
    enum Pair : std::int32_t {
        kIntensify = 0,
        kIntensifyHasElement,
        kIntensifyMatchElement,
        kIntensifyMatchMaterial,
        kBoost,
        kBoostHasElement,
        kBoostMatchElement,
        kBoostMatchMaterial,
        kQuality,
        kQualityHasElement,
        kQualityMatchElement,
        kQualityMatchMaterial,
        kPairCount,
    };
    enum Condition : std::int32_t { kCondIntensify = 0, kCondBoost, kCondQuality, kConditionCount };

    std::int32_t levelLimitExtension = 0;
    std::int32_t element = -1;
    std::int32_t fill = 0;
    bool qualityUnlock = false;
    std::int32_t condition[kConditionCount] = {-1, -1, -1};
    BonusValue values[kPairCount] = {};

    // Cleared for a ring of the given element (-1 without a field).
    void Clear(std::int32_t ringElement = -1) { *this = RingBonus{}, element = ringElement; }
};

}  // namespace Mix
