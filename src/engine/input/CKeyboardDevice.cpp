#include "engine/input/CKeyboardDevice.h"

#include "engine/core/SystemLock.h"
#include "engine/input/DeviceList.h"

namespace vexa {

namespace {

constexpr uint16_t N = CKeyboardDevice::kNoCharacterBit;
constexpr uint32_t kQueueLimit = 61;

// Scan code -> HID keyboard usage of a standard keyboard (0: no usage).
// Layout-dependent and lock-dependent codes are settled in ScanCodeToKeyCode.
constexpr uint16_t kUsage[256] = {
    /*0x00*/ 0,
    N | 0x29,
    0x1E,
    0x1F,
    0x20,
    0x21,
    0x22,
    0x23,
    0x24,
    0x25,
    0x26,
    0x27,
    0x2D,
    0x2E,
    0x2A,
    0x2B,
    /*0x10*/ 0x14,
    0x1A,
    0x08,
    0x15,
    0x17,
    0x1C,
    0x18,
    0x0C,
    0x12,
    0x13,
    0x2F,
    0x30,
    0x28,
    0,
    0x04,
    0x16,
    /*0x20*/ 0x07,
    0x09,
    0x0A,
    0x0B,
    0x0D,
    0x0E,
    0x0F,
    0x33,
    0x34,
    0x35,
    0,
    0x31,
    0x1D,
    0x1B,
    0x06,
    0x19,
    /*0x30*/ 0x05,
    0x11,
    0x10,
    0x36,
    0x37,
    0x38,
    0,
    0x55,
    0,
    0x2C,
    N | 0x39,
    N | 0x3A,
    N | 0x3B,
    N | 0x3C,
    N | 0x3D,
    N | 0x3E,
    /*0x40*/ N | 0x3F,
    N | 0x40,
    N | 0x41,
    N | 0x42,
    N | 0x43,
    N | 0x53,
    N | 0x47,
    0x5F,
    0x60,
    0x61,
    0x56,
    0x5C,
    0x5D,
    0x5E,
    0x57,
    0x59,
    /*0x50*/ 0x5A,
    0x5B,
    0x62,
    0x63,
    0,
    0,
    0x64,
    N | 0x44,
    N | 0x45,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    /*0x60*/ 0,
    0,
    0,
    0,
    N | 0x68,
    N | 0x69,
    N | 0x6A,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    /*0x70*/ 0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    /*0x80*/ 0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0x67,
    0,
    0,
    /*0x90*/ 0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0x58,
    0,
    0,
    0,
    /*0xA0*/ 0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    /*0xB0*/ 0,
    0,
    0,
    0x85,
    0,
    0x54,
    0,
    N | 0x46,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    /*0xC0*/ 0,
    0,
    0,
    0,
    0,
    N | 0x48,
    0,
    N | 0x4A,
    N | 0x52,
    N | 0x4B,
    0,
    N | 0x50,
    0,
    N | 0x4F,
    0,
    N | 0x4D,
    /*0xD0*/ N | 0x51,
    N | 0x4E,
    N | 0x49,
    N | 0x4C,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    N | 0x65,
    0,
    0,
};

struct ScanBit {
    uint32_t scanCode;
    uint32_t bit;
};

constexpr ScanBit kModifiers[] = {
    {29, CKeyboardDevice::kModLeftCtrl},   {42, CKeyboardDevice::kModLeftShift},
    {56, CKeyboardDevice::kModLeftAlt},    {219, CKeyboardDevice::kModLeftWin},
    {157, CKeyboardDevice::kModRightCtrl}, {54, CKeyboardDevice::kModRightShift},
    {184, CKeyboardDevice::kModRightAlt},  {220, CKeyboardDevice::kModRightWin},
};

constexpr ScanBit kLocks[] = {
    {58, CKeyboardDevice::kLockCaps},
    {69, CKeyboardDevice::kLockNum},
    {70, CKeyboardDevice::kLockScroll},
    {210, CKeyboardDevice::kLockInsert},
};

bool isKeypadDigit(uint32_t scanCode) {
    return (scanCode >= 71 && scanCode <= 73) || (scanCode >= 75 && scanCode <= 77) ||
           (scanCode >= 79 && scanCode <= 83);
}

// Usage -> {plain, shifted} punctuation.
struct Punct {
    uint8_t usage;
    uint8_t plain;
    uint8_t shifted;
};

constexpr Punct kPunctUs[] = {
    {45, 0x2D, 0x5F}, {46, 0x3D, 0x2B}, {47, 0x5B, 0x7B}, {48, 0x5D, 0x7D},
    {49, 0x5C, 0x7C}, {51, 0x3B, 0x3A}, {52, 0x27, 0x22}, {53, 0x60, 0x7E},
    {54, 0x2C, 0x3C}, {55, 0x2E, 0x3E}, {56, 0x2F, 0x3F},
};
constexpr Punct kPunctJp[] = {
    {45, 0x2D, 0x3D}, {46, 0x5E, 0x7E}, {47, 0x40, 0x60},  {48, 0x5B, 0x7B},
    {50, 0x5D, 0x7D}, {51, 0x3B, 0x2B}, {52, 0x3A, 0x2A},  {54, 0x2C, 0x3C},
    {55, 0x2E, 0x3E}, {56, 0x2F, 0x3F}, {135, 0x5C, 0x7C}, {137, 0x5C, 0x5F},
};
constexpr uint8_t kShiftedDigitsUs[10] = {0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28, 0x29};
constexpr uint8_t kShiftedDigitsJp[10] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0};
constexpr uint8_t kKeypadChars[16] = {0x2F, 0x2A, 0x2D, 0x2B, 0x0A, 0x31, 0x32, 0x33,
                                      0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x30, 0x2E};

// Keyboard list, guarded by the engine system lock.
DeviceList<CKeyboardDevice, CKeyboardDevice::kMaxKeyboards> g_keyboards;

}  // namespace

