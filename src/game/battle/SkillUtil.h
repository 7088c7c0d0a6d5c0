// Skill queries that the monster, party and battle code share: act tests,
// act values, target information, performance files and skill availability.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct BtlDamageEffect;
struct EffectValueRange;
struct PartySkillData;

namespace SkillUtil {

// The act kind whose range 0 names an act list acting in its place.
constexpr std::int32_t kActAddActList = 292;

// A random value of range 0 or 1 of an act (bounds in either order).
std::int32_t getRandomValue(const EffectValueRange& act, std::int32_t selector);

// 0 for a skill outside the table or a selector above 1.
std::int32_t calcActValue(std::int32_t skill, std::int32_t kind, std::int32_t selector);
void addActValues(std::map<std::int32_t, std::int32_t>& values, std::int32_t skill, std::int32_t kind);
// -1 for all three outside the table.
void getTargetInfo(std::int32_t skill, std::int32_t* target, std::int32_t* range, std::int32_t* hitCheck);
const char* getMacro(std::int32_t skill);
bool hasAct(std::int32_t skill, std::int32_t kind);
// The skill's acts of the kind, those of the act lists its act-list acts
// name included, ranges as listed.
void collectActs(std::int32_t skill, std::int32_t kind, std::vector<EffectValueRange>& out);
// Passive skills are the ones of the automatic target kind; false outside
// the table.
bool isPassiveSkill(std::int32_t skill);
// Appends an effect entry for each of the skill's two acts (used or not),
// then puts the acts of the lists that act-list acts name in their place.
// Nothing for a skill outside the table.
void getActList(std::int32_t skill, std::vector<BtlDamageEffect>& out);

// Whether a party skill is available at the level (learn and end levels as
// signed bytes, 255 meaning no bound; start and end events by exec flag).
bool isSkillEnable(const PartySkillData& skill, std::int32_t level);

}  // namespace SkillUtil
