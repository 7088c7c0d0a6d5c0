// The command input of a battle: logical buttons with their key-assign tags
// (pressed or held) and the keyboard/mouse keys of key-assign tags. The
// default reads the input manager; tests derive and script the buttons
// frame by frame.
#pragma once

#include <cstdint>
#include <memory>

class BtlCommandPartyGrid;
class PadConStrID;

class BtlCommandInput {
public:
    enum Kind : int { HELD = 0, PRESSED = 1 };

    BtlCommandInput();
    virtual ~BtlCommandInput();
    // Logical button `button` of the present key-assign mode, tagged `tag`.
    virtual bool isButton(int button, int kind, int tag);
    // The keyboard or mouse key assigned to `tag`.
    virtual bool isKeyAssign(int tag, int kind);
    virtual bool isDirection(int direction, int kind);
    // The left stick outside the dead zone; false when it rests.
    virtual bool getLeftStick(float* x, float* y, float deadZone);
    virtual void setKeyAssignMode(std::uint32_t mode);
    // The key-assign tag has a keyboard key or a mouse button assigned.
    virtual bool hasKeyboardMouseAssign(int tag);
    // A mode switch of the command manager cleared the input edges (the mode
    // machine clears the input manager's itself).
    virtual void onInputCleared() {}
    // One frame of the party grid's pad controller: -1 nothing, 0 decided,
    // 1 cancelled, 2 the cursor moved (the grid's cursor follows it).
    virtual int updatePartyGrid(BtlCommandPartyGrid& grid, float dt);
    // The grid was rebuilt: the controller takes its cells and cursor.
    virtual void setupPartyGrid(const BtlCommandPartyGrid& grid);

private:
    std::unique_ptr<PadConStrID> padCon_;
};
