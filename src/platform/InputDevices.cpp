#include "platform/InputDevices.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

namespace platform {

namespace {

struct ScriptedDevice {
    InputDeviceInfo info;
    JoyState joy{};
    MouseState mouse{};
    uint8_t keys[256] = {};
    std::deque<KeyEvent> events;
    bool fresh = false;  // new data since the last read
    uint32_t faults = 0;
};

struct XInputSlot {
    bool connected = false;
    XInputGamepad state{};
    uint16_t left = 0;
    uint16_t right = 0;
    uint32_t setCount = 0;
};

struct Registry {
    std::mutex lock;
    std::vector<ScriptedDevice> devices;
    XInputSlot slots[kXInputUserCount];
    std::vector<std::string> pnpIds;
    bool pnpFails = false;
    bool apiFails = false;
    uint16_t nextSerial = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

ScriptedDevice* find(Registry& r, const Guid& instance) {
    for (ScriptedDevice& d : r.devices)
        if (d.info.instance == instance) return &d;
    return nullptr;
}

JoyState restingJoy() {
    JoyState s{};
    for (uint32_t& p : s.pov) p = 0xFFFFFFFFu;
    return s;
}

std::unique_ptr<InputDevice> createFirstOfType(uint8_t type) {
    std::vector<InputDeviceInfo> list = enumerateInputDevices(type);
    if (list.empty()) return nullptr;
    return createInputDevice(list.front().instance);
}

}  // namespace

InputDevice::~InputDevice() = default;

int32_t InputDevice::readable() const {
    Registry& r = registry();
    const ScriptedDevice* d = find(r, info_.instance);
    if (d == nullptr) return kInputErrorInputLost;
    if (!acquired_) return kInputErrorNotAcquired;
    return kInputOk;
}

bool InputDevice::getCapabilities() {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const ScriptedDevice* d = find(r, info_.instance);
    return d != nullptr && (d->faults & input_script::kFailCapabilities) == 0;
}

int32_t InputDevice::setDataFormat(InputDataFormat format) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const ScriptedDevice* d = find(r, info_.instance);
    if (d == nullptr || (d->faults & input_script::kFailFormat) != 0) return kInputErrorFailed;
    format_ = format;
    return kInputOk;
}

int32_t InputDevice::setCooperativeLevel(uintptr_t, uint32_t flags) {
    cooperativeFlags_ = flags;
    return kInputOk;
}

int32_t InputDevice::setAxisRange(int32_t minimum, int32_t maximum) {
    axisMin_ = minimum;
    axisMax_ = maximum;
    return kInputOk;
}

int32_t InputDevice::setRelativeAxes(bool relative) {
    relative_ = relative;
    return kInputOk;
}

int32_t InputDevice::setBufferSize(uint32_t events) {
    bufferSize_ = events;
    return kInputOk;
}

int32_t InputDevice::acquire() {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const ScriptedDevice* d = find(r, info_.instance);
    if (d == nullptr || (d->faults & input_script::kFailAcquire) != 0) {
        acquired_ = false;
        return kInputErrorFailed;
    }
    acquired_ = true;
    return kInputOk;
}

int32_t InputDevice::unacquire() {
    acquired_ = false;
    return kInputOk;
}

int32_t InputDevice::poll() {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const int32_t state = readable();
    if (state != kInputOk) return state;
    ScriptedDevice* d = find(r, info_.instance);
    if ((d->faults & input_script::kFailPoll) != 0) return kInputErrorInputLost;
    return d->fresh ? kInputOk : kInputNoEffect;
}

int32_t InputDevice::getState(JoyState* out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const int32_t state = readable();
    if (state != kInputOk) return state;
    ScriptedDevice* d = find(r, info_.instance);
    if ((d->faults & input_script::kFailGetState) != 0 || format_ != InputDataFormat::kJoystick) {
        return kInputErrorFailed;
    }
    JoyState s = d->joy;
    // The device reports in the range it was given; scripts speak -128..127.
    if (axisMax_ > axisMin_) {
        for (int32_t* axis : {&s.x, &s.y, &s.z, &s.rx, &s.ry, &s.rz}) {
            *axis = std::clamp(*axis, axisMin_, axisMax_);
        }
    }
    *out = s;
    d->fresh = false;
    return kInputOk;
}

int32_t InputDevice::getState(MouseState* out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const int32_t state = readable();
    if (state != kInputOk) return state;
    ScriptedDevice* d = find(r, info_.instance);
    if ((d->faults & input_script::kFailGetState) != 0 || format_ != InputDataFormat::kMouse) {
        return kInputErrorFailed;
    }
    *out = d->mouse;
    // Motion is consumed by the read; buttons stay.
    d->mouse.x = d->mouse.y = d->mouse.z = 0;
    d->fresh = false;
    return kInputOk;
}

int32_t InputDevice::getState(uint8_t keys[256]) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const int32_t state = readable();
    if (state != kInputOk) return state;
    ScriptedDevice* d = find(r, info_.instance);
    if ((d->faults & input_script::kFailGetState) != 0 || format_ != InputDataFormat::kKeyboard) {
        return kInputErrorFailed;
    }
    std::memcpy(keys, d->keys, 256);
    return kInputOk;
}

int32_t InputDevice::getData(KeyEvent* out, uint32_t capacity, uint32_t* count) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    *count = 0;
    const int32_t state = readable();
    if (state != kInputOk) return state;
    ScriptedDevice* d = find(r, info_.instance);
    if ((d->faults & input_script::kFailGetState) != 0) return kInputErrorFailed;
    while (*count < capacity && !d->events.empty()) {
        out[(*count)++] = d->events.front();
        d->events.pop_front();
    }
    d->fresh = !d->events.empty();
    return kInputOk;
}