uint16_t CKeyboardDevice::ScanCodeToKeyCode(uint32_t scanCode, uint32_t subtype, uint32_t lockBits) {
    if (scanCode >= 256) return 0;
    for (const ScanBit& m : kModifiers)
        if (m.scanCode == scanCode) return 0;
    const bool japanese = subtype == platform::kKeyboardSubtypeJapanese106;
    switch (scanCode) {
        case 11:
            return japanese ? 0x8027 : 39;
        case 26:
            return japanese ? 48 : 47;
        case 27:
            return japanese ? 50 : 48;
        case 43:
            return japanese ? 135 : 49;
        case 112:
            return 0x8088;
        case 121:
            return 0x808A;
        case 123:
            return 0x808B;
        case 125:
            return 137;
        case 144:
            return 46;
        case 145:
            return 47;
        case 146:
            return 52;
        case 148:
            return 0x8035;
        default:
            break;
    }
    uint16_t code = kUsage[scanCode];
    if (code != 0 && isKeypadDigit(scanCode) && (lockBits & kLockNum) != 0) code |= kNoCharacterBit;
    return code;
}

CKeyboardDevice::CKeyboardDevice(std::unique_ptr<platform::InputDevice> device, uint32_t subtype,
                                 uint32_t lockBits)
    : device_(std::move(device)), subtype_(subtype), locks_(lockBits) {
    instanceGuid_ = device_->info().instance;
    productGuid_ = device_->info().product;
}

CKeyboardDevice::~CKeyboardDevice() = default;

CKeyboardDevice* CKeyboardDevice::CreateKeyboard(uint32_t lockBits, const InputCreateRecord& record) {
    CSystemLockGuard guard(SystemLockKind::Reference);
    if (record.api == nullptr || g_keyboards.full()) return nullptr;
    std::unique_ptr<platform::InputDevice> device;
    uint32_t subtype = 0;
    for (const platform::InputDeviceInfo& info :
         platform::enumerateInputDevices(platform::kDeviceTypeKeyboard)) {
        if (g_keyboards.isOpen(info)) continue;
        device = platform::createInputDevice(info.instance);
        if (device == nullptr) continue;
        if (device->getCapabilities()) {
            subtype = info.subtype;
            break;
        }
        device.reset();
    }
    if (device == nullptr) return nullptr;
    if (device->setDataFormat(platform::InputDataFormat::kKeyboard) != platform::kInputOk ||
        device->setCooperativeLevel(record.window, record.cooperativeFlags) != platform::kInputOk ||
        device->setBufferSize(kQueueSize) != platform::kInputOk) {
        return nullptr;
    }
    auto* keyboard = new CKeyboardDevice(std::move(device), subtype, lockBits);
    g_keyboards.add(keyboard);
    keyboard->device_->acquire();
    return keyboard;
}

CKeyboardDevice* CKeyboardDevice::FindKeyboard(int32_t slotIndex) {
    CSystemLockGuard guard(SystemLockKind::Reference);
    return g_keyboards.find(slotIndex);
}

std::int32_t CKeyboardDevice::Release() { return LockedRelease(this); }

