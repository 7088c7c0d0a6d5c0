#include "game/chara/Party.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/battle/BtlDamageEffect.h"
#include "game/battle/SkillUtil.h"
#include "game/data/battle/SkillXml.h"
#include "game/data/party/ExpTable.h"
#include "game/data/party/PartyDataManager.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemList.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataParty.h"

std::int32_t Party::getPartyIndex(std::int32_t chara) {
    for (std::int32_t slot = 0; slot < 10; ++slot)
        if (PartyDataManager::getPartyData(slot)->chara == chara) return slot;
    return -1;
}

void Party::setEquipQuality(Party& member) {
    std::int64_t sum = 0;
    for (int k = 0; k < 4; ++k) sum += member.equip[k].getQuality();
    const double q = std::floor(double(sum) * 0.05 + 0.5);
    member.equipQuality = q < 0 ? 0 : std::int32_t(q);
    member.param[kParamTotal + kStatEquipQuality] = member.equipQuality;
}

void Party::fullRecover(bool restoreCC) {
    param[kParamHp] = param[kParamMaxHp];
    param[kParamMp] = param[kParamMaxMp];
    if (restoreCC) UserDataParty::setCC(UserDataParty::getCCMax());
}

namespace {

std::int32_t tableRequirement(std::int32_t level) {
    const CoreLevelData* d = PartyDataManager::getCoreLevelData(level);
    return d ? d->coreShard : 0;
}

Party::ShardRequirement gChargeRequirement = tableRequirement;
Party::ShardRequirement gElementRequirement = tableRequirement;

// One step of a core level: up once when the balance covers the next level,
// down once when it is negative (and the level above 0).
bool stepShards(std::int32_t& level, std::int32_t& shards, std::int32_t n, Party::ShardRequirement need) {
    shards += n;
    if (level < Party::kCoreLevelMax) {
        const std::int32_t next = need(level);
        if (shards >= next) {
            ++level;
            shards -= next;
            return true;
        }
    }
    if (shards < 0) {
        if (level > 0) {
            --level;
            shards += need(level);
        } else {
            shards = 0;
        }
    }
    return false;
}

}  // namespace

void Party::setShardRequirements(ShardRequirement charge, ShardRequirement element) {
    gChargeRequirement = charge ? charge : tableRequirement;
    gElementRequirement = element ? element : tableRequirement;
}

void Party::addExp(std::int32_t n) {
    std::int64_t v = std::int64_t(exp) + n;
    const std::int32_t cap = ExpTable::getExp(0, ExpTable::kCharaLevelMax);
    if (cap != -1) v = std::min<std::int64_t>(v, cap);
    v = std::min<std::int64_t>(v, ExpTable::getExpMax());
    exp = std::int32_t(std::max<std::int64_t>(v, 0));
}

void Party::addHp(std::int32_t n) {
    const std::int64_t v = std::int64_t(param[kParamHp]) + n;
    param[kParamHp] = std::int32_t(std::clamp<std::int64_t>(v, 1, std::max(1, param[kParamMaxHp])));
}

void Party::addMp(std::int32_t n) {
    const std::int64_t v = std::int64_t(param[kParamMp]) + n;
    param[kParamMp] = std::int32_t(std::clamp<std::int64_t>(v, 0, std::max(0, param[kParamMaxMp])));
}

void Party::addParam(std::int32_t index, std::int32_t n) {
    if (index == kParamHp) return addHp(n);
    if (index == kParamMp) return addMp(n);
    if (index < 0 || index >= kParamCount) return;
    param[index] += n;
}

void Party::addBonusParam(std::int32_t index, std::int32_t n) {
    if (index >= kParamBonus && index <= kParamBonus + 4) addParam(index, n);
}

bool Party::addCoreChargeShard(std::int32_t n) {
    return stepShards(coreChargeLevel, coreChargeShard, n, gChargeRequirement);
}

