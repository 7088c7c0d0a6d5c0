// The battle's score records that leave the battle with its return record:
// the biggest combo, the most hits and the biggest single action.
#pragma once

#include <cstdint>

class OneActionDamageData {
public:
    virtual ~OneActionDamageData() = default;
    void reset() {
        damage = 0;
        partyIndex = skillTag = itemTag = -1;
    }
    std::int32_t damage = 0;
    std::int32_t partyIndex = -1;
    std::int32_t skillTag = -1;
    std::int32_t itemTag = -1;
};

class BtlScoreData {
public:
    virtual ~BtlScoreData() = default;
    void reset();
    void updateMaxComboDamage(std::int32_t n) {
        if (n > maxComboDamage) maxComboDamage = n;
    }
    void updateMaxComboHit(std::int32_t n) {
        if (n > maxComboHit) maxComboHit = n;
    }
    void setFrontPartyIndex(std::int32_t partyIndex, std::int32_t position) {
        if (position >= 0 && position < 3) frontPartyIndex[position] = partyIndex;
    }
    // A larger damage replaces the record; an equal one keeps the first.
    void updateOneActionDamage(std::int32_t damage, std::int32_t partyIndex, std::int32_t skillTag,
                               std::int32_t itemTag);

    std::int32_t maxComboDamage = 0;
    std::int32_t maxComboHit = 0;
    std::int32_t frontPartyIndex[3] = {-1, -1, -1};
    OneActionDamageData oneAction;
};
