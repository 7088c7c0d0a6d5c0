// How effect kinds become statuses: the status kind of a buff or debuff
// effect, the nine ailments with their mask bits and reduce passives, and
// the random ailment and parameter-down draws.
#pragma once

#include <cstdint>
#include <vector>

namespace btl {

// The act kind of a name of the act vocabulary (-1 when it is not listed).
std::int32_t actKind(const char* name);

// The status kind of an effect kind with its value; 0xFFFFFFFF for none.
std::uint32_t getStatusKindOfAct(std::int32_t effectKind, std::int32_t value);

constexpr std::int32_t kAilmentCount = 9;
// Ailment index 0..8 of an effect kind, -1 for none.
std::int32_t getAilmentOfAct(std::int32_t effectKind);
std::int32_t getAilmentAct(std::int32_t ailment);
std::uint32_t getAilmentBit(std::int32_t ailment);
// The passive that lowers the ailment's add rate (-1 for the seals).
std::int32_t getAilmentReducePassive(std::int32_t ailment);

// Draws count distinct ailment effect kinds from the random pool.
std::vector<std::int32_t> drawRandomAilments(std::int32_t count);
// One of the three parameter-down effect kinds with equal chance.
std::int32_t drawRandomParamDown();

// Notice shown when a buff of the status kind succeeds (-1: none).
std::int32_t getBuffNotice(std::uint32_t statusKind);

}  // namespace btl
