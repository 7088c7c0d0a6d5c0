// The effect attribute table: per effect kind, sixteen flags and the largest
// power percent the damage formula allows. Built once from the compiled-in
// rows; kinds outside the table have no flags and cap 9999.
#pragma once

#include <cstdint>

namespace BtlActAttr {

constexpr std::int32_t kKindCount = 547;
constexpr std::int32_t kFlagCount = 16;
constexpr std::uint32_t kDefaultPowerCap = 9999;
// Element multiplier and ailment element rate apply; also what makes an
// effect aimed at the other side.
constexpr std::int32_t kFlagElement = 12;

bool getFlag(std::int32_t kind, std::int32_t flag);
std::uint32_t getPowerCap(std::int32_t kind);

}  // namespace BtlActAttr