bool Party::addCoreElementShard(std::int32_t slot, std::int32_t n) {
    if (slot < 0 || slot >= 4) return false;
    return stepShards(coreElementLevel[slot], coreElementShard[slot], n, gElementRequirement);
}

void Party::setStateFlag(bool on) {
    if (on == stateFlag) return;
    stateFlag = on;
    if (on) changeNotice = true;
}

void Party::applyAveragingRule() {
    std::int32_t* t = &param[kParamTotal + 2];
    const std::int32_t avg = (t[0] + t[1] + t[2]) / 3;
    t[0] = t[1] = t[2] = avg;
}

void Party::applyTransferRule(std::int32_t percent, std::int32_t selector) {
    if (selector < 0 || selector > 2) return;
    std::int32_t* t = &param[kParamTotal + 2];
    for (std::int32_t k = 0; k < 3; ++k) {
        if (k == selector) continue;
        const std::int32_t moved = t[k] * percent / 100;
        t[k] -= moved;
        t[selector] += moved;
    }
}

void Party::applyBlendRule(std::int32_t v) {
    const std::int64_t hp = param[kParamMaxHp], mp = param[kParamMaxMp];
    param[kParamMaxHp] = std::int32_t(((100 - v) * hp + v * mp) / 100);
    param[kParamMaxMp] = std::int32_t(((100 - v) * mp + v * hp) / 100);
}

bool Party::findEquipRule(std::int32_t effect, std::int32_t& value, std::int32_t& second) const {
    for (std::int32_t slot = 2; slot <= 3; ++slot) {
        std::int32_t a = 0, b = 0;
        equip[slot].getEffValue(effect, a, b);
        if (effect == kEffTransfer) {
            if (a == 0 && b == 0) continue;
        } else if (a == 0) {
            if (b != 0 && (effect == kEffAverage || effect == kEffBlend)) return false;
            continue;
        }
        if (a < 0) return false;
        value = a;
        second = b;
        return true;
    }
    return false;
}

bool Party::applyEquipAveragingOrTransfer() {
    std::int32_t a = 0, b = 0;
    if (findEquipRule(kEffAverage, a, b)) {
        applyAveragingRule();
        return true;
    }
    if (!findEquipRule(kEffTransfer, a, b)) return false;
    applyTransferRule(a, b);
    return true;
}

bool Party::applyEquipBlend() {
    std::int32_t a = 0, b = 0;
    if (!findEquipRule(kEffBlend, a, b)) return false;
    applyBlendRule(a);
    return true;
}

void Party::applySkillEntry(std::int32_t j, const PassiveEntry& e, ConversionMaps& maps) {
    if (j < 0 || j > 30) return;
    std::int32_t& total = param[kParamTotal + j];
    switch (e.code) {
        case kEffCopy:
            if (e.a >= 0 && e.a < kParamCount) total += std::int32_t(std::int64_t(param[e.a]) * e.b / 100);
            return;
        case kEffLevel:
            if (level != 0)
                total += std::int32_t(float(e.a) / float(level) * float(param[kParamBase + j]) / 100.0f);
            return;
        case kEffConvertFirst:
        case kEffConvertFirst + 1:
        case kEffConvertFirst + 2:
            maps.map[e.code - kEffConvertFirst][e.a] += e.b;
            return;
        default:
            total += e.a;
            return;
    }
}

void Party::applyTraitConversionRule(ConversionMaps& maps) {
    for (const ItemUnit& item : equip) {
        if (item.getItemTag() < 0) continue;
        for (std::uint32_t i = 0; i < 4; ++i) {
            const ITEM_EFFECT_DATA* data = ItemXml::getEffectData(item.getEff(i));
            if (!data) continue;
            for (const ITEM_EFFECT_ACT& act : data->act) {
                const std::int32_t code = std::int32_t(act.actTag);
                if (code >= kEffConvertFirst && code <= kEffConvertFirst + 2)
                    maps.map[code - kEffConvertFirst][act.min1] += act.min2;
            }
        }
    }
    for (std::int32_t m = 0; m < 3; ++m) {
        std::int32_t& source = param[kParamTotal + 2 + m];
        for (std::int32_t k = 2; k <= 11; ++k) {
            const auto it = maps.map[m].find(k);
            if (it == maps.map[m].end()) continue;
            const std::int32_t moved = std::int32_t(std::int64_t(it->second) * source / 100);
            param[kParamTotal + k - 2] += moved;
            source -= moved;
        }
    }
}

