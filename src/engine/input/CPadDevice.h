#pragma once
// A game controller opened through the device interface or one of the four
// simple controller slots, presented in one state record with the buttons
// in the canonical layout (see PadRecord.h). Polls can be captured to and
// replayed from a pad log.
#include <cstdint>
#include <memory>

#include "engine/core/CResource.h"
#include "engine/input/PadRecord.h"
#include "platform/Guid.h"
#include "platform/InputDevices.h"

namespace vexa {

template <class T, int32_t MaxSlots>
class DeviceList;

class CCapturePad;
class CReplayPad;

struct PadCreateRecord {
    uintptr_t window = 0;
    // Null asks for a simple controller slot.
    platform::InputApi* api = nullptr;
    uint32_t cooperativeFlags = 6;
};

class CPadDevice : public CResource {
public:
    static constexpr int kMaxPads = 16;
    // Rewrites the state after each read through the device interface.
    using LayoutFunc = void (*)(platform::JoyState* state, const PadDeadBands& bands);

    // Null on any failure and when 16 pads exist.
    static CPadDevice* CreatePad(const PadCreateRecord& record);
    static CPadDevice* FindPad(int32_t slotIndex);
    static int32_t GetPadCount();

    std::int32_t Release() override;
    void Destroy() override;
    bool Poll();

    bool IsConnected() const { return connected_; }
    bool WasConnected() const { return prevConnected_; }
    const platform::JoyState& GetState() const { return state_; }
    const platform::JoyState& GetPrevState() const { return prevState_; }
    bool IsXInput() const { return device_ == nullptr; }
    int32_t GetSlotIndex() const { return slotIndex_; }
    int32_t GetXInputUser() const { return xinputUser_; }
    const platform::Guid& GetInstanceGuid() const { return instanceGuid_; }
    const platform::Guid& GetProductGuid() const { return productGuid_; }

    void SetMotorSpeeds(uint16_t left, uint16_t right) {
        motorLeft_ = left;
        motorRight_ = right;
    }
    uint16_t GetMotorLeft() const { return motorLeft_; }
    uint16_t GetMotorRight() const { return motorRight_; }
    void SetDeadZone(float value) { deadZone_ = value; }
    float GetDeadZone() const { return deadZone_; }
    void SetDeadBands(const PadDeadBands& bands) { bands_ = bands; }
    const PadDeadBands& GetDeadBands() const { return bands_; }
    void SetLayoutFunction(LayoutFunc layout) { layout_ = layout; }
    LayoutFunc GetLayoutFunction() const { return layout_; }
    void SetCapturePad(CCapturePad* pad) { capture_ = pad; }
    void SetReplayPad(CReplayPad* pad) { replay_ = pad; }

    // The engine's own layout for a product word (PID << 16 | VID).
    static LayoutFunc DefaultLayoutFor(uint32_t productWord);
    // Sets the d-pad buttons from a hat value by the engine's hat rule.
    static void ApplyHat(platform::JoyState* state, uint32_t pov);

private:
    template <class T, int32_t MaxSlots>
    friend class DeviceList;

    CPadDevice(std::unique_ptr<platform::InputDevice> device, int32_t xinputUser);
    ~CPadDevice() override;
    bool readXInput();

    std::unique_ptr<platform::InputDevice> device_;
    platform::Guid instanceGuid_{};
    platform::Guid productGuid_{};
    CPadDevice* next_ = nullptr;
    CPadDevice* prev_ = nullptr;
    bool prevConnected_ = false;
    platform::JoyState prevState_{};
    bool connected_ = false;
    platform::JoyState state_{};
    float deadZone_ = 0.3f;
    PadDeadBands bands_{};
    int32_t slotIndex_ = -1;
    int32_t xinputUser_ = -1;
    uint16_t motorLeft_ = 0;
    uint16_t motorRight_ = 0;
    CCapturePad* capture_ = nullptr;
    CReplayPad* replay_ = nullptr;
    LayoutFunc layout_ = nullptr;
};

}  // namespace vexa
