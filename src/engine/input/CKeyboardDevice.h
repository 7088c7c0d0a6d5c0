#pragma once
// The engine's buffered keyboard: key events become USB HID keyboard usages
// (bit 15 marks keys that type nothing), per-key press counters with
// auto-repeat, modifier and lock bits, and typed characters.
#include <cstdint>
#include <memory>

#include "engine/core/CResource.h"
#include "platform/Guid.h"
#include "platform/InputDevices.h"

namespace vexa {

template <class T, int32_t MaxSlots>
class DeviceList;

struct InputCreateRecord {
    uintptr_t window = 0;
    platform::InputApi* api = nullptr;
    uint32_t cooperativeFlags = 6;
};

class CKeyboardDevice : public CResource {
public:
    static constexpr int kMaxKeyboards = 16;
    static constexpr uint32_t kQueueSize = 62;
    static constexpr uint16_t kNoCharacterBit = 0x8000;
    static constexpr uint16_t kDefaultRepeat = 0x020A;

    enum LockBit : uint32_t {
        kLockNum = 1u << 0,
        kLockCaps = 1u << 1,
        kLockScroll = 1u << 2,
        kLockInsert = 1u << 5
    };
    enum ModifierBit : uint32_t {
        kModLeftCtrl = 1u << 0,
        kModLeftShift = 1u << 1,
        kModLeftAlt = 1u << 2,
        kModLeftWin = 1u << 3,
        kModRightCtrl = 1u << 4,
        kModRightShift = 1u << 5,
        kModRightAlt = 1u << 6,
        kModRightWin = 1u << 7,
    };

    static CKeyboardDevice* CreateKeyboard(uint32_t lockBits, const InputCreateRecord& record);
    static CKeyboardDevice* FindKeyboard(int32_t slotIndex);

    std::int32_t Release() override;
    void Destroy() override;
    // True when keys were queued.
    bool Poll();
    uint16_t GetCharacter(uint16_t code) const;

    // Low byte: polls before the first repeat; high byte: polls between repeats.
    void SetRepeat(uint16_t word) { repeat_ = word; }
    uint16_t GetRepeat() const { return repeat_; }
    uint32_t GetQueueCount() const { return queueCount_; }
    uint16_t GetQueuedCode(uint32_t i) const { return codes_[i]; }
    uint16_t GetQueuedCharacter(uint32_t i) const { return chars_[i]; }
    uint8_t GetPressCount(uint8_t usage) const { return counters_[usage]; }
    uint32_t GetLockBits() const { return locks_; }
    uint32_t GetModifierBits() const { return modifiers_; }
    uint32_t GetSubtype() const { return subtype_; }
    int32_t GetSlotIndex() const { return slotIndex_; }

    // The key code of a scan code on a layout, 0 for none (modifiers too).
    static uint16_t ScanCodeToKeyCode(uint32_t scanCode, uint32_t subtype, uint32_t lockBits);

private:
    template <class T, int32_t MaxSlots>
    friend class DeviceList;

    CKeyboardDevice(std::unique_ptr<platform::InputDevice> device, uint32_t subtype, uint32_t lockBits);
    ~CKeyboardDevice() override;
    void handleEvent(const platform::KeyEvent& event);
    void enqueue(uint16_t code);

    std::unique_ptr<platform::InputDevice> device_;
    platform::Guid instanceGuid_{};
    platform::Guid productGuid_{};
    CKeyboardDevice* next_ = nullptr;
    CKeyboardDevice* prev_ = nullptr;
    uint32_t subtype_ = 0;
    uint32_t locks_ = 0;
    uint32_t modifiers_ = 0;
    uint32_t queueCount_ = 0;
    uint16_t codes_[kQueueSize] = {};
    uint16_t chars_[kQueueSize] = {};
    int32_t slotIndex_ = -1;
    uint16_t repeat_ = kDefaultRepeat;
    uint16_t lastKey_ = 0;
    uint8_t counters_[256] = {};
};

}  // namespace vexa
