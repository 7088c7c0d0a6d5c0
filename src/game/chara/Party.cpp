#include "game/chara/Party.h"

#include <algorithm>
#include <cmath>

#include "game/data/party/ExpTable.h"
#include "game/data/party/PartyDataManager.h"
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
