#include "game/battle/EnemyTable.h"

#include <array>

#include "engine/core/Random.h"
#include "game/battle/BtlInit.h"
#include "game/data/battle/MonsterDataManager.h"

namespace {

using Row = std::array<std::int32_t, EnemyTable::kFieldCount>;

// A row the data leave out: no key, no monsters, no groups, no start point,
// no treasure and no fixed party, so it reads as "no encounter" rather than
// as key 0 with group 0, which are real.
constexpr Row kEmptyRow{-1, 0, 0, 0, -1, 0, -1, 0, -1, 0, -1, -1, -1, -1, 0, -1, 0, 0, -1};

constexpr std::array<Row, EnemyTable::kRowCount> buildTable() {
    std::array<Row, EnemyTable::kRowCount> t{};
    for (Row& r : t) r = kEmptyRow;
#define ROW(n, ...) t[n] = Row{__VA_ARGS__};
#include "game/battle/EnemyTableRows.inc"
#undef ROW
    return t;
}

constexpr auto kTable = buildTable();

constexpr EnemyTable::FixPartyRow kFixPartyTable[EnemyTable::kFixPartyCount] = {
    {0, {0, 5, -1, -1}, 0},
    {1, {0, 3, 4, -1}, 0},
};

}  // namespace

const std::int32_t* EnemyTable::getData(std::int32_t row) {
    if (row < 0 || row >= kRowCount) return nullptr;
    return kTable[std::size_t(row)].data();
}

bool EnemyTable::isMonsterInGroup(std::int32_t group, std::int32_t monster) {
    for (const Row& r : kTable)
        if (r[kGroupField] == group && MonsterDataManager::getStatusMonster(r[kSlotFields[0]]) == monster)
            return true;
    return false;
}

bool EnemyTable::getIndexList(std::int32_t key, std::vector<std::uint32_t>& out) {
    const std::size_t before = out.size();
    if (key != -1)
        for (std::int32_t i = 0; i < kRowCount; ++i)
            if (kTable[std::size_t(i)][kEnemyKey] == key) out.push_back(std::uint32_t(i));
    return out.size() != before;
}

std::int32_t EnemyTable::pickRow(std::int32_t key) {
    std::vector<std::uint32_t> rows;
    if (!getIndexList(key, rows)) return -1;
    return std::int32_t(rows[std::size_t(randRange(0, std::int32_t(rows.size()) - 1))]);
}

BtlInit* EnemyTable::createBtlInit(std::int32_t row) {
    auto* init = new BtlInit();
    if (row >= 0 && row < kRowCount) init->setEncountData(row);
    init->setupParty();
    return init;
}

const EnemyTable::FixPartyRow* EnemyTable::getSmallData(std::int32_t row) {
    if (row < 0 || row >= kFixPartyCount) return nullptr;
    return &kFixPartyTable[row];
}
