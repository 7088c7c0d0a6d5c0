// Rules of party skills shared by the menus and the battle code.
#pragma once

#include <cstdint>

struct PartySkillData;

namespace SkillUtil {
// Whether the skill is available at the level (learn and end levels as
// signed bytes, 255 meaning no bound; start and end events by exec flag).
bool isSkillEnable(const PartySkillData& skill, std::int32_t level);
}  // namespace SkillUtil
