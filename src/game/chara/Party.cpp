#include "game/chara/Party.h"

#include <cmath>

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
