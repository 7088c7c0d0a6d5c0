// Which prizes of the roasting mini-game were given: 16 total-damage
// prizes, 12 max-chain stages and 12 max-damage stages.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataLambRoast : public UserDataBase {
public:
    static constexpr const char* kChunkName = "lambRoast";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::int32_t kTotalDamageCount = 16;
    static constexpr std::int32_t kStageCount = 12;

    // The 40 flags share one key format; their order in the group keeps the
    // three arrays apart, so they are read one after the other.
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;
    static void initialize();

    static bool isTotalDamagePrizeGiven(std::int32_t prize);
    static void updateTotalDamagePrizeGiven(std::int32_t prize);
    static bool isMaxChainPrizeGiven(std::int32_t stage);
    static void updateMaxChainPrizeGiven(std::int32_t stage);
    static bool isMaxDamagePrizeGiven(std::int32_t stage);
    static void updateMaxDamagePrizeGiven(std::int32_t stage);
};
