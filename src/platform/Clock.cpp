#include "platform/Clock.h"

#include <time.h>

namespace platform {

namespace {

std::int64_t monotonicNs() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

class RealClock : public Clock {
public:
    RealClock() : start_(monotonicNs()) {}
    std::int64_t counter() override { return monotonicNs(); }
    bool frequency(std::int64_t* f) override {
        if (f) *f = 1000000000LL;
        return true;
    }
    std::int64_t milliseconds() override { return (monotonicNs() - start_) / 1000000LL; }

private:
    std::int64_t start_;
};

RealClock& realClock() {
    static RealClock clock;
    return clock;
}

// Taken at load time so the millisecond clock counts from process start.
RealClock& startup = realClock();

std::atomic<Clock*> installed{nullptr};

Clock& current() {
    Clock* c = installed.load(std::memory_order_acquire);
    return c ? *c : realClock();
}

}  // namespace

std::int64_t performanceCounter() { return current().counter(); }

bool performanceFrequency(std::int64_t* f) { return current().frequency(f); }

std::int64_t processMilliseconds() { return current().milliseconds(); }

Clock* installClock(Clock* clock) { return installed.exchange(clock, std::memory_order_acq_rel); }

ManualClock::ManualClock(std::int64_t ticksPerSecond) : frequency_(ticksPerSecond) {}

std::int64_t ManualClock::counter() { return ticks_.fetch_add(stepPerRead_.load()); }

void ManualClock::setStepPerRead(std::int64_t ticks) { stepPerRead_ = ticks; }

bool ManualClock::frequency(std::int64_t* f) {
    if (!available_.load()) return false;
    if (f) *f = frequency_.load();
    return true;
}

std::int64_t ManualClock::milliseconds() {
    std::int64_t f = frequency_.load();
    return f > 0 ? static_cast<std::int64_t>(static_cast<__int128>(ticks_.load()) * 1000 / f) : 0;
}

void ManualClock::set(std::int64_t ticks) { ticks_.store(ticks); }

void ManualClock::advance(std::int64_t ticks) { ticks_.fetch_add(ticks); }

void ManualClock::advanceMilliseconds(std::int64_t ms) {
    ticks_.fetch_add(static_cast<std::int64_t>(static_cast<__int128>(ms) * frequency_.load() / 1000));
}

void ManualClock::advanceSeconds(double seconds) {
    ticks_.fetch_add(static_cast<std::int64_t>(seconds * static_cast<double>(frequency_.load())));
}

void ManualClock::setFrequency(std::int64_t ticksPerSecond) { frequency_.store(ticksPerSecond); }

void ManualClock::setHighResolutionAvailable(bool available) { available_.store(available); }

}  // namespace platform
