#include "game/save/UserDataDate.h"

#include <cmath>

#include "game/app/DataDate.h"
#include "game/save/UserDataEvent.h"
#include "platform/Clock.h"

namespace {

std::int32_t g_day = 0;
UserDataDate::Time g_time{10, 0};
std::uint32_t g_period = 1;
std::uint32_t g_previousPeriod = 1;
std::uint32_t g_weather = 0;
UserDataDate::Hooks g_hooks;

std::uint32_t g_playSeconds = 0;
double g_clockBase = 0.0;

constexpr std::int32_t kClockEvent = 23;
constexpr std::int32_t kModeForced = 5;

std::int32_t startDay() {
    DataDate d;
    d.setDate(0, 3, 1);
    return d.day;
}

double now() {
    std::int64_t frequency = 0;
    if (!platform::performanceFrequency(&frequency) || frequency <= 0) return 0.0;
    return double(std::uint64_t(platform::performanceCounter())) / double(std::uint64_t(frequency));
}

}  // namespace

bool UserDataDate::save(SaveStream& s) {
    const std::uint32_t day = std::uint32_t(g_day);
    bool ok = s.writeData(&day, 4, 4);
    ok = s.writeData(&g_time, 8, 4) && ok;
    ok = s.writeData(&g_period, 4, 4) && ok;
    return s.writeData(&g_weather, 4, 4) && ok;
}

bool UserDataDate::load(SaveStream& s) {
    std::uint32_t day = 0;
    s.readData(&day, 4, 4);
    Time time{0, 0};
    s.readData(&time, 8, 4);
    std::uint32_t period = 0;
    const bool hasPeriod = s.readData(&period, 4, 4);
    std::uint32_t weather = 0;
    s.readData(&weather, 4, 4);
    g_day = std::int32_t(day);
    g_time = time;
    g_period = hasPeriod ? period : calcTimePeriod(time);
    g_weather = weather;
    return true;
}

std::int32_t UserDataDate::getDay() { return g_day; }
UserDataDate::Time UserDataDate::getTime() { return g_time; }
std::uint32_t UserDataDate::getTimePeriod() { return g_period; }
std::uint32_t UserDataDate::getPreviousTimePeriod() { return g_previousPeriod; }
std::uint32_t UserDataDate::getWeather() { return g_weather; }
void UserDataDate::setWeather(std::uint32_t weather) { g_weather = weather; }
void UserDataDate::setDay(std::int32_t day) { g_day = day; }
void UserDataDate::setDate(std::int32_t year, std::int32_t month, std::int32_t day) {
    DataDate d;
    d.setDate(year, month, day);
    g_day = d.day;
}

void UserDataDate::setTime(std::uint32_t hour, std::uint32_t minute) {
    g_time = Time{hour, minute};
    g_previousPeriod = g_period;
    g_period = calcTimePeriod(g_time);
}

void UserDataDate::setTimePeriod(std::uint32_t period) { g_period = period; }

std::uint32_t UserDataDate::calcTimePeriod(Time t) {
    const std::uint32_t m = t.hour * 60 + t.minute;
    if (m >= 5 * 60 && m <= 9 * 60 + 59) return 0;
    if (m >= 10 * 60 && m <= 16 * 60 + 59) return 1;
    if (m >= 17 * 60 && m <= 19 * 60 + 59) return 2;
    if (m >= 20 * 60 && m <= 23 * 60 + 59) return 3;
    return 4;
}

UserDataDate::Time UserDataDate::getPeriodStart(std::uint32_t period) {
    static constexpr Time kStarts[4] = {{5, 0}, {10, 0}, {17, 0}, {20, 0}};
    return period < 4 ? kStarts[period] : Time{0, 0};
}

