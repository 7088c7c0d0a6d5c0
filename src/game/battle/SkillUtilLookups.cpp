// Field getters of the skill table with their fallbacks, the tactics-level
// and attribute lists, and the two constant tables of the battle.
#include <algorithm>

#include "engine/core/Random.h"
#include "game/battle/BtlDamageEffect.h"
#include "game/battle/SkillUtil.h"
#include "game/battle/SkillUtilShared.h"
#include "game/data/battle/SkillXml.h"

using skillutilshared::kActListCount;
using skillutilshared::kSkillCount;
using skillutilshared::skillOf;

namespace {

constexpr std::int32_t kSkillActCount = 547;
constexpr std::int32_t kRangeAll = 5;

template <class F>
auto skillField(std::int32_t skill, F f, decltype(f(std::declval<const SkillXml::SkillData&>())) fallback) {
    const SkillXml::SkillData* s = skillOf(skill);
    return s ? f(*s) : fallback;
}

BtlDamageEffect entryOf(const EffectValueRange& act, std::int32_t attribute) {
    BtlDamageEffect e;
    e.kind = act.act;
    e.element0 = act.att;
    e.paramMin0 = act.min0;
    e.paramMax0 = act.max0;
    e.paramMin1 = act.min1;
    e.paramMax1 = act.max1;
    e.element1 = attribute;
    return e;
}

// Replaces every reference entry from `first` on by its list's set acts,
// carrying the attribute of the last reference taken out.
void expandReferences(std::vector<BtlDamageEffect>& out, std::size_t first) {
    std::vector<std::int32_t> lists;
    std::int32_t attribute = -1;
    for (std::size_t k = first; k < out.size();) {
        if (out[k].kind == SkillUtil::kActAddActList) {
            const std::int32_t list = randRange(out[k].paramMin0, out[k].paramMax0);
            if (static_cast<std::uint32_t>(list) < std::uint32_t(kActListCount)) {
                lists.push_back(list);
                attribute = out[k].element1;
                out.erase(out.begin() + std::ptrdiff_t(k));
                continue;
            }
        }
        ++k;
    }
    for (std::int32_t list : lists) {
        const SkillXml::ActListData* data = SkillXml::getInstance()->getActListData(list);
        if (!data) continue;
        for (const EffectValueRange& act : data->acts)
            if (act.act != -1) out.push_back(entryOf(act, attribute));
    }
}

constexpr SkillUtil::TimeCardRecord kTimeCards[] = {
    {1, 278, {0x40D268E8, 1, 0x41130778, 1, 0, 1, 1, 228}, 0, 0},
    {0, -1, {}, -1, 0},
};

constexpr SkillUtil::FixedRequestRow kFixedRequests[2] = {
    {{-1, 0}, {{-1, -1, 50, 50, 2, 2}, {-1, -1, 10, 10, 10, 10}}, 0x12F0001},
    {{-1, 0}, {{-1, -1, 50, 50, 2, 2}, {-1, -1, 10, 10, 10, 10}}, 0x12F0002},
};

constexpr std::int32_t kTargetTypeTexts[7] = {0x1390001, 0x1390002, 0x1390003, 0x1390004,
                                              0x1390005, 0x1390008, 0x139000A};

const SkillUtil::TimeCardRecord* findTimeCard(bool skillKind, std::int32_t id, std::int32_t side) {
    for (const SkillUtil::TimeCardRecord& r : kTimeCards) {
        if (r.id < 0) break;
        if ((r.kind != 0) == skillKind && r.id == id && (r.side == -1 || r.side == side)) return &r;
    }
    return nullptr;
}

}  // namespace

namespace SkillUtil {

bool isValidSkill(std::int32_t skill) {
    return static_cast<std::uint32_t>(skill) < std::uint32_t(kSkillCount);
}
const void* getRecord(std::int32_t skill) { return skillOf(skill); }

using S = const SkillXml::SkillData&;
std::int32_t getNameStrID(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.nameStrId; }, -1);
}
std::int32_t getTargetType(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.target; }, -1);
}
std::int32_t getIconNo(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.icon; }, 0);
}
std::int32_t getCost(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.cost; }, 0);
}
std::int32_t getWt(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.wt; }, 0);
}
std::int32_t getCharge(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.charge; }, 0);
}
std::int32_t getBreak(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.breakValue; }, -1);
}
std::int32_t getKnockback(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.knockback; }, -1);
}
std::int32_t getDistance(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.distance; }, -1);
}
std::int32_t getRange(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.range; }, -1);
}
std::int32_t getSe(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.se; }, -1);
}
std::int32_t getHitCheck(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.hitCheck; }, -1);
}
std::int32_t getComment(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.commentStrId; }, -1);
}
float getAddCc(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.addCc; }, -1.0f);
}
bool isShared(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.shared; }, false);
}
bool isCommon(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.common; }, false);
}
bool isRangeAll(std::int32_t k) {
    return skillField(
        k, [](S s) { return s.range == kRangeAll; }, false);
}

