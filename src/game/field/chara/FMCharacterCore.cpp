#include "game/field/chara/FMCharacterCore.h"

#include "game/chara/Chara.h"
#include "game/field/chara/FMICharacter.h"

FMICharacter* FMCharacterCore::findEnemyByCharaId(std::int32_t charaId) const {
    for (FMICharacter* e : enemies)
        if (e && e->getModel() && e->getModel()->getCharaId() == charaId) return e;
    return nullptr;
}

void FMCharacterCore::clearNpcs() {
    std::vector<FMICharacter*> gone;
    gone.swap(npcs);
    if (!npcRelease_) return;
    for (FMICharacter* npc : gone)
        if (npc) npcRelease_(npc);
}
