#include "game/battle/BtlSharePassiveMgr.h"

#include <algorithm>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaParty.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/SkillUtil.h"
#include "game/battle/SkillUtilShared.h"

namespace {

constexpr std::int32_t kFlagOnField = 1;

bool isPartyChara(const BtlChara* c) { return c && c->getBtlCharaType() == 0; }
bool onField(const BtlChara* c) { return c && c->getFlag(kFlagOnField); }

}  // namespace

std::int32_t BtlSharePassiveMgr::getPartyIndex(const BtlChara* chara) const {
    const auto* party = dynamic_cast<const BtlCharaParty*>(chara);
    if (!party || !isPartyChara(chara)) return -1;
    const std::int32_t index = party->getPartyIndex();
    return index >= 0 && index <= 9 ? index : -1;
}

std::int32_t BtlSharePassiveMgr::getLinkEffectId(const BtlChara* chara) const {
    const std::int32_t index = getPartyIndex(chara);
    return index >= 0 && index <= kLinkLast - kLinkFirst ? kLinkFirst + index : -1;
}

void BtlSharePassiveMgr::collectSkillRecords(BtlChara* owner, std::vector<BtlPassiveRecord>& out) const {
    for (std::int32_t i = 0; i < owner->getSkillCount(); ++i) {
        const std::int32_t skill = owner->getSkill(i);
        if (!SkillUtil::isValidSkill(skill) || !SkillUtil::isPassiveSkill(skill) || !owner->isSkillEnabled(i))
            continue;
        const SkillXml::SkillData* data = skillutilshared::skillOf(skill);
        if (!data) continue;
        for (const EffectValueRange& act : data->acts)
            out.push_back(BtlPassiveRecord{owner, std::uint32_t(i), act});
    }
}

bool BtlSharePassiveMgr::isEnablePassive(std::int32_t, std::uint32_t, std::int32_t) const {
    // Passives without a tactics-level range are always active.
    return true;
}

void BtlSharePassiveMgr::getParamEffectList(std::int32_t, std::vector<std::int32_t>&) const {}

void BtlSharePassiveMgr::initPassive() {
    records.clear();
    for (auto& entry : applied) entry.second.clear();
    std::vector<BtlChara*> party;
    BtlCharaServices::get().collectCharaList(kGroupParty, btl::MASK_ALIVE, party);
    for (BtlChara* c : party) {
        if (!isPartyChara(c)) continue;
        std::vector<BtlPassiveRecord> found;
        collectSkillRecords(c, found);
        for (const BtlPassiveRecord& r : found)
            if (std::uint32_t(r.range.act) <= kEffectLimit)
                records.push_back(std::make_unique<BtlPassiveRecord>(r));
    }
}

void BtlSharePassiveMgr::addPassiveTarget(BtlChara* target, BtlChara* source) {
    if (!isPartyChara(target) || !isPartyChara(source)) return;
    const std::int32_t key = getPartyIndex(target);
    const std::int32_t level = BtlCharaServices::get().getTacticsLevel();
    for (const auto& r : records) {
        if (r->owner != source) continue;
        if (isEnablePassive(getPartyIndex(source), r->skillIndex, level)) applied[key].push_back(r.get());
    }
}

const std::vector<const BtlPassiveRecord*>* BtlSharePassiveMgr::listOf(const BtlChara* chara) const {
    if (!isPartyChara(chara)) return nullptr;
    const auto it = applied.find(getPartyIndex(chara));
    return it == applied.end() ? nullptr : &it->second;
}

bool BtlSharePassiveMgr::listHoldsOwner(const BtlChara* chara, const BtlChara* owner) const {
    const auto* list = listOf(chara);
    if (!list) return false;
    return std::any_of(list->begin(), list->end(),
                       [owner](const BtlPassiveRecord* r) { return r->owner == owner; });
}

