#include "framework/input/QVInputMouse.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/CResource.h"
#include "engine/input/CMouseDevice.h"

namespace brisal::Input {

namespace {
int32_t g_mouseType = 0;
bool g_mouseTypeChanged = false;
float g_hoverTime = 0.0f;
constexpr float kHoverSeconds = 3.0f;
constexpr int32_t kVirtualMargin = 32;
}  // namespace

int mouseButtonState(uint8_t previous, uint8_t present) {
    const bool was = previous >= 0x80;
    const bool is = present >= 0x80;
    if (was) return is ? 2 : 1;
    return is ? 3 : 0;
}

Mouse::~Mouse() = default;

bool Mouse::setMouseType(int32_t type) {
    if (type == g_mouseType) return false;
    g_mouseType = type;
    g_mouseTypeChanged = true;
    return true;
}

int32_t Mouse::getMouseType() { return g_mouseType; }

bool Mouse::takeMouseTypeChanged() {
    const bool changed = g_mouseTypeChanged;
    g_mouseTypeChanged = false;
    return changed;
}

bool Mouse::updateHover(float dt, bool moved) {
    if (moved) {
        g_hoverTime = 0.0f;
        return false;
    }
    g_hoverTime += dt;
    return g_hoverTime > kHoverSeconds;
}

void Mouse::resetHover() { g_hoverTime = 0.0f; }

Mouse* Mouse::create(platform::InputApi* api, uintptr_t window, const int32_t clientRect[4]) {
    if (api != nullptr) {
        if (vexa::CMouseDevice* device = vexa::CMouseDevice::CreateMouse(
                clientRect[0], clientRect[1], clientRect[2], clientRect[3], {window, api, 6}))
            return new detail::StandardMouse(device, clientRect);
    }
    return new detail::VirtualMouse(clientRect);
}

namespace detail {

VirtualMouse::VirtualMouse(const int32_t clientRect[4]) {
    rect_[0] = clientRect[0];
    rect_[1] = clientRect[1];
    rect_[2] = std::max(clientRect[2] - kVirtualMargin, 0);
    rect_[3] = std::max(clientRect[3] - kVirtualMargin, 0);
}

void VirtualMouse::getMove(int32_t* dx, int32_t* dy, int32_t* wheel, int32_t* extra) {
    if (dx) *dx = x_ - prevX_;
    if (dy) *dy = y_ - prevY_;
    if (wheel) *wheel = wheel_;
    if (extra) *extra = 0;
}

void VirtualMouse::getRect(int32_t out[4]) { std::copy(rect_, rect_ + 4, out); }

void VirtualMouse::getPosition(int32_t* x, int32_t* y) {
    if (x) *x = x_;
    if (y) *y = y_;
}

void VirtualMouse::setPosition(int32_t x, int32_t y) {
    prevX_ = x_;
    prevY_ = y_;
    x_ = std::clamp(x, rect_[0], rect_[0] + rect_[2]);
    y_ = std::clamp(y, rect_[1], rect_[1] + rect_[3]);
}

StandardMouse::StandardMouse(vexa::CMouseDevice* device, const int32_t clientRect[4])
    : Mouse(device), virtual_(clientRect) {
    if (device == nullptr) {
        vexa::ReportAssertion("Input\\detail\\StandardMouse", __LINE__,
                              "brisal::Input::detail::StandardMouse::StandardMouse");
        return;
    }
    const vexa::MouseRect& r = device->GetRect();
    device->SetCursorPosition(std::clamp(device->GetCursorX(), r.left, r.right),
                              std::clamp(device->GetCursorY(), r.top, r.bottom));
    x_ = prevX_ = requestX_ = device->GetCursorX();
    y_ = prevY_ = requestY_ = device->GetCursorY();
}

StandardMouse::~StandardMouse() {
    if (device_ != nullptr) vexa::CResource::LockedRelease(device_);
}

bool StandardMouse::update() {
    prevX_ = x_;
    prevY_ = y_;
    x_ = requestX_;
    y_ = requestY_;
    if (device_ == nullptr) return false;
    const bool polled = device_->Poll();
    std::copy(buttons_, buttons_ + 3, prevButtons_);
    std::copy(device_->GetState().buttons, device_->GetState().buttons + 3, buttons_);
    const vexa::MouseRect& r = device_->GetRect();
    x_ = std::clamp(x_, 0, std::max(r.right - r.left, 0));
    y_ = std::clamp(y_, 0, std::max(r.bottom - r.top, 0));
    return polled;
}

int StandardMouse::getButton(int button) {
    if (button < 0 || button > 2) return 0;
    return mouseButtonState(prevButtons_[button], buttons_[button]);
}

void StandardMouse::copyStateToDevice() {
    if (device_ == nullptr) return;
    platform::MouseState& state = device_->GetState();
    for (int b = 0; b < 3; ++b) {
        const int s = getButton(b);
        state.buttons[b] = (s == 2 || s == 3) ? 0x80 : 0;
    }
    state.x = x_ - prevX_;
    state.y = y_ - prevY_;
}

void StandardMouse::getMove(int32_t* dx, int32_t* dy, int32_t* wheel, int32_t* extra) {
    if (wheel) *wheel = device_ ? device_->GetState().z : 0;
    if (dx) *dx = x_ - prevX_;
    if (dy) *dy = y_ - prevY_;
    if (extra) *extra = 0;
}

void StandardMouse::getRect(int32_t out[4]) {
    if (device_ == nullptr) {
        std::fill(out, out + 4, 0);
        return;
    }
    const vexa::MouseRect& r = device_->GetRect();
    out[0] = r.left;
    out[1] = r.top;
    out[2] = r.right - r.left;
    out[3] = r.bottom - r.top;
}

void StandardMouse::getPosition(int32_t* x, int32_t* y) {
    if (x) *x = x_;
    if (y) *y = y_;
}

void StandardMouse::setPosition(int32_t x, int32_t y) {
    requestX_ = x;
    requestY_ = y;
    virtual_.setPosition(x, y);
}

int32_t StandardMouse::getDeviceIndex() { return device_ ? device_->GetSlotIndex() : -1; }

}  // namespace detail

}  // namespace brisal::Input
