#pragma once
// The framework's object-oriented mouse: a standard mouse over an engine
// mouse device, or a virtual cursor placed by setPosition when no device
// can be opened. Kept for tools and screens that want a mouse object of
// their own; the game reads the mouse through the input manager.
#include <cstdint>

namespace platform {
class InputApi;
}

namespace vexa {
class CMouseDevice;
}

namespace brisal::Input {

// State of a button from its previous and present device bytes (down at
// 0x80): 0 up, 1 released this frame, 2 held, 3 newly pressed.
int mouseButtonState(uint8_t previous, uint8_t present);

class Mouse {
public:
    explicit Mouse(vexa::CMouseDevice* device = nullptr) : device_(device) {}
    virtual ~Mouse();
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    virtual bool update() = 0;
    // Buttons 0..2 (left, right, middle) as 0 up, 1 released, 2 held,
    // 3 pressed; 0 for mice without buttons.
    virtual int getButton(int button) { return 0; }
    virtual void getMove(int32_t* dx, int32_t* dy, int32_t* wheel, int32_t* extra) = 0;
    // {left, top, width, height}
    virtual void getRect(int32_t out[4]) = 0;
    virtual void getPosition(int32_t* x, int32_t* y) = 0;
    virtual void setPosition(int32_t x, int32_t y) = 0;
    // -1 without a device.
    virtual int32_t getDeviceIndex() { return -1; }
    virtual void setVirtual(bool on) = 0;
    virtual bool isVirtual() = 0;
    virtual void setSpeed(float speed) = 0;
    virtual float getSpeed() = 0;
    virtual bool isMoved() = 0;
    virtual vexa::CMouseDevice* getDevice() { return device_; }
    virtual void setDevice(vexa::CMouseDevice* device) { device_ = device; }

    // The kind of mouse in use; true when it changed (the change is also
    // remembered until taken).
    static bool setMouseType(int32_t type);
    static int32_t getMouseType();
    static bool takeMouseTypeChanged();
    // Accumulates the frame time while the position rests; true once it
    // rested more than 3 seconds. Any move starts it again.
    static bool updateHover(float dt, bool moved);
    static void resetHover();

    // A standard mouse over a new engine mouse when one can be opened,
    // else a virtual mouse; the client rectangle is {left, top, width, height}.
    static Mouse* create(platform::InputApi* api, uintptr_t window, const int32_t clientRect[4]);

protected:
    vexa::CMouseDevice* device_;
};

namespace detail {

class VirtualMouse : public Mouse {
public:
    // Positions stay inside the client rectangle less 32 in width and height.
    explicit VirtualMouse(const int32_t clientRect[4]);
    bool update() override { return true; }
    void getMove(int32_t* dx, int32_t* dy, int32_t* wheel, int32_t* extra) override;
    void getRect(int32_t out[4]) override;
    void getPosition(int32_t* x, int32_t* y) override;
    void setPosition(int32_t x, int32_t y) override;
    void setVirtual(bool on) override { active_ = on; }
    bool isVirtual() override { return active_; }
    void setSpeed(float speed) override { speed_ = speed; }
    float getSpeed() override { return speed_; }
    bool isMoved() override { return x_ != prevX_ || y_ != prevY_; }

private:
    int32_t rect_[4];
    int32_t x_ = 0, y_ = 0, prevX_ = 0, prevY_ = 0;
    int32_t wheel_ = 0;
    float speed_ = 1.0f;
    bool active_ = false;
};

class StandardMouse : public Mouse {
public:
    StandardMouse(vexa::CMouseDevice* device, const int32_t clientRect[4]);
    ~StandardMouse() override;
    // Moves to the requested position, polls the device and keeps the
    // position inside the device rectangle (0..width, 0..height). False when
    // the poll fails.
    bool update() override;
    // From the buttons seen at the last update.
    int getButton(int button) override;
    void getMove(int32_t* dx, int32_t* dy, int32_t* wheel, int32_t* extra) override;
    void getRect(int32_t out[4]) override;
    void getPosition(int32_t* x, int32_t* y) override;
    // Takes effect at the next update.
    void setPosition(int32_t x, int32_t y) override;
    int32_t getDeviceIndex() override;
    void setVirtual(bool on) override { virtualFlag_ = on; }
    bool isVirtual() override { return virtual_.isVirtual() || virtualFlag_; }
    void setSpeed(float speed) override { virtual_.setSpeed(speed); }
    float getSpeed() override { return speed_; }
    bool isMoved() override { return true; }

    // Writes what this mouse reported at its last update into the engine
    // mouse's present state: buttons 0..2 down or up as getButton answers,
    // and the cursor motion getMove answers (the wheel is kept). Readers of
    // the engine mouse then see the same mouse as the readers of this one,
    // also after the device was polled again elsewhere.
    void copyStateToDevice();

private:
    VirtualMouse virtual_;
    int32_t x_ = 0, y_ = 0, prevX_ = 0, prevY_ = 0;
    int32_t requestX_ = 0, requestY_ = 0;
    // Buttons 0..2 as the device had them at the last update.
    uint8_t buttons_[3] = {};
    uint8_t prevButtons_[3] = {};
    float speed_ = 1.2f;
    bool virtualFlag_ = false;
};

}  // namespace detail

}  // namespace brisal::Input
