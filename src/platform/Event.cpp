#include "platform/Event.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {
std::atomic<int> creationFailures{0};
}

void setEventCreationFailures(int count) { creationFailures.store(count); }

Event::Event(bool manualReset, bool initiallySignalled)
    : signalled_(initiallySignalled), manualReset_(manualReset) {}

std::unique_ptr<Event> Event::create(bool manualReset, bool initiallySignalled) {
    int left = creationFailures.load();
    while (left > 0) {
        if (creationFailures.compare_exchange_weak(left, left - 1)) return nullptr;
    }
    return std::make_unique<Event>(manualReset, initiallySignalled);
}

void Event::set() {
    // Notified under the lock: a waiter that wakes may destroy the event at
    // once, which must not happen while this call still uses the condition.
    std::lock_guard<std::mutex> lk(mutex_);
    signalled_ = true;
    if (manualReset_)
        cv_.notify_all();
    else
        cv_.notify_one();
}

void Event::reset() {
    std::lock_guard<std::mutex> lk(mutex_);
    signalled_ = false;
}

WaitResult Event::wait(std::uint32_t milliseconds) {
    std::unique_lock<std::mutex> lk(mutex_);
    auto ready = [this] { return signalled_; };
    if (milliseconds == kInfinite) {
        cv_.wait(lk, ready);
    } else if (!cv_.wait_for(lk, std::chrono::milliseconds(milliseconds), ready)) {
        return WaitResult::TimedOut;
    }
    if (!manualReset_) signalled_ = false;
    return WaitResult::Signalled;
}

}  // namespace platform
