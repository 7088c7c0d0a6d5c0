#include "engine/input/CMouseDevice.h"

#include <algorithm>

#include "engine/core/SystemLock.h"
#include "engine/input/DeviceList.h"

namespace vexa {

namespace {

DeviceList<CMouseDevice, CMouseDevice::kMaxMice> g_mice;

bool idle(const platform::MouseState& s) {
    return s.x == 0 && s.y == 0 && s.z == 0 && s.buttons[0] < 0x80 && s.buttons[1] < 0x80 &&
           s.buttons[2] < 0x80;
}

}  // namespace

CMouseDevice::CMouseDevice(std::unique_ptr<platform::InputDevice> device) : device_(std::move(device)) {
    instanceGuid_ = device_->info().instance;
    productGuid_ = device_->info().product;
}

CMouseDevice::~CMouseDevice() = default;

CMouseDevice* CMouseDevice::CreateMouse(int32_t x, int32_t y, int32_t width, int32_t height,
                                        const InputCreateRecord& record) {
    CSystemLockGuard guard(SystemLockKind::Reference);
    if (record.api == nullptr || g_mice.full()) return nullptr;
    std::unique_ptr<platform::InputDevice> device;
    for (const platform::InputDeviceInfo& info :
         platform::enumerateInputDevices(platform::kDeviceTypeMouse)) {
        if (g_mice.isOpen(info)) continue;
        device = platform::createInputDevice(info.instance);
        if (device == nullptr) continue;
        if (device->getCapabilities()) break;
        device.reset();
    }
    if (device == nullptr) return nullptr;
    if (device->setDataFormat(platform::InputDataFormat::kMouse) != platform::kInputOk ||
        device->setCooperativeLevel(record.window, record.cooperativeFlags) != platform::kInputOk ||
        device->setRelativeAxes(true) != platform::kInputOk) {
        return nullptr;
    }
    auto* mouse = new CMouseDevice(std::move(device));
    mouse->rect_ = MouseRect{x, y, x + width, y + height};
    mouse->SetCursorPosition(x + width / 2, y + height / 2);
    g_mice.add(mouse);
    mouse->device_->acquire();
    return mouse;
}

CMouseDevice* CMouseDevice::FindMouse(int32_t slotIndex) {
    CSystemLockGuard guard(SystemLockKind::Reference);
    return g_mice.find(slotIndex);
}

std::int32_t CMouseDevice::Release() { return LockedRelease(this); }

void CMouseDevice::Destroy() {
    {
        CSystemLockGuard guard(SystemLockKind::Reference);
        device_->unacquire();
        device_.reset();
        g_mice.remove(this);
    }
    this->~CMouseDevice();
    ::operator delete(static_cast<void*>(this));
}

void CMouseDevice::SetCursorPosition(int32_t x, int32_t y) {
    cursorX_ = std::clamp(x, rect_.left, std::max(rect_.left, rect_.right));
    cursorY_ = std::clamp(y, rect_.top, std::max(rect_.top, rect_.bottom));
}

void CMouseDevice::ApplyMove() {
    if (cursorX_ + state_.x > rect_.right) state_.x = rect_.right - cursorX_;
    if (cursorX_ + state_.x < rect_.left) state_.x = rect_.left - cursorX_;
    if (cursorY_ + state_.y > rect_.bottom) state_.y = rect_.bottom - cursorY_;
    if (cursorY_ + state_.y < rect_.top) state_.y = rect_.top - cursorY_;
    cursorX_ += state_.x;
    cursorY_ += state_.y;
}

bool CMouseDevice::Poll() {
    const bool savedRead = read_;
    const platform::MouseState saved = state_;
    const int32_t polled = device_->poll();
    read_ = polled == platform::kInputOk || polled == platform::kInputNoEffect;
    if (polled == platform::kInputOk || !idle(saved)) {
        read_ = device_->getState(&state_) == platform::kInputOk;
    } else if (polled == platform::kInputNoEffect) {
        // Nothing new and nothing moving: a read is only worth keeping when it
        // brings something.
        platform::MouseState fresh{};
        read_ = device_->getState(&fresh) == platform::kInputOk && !idle(fresh);
        if (read_) state_ = fresh;
    }
    if (read_) {
        prevRead_ = savedRead;
        prevState_ = saved;
        ApplyMove();
        return true;
    }
    device_->acquire();
    return false;
}

}  // namespace vexa
