// Questions about the hideout's installed facilities. The housing tables
// that give each installed part its effect are answered by a lookup the
// housing data installs; without one no part grants anything.
#pragma once

#include <cstdint>

namespace SecretBaseUtil {

// The effect of the part a housing slot has installed: its kind (-1 none)
// and value.
struct PartEffect {
    std::int32_t kind = -1;
    std::int32_t value = 0;
};
using PartEffectLookup = PartEffect (*)(std::int32_t slot, std::uint32_t housingType);
// Returns the previous lookup.
PartEffectLookup setPartEffectLookup(PartEffectLookup lookup);

// The sum over the three housing slots of the effect value of the installed
// part when that part's effect kind is the given kind.
std::int32_t getHousingEffValue(std::int32_t kind);

}  // namespace SecretBaseUtil
