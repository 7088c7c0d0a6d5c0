#pragma once
// The engine's relative mouse: motion, wheel and buttons per poll, and a
// cursor that the motion moves inside a rectangle.
#include <cstdint>
#include <memory>

#include "engine/core/CResource.h"
#include "engine/input/CKeyboardDevice.h"
#include "platform/Guid.h"
#include "platform/InputDevices.h"

namespace vexa {

template <class T, int32_t MaxSlots>
class DeviceList;

struct MouseRect {
    int32_t left, top, right, bottom;
};

class CMouseDevice : public CResource {
public:
    static constexpr int kMaxMice = 16;

    // The rectangle is given as x, y, width, height.
    static CMouseDevice* CreateMouse(int32_t x, int32_t y, int32_t width, int32_t height,
                                     const InputCreateRecord& record);
    static CMouseDevice* FindMouse(int32_t slotIndex);

    std::int32_t Release() override;
    void Destroy() override;
    bool Poll();
    void SetCursorPosition(int32_t x, int32_t y);
    // Moves the cursor by the state's motion; motion that would leave the
    // rectangle is cut to what was applied.
    void ApplyMove();

    const platform::MouseState& GetState() const { return state_; }
    platform::MouseState& GetState() { return state_; }
    const platform::MouseState& GetPrevState() const { return prevState_; }
    bool IsRead() const { return read_; }
    int32_t GetCursorX() const { return cursorX_; }
    int32_t GetCursorY() const { return cursorY_; }
    const MouseRect& GetRect() const { return rect_; }
    void SetRect(const MouseRect& rect) { rect_ = rect; }
    int32_t GetSlotIndex() const { return slotIndex_; }

private:
    template <class T, int32_t MaxSlots>
    friend class DeviceList;

    explicit CMouseDevice(std::unique_ptr<platform::InputDevice> device);
    ~CMouseDevice() override;

    std::unique_ptr<platform::InputDevice> device_;
    platform::Guid instanceGuid_{};
    platform::Guid productGuid_{};
    CMouseDevice* next_ = nullptr;
    CMouseDevice* prev_ = nullptr;
    bool prevRead_ = false;
    platform::MouseState prevState_{};
    bool read_ = false;
    platform::MouseState state_{};
    int32_t slotIndex_ = -1;
    MouseRect rect_{};
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
};

}  // namespace vexa
