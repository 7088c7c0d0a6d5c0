#pragma once
// Scripts the player's devices for a test: plug a pad (simple controller
// slot or device-interface controller), keyboard or mouse, hold, release or
// tap buttons, tilt sticks, type keys, move the mouse, and step frames.
// Everything it plugged is forgotten when it goes out of scope.
#include <cstdint>
#include <functional>

#include "platform/InputDevices.h"

class ScriptedInput {
public:
    // `frame` runs one frame of whatever reads input (for instance the
    // input manager's update); step() calls it.
    explicit ScriptedInput(std::function<void()> frame = {});
    ~ScriptedInput();
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    // A controller on simple-controller user `user`.
    void plugXInputPad(uint32_t user = 0);
    void unplugXInputPad(uint32_t user = 0);
    // A device-interface controller; product word is PID << 16 | VID.
    platform::Guid plugDirectPad(uint32_t productWord);
    platform::Guid plugKeyboard(uint8_t subtype = 0);
    platform::Guid plugMouse();

    // Buttons of the simple controller (platform::XInputButton bits).
    void hold(uint16_t buttons, uint32_t user = 0);
    void release(uint16_t buttons, uint32_t user = 0);
    // Holds for one step, then releases.
    void tap(uint16_t buttons, uint32_t user = 0);
    void setTriggers(uint8_t left, uint8_t right, uint32_t user = 0);
    // Thumb values of the simple controller (+y is up).
    void tiltLeft(int16_t x, int16_t y, uint32_t user = 0);
    void tiltRight(int16_t x, int16_t y, uint32_t user = 0);

    // Device-interface controller state (canonical axes and raw buttons).
    void setDirectPad(const platform::Guid& pad, const platform::JoyState& state);

    // Keyboard: a press or release event (and the snapshot bit).
    void key(const platform::Guid& keyboard, uint32_t scanCode, bool down);
    void mouseMove(const platform::Guid& mouse, int32_t dx, int32_t dy, int32_t wheel = 0);
    void mouseButton(const platform::Guid& mouse, int button, bool down);

    void step(int frames = 1);

private:
    void apply(uint32_t user);

    std::function<void()> frame_;
    platform::XInputGamepad pads_[platform::kXInputUserCount] = {};
    bool plugged_[platform::kXInputUserCount] = {};
};