void CKeyboardDevice::Destroy() {
    {
        CSystemLockGuard guard(SystemLockKind::Reference);
        device_->unacquire();
        device_.reset();
        g_keyboards.remove(this);
    }
    this->~CKeyboardDevice();
    ::operator delete(static_cast<void*>(this));
}

void CKeyboardDevice::enqueue(uint16_t code) {
    if (queueCount_ >= kQueueLimit) return;
    codes_[queueCount_] = code;
    chars_[queueCount_] = GetCharacter(code);
    ++queueCount_;
}

void CKeyboardDevice::handleEvent(const platform::KeyEvent& event) {
    const bool pressed = (event.data & 0x80u) != 0;
    for (const ScanBit& m : kModifiers) {
        if (m.scanCode == event.scanCode) {
            modifiers_ = pressed ? (modifiers_ | m.bit) : (modifiers_ & ~m.bit);
            return;
        }
    }
    const uint16_t code = ScanCodeToKeyCode(event.scanCode, subtype_, locks_);
    if (code == 0) return;
    uint8_t& counter = counters_[code & 0xFFu];
    if (!pressed) {
        counter = 0;
        return;
    }
    for (const ScanBit& l : kLocks)
        if (l.scanCode == event.scanCode) locks_ ^= l.bit;
    if (counter < 255) ++counter;
    enqueue(code);
}

bool CKeyboardDevice::Poll() {
    const uint32_t previousCount = queueCount_;
    uint16_t previous[kQueueSize];
    for (uint32_t i = 0; i < previousCount; ++i) previous[i] = codes_[i];
    queueCount_ = 0;

    const int32_t polled = device_->poll();
    platform::KeyEvent events[kQueueSize];
    uint32_t count = 0;
    if ((polled != platform::kInputOk && polled != platform::kInputNoEffect) ||
        device_->getData(events, kQueueSize, &count) != platform::kInputOk) {
        device_->acquire();
        return false;
    }

    const uint32_t firstRepeat = repeat_ & 0xFFu;
    const uint32_t step = repeat_ >> 8;
    if (count > 0 || lastKey_ == 0 || firstRepeat == 0) {
        for (uint32_t i = 0; i < previousCount; ++i) {
            uint8_t& c = counters_[previous[i] & 0xFFu];
            if (c != 0) c = 2;
        }
        for (uint32_t i = 0; i < count; ++i) handleEvent(events[i]);
        lastKey_ = queueCount_ > 0 ? codes_[queueCount_ - 1] : 0;
        return count > 0;
    }

    for (uint32_t i = 0; i + 1 < previousCount; ++i) {
        uint8_t& c = counters_[previous[i] & 0xFFu];
        if (c != 0) c = 2;
    }
    bool repeated = false;
    uint8_t& counter = counters_[lastKey_ & 0xFFu];
    const uint32_t c = counter;
    if (c != 0) {
        if (c == firstRepeat) {
            enqueue(lastKey_);
            repeated = true;
        } else if (c > firstRepeat) {
            counter = static_cast<uint8_t>(c - step);
        }
        if (c < 255) ++counter;
    }
    return repeated;
}

uint16_t CKeyboardDevice::GetCharacter(uint16_t code) const {
    if ((code & kNoCharacterBit) != 0) return 0;
    const uint32_t usage = code & 0xFFu;
    const bool shift = (modifiers_ & (kModLeftShift | kModRightShift)) != 0;
    const bool japanese = subtype_ == platform::kKeyboardSubtypeJapanese106;
    if (usage >= 4 && usage <= 29) {
        const bool caps = (locks_ & kLockCaps) != 0;
        return static_cast<uint16_t>((shift != caps ? 0x41 : 0x61) + (usage - 4));
    }
    if (usage >= 30 && usage <= 39) {
        const uint32_t digit = usage - 30;  // keys 1..9, 0
        if (!shift) return static_cast<uint16_t>(digit == 9 ? 0x30 : 0x31 + digit);
        return japanese ? kShiftedDigitsJp[digit] : kShiftedDigitsUs[digit];
    }
    if (usage >= 84 && usage <= 99) return kKeypadChars[usage - 84];
    switch (usage) {
        case 0x28:
            return 0x0A;
        case 0x2A:
            return 0x08;
        case 0x2B:
            return 0x09;
        case 0x2C:
            return 0x20;
        default:
            break;
    }
    if (japanese) {
        for (const Punct& p : kPunctJp)
            if (p.usage == usage) return shift ? p.shifted : p.plain;
    } else {
        for (const Punct& p : kPunctUs)
            if (p.usage == usage) return shift ? p.shifted : p.plain;
    }
    return 0;
}

}  // namespace vexa
