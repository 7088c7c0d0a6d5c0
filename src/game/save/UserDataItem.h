// The user item data: the item unit id counter, the new-item mark and the
// global boxes' set-up.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataItem : public UserDataBase {
public:
    static constexpr const char* kChunkName = "item";
    const char* getChunkName() const override { return kChunkName; }

    // The version, the unit arrays of the basket and the container byte for
    // byte, their limit sizes, the id counter with the new-item mark, the
    // gems and the mist counters.
    bool save(SaveStream& stream) override;
    // Units beyond the bytes stored are cleared, then the basket, container
    // and temporary container are tidied; saves of version below 2 get a
    // basket of at least 200 slots.
    bool load(SaveStream& stream) override;
    // The version of the chunk read last (1 when it has none).
    std::int32_t version = 2;

    static constexpr std::int32_t kMixGemMax = 9999999;
    static constexpr std::int32_t kMistCount = 5;
    static constexpr std::int32_t kMistMax = 99999;
    // Synthesis gems, 0..9999999.
    static std::int32_t getMixGem();
    static void addMixGem(std::int32_t delta);
    // Mist counters 0..4, each 0..99999; other numbers read 0 and change nothing.
    static std::int32_t getMixMist(std::int32_t n);
    static void setMixMist(std::int32_t n, std::int32_t value);
    static void addMixMist(std::int32_t n, std::int32_t delta);

    static constexpr std::int32_t kCompactAt = 31767;
    static constexpr std::int32_t kIdLimit = 32766;
    static constexpr std::int32_t kIdRestart = 16383;

    // Sets every global box up with its kind, size and array.
    static void setup();
    // New game: resets basket, container, temporary container and the large
    // ghost box; basket limit 200, container limit 5000.
    static void reset();

    // The next unique unit id. At 31767 the ids in use are compacted first;
    // a counter above 32766 is reported and restarts at 16383.
    static std::int16_t generateItemUnitID();
    static std::int32_t nextItemUnitID();
    static void setNextItemUnitID(std::int32_t id);
    // Units whose id is at least the mark count as new.
    static std::int32_t newItemMarkID();
    static void setNewItemMarkID(std::int32_t id);
    // Renumbers the units of every global box 0..n-1 in id order.
    static void compactItemUnitID();
};

class ItemBox;
// One box's unit array as a byte block under its key (shared with the
// exploration-equipment chunk).
void saveUnitArray(SaveStream& stream, const char* key, ItemBox& box);
void loadUnitArray(SaveStream& stream, const char* key, ItemBox& box);

