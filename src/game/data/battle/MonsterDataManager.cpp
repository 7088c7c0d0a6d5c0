#include "game/data/battle/MonsterDataManager.h"

#include <algorithm>
#include <cmath>

#include "game/battle/EnemyTable.h"
#include "game/battle/SkillUtil.h"
#include "game/data/GameDiag.h"
#include "game/data/TextData.h"
#include "game/data/battle/EnemyXml.h"
#include "game/data/field/FMDataEnemyXml.h"
#include "game/data/tags/TagLists.h"
#include "game/save/MonsterKnowledge.h"
#include "game/save/SystemDataOption.h"

namespace {

constexpr float kLevelCurve[MonsterDataManager::kLevelMax][4] = {
#include "game/data/battle/MonsterLevelCurve.inc"
};

constexpr std::int32_t kPotentialGroups[MonsterDataManager::kPotentialGroupCount][10] = {
#include "game/data/battle/DropPotentialGroups.inc"
};
constexpr std::int32_t kNoPotentialGroup[10] = {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Growth A and B per race, {hp, atk, def, spd}; races 19..24 are reserves.
constexpr float kGrowthA[MonsterDataManager::kRaceCount][4] = {
    {1.1f, 0.8f, 0.8f, 0.8f}, {0.8f, 1.0f, 0.7f, 1.3f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.9f, 0.8f, 1.2f, 0.7f},
    {1.0f, 0.8f, 1.0f, 0.9f}, {1.1f, 1.1f, 1.1f, 0.8f}, {1.0f, 0.9f, 1.3f, 0.9f}, {0.5f, 1.1f, 1.0f, 1.1f},
    {0.9f, 1.0f, 0.7f, 1.5f}, {0.7f, 1.3f, 0.8f, 1.3f}, {1.0f, 1.5f, 0.8f, 1.1f}, {1.3f, 1.2f, 1.2f, 0.7f},
    {2.0f, 1.2f, 1.2f, 1.2f}, {4.0f, 1.0f, 1.2f, 0.9f}, {2.9f, 1.3f, 1.3f, 1.0f}, {2.0f, 1.5f, 1.0f, 1.3f},
    {2.0f, 1.2f, 0.8f, 1.5f}, {4.0f, 1.5f, 1.6f, 0.8f}, {3.0f, 1.7f, 1.4f, 1.0f}, {}, {}, {}, {}, {}, {}};
constexpr float kGrowthB[MonsterDataManager::kRaceCount][4] = {
    {0.1f, 0, 0, 0},       {0, 0, 0, 0.1f},       {0, 0, 0, 0},          {0, 0.1f, 0, 0},
    {0, 0, 0.1f, 0},       {0, 0.1f, 0.1f, 0},    {0, 0, 0.2f, 0},       {0, 0.1f, 0, 0.1f},
    {0, 0, 0, 0.2f},       {0.1f, 0.1f, 0, 0},    {0, 0.2f, 0, 0.1f},    {0.1f, 0.2f, 0.1f, 0},
    {0, 0.2f, 0, 0.2f},    {0.2f, 0, 0.2f, 0},    {0.2f, 0.2f, 0, 0},    {0.1f, 0.2f, 0, 0.2f},
    {0, 0, 0, 0.5f},       {0.3f, 0, 0.2f, 0},    {0.1f, 0.3f, 0.1f, 0}, {}, {}, {}, {}, {}, {}};

constexpr std::uint32_t kRaceNameCategory = 307;
constexpr std::uint32_t raceName(std::uint32_t n) { return (kRaceNameCategory << 16) | n; }
constexpr MonsterRaceData kRaceData[MonsterDataManager::kRaceCount] = {
    {raceName(1), 0},   {raceName(2), 1},   {raceName(3), 2},   {raceName(4), 3},   {raceName(14), 17},
    {raceName(5), 4},   {raceName(6), 5},   {raceName(7), 6},   {raceName(8), 7},   {raceName(15), 18},
    {raceName(9), 8},   {raceName(10), 9},  {raceName(11), 10}, {raceName(12), 11}, {raceName(13), 12},
    {raceName(16), 19}, {raceName(17), 20}, {raceName(18), 21}, {raceName(19), 22}, {raceName(20), 0},
    {raceName(21), 0},  {raceName(22), 0},  {raceName(23), 0},  {raceName(24), 0},  {raceName(25), 0}};

struct Difficulty {
    float hpRate, atkRate, defRate, spdRate, rewardRateA, expRate, rewardRateB, turnRate;
    std::int32_t turnValue, addAtkNum, dropRateAdd, resultBonusRate;
};
constexpr Difficulty kDifficulty[MonsterDataManager::kDifficultyCount] = {
    {0.7f, 0.7f, 0.7f, 0.75f, 1, 1, 1, 0.7f, 100, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
    {1.5f, 1.25f, 1.25f, 1.25f, 1, 1, 1, 1, 0, 0, 25, 50},
    {3, 1.5f, 1.5f, 1.5f, 1.5f, 1, 1, 1, 0, 0, 50, 50},
    {6, 3, 3, 2, 2, 1, 1, 1.5f, 0, 0, 100, 50}};

// The hidden name: four full-width question marks in Shift-JIS.
const char kHiddenName[] = "\x81\x48\x81\x48\x81\x48\x81\x48";

const EnemyXml& tables() { return *EnemyXml::getInstance(); }

const DropEntry* dropEntry(std::uint32_t m, std::int32_t v) {
    const MonsterStatus* s = MonsterDataManager::getStatus(m, v);
    return s ? tables().getDropData(s->drop) : nullptr;
}

bool isTreasureItem(std::int32_t item) {
    return item >= MonsterDataManager::kFirstTreasureItem && item <= MonsterDataManager::kLastTreasureItem;
}

std::int32_t statAtLevel(std::uint32_t m, std::int32_t v, std::int32_t level, int column) {
    if (level < 1 || level > MonsterDataManager::kLevelMax) return 1;
    const MonsterStatus* s = MonsterDataManager::getStatus(m, v);
    if (!s) return 1;
    const std::uint32_t race = std::uint32_t(MonsterDataManager::getRace(m));
    if (race >= MonsterDataManager::kRaceCount) return 1;
    const std::int32_t bases[4] = {s->hp, s->atk, s->def, s->spd};
    const float c = kLevelCurve[level - 1][column];
    const float value = c * kGrowthA[race][column] + c * kGrowthB[race][column] + float(bases[column]) + 0.5f;
    return std::int32_t(std::floor(value));
}

}  // namespace

// ---- monster records

const MonsterRecord* MonsterDataManager::getMonsterData(std::uint32_t m) {
    if (m >= kMonsterCount) return nullptr;
    return tables().getMonsterData(std::int32_t(m));
}
std::uint32_t MonsterDataManager::getNameStrID(std::uint32_t m) {
    const MonsterRecord* r = getMonsterData(m);
    return r ? r->nameStrId : 0xFFFFFFFFu;
}
std::int32_t MonsterDataManager::getCharaIndex(std::uint32_t m) {
    const MonsterRecord* r = getMonsterData(m);
    return r ? r->chara : -1;
}
std::int32_t MonsterDataManager::getRace(std::uint32_t m) {
    const MonsterRecord* r = getMonsterData(m);
    return r ? r->race : -1;
}
std::int32_t MonsterDataManager::getSize(std::uint32_t m) {
    const MonsterRecord* r = getMonsterData(m);
    return r ? r->size : -1;
}
std::int32_t MonsterDataManager::getDivision(std::uint32_t m) {
    const MonsterRecord* r = getMonsterData(m);
    return r ? r->division : -1;
}
const char* MonsterDataManager::getCommonFile(std::uint32_t m) {
    const MonsterRecord* r = getMonsterData(m);
    return r ? r->common.c_str() : nullptr;
}
const char* MonsterDataManager::getChargeFile(std::uint32_t m) {
    const MonsterRecord* r = getMonsterData(m);
    return r ? r->charge.c_str() : nullptr;
}
bool MonsterDataManager::isDLC(std::uint32_t m) {
    const MonsterRecord* r = getMonsterData(m);
    return r && r->isDLC;
}
std::int32_t MonsterDataManager::getStatusNum(std::uint32_t m) {
    const MonsterRecord* r = getMonsterData(m);
    return r ? std::int32_t(r->statuses.size()) : 0;
}
std::int32_t MonsterDataManager::getLibraryRank(std::uint32_t m, std::uint32_t rank) {
    const MonsterRecord* r = getMonsterData(m);
    return r && rank < 4 ? r->libraryRank[rank] : -1;
}
const char* MonsterDataManager::getMonsterTagName(std::uint32_t m) {
    const auto& list = convertTagName::lists::Monster;
    return m < kMonsterCount && std::int32_t(m) < list.count ? list.names[m] : "MissingNumber";
}
std::string MonsterDataManager::getDisplayName(std::uint32_t m) {
    std::string name;
    if (m >= kMonsterCount) return name;
    const char* text = TextData::getStr(getNameStrID(m));
    if (MonsterKnowledge::getMonsterKnowledge(std::int32_t(m)) < MonsterKnowledge::kNameKnownLevel) return kHiddenName;
    if (text) name = text;
    return name;
}

// ---- status rows

const StatusIndexEntry* MonsterDataManager::getStatusIndex(std::int32_t row) {
    if (std::uint32_t(row) >= kStatusRowCount) return nullptr;
    return tables().getStatusIndex(row);
}
std::int32_t MonsterDataManager::getStatusMonster(std::int32_t row) {
    const StatusIndexEntry* e = getStatusIndex(row);
    return e ? e->monster : -1;
}

// ---- variants

namespace {

// A field of a status variant, or the fallback when there is no such variant.
std::int32_t statusField(std::uint32_t m, std::int32_t v, std::int32_t MonsterStatus::*field, std::int32_t fallback) {
    const MonsterStatus* s = MonsterDataManager::getStatus(m, v);
    return s ? s->*field : fallback;
}

}  // namespace

bool MonsterDataManager::isValidStatus(std::uint32_t m, std::int32_t v) {
    const MonsterRecord* r = getMonsterData(m);
    return r && v >= 0 && std::size_t(v) < r->statuses.size();
}
const MonsterStatus* MonsterDataManager::getStatus(std::uint32_t m, std::int32_t v) {
    return isValidStatus(m, v) ? &getMonsterData(m)->statuses[std::size_t(v)] : nullptr;
}
std::int32_t MonsterDataManager::getLv(std::uint32_t m, std::int32_t v) {
    return statusField(m, v, &MonsterStatus::lv, 1);
}
std::int32_t MonsterDataManager::getExp(std::uint32_t m, std::int32_t v) {
    return statusField(m, v, &MonsterStatus::exp, 0);
}
std::int32_t MonsterDataManager::getMoney(std::uint32_t m, std::int32_t v) {
    return statusField(m, v, &MonsterStatus::money, 0);
}
std::int32_t MonsterDataManager::getAtkNum(std::uint32_t m, std::int32_t v) {
    return statusField(m, v, &MonsterStatus::atkNum, 1);
}
std::int32_t MonsterDataManager::getBurstUp(std::uint32_t m, std::int32_t v) {
    return statusField(m, v, &MonsterStatus::burstUp, 1);
}
std::int32_t MonsterDataManager::getBurstMax(std::uint32_t m, std::int32_t v) {
    return statusField(m, v, &MonsterStatus::burstMax, 1);
}
std::int32_t MonsterDataManager::getBadResist(std::uint32_t m, std::int32_t v, std::uint32_t kind) {
    const MonsterStatus* s = getStatus(m, v);
    return s && kind < 10 ? s->badResist[kind] : 0;
}
void MonsterDataManager::getAttList(std::uint32_t m, std::int32_t v, std::vector<std::int32_t>& out) {
    const MonsterStatus* s = getStatus(m, v);
    if (!s) return;
    for (std::int32_t a : s->att)
        if (a != -1) out.push_back(a);
}
const std::vector<MonsterReaction>* MonsterDataManager::getReactions(std::uint32_t m, std::int32_t v) {
    const MonsterStatus* s = getStatus(m, v);
    return s ? &s->reactions : nullptr;
}
const DropMistRow* MonsterDataManager::getDropMistData(std::uint32_t m, std::int32_t v) {
    const MonsterStatus* s = getStatus(m, v);
    return s ? tables().getDropMistData(s->dropMist) : nullptr;
}

// ---- drops

const DropSlot* MonsterDataManager::getDropItemData(std::uint32_t m, std::int32_t v, std::uint32_t slot) {
    const DropEntry* e = dropEntry(m, v);
    if (!e || slot >= 3 || slot >= e->slots.size()) return nullptr;
    return &e->slots[slot];
}
std::int32_t MonsterDataManager::getDropItemRate(std::uint32_t m, std::int32_t v, std::uint32_t slot) {
    const DropEntry* e = dropEntry(m, v);
    if (!e || slot >= 3) return 0;
    if (slot >= e->slots.size()) {
        gamediag::assertion(__FILE__, __LINE__, "MonsterDataManager::getDropItemRate");
        return 0;
    }
    return e->slots[slot].rate;
}
std::int32_t MonsterDataManager::getDropItemTag(std::uint32_t m, std::int32_t v, std::uint32_t slot) {
    const DropEntry* e = dropEntry(m, v);
    if (!e || slot >= 3) return -1;
    if (slot >= e->slots.size()) {
        gamediag::assertion(__FILE__, __LINE__, "MonsterDataManager::getDropItemTag");
        return -1;
    }
    return e->slots[slot].item;
}
const std::int32_t* MonsterDataManager::getSpDropItemData(std::uint32_t m, std::int32_t v, std::int32_t slot) {
    const DropEntry* e = dropEntry(m, v);
    if (!e || slot < 0 || slot >= 5 || std::size_t(slot) >= e->spItems.size()) return nullptr;
    return &e->spItems[std::size_t(slot)];
}
std::int32_t MonsterDataManager::getSpDropItemTag(std::uint32_t m, std::int32_t v, std::int32_t slot) {
    const DropEntry* e = dropEntry(m, v);
    if (!e || slot < 0 || slot >= 5) return -1;
    if (std::size_t(slot) >= e->spItems.size()) {
        gamediag::assertion(__FILE__, __LINE__, "MonsterDataManager::getSpDropItemTag");
        return -1;
    }
    return e->spItems[std::size_t(slot)];
}

// ---- skill sets

const MonsterSkillSet* MonsterDataManager::getSkillSet(std::uint32_t m, std::int32_t v) {
    const MonsterStatus* s = getStatus(m, v);
    return s ? tables().getSkillSet(s->skillSet) : nullptr;
}
std::int32_t MonsterDataManager::getSkillTag(std::uint32_t m, std::int32_t v, std::uint32_t slot) {
    if (!isValidStatus(m, v)) return -1;
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set) {
        gamediag::assertion(__FILE__, __LINE__, "MonsterDataManager::getSkillTag");
        return -1;
    }
    return slot < 14 && slot < set->skills.size() ? set->skills[slot] : -1;
}
std::int32_t MonsterDataManager::getSkillNum(std::uint32_t m, std::int32_t v) {
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set) return -1;
    std::int32_t n = 0;
    while (n < 14 && std::size_t(n) < set->skills.size() && set->skills[std::size_t(n)] != -1) ++n;
    return n;
}
std::int32_t MonsterDataManager::findSkillSlot(std::uint32_t m, std::int32_t v, std::int32_t skill) {
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set) return -1;
    for (std::size_t k = 0; k < 14 && k < set->skills.size(); ++k)
        if (set->skills[k] == skill) return std::int32_t(k);
    return -1;
}
std::int32_t MonsterDataManager::getMovement(std::uint32_t m, std::int32_t v, std::uint32_t index) {
    const MonsterSkillSet* set = getSkillSet(m, v);
    return set && index < 9 ? set->movement[index] : -1;
}
const std::int32_t* MonsterDataManager::getMovementList(std::uint32_t m, std::int32_t v) {
    const MonsterSkillSet* set = getSkillSet(m, v);
    return set ? set->movement : nullptr;
}
const ThinkEntry* MonsterDataManager::getThinkEntry(std::uint32_t m, std::int32_t v, std::int32_t n) {
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set) return nullptr;
    const std::vector<ThinkEntry>* list = tables().getThinkPattern(set->pattern);
    if (!list || n < 0 || std::size_t(n) >= list->size()) return nullptr;
    return &(*list)[std::size_t(n)];
}
std::vector<std::int32_t> MonsterDataManager::getActiveDifficultySkills(std::uint32_t m, std::int32_t v) {
    std::vector<std::int32_t> active;
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set) return active;
    const std::int32_t count = std::min(std::max(SystemDataOption::getDifficulty() - 1, 0), 3);
    for (std::int32_t k = 0; k < count && std::size_t(k) < set->difficultySkills.size(); ++k)
        active.push_back(set->difficultySkills[std::size_t(k)]);
    return active;
}

