#include "game/battle/EncountData.h"

#include "game/battle/EnemyTable.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/MonsterDataManager.h"

namespace {

// Linked groups could form a cycle; no chain is longer than the table.
bool search(std::int32_t group, std::int32_t monster, int depth) {
    if (depth > EnemyTable::kRowCount) return false;
    const std::int32_t* row = EnemyTable::getData(group);
    if (!row || row[EnemyTable::kGroupField] != group) return false;
    for (int field : EnemyTable::kSlotFields) {
        if (MonsterDataManager::getStatusMonster(row[field]) == monster) return true;
        const std::int32_t link = row[EnemyTable::kLinkField];
        if (link != -1 && search(link, monster, depth + 1)) return true;
    }
    return false;
}

}  // namespace

bool EncountData::isMonsterExistInEncountGroup(std::int32_t group, std::int32_t monster) {
    gamediag::assertion("Src\\EncountData", 144, "EncountData::isMonsterExistInEncountGroup");
    return search(group, monster, 0);
}
