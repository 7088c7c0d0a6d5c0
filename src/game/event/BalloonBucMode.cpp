#include "game/event/BalloonBucMode.h"

#include "game/app/mode/GameModeCreateData.h"
#include "game/effect/Contrast.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/event/B3BalloonManager.h"
#include "game/event/Event.h"
#include "game/save/AutoModeFlag.h"

namespace {

// The message wait's view of the running balloon mode.
Event::BalloonState balloonBucModeState() {
    Event::BalloonState state;
    auto* mode = dynamic_cast<BalloonBucMode*>(GameModeUtil::findGameMode(BalloonBucMode::kModeType));
    if (!mode) return state;
    state.running = true;
    state.advanceEnabled = mode->getBalloon().isAdvanceEnabled();
    state.autoMode = mode->getBalloon().isAutoMode();
    return state;
}

bool balloonBucFlag(bool (*flag)()) { return flag && flag(); }

}  // namespace

BalloonBucMode::BalloonBucMode(GameModeManager* manager)
    : EventExecGameModeBase(manager, kModeType),
      manager_(std::make_unique<B3BalloonManager>(manager ? getEventManager() : nullptr, &talk_)),
      fade_(std::make_unique<Contrast>(kFadeId)) {
    const Balloon::Services& s = Balloon::services();
    if (s.setLogRecording) s.setLogRecording(true);
    if (s.setButtonGuideVisible) s.setButtonGuideVisible(false);
}

BalloonBucMode::~BalloonBucMode() {
    const Balloon::Services& s = Balloon::services();
    if (s.setLogRecording) s.setLogRecording(false);
    fade_.reset();
    manager_.reset();
    if (s.setButtonGuideVisible) s.setButtonGuideVisible(true);
}

IGameMode* BalloonBucMode::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new BalloonBucMode(manager);
}

void BalloonBucMode::registerMode() {
    GameModeFactory::registerCreator(kModeType, &BalloonBucMode::create);
    Event::setBalloonHook(&balloonBucModeState);
}

B3Balloon& BalloonBucMode::getBalloon() { return manager_->getBalloon(); }

void BalloonBucMode::addCoSpeaker(std::int32_t charaId) { talk_.coSpeakers.push_back(std::uint32_t(charaId)); }

void BalloonBucMode::setFaceOverride(std::int32_t face) {
    talk_.faceOverrideSet = true;
    talk_.faceOverride = face;
}

bool BalloonBucMode::isEventMacro(const EventCommand& command) {
    return manager_->isEventMacro(command) || fade_->isEventMacro(command);
}

bool BalloonBucMode::eventMacroExecNow(const EventCommand& command, bool& done) {
    if (manager_->eventMacroExecNow(command, done)) return true;
    return fade_->eventMacroExecNow(command, done);
}

bool BalloonBucMode::isEventQuery(const EventCommand& command, EventMacroResult& result) {
    return fade_->isEventQuery(command, result);
}

bool BalloonBucMode::eventQuery(const EventCommand& command, EventMacroResult& result) {
    return fade_->eventQuery(command, result);
}

// Each of the two executors takes the commands it accepts into its own
// queue; the command is the mode's while either holds it.
bool BalloonBucMode::eventMacroExecSet(const EventCommand& command) {
    const bool talk = manager_->execEventMacro(0.0f, command);
    const bool fade = fade_->isEventMacro(command) && fade_->execEventMacro(0.0f, command);
    return talk || fade;
}

bool BalloonBucMode::eventMacroExecWait(float dt, const EventCommand& command) {
    (void)dt;
    (void)command;
    return manager_->getQueue().isEmpty() && fade_->getQueue().isEmpty();
}

bool BalloonBucMode::update(float dt) {
    fade_->update(dt);
    fade_->updateEventMacro(dt);
    manager_->updateEventMacro(dt);
    manager_->update(dt);
    return true;
}

bool BalloonBucMode::render() {
    manager_->render();
    fade_->render();
    return true;
}

bool BalloonBucMode::handleInputs(float dt) {
    const Balloon::Services& s = Balloon::services();
    B3Balloon& balloon = manager_->getBalloon();
    logKeyOffered_ = 0;
    if (balloonBucFlag(s.isBalloonInputBlocked) || balloon.isSkipping()) return true;
    const bool viewerOpen = GameModeUtil::findGameMode(kLogViewerType) != nullptr;
    if (!viewerOpen && savedAutoMode_) {
        savedAutoMode_ = 0;
        balloon.setAutoMode(AutoModeFlag::getAutoMode());
    }
    if (logCooldown_ > 0.0f) logCooldown_ -= dt;
    if (viewerOpen) return true;
    if (!inputEnabled_ || balloon.isKeepOpen() || balloonBucFlag(s.isEventInputBlocked)) return true;
    manager_->setBalloonInputEnabled(true);
    if (!balloon.isInputEnabled()) return true;
    const std::int32_t entries = s.getLogEntryCount ? s.getLogEntryCount() : 0;
    bool offered = false;
    if (entries > 0 && balloon.getState() != Balloon::kStateIdle) {
        offered = true;
        logHadEntries_ = 1;
    } else if (logHadEntries_) {
        logCooldown_ = kLogKeyCooldown;
        logHadEntries_ = 0;
    }
    if (!offered && logCooldown_ <= 0.0f) return true;
    logKeyOffered_ = 1;
    auto pressed = [&](std::int32_t button) { return s.isButtonPressed && s.isButtonPressed(button); };
    if (!balloonBucFlag(s.isLogKeyBlocked) && pressed(kLogButton)) {
        if (GameModeManager* modes = getGameModeManager())
            modes->requestPush(2, GAMEMODE_CREATE_DATA(kLogViewerType));
        manager_->setBalloonInputEnabled(false);
        savedAutoMode_ = AutoModeFlag::getAutoMode() ? 1 : 0;
        balloon.setAutoMode(false);
    } else if (pressed(kAutoButton)) {
        balloon.setAutoMode(!balloon.isAutoMode());
    }
    return true;
}
