#pragma once
// Runs the synthesis lectures: the pages of a tutorial record shown in the
// message balloon, once per tutorial (its flag is set when it starts), with
// the lecture's area highlighted in the tutorial layout's focus window and
// the screen pointer hidden meanwhile. Cursor steps point the layout's
// cursor and wait for the player's confirming direction.
#include <cstdint>
#include <deque>

#include "game/app/mode/UtilMode.h"
#include "game/mix/MixTutorialText.h"

namespace Mix {
class LayoutTutorial;
class WinBalloon;
class WinTutorialCursor;
class WinTutorialFocus;
}  // namespace Mix

class MixLecture {
public:
    explicit MixLecture(Mix::WinBalloon* balloon);
    // Over a tutorial layout: its cursor and focus windows are taken at the
    // first start.
    MixLecture(Mix::LayoutTutorial* layout, Mix::WinBalloon* balloon);
    ~MixLecture();

    // False when the lecture was not started (already seen and not forced).
    bool StartLecture(std::int32_t n, bool force);
    void update(float dt);
    bool isPlaying() const;
    void stop() { active_ = false; }
    void close();
    bool isActive() const { return active_; }
    bool isWaiting() const { return waiting_; }
    std::size_t queuedSteps() const { return steps_.size(); }

private:
    void setupLecture();
    std::int32_t updateLecture(float dt);
    void endLecture();
    void setupModes();

    UtilMode<MixLecture> modes_{this};
    bool active_ = false;
    bool waiting_ = false;
    Mix::LayoutTutorial* layout_ = nullptr;
    Mix::WinBalloon* balloon_;
    Mix::WinTutorialCursor* cursor_ = nullptr;
    Mix::WinTutorialFocus* focus_ = nullptr;
    std::deque<MixTutorialPage> steps_;
};
