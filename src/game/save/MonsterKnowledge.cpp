#include "game/save/MonsterKnowledge.h"

namespace {
std::int32_t gLevels[MonsterKnowledge::kMonsterCount];
}

std::int32_t MonsterKnowledge::getMonsterKnowledge(std::int32_t monster) {
    return static_cast<std::uint32_t>(monster) < kMonsterCount ? gLevels[monster] : 0;
}
void MonsterKnowledge::setMonsterKnowledge(std::int32_t monster, std::int32_t level) {
    if (static_cast<std::uint32_t>(monster) < kMonsterCount && level > gLevels[monster]) gLevels[monster] = level;
}
void MonsterKnowledge::clear() {
    for (auto& l : gLevels) l = 0;
}