std::unique_ptr<InputApi> createInputApi() {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.apiFails) return nullptr;
    return std::make_unique<InputApi>();
}

std::vector<InputDeviceInfo> enumerateInputDevices(uint8_t type) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::vector<InputDeviceInfo> out;
    for (const ScriptedDevice& d : r.devices)
        if (type == 0 || d.info.type == type) out.push_back(d.info);
    return out;
}

std::unique_ptr<InputDevice> createInputDevice(const Guid& instance) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const ScriptedDevice* d = find(r, instance);
    if (d == nullptr || (d->faults & input_script::kFailCreate) != 0) return nullptr;
    return std::unique_ptr<InputDevice>(new InputDevice(d->info));
}

std::unique_ptr<InputDevice> createSystemKeyboard() { return createFirstOfType(kDeviceTypeKeyboard); }
std::unique_ptr<InputDevice> createSystemMouse() { return createFirstOfType(kDeviceTypeMouse); }

uint32_t xinputGetState(uint32_t user, XInputGamepad* out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (user >= kXInputUserCount || !r.slots[user].connected) return kXInputNotConnected;
    *out = r.slots[user].state;
    return kXInputSuccess;
}

uint32_t xinputSetState(uint32_t user, uint16_t leftMotor, uint16_t rightMotor) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (user >= kXInputUserCount) return kXInputNotConnected;
    XInputSlot& slot = r.slots[user];
    ++slot.setCount;
    if (!slot.connected) return kXInputNotConnected;
    slot.left = leftMotor;
    slot.right = rightMotor;
    return kXInputSuccess;
}

bool queryPnpDeviceIds(std::vector<std::string>* out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.pnpFails) return false;
    *out = r.pnpIds;
    return true;
}

namespace input_script {

Guid makeGuid(uint32_t data1, uint16_t serial) {
    Guid g{};
    g.data1 = data1;
    g.data2 = serial;
    g.data3 = 0x11D0;
    const uint8_t tail[8] = {0x80, 0x01, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
    std::memcpy(g.data4, tail, 8);
    return g;
}

Guid plug(const InputDeviceInfo& info) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    ScriptedDevice d;
    d.info = info;
    if (d.info.instance == Guid{}) d.info.instance = makeGuid(0x6F1D2B60u, r.nextSerial++);
    d.joy = restingJoy();
    r.devices.push_back(d);
    return d.info.instance;
}

void unplug(const Guid& instance) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.devices.erase(std::remove_if(r.devices.begin(), r.devices.end(),
                                   [&](const ScriptedDevice& d) { return d.info.instance == instance; }),
                    r.devices.end());
}

void reset() {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.devices.clear();
    for (XInputSlot& slot : r.slots) slot = XInputSlot{};
    r.pnpIds.clear();
    r.pnpFails = false;
    r.apiFails = false;
    r.nextSerial = 1;
}

void setJoyState(const Guid& instance, const JoyState& state) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (ScriptedDevice* d = find(r, instance)) {
        d->joy = state;
        d->fresh = true;
    }
}

void setKeySnapshot(const Guid& instance, const uint8_t keys[256]) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (ScriptedDevice* d = find(r, instance)) std::memcpy(d->keys, keys, 256);
}

void pushKeyEvent(const Guid& instance, uint32_t scanCode, bool pressed) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    ScriptedDevice* d = find(r, instance);
    if (d == nullptr) return;
    if (scanCode < 256) d->keys[scanCode] = pressed ? 0x80 : 0x00;
    if (d->events.size() >= kInputBufferEvents) return;
    d->events.push_back(KeyEvent{scanCode, pressed ? 0x80u : 0x00u});
    d->fresh = true;
}

void addMouseMotion(const Guid& instance, int32_t dx, int32_t dy, int32_t wheel) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (ScriptedDevice* d = find(r, instance)) {
        d->mouse.x += dx;
        d->mouse.y += dy;
        d->mouse.z += wheel;
        d->fresh = true;
    }
}

void setMouseButton(const Guid& instance, int button, bool down) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    ScriptedDevice* d = find(r, instance);
    if (d == nullptr || button < 0 || button >= 8) return;
    d->mouse.buttons[button] = down ? 0x80 : 0x00;
    d->fresh = true;
}

void setFaults(const Guid& instance, uint32_t faults) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (ScriptedDevice* d = find(r, instance)) d->faults = faults;
}

void setXInputPad(uint32_t user, bool connected, const XInputGamepad& state) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    if (user >= kXInputUserCount) return;
    r.slots[user].connected = connected;
    r.slots[user].state = state;
}

void getXInputMotors(uint32_t user, uint16_t* left, uint16_t* right) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    *left = *right = 0;
    if (user >= kXInputUserCount) return;
    *left = r.slots[user].left;
    *right = r.slots[user].right;
}

uint32_t xinputSetStateCount(uint32_t user) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return user < kXInputUserCount ? r.slots[user].setCount : 0;
}

void setPnpDeviceIds(std::vector<std::string> ids) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.pnpIds = std::move(ids);
}

void setInputApiFails(bool fails) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.apiFails = fails;
}

void setPnpQueryFails(bool fails) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.pnpFails = fails;
}

}  // namespace input_script

}  // namespace platform
