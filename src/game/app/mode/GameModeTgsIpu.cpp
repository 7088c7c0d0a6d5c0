#include "game/app/mode/GameModeTgsIpu.h"

#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeManager.h"
#include "game/save/SystemDataOption.h"
#include "game/sound/EventSoundService.h"
#include "game/ui/Ipu.h"

GameModeTgsIpu::GameModeTgsIpu(GameModeManager* manager)
    : GameModeBase(manager, kModeType), modes_(std::make_unique<UtilMode<GameModeTgsIpu>>(this)) {}

GameModeTgsIpu::~GameModeTgsIpu() {
    modes_.reset();
    pictures_.reset();
}

bool GameModeTgsIpu::update(float dt) {
    if (finished_) return true;
    modes_->update(dt);
    if (pictures_) pictures_->update(dt);
    return true;
}

bool GameModeTgsIpu::render() {
    if (!finished_ && pictures_) pictures_->render();
    return true;
}

void GameModeTgsIpu::initialize() {
    if (IEventSoundService* sound = EventSound::getService())
        for (std::int32_t channel = 0; channel < kMusicChannels; ++channel) sound->stopBGM(channel, 1.0f);
    if (GameModeManager* manager = getGameModeManager()) manager->changeLanguage(kLanguage);
    GAMEMODE_CREATE_DATA title;
    title.setTitle();
    const std::uint32_t layer = getLayer();
    requestAllPop(layer);
    requestPush(layer, title);
    SystemDataOption::setDefault();
}
