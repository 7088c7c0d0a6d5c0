// The game's own mouse cursor: a small layout drawn at the mouse, hidden
// while a pad is in use, which each frame finds the mouse-event image under
// it in the layouts drawn on screen and turns hovering and left clicks into
// listener notifications, controller selections or simulated presses of
// logical buttons.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/QVSingleton.h"
#include "game/ui/UINode.h"

namespace brisal {
class QVPadController;
}
class UIDataBase;
class UIImage;

// Set by a pad controller whose selection was moved by keys or mouse
// buttons: hovering takes no effect until the mouse moves again.
void UI_setMouseWaitMove(bool on);
bool UI_isMouseWaitMove();
// Whether the cursor is over a node that a live pad controller follows.
bool UI_isMouseOverFollowedNode();
// No pad connected and the mouse in use.
bool UI_isMouseInUse();

class UIMouseCursor : public brisal::QVSingleton<UIMouseCursor> {
public:
    static constexpr const char* kLayout = "Saves/ui_CMN/mouse_cursor/uil_mouse_cursor.xml";
    // Logical button pressed for a click on a node of mouse command 1..12.
    static constexpr std::int32_t kCommandButtons[13] = {-1, 2, 1, 0, 3, 7, 8, 9, 4, 5, 6, 11, 10};

    UIMouseCursor();
    ~UIMouseCursor() override;

    void initialize();
    void update(float dt);
    void render();
    UIVec4 getPosition() const;
    void getMouseMove(std::int32_t& x, std::int32_t& y) const;
    void getMouseMoveOver(std::int32_t& x, std::int32_t& y, float threshold) const;

    // 0 automatic, 1 never hidden, 2 always hidden.
    std::uint32_t hideMode = 0;
    // 0 automatic, 1 never drawn, 2 always drawn.
    std::uint32_t drawMode = 0;

    bool isHidden() const { return hidden_ != 0; }
    UINode* getHoverNode() const { return hover_; }
    brisal::QVPadController* getTarget() const { return target_; }
    UIDataBase* getDataBase() const { return db_.get(); }

private:
    void search(float x, float y, UINode*& hit);
    void click(UINode* node, const UIImage* image);

    std::unique_ptr<UIDataBase> db_;
    UIImage* image_ = nullptr;
    UINode* hover_ = nullptr;
    std::uint8_t hidden_ = 0;
    std::uint8_t hiddenLast_ = 0;
    std::int32_t saved_[2] = {0, 0};
    brisal::QVPadController* target_ = nullptr;
};
