#include "support/ScriptedInput.h"

ScriptedInput::ScriptedInput(std::function<void()> frame) : frame_(std::move(frame)) {
    platform::input_script::reset();
}

ScriptedInput::~ScriptedInput() { platform::input_script::reset(); }

void ScriptedInput::apply(uint32_t user) {
    if (user < platform::kXInputUserCount)
        platform::input_script::setXInputPad(user, plugged_[user], pads_[user]);
}

void ScriptedInput::plugXInputPad(uint32_t user) {
    if (user >= platform::kXInputUserCount) return;
    plugged_[user] = true;
    pads_[user] = {};
    apply(user);
}

void ScriptedInput::unplugXInputPad(uint32_t user) {
    if (user >= platform::kXInputUserCount) return;
    plugged_[user] = false;
    apply(user);
}

platform::Guid ScriptedInput::plugDirectPad(uint32_t productWord) {
    platform::InputDeviceInfo info;
    info.product = platform::input_script::makeGuid(productWord, 0);
    info.type = platform::kDeviceTypeGamepad;
    info.name = "pad";
    return platform::input_script::plug(info);
}

platform::Guid ScriptedInput::plugKeyboard(uint8_t subtype) {
    platform::InputDeviceInfo info;
    info.product = platform::input_script::makeGuid(0x6F1D2B61u, 0);
    info.type = platform::kDeviceTypeKeyboard;
    info.subtype = subtype;
    info.name = "keyboard";
    return platform::input_script::plug(info);
}

platform::Guid ScriptedInput::plugMouse() {
    platform::InputDeviceInfo info;
    info.product = platform::input_script::makeGuid(0x6F1D2B62u, 0);
    info.type = platform::kDeviceTypeMouse;
    info.name = "mouse";
    return platform::input_script::plug(info);
}

void ScriptedInput::hold(uint16_t buttons, uint32_t user) {
    if (user >= platform::kXInputUserCount) return;
    pads_[user].buttons |= buttons;
    apply(user);
}

void ScriptedInput::release(uint16_t buttons, uint32_t user) {
    if (user >= platform::kXInputUserCount) return;
    pads_[user].buttons &= static_cast<uint16_t>(~buttons);
    apply(user);
}

void ScriptedInput::tap(uint16_t buttons, uint32_t user) {
    hold(buttons, user);
    step();
    release(buttons, user);
}

void ScriptedInput::setTriggers(uint8_t left, uint8_t right, uint32_t user) {
    if (user >= platform::kXInputUserCount) return;
    pads_[user].leftTrigger = left;
    pads_[user].rightTrigger = right;
    apply(user);
}

void ScriptedInput::tiltLeft(int16_t x, int16_t y, uint32_t user) {
    if (user >= platform::kXInputUserCount) return;
    pads_[user].thumbLX = x;
    pads_[user].thumbLY = y;
    apply(user);
}

void ScriptedInput::tiltRight(int16_t x, int16_t y, uint32_t user) {
    if (user >= platform::kXInputUserCount) return;
    pads_[user].thumbRX = x;
    pads_[user].thumbRY = y;
    apply(user);
}

void ScriptedInput::setDirectPad(const platform::Guid& pad, const platform::JoyState& state) {
    platform::input_script::setJoyState(pad, state);
}

void ScriptedInput::key(const platform::Guid& keyboard, uint32_t scanCode, bool down) {
    platform::input_script::pushKeyEvent(keyboard, scanCode, down);
}

void ScriptedInput::mouseMove(const platform::Guid& mouse, int32_t dx, int32_t dy, int32_t wheel) {
    platform::input_script::addMouseMotion(mouse, dx, dy, wheel);
}

void ScriptedInput::mouseButton(const platform::Guid& mouse, int button, bool down) {
    platform::input_script::setMouseButton(mouse, button, down);
}

void ScriptedInput::step(int frames) {
    for (int i = 0; i < frames; ++i)
        if (frame_) frame_();
}
