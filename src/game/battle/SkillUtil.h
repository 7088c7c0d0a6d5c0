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
// An act of the skill (or of a list it names) whose kind carries the
// element flag of the effect attribute table.
bool hasActFlag12(std::int32_t skill);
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

// ---- record fields; a skill index above 446 answers the fallback given
bool isValidSkill(std::int32_t skill);
const void* getRecord(std::int32_t skill);       // the skill table's record, null when invalid
std::int32_t getNameStrID(std::int32_t skill);   // -1
std::int32_t getTargetType(std::int32_t skill);  // -1
std::int32_t getIconNo(std::int32_t skill);      // 0
std::int32_t getCost(std::int32_t skill);        // 0
std::int32_t getWt(std::int32_t skill);          // 0
std::int32_t getCharge(std::int32_t skill);      // 0
std::int32_t getBreak(std::int32_t skill);       // -1
std::int32_t getKnockback(std::int32_t skill);   // -1
std::int32_t getDistance(std::int32_t skill);    // -1
std::int32_t getRange(std::int32_t skill);       // -1
std::int32_t getSe(std::int32_t skill);          // -1
std::int32_t getHitCheck(std::int32_t skill);    // -1
std::int32_t getComment(std::int32_t skill);     // -1
float getAddCc(std::int32_t skill);              // -1.0
bool isShared(std::int32_t skill);
bool isCommon(std::int32_t skill);
// Range 5 is every target.
bool isRangeAll(std::int32_t skill);
inline const char* getMacroName(std::int32_t skill) { return getMacro(skill); }
inline void getBasicInfo(std::int32_t skill, std::int32_t* target, std::int32_t* range,
                         std::int32_t* hitCheck) {
    getTargetInfo(skill, target, range, hitCheck);
}
inline std::int32_t sumActValue(std::int32_t skill, std::int32_t kind, std::int32_t which) {
    return calcActValue(skill, kind, which);
}
inline void sumActValuesByKey(std::int32_t skill, std::int32_t kind,
                              std::map<std::int32_t, std::int32_t>& out) {
    addActValues(out, skill, kind);
}

// The tactics-level acts of the skill's row when the level lies in its
// bounds (tags below 547 only), act-list references expanded.
void getTacticsActList(std::int32_t skill, std::vector<BtlDamageEffect>& out, std::int32_t tacticsLevel);
// The base attribute when set, then the attributes of the skill's acts (a
// reference act gives those of its list's set acts).
void getAttList(std::int32_t skill, std::vector<std::int32_t>& out);
void getBaseAtt(std::int32_t skill, std::vector<std::int32_t>& out);
// Act list 0..72, null above.
const EffectValueRange* getActListEntry(std::int32_t list);

// ---- constant battle tables
struct TimeCardRecord {
    std::int32_t kind;  // 0 item, otherwise skill
    std::int32_t id;    // negative ends the table
    std::int32_t values[8];
    std::int32_t side;  // -1 any
    std::int32_t spare;
};
const TimeCardRecord* findItemTimeCard(std::int32_t id, std::int32_t side);
const TimeCardRecord* findSkillTimeCard(std::int32_t id, std::int32_t side);
const TimeCardRecord* findNextTimeCard(std::int32_t id, std::int32_t side);

struct FixedRequestRow {
    std::int32_t sideFilter[2];
    std::int32_t acts[2][6];  // actTag, attTag, min0, max0, min1, max1
    std::int32_t textId;
};
const FixedRequestRow* getFixedRequestRow(std::int32_t id);
void getFixedRequestActs(std::int32_t id, std::vector<BtlDamageEffect>& out);
// {target type, range code} = {0, 4} for rows 0 and 1; left as is otherwise.
void getFixedRequestTarget(std::int32_t id, std::int32_t out[2]);

// 7 for command 0, 8 for commands 4..6, else -1.
std::int32_t getCommandActionType(std::int32_t command);
std::int32_t getTargetTypeTextId(std::int32_t type);
std::int32_t getRangeTextId(std::int32_t range);

// Whether a party skill is available at the level (learn and end levels as
// signed bytes, 255 meaning no bound; start and end events by exec flag).
bool isSkillEnable(const PartySkillData& skill, std::int32_t level);

}  // namespace SkillUtil
