#include "game/housing/SecretBaseUtil.h"

#include "game/save/UserDataSecretBase.h"

namespace SecretBaseUtil {

namespace {
PartEffectLookup& secretBasePartLookup() {
    static PartEffectLookup lookup = nullptr;
    return lookup;
}
}  // namespace

PartEffectLookup setPartEffectLookup(PartEffectLookup lookup) {
    PartEffectLookup previous = secretBasePartLookup();
    secretBasePartLookup() = lookup;
    return previous;
}

std::int32_t getHousingEffValue(std::int32_t kind) {
    PartEffectLookup lookup = secretBasePartLookup();
    if (!lookup) return 0;
    std::int64_t sum = 0;
    for (std::int32_t slot = 0; slot < UserDataSecretBase::kSlotCount; ++slot) {
        const PartEffect e = lookup(slot, UserDataSecretBase::getHousingType(slot));
        if (e.kind == kind) sum += e.value;
    }
    return sum > 2147483647 ? 2147483647 : (sum < -2147483647 ? -2147483647 : std::int32_t(sum));
}

}  // namespace SecretBaseUtil