const char* MonsterDataManager::getSkillMacro(std::uint32_t m, std::int32_t v, std::uint32_t slot) {
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set || slot >= 14 || slot >= set->skills.size()) return nullptr;
    return SkillUtil::getMacro(set->skills[slot]);
}

void MonsterDataManager::getSkillTargetInfo(std::uint32_t m, std::int32_t v, std::uint32_t slot, std::int32_t out[3]) {
    out[0] = out[1] = out[2] = -1;
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set || slot >= 14 || slot >= set->skills.size()) return;
    SkillUtil::getTargetInfo(set->skills[slot], &out[0], &out[1], &out[2]);
}

void MonsterDataManager::getSkillActs(std::uint32_t m, std::int32_t v, std::uint32_t slot,
                                      std::vector<BtlDamageEffect>& out) {
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set || slot >= 14 || slot >= set->skills.size()) return;
    SkillUtil::getActList(set->skills[slot], out);
}

std::int32_t MonsterDataManager::findSkillSlotWithAct(std::uint32_t m, std::int32_t v, std::int32_t kind) {
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set) return -1;
    for (std::size_t k = 0; k < 14 && k < set->skills.size(); ++k)
        if (SkillUtil::hasAct(set->skills[k], kind)) return std::int32_t(k);
    return -1;
}

