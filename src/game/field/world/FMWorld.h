// The field world as the screens over the field see it. The save point menu
// keeps the world's menu flag clear while it is open and puts the previous
// value back when it closes.
#pragma once

class FMWorld {
public:
    bool getMenuFlag() const { return menuFlag_; }
    void setMenuFlag(bool on) { menuFlag_ = on; }

private:
    bool menuFlag_ = false;
};
