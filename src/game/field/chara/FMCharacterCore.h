// The field's characters: the field enemies and the NPCs, in list order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FMICharacter;

class FMCharacterCore {
public:
    std::int32_t getEnemyCount() const { return static_cast<std::int32_t>(enemies.size()); }
    std::int32_t getNpcCount() const { return static_cast<std::int32_t>(npcs.size()); }
    FMICharacter* getEnemy(std::int32_t i) const {
        return i >= 0 && i < getEnemyCount() ? enemies[static_cast<std::size_t>(i)] : nullptr;
    }
    FMICharacter* getNpc(std::int32_t i) const {
        return i >= 0 && i < getNpcCount() ? npcs[static_cast<std::size_t>(i)] : nullptr;
    }
    // The first field enemy whose model has the id, or null.
    FMICharacter* findEnemyByCharaId(std::int32_t charaId) const;
    // Deletes the NPCs of the field: each goes back to the part of the field
    // that made it (the release hook), then the list is empty. Without a hook
    // the list is only emptied, since the core does not own its entries.
    using NpcRelease = void (*)(FMICharacter* npc);
    void setNpcRelease(NpcRelease release) { npcRelease_ = release; }
    void clearNpcs();

    std::vector<FMICharacter*> enemies;
    std::vector<FMICharacter*> npcs;

private:
    NpcRelease npcRelease_ = nullptr;
};
