#include "game/save/UserDataCostume.h"

#include <cstring>

#include "engine/core/Assert.h"
#include "game/app/costume/CostumeUtility.h"
#include "game/save/UserDataFields.h"

namespace {

using U = UserDataCostume;
U::Data g_costumes;
bool g_costumeChanged = false;
bool g_applied = false;
std::uint8_t g_disp = 1;

void report(const char* function) { vexa::ReportAssertion("Src\\UserDataCostume", __LINE__, function); }

bool validChara(std::int32_t chara, const char* function) {
    if (chara < 0 || chara >= U::kCharaCount) {
        report(function);
        return false;
    }
    return true;
}

std::uint32_t defaultCostume(std::int32_t chara) {
    const std::int32_t costume = CostumeUtility::getDefaultCostume(chara);
    if (costume < 0) report("UserDataCostume::initialize");
    return costume < 0 ? 0u : std::uint32_t(costume);
}

}  // namespace

bool UserDataCostume::save(SaveStream& s) {
    const std::uint8_t version = kVersion;
    userdatafield::putV(s, "ver", &version, 1, 4);
    userdatafield::putV(s, "costumeFlag", g_costumes.costumeFlag, sizeof g_costumes.costumeFlag, 1);
    userdatafield::putV(s, "newCostumeFlag", &g_costumes.newCostumeFlag, 1, 1);
    userdatafield::putV(s, "currentCostume", g_costumes.currentCostume, sizeof g_costumes.currentCostume, 4);
    userdatafield::putV(s, "isNew", g_costumes.isNew, sizeof g_costumes.isNew, 1);
    userdatafield::putV(s, "openCostume", &g_costumes.openCostume, 1, 1);
    userdatafield::putV(s, "currentHeadCostume", g_costumes.currentHeadCostume, sizeof g_costumes.currentHeadCostume,
                        4);
    g_costumeChanged = false;
    return true;
}

bool UserDataCostume::load(SaveStream& s) {
    std::uint8_t version = 0;
    userdatafield::getV(s, "ver", &version, 1, 4);
    userdatafield::getV(s, "costumeFlag", g_costumes.costumeFlag, sizeof g_costumes.costumeFlag, 1);
    userdatafield::getV(s, "newCostumeFlag", &g_costumes.newCostumeFlag, 1, 1);
    userdatafield::getV(s, "currentCostume", g_costumes.currentCostume, sizeof g_costumes.currentCostume, 4);
    userdatafield::getV(s, "isNew", g_costumes.isNew, sizeof g_costumes.isNew, 1);
    userdatafield::getV(s, "openCostume", &g_costumes.openCostume, 1, 1);
    if (version < 1)
        std::memset(g_costumes.currentHeadCostume, 0, sizeof g_costumes.currentHeadCostume);
    else
        userdatafield::getV(s, "currentHeadCostume", g_costumes.currentHeadCostume,
                            sizeof g_costumes.currentHeadCostume, 4);
    g_costumeChanged = false;
    for (std::int32_t chara = 1; chara < kCharaCount; ++chara)
        if (g_costumes.currentCostume[chara] == 0) {
            g_costumes.currentCostume[chara] = defaultCostume(chara);
            g_costumes.currentHeadCostume[chara] = 0;
        }
    if (g_applied) applyCostume();
    return true;
}

void UserDataCostume::initialize() {
    std::memset(&g_costumes, 0, sizeof g_costumes);
    g_disp = 1;
    for (std::int32_t k = 0; k < kCostumeCount; ++k)
        g_costumes.costumeFlag[k] = CostumeUtility::isAvailable(k) ? 1 : 0;
    for (std::int32_t chara = 0; chara < kCharaCount; ++chara) {
        g_costumes.currentCostume[chara] = defaultCostume(chara);
        g_costumes.currentHeadCostume[chara] = 0;
    }
    std::memset(g_costumes.isNew, 1, sizeof g_costumes.isNew);
}

