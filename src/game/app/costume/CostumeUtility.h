// The costume and costume-character tables (67 costumes, 12 characters) and
// the availability of each costume, as far as the costume save block uses
// them. The costume change screen builds on the same tables.
#pragma once

#include <cstdint>

class CostumeUtility {
public:
    static constexpr std::int32_t kCostumeCount = 67;
    static constexpr std::int32_t kCharaCount = 12;
    // Condition kinds: an event has been raised, or the system data's
    // "hasPastAppData" flag is set; any other kind is satisfied.
    static constexpr std::int32_t kCondEvent = 3;
    static constexpr std::int32_t kCondPastAppData = 4;

    struct CostumeData {
        std::int32_t nameId;
        std::int32_t chara;
        std::int32_t baseModel;
        std::int32_t condKind[2];
        std::int32_t condValue[2];
        std::int32_t orderKey;
    };
    struct CharaData {
        std::int32_t nameId;
        std::int32_t tag;
        std::int32_t defaultCostume;
        std::int32_t joinEvent;
    };

    // Null outside the tables.
    static const CostumeData* getCostumeData(std::int32_t costume);
    static const CharaData* getCharaData(std::int32_t chara);
    // The table row of a character tag; -1 when the tag is none of the 12.
    static std::int32_t getCharaIndex(std::int32_t charaTag);
    // -1 outside the character table.
    static std::int32_t getDefaultCostume(std::int32_t chara);
    // -1 outside 0..66.
    static std::int32_t getBaseModelTag(std::int32_t costume);
    // Both conditions satisfied; false outside 0..66.
    static bool isAvailable(std::int32_t costume);

    // The system data's past-application flag that condition kind 4 reads.
    static void setPastAppData(bool present);
    static bool hasPastAppData();
};
