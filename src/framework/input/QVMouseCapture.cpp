#include "framework/input/QVMouseCapture.h"

#include "engine/input/CMouseDevice.h"
#include "framework/core/QVFramework.h"
#include "framework/effect/ScreenSetting.h"
#include "framework/input/QVInputMouse.h"
#include "platform/Display.h"
#include "platform/Window.h"

namespace brisal {

QVMouseCaptureHost::~QVMouseCaptureHost() = default;
bool QVMouseCaptureHost::frameworkExists() { return QVFramework::instance() != nullptr; }
bool QVMouseCaptureHost::isPcInput() { return QVFrameworkDX11::windowSystemReady.load() != 0; }
bool QVMouseCaptureHost::isCursorClipped() { return QVFrameworkDX11::cursorCaptured.load() != 0; }
void QVMouseCaptureHost::clipCursorToWindow() { QVFrameworkDX11::captureCursor(); }
void QVMouseCaptureHost::releaseCursorClip() { QVFrameworkDX11::releaseCursor(); }
bool QVMouseCaptureHost::isFullScreen() { return ScreenSetting::getScreenMode() == 1; }

void QVMouseCaptureHost::getRenderSize(int32_t* width, int32_t* height) {
    *width = ScreenSetting::getScreenWidth();
    *height = ScreenSetting::getScreenHeight();
}

void QVMouseCaptureHost::getMonitorSize(platform::WindowObject* window, int32_t* width, int32_t* height) {
    *width = 0;
    *height = 0;
    platform::MonitorInfo info;
    if (window == nullptr ||
        !platform::getMonitorInfo(platform::monitorFromWindow(window, platform::MONITOR_DEFAULTTONEAREST), &info))
        return;
    *width = info.monitor.width();
    *height = info.monitor.height();
}

QVMouseCaptureHost* QVMouseCaptureHost::getDefault() {
    static QVMouseCaptureHost host;
    return &host;
}

namespace {
int buttonState(uint8_t previous, uint8_t present) { return Input::mouseButtonState(previous, present); }
}  // namespace

QVMouseCapture::QVMouseCapture(const Record& record, QVMouseCaptureHost* host)
    : host_(host != nullptr ? host : QVMouseCaptureHost::getDefault()), record_(record) {
    createMouse();
}

QVMouseCapture::~QVMouseCapture() {
    pending_ = false;
    host_->releaseCursorClip();
    if (mouse_ != nullptr) mouse_->Release();
}

void QVMouseCapture::createMouse() {
    platform::Rect client{};
    if (record_.window != nullptr) platform::getClientRect(record_.window, &client);
    mouse_ = vexa::CMouseDevice::CreateMouse(
        client.left, client.top, client.width(), client.height(),
        {reinterpret_cast<uintptr_t>(record_.window), record_.api, record_.cooperativeFlags});
}

void QVMouseCapture::storeRequest(const FollowRequest& request) {
    std::lock_guard<std::mutex> guard(requestLock_);
    request_ = request;
}

bool QVMouseCapture::getFollowRequest(int32_t out[4]) const {
    std::lock_guard<std::mutex> guard(requestLock_);
    out[0] = request_.x;
    out[1] = request_.y;
    out[2] = request_.dx;
    out[3] = request_.dy;
    return request_.present();
}

void QVMouseCapture::setFollowRequest(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    storeRequest(free_.load() ? FollowRequest{x, y, dx, dy} : FollowRequest{});
}

void QVMouseCapture::setFree(bool on) {
    if (mouse_ == nullptr) return;
    if (on) pending_ = false;
    if (free_.load() == on) return;
    if (!on && host_->frameworkExists() && !host_->isCursorClipped() && !enable_.load()) {
        // The switch waits for a left click inside the window.
        pending_ = true;
        return;
    }
    free_.store(on);
    if (on) {
        host_->releaseCursorClip();
        const vexa::MouseRect& r = mouse_->GetRect();
        storeRequest(FollowRequest{(r.right - r.left) / 2 + r.left, (r.bottom - r.top) / 2 + r.top, 0, 0});
    } else {
        if (record_.window != nullptr) host_->clipCursorToWindow();
        storeRequest(FollowRequest{});
    }
    enable_.store(true);
}

int QVMouseCapture::getButtonState(int button) const {
    const bool counts = (host_->isPcInput() && host_->isCursorClipped()) || (free_.load() && enable_.load());
    if (!counts || mouse_ == nullptr) return kUp;
    if (button >= 0 && button <= 2) {
        return buttonState(mouse_->GetPrevState().buttons[button], mouse_->GetState().buttons[button]);
    }
    if (button == 3) return wheel_ >= 1 ? kPressed : kUp;
    if (button == 4) return wheel_ < 0 ? kPressed : kUp;
    return kUp;
}

bool QVMouseCapture::update() {
    counter_ = (counter_ + 1) % kDeviceRetryFrames;
    if (mouse_ == nullptr) {
        if (counter_ == 0) createMouse();
        if (mouse_ == nullptr) return false;
    }

    if (pending_ && (!host_->frameworkExists() || host_->isCursorClipped() || enable_.load())) {
        const int left = buttonState(mouse_->GetPrevState().buttons[0], mouse_->GetState().buttons[0]);
        if (left == kHeld || left == kPressed) {
            pending_ = false;
            if (free_.load()) {
                free_.store(false);
                host_->clipCursorToWindow();
                enable_.store(true);
                storeRequest(FollowRequest{});
            }
        }
    }

    if (record_.window != nullptr) {
        platform::Rect client{};
        platform::getClientRect(record_.window, &client);
        mouse_->SetRect(vexa::MouseRect{client.left, client.top, client.left + client.width(),
                                        client.top + client.height()});
        if (free_.load()) platform::trackMouseEvent(record_.window, platform::TME_LEAVE);
    }

    if (!enable_.load()) {
        moveX_ = moveY_ = 0;
        wheel_ = 0;
        return false;
    }

    const bool polled = mouse_->Poll();
    if (polled) {
        FollowRequest request;
        {
            std::lock_guard<std::mutex> guard(requestLock_);
            request = request_;
        }
        if (request.present() && !centreLock_) {
            if (host_->isFullScreen()) {
                int32_t renderW = 0, renderH = 0, monitorW = 0, monitorH = 0;
                host_->getRenderSize(&renderW, &renderH);
                host_->getMonitorSize(record_.window, &monitorW, &monitorH);
                const float fx = monitorW != 0 ? static_cast<float>(renderW) / monitorW : 1.0f;
                const float fy =
                    (request.y != 0 && monitorH != 0) ? static_cast<float>(renderH) / monitorH : 1.0f;
                request.x = static_cast<int32_t>(request.x * fx);
                request.dx = static_cast<int32_t>(request.dx * fx);
                request.y = static_cast<int32_t>(request.y * fy);
                request.dy = static_cast<int32_t>(request.dy * fy);
            }
            mouse_->SetCursorPosition(request.x, request.y);
            mouse_->GetState().x = request.dx;
            mouse_->GetState().y = request.dy;
            mouse_->ApplyMove();
        }
        x_ = mouse_->GetCursorX();
        y_ = mouse_->GetCursorY();
        moveX_ = mouse_->GetState().x;
        moveY_ = mouse_->GetState().y;
        wheel_ = mouse_->GetState().z;
    } else {
        x_ = y_ = 0;
        moveX_ = moveY_ = 0;
        wheel_ = 0;
    }

    if (centreLock_) {
        const vexa::MouseRect& r = mouse_->GetRect();
        mouse_->SetCursorPosition(static_cast<int32_t>((r.right - r.left) * 0.5f + r.left),
                                  static_cast<int32_t>((r.bottom - r.top) * 0.5f + r.top));
    }
    return polled;
}

}  // namespace brisal