void getTacticsActList(std::int32_t skill, std::vector<BtlDamageEffect>& out, std::int32_t tacticsLevel) {
    const SkillXml::SkillData* s = skillOf(skill);
    if (!s || s->tlvAddAct < 0) return;
    const SkillXml::TacticsLvAddActData* row = SkillXml::getInstance()->getTacticsLvAddActData(s->tlvAddAct);
    if (!row || row->startTlv < 0 || row->endTlv < 0) return;
    if (tacticsLevel < row->startTlv || tacticsLevel > row->endTlv) return;
    const std::size_t first = out.size();
    for (const EffectValueRange& act : row->acts)
        if (act.act >= 0 && act.act < kSkillActCount) out.push_back(entryOf(act, s->baseAtt));
    expandReferences(out, first);
}

void getBaseAtt(std::int32_t skill, std::vector<std::int32_t>& out) {
    const SkillXml::SkillData* s = skillOf(skill);
    if (s && s->baseAtt != -1) out.push_back(s->baseAtt);
}

void getAttList(std::int32_t skill, std::vector<std::int32_t>& out) {
    const SkillXml::SkillData* s = skillOf(skill);
    if (!s) return;
    getBaseAtt(skill, out);
    for (const EffectValueRange& act : s->acts) {
        if (act.act == kActAddActList) {
            if (static_cast<std::uint32_t>(act.min0) >= std::uint32_t(kActListCount)) continue;
            const SkillXml::ActListData* list = SkillXml::getInstance()->getActListData(act.min0);
            if (!list) continue;
            for (const EffectValueRange& inner : list->acts)
                if (inner.act != -1 && inner.att != -1) out.push_back(inner.att);
        } else if (act.att != -1) {
            out.push_back(act.att);
        }
    }
}

const EffectValueRange* getActListEntry(std::int32_t list) {
    if (static_cast<std::uint32_t>(list) >= std::uint32_t(kActListCount)) return nullptr;
    const SkillXml::ActListData* data = SkillXml::getInstance()->getActListData(list);
    return data ? data->acts : nullptr;
}

const TimeCardRecord* findItemTimeCard(std::int32_t id, std::int32_t side) {
    return findTimeCard(false, id, side);
}
const TimeCardRecord* findSkillTimeCard(std::int32_t id, std::int32_t side) {
    return findTimeCard(true, id, side);
}

const TimeCardRecord* findNextTimeCard(std::int32_t id, std::int32_t side) {
    const TimeCardRecord* found = findSkillTimeCard(id, side);
    if (!found) return nullptr;
    const TimeCardRecord* next = found + 1;
    return next->id < 0 ? nullptr : next;
}

const FixedRequestRow* getFixedRequestRow(std::int32_t id) {
    return id == 0 || id == 1 ? &kFixedRequests[id] : nullptr;
}

void getFixedRequestActs(std::int32_t id, std::vector<BtlDamageEffect>& out) {
    const FixedRequestRow* row = getFixedRequestRow(id);
    if (!row) return;
    for (int k = 0; k < 2; ++k) {
        BtlDamageEffect e;
        e.kind = row->acts[k][0];
        e.element0 = row->acts[k][1];
        e.paramMin0 = row->acts[k][2];
        e.paramMax0 = row->acts[k][3];
        e.paramMin1 = row->acts[k][4];
        e.paramMax1 = row->acts[k][5];
        e.element1 = -1;
        e.sideFilter = row->sideFilter[k];
        out.push_back(e);
    }
}

void getFixedRequestTarget(std::int32_t id, std::int32_t out[2]) {
    if (id != 0 && id != 1) return;
    out[0] = 0;
    out[1] = 4;
}

std::int32_t getCommandActionType(std::int32_t command) {
    if (command == 0) return 7;
    if (command >= 4 && command <= 6) return 8;
    return -1;
}

std::int32_t getTargetTypeTextId(std::int32_t type) {
    return type >= 0 && type < 7 ? kTargetTypeTexts[type] : -1;
}

std::int32_t getRangeTextId(std::int32_t range) { return range >= 0 && range <= 5 ? 0x1340001 + range : -1; }

}  // namespace SkillUtil