void Party::applyLevelRule() {
    float s = 0.0f;
    bool any = false;
    for (const ItemUnit& item : equip) {
        std::int32_t v = 0, unused = 0;
        item.getEffValue(kEffLevel, v, unused);
        if (v <= 0) continue;
        s += float(level) / float(v);
        any = true;
    }
    if (!any) return;
    for (std::int32_t j : {2, 4, 3})
        param[kParamTotal + j] += std::int32_t(float(param[kParamBase + j]) * s / 100.0f);
}

void Party::applyCopyRule() {
    for (std::int32_t slot = 2; slot <= 3; ++slot) {
        std::int32_t index = -1, percent = 0;
        equip[slot].getEffValue(kEffCopy, index, percent);
        if (index < 0 || index >= kParamCount) continue;
        const std::int32_t amount = std::int32_t(std::int64_t(param[index]) * percent / 100);
        for (std::int32_t j = 2; j <= 4; ++j) param[kParamTotal + j] += amount;
    }
}

void Party::applySkillRule(ConversionMaps& maps) {
    std::vector<BtlDamageEffect> effects;
    std::vector<std::int32_t> codes;
    for (std::int32_t i = 0; i < getSkillCount(); ++i) {
        const std::int32_t skill = skills[std::size_t(i)];
        if (!isSkillCounted(i) || !SkillUtil::isPassiveSkill(skill)) continue;
        effects.clear();
        SkillUtil::getActList(skill, effects);
        for (std::int32_t j = 0; j <= kStatLast; ++j) {
            codes.clear();
            getEquipParamActList(j, codes);
            for (const BtlDamageEffect& e : effects) {
                if (std::find(codes.begin(), codes.end(), e.kind) == codes.end()) continue;
                applySkillEntry(j, {e.kind, randRange(e.paramMin0, e.paramMax0), randRange(e.paramMin1, e.paramMax1)},
                                maps);
            }
        }
    }
}

std::int32_t Party::getTotalUpperLimit(std::int32_t stat) {
    switch (stat) {
        case 0: case 2: case 3: case 4:
            return 9999;
        case 12: case 14: case 18: case 23: case 26: case 27: case 28: case 30:
            return 100;
        default:
            return stat >= 0 && stat <= kStatLast ? 999 : 0;
    }
}

namespace {

struct LockGuard {
    explicit LockGuard(brisal::QVSpinLock& l) : lock(l) { lock.lock(); }
    ~LockGuard() { lock.unlock(); }
    brisal::QVSpinLock& lock;
};

}  // namespace

void Party::calcParam() {
    LockGuard guard(memberLock.lock);
    rebuildSkillList();
    for (std::int32_t s = 0; s <= kStatLast; ++s)
        param[kParamTotal + s] = param[kParamBase + s] + param[kParamBonus + s];
    setEquipQuality(*this);
    for (std::int32_t s = 2; s <= 4; ++s) param[kParamTotal + s] += param[kParamTotal + kStatEquipQuality];
    applyEquipAveragingOrTransfer();
    for (const ItemUnit& item : equip) {
        if (item.getItemTag() < 0) continue;
        for (std::int32_t s = 0; s <= kStatLast; ++s)
            if (s != kStatEquipQuality) param[kParamTotal + s] += item.getEquipParam(s, param[kParamBase + s]);
    }
    ConversionMaps maps;
    applySkillRule(maps);
    applyTraitConversionRule(maps);
    applyLevelRule();
    applyCopyRule();
    applyEquipBlend();
    for (std::int32_t s = 0; s <= kStatLast; ++s) {
        const std::int32_t upper = getTotalUpperLimit(s);
        param[kParamTotal + s] = std::clamp(param[kParamTotal + s], s <= 4 ? 1 : -upper, upper);
    }
    param[kParamHp] = std::clamp(param[kParamHp], 1, std::max(1, param[kParamMaxHp]));
    param[kParamMp] = std::clamp(param[kParamMp], 0, std::max(0, param[kParamMaxMp]));
}

