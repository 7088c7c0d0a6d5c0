#pragma once
// Runs the synthesis lectures: the pages of a tutorial record shown in the
// message balloon, once per tutorial (its flag is set when it starts).
// Cursor steps wait for the player's confirming direction.
#include <cstdint>
#include <deque>

#include "game/app/mode/UtilMode.h"
#include "game/mix/MixTutorialText.h"

namespace Mix {
class WinBalloon;
}

class MixLecture {
public:
    explicit MixLecture(Mix::WinBalloon* balloon);
    ~MixLecture();

    // False when the lecture was not started (already seen and not forced).
    bool StartLecture(std::int32_t n, bool force);
    void update(float dt);
    bool isPlaying() const;
    void stop() { active_ = false; }
    void close();
    bool isActive() const { return active_; }
    std::size_t queuedSteps() const { return steps_.size(); }

private:
    void setupLecture();
    std::int32_t updateLecture(float dt);
    void endLecture();

    UtilMode<MixLecture> modes_{this};
    bool active_ = false;
    bool waiting_ = false;
    Mix::WinBalloon* balloon_;
    std::deque<MixTutorialPage> steps_;
};
