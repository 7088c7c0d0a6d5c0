#include "engine/input/CPadDevice.h"

#include <new>

#include "engine/core/SystemLock.h"
#include "engine/input/DeviceList.h"
#include "engine/input/CPadLog.h"

namespace vexa {

namespace {

constexpr int32_t kAxisMin = -128;
constexpr int32_t kAxisMax = 127;
constexpr uint8_t kXInputTriggerThreshold = 30;
constexpr uint8_t kDown = 0x80;

// Pad list, guarded by the engine system lock.
DeviceList<CPadDevice, CPadDevice::kMaxPads> g_pads;
uint32_t g_xinputMask = 0;

void clearPadInputs(platform::JoyState* s) {
    for (uint8_t& b : s->buttons) b = 0;
    s->x = s->y = s->z = s->rz = 0;
}

void dpadFromStick(platform::JoyState* s, const PadDeadBands& b) {
    if (s->y < b.yMin) s->buttons[kPadUp] = kDown;
    if (s->x > b.xMax) s->buttons[kPadRight] = kDown;
    if (s->y > b.yMax) s->buttons[kPadDown] = kDown;
    if (s->x < b.xMin) s->buttons[kPadLeft] = kDown;
}

void layoutGeneric(platform::JoyState* s, const PadDeadBands& b) { dpadFromStick(s, b); }

void layoutHat(platform::JoyState* s, const PadDeadBands&) { CPadDevice::ApplyHat(s, s->pov[0]); }

// Controllers of the 360 family over the device interface: triggers share
// the z axis and the right stick sits on the rotation axes.
void layoutXbox(platform::JoyState* s, const PadDeadBands&) {
    s->buttons[kPadLT] = s->z > 30 ? kDown : 0;
    s->buttons[kPadRT] = s->z < -30 ? kDown : 0;
    s->z = s->rx;
    s->rz = s->ry;
    s->rx = 0;
    s->ry = 0;
    CPadDevice::ApplyHat(s, s->pov[0]);
}

void layoutSwapZ(platform::JoyState* s, const PadDeadBands&) {
    const int32_t z = s->z;
    s->z = s->rz;
    s->rz = z;
    CPadDevice::ApplyHat(s, s->pov[0]);
}

void layoutSlider(platform::JoyState* s, const PadDeadBands& b) {
    s->z = s->rz;
    s->rz = s->slider[0];
    dpadFromStick(s, b);
}

void layoutRawDpad(platform::JoyState* s, const PadDeadBands&) {
    const uint8_t up = s->buttons[4], right = s->buttons[5], down = s->buttons[6], left = s->buttons[7];
    s->buttons[kPadUp] = up;
    s->buttons[kPadRight] = right;
    s->buttons[kPadDown] = down;
    s->buttons[kPadLeft] = left;
}

}  // namespace

CPadDevice::CPadDevice(std::unique_ptr<platform::InputDevice> device, int32_t xinputUser)
    : device_(std::move(device)), xinputUser_(xinputUser) {
    if (device_ != nullptr) {
        instanceGuid_ = device_->info().instance;
        productGuid_ = device_->info().product;
    }
    for (uint32_t& p : state_.pov) p = 0xFFFFFFFFu;
    prevState_ = state_;
}

CPadDevice::~CPadDevice() = default;

void CPadDevice::ApplyHat(platform::JoyState* s, uint32_t pov) {
    if ((pov & 0xFFFFu) == 0xFFFFu) return;
    const uint32_t p = pov >= 35999 ? 35999 : pov;
    if (!(p >= 4501 && p <= 31499)) s->buttons[kPadUp] = kDown;
    if (p >= 4500 && p <= 13500) s->buttons[kPadRight] = kDown;
    if (p >= 13500 && p <= 22500) s->buttons[kPadDown] = kDown;
    if (p >= 22500 && p <= 31500) s->buttons[kPadLeft] = kDown;
}

CPadDevice::LayoutFunc CPadDevice::DefaultLayoutFor(uint32_t productWord) {
    switch (productWord) {
        case 0x0268054Cu:
            return &layoutRawDpad;
        case 0x028E045Eu:
        case 0x02A1045Eu:
        case 0x02FF045Eu:
            return &layoutXbox;
        case 0x03088888u:
            return &layoutSwapZ;
        case 0x05C4054Cu:
        case 0x09CC054Cu:
            return &layoutHat;
        case 0xA0210583u:
            return &layoutSlider;
        default:
            return &layoutGeneric;
    }
}

CPadDevice* CPadDevice::CreatePad(const PadCreateRecord& record) {
    CSystemLockGuard guard(SystemLockKind::Reference);
    if (g_pads.full()) return nullptr;

    CPadDevice* pad = nullptr;
    if (record.api != nullptr) {
        std::unique_ptr<platform::InputDevice> device;
        for (const platform::InputDeviceInfo& info : platform::enumerateInputDevices(0)) {
            if (info.type != platform::kDeviceTypeJoystick && info.type != platform::kDeviceTypeGamepad)
                continue;
            if (g_pads.isOpen(info)) continue;
            device = platform::createInputDevice(info.instance);
            if (device == nullptr) continue;
            if (device->getCapabilities()) break;
            device.reset();
        }
        if (device == nullptr) return nullptr;
        if (device->setDataFormat(platform::InputDataFormat::kJoystick) != platform::kInputOk ||
            device->setCooperativeLevel(record.window, record.cooperativeFlags) != platform::kInputOk ||
            device->setAxisRange(kAxisMin, kAxisMax) != platform::kInputOk ||
            device->setRelativeAxes(false) != platform::kInputOk) {
            return nullptr;
        }
        const uint32_t productWord = device->info().product.data1;
        pad = new CPadDevice(std::move(device), -1);
        pad->layout_ = DefaultLayoutFor(productWord);
        pad->device_->acquire();
    } else {
        int32_t user = -1;
        for (uint32_t u = 0; u < platform::kXInputUserCount; ++u) {
            if ((g_xinputMask & (1u << u)) == 0) {
                user = static_cast<int32_t>(u);
                break;
            }
        }
        if (user < 0) return nullptr;
        // Only the lowest free user is tried: a controller on a later user is
        // found once the lower ones are taken.
        platform::XInputGamepad probe{};
        if (platform::xinputGetState(static_cast<uint32_t>(user), &probe) == platform::kXInputNotConnected) {
            return nullptr;
        }
        pad = new CPadDevice(nullptr, user);
        g_xinputMask |= 1u << user;
    }
    g_pads.add(pad);
    return pad;
}

CPadDevice* CPadDevice::FindPad(int32_t slotIndex) {
    CSystemLockGuard guard(SystemLockKind::Reference);
    return g_pads.find(slotIndex);
}

int32_t CPadDevice::GetPadCount() {
    CSystemLockGuard guard(SystemLockKind::Reference);
    return g_pads.count();
}

std::int32_t CPadDevice::Release() { return LockedRelease(this); }

void CPadDevice::Destroy() {
    {
        CSystemLockGuard guard(SystemLockKind::Reference);
        if (device_ != nullptr) device_->unacquire();
        device_.reset();
        g_pads.remove(this);
        if (xinputUser_ >= 0) g_xinputMask &= ~(1u << xinputUser_);
    }
    this->~CPadDevice();
    ::operator delete(static_cast<void*>(this));
}

bool CPadDevice::readXInput() {
    platform::xinputSetState(static_cast<uint32_t>(xinputUser_), motorLeft_, motorRight_);
    platform::XInputGamepad pad{};
    if (platform::xinputGetState(static_cast<uint32_t>(xinputUser_), &pad) != platform::kXInputSuccess) {
        clearPadInputs(&state_);
        return false;
    }
    struct Bit {
        uint16_t mask;
        int button;
    };
    static constexpr Bit kBits[] = {
        {platform::kXInputDpadUp, kPadUp},
        {platform::kXInputDpadRight, kPadRight},
        {platform::kXInputDpadDown, kPadDown},
        {platform::kXInputDpadLeft, kPadLeft},
        {platform::kXInputBack, kPadView},
        {platform::kXInputStart, kPadMenu},
        {platform::kXInputLeftShoulder, kPadLB},
        {platform::kXInputRightShoulder, kPadRB},
        {platform::kXInputA, kPadA},
        {platform::kXInputB, kPadB},
        {platform::kXInputX, kPadX},
        {platform::kXInputY, kPadY},
        {platform::kXInputLeftThumb, kPadL3},
        {platform::kXInputRightThumb, kPadR3},
    };
    for (uint8_t& b : state_.buttons) b = 0;
    for (const Bit& bit : kBits) state_.buttons[bit.button] = (pad.buttons & bit.mask) ? kDown : 0;
    state_.buttons[kPadLT] = pad.leftTrigger > kXInputTriggerThreshold ? kDown : 0;
    state_.buttons[kPadRT] = pad.rightTrigger > kXInputTriggerThreshold ? kDown : 0;
    state_.x = pad.thumbLX >> 8;
    state_.y = ~(pad.thumbLY >> 8);
    state_.z = pad.thumbRX >> 8;
    state_.rz = ~(pad.thumbRY >> 8);
    return true;
}

bool CPadDevice::Poll() {
    prevConnected_ = connected_;
    prevState_ = state_;

    if (replay_ != nullptr && replay_->hasStream()) {
        PadRecord record;
        connected_ = replay_->replay(static_cast<uint32_t>(slotIndex_), &record);
        if (connected_) decodePadRecord(record, &state_);
    } else if (device_ != nullptr) {
        const int32_t polled = device_->poll();
        connected_ = (polled == platform::kInputOk || polled == platform::kInputNoEffect) &&
                     device_->getState(&state_) == platform::kInputOk;
        if (connected_) {
            if (layout_ != nullptr) layout_(&state_, bands_);
        } else {
            device_->acquire();
        }
    } else {
        connected_ = readXInput();
    }

    if (connected_ && capture_ != nullptr && capture_->hasStream()) {
        capture_->capture(static_cast<uint32_t>(slotIndex_), encodePadRecord(state_, bands_));
    }
    return connected_;
}

}  // namespace vexa
