// Play statistics (kinds 0..28): counters of battles, damage, movement and
// money, per-monster, per-item and per-recipe counts, and totals derived
// from those counts after every load. Achievements and the statistics
// screens read them.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataCollectData : public UserDataBase {
public:
    static constexpr const char* kChunkName = "collectData";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::int32_t kKindCount = 29;
    static constexpr std::int32_t kMonsterCount = 140;
    static constexpr std::int32_t kItemCount = 908;
    static constexpr std::int32_t kRecipeCount = 426;
    static constexpr std::int32_t kRaceCount = 25;
    static constexpr std::int32_t kCategoryCount = 45;
    enum Kind : std::int32_t {
        kWinBattle = 0,
        kMaxDamage = 3,
        kKillEnemy = 10,
        kUseItem = 11,
        kMixItem = 12,
        kHarvestItem = 13,
        kGetItem = 14,
        kHarvestItemNum = 15,
        kFishing = 19,
        kSessionCounter = 21,
        kKillRace = 22,
        kKillTotal = 23,
        kUseTotal = 24,
        kMixTotal = 25,
        kHarvestCategory = 26,
        kHarvestTotal = 27,
        kGetTotal = 28,
    };

    bool save(SaveStream& stream) override;
    // Missing fields keep 0; the derived totals are recomputed.
    bool load(SaveStream& stream) override;

    // Kinds 0..21; `index` selects the entry of the array kinds 10..15 (and
    // of the derived arrays 22 and 26 for getData).
    static void addData(std::int32_t kind, std::int32_t amount, std::int32_t index = 0);
    static std::int64_t getData(std::int32_t kind, std::int32_t index = 0);
    static void setMaxDamage(std::int32_t kind, std::int32_t value);
    static void initialize();
    static void resetData(std::int32_t kind);
    static void recalcData(std::int32_t kind);
    static bool isChanged();
    static void clearChanged();
};
