// Small helpers the battle character's source files share; internal to the
// battle folder.
#pragma once

#include <cstdint>

#include "game/battle/BtlCharaServices.h"

namespace btlshared {

// Diagnostic source tag of the character manager's files.
inline constexpr const char* kCharaMgrSource = "Src\\BtlCharaMgr";

inline BtlCharaServices& services() { return BtlCharaServices::get(); }

inline std::int32_t clampI(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace btlshared
