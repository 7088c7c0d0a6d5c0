// The hideout: the housing type of its three slots, the ten garden beds with
// their harvest, the 23 placed furniture props and the state of the 311
// housing objects.
#pragma once

#include <cstdint>

#include "game/item/ItemUnit.h"
#include "game/save/UserDataBase.h"

class UserDataSecretBase : public UserDataBase {
public:
    static constexpr const char* kChunkName = "secret_base";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::uint32_t kVersion = 4;
    static constexpr std::int32_t kSlotCount = 3;
    static constexpr std::int32_t kHousingTypeMax = 4;
    static constexpr std::int32_t kBedCount = 10;
    static constexpr std::int32_t kPropCount = 23;
    static constexpr std::int32_t kObjectCount = 311;
    static constexpr std::int32_t kCategoryCount = 23;
    enum ObjectState : std::uint8_t { kNotObtained = 0, kNew = 1, kSeen = 2, kUnknown = 0xFF };

    struct PlantData {
        std::uint32_t status;       // 0..3
        std::uint32_t seedItemTag;  // 0..907
        std::uint8_t growth[16];
        ItemUnit harvest[10];
    };
    struct Vec4 {
        float x, y, z, w;
    };
    struct PlaceProp {
        std::int32_t propId = -1;
        Vec4 position{0, 0, 0, 0};
        Vec4 scale{1, 1, 1, 0};
        Vec4 rotation{0, 0, 0, 0};
    };

    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;
    static void initialize();

    static std::uint32_t getHousingType(std::int32_t slot);
    static void setHousingParts(std::int32_t slot, std::uint32_t type);
    // Repairs invalid beds first; null above 9.
    static PlantData* referPlantData(std::int32_t bed);
    static const PlaceProp* getPlaceProp(std::int32_t n);
    static void setPlaceProp(std::int32_t n, const PlaceProp& prop);
    static std::uint8_t getObjectStatus(std::int32_t object);
    static void setObjectStatus(std::int32_t object, std::uint8_t state);
    static bool isObjectNew(std::int32_t object);
    static void setObjectSeen(std::int32_t object);
    static void setCategorySeen(std::int32_t category);
    static bool hasNewObject(std::int32_t category);
    static void updateObtainedObjects();
};

static_assert(sizeof(UserDataSecretBase::PlantData) == 1024);
