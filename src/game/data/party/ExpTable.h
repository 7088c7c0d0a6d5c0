// Experience to level and back, for party characters (levels 1..100) and
// the alchemist level (1..99). Built into the program.
#pragma once

#include <cstdint>

class ExpTable {
public:
    static constexpr std::int32_t kExpMax = 9999999;
    static constexpr std::int32_t kCharaLevelMax = 100;
    static constexpr std::int32_t kAlchemistLevelMax = 99;

    // kind 0 character, any other alchemist; -1 outside the kind's levels.
    static std::int32_t getExp(std::int32_t kind, std::int32_t level);
    static std::int32_t getCharaExp(std::int32_t level) { return getExp(0, level); }
    // 0 below the level-1 value.
    static std::int32_t getCharaLevel(std::int32_t exp);
    static std::int32_t getAlchemistLevel(std::int32_t exp);
    static std::int32_t getExpMax() { return kExpMax; }
    // The names the party records, battle results and synthesis level use.
    static std::int32_t getPartyExp(std::int32_t level) { return getExp(0, level); }
    static std::int32_t getPartyLvFromExp(std::int32_t exp) { return getCharaLevel(exp); }
    static std::int32_t getMixLvFromExp(std::int32_t exp) { return getAlchemistLevel(exp); }
};