std::uint32_t UserDataCostume::getCurrentCostume(std::int32_t charaTag) {
    return getCurrentCostumeCosTag(CostumeUtility::getCharaIndex(charaTag));
}
std::uint32_t UserDataCostume::getCurrentHeadCostume(std::int32_t charaTag) {
    return getCurrentHeadCostumeCosTag(CostumeUtility::getCharaIndex(charaTag));
}
std::uint32_t UserDataCostume::getCurrentCostumeCosTag(std::int32_t chara) {
    return validChara(chara, "UserDataCostume::getCurrentCostumeCosTag") ? g_costumes.currentCostume[chara] : 0;
}
std::uint32_t UserDataCostume::getCurrentHeadCostumeCosTag(std::int32_t chara) {
    return validChara(chara, "UserDataCostume::getCurrentHeadCostumeCosTag")
               ? g_costumes.currentHeadCostume[chara]
               : 0;
}
void UserDataCostume::setCurrentCostume(std::uint32_t costume, std::int32_t charaTag) {
    setCurrentCostumeCosTag(costume, CostumeUtility::getCharaIndex(charaTag));
}
void UserDataCostume::setCurrentHeadCostume(std::uint32_t costume, std::int32_t charaTag) {
    setCurrentHeadCostumeCosTag(costume, CostumeUtility::getCharaIndex(charaTag));
}
void UserDataCostume::setCurrentCostumeCosTag(std::uint32_t costume, std::int32_t chara) {
    if (costume >= std::uint32_t(kCostumeCount)) report("UserDataCostume::setCurrentCostumeCosTag");
    // An index outside the 12 characters would write past the table.
    if (!validChara(chara, "UserDataCostume::setCurrentCostumeCosTag")) return;
    g_costumes.currentCostume[chara] = costume;
    g_costumeChanged = true;
}
void UserDataCostume::setCurrentHeadCostumeCosTag(std::uint32_t costume, std::int32_t chara) {
    if (costume >= std::uint32_t(kCostumeCount)) report("UserDataCostume::setCurrentHeadCostumeCosTag");
    if (!validChara(chara, "UserDataCostume::setCurrentHeadCostumeCosTag")) return;
    g_costumes.currentHeadCostume[chara] = costume;
    g_costumeChanged = true;
}

std::uint8_t UserDataCostume::getCostumeFlag(std::int32_t k) {
    return k >= 0 && k < kFlagBytes ? g_costumes.costumeFlag[k] : 0;
}
void UserDataCostume::setCostumeFlag(std::int32_t k, std::uint8_t value) {
    if (k >= 0 && k < kFlagBytes) g_costumes.costumeFlag[k] = value;
}
bool UserDataCostume::isNewCostume(std::int32_t k) {
    return k >= 0 && k < kCostumeCount && g_costumes.isNew[k] != 0;
}
void UserDataCostume::setNewCostume(std::int32_t k, std::uint8_t value) {
    if (k >= 0 && k < kCostumeCount) g_costumes.isNew[k] = value;
}
std::uint8_t UserDataCostume::getNewCostumeFlag() { return g_costumes.newCostumeFlag; }
void UserDataCostume::setNewCostumeFlag(std::uint8_t value) { g_costumes.newCostumeFlag = value; }
std::uint8_t UserDataCostume::getOpenCostume() { return g_costumes.openCostume; }
void UserDataCostume::setOpenCostume(std::uint8_t value) { g_costumes.openCostume = value; }
std::uint8_t UserDataCostume::getDispFlag() { return g_disp; }
void UserDataCostume::setDispFlag(std::uint8_t value) { g_disp = value; }

void UserDataCostume::backup(Data& buffer) {
    std::memcpy(buffer.currentCostume, g_costumes.currentCostume, sizeof buffer.currentCostume);
    std::memcpy(buffer.costumeFlag, g_costumes.costumeFlag, sizeof buffer.costumeFlag);
    buffer.newCostumeFlag = g_costumes.newCostumeFlag;
    buffer.openCostume = g_costumes.openCostume;
}

void UserDataCostume::restore(const Data& buffer) {
    std::memcpy(g_costumes.costumeFlag, buffer.costumeFlag, sizeof g_costumes.costumeFlag);
    g_costumes.newCostumeFlag = buffer.newCostumeFlag;
    for (std::int32_t chara = 0; chara < kCharaCount; ++chara)
        g_costumes.currentCostume[chara] = defaultCostume(chara);
    g_costumes.openCostume = 0;
    applyCostume();
}

void UserDataCostume::applyCostume() { g_applied = true; }
bool UserDataCostume::isApplied() { return g_applied; }
bool UserDataCostume::isChanged() { return g_costumeChanged; }