namespace {

// A record without a character belongs to no party slot.
std::int32_t memberSlot(std::int32_t chara) { return chara < 0 ? -1 : Party::getPartyIndex(chara); }

}  // namespace

void Party::rebuildSkillList() {
    skills.clear();
    PartyDataManager::getSkillTagList(memberSlot(chara), skills);
}

std::int32_t Party::getSkill(std::int32_t i) const {
    return static_cast<std::uint32_t>(i) < skills.size() ? skills[std::size_t(i)] : -1;
}

bool Party::isSkillCounted(std::int32_t i) const {
    if (static_cast<std::uint32_t>(i) >= skills.size()) return false;
    return i == 0 || PartyDataManager::checkSkillEnable(memberSlot(chara), i, level);
}

std::int32_t Party::getBattleEffect(std::int32_t kind, std::int32_t sub) const {
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < getSkillCount(); ++i) {
        const std::int32_t skill = skills[std::size_t(i)];
        if (isSkillCounted(i) && SkillUtil::hasAct(skill, kind)) sum += SkillUtil::calcActValue(skill, kind, sub);
    }
    for (const ItemUnit& item : equip)
        if (item.getItemTag() >= 0) sum += item.calcEffParamTotal(kind, sub);
    return sum;
}

void Party::addBattleEffectParams(std::map<std::int32_t, std::int32_t>& block, std::int32_t kind) const {
    for (std::int32_t i = 0; i < getSkillCount(); ++i)
        if (isSkillCounted(i)) SkillUtil::addActValues(block, skills[std::size_t(i)], kind);
    for (const ItemUnit& item : equip)
        if (item.getItemTag() >= 0) item.addEffParams(block, kind);
}

void Party::collectBattleActs(std::vector<ITEM_EFFECT_ACT>& out, std::int32_t kind, std::int32_t x) const {
    std::vector<EffectValueRange> acts;
    for (std::int32_t i = 0; i < getSkillCount(); ++i)
        if (isSkillCounted(i)) SkillUtil::collectActs(skills[std::size_t(i)], kind, acts);
    for (const EffectValueRange& a : acts)
        out.push_back(ITEM_EFFECT_ACT{std::uint32_t(a.act), std::uint32_t(a.att), a.min0, a.max0, a.min1, a.max1});
    for (const ItemUnit& item : equip)
        if (item.getItemTag() >= 0) item.addEffElements(out, kind, x);
}

std::int32_t Party::getPotentialTotal(std::int32_t parameter) const {
    std::int32_t sum = 0;
    for (const ItemUnit& item : equip)
        if (item.getItemTag() >= 0) sum += item.calcPotentialParam(parameter, false);
    return sum;
}

void Party::setBaseParam() {
    const std::int32_t slot = memberSlot(chara);
    if (slot >= 0 && PartyXml::getInstance()->getPartyParam(slot))
        for (std::int32_t id = 2; id <= 7; ++id) param[id] = PartyDataManager::getBaseParam(slot, level, id);
    calcParam();
}

void Party::raiseLevel(std::int32_t target) {
    target = std::min(target, ExpTable::kCharaLevelMax);
    if (target <= level) return;
    const std::int64_t need = ExpTable::getPartyExp(target);
    exp = std::int32_t(std::clamp<std::int64_t>(need, 0, ExpTable::getExpMax()));
    level = target;
    setBaseParam();
    fullRecover(true);
}

const CoreLevelData* Party::getCoreElementLevelData(std::int32_t element) const {
    if (element < 2 || element > 5) return nullptr;
    return PartyDataManager::getCoreLevelData(coreElementLevel[element - 2]);
}
