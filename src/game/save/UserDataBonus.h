// How often each bonus entry was granted, and the battle and synthesis
// experience granted as bonuses.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataBonus : public UserDataBase {
public:
    static constexpr const char* kChunkName = "bonus";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::int32_t kEntryCount = 128;

    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    // Entries outside 0..127 read 0 and change nothing.
    static void addValue(std::int32_t entry, std::uint32_t amount);
    static std::uint32_t getValue(std::int32_t entry);
    static void addBattleExp(std::uint32_t amount);
    static std::uint32_t getBattleExp();
    static void setBattleExp(std::uint32_t value);
    static void addMixExp(std::uint32_t amount);
    static std::uint32_t getMixExp();
    static void setMixExp(std::uint32_t value);
    static void initialize();
};
