// Story progress of a play-through: per event whether it was raised, how
// often, when and with which tallies; the numbered event flags; the balloon
// player's auto-forward switches ("event"), and the event-check byte
// ("event_check").
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataEvent : public UserDataBase {
public:
    static constexpr std::int32_t kEventCount = 2079;
    static constexpr std::int32_t kFlagCount = 151;
    static constexpr std::int32_t kListMax = 127;

    struct Record {
        std::uint16_t raiseCount;
        std::uint16_t counterA;
        std::uint16_t counterC;
        std::uint16_t fourth;
        std::int16_t extra;
    };
    static_assert(sizeof(Record) == 10);

    const char* getChunkName() const override { return "event"; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    // Zeroes records and flags, dates 1/1/1, auto-forward off but enabled.
    static void initialize();
    // The older name of initialize.
    static void clear() { initialize(); }

    // Raises (or clears, raise 0) event n with today's date and the global
    // tallies A and C.
    static void riseEvent(std::int32_t n, std::uint8_t raise, std::int32_t extra);
    static void eventRiseSet(std::int32_t n, std::uint8_t raise, std::uint32_t date, std::uint32_t counterA,
                             std::uint32_t counterC, std::int32_t extra);

    // Numbers are compared unsigned: negative ones are out of range.
    static std::uint8_t getExecFlag(std::int32_t event);
    static void setExecFlag(std::int32_t event, std::uint8_t value);
    static std::uint16_t getRaiseCount(std::int32_t event);
    static std::uint16_t getCounterA(std::int32_t event);
    static std::uint16_t getCounterC(std::int32_t event);
    static std::int32_t getExtraValue(std::int32_t event);
    static std::uint32_t getRaiseDate(std::int32_t event);
    // An event window: open once `start` has run (or, unless strict, when
    // there is no start, -1) and until `end` runs; an end outside the event
    // numbers, -1 included, never closes it.
    static bool isEventWithin(std::int32_t start, std::int32_t end, bool strict = false);
    // Lists of up to 127 numbers ended by -1: every required event raised and
    // no forbidden one (forbidden numbers out of range are ignored).
    static bool checkEventLists(const std::int32_t* required, const std::int32_t* forbidden);
    static bool isStoryPhaseOpen();

    static std::int32_t getEventFlag(std::int32_t flag);
    // Both notify the flag listener; flags outside 0..150 are ignored.
    static void setEventFlag(std::int32_t flag, std::int32_t value);
    static void addEventFlag(std::int32_t flag, std::int32_t delta);
    static void setEventFlagQuiet(std::int32_t flag, std::int32_t value);

    static bool getAutoForward();
    static void setAutoForward(bool on);
    static void setEnableAutoForward(bool on);
    static bool isAutoForwardEnabled();

    static std::uint32_t getQuestReceivedDate();
    static void setQuestReceivedDate(std::uint32_t date);
    static void resetQuestReceivedDate();

    // Who hears of raised events and changed flags (the achievements, the
    // story summary and the quests); null: nobody. `held` tells the raise
    // that the extras scene is open, so only the state is stored.
    struct Listener {
        void (*eventRaised)(std::int32_t event) = nullptr;
        void (*flagChanged)(std::int32_t flag) = nullptr;
        bool (*held)() = nullptr;
    };
    static void setListener(const Listener* listener);
};

class UserDataEventCheck : public UserDataBase {
public:
    const char* getChunkName() const override { return "event_check"; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;
    static std::uint8_t get();
    static void set();
    static void initialize();
};
