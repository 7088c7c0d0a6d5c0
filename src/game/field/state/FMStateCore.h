// The field state machine's request queue, as far as forced encounters use
// it, and the type of the state that runs now.
#pragma once

#include <cstdint>
#include <deque>

class FMICharacter;

class FMStateCore {
public:
    static constexpr std::int32_t kStateForceEncount = 13;

    struct Request {
        std::int32_t kind;
        std::int32_t param;
        FMICharacter* enemy;
        std::int32_t param2;
    };

    // Queues the forced-encounter state for the enemy, unless the first
    // queued request is of a kind other than 0 and 12 or a forced encounter
    // is already waiting. True when queued.
    bool requestForceEncount(std::int32_t param, FMICharacter* enemy, std::int32_t param2);

    // -1 until the state machine has entered a state.
    std::int32_t getCurrentStateType() const { return currentStateType; }

    std::deque<Request> requests;
    std::int32_t currentStateType = -1;
};
