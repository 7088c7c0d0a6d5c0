#include "game/event/ReservedMacroManager.h"

#include "engine/core/Assert.h"
#include "game/app/mode/GameModeManager.h"
#include "game/event/EventManager.h"
#include "game/event/EventStruct.h"

ReservedMacroManager::ReservedMacroManager(EventManager* owner) : owner_(owner) {
    if (!owner_) vexa::ReportAssertion(__FILE__, __LINE__, "ReservedMacroManager::ReservedMacroManager");
}

bool ReservedMacroManager::reserve(uint32_t type, const EventCommand& command) {
    if (type != 0 || command.empty() || command[0] < kFirstWord || command[0] > kLastWord) return false;
    reservations_.push_back(ReservedMacro{type, command, 0});
    return true;
}

void ReservedMacroManager::update(float) {
    GameModeManager* modes = owner_ ? owner_->getOwner() : nullptr;
    if (!modes) return;
    for (size_t i = 0; i < reservations_.size();) {
        ReservedMacro& r = reservations_[i];
        if (r.type != 0) {
            ++i;
            continue;
        }
        const uint32_t type = r.command.size() > 1 ? r.command[1] : 0xFFFFFFFFu;
        const bool running = modes->findMode(type, 0) != nullptr;
        if (r.state == 0) {
            if (running) r.state = 1;
            ++i;
            continue;
        }
        if (running) {
            ++i;
            continue;
        }
        const uint32_t words[] = {kFollowUpWord, r.state, kEventMacroEnd};
        EventCommand followUp;
        makeEventCommand(followUp, words, 3, true);
        reservations_.erase(reservations_.begin() + std::ptrdiff_t(i));
        modes->dispatchEventCommand(0.0f, followUp);
    }
}
