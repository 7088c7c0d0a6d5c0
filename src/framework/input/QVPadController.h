#pragma once
// A menu's cursor grid over the logical buttons: cells with a cursor and a
// scrolled window of rows, 40 behaviour flags and the prompt labels of the
// keys the menu listens to. Every menu, list and window owns one.
#include <bitset>
#include <cstdint>
#include <string>

#include "framework/core/QVContainers.h"

namespace brisal {

class QVPadController {
public:
    static constexpr int kFlagCount = 40;
    static constexpr int kLabelSlotCount = 7;
    static constexpr int kSeKindCount = 4;
    // Cell bits: the cursor may stop here; decide is accepted here.
    static constexpr uint32_t kCellEnabled = 1u << 0;
    static constexpr uint32_t kCellSelectable = 1u << 1;

    // A controller with no cells; owners size it with setup.
    QVPadController();
    QVPadController(int32_t columns, int32_t rows, const char* label);
    QVPadController(int32_t rows, const char* label);
    virtual ~QVPadController();
    // One frame of the menu: -1 nothing, 0 decided, 1 cancelled, 2 moved.
    virtual int animate(float dt);
    // The controller's hash of a sound kind (0 decide, 1 cancel, 2 move,
    // 3 buzzer), or the class default when it has none.
    virtual uint32_t getSeHash(int kind) const;

    void reset();
    // Sizes the grid (every cell enabled and selectable); an axis with more
    // than one cell gets its movement flag and, unless keepLabels, the label.
    void setup(int32_t columns, int32_t rows, const char* label, bool keepLabels);
    void reinitialize();

    // The label slot of a flag, -1 for a flag without one.
    static int getLabelSlot(int flag);
    // Setting a flag other than 0 files the label in its slot (unless
    // keepLabel) and shows the slot's prompt; then the flag is set or cleared.
    void setFlag(int flag, bool on, const char* label, bool keepLabel);
    bool isFlag(int flag) const;
    // Files a label without touching the flag; nothing when keepLabel.
    void setFlagLabel(int flag, const char* label, bool keepLabel);
    // The label of the flag's slot; "" for a flag without one.
    const char* getFlagLabel(int flag) const;
    // Whether the slot's prompt is hidden (no label given since reset).
    bool isNoLabel(int slot) const;

    void enableCell(int32_t x, int32_t y);
    void disableCell(int32_t x, int32_t y);
    bool isSelectable(int32_t x, int32_t y) const;
    // Marks whether decide is accepted on a cell, leaving it enabled; a cell
    // outside the map is reported and nothing changes.
    void setSelectable(int32_t x, int32_t y, bool on);
    bool isEnabled(int32_t x, int32_t y) const;
    int32_t getMapIdx(int32_t x, int32_t y) const;
    bool hasCells() const { return !cells_.empty(); }
    bool hasEnabledCell() const;
    void clampScroll();

    // Inputs 0..5 menu up, down, right, left, decide, cancel; 6 LB, 7 RB,
    // 8 LT, 9 RT, 10 X. kind 0 held, 1 newly pressed.
    bool isInput(int input, int kind);
    bool nextSelect(int32_t dx, int32_t dy, bool wrap);
    bool moveSelect(int32_t dx, int32_t dy, bool wrap, int32_t steps);
    void validateCursor();
    // Plays decide (0), cancel (1), move (2) or buzzer (3) when its flags allow.
    void playSe(int kind);
    bool isUpdatedThisFrame() const;

    void setRepeat(float firstDelay, float initialInterval, float minimumInterval, float decrement) {
        firstRepeatDelay_ = firstDelay;
        initialRepeatInterval_ = repeatInterval_ = initialInterval;
        minimumRepeatInterval_ = minimumInterval;
        intervalDecrement_ = decrement;
    }
    void setRowWeight(int32_t weight) { rowWeight_ = weight; }
    void setLeftStick(bool on) { leftStick_ = on ? 1 : 0; }
    void setCancelWithEscape(bool on) { cancelWithEscape_ = on ? 1 : 0; }
    void setTriggerKeyAssignTags(int32_t lt, int32_t rt) {
        ltKeyAssignTag_ = lt;
        rtKeyAssignTag_ = rt;
    }
    bool isWheelMoved() const { return wheelMoved_ != 0; }

