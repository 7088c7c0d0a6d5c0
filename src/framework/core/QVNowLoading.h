#pragma once
// Now-loading display: while the game thread is busy in a long step, a
// thread of its own renders whole frames every 20 ms once the display has
// been active for a second without the frame loop rendering. The game derives
// its now-loading icon from it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {
class CriticalSection;
}
namespace vexa {
class CGraphicsDevice;
}

namespace brisal {

class QVNowLoading {
public:
    QVNowLoading();
    virtual ~QVNowLoading();
    virtual int update(float seconds) { return 0; }
    virtual int draw(vexa::CGraphicsDevice* device) { return 0; }
    virtual void onDrawBegin() {}
    virtual void onDrawEnd() {}

    void setActive(bool show, bool resetTimer);
    void forceSleep();
    // Shows the display at once and waits (up to about 3 s) until the drawer
    // is drawing or has drawn a pass since the call; the pass may still be
    // under way when it returns.
    void forceAwake();
    void requestQuit();
    void beginFrame();
    void endFrame();
    // The drawer loop: one pass every 20 ms until quit.
    void run();
    // One pass of the drawer loop; false when the loop must end.
    bool runPass();

    bool isActive() const { return active_.load() != 0; }
    bool isDrawing() const { return drawing_.load() != 0; }
    bool isQuitRequested() const { return quit_.load() != 0; }
    float elapsed();
    int drawnPasses() const { return drawnPasses_.load(); }

    // The application's screen capture drawn under the display.
    static void setScreenCaptureDrawer(void (*drawer)(vexa::CGraphicsDevice*));

private:
    bool waitForDrawer();
    void activateFresh();
    std::mutex lock_;
    std::atomic<uint8_t> active_{0};
    std::atomic<uint8_t> drawing_{0};
    std::atomic<uint8_t> framePaused_{0};
    std::atomic<uint8_t> quit_{0};
    float elapsed_ = 0;
    int64_t lastTime_ = 0;
    uint8_t drawStarted_ = 0;
    std::unique_ptr<platform::CriticalSection> drawSection_;
    std::atomic<int> drawnPasses_{0};
};

}  // namespace brisal
