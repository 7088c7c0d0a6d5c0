#pragma once
// The mouse as the game's own cursor sees it: whether a mouse is active, the
// cursor position and client size in window pixels, whether the game window
// holds the cursor, button states, this frame's movement, and a hidden flag
// the cursor writes. The default reads the input manager's mouse capture;
// tests install their own.
#include <cstdint>

namespace brisal {

class QVMouseCursorDevice {
public:
    enum ButtonState : int { kUp = 0, kReleased = 1, kHeld = 2, kPressed = 3 };

    virtual ~QVMouseCursorDevice();
    virtual bool isActive() const;
    virtual void getPosition(int32_t* x, int32_t* y) const;
    virtual void getClientSize(int32_t* width, int32_t* height) const;
    virtual bool isCaptured() const;
    virtual int getButtonState(int button) const;
    virtual void getMove(int32_t* dx, int32_t* dy) const;
    // Clamped to the client rectangle.
    virtual void setPosition(int32_t x, int32_t y);

    void setHidden(bool on) { hidden_ = on; }
    bool isHidden() const { return hidden_; }

    // The installed device; else the default over the input manager's mouse
    // capture while one exists; else null.
    static QVMouseCursorDevice* get();
    static void install(QVMouseCursorDevice* device);

private:
    bool hidden_ = false;
};

}  // namespace brisal
