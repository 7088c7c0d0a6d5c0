// The constant encounter table: 538 rows of 19 fields, and the two-row
// fixed-party table. Field 0 is the row's enemy key (its encounter group),
// fields 4, 6 and 8 the enemy status rows of its three groups, field 13 a
// value the battle hands on (read as a linked encounter group by the
// encounter searches, -1 none). A row without data reads as no encounter:
// key -1, groups -1.
#pragma once

#include <cstdint>
#include <vector>

class BtlInit;

class EnemyTable {
public:
    static constexpr std::int32_t kRowCount = 538;
    static constexpr std::int32_t kFieldCount = 19;
    static constexpr int kGroupField = 0;
    static constexpr int kSlotFields[3] = {4, 6, 8};
    static constexpr int kLinkField = 13;

    // Columns as the battle set-up reads them.
    enum Column : int {
        kEnemyKey = 0,
        kEncountKind = 1,
        kMonsterNumMin = 2,
        kMonsterNumMax = 3,
        kGroupId0 = 4,     // then groupNum; the three groups are 4/5, 6/7, 8/9
        kInitPoint0 = 10,  // three candidates 10..12
        kResultValue = 13,
        kLevelBonus = 14,
        kTreasureIndex = 15,
        kTreasureRate = 16,
        kExtraValue = 17,
        kFixParty = 18,
    };

    // A row of the fixed-party table: row number, members 0..3 (party index
    // or -1) and the leader.
    struct FixPartyRow {
        std::int32_t row;
        std::int32_t member[4];
        std::int32_t leader;
    };
    static constexpr std::int32_t kFixPartyCount = 2;

    // Row n, or null outside 0..537.
    static const std::int32_t* getData(std::int32_t row);
    // A row of the group whose first slot is a status row of the monster.
    static bool isMonsterInGroup(std::int32_t group, std::int32_t monster);
    static bool hasKind(std::int32_t key, std::int32_t monster) { return isMonsterInGroup(key, monster); }

    // Appends the rows of the key in row order; true when the list is not
    // empty. Rows without data (key -1) belong to no key.
    static bool getIndexList(std::int32_t key, std::vector<std::uint32_t>& out);
    // One row of the key drawn uniformly, -1 when none.
    static std::int32_t pickRow(std::int32_t key);
    static std::int32_t getRandomIndex(std::int32_t key) { return pickRow(key); }

    // A new set-up (allocation tag 49) filled from the row when it is below
    // 538, its party always set up. The caller owns it.
    static BtlInit* createBtlInit(std::int32_t row);
    static BtlInit* createBtlInitByKey(std::int32_t key) { return createBtlInit(pickRow(key)); }
    static BtlInit* createBtlInitByTag(std::int32_t key) { return createBtlInitByKey(key); }

    // Fixed-party row 0 or 1, null otherwise.
    static const FixPartyRow* getSmallData(std::int32_t row);
};