bool MonsterDataManager::hasDifficultySkillAct(std::uint32_t m, std::int32_t v, std::int32_t kind) {
    for (std::int32_t skill : getActiveDifficultySkills(m, v))
        if (SkillUtil::hasAct(skill, kind)) return true;
    return false;
}

bool MonsterDataManager::hasSkillAct(std::uint32_t m, std::int32_t v, std::int32_t kind) {
    return findSkillSlotWithAct(m, v, kind) != -1 || hasDifficultySkillAct(m, v, kind);
}

std::int32_t MonsterDataManager::sumSkillActValue(std::uint32_t m, std::int32_t kind, std::int32_t selector,
                                                  std::int32_t v) {
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set) return 0;
    std::int32_t sum = 0;
    for (std::size_t k = 0; k < 14 && k < set->skills.size(); ++k)
        sum += SkillUtil::calcActValue(set->skills[k], kind, selector);
    for (std::int32_t skill : getActiveDifficultySkills(m, v)) sum += SkillUtil::calcActValue(skill, kind, selector);
    return sum;
}

void MonsterDataManager::collectSkillActs(std::map<std::int32_t, std::int32_t>& values, std::uint32_t m,
                                          std::int32_t kind, std::int32_t v) {
    const MonsterSkillSet* set = getSkillSet(m, v);
    if (!set) return;
    for (std::size_t k = 0; k < 14 && k < set->skills.size(); ++k)
        SkillUtil::addActValues(values, set->skills[k], kind);
    for (std::int32_t skill : getActiveDifficultySkills(m, v)) SkillUtil::addActValues(values, skill, kind);
}