void BtlSharePassiveMgr::updatePassive() {
    for (auto& entry : applied) entry.second.clear();
    std::vector<BtlChara*> party;
    BtlCharaServices::get().collectCharaList(kGroupParty, 0, party);
    const auto linkable = [](const BtlChara* c) { return c && c->getFlag(btl::STATE_ALIVE) && onField(c); };
    for (BtlChara* a : party) {
        for (BtlChara* b : party) {
            if (a == b || !linkable(a) || !linkable(b)) continue;
            if (!a->getCurrentTarget() || a->getCurrentTarget() != b->getCurrentTarget()) continue;
            if (listHoldsOwner(a, b)) continue;
            addPassiveTarget(a, b);
            if (!listHoldsOwner(a, a)) addPassiveTarget(a, a);
        }
    }
    for (BtlChara* x : party) {
        for (BtlChara* y : party) {
            const std::int32_t e = getLinkEffectId(y);
            if (e < kLinkFirst || e > kLinkLast || !x) continue;
            if (isPartyChara(x) && isPartyChara(y) && listHoldsOwner(x, y)) {
                if (x->hasStatus(e)) continue;
                x->addStatus(e, 0, 0, 0);
                x->showCoreEffect();
            } else {
                x->removeStatusA(e);
                if (!x->hasLinkStatus()) x->moveCoreEffect();
            }
        }
    }
}

bool BtlSharePassiveMgr::isLinked(const BtlChara* target, const BtlChara* source) const {
    return isPartyChara(target) && isPartyChara(source) && listHoldsOwner(target, source);
}

bool BtlSharePassiveMgr::hasPassive(const BtlChara* chara, std::int32_t effect) const {
    if (!onField(chara) || std::uint32_t(effect) > kEffectLimit) return false;
    const auto* list = listOf(chara);
    return list && std::any_of(list->begin(), list->end(),
                               [effect](const BtlPassiveRecord* r) { return r->range.act == effect; });
}

std::int32_t BtlSharePassiveMgr::getPassiveValue(const BtlChara* chara, std::int32_t effect,
                                                 std::int32_t range) const {
    if (!onField(chara) || std::uint32_t(effect) > kEffectLimit) return 0;
    const auto* list = listOf(chara);
    if (!list) return 0;
    std::int32_t sum = 0;
    for (const BtlPassiveRecord* r : *list)
        if (r->range.act == effect) sum += SkillUtil::getRandomValue(r->range, range);
    return sum;
}

void BtlSharePassiveMgr::collectPassiveValueMap(std::map<std::int32_t, std::int32_t>& map,
                                                const BtlChara* chara, std::int32_t effect) const {
    const auto* list = listOf(chara);
    if (!list) return;
    for (const BtlPassiveRecord* r : *list) {
        if (r->range.act != effect) continue;
        const std::int32_t key = SkillUtil::getRandomValue(r->range, 0);
        map[key] += SkillUtil::getRandomValue(r->range, 1);
    }
}

void BtlSharePassiveMgr::collectPassiveRange(std::vector<EffectValueRange>& out, const BtlChara* chara,
                                             std::int32_t effect) const {
    const auto* list = listOf(chara);
    if (!list) return;
    for (const BtlPassiveRecord* r : *list)
        if (r->range.act == effect) out.push_back(r->range);
}

void BtlSharePassiveMgr::collectPassiveRecord(std::vector<const EffectValueRange*>& out,
                                              const BtlChara* chara, std::int32_t effect) const {
    const auto* list = listOf(chara);
    if (!list) return;
    for (const BtlPassiveRecord* r : *list)
        if (r->range.act == effect) out.push_back(&r->range);
}

void BtlSharePassiveMgr::collectAllPassive(const BtlChara* chara,
                                           std::vector<const BtlPassiveRecord*>& out) const {
    const auto* list = listOf(chara);
    if (list) out.insert(out.end(), list->begin(), list->end());
}

bool BtlSharePassiveMgr::hasAnyPassive(const BtlChara* chara) const {
    const auto* list = listOf(chara);
    return list && !list->empty();
}

void BtlSharePassiveMgr::addPassiveParam(std::int32_t* param, const BtlChara* chara) const {
    if (!param || !onField(chara)) return;
    const auto* list = listOf(chara);
    if (!list) return;
    std::vector<std::int32_t> feeds[31];
    for (std::int32_t k = 0; k < 31; ++k) getParamEffectList(k, feeds[k]);
    for (const BtlPassiveRecord* r : *list)
        for (std::int32_t k = 0; k < 31; ++k)
            if (std::find(feeds[k].begin(), feeds[k].end(), r->range.act) != feeds[k].end())
                param[5 + k] += SkillUtil::getRandomValue(r->range, 0);
}
