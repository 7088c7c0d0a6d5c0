// Owned costumes, their new marks, and the costume and head costume each of
// the 12 costume characters wears.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataCostume : public UserDataBase {
public:
    static constexpr const char* kChunkName = "costume";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::uint8_t kVersion = 1;
    static constexpr std::int32_t kCharaCount = 12;
    static constexpr std::int32_t kCostumeCount = 67;
    static constexpr std::int32_t kFlagBytes = 256;

    // The block's data in the order a backup buffer holds it.
    struct Data {
        std::uint32_t currentCostume[kCharaCount];
        std::uint32_t currentHeadCostume[kCharaCount];
        std::uint8_t costumeFlag[kFlagBytes];
        std::uint8_t isNew[kFlagBytes];
        std::uint8_t newCostumeFlag;
        std::uint8_t openCostume;
    };

    bool save(SaveStream& stream) override;
    // A save before version 1 has no head costumes; characters 1..11
    // without a worn costume get their default one.
    bool load(SaveStream& stream) override;
    static void initialize();

    // By character tag (converted through the costume tables) or index.
    static std::uint32_t getCurrentCostume(std::int32_t charaTag);
    static std::uint32_t getCurrentHeadCostume(std::int32_t charaTag);
    static std::uint32_t getCurrentCostumeCosTag(std::int32_t chara);
    static std::uint32_t getCurrentHeadCostumeCosTag(std::int32_t chara);
    static void setCurrentCostume(std::uint32_t costume, std::int32_t charaTag);
    static void setCurrentHeadCostume(std::uint32_t costume, std::int32_t charaTag);
    static void setCurrentCostumeCosTag(std::uint32_t costume, std::int32_t chara);
    static void setCurrentHeadCostumeCosTag(std::uint32_t costume, std::int32_t chara);

    // Costumes outside the 256 flag bytes read 0 and change nothing.
    static std::uint8_t getCostumeFlag(std::int32_t costume);
    static void setCostumeFlag(std::int32_t costume, std::uint8_t value);
    static bool isNewCostume(std::int32_t costume);
    static void setNewCostume(std::int32_t costume, std::uint8_t value);
    static std::uint8_t getNewCostumeFlag();
    static void setNewCostumeFlag(std::uint8_t value);
    static std::uint8_t getOpenCostume();
    static void setOpenCostume(std::uint8_t value);
    static std::uint8_t getDispFlag();
    static void setDispFlag(std::uint8_t value);

    static void backup(Data& buffer);
    static void restore(const Data& buffer);
    // Marks the worn costumes as applied to the character models.
    static void applyCostume();
    static bool isApplied();
    static bool isChanged();
};
