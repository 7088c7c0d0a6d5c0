#include "game/ui/GameModeTitleCards.h"

#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeManager.h"
#include "game/data/GameDiag.h"

namespace {
constexpr std::uint32_t kTitleCardMainMenuMode = 14;
constexpr std::uint32_t kTitleCardCostumeMode = 26;
}  // namespace

GameModeChapterTitle::GameModeChapterTitle(GameModeManager* manager, std::int32_t chapterNo)
    : GameModeBase(manager, kModeType) {
    if (chapterNo < kFirstChapter || chapterNo > kLastChapter) {
        gamediag::print("SUPER WARNING -> ");
        gamediag::print("chapterNo range over.(chapterNo=%d, min=%d, max=%d) \n", chapterNo, kFirstChapter,
                        kLastChapter);
    }
}

bool GameModeChapterTitle::render() {
    beginPostEffect(false);
    return true;
}

IGameMode* GameModeChapterTitle::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    return new GameModeChapterTitle(manager, data.modeParams[0]);
}

GameModeTimeZoneTitle::GameModeTimeZoneTitle(GameModeManager* manager, std::int32_t timeZoneNo)
    : GameModeBase(manager, kModeType) {
    if (timeZoneNo < kFirstTimeZone || timeZoneNo > kLastTimeZone) {
        gamediag::print("SUPER WARNING -> ");
        gamediag::print("TIMEZONE No range over.(TIMEZONE No=%d, min=%d, max=%d) \n", timeZoneNo, kFirstTimeZone,
                        kLastTimeZone);
    }
}

bool GameModeTimeZoneTitle::isCoveredByMenu() const {
    const GameModeManager* manager = getGameModeManager();
    if (!manager) return false;
    return manager->findMode(kTitleCardMainMenuMode, 0) || manager->findMode(kTitleCardCostumeMode, 0);
}

bool GameModeTimeZoneTitle::update(float dt) {
    if (closeRequested_) {
        requestPop(getLayer());
        return true;
    }
    return !isCoveredByMenu();
}

bool GameModeTimeZoneTitle::render() {
    if (isCoveredByMenu()) return false;
    beginPostEffect(false);
    return true;
}

IGameMode* GameModeTimeZoneTitle::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    return new GameModeTimeZoneTitle(manager, data.modeParams[0]);
}

namespace TitleCardModes {

void registerModes() {
    GameModeFactory::registerCreator(GameModeChapterTitle::kModeType, &GameModeChapterTitle::create);
    GameModeFactory::registerCreator(GameModeTimeZoneTitle::kModeType, &GameModeTimeZoneTitle::create);
}

}  // namespace TitleCardModes