    void setSeHashTable(int kind, uint32_t hash);
    uint32_t getSeHashTable(int kind) const;
    static void setDefaultSeHashTable(int kind, uint32_t hash);
    static uint32_t getDefaultSeHashTable(int kind);

    int32_t getColumns() const { return columns_; }
    int32_t getRows() const { return rows_; }
    int32_t getCursorX() const { return cursorX_; }
    int32_t getCursorY() const { return cursorY_; }
    void setCursor(int32_t x, int32_t y) {
        cursorX_ = x;
        cursorY_ = y;
        clampScroll();
    }
    int32_t getVisibleRows() const { return visibleRows_; }
    void setVisibleRows(int32_t rows) { visibleRows_ = rows; }
    void setPageWidth(int32_t columns) { pageWidth_ = columns; }
    int32_t getPageWidth() const { return pageWidth_; }
    int32_t getScrollTop() const { return scrollTop_; }
    // Puts the window's first row there, kept within the scroll limits.
    void setScrollTop(int32_t top) {
        scrollTop_ = top;
        clampScroll();
    }
    void setScrollMinimum(int32_t top) { scrollMinimum_ = top; }
    // A cursor position requested from outside (mouse hover), -1 for none.
    void setPendingCursor(int32_t x, int32_t y) {
        pendingX_ = x;
        pendingY_ = y;
    }

    int32_t getPendingX() const { return pendingX_; }
    int32_t getPendingY() const { return pendingY_; }

    // A click on the cursor's row: the next update decides as if the decide
    // button had been pressed.
    void requestMouseDecide() { decideSeen_ = 1; }

    static int32_t s_wheelUpKeyAssignTag;
    static int32_t s_wheelDownKeyAssignTag;

    // Set when a list-scroll key or mouse button moved a selection: the rows
    // moved under a still mouse, so hovering waits until the mouse moves.
    static void setMouseWaitMove(bool on);
    static bool isMouseWaitMove();

protected:
    QVVector<uint32_t> cells_;
    std::bitset<kFlagCount> flags_;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    int32_t visibleRows_ = 1;
    int32_t pageWidth_ = 1;
    int32_t scrollTop_ = 0;
    int32_t scrollMinimum_ = 0;
    int32_t rowWeight_ = 1;
    float repeatTimer_ = 0;
    float firstRepeatDelay_ = 0.5f;
    float repeatInterval_ = 0.12f;
    float initialRepeatInterval_ = 0.12f;
    float minimumRepeatInterval_ = 0.12f;
    float intervalDecrement_ = 0;
    uint32_t seHashes_[kSeKindCount] = {};
    std::string labels_[kLabelSlotCount];
    uint8_t noLabel_[kLabelSlotCount] = {1, 1, 1, 1, 1, 1, 1};
    uint8_t leftStick_ = 1;
    int32_t pendingX_ = -1;
    int32_t pendingY_ = -1;
    uint8_t decideSeen_ = 0;
    uint64_t lastUpdateFrame_ = 0;
    int32_t rtKeyAssignTag_ = -1;
    int32_t ltKeyAssignTag_ = -1;
    uint8_t cancelWithEscape_ = 1;
    uint8_t wheelMoved_ = 0;

private:
    bool flagInRange(int flag) const;
    bool cellBits(int32_t x, int32_t y, uint32_t bits) const;
    // The repeat of a held direction; true when it steps this frame.
    bool repeatStep(float dt, bool fresh, bool wheel);
    int wheelSteps(bool* stepped);
};

}  // namespace brisal
