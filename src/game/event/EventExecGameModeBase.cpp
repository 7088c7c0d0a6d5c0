#include "game/event/EventExecGameModeBase.h"

EventExecGameModeBase::EventExecGameModeBase(GameModeManager* manager, uint32_t modeType)
    : GameModeBaseWrapper(manager, modeType), exec_(this) {}

bool EventExecGameModeBase::pushEventMacro(const EventCommand& command) {
    return exec_.pushEventMacro(command);
}

bool EventExecGameModeBase::eventMacroExecSet(float, const EventCommand& command) {
    return exec_.pushEventMacro(command);
}

bool EventExecGameModeBase::isEventMacroTarget(const EventCommand& command) {
    return exec_.isEventMacroAccepted(command);
}

void EventExecGameModeBase::updateEventMacro(float dt) { exec_.updateEventMacro(dt); }

bool EventExecGameModeBase::eventMacroExecWait(const EventCommand& command, bool* finished) {
    bool done = false;
    const bool handled = exec_.checkEventMacro(command, done);
    if (handled && done && finished) *finished = true;
    return handled;
}

bool EventExecGameModeBase::eventMacroQuery(const EventCommand& command, EventMacroResult* result) {
    EventMacroResult scratch;
    return exec_.eventMacroQuery(command, result ? *result : scratch);
}

#include "game/app/mode/GameModeFactory.h"
#include "game/event/DispTutorialGameMode.h"
#include "game/event/EventItemSelectGameMode.h"
#include "game/event/EventTelop.h"

namespace EventGameModes {

void registerModes() {
    GameModeFactory::registerCreator(EventTelopGameMode::kModeType, &EventTelopGameMode::create);
    GameModeFactory::registerCreator(EventItemSelectGameMode::kModeType, &EventItemSelectGameMode::create);
    GameModeFactory::registerCreator(DispTutorialGameMode::kModeType, &DispTutorialGameMode::create);
    GameModeFactory::registerCreator(DispAnimationGameMode::kModeType, &DispAnimationGameMode::create);
}

}  // namespace EventGameModes
