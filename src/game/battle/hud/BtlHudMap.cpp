#include "game/battle/hud/BtlHudMap.h"

#include "game/battle/BtlCharaParty.h"

void BtlHudMap::setup(const std::vector<BtlChara*>& charas) {
    icons_.clear();
    std::int32_t partyCount = 0;
    std::int32_t enemyCount = 0;
    for (BtlChara* chara : charas) {
        if (!chara) continue;
        Icon icon;
        icon.chara = chara;
        icon.party = dynamic_cast<BtlCharaParty*>(chara) != nullptr;
        icon.number = icon.party ? partyCount++ : enemyCount++;
        icons_.push_back(icon);
    }
}

void BtlHudMap::swapChara(const BtlChara* old, BtlChara* incoming) {
    for (Icon& icon : icons_) {
        if (icon.chara != old) continue;
        icon.chara = incoming;
        return;
    }
}
