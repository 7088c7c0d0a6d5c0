#include "game/save/UserDataSecretBase.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/housing/HousingDataManager.h"
#include "game/save/UserDataFields.h"

namespace {

using S = UserDataSecretBase;
constexpr std::uint32_t kDiskPropBytes = 40;
constexpr std::uint32_t kOldObjectBytes = 312;
constexpr std::uint32_t kItemTagCount = 908;

struct SecretBaseData {
    std::uint32_t housingType[S::kSlotCount];
    S::PlantData plants[S::kBedCount];
    S::PlaceProp props[S::kPropCount];
    std::uint8_t objects[S::kObjectCount];
};

SecretBaseData g_secretBase;
const S::PlaceProp kEmptyProp{};

// The disk form of a prop: id, then the three vectors without their fourth
// component.
struct DiskProp {
    std::int32_t propId;
    float v[9];
};
static_assert(sizeof(DiskProp) == kDiskPropBytes);

DiskProp toDisk(const S::PlaceProp& p) {
    return DiskProp{p.propId,
                    {p.position.x, p.position.y, p.position.z, p.scale.x, p.scale.y, p.scale.z, p.rotation.x,
                     p.rotation.y, p.rotation.z}};
}

S::PlaceProp fromDisk(const DiskProp& d) {
    S::PlaceProp p;
    p.propId = d.propId;
    p.position = {d.v[0], d.v[1], d.v[2], 0};
    p.scale = {d.v[3], d.v[4], d.v[5], 0};
    p.rotation = {d.v[6], d.v[7], d.v[8], 0};
    return p;
}

void repairPlants() {
    for (std::int32_t i = 0; i < S::kBedCount; ++i) {
        S::PlantData& bed = g_secretBase.plants[i];
        if (bed.status <= 3 && bed.seedItemTag < kItemTagCount) continue;
        vexa::DebugPrint("\n\n********************************************************\n");
        vexa::DebugPrint("[UserDataSecretBase::recoveryInvalidPlantData()]\n");
        vexa::DebugPrint("i=%d, plantData.seedItemTag=%d(%u), plantData.status=%d\n\n", i,
                         std::int32_t(bed.seedItemTag), bed.seedItemTag, std::int32_t(bed.status));
        vexa::DebugPrint("********************************************************\n\n");
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataSecretBase::recoveryInvalidPlantData");
        std::memset(static_cast<void*>(&bed), 0, sizeof bed);
    }
}

bool validObject(std::int32_t n) { return n >= 0 && n < S::kObjectCount; }

}  // namespace

bool UserDataSecretBase::save(SaveStream& s) {
    const std::uint32_t version = kVersion;
    userdatafield::putPlain(s, "version", &version, 4, 4);
    userdatafield::putV(s, "housingTypeTbl", g_secretBase.housingType, sizeof g_secretBase.housingType, 4);
    userdatafield::putV(s, "plantDataTbl", g_secretBase.plants, sizeof g_secretBase.plants, 4);
    DiskProp disk[kPropCount];
    for (std::int32_t i = 0; i < kPropCount; ++i) disk[i] = toDisk(g_secretBase.props[i]);
    userdatafield::putV(s, "placePropTbl_v2", disk, sizeof disk, 4);
    userdatafield::putV(s, "objectStatusTbl", g_secretBase.objects, sizeof g_secretBase.objects, 1);
    return true;
}

bool UserDataSecretBase::load(SaveStream& s) {
    std::uint32_t version = 0;
    userdatafield::getPlain(s, "version", &version, 4, 4);
    userdatafield::getV(s, "housingTypeTbl", g_secretBase.housingType, sizeof g_secretBase.housingType, 4);
    userdatafield::getV(s, "plantDataTbl", g_secretBase.plants, sizeof g_secretBase.plants, 4);

    DiskProp disk[kPropCount] = {};
    std::uint32_t stored = 0;
    if (userdatafield::getV(s, "placePropTbl_v2", disk, sizeof disk, 4, &stored)) {
        std::uint32_t records = stored / kDiskPropBytes;
        if (records > std::uint32_t(kPropCount)) {
            vexa::ReportAssertion(__FILE__, __LINE__, "UserDataSecretBase::load");
            records = kPropCount;
        }
        for (std::uint32_t i = 0; i < std::uint32_t(kPropCount); ++i)
            g_secretBase.props[i] = i < records ? fromDisk(disk[i]) : PlaceProp{};
    }

    if (version < 4) {
        std::uint8_t old[kOldObjectBytes] = {};
        std::uint32_t oldStored = 0;
        if (userdatafield::getV(s, "objectStatusTbl", old, sizeof old, 4, &oldStored))
            for (std::int32_t k = 0; k < kObjectCount; ++k)
                g_secretBase.objects[k] = std::uint32_t(k) < oldStored ? old[k] : std::uint8_t(kUnknown);
    } else {
        userdatafield::getV(s, "objectStatusTbl", g_secretBase.objects, sizeof g_secretBase.objects, 1);
    }
    if (version < 3)
        for (std::int32_t i = 5; i < kBedCount; ++i)
            std::memset(static_cast<void*>(&g_secretBase.plants[i]), 0, sizeof(PlantData));
    repairPlants();
    return true;
}

