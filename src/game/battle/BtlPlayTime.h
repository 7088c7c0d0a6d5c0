// The time a battle has actually run: seconds, minutes and hours that advance
// only while the command input lets battle time flow (not paused, input not
// blocked). Monsters' time-dependent behaviour and the victory voice read
// the total.
#pragma once

#include <cstdint>

class GameModeBattle;

class BtlPlayTime {
public:
    static constexpr std::int32_t kMaxTotal = 2147483647;

    explicit BtlPlayTime(GameModeBattle* battle = nullptr) : battle_(battle) {}

    // Zero time, running.
    void start();
    // Zero time; running or stopped as before.
    void reset();
    void stop() { stopped_ = true; }
    bool update(float seconds) {
        addTime(seconds);
        return true;
    }
    // Adds the seconds (a negative value adds nothing) and carries whole
    // minutes and hours; nothing while stopped.
    void addTime(float seconds);
    void addSeconds(float seconds);
    std::int32_t carrySeconds();
    std::int32_t carryMinutes();
    // The whole seconds run, held at 2147483647.
    std::int32_t getTotalSeconds() const;

    float getSeconds() const { return seconds_; }
    std::int32_t getMinutes() const { return minutes_; }
    std::int32_t getHours() const { return hours_; }
    bool isStopped() const { return stopped_; }
    void setTime(std::int32_t hours, std::int32_t minutes, float seconds) {
        hours_ = hours;
        minutes_ = minutes;
        seconds_ = seconds;
    }

private:
    GameModeBattle* battle_;
    float seconds_ = 0.0f;
    std::int32_t minutes_ = 0;
    std::int32_t hours_ = 0;
    bool stopped_ = true;
};
