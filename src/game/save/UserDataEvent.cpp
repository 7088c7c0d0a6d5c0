#include "game/save/UserDataEvent.h"

#include <algorithm>
#include <cstring>

#include "engine/core/DebugPrint.h"
#include "game/app/DataDate.h"
#include "game/save/UserDataContent.h"
#include "game/save/UserDataDate.h"

namespace {

UserDataEvent::Record g_eventRecords[UserDataEvent::kEventCount];
std::uint8_t g_exec[UserDataEvent::kEventCount];
std::uint32_t g_dates[UserDataEvent::kEventCount];
std::int32_t g_eventFlags[UserDataEvent::kFlagCount];
std::uint8_t g_doneToday = 0;
std::uint8_t g_autoForward = 0;
std::uint8_t g_autoForwardEnabled = 1;
std::uint8_t g_savedAutoForward = 1;
std::uint32_t g_questReceived = 0;
UserDataEvent::Listener g_listener;

std::uint8_t g_eventCheck = 0;

bool validEvent(std::int32_t n) { return static_cast<std::uint32_t>(n) < std::uint32_t(UserDataEvent::kEventCount); }
bool validFlag(std::int32_t n) { return static_cast<std::uint32_t>(n) < std::uint32_t(UserDataEvent::kFlagCount); }

std::uint32_t firstDay() {
    DataDate d;
    d.setDate(1, 1, 1);
    return std::uint32_t(d.day);
}

void flagChanged(std::int32_t n) {
    if (g_listener.flagChanged) g_listener.flagChanged(n);
}

void saveByte(SaveStream& s, const char* key, const std::uint8_t& v) {
    s.beginChunk(key);
    s.writeData(&v, 1, 1);
    s.endChunk();
}

void loadByte(SaveStream& s, const char* key, std::uint8_t& v) {
    if (!s.searchChunk(key)) return;
    s.readData(&v, 1, 1);
    s.leaveChunk();
}

}  // namespace

bool UserDataEvent::save(SaveStream& s) {
    s.saveDataV("short", g_eventRecords, sizeof g_eventRecords, 2);
    s.saveDataV("execFlag", g_exec, sizeof g_exec, 1);
    s.saveDataV("date", g_dates, sizeof g_dates, 4);
    s.saveDataV("eventFlag", g_eventFlags, sizeof g_eventFlags, 4);
    saveByte(s, "isDoneToday", g_doneToday);
    saveByte(s, "isAutoForward", g_autoForward);
    saveByte(s, "enableAutoForward", g_autoForwardEnabled);
    return s.saveDataV("questRecievedDate", &g_questReceived, 4, 4);
}

bool UserDataEvent::load(SaveStream& s) {
    s.loadDataV("short", g_eventRecords, sizeof g_eventRecords, 2);
    s.loadDataV("execFlag", g_exec, sizeof g_exec, 1);
    std::uint32_t stored = 0;
    if (s.loadDataV("date", g_dates, sizeof g_dates, 4, &stored)) {
        const std::uint32_t day = firstDay();
        for (std::uint32_t n = std::min<std::uint32_t>(stored / 4, kEventCount); n < std::uint32_t(kEventCount); ++n)
            g_dates[n] = day;
    }
    s.loadDataV("eventFlag", g_eventFlags, sizeof g_eventFlags, 4);
    loadByte(s, "isDoneToday", g_doneToday);
    loadByte(s, "isAutoForward", g_autoForward);
    loadByte(s, "enableAutoForward", g_autoForwardEnabled);
    s.loadDataV("questRecievedDate", &g_questReceived, 4, 4);
    return true;
}

void UserDataEvent::initialize() {
    vexa::DebugPrint("initialize m_eventListSaveData %d %d\n", int(sizeof g_eventRecords), int(sizeof(Record)));
    vexa::DebugPrint("initialize m_eventFlag %d %d\n", int(sizeof g_eventFlags), 4);
    std::memset(g_eventRecords, 0, sizeof g_eventRecords);
    std::memset(g_eventFlags, 0, sizeof g_eventFlags);
    std::memset(g_exec, 0, sizeof g_exec);
    const std::uint32_t day = firstDay();
    std::fill(std::begin(g_dates), std::end(g_dates), day);
    g_questReceived = day;
    g_doneToday = 0;
    g_autoForward = 0;
    g_autoForwardEnabled = 1;
    g_savedAutoForward = 1;
}

void UserDataEvent::riseEvent(std::int32_t n, std::uint8_t raise, std::int32_t extra) {
    eventRiseSet(n, raise, std::uint32_t(UserDataDate::getDay()), UserDataGlobal::getTallyA(),
                 UserDataGlobal::getTallyC(), extra);
}

