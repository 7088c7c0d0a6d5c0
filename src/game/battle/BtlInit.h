// The hand-over record from the field to the battle: the party to field, the
// monsters to create and the encounter values of one encounter-table row.
// The battle mode reads it in its two data steps and then releases it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/battle/BtlScoreData.h"

class BtlBoss;
class BtlCharaMgr;

struct BtlInitParty {
    std::uint32_t partyIndex;  // 0..9
    std::uint32_t slot;        // battle slot 0..3
};

struct BtlInitMonster {
    std::uint32_t monsterIndex = 0;
    std::uint32_t level = 0;  // the monster's level index
    std::uint8_t flag = 0;
    // Placement block; the manager places monsters itself.
    std::int32_t placeKind = 0;
    float placeX = -1.0f;
    std::int32_t placeY = 0;
    std::int32_t placeZ = 0;
};

class BtlInit {
public:
    std::vector<BtlInitParty> partyList;
    std::vector<BtlInitMonster> monsterList;
    std::int32_t btlFieldIndex = -1;
    std::int32_t specialKind = -1;
    std::int32_t fixPartyIndex = -1;
    std::int32_t encountKind = 0;
    std::int32_t enemyKey = -1;
    std::int32_t resultValue = -1;
    std::int32_t initPointIndex = -1;
    std::int32_t levelBonus = 0;
    std::int32_t treasureIndex = -1;
    std::int32_t treasureRate = 0;
    std::int32_t extraValue = 0;
    std::int32_t fieldValue = 0;
    std::int32_t leaderIndex = -1;
    std::uint8_t playerFlag = 0;

    // Row of the encounter table; nothing for a row outside it.
    void setEncountData(std::int32_t row);
    // The same from the 19 fields of a row.
    void setEncountData(const std::int32_t* row);
    // The fixed party of the record when it names one that has members,
    // otherwise the battle members of the player's squad.
    void setupParty();
    bool addPartyFix(std::int32_t row);
    BtlInitParty& addParty(std::uint32_t partyIndex, std::uint32_t slot);
    BtlInitMonster& addMonster(std::uint32_t monsterIndex, std::uint32_t level);
    // Battle-slot order: slot 1, then 0, 2, 3.
    void sortParty();
    // Every monster, in list order, to the boss record's monster check.
    void setBossData(BtlBoss& boss) const;
    // Dummies, markers, the party (first one leads and is controlled), then
    // the monsters (the first one created is the manager's first monster).
    void createBtlChara(BtlCharaMgr& mgr);
    void release();
};

// What the battle hands back to the field, and the battle's outcome record:
// the result (the outcome: 0 victory, 2 annihilation, 3 escape), a flag per
// party index (alive after a victory), the battle rank the after-battle
// state writes, and the best results (damage total, hit count, the party
// indices of positions 0..2).
class BtlReturn {
public:
    static constexpr std::int32_t kMemberCount = 10;

    BtlReturn();
    virtual ~BtlReturn() = default;

    std::uint8_t getMemberFlag(std::uint32_t partyIndex) const;
    void reset();

    std::int32_t result = 0;
    std::uint8_t memberFlags[kMemberCount];
    std::int32_t afterValue = 0;
    BtlScoreData score;
};
