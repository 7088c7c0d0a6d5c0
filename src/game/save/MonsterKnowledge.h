// The player's knowledge level of each monster (140), kept with the save
// data under the key "monster". The encyclopedia shows a monster's name from
// level 10 on.
#pragma once

#include <cstdint>

class MonsterKnowledge {
public:
    static constexpr std::int32_t kMonsterCount = 140;
    static constexpr std::int32_t kNameKnownLevel = 10;

    // 0 for monsters outside 0..139.
    static std::int32_t getMonsterKnowledge(std::int32_t monster);
    // Raises the level; a lower value changes nothing.
    static void setMonsterKnowledge(std::int32_t monster, std::int32_t level);
    static void clear();
};
