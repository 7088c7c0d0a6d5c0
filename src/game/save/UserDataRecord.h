// Statistics that achievements count (items obtained and used, syntheses,
// monsters defeated; each counter 0..9999) and which of the 49 platform
// achievements are unlocked.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataRecord : public UserDataBase {
public:
    static constexpr const char* kChunkName = "record";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::int32_t kItemCount = 908;
    static constexpr std::int32_t kCategoryCount = 45;
    static constexpr std::int32_t kRecipeCount = 426;
    static constexpr std::int32_t kMonsterCount = 140;
    static constexpr std::int32_t kTrophyCount = 49;
    static constexpr std::uint32_t kTrophyBytes = 7;
    static constexpr std::int32_t kCountMax = 9999;

    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    // Numbers out of range change nothing and read 0; results clamp to 0..9999.
    static void addItemGetCount(std::int32_t item, std::int32_t amount);
    static void addItemUseCount(std::int32_t item, std::int32_t amount);
    static void addItemCategoryUseCount(std::int32_t category, std::int32_t amount);
    static void addRecipeMixCount(std::int32_t recipe, std::int32_t amount);
    static void addMonsterKillCount(std::int32_t monster, std::int32_t amount);
    static void setItemGetCount(std::int32_t item, std::int32_t value);
    static void setItemUseCount(std::int32_t item, std::int32_t value);
    static void setItemCategoryUseCount(std::int32_t category, std::int32_t value);
    static void setRecipeMixCount(std::int32_t recipe, std::int32_t value);
    static void setMonsterKillCount(std::int32_t monster, std::int32_t value);
    static std::uint16_t getItemGetCount(std::int32_t item);
    static std::uint16_t getItemUseCount(std::int32_t item);
    static std::uint16_t getItemCategoryGetCount(std::int32_t category);
    static std::uint16_t getItemCategoryUseCount(std::int32_t category);
    static std::uint16_t getRecipeMixCount(std::int32_t recipe);
    static std::uint16_t getMonsterKillCount(std::int32_t monster);

    static bool isTrophyUnlock(std::int32_t achievement);
    static void setTrophyUnlock(std::int32_t achievement, bool flag);

    static void initialize();
};
