// A choice menu beside a speech balloon: a column of text lines with a
// cursor, built as a UI menu in one of three styles and placed at the left,
// the right or the lower right of the screen. The player decides or
// cancels; the owner reads the cursor line, its value and whether the
// choice was cancelled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PadConStrID;
class UIDataBase;
class UIMenu;

class BalloonSelect {
public:
    enum State : std::uint32_t { kStateOpening = 1, kStateOpen = 4, kStateDone = 6 };
    static constexpr std::int32_t kMaxVisibleLines = 5;
    static constexpr std::int32_t kPresetLength = 12;
    static constexpr std::uint32_t kCancelLabel = 0x400040;
    static constexpr const char* kStyleNames[3] = {"common_menu_balloon_select",
                                                   "common_menu_balloon_select_translucency",
                                                   "common_menu_balloon_select_translucency_no_blur"};

    // What the choice asks of the field and the mouse; each may be absent.
    struct Services {
        // The active field camera's choice flag (0 while a choice is open).
        void (*setFieldCameraChoiceFlag)(bool on) = nullptr;
        // Puts the mouse cursor at a point of the 1280 x 720 layout space;
        // false when there is no idle cursor with a window.
        bool (*placeMouseCursor)(float x, float y) = nullptr;
    };
    static void setServices(const Services* services);

    explicit BalloonSelect(std::uint32_t positionType);
    ~BalloonSelect();
    BalloonSelect(const BalloonSelect&) = delete;
    BalloonSelect& operator=(const BalloonSelect&) = delete;

    void initialize();
    // Lines by text id (ids without text are skipped) with the message by id
    // or as text; lines as texts; ids ended by -1; a null-ended text array
    // with a preset id; a preset list.
    void setBalloonSelect(const std::vector<std::uint32_t>& ids, std::uint32_t messageId, bool clear = true);
    void setBalloonSelect(const std::vector<std::uint32_t>& ids, const std::string& message, bool clear = true);
    void setBalloonSelect(const std::vector<std::string>& texts, const std::string& message, bool clear = true);
    void setBalloonSelectIdList(const std::int32_t* ids, std::uint32_t messageId, bool clear = true);
    void setBalloonSelect(const char* const* texts, std::int32_t presetId, const std::string& message,
                          bool clear = true);
    void setBalloonSelectPreset(std::uint32_t preset, std::uint32_t messageId, bool clear = true);
    void setBalloonSelectPreset(std::uint32_t preset, const std::string& message, bool clear = true);
    // The string ids of a preset list (empty for an unknown preset).
    static std::vector<std::uint32_t> getPresetIds(std::uint32_t preset);

    void setMessage(const std::string& message);
    void setBalloonSelectLineData(std::int32_t index, std::uint32_t stringId);
    void setBalloonSelectLineData(std::int32_t index, const std::string& text);
    std::string getBalloonSelectLineData(std::int32_t index) const;
    std::int32_t getBalloonSelectLineValueData(std::int32_t index) const;
    void setBalloonSelectLineValueData(const std::vector<std::uint32_t>& values);
    void setBalloonSelectLineValueData(std::int32_t index, std::uint32_t value);
    void setBalloonSelectLineValueData(const std::uint32_t* values, std::int32_t count);

    std::int32_t getCursor() const;
    std::int32_t getCursorValue() const;
    void setCursor(std::int32_t line);
    void setCursorByValue(std::uint32_t value);
    void enableLine(std::int32_t line);
    void disableLine(std::int32_t line);
    void setPadButton(std::int32_t button, bool on, std::uint32_t labelId);
    void setPadButton(std::int32_t button, bool on, const std::string& label);
    void setAssistButton(bool on, std::uint32_t labelId);
    void setAssistButton(bool on, const std::string& label);
    void fadeIn();
    void fadeOut();
    bool isFading() const;
    void setVisible(bool on);
    void setEnable(bool on);
    void clearResult();
    void setStyle(std::uint32_t style);
    void setPos(const float position[4]);
    void getPos(float out[4]) const;
    void getSize(float out[4]) const;
    void clampToScreen();
    PadConStrID* getMenu() const;
    UIMenu* getMenuNode() const { return menu_; }

    void animate(float dt);
    void handleInputs(float dt);
    void render();

    std::uint32_t getState() const { return state_; }
    std::int32_t getResult() const { return result_; }
    bool isCancelled() const { return cancelled_ != 0; }
    bool isVisible() const { return visible_ != 0; }
    bool isEnabled() const { return enabled_ != 0; }
    bool isDirty() const { return dirty_ != 0; }
    bool isCancelAllowed() const { return cancelAllowed_ != 0; }
    void setCancelAllowed(bool on) { cancelAllowed_ = on ? 1 : 0; }
    void setKeepCancelHelp(bool on) { keepCancelHelp_ = on ? 1 : 0; }
    std::uint32_t getCancelValue() const { return cancelValue_; }
    void setCancelValue(std::uint32_t value) { cancelValue_ = value; }
    std::int32_t getLineCount() const { return std::int32_t(lines_.size()); }
    std::int32_t getVisibleLines() const { return visibleLines_; }
    // How many lines the menu shows at most (5 unless set; at least 1); it
    // applies from the next set of lines.
    void setMaxVisibleLines(std::int32_t lines) { maxVisibleLines_ = lines < 1 ? 1 : lines; }
    std::int32_t getMaxVisibleLines() const { return maxVisibleLines_; }
    std::int32_t getPresetId() const { return presetId_; }
    bool isPointerPending() const { return pointerPending_ != 0; }
    std::uint32_t getStyle() const { return style_; }

private:
    void resetLines(bool clear);
    void placeMenu();
    float measureWidth() const;
    void movePointer();

    std::unique_ptr<UIDataBase> db_;
    UIMenu* menu_ = nullptr;
    std::int32_t maxVisibleLines_ = kMaxVisibleLines;
    std::int32_t visibleLines_ = kMaxVisibleLines;
    std::vector<std::string> lines_;
    std::vector<std::uint32_t> values_;
    std::uint32_t state_ = kStateOpening;
    std::int32_t result_ = -1;
    std::uint8_t dirty_ = 1;
    std::uint8_t enabled_ = 1;
    std::uint8_t visible_ = 1;
    std::uint8_t cancelled_ = 0;
    std::uint8_t cancelAllowed_ = 1;
    std::uint8_t keepCancelHelp_ = 0;
    std::uint32_t cancelValue_ = 0;
    std::uint32_t positionType_;
    std::int32_t presetId_ = -1;
    std::uint8_t fadingIn_ = 0;
    std::string message_;
    std::uint32_t presetNumber_ = 0;
    std::uint32_t style_ = 2;
    std::uint8_t pointerPending_ = 1;
};
