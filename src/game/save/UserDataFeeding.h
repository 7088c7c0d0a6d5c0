// The mascot creature's feeding ("Feeding"): three growth values, the items
// it was fed, today's feedings and the feeding level and points. The species
// the growth values select is worked out from the feeding table, never saved.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/UserDataBase.h"

class ItemUnit;

class UserDataFeeding : public UserDataBase {
public:
    static constexpr const char* kChunkName = "Feeding";
    static constexpr std::int32_t kFedSlots = 24;
    static constexpr std::int32_t kMaxLevel = 100;
    static constexpr std::int32_t kGrowthMax = 100;
    static constexpr std::int32_t kDoneEvent = 925;
    static constexpr std::uint32_t kRecordBytes = 2436;

    // What the feeding table gives: species with their growth ranges, and
    // the level rows in ascending order.
    struct Species {
        std::int32_t chara = -1;
        std::int32_t range[3][2] = {};  // A, B, C: min, max
    };
    struct LevelRow {
        std::int32_t level = 0;
        std::int32_t points = 0;
    };
    // The field's parts told when the day's feeding opens again.
    struct Services {
        void (*refreshHud)() = nullptr;
        void (*postFieldMessage)(std::int32_t kind) = nullptr;
    };

    const char* getChunkName() const override { return kChunkName; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    static void setTable(const std::vector<Species>& species, const std::vector<LevelRow>& levels);
    static void setServices(const Services& services);

    // Growth 20, 20, 20, no fed items, no limit date, level 1 and no points,
    // then the species.
    static void initialize();
    // The same, keeping the level and the points.
    static void reset();

    // Stores the items and adds the growth the feeding rules gave them.
    static void feed(const std::vector<const ItemUnit*>& items, const std::int32_t (&growth)[3]);
    static std::int32_t getGrowth(std::int32_t n);
    static const ItemUnit* getFedItem(std::int32_t slot);
    static std::int32_t getFeedNum();
    static std::int32_t getFeedNumMax();
    static std::int32_t getRestFeedNum();
    static std::int32_t getAllowanceValue(std::int32_t level);
    static std::int32_t getLevelByPoints(std::int32_t points);
    static std::int32_t getLevelUpNum();
    static void addPoints(std::int32_t amount, std::int32_t cap);
    static bool levelUp(std::int32_t pointsNeeded);
    static bool isLevelTensChanged(std::int32_t oldLevel);
    static bool isMaxLevel();
    static bool isLevelAtCharaLevel();
    static std::int32_t getPointsCap();
    static std::int32_t getLevel();
    static void setLevel(std::int32_t level);
    static std::int32_t getPoints();
    static std::int32_t getFeedLimitDate();
    static void setFeedLimitDate();
    static void passDay(std::int32_t days);

    // -1 (asserted) without an active species.
    static std::int32_t getWubbCharaTag();
    static std::int32_t getSpeciesIndex();
    static std::int32_t getDefSpeciesIndex();
    static bool updateSpeciesTag();
    static void updateDefSpeciesTag();
};
