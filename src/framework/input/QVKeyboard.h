#pragma once
// The framework keyboard: a plain snapshot of the 256 key states (indexed by
// scan code, high bit = down) and which keys went down at the last poll.
// The assignment tables and the key-assign queries read it.
#include <cstdint>
#include <memory>

namespace platform {
class InputApi;
class InputDevice;
}  // namespace platform

namespace brisal {

class QVKeyboard {
public:
    QVKeyboard();
    ~QVKeyboard();
    QVKeyboard(const QVKeyboard&) = delete;
    QVKeyboard& operator=(const QVKeyboard&) = delete;

    // Opens the system keyboard; the device is acquired at the first poll.
    bool open(platform::InputApi* api, uintptr_t window, uint32_t cooperativeFlags);
    void close();
    // A failed read zeroes the state, so no key reads as held after the
    // window loses the focus.
    bool poll();

    bool isDown(uint32_t scanCode) const { return scanCode < 256 && state_[scanCode] >= 0x80; }
    bool isPressed(uint32_t scanCode) const { return scanCode < 256 && pressed_[scanCode] != 0; }

private:
    std::unique_ptr<platform::InputDevice> device_;
    uint8_t state_[256] = {};
    uint8_t pressed_[256] = {};
};

}  // namespace brisal
