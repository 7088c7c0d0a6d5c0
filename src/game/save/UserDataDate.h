// The in-game calendar of a play-through ("date": day, time of day, time
// period, weather) and the real play time ("time"). Advancing the clock is
// where the game's day change starts.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataDate : public UserDataBase {
public:
    struct Time {
        std::uint32_t hour;
        std::uint32_t minute;
    };

    const char* getChunkName() const override { return "date"; }
    bool save(SaveStream& stream) override;
    // Missing values read 0; a missing period is recomputed from the time.
    bool load(SaveStream& stream) override;

    static std::int32_t getDay();
    static Time getTime();
    // 0 morning, 1 day, 2 evening, 3 night, 4 late night.
    static std::uint32_t getTimePeriod();
    static std::uint32_t getPreviousTimePeriod();
    static std::uint32_t getWeather();
    static void setWeather(std::uint32_t weather);
    static void setDay(std::int32_t day);
    static void setDate(std::int32_t year, std::int32_t month, std::int32_t day);
    static void setTime(std::uint32_t hour, std::uint32_t minute);
    static void setTime(Time time) { setTime(time.hour, time.minute); }
    static void setTimePeriod(std::uint32_t period);
    static std::uint32_t calcTimePeriod(Time time);
    static Time getPeriodStart(std::uint32_t period);
    // The older names of the period accessors.
    static std::int32_t getTimeZone() { return std::int32_t(getTimePeriod()); }
    static void setTimeZone(std::int32_t zone) { setTimePeriod(std::uint32_t(zone)); }

    // Moves the clock (only once event 23 was raised, or in mode 5) and
    // tells the game of a new day, hour or period. Negative amounts add 60
    // to a negative minute sum and 24 to a negative hour sum, and borrow
    // nothing from the hour or the day.
    static void advanceTime(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t mode);
    static void dayPassed(std::int32_t days, bool periodChanged, bool hourMoved, std::int32_t mode);

    // Day 0 of the calendar is the start day (year 0, March 1st), 10:00.
    static void initialize();

    // The neighbours the clock tells of its changes, each optional (null: not
    // there). hasFieldPlayer null counts as no field player.
    struct Hooks {
        bool (*hasFieldPlayer)() = nullptr;
        // Day change, in this order.
        void (*friendship)(std::int32_t days) = nullptr;
        void (*achievementDays)(std::int32_t days) = nullptr;
        void (*shopPassDays)(std::int32_t days) = nullptr;
        void (*questDaily)() = nullptr;
        void (*feedingPassDay)(std::int32_t days) = nullptr;
        void (*fieldMapDays)(std::int32_t days) = nullptr;
        void (*questBoard)() = nullptr;
        // The field world's hour change.
        void (*hourChanged)() = nullptr;
        // The period change: gimmicks, field sound and world, chatter.
        void (*periodChanged)(std::uint32_t period) = nullptr;
        // The sky for the mode; true when the weather changed.
        bool (*updateSky)(std::int32_t mode, bool periodChanged, bool hourMoved) = nullptr;
        // Gimmicks: a new day on the present map, then the time refresh.
        void (*gimmickDayPassed)() = nullptr;
        void (*gimmickUpdateTime)() = nullptr;
    };
    static void setHooks(const Hooks* hooks);
    // The installed hooks, so that a neighbour adds its own to the others.
    static const Hooks& getHooks();
};

class UserDataTime : public UserDataBase {
public:
    const char* getChunkName() const override { return "time"; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    static std::uint32_t getPlayTime();
    static double getPlayTimeExact();
    static void update();
    static void restartClock();
    static void initialize();
    static void setPlaySeconds(std::uint32_t seconds);
};
