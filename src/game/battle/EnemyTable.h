// The constant encounter table: 538 rows of 19 fields. Field 0 is the row's
// encounter group, fields 4, 6 and 8 the enemy status rows of its three
// slots, field 13 a linked encounter group (-1 none).
#pragma once

#include <cstdint>

class EnemyTable {
public:
    static constexpr std::int32_t kRowCount = 538;
    static constexpr std::int32_t kFieldCount = 19;
    static constexpr int kGroupField = 0;
    static constexpr int kSlotFields[3] = {4, 6, 8};
    static constexpr int kLinkField = 13;

    // Row n, or null outside 0..537.
    static const std::int32_t* getData(std::int32_t row);
    // A row of the group whose first slot is a status row of the monster.
    static bool isMonsterInGroup(std::int32_t group, std::int32_t monster);
};
