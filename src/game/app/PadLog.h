#pragma once
// A development aid: records the game pad frame by frame into
// "ROOT:padlog.dat" and plays such a recording back in place of the real pad,
// looping it, so a stretch of play can be repeated hands-free. Keypad * + R
// starts and stops recording, keypad * + P playback; right shoulder and right
// trigger held with d-pad up starts playback from the pad. Nothing in the
// game creates it: its creator calls init, exec once per frame and term.
#include <cstdint>
#include <memory>

#include "framework/core/QVSingleton.h"

namespace vexa {
class CCapturePad;
class CReplayPad;
class CFileInputStream;
class CFileOutputStream;
class CPadDevice;
}  // namespace vexa

class PadLog : public brisal::QVSingleton<PadLog> {
public:
    static constexpr const char* kPath = "ROOT:padlog.dat";
    enum State : std::int32_t { kIdle = 0, kCapturing = 1, kReplaying = 2 };
    static constexpr int kKeypadStar = 85, kKeyP = 19, kKeyR = 21;

    PadLog();
    ~PadLog() override;

    // Creates the two streams, closed.
    void init();
    void exec();
    void term();
    // Capture and replay need init first: before it they are refused
    // (false), as they are when the file cannot be opened.
    bool startCapture();
    bool startReplay();
    void stopCapture();
    void stopReplay();

    std::int32_t getState() const { return state_; }
    std::int32_t getLoopCount() const { return loopCount_; }
    // The pad device the log attaches to (the input manager's pad unless a
    // test names one).
    static void setPadDeviceForTest(vexa::CPadDevice* pad);

private:
    vexa::CPadDevice* padDevice() const;

    std::unique_ptr<vexa::CCapturePad> capturePad_;
    std::unique_ptr<vexa::CReplayPad> replayPad_;
    std::unique_ptr<vexa::CFileInputStream> replayStream_;
    std::unique_ptr<vexa::CFileOutputStream> captureStream_;
    std::int32_t state_ = kIdle;
    std::int32_t loopCount_ = 0;
};
