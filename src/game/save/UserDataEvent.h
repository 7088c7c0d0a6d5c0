// Event progress kept with the save data: one exec flag per event and the
// numbered event flags.
#pragma once

#include <cstdint>

class UserDataEvent {
public:
    static constexpr std::int32_t kEventCount = 2079;
    static constexpr std::int32_t kFlagCount = 151;

    // Numbers are compared unsigned: negative ones are out of range.
    static std::uint8_t getExecFlag(std::int32_t event);
    static void setExecFlag(std::int32_t event, std::uint8_t value);
    // An event window: open once `start` has run (or, unless strict, when
    // there is no start, -1) and until `end` runs; an end outside the event
    // numbers, -1 included, never closes it.
    static bool isEventWithin(std::int32_t start, std::int32_t end, bool strict = false);
    static std::uint32_t getEventFlag(std::int32_t flag);
    static void setEventFlag(std::int32_t flag, std::uint32_t value);
    static void clear();
};
