#pragma once
// The movie player device. There is no video decoder in this build: a
// player checks that the file exists, then keeps time on the program's
// high-resolution counter (so a manual clock drives it in tests) until the
// movie's length has run. The length and a frozen picture (state 4, the
// position holds) are set by tests; the volumes asked for are recorded.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class MoviePlayer {
public:
    enum State : std::int32_t { kStateClosed = 0, kStatePlaying = 1, kStateEnded = 2, kStateFrozen = 4 };
    // The length movies opened from now on get (60 s unless set).
    static void setDefaultDuration(double seconds);
    static double getDefaultDuration();

    MoviePlayer() = default;
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // False (reported to the debug output, nothing opened) when no file
    // exists at the path.
    bool open(const std::string& path, bool stream);
    void stop();
    // Ends the movie once its length has run.
    void update();
    bool isPlaying() const { return state_ == kStatePlaying || state_ == kStateFrozen; }
    std::int32_t getState() const { return state_; }
    // Microseconds played; holds while frozen, stops at the length.
    std::int64_t getPositionMicroseconds() const;
    void setDuration(double seconds) { duration_ = seconds; }
    double getDuration() const { return duration_; }
    void setFrozen(bool frozen);
    void setVolume(float left, float right);
    float getVolumeLeft() const { return left_; }
    float getVolumeRight() const { return right_; }
    const std::vector<std::pair<float, float>>& getVolumeLog() const { return volumes_; }
    const std::string& getPath() const { return path_; }
    bool isStreamed() const { return stream_; }

private:
    double elapsedSeconds() const;

    std::string path_;
    bool stream_ = false;
    std::int32_t state_ = kStateClosed;
    double duration_ = 60.0;
    std::int64_t startTicks_ = 0;
    std::int64_t frozenAt_ = 0;
    std::int64_t frozenTicks_ = 0;
    float left_ = 1.0f, right_ = 1.0f;
    std::vector<std::pair<float, float>> volumes_;
};

}  // namespace platform
