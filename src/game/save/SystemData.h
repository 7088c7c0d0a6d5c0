// What outlives a play-through ("system_data"): extras ever unlocked, events
// ever seen, the highest event flag values and knowledge levels ever
// reached, who ever joined, the clear flag and the earlier title's flag.
// Each game save merges the play-through into it.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"
#include "game/save/UserDataContent.h"

class SystemData : public UserDataBase {
public:
    static constexpr std::int32_t kEventCount = 2079;
    static constexpr std::int32_t kFlagCount = 151;
    static constexpr std::int32_t kItemCount = 908;
    static constexpr std::int32_t kRecipeCount = 426;
    static constexpr std::int32_t kMonsterCount = 140;
    static constexpr std::int32_t kFieldMapCount = 353;
    static constexpr std::int32_t kPotentialCount = 341;
    static constexpr std::int32_t kEffectCount = 2402;
    static constexpr std::int32_t kPartyCount = 10;

    struct Record {
        UserDataSystem::Unlocks unlocks;
        std::uint32_t eventsSeen[(kEventCount + 31) / 32];
        std::int32_t eventFlag[kFlagCount];
        std::int32_t item[kItemCount];
        std::int32_t recipe[kRecipeCount];
        std::int32_t monster[kMonsterCount];
        std::int32_t fieldMap[kFieldMapCount];
        std::int32_t potential[kPotentialCount];
        std::int32_t effect[kEffectCount];
        std::int32_t party[kPartyCount];
        std::uint8_t clearFlag;
        std::uint8_t secondFlag;
        std::uint8_t hasPastAppData;
    };

    // The first one in the process initialises the record.
    SystemData();
    const char* getChunkName() const override { return "system_data"; }
    bool save(SaveStream& stream) override;
    // Every key is optional; always true.
    bool load(SaveStream& stream) override;

    // Zeroes everything; member 0 has joined.
    static void initialize();
    static Record& record();

    static std::uint8_t getClearFlag();
    static void setClearFlag(std::uint8_t value);
    // Only while the clear flag is set; false above 2078.
    static bool isEventSeen(std::int32_t n);
    static bool getEventSeenFlag(std::int32_t n);
    static bool getHasPastAppDataFlag();
    static void setHasPastAppDataflag(std::uint8_t value);

    // Merges the play-through into the record; true when anything grew.
    static bool updateExtraUserData();
};