// ---- searches

void MonsterDataManager::getMonstersOfRace(std::uint32_t race, std::vector<std::int32_t>& out) {
    out.clear();
    if (race >= kRaceCount) return;
    for (std::uint32_t m = 0; m < kMonsterCount; ++m)
        if (getRace(m) == std::int32_t(race)) out.push_back(std::int32_t(m));
}

void MonsterDataManager::getTreasureItems(std::int32_t item, std::vector<std::int32_t>& out) {
    if (!isTreasureItem(item)) return;
    const TreasureEntry* t = tables().getTreasureData(item - kFirstTreasureItem);
    if (!t) return;
    for (const DropSlot& s : t->slots) out.push_back(s.item);
}

void MonsterDataManager::findMonstersByDropItem(std::int32_t item, std::vector<std::int32_t>& out, bool withSpecial) {
    if (item == -1) return;
    auto gives = [item](std::int32_t tag) {
        if (tag == item) return true;
        if (!isTreasureItem(tag)) return false;
        std::vector<std::int32_t> contents;
        getTreasureItems(tag, contents);
        return std::find(contents.begin(), contents.end(), item) != contents.end();
    };
    for (std::uint32_t m = 0; m < kMonsterCount; ++m) {
        bool found = false;
        for (std::int32_t v = 0; v < getStatusNum(m) && !found; ++v) {
            for (std::uint32_t k = 0; k < 3 && !found; ++k) found = gives(getDropItemTag(m, v, k));
            for (std::int32_t k = 0; withSpecial && k < 5 && !found; ++k) found = gives(getSpDropItemTag(m, v, k));
        }
        if (found) out.push_back(std::int32_t(m));
    }
}

