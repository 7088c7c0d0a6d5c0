// The alchemist's synthesis level (1..99) and experience. Only alchemist 0
// exists: other indices read 0 and change nothing.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataMixLv : public UserDataBase {
public:
    static constexpr const char* kChunkName = "mix_lv";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::uint32_t kLevelMax = 99;

    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    static std::uint32_t getMixLv(std::int32_t index = 0);
    static std::uint32_t getExp(std::int32_t index = 0);
    static void addExp(std::uint32_t amount, std::int32_t index = 0);
    // False at 99; else the level rises by amount, up to 99.
    static bool addLv(std::uint32_t amount, std::int32_t index = 0);
    // Raises the level to what the experience reaches; true when it rose.
    static bool updateLv(std::int32_t index = 0);
    // Experience still needed for the next level; 0xFFFFFFFF at the last.
    static std::uint32_t getNextExp(std::int32_t index = 0);
    static void initialize(std::int32_t index, std::uint32_t level);
    static void setMaxLv();
    // The experience level `level` needs (0 outside 1..99).
    static std::uint32_t requiredExp(std::uint32_t level);
};
