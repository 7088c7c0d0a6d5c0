#include "game/battle/BtlScoreData.h"

void BtlScoreData::reset() {
    maxComboDamage = 0;
    maxComboHit = 0;
    for (std::int32_t& i : frontPartyIndex) i = -1;
    oneAction.reset();
}

void BtlScoreData::updateOneActionDamage(std::int32_t damage, std::int32_t partyIndex, std::int32_t skillTag,
                                         std::int32_t itemTag) {
    if (damage <= oneAction.damage) return;
    oneAction.damage = damage;
    oneAction.partyIndex = partyIndex;
    oneAction.skillTag = skillTag;
    oneAction.itemTag = itemTag;
}
