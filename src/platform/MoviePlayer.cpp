#include "platform/MoviePlayer.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/File.h"

namespace platform {

namespace {
double g_moviePlayerDefaultDuration = 60.0;

double moviePlayerFrequency() {
    std::int64_t f = 0;
    return performanceFrequency(&f) && f > 0 ? double(f) : 1e9;
}
}  // namespace

void MoviePlayer::setDefaultDuration(double seconds) { g_moviePlayerDefaultDuration = seconds; }
double MoviePlayer::getDefaultDuration() { return g_moviePlayerDefaultDuration; }

bool MoviePlayer::open(const std::string& path, bool stream) {
    stop();
    if (path.empty() || pathKind(path) != PathKind::File) {
        debugOutput("MoviePlayer: movie file not found: " + path + "\n");
        return false;
    }
    path_ = path;
    stream_ = stream;
    duration_ = g_moviePlayerDefaultDuration;
    startTicks_ = performanceCounter();
    frozenTicks_ = 0;
    state_ = kStatePlaying;
    return true;
}

void MoviePlayer::stop() {
    state_ = kStateClosed;
    frozenTicks_ = 0;
}

double MoviePlayer::elapsedSeconds() const {
    if (state_ == kStateClosed) return 0.0;
    const std::int64_t now = state_ == kStateFrozen ? frozenAt_ : performanceCounter();
    return double(now - startTicks_ - frozenTicks_) / moviePlayerFrequency();
}

void MoviePlayer::update() {
    if (state_ == kStatePlaying && elapsedSeconds() >= duration_) state_ = kStateEnded;
}

std::int64_t MoviePlayer::getPositionMicroseconds() const {
    const double s = std::clamp(elapsedSeconds(), 0.0, std::max(duration_, 0.0));
    return std::int64_t(s * 1e6);
}

void MoviePlayer::setFrozen(bool frozen) {
    if (frozen && state_ == kStatePlaying) {
        frozenAt_ = performanceCounter();
        state_ = kStateFrozen;
    } else if (!frozen && state_ == kStateFrozen) {
        frozenTicks_ += performanceCounter() - frozenAt_;
        state_ = kStatePlaying;
    }
}

void MoviePlayer::setVolume(float left, float right) {
    left_ = left;
    right_ = right;
    volumes_.emplace_back(left, right);
}

}  // namespace platform