void UserDataDate::advanceTime(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t mode) {
    if (UserDataEvent::getExecFlag(kClockEvent) == 0 && mode != kModeForced) return;
    if (days == 0 && hours == 0 && minutes == 0) return;

    std::int64_t m = std::int64_t(g_time.minute) + minutes;
    if (m < 0) m += 60;
    // Amounts beyond what one addition covers wrap inside the hour rather
    // than leave the clock out of range.
    if (m < 0) m = (m % 60 + 60) % 60;
    const std::int64_t c1 = m / 60;
    g_time.minute = std::uint32_t(m % 60);

    std::int64_t h = std::int64_t(g_time.hour) + hours + c1;
    if (h < 0) h += 24;
    if (h < 0) h = (h % 24 + 24) % 24;
    const std::int64_t c2 = h / 24;
    const bool hourMoved = h != std::int64_t(g_time.hour);
    g_time.hour = std::uint32_t(h % 24);

    g_previousPeriod = g_period;
    g_period = calcTimePeriod(g_time);
    const bool periodChanged = g_period != g_previousPeriod;

    const std::int32_t d = std::int32_t(std::int64_t(days) + c2);
    DataDate date(g_day);
    date.addDay(d);
    g_day = date.day;

    if (!g_hooks.hasFieldPlayer || !g_hooks.hasFieldPlayer()) return;
    dayPassed(d, periodChanged, hourMoved, mode);

    bool weatherChanged = false;
    if (g_hooks.updateSky) weatherChanged = g_hooks.updateSky(mode, periodChanged, hourMoved);
    if (mode == kModeForced) return;
    if (d > 0) {
        if (g_hooks.gimmickDayPassed) g_hooks.gimmickDayPassed();
        if (g_hooks.gimmickUpdateTime) g_hooks.gimmickUpdateTime();
    } else if ((periodChanged || weatherChanged) && g_hooks.gimmickUpdateTime) {
        g_hooks.gimmickUpdateTime();
    }
}

void UserDataDate::dayPassed(std::int32_t days, bool periodChanged, bool hourMoved, std::int32_t) {
    if (days > 0) {
        if (g_hooks.friendship) g_hooks.friendship(days);
        if (g_hooks.achievementDays) g_hooks.achievementDays(days);
        if (g_hooks.shopPassDays) g_hooks.shopPassDays(days);
        if (g_hooks.questDaily) g_hooks.questDaily();
        if (g_hooks.feedingPassDay) g_hooks.feedingPassDay(days);
        if (g_hooks.fieldMapDays) g_hooks.fieldMapDays(days);
        if (g_hooks.questBoard) g_hooks.questBoard();
    }
    if (hourMoved && g_hooks.hourChanged) g_hooks.hourChanged();
    if (periodChanged && g_hooks.periodChanged) g_hooks.periodChanged(g_period);
}

void UserDataDate::initialize() {
    g_day = startDay();
    g_previousPeriod = g_period;
    g_time = Time{10, 0};
    g_period = calcTimePeriod(g_time);
    g_weather = 0;
}

void UserDataDate::setHooks(const Hooks* hooks) { g_hooks = hooks ? *hooks : Hooks{}; }
const UserDataDate::Hooks& UserDataDate::getHooks() { return g_hooks; }

bool UserDataTime::save(SaveStream& s) {
    update();
    return s.writeDataV(&g_playSeconds, 4, 4);
}

bool UserDataTime::load(SaveStream& s) {
    s.loadDataV(&g_playSeconds, 4, 4);
    g_clockBase = now();
    return true;
}

std::uint32_t UserDataTime::getPlayTime() { return g_playSeconds + std::uint32_t(std::trunc(now() - g_clockBase)); }
double UserDataTime::getPlayTimeExact() { return double(g_playSeconds) + (now() - g_clockBase); }
void UserDataTime::update() {
    const double t = now();
    g_playSeconds += std::uint32_t(std::trunc(t - g_clockBase));
    g_clockBase = t;
}
void UserDataTime::restartClock() { g_clockBase = now(); }
void UserDataTime::initialize() {
    g_playSeconds = 0;
    g_clockBase = now();
}
void UserDataTime::setPlaySeconds(std::uint32_t seconds) { g_playSeconds = seconds; }
