// The effect attribute table: flags and power cap of every effect kind.
#pragma once

#include <cstdint>

namespace btl {

constexpr std::int32_t kActKindCount = 547;

struct ActAttr {
    std::uint8_t flags[16] = {};
    std::uint32_t powerCap = 9999;
};

enum ActAttrFlag : std::int32_t {
    ACTATTR_LAST_HIT = 1,
    ACTATTR_LAST_TARGET = 2,
    ACTATTR_CRITICAL = 3,
    ACTATTR_GUARD = 4,
    ACTATTR_ITEM_POTENTIAL = 5,
    ACTATTR_ITEM_FIXED_ADD = 6,
    ACTATTR_DAMAGE = 7,
    ACTATTR_LATE = 8,
    ACTATTR_BUFF_MASK = 9,
    ACTATTR_CATEGORY = 10,
    ACTATTR_KIND_PERCENT = 11,
    ACTATTR_ELEMENT = 12,
    ACTATTR_DEXTERITY = 13,
};

// The record of a kind; a kind outside 0..546 reads as no flags, cap 9999.
const ActAttr& getActAttr(std::int32_t kind);
bool hasActAttrFlag(std::int32_t kind, std::int32_t flag);
std::uint32_t getActPowerCap(std::int32_t kind);

}  // namespace btl
