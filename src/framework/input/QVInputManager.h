#pragma once
// The framework input manager: a class of static members only. The
// framework starts it, updates it once per frame (update, then
// updateVibration) and ends it; every screen reads logical buttons, menu
// keys, sticks, keys, mouse buttons and prompt labels through it.
//
// Devices are not opened at start-up: update looks for missing devices
// once every 60 frames, so the first devices appear on the 60th update.
#include <cstddef>
#include <cstdint>

namespace vexa {
class CPadDevice;
class CKeyboardDevice;
}  // namespace vexa

namespace brisal {

class QVMouseCapture;
class QVMouseCaptureHost;
class QVKeyboard;

// A touch source; the framework installs one that reports nothing.
class QVTouch {
public:
    virtual ~QVTouch();
    virtual void initialize() = 0;
    virtual void terminate() = 0;
    virtual void update() = 0;
    virtual bool isTrigger(int button) = 0;
    virtual bool isPress(int button) = 0;
    virtual bool isRelease(int button) = 0;
};

class QVTouchDummy : public QVTouch {
public:
    void initialize() override {}
    void terminate() override {}
    void update() override {}
    bool isTrigger(int) override { return false; }
    bool isPress(int) override { return false; }
    bool isRelease(int) override { return false; }
};

// One key-assign record: the keyboard key, mouse button and controller
// code of an action, as the key assignment keeps them (codes may be out of
// range: they come from the settings profile).
struct QVKeyAssignRecord {
    uint32_t keyboard;
    uint32_t mouse;
    uint32_t controller;
};

class QVInputManager {
public:
    static constexpr int kButtonCount = 16;
    static constexpr int kSlotCount = 28;
    static constexpr std::size_t kLabelSize = 256;
    static constexpr int kDeviceSearchFrames = 60;
    static constexpr int kKeyboardMouseLabelCount = 3;
    static constexpr int kUsedRecordCount = 20;
    // Codes that stand for nothing, by device.
    static constexpr int32_t kPadNone = 16;
    static constexpr int32_t kKeyboardNone = 106;
    static constexpr int32_t kMouseNone = 5;
    static constexpr int32_t kUnassigned = -1;

    // Query flag bits of checkButton / checkMenuButton.
    enum QueryFlag : uint32_t {
        kFlagButton = 1u << 0,
        kFlagLeftStick = 1u << 1,
        kFlagRightStick = 1u << 2,
        kFlagNoKeyboardMouse = 1u << 10,
        kFlagNoLabel = 1u << 31,
    };

    // ---- life cycle (game thread)
    static void initialize();
    static void terminate();
    static void update();
    static void updateVibration(float dt);
    // Makes the present input state count as already seen: the next
    // newly-pressed query of a held pad button is false.
    static void clearInput();
    static bool isInitialized();
    static uint64_t clearInputCount();

    // ---- settings
    static void reloadCircleDecide();
    static bool isCircleDecide();
    // Written when the game's options are applied.
    static void setCircleDecide(bool on);
    static void setVibrationEnable(bool on);
    static void setKeyboardMouseEnable(bool on);
    // 17 (decide) and 18 (cancel) to the pad button they stand for.
    static int convertDecideCancel(int button);
    static void setForceButton(int button, bool on);
    static void clearForceButtons();
    static void setInputDisabled(bool on);
    static void setMouseDecideEnable(bool on);
    static void setMouseDecideAllow(bool a, bool b);
    static void setWheelUsed(bool on);
    static bool isWheelUsed();

    // ---- rumble
    static void startVibration(float from, float to, int curve, float duration);
    static void setVibration(float level);
    static void stopVibration();

    // ---- devices
    static bool isPadConnected();
    static bool isPadStickTilted(float deadZone);
    static bool isXInputPad();
    static vexa::CPadDevice* getPad();
    static QVMouseCapture* getMouseCapture();
    // The host the mouse capture is created with (null: the running
    // framework's); also decides whether the capture is created at all.
    static void setMouseCaptureHost(QVMouseCaptureHost* host);
    // Answers the key-assign record of a tag, or false; installed by the
    // game's key assignment.
    using KeyAssignLookup = bool (*)(uint32_t tag, QVKeyAssignRecord* out);
    static void setKeyAssignLookup(KeyAssignLookup lookup);