void UserDataSecretBase::initialize() {
    std::memset(static_cast<void*>(&g_secretBase), 0, sizeof g_secretBase);
    for (PlaceProp& p : g_secretBase.props) p = PlaceProp{};
}

std::uint32_t UserDataSecretBase::getHousingType(std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataSecretBase::getHousingType");
        return 0;
    }
    if (g_secretBase.housingType[slot] > std::uint32_t(kHousingTypeMax))
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataSecretBase::getHousingType");
    return g_secretBase.housingType[slot];
}

void UserDataSecretBase::setHousingParts(std::int32_t slot, std::uint32_t type) {
    if (type > std::uint32_t(kHousingTypeMax))
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataSecretBase::setHousingParts");
    // A slot outside the three would write past the table.
    if (slot < 0 || slot >= kSlotCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataSecretBase::setHousingParts");
        return;
    }
    g_secretBase.housingType[slot] = type;
}

UserDataSecretBase::PlantData* UserDataSecretBase::referPlantData(std::int32_t bed) {
    repairPlants();
    if (bed < 0 || bed >= kBedCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataSecretBase::referPlantData");
        return nullptr;
    }
    return &g_secretBase.plants[bed];
}

const UserDataSecretBase::PlaceProp* UserDataSecretBase::getPlaceProp(std::int32_t n) {
    return n >= 0 && n < kPropCount ? &g_secretBase.props[n] : &kEmptyProp;
}

void UserDataSecretBase::setPlaceProp(std::int32_t n, const PlaceProp& prop) {
    if (n >= 0 && n < kPropCount) g_secretBase.props[n] = prop;
}

std::uint8_t UserDataSecretBase::getObjectStatus(std::int32_t n) {
    return validObject(n) ? g_secretBase.objects[n] : std::uint8_t(kUnknown);
}
void UserDataSecretBase::setObjectStatus(std::int32_t n, std::uint8_t state) {
    if (validObject(n)) g_secretBase.objects[n] = state;
}
bool UserDataSecretBase::isObjectNew(std::int32_t n) { return getObjectStatus(n) == kNew; }
void UserDataSecretBase::setObjectSeen(std::int32_t n) {
    if (validObject(n) && g_secretBase.objects[n] == kNew) g_secretBase.objects[n] = kSeen;
}

void UserDataSecretBase::setCategorySeen(std::int32_t category) {
    if (category < 0 || category >= kCategoryCount) return;
    const Housing::DataManager* housing = Housing::DataManager::getInstance();
    for (std::int32_t n = 0; n < kObjectCount; ++n) {
        const Housing::ObjectData* d = housing->getObjectData(n);
        if (d && d->category == category) setObjectSeen(n);
    }
}

bool UserDataSecretBase::hasNewObject(std::int32_t category) {
    if (category < 0 || category >= kCategoryCount) return false;
    const Housing::DataManager* housing = Housing::DataManager::getInstance();
    for (std::int32_t n = 0; n < kObjectCount; ++n) {
        const Housing::ObjectData* d = housing->getObjectData(n);
        if (d && d->category == category && g_secretBase.objects[n] == kNew) return true;
    }
    return false;
}

void UserDataSecretBase::updateObtainedObjects() {
    const Housing::DataManager* housing = Housing::DataManager::getInstance();
    for (std::int32_t n = 0; n < kObjectCount; ++n) {
        const Housing::ObjectData* d = housing->getObjectData(n);
        if (d && d->obtained && (g_secretBase.objects[n] == kNotObtained || g_secretBase.objects[n] == kUnknown))
            g_secretBase.objects[n] = kNew;
    }
}
