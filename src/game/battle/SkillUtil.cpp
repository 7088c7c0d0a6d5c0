#include "game/battle/SkillUtil.h"

#include "game/battle/BtlActAttr.h"
#include "game/battle/BtlDamageEffect.h"
#include "game/battle/SkillUtilShared.h"

#include "engine/core/Random.h"
#include "game/data/battle/SkillXml.h"
#include "game/data/party/PartyXml.h"
#include "game/save/UserDataEvent.h"

using skillutilshared::kActListCount;
using skillutilshared::skillOf;

namespace {

constexpr std::int32_t kTargetAuto = 3;  // SKILL_TARGET_AUTO

// The acts of an act-list act, or null when its list does not exist.
const SkillXml::ActListData* actListOf(const EffectValueRange& act) {
    if (act.act != SkillUtil::kActAddActList || static_cast<std::uint32_t>(act.min0) >= std::uint32_t(kActListCount))
        return nullptr;
    return SkillXml::getInstance()->getActListData(act.min0);
}

// Calls f for each act of the kind among the skill's two acts, an act list
// standing in for its act unless the kind asked is the act-list kind itself.
template <class F>
void forEachAct(const SkillXml::SkillData& s, std::int32_t kind, F&& f) {
    for (const EffectValueRange& act : s.acts) {
        if (kind != SkillUtil::kActAddActList) {
            if (const SkillXml::ActListData* list = actListOf(act)) {
                for (const EffectValueRange& inner : list->acts)
                    if (inner.act == kind) f(inner);
                continue;
            }
        }
        if (act.act == kind) f(act);
    }
}

}  // namespace

namespace SkillUtil {

std::int32_t getRandomValue(const EffectValueRange& act, std::int32_t selector) {
    return selector == 0 ? randRange(act.min0, act.max0) : randRange(act.min1, act.max1);
}

std::int32_t calcActValue(std::int32_t skill, std::int32_t kind, std::int32_t selector) {
    const SkillXml::SkillData* s = skillOf(skill);
    if (!s || static_cast<std::uint32_t>(selector) > 1) return 0;
    std::int32_t sum = 0;
    forEachAct(*s, kind, [&](const EffectValueRange& act) { sum += getRandomValue(act, selector); });
    return sum;
}

void addActValues(std::map<std::int32_t, std::int32_t>& values, std::int32_t skill, std::int32_t kind) {
    const SkillXml::SkillData* s = skillOf(skill);
    if (!s) return;
    forEachAct(*s, kind, [&](const EffectValueRange& act) {
        const std::int32_t key = getRandomValue(act, 0);
        values[key] += getRandomValue(act, 1);
    });
}

void getTargetInfo(std::int32_t skill, std::int32_t* target, std::int32_t* range, std::int32_t* hitCheck) {
    const SkillXml::SkillData* s = skillOf(skill);
    *target = s ? s->target : -1;
    *range = s ? s->range : -1;
    *hitCheck = s ? s->hitCheck : -1;
}

const char* getMacro(std::int32_t skill) {
    const SkillXml::SkillData* s = skillOf(skill);
    return s ? s->macro.c_str() : nullptr;
}

bool hasAct(std::int32_t skill, std::int32_t kind) {
    const SkillXml::SkillData* s = skillOf(skill);
    if (!s) return false;
    for (const EffectValueRange& act : s->acts) {
        if (act.act == kind) return true;
        if (const SkillXml::ActListData* list = actListOf(act))
            for (const EffectValueRange& inner : list->acts)
                if (inner.act == kind) return true;
    }
    return false;
}

bool hasActFlag12(std::int32_t skill) {
    const SkillXml::SkillData* s = skillOf(skill);
    if (!s) return false;
    const auto flagged = [](const EffectValueRange& act) {
        return act.act >= 0 && btl::hasActAttrFlag(act.act, btl::ACTATTR_ELEMENT);
    };
    for (const EffectValueRange& act : s->acts) {
        if (flagged(act)) return true;
        if (const SkillXml::ActListData* list = actListOf(act))
            for (const EffectValueRange& inner : list->acts)
                if (flagged(inner)) return true;
    }
    return false;
}

void collectActs(std::int32_t skill, std::int32_t kind, std::vector<EffectValueRange>& out) {
    const SkillXml::SkillData* s = skillOf(skill);
    if (!s) return;
    forEachAct(*s, kind, [&](const EffectValueRange& act) { out.push_back(act); });
}

bool isPassiveSkill(std::int32_t skill) {
    const SkillXml::SkillData* s = skillOf(skill);
    return s && s->target == kTargetAuto;
}

void getActList(std::int32_t skill, std::vector<BtlDamageEffect>& out) {
    const SkillXml::SkillData* s = skillOf(skill);
    if (!s) return;
    auto entry = [](const EffectValueRange& act, std::int32_t attribute) {
        BtlDamageEffect e;
        e.kind = act.act;
        e.element0 = act.att;
        e.paramMin0 = act.min0;
        e.paramMax0 = act.max0;
        e.paramMin1 = act.min1;
        e.paramMax1 = act.max1;
        e.element1 = attribute;
        return e;
    };
    const std::size_t first = out.size();
    for (const EffectValueRange& act : s->acts) out.push_back(entry(act, s->baseAtt));

    // References drop out of the list (a list index past the table leaves
    // the entry where it is); their lists' acts follow in order, carrying
    // the attribute of the last reference taken out.
    std::vector<std::int32_t> lists;
    std::int32_t attribute = s->baseAtt;
    for (std::size_t k = first; k < out.size();) {
        if (out[k].kind == kActAddActList) {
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
            if (act.act != -1) out.push_back(entry(act, attribute));
    }
}

bool isSkillEnable(const PartySkillData& s, std::int32_t level) {
    if (s.lv == 255 && s.startEv == -1 && s.endEv == -1) return false;
    if (s.lv != 255 && level < std::int8_t(s.lv)) return false;
    if (s.endLv != 255 && level >= std::int8_t(s.endLv)) return false;
    if (s.startEv != -1 && UserDataEvent::getExecFlag(s.startEv) == 0) return false;
    return s.endEv == -1 || UserDataEvent::getExecFlag(s.endEv) == 0;
}

}  // namespace SkillUtil
