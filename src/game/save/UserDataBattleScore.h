// The three best results of the roasting mini-game ("battlescore"): by total
// damage, by chain and by the largest single hit.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataBattleScore : public UserDataBase {
public:
    struct Score {
        std::int32_t totalDamage;
        std::int32_t chain;
        std::int32_t squad[3];
        std::int32_t maxDamage;
        std::int32_t maxDamageDetail[3];
    };
    enum { kByTotalDamage, kByChain, kByMaxDamage, kRecordCount };

    const char* getChunkName() const override { return "battlescore"; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    // Each record the result beats (equal values never do) becomes the
    // result; improved[i] tells which.
    static void update(const Score& result, bool improved[kRecordCount]);
    // Null outside 0..2.
    static const Score* getRecord(std::int32_t i);
    // Damage and chain 0, squad and hit details -1.
    static void initialize();
};
