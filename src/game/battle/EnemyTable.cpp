#include "game/battle/EnemyTable.h"

#include <array>

#include "game/data/battle/MonsterDataManager.h"

namespace {

using Row = std::array<std::int32_t, EnemyTable::kFieldCount>;

constexpr std::array<Row, EnemyTable::kRowCount> buildTable() {
    std::array<Row, EnemyTable::kRowCount> t{};
    for (Row& r : t)
        for (auto& f : r) f = -1;
#define ROW(n, ...) t[n] = Row{__VA_ARGS__};
#include "game/battle/EnemyTableRows.inc"
#undef ROW
    return t;
}

constexpr auto kTable = buildTable();

}  // namespace

const std::int32_t* EnemyTable::getData(std::int32_t row) {
    if (row < 0 || row >= kRowCount) return nullptr;
    return kTable[std::size_t(row)].data();
}

bool EnemyTable::isMonsterInGroup(std::int32_t group, std::int32_t monster) {
    for (const Row& r : kTable)
        if (r[kGroupField] == group && MonsterDataManager::getStatusMonster(r[kSlotFields[0]]) == monster) return true;
    return false;
}
