#include "game/battle/BtlPlayTime.h"

#include <cmath>

void BtlPlayTime::start() {
    reset();
    stopped_ = false;
}

void BtlPlayTime::reset() {
    seconds_ = 0.0f;
    minutes_ = 0;
    hours_ = 0;
}

void BtlPlayTime::addSeconds(float seconds) {
    if (seconds >= 0.0f) seconds_ += seconds;
}

std::int32_t BtlPlayTime::carrySeconds() {
    if (seconds_ < 60.0f) return 0;
    const std::int32_t whole = std::int32_t(std::floor(seconds_ / 60.0f));
    minutes_ += whole;
    seconds_ -= float(whole) * 60.0f;
    return whole;
}

std::int32_t BtlPlayTime::carryMinutes() {
    if (minutes_ < 60) return 0;
    const std::int32_t whole = minutes_ / 60;
    const std::int64_t hours = std::int64_t(hours_) + whole;
    hours_ = hours > kMaxTotal ? kMaxTotal : (hours < 0 ? 0 : std::int32_t(hours));
    minutes_ -= 60 * whole;
    return whole;
}

void BtlPlayTime::addTime(float seconds) {
    if (stopped_) return;
    addSeconds(seconds);
    carrySeconds();
    carryMinutes();
}

std::int32_t BtlPlayTime::getTotalSeconds() const {
    std::int64_t total = std::int64_t(seconds_);
    if (minutes_ > 0) total += std::int64_t(minutes_) * 60;
    if (hours_ > 0) {
        if (hours_ >= 596523 || total >= std::int64_t(kMaxTotal) - std::int64_t(hours_) * 3600) return kMaxTotal;
        total += std::int64_t(hours_) * 3600;
    }
    return std::int32_t(total);
}
