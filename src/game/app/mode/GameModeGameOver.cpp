#include "game/app/mode/GameModeGameOver.h"

#include "game/app/mode/GameModeCreateData.h"
#include "game/effect/Contrast.h"
#include "game/event/EventMessageLogViewer.h"
#include "game/sound/EventSoundService.h"
#include "game/ui/UIDataBase.h"

namespace {
constexpr std::int32_t kGameOverMusicChannel = 0, kGameOverMusicId = 0, kGameOverStoppedChannel = 3;
constexpr std::int32_t kGameOverFadeBlack = 0, kGameOverFadeIn = 1, kGameOverFadeOut = 2;
GameModeGameOver::MusicQuery g_gameOverMusicQuery = nullptr;
}  // namespace

void GameModeGameOver::setMusicQuery(MusicQuery query) { g_gameOverMusicQuery = query; }

GameModeGameOver::GameModeGameOver(GameModeManager* manager)
    : GameModeBase(manager, kModeType),
      modes_(std::make_unique<UtilMode<GameModeGameOver>>(this)),
      layout_(std::make_unique<UIDataBase>()),
      fade_(std::make_unique<Contrast>(-1)) {
    modes_->addMode(&GameModeGameOver::enterFadeIn, &GameModeGameOver::updateFadeIn, nullptr);
    modes_->addMode(&GameModeGameOver::enterWait, &GameModeGameOver::updateWait, nullptr);
    modes_->addMode(&GameModeGameOver::enterFadeOut, &GameModeGameOver::updateFadeOut, nullptr);
    layout_->initialize(false);
    layout_->load(kLayoutPath);
}

GameModeGameOver::~GameModeGameOver() {
    fade_.reset();
    layout_.reset();
    modes_.reset();
}

IGameMode* GameModeGameOver::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new GameModeGameOver(manager);
}

void GameModeGameOver::initialize() {
    if (IEventSoundService* sound = EventSound::getService()) sound->stopBGM(kGameOverStoppedChannel, 1.0f);
    modes_->changeMode(kModeFadeIn);
    fade_->start(kGameOverFadeBlack, 0.0f);
}

bool GameModeGameOver::update(float dt) {
    modes_->update(dt);
    layout_->animate(dt);
    fade_->update(dt);
    return true;
}

bool GameModeGameOver::render() {
    layout_->render(false, false);
    fade_->render();
    return true;
}

void GameModeGameOver::enterFadeIn() { fade_->start(kGameOverFadeIn, kFadeTime); }

std::int32_t GameModeGameOver::updateFadeIn(float) {
    if (!fade_->isBusy()) modes_->changeMode(kModeWait);
    return 0;
}

void GameModeGameOver::enterWait() { timer_ = kMusicWait; }

std::int32_t GameModeGameOver::updateWait(float dt) {
    const bool playing = g_gameOverMusicQuery && g_gameOverMusicQuery(kGameOverMusicChannel, kGameOverMusicId);
    if (!(timer_ >= 0.0f && playing)) modes_->changeMode(kModeFadeOut);
    timer_ -= dt;
    return 0;
}

void GameModeGameOver::enterFadeOut() { fade_->start(kGameOverFadeOut, kFadeTime); }

std::int32_t GameModeGameOver::updateFadeOut(float) {
    if (fade_->isBusy() || leaving_) return 0;
    leaving_ = true;
    const std::uint32_t layer = getLayer();
    requestAllPop(layer);
    GAMEMODE_CREATE_DATA title;
    title.setTitle();
    requestPush(layer, title);
    return 0;
}

// --- message-log viewer -------------------------------------------------------

GameModeEventMessageLogViewer::GameModeEventMessageLogViewer(GameModeManager* manager)
    : GameModeBase(manager, kModeType), viewer_(std::make_unique<EventMessageLogViewer>()) {}

GameModeEventMessageLogViewer::~GameModeEventMessageLogViewer() {
    if (viewer_->isVoicePlaying()) viewer_->stopVoice();
    viewer_.reset();
}

IGameMode* GameModeEventMessageLogViewer::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new GameModeEventMessageLogViewer(manager);
}

void GameModeEventMessageLogViewer::initialize() {
    viewer_->build();
    viewer_->open(true);
}

bool GameModeEventMessageLogViewer::handleInputs(float dt) {
    viewer_->update(dt);
    if (viewer_->isOpen() || viewer_->isLeaving() || eraseRequested_) return true;
    eraseRequested_ = true;
    requestErase(getLayer(), GAMEMODE_CREATE_DATA(kModeType));
    return true;
}

bool GameModeEventMessageLogViewer::update(float dt) {
    viewer_->animate(dt);
    return true;
}

bool GameModeEventMessageLogViewer::render() {
    viewer_->render();
    return true;
}
