#pragma once
// Follow-up commands an event leaves for later: once the game mode named by
// word 1 of a reserved command has been seen running on layer 0 and then
// gone, the picture-layer follow-up is sent to the game modes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/event/EventMacro.h"

class EventManager;

class ReservedMacroManager {
public:
    static constexpr uint32_t kFirstWord = 0x75600001u;
    static constexpr uint32_t kLastWord = 0x75600033u;
    static constexpr uint32_t kFollowUpWord = 0x75300001u;

    explicit ReservedMacroManager(EventManager* owner);

    bool reserve(uint32_t type, const EventCommand& command);
    void update(float dt);
    void clear() { reservations_.clear(); }
    size_t size() const { return reservations_.size(); }

private:
    struct ReservedMacro {
        uint32_t type;
        EventCommand command;
        uint32_t state;
    };
    EventManager* owner_;
    std::vector<ReservedMacro> reservations_;
};
