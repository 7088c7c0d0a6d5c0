#pragma once
// The high-resolution counter and the millisecond clock the program reads.
// By default both come from CLOCK_MONOTONIC (counter in nanoseconds,
// frequency 1e9). Tests install a ManualClock and move time by hand.
#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Current tick count of the high-resolution counter.
    virtual std::int64_t counter() = 0;
    // Ticks per second; false when there is no high-resolution counter.
    virtual bool frequency(std::int64_t* ticksPerSecond) = 0;
    // Milliseconds since the process started (the C runtime clock's value).
    virtual std::int64_t milliseconds() = 0;
};

// Reads through the installed clock, or the real one when none is.
std::int64_t performanceCounter();
bool performanceFrequency(std::int64_t* ticksPerSecond);
std::int64_t processMilliseconds();

// Installs a clock (null restores the real one); returns the previous one.
Clock* installClock(Clock* clock);

// A clock that only moves when told to. The counter starts at 0 with a
// frequency of 1e9 ticks per second.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t ticksPerSecond = 1000000000);

    std::int64_t counter() override;
    bool frequency(std::int64_t* ticksPerSecond) override;
    std::int64_t milliseconds() override;

    void set(std::int64_t ticks);
    void advance(std::int64_t ticks);
    void advanceMilliseconds(std::int64_t ms);
    void advanceSeconds(double seconds);
    void setFrequency(std::int64_t ticksPerSecond);
    // Every counter read returns the time and then moves it on by `ticks`,
    // so code that loops until a budget is spent can be run by tests.
    void setStepPerRead(std::int64_t ticks);
    // Simulates a machine whose frequency query fails.
    void setHighResolutionAvailable(bool available);

private:
    std::atomic<std::int64_t> ticks_{0};
    std::atomic<std::int64_t> frequency_;
    std::atomic<bool> available_{true};
    std::atomic<std::int64_t> stepPerRead_{0};
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(installClock(&clock)) {}
    ~ScopedClock() { installClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace platform
