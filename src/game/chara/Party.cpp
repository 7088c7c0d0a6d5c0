#include "game/chara/Party.h"

#include <algorithm>
#include <cmath>

#include "game/data/party/ExpTable.h"
#include "game/data/party/PartyDataManager.h"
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

bool Party::addCoreChargeShard(std::int32_t n) { return stepShards(coreChargeLevel, coreChargeShard, n, gChargeRequirement); }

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
