// A party member's record (ten of them in the saved party table), as far as
// the party tables fill it.
#pragma once

#include <cstdint>

#include "game/item/ItemUnit.h"

class Party {
public:
    static constexpr std::int32_t kParamCount = 95;
    static constexpr std::int32_t kEquipCount = 8;
    // Present and maximum hit and magic points among the parameters.
    static constexpr std::int32_t kParamHp = 0;
    static constexpr std::int32_t kParamMp = 1;
    static constexpr std::int32_t kParamMaxHp = 2;
    static constexpr std::int32_t kParamMaxMp = 3;

    // The first slot 0..9 whose party data names the character; -1 none.
    static std::int32_t getPartyIndex(std::int32_t chara);
    // floor(sum of the qualities of equipment slots 0..3 x 0.05 + 0.5), not
    // below 0.
    static void setEquipQuality(Party& member);

    // Hit and magic points to their maximum; the held core charge to its
    // maximum when asked.
    void fullRecover(bool restoreCC);

    std::int32_t chara = -1;
    std::int32_t level = 1;
    std::int32_t param[kParamCount] = {};
    std::int32_t exp = 0;
    ItemUnit equip[kEquipCount];
    std::int32_t equipQuality = 0;
    std::int32_t coreChargeLevel = 0;
    std::int32_t coreChargeShard = 0;
    std::int32_t coreElementLevel[4] = {};  // fire, ice, thunder, wind
    std::int32_t coreElementShard[4] = {};
    std::int32_t coreElementSlot = 0;
    std::int32_t coreElementTag[2] = {-1, -1};
    std::int32_t coreDrive = -1;
};
