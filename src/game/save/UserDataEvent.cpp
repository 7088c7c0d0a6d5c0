#include "game/save/UserDataEvent.h"

#include <cstring>

namespace {
std::uint8_t gExec[UserDataEvent::kEventCount];
std::uint32_t gFlags[UserDataEvent::kFlagCount];
}  // namespace

std::uint8_t UserDataEvent::getExecFlag(std::int32_t event) {
    return static_cast<std::uint32_t>(event) < kEventCount ? gExec[event] : 0;
}
void UserDataEvent::setExecFlag(std::int32_t event, std::uint8_t value) {
    if (static_cast<std::uint32_t>(event) < kEventCount) gExec[event] = value;
}
bool UserDataEvent::isEventWithin(std::int32_t start, std::int32_t end, bool strict) {
    const bool started = static_cast<std::uint32_t>(start) < kEventCount ? gExec[start] != 0 : (start == -1 && !strict);
    if (!started) return false;
    return static_cast<std::uint32_t>(end) >= kEventCount || gExec[end] == 0;
}
std::uint32_t UserDataEvent::getEventFlag(std::int32_t flag) {
    return static_cast<std::uint32_t>(flag) < kFlagCount ? gFlags[flag] : 0;
}
void UserDataEvent::setEventFlag(std::int32_t flag, std::uint32_t value) {
    if (static_cast<std::uint32_t>(flag) < kFlagCount) gFlags[flag] = value;
}
void UserDataEvent::clear() {
    std::memset(gExec, 0, sizeof gExec);
    std::memset(gFlags, 0, sizeof gFlags);
}
