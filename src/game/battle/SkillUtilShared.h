// Table sizes and the checked skill lookup both halves of SkillUtil use;
// internal to the battle folder.
#pragma once

#include <cstdint>

#include "game/data/battle/SkillXml.h"

namespace skillutilshared {

inline constexpr std::int32_t kSkillCount = 447;
inline constexpr std::int32_t kActListCount = 73;

inline const SkillXml::SkillData* skillOf(std::int32_t skill) {
    if (static_cast<std::uint32_t>(skill) >= std::uint32_t(kSkillCount)) return nullptr;
    return SkillXml::getInstance()->getSkillData(skill);
}

}  // namespace skillutilshared