    // ---- button queries. kind 0 held, 1 newly pressed.
    static bool checkButton(int button, int kind, const char* label, uint32_t flags, int keyAssignTag);
    static bool isButton(int button, int kind, const char* label, bool alsoLeftStick, bool noLabel,
                         bool ignoreKeyboardMouse, int keyAssignTag);
    static bool checkMenuButton(int menuKey, int kind, const char* label, uint32_t flags, int keyAssignTag);
    static bool isMenuButton(int menuKey, int kind, const char* label, bool alsoLeftStick, bool noLabel,
                             int keyAssignTag);
    static bool isAnyButton(const char* label, bool includeDpad);
    static bool getLeftStick(float* x, float* y, const char* label, float deadZone, bool noLabel);
    static bool getRightStick(float* x, float* y, const char* label, float deadZone, bool noLabel);
    static float getAxis(int n);
    static bool isButtonDownSteamKeyboard(int key, int kind, const char* label);
    static bool isButtonDownSteamMouse(int button, int kind, const char* label);
    // The mouse-button query of the field photo mode: the same answer.
    static bool isButtonDownCursorMouse(int button, int kind, const char* label);
    static bool isKeyAssignDownKeyboardMouse(int keyAssignTag, int kind, const char* label);
    static bool isVexaKeyboardKey(int usage, int kind);
    static bool isVexaKeyboardModifier(uint32_t mask);
    static bool isVexaKeyboardModifierIndex(int i);
    static void getMouseMove(int* dx, int* dy);
    static void getMouseWheel(int* wheel);
    // 0 up, 1 held, 2 newly pressed.
    static int getKeyboardSlotState(int slot);
    static int getMouseSlotState(int slot);
    static int getKeyboardMouseSlotState(int slot);

    // ---- prompt labels (one frame long)
    static const char* getBtnStr(int n);
    static const char* getDoubleStr(int n);
    static const char* getStickStr(int n);
    static const char* getKeyboardMouseBtnStr(int n);
    static uint32_t getKeyboardMouseStrKeyAssignTag(int n);
    static void setBtnStr(int button, const char* label);
    static void clearBtnStr();
    static bool isPromptDirty();
    static void setPromptDirty(bool on);

    // ---- assignment tables (slots 0..15 logical buttons, 16..27 sticks)
    static void resetAssignTables();
    static void setPadAssignTbl(int slot, int32_t code);
    static void setKeyboardAssignTbl(int slot, int32_t code);
    static void setMouseAssignTbl(int slot, int32_t code);
    static void setOverridePadAssignTbl(int button, int32_t code, bool soft);
    static void setOverrideKeyboardAssignTbl(int button, int32_t code, bool soft);
    static void setOverrideMouseAssignTbl(int button, int32_t code, bool soft);
    static int32_t getOverridePadAssignTbl(int button);
    static int32_t getOverrideKeyboardAssignTbl(int button);
    static int32_t getOverrideMouseAssignTbl(int button);
    static int32_t getPadCode(int slot);
    static int32_t getKeyboardCode(int slot);
    static int32_t getMouseCode(int slot);
    static void getLeftStickKeyboardCodes(int32_t out[4]);
    static void getRightStickKeyboardCodes(int32_t out[4]);
    static void stackUsedDataInButtonDownSteamKeyboardMouse(const QVKeyAssignRecord* record);
    static void mergeAssignTables();
    // ---- key-assign modes: which tag each button stands for on the
    // present screen (0..13), for the prompt icons.
    static constexpr int kKeyAssignModeCount = 14;
    static void setKeyAssignMode(uint32_t mode);
    static uint32_t getKeyAssignMode();
    static void clearModeRefresh();
    static void requestModeRefresh();
    static bool isModeRefresh(uint32_t mode);
    // The present mode's tag of button 0..15 and its code; 106, 5 or 16
    // when there is none.
    static int32_t getModeKeyAssignTag(int button);
    static int32_t getModeKeyboardCode(int button);
    static int32_t getModeMouseCode(int button);
    static int32_t getModeControllerCode(int button);
    // Key index 0..105 / pad-button table position 0..15 of a name; ~0 when none.
    static uint32_t findKeyIndex(const char* name);
    static uint32_t findPadButton(const char* name);

    // Canonical device button of a pad button 0..15 (-1 outside).
    static int getCanonicalButton(int padButton);
    static uint32_t getModifierMask(int i);
};

// USB HID usage of an ASCII character ('a'..'z', 'A'..'Z', digits, tab,
// space, '-'); 0 with a report for any other.
uint8_t convertVexaKeyBoardMap(char c);

}  // namespace brisal