bool MonsterDataManager::isMonsterOnFieldMap(std::uint32_t m, std::int32_t fieldMap, bool eventCheck,
                                             bool questCheck) {
    std::vector<const SymbolGroupData*> placements;
    for (std::int32_t time = 0; time < 5; ++time)
        FMDataEnemyManager::getSymbolGroupList(fieldMap, time, false, eventCheck, questCheck, placements);
    for (const SymbolGroupData* p : placements)
        for (std::int32_t group : p->encountGroup)
            if (group != -1 && EnemyTable::isMonsterInGroup(group, std::int32_t(m))) return true;
    return false;
}

void MonsterDataManager::getAppearFieldMaps(std::uint32_t m, std::vector<std::int32_t>& out, bool eventCheck) {
    for (std::uint32_t f = 0; f < kFieldMapCount; ++f)
        if (isMonsterOnFieldMap(m, std::int32_t(f), eventCheck, true)) out.push_back(std::int32_t(f));
}

const std::int32_t* MonsterDataManager::getDropPotentialGroup(std::uint32_t group) {
    return group < kPotentialGroupCount ? kPotentialGroups[group] : kNoPotentialGroup;
}

// ---- level, race and difficulty

std::int32_t MonsterDataManager::getHp(std::uint32_t m, std::int32_t v, std::int32_t level) {
    return statAtLevel(m, v, level, 0);
}
std::int32_t MonsterDataManager::getAtk(std::uint32_t m, std::int32_t v, std::int32_t level) {
    return statAtLevel(m, v, level, 1);
}
std::int32_t MonsterDataManager::getDef(std::uint32_t m, std::int32_t v, std::int32_t level) {
    return statAtLevel(m, v, level, 2);
}
std::int32_t MonsterDataManager::getSpd(std::uint32_t m, std::int32_t v, std::int32_t level) {
    return statAtLevel(m, v, level, 3);
}
std::int32_t MonsterDataManager::getStun(std::uint32_t m, std::int32_t v, std::int32_t level) {
    const MonsterStatus* s = getStatus(m, v);
    if (s && s->stun != 0) return s->stun;
    return (level + 30) * 10;
}
const MonsterRaceData* MonsterDataManager::getRaceData(std::uint32_t race) {
    return race < kRaceCount ? &kRaceData[race] : nullptr;
}
const float* MonsterDataManager::getLevelCurve(std::int32_t level) {
    return level >= 1 && level <= kLevelMax ? kLevelCurve[level - 1] : nullptr;
}