void UserDataEvent::eventRiseSet(std::int32_t n, std::uint8_t raise, std::uint32_t date, std::uint32_t counterA,
                                 std::uint32_t counterC, std::int32_t extra) {
    if (!validEvent(n)) return;
    g_exec[n] = raise;
    if (raise == 0) {
        vexa::DebugPrint("<<%s call return because riseFlag = false \n", "UserDataEvent::eventRiseSet");
        return;
    }
    vexa::DebugPrint("Setting UserDataEvent.\n");
    Record& r = g_eventRecords[n];
    if (r.raiseCount < 0xFFFF) ++r.raiseCount;
    g_dates[n] = date;
    r.counterA = std::uint16_t(counterA);
    r.counterC = std::uint16_t(counterC);
    if (extra >= 0) r.extra = std::int16_t(extra);
    if (g_listener.held && g_listener.held()) {
        vexa::DebugPrint("<<%s call return because of \"ExtraCore\">>\n", "UserDataEvent::eventRiseSet");
        return;
    }
    vexa::DebugPrint("Update Data whitch relative to UserDataEvent.\n");
    if (g_listener.eventRaised) g_listener.eventRaised(n);
}

std::uint8_t UserDataEvent::getExecFlag(std::int32_t n) { return validEvent(n) ? g_exec[n] : 0; }
void UserDataEvent::setExecFlag(std::int32_t n, std::uint8_t value) {
    if (validEvent(n)) g_exec[n] = value;
}
std::uint16_t UserDataEvent::getRaiseCount(std::int32_t n) { return validEvent(n) ? g_eventRecords[n].raiseCount : 0; }
std::uint16_t UserDataEvent::getCounterA(std::int32_t n) { return validEvent(n) ? g_eventRecords[n].counterA : 0; }
std::uint16_t UserDataEvent::getCounterC(std::int32_t n) { return validEvent(n) ? g_eventRecords[n].counterC : 0; }
std::int32_t UserDataEvent::getExtraValue(std::int32_t n) { return validEvent(n) ? g_eventRecords[n].extra : 0; }
std::uint32_t UserDataEvent::getRaiseDate(std::int32_t n) { return validEvent(n) ? g_dates[n] : 0; }

bool UserDataEvent::isEventWithin(std::int32_t start, std::int32_t end, bool strict) {
    const bool started = validEvent(start) ? g_exec[start] != 0 : (start == -1 && !strict);
    if (!started) return false;
    return !validEvent(end) || g_exec[end] == 0;
}

bool UserDataEvent::checkEventLists(const std::int32_t* required, const std::int32_t* forbidden) {
    for (std::int32_t i = 0; required && i < kListMax && required[i] != -1; ++i)
        if (!validEvent(required[i]) || g_exec[required[i]] == 0) return false;
    for (std::int32_t i = 0; forbidden && i < kListMax && forbidden[i] != -1; ++i)
        if (validEvent(forbidden[i]) && g_exec[forbidden[i]] != 0) return false;
    return true;
}

bool UserDataEvent::isStoryPhaseOpen() { return g_exec[44] != 0 && g_exec[220] == 0; }

std::int32_t UserDataEvent::getEventFlag(std::int32_t n) { return validFlag(n) ? g_eventFlags[n] : 0; }
void UserDataEvent::setEventFlag(std::int32_t n, std::int32_t value) {
    if (!validFlag(n)) return;
    g_eventFlags[n] = value;
    flagChanged(n);
}
void UserDataEvent::addEventFlag(std::int32_t n, std::int32_t delta) {
    if (!validFlag(n)) return;
    g_eventFlags[n] = std::int32_t(std::uint32_t(g_eventFlags[n]) + std::uint32_t(delta));
    flagChanged(n);
}
void UserDataEvent::setEventFlagQuiet(std::int32_t n, std::int32_t value) {
    if (validFlag(n)) g_eventFlags[n] = value;
}

bool UserDataEvent::getAutoForward() { return g_autoForward != 0; }
void UserDataEvent::setAutoForward(bool on) {
    if (g_autoForwardEnabled) g_autoForward = on;
}
void UserDataEvent::setEnableAutoForward(bool on) {
    if (std::uint8_t(on) == g_autoForwardEnabled) return;
    g_autoForwardEnabled = on;
    if (!on) {
        g_savedAutoForward = g_autoForward;
        g_autoForward = 0;
    } else {
        g_autoForward = g_savedAutoForward;
    }
}
bool UserDataEvent::isAutoForwardEnabled() { return g_autoForwardEnabled != 0; }

std::uint32_t UserDataEvent::getQuestReceivedDate() { return g_questReceived; }
void UserDataEvent::setQuestReceivedDate(std::uint32_t date) { g_questReceived = date; }
void UserDataEvent::resetQuestReceivedDate() { g_questReceived = firstDay(); }
void UserDataEvent::setListener(const Listener* listener) { g_listener = listener ? *listener : Listener{}; }

bool UserDataEventCheck::save(SaveStream& s) { return s.writeDataV(&g_eventCheck, 1, 4); }
bool UserDataEventCheck::load(SaveStream& s) { return s.loadDataV(&g_eventCheck, 1, 4); }
std::uint8_t UserDataEventCheck::get() { return g_eventCheck; }
void UserDataEventCheck::set() { g_eventCheck = 1; }
void UserDataEventCheck::initialize() { g_eventCheck = 0; }
