#pragma once
// Input device stand-in: a list of attached keyboards, mice and game
// controllers that the engine enumerates, opens, acquires and reads, four
// pad slots of the simple controller interface with their motors, and the
// plug-and-play device-identity list the pad code consults. Everything is
// scripted: tests plug devices, set their states, queue key events and
// mouse motion, and make creation, acquisition or polling fail.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Guid.h"

namespace platform {

// Result codes of the device operations (numbers as the program knows them).
enum InputResult : int32_t {
    kInputOk = 0,
    kInputNoEffect = 1,
    kInputErrorNotAcquired = static_cast<int32_t>(0x8007000Cu),
    kInputErrorInputLost = static_cast<int32_t>(0x8007001Eu),
    kInputErrorFailed = static_cast<int32_t>(0x80004005u),
};

// Device type bytes of the enumeration.
constexpr uint8_t kDeviceTypeMouse = 18;
constexpr uint8_t kDeviceTypeKeyboard = 19;
constexpr uint8_t kDeviceTypeJoystick = 20;
constexpr uint8_t kDeviceTypeGamepad = 21;
// Keyboard subtype of the Japanese 106-key layout.
constexpr uint8_t kKeyboardSubtypeJapanese106 = 10;

// Buffered events a device holds between reads.
constexpr std::size_t kInputBufferEvents = 62;

struct JoyState {
    int32_t x, y, z, rx, ry, rz;
    int32_t slider[2];
    uint32_t pov[4];  // hundredths of a degree; 0xFFFFFFFF centred
    uint8_t buttons[128];
};

struct MouseState {
    int32_t x, y, z;  // motion and wheel since the last read
    uint8_t buttons[8];
};

struct KeyEvent {
    uint32_t scanCode;
    uint32_t data;  // bit 7 set: pressed
};

struct InputDeviceInfo {
    Guid instance{};
    Guid product{};  // data1: vendor id in the low word, product id in the high word
    uint8_t type = 0;
    uint8_t subtype = 0;
    std::string name;
};

enum class InputDataFormat { kNone, kJoystick, kKeyboard, kMouse };

// One opened device. Reads go to the scripted device with the same instance
// GUID; once that device is unplugged they fail as lost input.
class InputDevice {
public:
    ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    const InputDeviceInfo& info() const { return info_; }
    bool getCapabilities();
    int32_t setDataFormat(InputDataFormat format);
    int32_t setCooperativeLevel(uintptr_t window, uint32_t flags);
    int32_t setAxisRange(int32_t minimum, int32_t maximum);
    int32_t setRelativeAxes(bool relative);
    int32_t setBufferSize(uint32_t events);
    int32_t acquire();
    int32_t unacquire();
    // kInputOk when new data is waiting, kInputNoEffect when none.
    int32_t poll();
    int32_t getState(JoyState* out);
    int32_t getState(MouseState* out);
    int32_t getState(uint8_t keys[256]);
    // Up to `capacity` buffered key events, oldest first.
    int32_t getData(KeyEvent* out, uint32_t capacity, uint32_t* count);

    bool isAcquired() const { return acquired_; }
    uint32_t cooperativeFlags() const { return cooperativeFlags_; }
    int32_t axisMinimum() const { return axisMin_; }
    int32_t axisMaximum() const { return axisMax_; }
    uint32_t bufferSize() const { return bufferSize_; }

private:
    friend std::unique_ptr<InputDevice> createInputDevice(const Guid& instance);
    explicit InputDevice(InputDeviceInfo info) : info_(std::move(info)) {}
    int32_t readable() const;

    InputDeviceInfo info_;
    InputDataFormat format_ = InputDataFormat::kNone;
    uint32_t cooperativeFlags_ = 0;
    int32_t axisMin_ = 0;
    int32_t axisMax_ = 0;
    bool relative_ = false;
    uint32_t bufferSize_ = 0;
    bool acquired_ = false;
};

// The device interface the devices are opened through; creating it can be
// made to fail, which leaves only the simple controller slots usable.
class InputApi {
public:
    InputApi() = default;
};
std::unique_ptr<InputApi> createInputApi();

// Attached devices of a type (0 = every type), in plug order.
std::vector<InputDeviceInfo> enumerateInputDevices(uint8_t type);
// Null when no such device is attached or creation is made to fail.
std::unique_ptr<InputDevice> createInputDevice(const Guid& instance);
// The system keyboard and mouse: the first attached device of that type.
std::unique_ptr<InputDevice> createSystemKeyboard();
std::unique_ptr<InputDevice> createSystemMouse();

// ---- simple controller slots (users 0..3)
constexpr uint32_t kXInputSuccess = 0;
constexpr uint32_t kXInputNotConnected = 1167;
constexpr uint32_t kXInputUserCount = 4;

struct XInputGamepad {
    uint16_t buttons;
    uint8_t leftTrigger;
    uint8_t rightTrigger;
    int16_t thumbLX, thumbLY, thumbRX, thumbRY;
};

// Button bits of XInputGamepad::buttons.
enum XInputButton : uint16_t {
    kXInputDpadUp = 0x0001,
    kXInputDpadDown = 0x0002,
    kXInputDpadLeft = 0x0004,
    kXInputDpadRight = 0x0008,
    kXInputStart = 0x0010,
    kXInputBack = 0x0020,
    kXInputLeftThumb = 0x0040,
    kXInputRightThumb = 0x0080,
    kXInputLeftShoulder = 0x0100,
    kXInputRightShoulder = 0x0200,
    kXInputA = 0x1000,
    kXInputB = 0x2000,
    kXInputX = 0x4000,
    kXInputY = 0x8000,
};

uint32_t xinputGetState(uint32_t user, XInputGamepad* out);
uint32_t xinputSetState(uint32_t user, uint16_t leftMotor, uint16_t rightMotor);

// Plug-and-play DeviceID strings; false when the query fails.
bool queryPnpDeviceIds(std::vector<std::string>* out);

// ---- test controls
namespace input_script {

// Adds an attached device; a zero instance GUID gets a fresh one. Returns
// the instance GUID.
Guid plug(const InputDeviceInfo& info);
void unplug(const Guid& instance);
// Forgets every device, slot, fault and identity list.
void reset();

void setJoyState(const Guid& instance, const JoyState& state);
// The 256-byte snapshot a keyboard reads; also the events' key states.
void setKeySnapshot(const Guid& instance, const uint8_t keys[256]);
// Queues a buffered event; keeps the snapshot in step. Events beyond the
// buffer are lost, as on the real device.
void pushKeyEvent(const Guid& instance, uint32_t scanCode, bool pressed);
void addMouseMotion(const Guid& instance, int32_t dx, int32_t dy, int32_t wheel);
void setMouseButton(const Guid& instance, int button, bool down);

enum Fault : uint32_t {
    kFailCreate = 1u << 0,
    kFailCapabilities = 1u << 1,
    kFailAcquire = 1u << 2,
    kFailPoll = 1u << 3,
    kFailGetState = 1u << 4,
    kFailFormat = 1u << 5,
};
void setFaults(const Guid& instance, uint32_t faults);

// Simple controller slots.
void setXInputPad(uint32_t user, bool connected, const XInputGamepad& state = {});
void getXInputMotors(uint32_t user, uint16_t* left, uint16_t* right);
uint32_t xinputSetStateCount(uint32_t user);

void setInputApiFails(bool fails);
void setPnpDeviceIds(std::vector<std::string> ids);
void setPnpQueryFails(bool fails);

// A fresh instance GUID for a device of the given product word.
Guid makeGuid(uint32_t data1, uint16_t serial);

}  // namespace input_script

}  // namespace platform
