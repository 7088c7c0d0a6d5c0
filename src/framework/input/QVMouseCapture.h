#pragma once
// The input manager's mouse: owns the engine mouse, switches between a free
// system cursor (the device cursor follows it) and a cursor clipped to the
// window, and publishes per frame the position, motion, wheel and button
// states. The window procedure (main thread) feeds it follow requests and
// the enable flag; the game thread reads them in update.
#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform {
struct WindowObject;
class InputApi;
}  // namespace platform

namespace vexa {
class CMouseDevice;
}

namespace brisal {

// What the capture needs of the framework and its window; the default
// answers from the running framework, tests give their own.
class QVMouseCaptureHost {
public:
    virtual ~QVMouseCaptureHost();
    virtual bool frameworkExists();
    virtual bool isPcInput();
    virtual bool isCursorClipped();
    virtual void clipCursorToWindow();
    virtual void releaseCursorClip();
    // The full-screen window (screen mode 1): the window covers its monitor
    // while the game renders at its own size, so system cursor positions
    // need scaling into render pixels.
    virtual bool isFullScreen();
    // The size the game renders at, and the size of the monitor the window
    // is on (0 x 0 when it is on none); a zero monitor size keeps the follow
    // request unscaled.
    virtual void getRenderSize(int32_t* width, int32_t* height);
    virtual void getMonitorSize(platform::WindowObject* window, int32_t* width, int32_t* height);

    static QVMouseCaptureHost* getDefault();
};

class QVMouseCapture {
public:
    struct Record {
        platform::WindowObject* window = nullptr;
        platform::InputApi* api = nullptr;
        uint32_t cooperativeFlags = 6;
    };
    enum ButtonState : int { kUp = 0, kReleased = 1, kHeld = 2, kPressed = 3 };
    static constexpr int32_t kDeviceRetryFrames = 60;

    explicit QVMouseCapture(const Record& record, QVMouseCaptureHost* host = nullptr);
    ~QVMouseCapture();
    QVMouseCapture(const QVMouseCapture&) = delete;
    QVMouseCapture& operator=(const QVMouseCapture&) = delete;

    void setFree(bool on);
    // Main thread. Stored only while free; otherwise the request is cleared.
    void setFollowRequest(int32_t x, int32_t y, int32_t dx, int32_t dy);
    void setEnable(bool on) { enable_.store(on); }
    void setCentreLock(bool on) { centreLock_ = on; }

    int getButtonState(int button) const;
    // Game thread, once per frame.
    bool update();

    bool isFree() const { return free_.load(); }
    bool isEnabled() const { return enable_.load(); }
    bool isCapturePending() const { return pending_; }
    int32_t getX() const { return x_.load(); }
    int32_t getY() const { return y_.load(); }
    int32_t getMoveX() const { return moveX_; }
    int32_t getMoveY() const { return moveY_; }
    int32_t getWheel() const { return wheel_; }
    vexa::CMouseDevice* getMouse() const { return mouse_; }
    // The request as the game thread would take it; false when none.
    bool getFollowRequest(int32_t out[4]) const;

private:
    struct FollowRequest {
        int32_t x = -1, y = -1, dx = -1, dy = -1;
        bool present() const { return !(x == -1 && y == -1 && dx == -1 && dy == -1); }
    };
    void createMouse();
    void storeRequest(const FollowRequest& request);

    QVMouseCaptureHost* host_;
    vexa::CMouseDevice* mouse_ = nullptr;
    Record record_;
    // The window procedure reads the device cursor on the main thread.
    std::atomic<int32_t> x_{0}, y_{0};
    int32_t moveX_ = 0, moveY_ = 0;
    int32_t wheel_ = 0;
    int32_t counter_ = 0;
    bool centreLock_ = true;
    std::atomic<bool> free_{false};
    std::atomic<bool> enable_{true};
    bool pending_ = false;
    mutable std::mutex requestLock_;
    FollowRequest request_;
};

}  // namespace brisal
