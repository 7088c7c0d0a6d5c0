#include "game/app/mode/GameModeFactory.h"

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeType.h"

namespace {

constexpr uint32_t kSupportEquipType = GAME_MODE_TYPE_INFO_SUPPORT_EQUIP;

// The types that have a class.
constexpr uint32_t kFactoryTypes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15,
                                      16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 29, 30, 34, 35,
                                      37, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 66};

GameModeCreator g_creators[GAME_MODE_TYPE_INFO_MAX] = {};

}  // namespace

namespace GameModeFactory {

bool isFactoryType(uint32_t type) {
    for (uint32_t t : kFactoryTypes)
        if (t == type) return true;
    return false;
}

bool registerCreator(uint32_t type, GameModeCreator creator) {
    if (!isFactoryType(type) || !creator) return false;
    g_creators[type] = creator;
    return true;
}

void unregisterCreator(uint32_t type) {
    if (type < GAME_MODE_TYPE_INFO_MAX) g_creators[type] = nullptr;
}

bool isRegistered(uint32_t type) { return type < GAME_MODE_TYPE_INFO_MAX && g_creators[type]; }

IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    const uint32_t type = data.modeType;
    if (type == kSupportEquipType) return nullptr;
    if (isFactoryType(type) && g_creators[type]) return g_creators[type](manager, data);
    if (isFactoryType(type)) {
        // A mode of the game whose part is not built yet: said once, like the
        // other missing parts, and no error.
        static bool said[GAME_MODE_TYPE_INFO_MAX] = {};
        if (!said[type])
            vexa::DebugPrint("GameModeManager::createGameMode %d: not available yet\n", int(type));
        said[type] = true;
        return nullptr;
    }
    vexa::DebugPrint("GameModeManager::createGameMode Error %d\n", int(type));
    vexa::ReportAssertion(__FILE__, __LINE__, "GameModeManager::createGameMode");
    return nullptr;
}

CalendarMenuArgs calendarMenuArgs(const GAMEMODE_CREATE_DATA& data) {
    switch (data.menuKind) {
        case 1:
            return {false, {0, 0, 0}, false};
        case 2:
            return {false, {data.calendarValues[0], data.calendarValues[1], data.calendarValues[2]}, false};
        default:
            return {true, {0, 0, 0}, false};
    }
}

int32_t saveLoadKind(const GAMEMODE_CREATE_DATA& data) {
    return data.saveLoadVariant ? 3 : data.modeParams[0];
}

RuinsMapArgs ruinsMapArgs(const GAMEMODE_CREATE_DATA& data) {
    return {data.modeParams[1] != 0, data.modeParams[0] != 0};
}

bool housingArg(const GAMEMODE_CREATE_DATA& data) { return data.modeParams[0] != 0; }

bool costumeArg(const GAMEMODE_CREATE_DATA& data) { return data.menuKind == 0; }

const LibraryEntry* libraryEntry(const GAMEMODE_CREATE_DATA& data) {
    return data.libraryEntries.empty() ? nullptr : &data.libraryEntries.front();
}

}  // namespace GameModeFactory
