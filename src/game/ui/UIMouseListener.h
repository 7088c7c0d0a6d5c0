// What menus, windows and HUD parts implement to take mouse input: the mouse
// cursor tells them about the mouse-event image under it (its event name
// and values) in registration order until one answers that it handled it.
#pragma once

#include <cstdint>

class UINode;

class UIMouseListener {
public:
    // Registers at the end of the database manager's listener list.
    UIMouseListener();
    virtual ~UIMouseListener();
    UIMouseListener(const UIMouseListener&) = delete;
    UIMouseListener& operator=(const UIMouseListener&) = delete;

    virtual bool onMouseOver(UINode* node, const char* name, std::int32_t x, std::int32_t y) = 0;
    virtual bool onMouseClick(UINode* node, const char* name, std::int32_t x, std::int32_t y) = 0;
};