#define DIFFICULTY_FIELD(Name, field, Type, fallback)                     \
    Type MonsterDataManager::getDifficulty##Name(std::uint32_t d) {       \
        return d < kDifficultyCount ? kDifficulty[d].field : Type(fallback); \
    }
DIFFICULTY_FIELD(HpRate, hpRate, float, 1.0f)
DIFFICULTY_FIELD(AtkRate, atkRate, float, 1.0f)
DIFFICULTY_FIELD(DefRate, defRate, float, 1.0f)
DIFFICULTY_FIELD(SpdRate, spdRate, float, 1.0f)
DIFFICULTY_FIELD(RewardRateA, rewardRateA, float, 1.0f)
DIFFICULTY_FIELD(ExpRate, expRate, float, 1.0f)
DIFFICULTY_FIELD(RewardRateB, rewardRateB, float, 1.0f)
DIFFICULTY_FIELD(TurnRate, turnRate, float, 1.0f)
DIFFICULTY_FIELD(TurnValue, turnValue, std::int32_t, 0)
DIFFICULTY_FIELD(AddAtkNum, addAtkNum, std::int32_t, 0)
DIFFICULTY_FIELD(DropRateAdd, dropRateAdd, std::int32_t, 0)
DIFFICULTY_FIELD(ResultBonusRate, resultBonusRate, std::int32_t, 0)
#undef DIFFICULTY_FIELD
