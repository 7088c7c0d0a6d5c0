#include "game/event/BalloonModeBase.h"

BalloonModeBase::BalloonModeBase(GameModeManager* manager, std::uint32_t modeType)
    : GameModeBase(manager, modeType), exec_(*this) {}

bool BalloonModeBase::pushEventMacro(const EventCommand& command) { return exec_.pushEventMacro(command); }

bool BalloonModeBase::eventMacroExecSet(float dt, const EventCommand& command) {
    (void)dt;
    return exec_.pushEventMacro(command);
}

bool BalloonModeBase::isEventMacroTarget(const EventCommand& command) { return exec_.isEventMacroAccepted(command); }

void BalloonModeBase::updateEventMacro(float dt) { exec_.updateEventMacro(dt); }

bool BalloonModeBase::eventMacroExecWait(const EventCommand& command, bool* finished) {
    bool done = false;
    const bool claimed = exec_.checkEventMacro(command, done);
    if (claimed && done && finished) *finished = true;
    return claimed;
}

bool BalloonModeBase::eventMacroQuery(const EventCommand& command, EventMacroResult* result) {
    return result && exec_.eventMacroQuery(command, *result);
}
