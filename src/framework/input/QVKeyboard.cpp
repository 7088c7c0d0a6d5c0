#include "framework/input/QVKeyboard.h"

#include <cstring>

#include "platform/InputDevices.h"

namespace brisal {

QVKeyboard::QVKeyboard() = default;
QVKeyboard::~QVKeyboard() { close(); }

bool QVKeyboard::open(platform::InputApi* api, uintptr_t window, uint32_t cooperativeFlags) {
    close();
    if (api == nullptr) return false;
    device_ = platform::createSystemKeyboard();
    if (!device_) return false;
    if (device_->setDataFormat(platform::InputDataFormat::kKeyboard) != platform::kInputOk ||
        device_->setCooperativeLevel(window, cooperativeFlags) != platform::kInputOk) {
        device_.reset();
        return false;
    }
    return true;
}

void QVKeyboard::close() {
    if (device_) device_->unacquire();
    device_.reset();
    std::memset(state_, 0, sizeof state_);
    std::memset(pressed_, 0, sizeof pressed_);
}

bool QVKeyboard::poll() {
    if (!device_) return false;
    uint8_t previous[256];
    std::memcpy(previous, state_, sizeof previous);
    if (device_->acquire() < 0 || device_->getState(state_) < 0) {
        std::memset(state_, 0, sizeof state_);
        std::memset(pressed_, 0, sizeof pressed_);
        return false;
    }
    for (int k = 0; k < 256; ++k) pressed_[k] = state_[k] >= 0x80 && previous[k] < 0x80 ? 1 : 0;
    return true;
}

}  // namespace brisal
