#include "framework/input/QVInputManager.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/core/Assert.h"
#include "engine/core/CResource.h"
#include "engine/core/DebugPrint.h"
#include "engine/input/CKeyboardDevice.h"
#include "engine/input/CMouseDevice.h"
#include "engine/input/CPadDevice.h"
#include "framework/core/QVFramework.h"
#include "framework/input/QVInputNameTables.h"
#include "framework/input/QVKeyboard.h"
#include "framework/input/QVMouseCapture.h"
#include "framework/input/QVPadLayout.h"
#include "framework/model/QVCurve.h"
#include "platform/InputDevices.h"
#include "platform/Window.h"

namespace brisal {

QVTouch::~QVTouch() = default;

namespace {

constexpr int kSlots = QVInputManager::kSlotCount;
constexpr size_t kLabel = QVInputManager::kLabelSize;
constexpr uint32_t kFreeTag = ~0u;
constexpr uint32_t kCooperativeFlags = 6;

// Canonical device button of each pad button.
constexpr int kCanonical[QVInputManager::kButtonCount] = {0, 2, 3,  1,  4,  6,  8,  5,
                                                          7, 9, 10, 11, 24, 22, 21, 23};

// Default key-assign tag of buttons 0..18 (-1 none); 1 and 2 depend on the
// decide layout and are resolved in defaultTag.
constexpr int kDefaultTag[19] = {4, -1, -1, 5, 10, -1, -1, 11, -1, -1, 12, 3, 7, 9, 6, 8, -1, 0, 2};

void reportAt(int line, const char* function) { vexa::ReportAssertion("QVInputManager", line, function); }
#define QV_INPUT_ASSERT(name) reportAt(__LINE__, name)

struct Tables {
    int32_t fixed[3][kSlots];
    int32_t request[3][kSlots];
    int32_t effective[3][kSlots];
};
enum Device { kPadTbl = 0, kKeyboardTbl = 1, kMouseTbl = 2 };
constexpr int32_t kNoneCode[3] = {QVInputManager::kPadNone, QVInputManager::kKeyboardNone,
                                  QVInputManager::kMouseNone};
bool validCode(int device, int32_t code) { return code >= 0 && code < kNoneCode[device]; }

// Tag of each button in each key-assign mode (-1 none).
struct ModeEntry {
    int button;
    int tag;
};
const std::initializer_list<ModeEntry> kModeMenu = {{0, 4},  {1, 1},  {2, 0},  {4, 10},
                                                    {5, 10}, {7, 11}, {8, 11}, {11, 3}};
const std::initializer_list<ModeEntry> kModeField = {{0, 45},  {1, 55},  {2, 44},  {3, 47},
                                                     {4, 50},  {5, 41},  {7, 43},  {8, 42},
                                                     {10, 51}, {11, 53}, {14, 48}, {15, 49}};
const std::initializer_list<ModeEntry> kModeBattle = {{0, 69},  {1, 70},  {2, 68}, {3, 67},  {4, 71},
                                                      {5, 72},  {7, 65},  {8, 73}, {10, 82}, {12, 76},
                                                      {13, 77}, {14, 74}, {15, 75}};
const std::initializer_list<ModeEntry> kModeSynthesis = {
    {0, 105}, {1, 1}, {2, 0}, {3, 98}, {4, 102}, {5, 99}, {7, 103}, {8, 100}, {11, 101}, {12, 97}, {13, 96}};
const std::initializer_list<ModeEntry> kModePose = {{0, 95}, {3, 94}, {4, 89}, {5, 91}, {7, 90}, {8, 92}};
const std::initializer_list<ModeEntry> kModePhoto = {{0, 4},  {1, 2},  {2, 0},  {3, 5},   {4, 27},  {5, 13},
                                                     {6, 29}, {7, 28}, {8, 14}, {11, 30}, {12, 33}, {13, 35}};
const std::initializer_list<ModeEntry> kMode6 = {{7, 43}};
const std::initializer_list<ModeEntry> kMode7 = {{5, 91}, {8, 92}, {10, 82}};
const std::initializer_list<ModeEntry> kMode8 = {{10, 64}};
const std::initializer_list<ModeEntry> kMode9 = {{3, 5}, {4, 50}};
const std::initializer_list<ModeEntry> kModeMenuWide = {{0, 4},  {1, 1},  {2, 0},  {3, 5},   {4, 10},
                                                        {5, 10}, {7, 11}, {8, 11}, {10, 64}, {11, 3}};
const std::initializer_list<ModeEntry>* const kModes[QVInputManager::kKeyAssignModeCount] = {
    &kModeMenu, &kModeField, &kModeBattle, &kModeSynthesis, &kModePose,  &kModePhoto,  &kMode6,
    &kMode7,    &kMode8,     &kMode9,      &kModeMenuWide,  &kModeField, &kModeBattle, &kModePose};

struct UsedRecord {
    bool used;
    QVKeyAssignRecord record;
};

struct InputState {
    bool initialized = false;
    vexa::CPadDevice* pad = nullptr;
    QVKeyboard* keyboard = nullptr;
    QVMouseCapture* mouseCapture = nullptr;
    vexa::CKeyboardDevice* vexaKeyboard = nullptr;
    QVTouch* touch = nullptr;
    QVCurve<float>* vibrationCurve = nullptr;
    std::unique_ptr<platform::InputApi> directInput;
    QVMouseCaptureHost* captureHost = nullptr;
    QVInputManager::KeyAssignLookup keyAssign = nullptr;
    int32_t deviceCheckCounter = 0;

    char btnStr[16][kLabel];
    char doubleStr[16][kLabel];
    char stickStr[2][kLabel];
    char keyboardMouseStr[3][kLabel];
    uint32_t keyboardMouseStrTag[3];
    bool promptDirty = false;
    bool inputDisabled = false;
    bool mouseDecideEnable = false;
    bool padPressed[16];
    bool keyboardMousePressedFrame[16];
    bool mouseDecideAllowA = true;
    bool mouseDecideAllowB = false;
    bool wheelUsed = false;
    bool forceButton[16];
    bool mouseDecideBlock[5];
    int16_t keyboardStickL[2];
    int16_t keyboardStickR[2];
    bool keyboardMouseHeld[16];
    bool keyboardMouseHeldPrev[16];
    bool keyboardMousePressed[16];
    Tables tables;
    UsedRecord usedRecords[QVInputManager::kUsedRecordCount];
    bool vibrationEnable = true;
    bool circleDecide = false;
    bool keyboardMouseEnable = true;
    uint32_t keyAssignMode = 0;
    bool modeRefresh[QVInputManager::kKeyAssignModeCount] = {};
    uint64_t clears = 0;
};
InputState g_input;

QVMouseCaptureHost* captureHost() { return g_input.captureHost ? g_input.captureHost : QVMouseCaptureHost::getDefault(); }

void copyLabel(char* to, const char* label) {
    std::strncpy(to, label ? label : "", kLabel - 1);
    to[kLabel - 1] = '\0';
}

int resolveDecide(int button) {
    if (button == 17) return g_input.circleDecide ? 2 : 1;
    if (button == 18) return g_input.circleDecide ? 1 : 2;
    return button;
}

bool padConnected() { return g_input.pad != nullptr && g_input.pad->IsConnected(); }

bool padDown(int padButton) {
    if (!padConnected() || padButton < 0 || padButton >= 16) return false;
    return g_input.pad->GetState().buttons[kCanonical[padButton]] >= 0x80;
}

bool padWasDown(int padButton) { return g_input.pad->GetPrevState().buttons[kCanonical[padButton]] >= 0x80; }

void replaceBtnStr(int n, const char* label) {
    if (n < 0 || n >= 16) return;
    if (g_input.btnStr[n][0] != '\0' && std::strncmp(g_input.btnStr[n], label, kLabel - 1) != 0)
        std::memcpy(g_input.doubleStr[n], g_input.btnStr[n], kLabel);
    copyLabel(g_input.btnStr[n], label);
}

void replaceKeyboardMouseString(uint32_t tag, const char* label) {
    for (int i = 0; i < QVInputManager::kKeyboardMouseLabelCount; ++i) {
        if (g_input.keyboardMouseStrTag[i] != kFreeTag) continue;
        g_input.keyboardMouseStrTag[i] = tag;
        copyLabel(g_input.keyboardMouseStr[i], label);
        return;
    }
    QV_INPUT_ASSERT("brisal::QVInputManager::replaceKeyboardMouseString");
}

void resetIdleTimers() {
    platform::setThreadExecutionState(platform::ES_CONTINUOUS | platform::ES_SYSTEM_REQUIRED |
                                      platform::ES_DISPLAY_REQUIRED);
    platform::setThreadExecutionState(platform::ES_CONTINUOUS);
}

// A value of the pad's stick axis with the dead band applied, up positive.
float bandedAxis(int32_t raw, int32_t lo, int32_t hi, bool invert) {
    if (raw >= lo && raw <= hi) return 0.0f;
    return static_cast<float>(invert ? ~raw : raw) * 0.0078125f;
}

void readStick(bool right, float* outX, float* outY, float deadZone) {
    float x = 0.0f, y = 0.0f;
    if (padConnected()) {
        const platform::JoyState& s = g_input.pad->GetState();
        const vexa::PadDeadBands& b = g_input.pad->GetDeadBands();
        x = bandedAxis(right ? s.z : s.x, b.xMin, b.xMax, false);
        y = bandedAxis(right ? s.rz : s.y, b.yMin, b.yMax, true);
    }
    const int16_t* emu = right ? g_input.keyboardStickR : g_input.keyboardStickL;
    if (emu[0] != 0) x = emu[0];
    if (emu[1] != 0) y = emu[1];
    if (std::fabs(x) <= deadZone) x = 0.0f;
    if (std::fabs(y) <= deadZone) y = 0.0f;
    if (outX) *outX = x;
    if (outY) *outY = y;
}

// The framework exists, the cursor is not clipped and the capture has its
// capture flag clear: keyboard and mouse slots stay quiet.
bool slotsSilenced() {
    if (padConnected()) return true;
    QVMouseCaptureHost* host = captureHost();
    return host->frameworkExists() && !host->isCursorClipped() && g_input.mouseCapture != nullptr &&
           !g_input.mouseCapture->isFree();
}

bool validSlot(int slot) { return slot >= 0 && slot < kSlots; }

void searchDevices() {
    const uintptr_t window = reinterpret_cast<uintptr_t>(QVFrameworkDX11::window());
    if (g_input.pad == nullptr) {
        vexa::PadCreateRecord record{window, nullptr, kCooperativeFlags};
        g_input.pad = vexa::CPadDevice::CreatePad(record);
        if (g_input.pad == nullptr && g_input.directInput) {
            record.api = g_input.directInput.get();
            g_input.pad = vexa::CPadDevice::CreatePad(record);
        }
        if (g_input.pad != nullptr) {
            g_input.pad->SetDeadZone(0.0f);
            g_input.pad->SetDeadBands({0, 0, 1, 1});
            const platform::Guid& inst = g_input.pad->GetInstanceGuid();
            const platform::Guid& prod = g_input.pad->GetProductGuid();
            vexa::DebugPrint("GUID=%08x,%04x,%04x,%04x\n", inst.data1, inst.data2, inst.data3,
                             (static_cast<unsigned>(inst.data4[0]) << 8) | inst.data4[1]);
            vexa::DebugPrint("PROD=%08x,%04x,%04x,%04x\n", prod.data1, prod.data2, prod.data3,
                             (static_cast<unsigned>(prod.data4[0]) << 8) | prod.data4[1]);
            QVPadLayout::setProductWord(prod.data1);
            g_input.pad->SetLayoutFunction(&QVPadLayout::remapPadButtons);
            if (QVPadLayout::isXInputDevice(prod)) {
                vexa::DebugPrint("-------------------------------------------------------\n");
                // "--XInput capable controller--" as the Shift-JIS bytes the
                // debug log has always carried.
                vexa::DebugPrint(
                    "--XInput \x91\xce\x89\x9e\x83\x52\x83\x93\x83\x67\x83\x8d\x81\x5b\x83\x89\x81\x5b"
                    "-------------------------------\n");
                vexa::DebugPrint("PROD=%08x,%04x,%04x,%04x\n", prod.data1, prod.data2, prod.data3,
                                 (static_cast<unsigned>(prod.data4[0]) << 8) | prod.data4[1]);
                vexa::DebugPrint("-------------------------------------------------------\n");
                QVPadLayout::setXInputPad(true);
            }
        }
    }
    if (g_input.keyboard == nullptr) {
        g_input.keyboard = new QVKeyboard;
        if (!g_input.keyboard->open(g_input.directInput.get(), window, kCooperativeFlags)) {
            delete g_input.keyboard;
            g_input.keyboard = nullptr;
        }
    }
    if (g_input.vexaKeyboard == nullptr && g_input.directInput) {
        vexa::InputCreateRecord record{window, g_input.directInput.get(), kCooperativeFlags};
        g_input.vexaKeyboard = vexa::CKeyboardDevice::CreateKeyboard(0, record);
        if (g_input.vexaKeyboard != nullptr) g_input.vexaKeyboard->SetRepeat(0x050A);
    }
    if (g_input.mouseCapture == nullptr && captureHost()->isPcInput()) {
        QVMouseCapture::Record record;
        record.window = QVFrameworkDX11::window();
        record.api = g_input.directInput.get();
        record.cooperativeFlags = kCooperativeFlags;
        g_input.mouseCapture = new QVMouseCapture(record, g_input.captureHost);
        g_input.mouseCapture->setFree(true);
    }
}

int slotDeviceState(int device, int slot) {
    if (!validSlot(slot)) return 0;
    const int32_t code = g_input.tables.effective[device][slot];
    if (device == kKeyboardTbl) {
        if (g_input.keyboard == nullptr || !validCode(kKeyboardTbl, code)) return 0;
        const uint32_t scan = g_keyTable[code].code;
        if (scan == 0) return 0;
        if (g_input.keyboard->isPressed(scan)) return 2;
        return g_input.keyboard->isDown(scan) ? 1 : 0;
    }
    if (g_input.mouseCapture == nullptr || !validCode(kMouseTbl, code)) return 0;
    if (g_input.mouseDecideBlock[code] && !g_input.mouseDecideEnable) return 0;
    const int s = g_input.mouseCapture->getButtonState(code);
    if (s == QVMouseCapture::kPressed) return 2;
    return s == QVMouseCapture::kHeld ? 1 : 0;
}

bool slotActive(int slot) { return QVInputManager::getKeyboardMouseSlotState(slot) != 0; }

void updateKeyboardMouseButtons() {
    std::memcpy(g_input.keyboardMouseHeldPrev, g_input.keyboardMouseHeld, sizeof g_input.keyboardMouseHeld);
    std::memset(g_input.keyboardStickL, 0, sizeof g_input.keyboardStickL);
    std::memset(g_input.keyboardStickR, 0, sizeof g_input.keyboardStickR);
    std::memset(g_input.keyboardMouseHeld, 0, sizeof g_input.keyboardMouseHeld);
    std::memset(g_input.keyboardMousePressed, 0, sizeof g_input.keyboardMousePressed);
    if (!g_input.keyboardMouseEnable) return;
    int16_t* l = g_input.keyboardStickL;
    if (slotActive(24)) {
        l[0] = -1, l[1] = 1;
    } else if (slotActive(25)) {
        l[0] = 1, l[1] = 1;
    } else if (slotActive(26)) {
        l[0] = -1, l[1] = -1;
    } else if (slotActive(27)) {
        l[0] = 1, l[1] = -1;
    } else {
        if (slotActive(16))
            l[1] = 1;
        else if (slotActive(17))
            l[1] = -1;
        if (slotActive(19))
            l[0] = -1;
        else if (slotActive(18))
            l[0] = 1;
    }
    int16_t* r = g_input.keyboardStickR;
    if (slotActive(20))
        r[1] = 1;
    else if (slotActive(21))
        r[1] = -1;
    if (slotActive(23))
        r[0] = -1;
    else if (slotActive(22))
        r[0] = 1;
    for (int b = 0; b < 16; ++b) {
        const int s = QVInputManager::getKeyboardMouseSlotState(b);
        g_input.keyboardMouseHeld[b] = s != 0;
        g_input.keyboardMousePressed[b] = s == 2;
    }
}

void pollPad() {
    if (g_input.pad != nullptr) g_input.pad->Poll();
}

void setOverride(int device, int button, int32_t code, bool soft, const char* name) {
    button = resolveDecide(button);
    if (button < 0 || button >= 16) {
        QV_INPUT_ASSERT(name);
        return;
    }
    int32_t* req = g_input.tables.request[device];
    if (!validCode(device, code)) {
        if (!soft) req[button] = kNoneCode[device];
        return;
    }
    if (soft) {
        if (req[button] != QVInputManager::kUnassigned) return;
        for (int s = 0; s < kSlots; ++s)
            if (req[s] == code) return;
        req[button] = code;
        return;
    }
    for (int s = 0; s < kSlots; ++s)
        if (req[s] == code) req[s] = QVInputManager::kUnassigned;
    req[button] = code;
}

int32_t getOverride(int device, int button, const char* name) {
    const int resolved = resolveDecide(button);
    if (resolved >= 0 && resolved < 16 && (button < 16 || button == 17 || button == 18))
        return g_input.tables.effective[device][resolved];
    QV_INPUT_ASSERT(name);
    return validSlot(button) ? g_input.tables.effective[device][button] : QVInputManager::kUnassigned;
}

void setFixed(int device, int slot, int32_t code, const char* name) {
    if (!validSlot(slot)) {
        QV_INPUT_ASSERT(name);
        return;
    }
    g_input.tables.fixed[device][slot] = code;
}

int32_t codeOr(int device, int slot) {
    if (!validSlot(slot)) return kNoneCode[device];
    const int32_t c = g_input.tables.effective[device][slot];
    return c == QVInputManager::kUnassigned ? kNoneCode[device] : c;
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void QVInputManager::initialize() {
    terminate();
    g_input.deviceCheckCounter = 0;
    clearBtnStr();
    std::memset(g_input.padPressed, 0, sizeof g_input.padPressed);
    std::memset(g_input.keyboardMousePressedFrame, 0, sizeof g_input.keyboardMousePressedFrame);
    std::memset(g_input.keyboardMouseHeld, 0, sizeof g_input.keyboardMouseHeld);
    std::memset(g_input.keyboardMousePressed, 0, sizeof g_input.keyboardMousePressed);
    std::memset(g_input.forceButton, 0, sizeof g_input.forceButton);
    g_input.circleDecide = true;
    reloadCircleDecide();
    resetAssignTables();
    g_input.directInput = platform::createInputApi();
    if (g_input.vibrationCurve == nullptr) {
        g_input.vibrationCurve = new QVCurve<float>;  // no curve until a rumble starts
    }
    g_input.touch = new QVTouchDummy;
    g_input.touch->initialize();
    g_input.initialized = true;
}

void QVInputManager::terminate() {
    if (g_input.touch) {
        g_input.touch->terminate();
        delete g_input.touch;
        g_input.touch = nullptr;
    }
    delete g_input.vibrationCurve;
    g_input.vibrationCurve = nullptr;
    if (g_input.pad) g_input.pad->SetLayoutFunction(nullptr);
    delete g_input.keyboard;
    g_input.keyboard = nullptr;
    if (g_input.mouseCapture) {
        captureHost()->releaseCursorClip();
        delete g_input.mouseCapture;
        g_input.mouseCapture = nullptr;
    }
    if (g_input.vexaKeyboard) vexa::CResource::LockedRelease(g_input.vexaKeyboard);
    g_input.vexaKeyboard = nullptr;
    if (g_input.pad) vexa::CResource::LockedRelease(g_input.pad);
    g_input.pad = nullptr;
    g_input.directInput.reset();
    QVPadLayout::reset();
    g_input.initialized = false;
}

bool QVInputManager::isInitialized() { return g_input.initialized; }

void QVInputManager::update() {
    if (!g_input.initialized) return;
    if (++g_input.deviceCheckCounter >= kDeviceSearchFrames) {
        g_input.deviceCheckCounter = 0;
        searchDevices();
    }
    if (g_input.keyboard) g_input.keyboard->poll();
    if (g_input.mouseCapture) g_input.mouseCapture->update();
    updateKeyboardMouseButtons();
    pollPad();
    if (g_input.vexaKeyboard) g_input.vexaKeyboard->Poll();
    const bool connected = padConnected();
    for (int b = 0; b < 16; ++b) g_input.padPressed[b] = connected && padDown(b) && !padWasDown(b);
    std::memcpy(g_input.keyboardMousePressedFrame, g_input.keyboardMousePressed, sizeof g_input.keyboardMousePressed);
    if (g_input.touch) g_input.touch->update();
    mergeAssignTables();
}

void QVInputManager::clearInput() {
    ++g_input.clears;
    if (g_input.keyboard) g_input.keyboard->poll();
    if (g_input.mouseCapture) g_input.mouseCapture->update();
    pollPad();
    if (g_input.vexaKeyboard) g_input.vexaKeyboard->Poll();
    pollPad();
    std::memset(g_input.padPressed, 0, sizeof g_input.padPressed);
    std::memset(g_input.keyboardMousePressedFrame, 0, sizeof g_input.keyboardMousePressedFrame);
}

uint64_t QVInputManager::clearInputCount() { return g_input.clears; }

// ---------------------------------------------------------------- settings

void QVInputManager::reloadCircleDecide() {
    if (QVFramework* fw = QVFramework::instance())
        g_input.circleDecide = fw->getProfileInt("Input", "IS_CIRCLE_DECIDE", 0) == 1;
    else
        g_input.circleDecide = false;
}

bool QVInputManager::isCircleDecide() { return g_input.circleDecide; }
void QVInputManager::setCircleDecide(bool on) { g_input.circleDecide = on; }
void QVInputManager::setVibrationEnable(bool on) { g_input.vibrationEnable = on; }
void QVInputManager::setKeyboardMouseEnable(bool on) { g_input.keyboardMouseEnable = on; }
int QVInputManager::convertDecideCancel(int button) { return resolveDecide(button); }

void QVInputManager::setForceButton(int button, bool on) {
    if (button < 0 || button >= 16) return;
    g_input.forceButton[button] = on;
    if (!g_input.circleDecide) {
        const bool one = g_input.forceButton[1];
        g_input.forceButton[1] = g_input.forceButton[2];
        g_input.forceButton[2] = one;
    }
}

void QVInputManager::clearForceButtons() { std::memset(g_input.forceButton, 0, sizeof g_input.forceButton); }
void QVInputManager::setInputDisabled(bool on) { g_input.inputDisabled = on; }
void QVInputManager::setMouseDecideEnable(bool on) { g_input.mouseDecideEnable = on; }
void QVInputManager::setMouseDecideAllow(bool a, bool b) {
    g_input.mouseDecideAllowA = a;
    g_input.mouseDecideAllowB = b;
}
void QVInputManager::setWheelUsed(bool on) { g_input.wheelUsed = on; }
bool QVInputManager::isWheelUsed() { return g_input.wheelUsed; }

// ---------------------------------------------------------------- rumble

void QVInputManager::setVibration(float level) {
    if (g_input.pad == nullptr || !g_input.pad->IsXInput() || !g_input.vibrationEnable) return;
    const auto speed = static_cast<uint16_t>(level * 65535.0f);
    g_input.pad->SetMotorSpeeds(speed, speed);
}

void QVInputManager::stopVibration() {
    if (g_input.pad != nullptr && g_input.pad->IsXInput()) g_input.pad->SetMotorSpeeds(0, 0);
}

void QVInputManager::startVibration(float from, float to, int curve, float duration) {
    if (g_input.vibrationCurve == nullptr || g_input.vibrationCurve->isPlaying()) return;
    g_input.vibrationCurve->set(curve, from, to, duration);
    setVibration(g_input.vibrationCurve->getValue());
}

void QVInputManager::updateVibration(float dt) {
    if (g_input.vibrationCurve == nullptr) return;
    if (!g_input.vibrationEnable) {
        if (g_input.pad != nullptr && g_input.pad->IsXInput()) g_input.pad->SetMotorSpeeds(0, 0);
        return;
    }
    g_input.vibrationCurve->update(dt);
    if (g_input.vibrationCurve->isPlaying())
        setVibration(g_input.vibrationCurve->getValue());
    else
        stopVibration();
}

// ---------------------------------------------------------------- devices

bool QVInputManager::isPadConnected() { return padConnected(); }
bool QVInputManager::isXInputPad() { return QVPadLayout::isXInputPad(); }
vexa::CPadDevice* QVInputManager::getPad() { return g_input.pad; }
QVMouseCapture* QVInputManager::getMouseCapture() { return g_input.mouseCapture; }
void QVInputManager::setMouseCaptureHost(QVMouseCaptureHost* host) { g_input.captureHost = host; }
void QVInputManager::setKeyAssignLookup(KeyAssignLookup lookup) { g_input.keyAssign = lookup; }

bool QVInputManager::isPadStickTilted(float deadZone) {
    float x = 0.0f, y = 0.0f;
    readStick(false, &x, &y, 0.0f);
    return x < -deadZone || x > deadZone || y < -deadZone || y > deadZone;
}

// ---------------------------------------------------------------- queries

bool QVInputManager::checkButton(int button, int kind, const char* label, uint32_t flags, int tag) {
    bool defaultUsed = false;
    const bool noKeyboardMouse = (flags & kFlagNoKeyboardMouse) != 0;
    if (!noKeyboardMouse && tag == -1 && button >= 0 && button <= 18) {
        int t = kDefaultTag[button];
        if (button == 1) t = g_input.circleDecide ? 2 : 0;
        if (button == 2) t = g_input.circleDecide ? 0 : 2;
        if (t >= 0) {
            tag = t;
            defaultUsed = true;
        }
    }
    button = resolveDecide(button);
    if (button < 0 || button >= 16) return false;
    QVKeyAssignRecord record{};
    if (!noKeyboardMouse && tag >= 0 && g_input.keyAssign != nullptr &&
        g_input.keyAssign(static_cast<uint32_t>(tag), &record)) {
        // Codes come from the settings profile: the request operations
        // refuse any out of range. The controller's decide and cancel codes
        // stand for the buttons of the present layout.
        int32_t pad = static_cast<int32_t>(record.controller);
        if (record.controller == 17 || record.controller == 18) pad = resolveDecide(pad);
        if (record.controller > 18) pad = kPadNone;
        setOverridePadAssignTbl(button, pad, defaultUsed);
        setOverrideKeyboardAssignTbl(
            button, record.keyboard < 106 ? static_cast<int32_t>(record.keyboard) : kKeyboardNone,
            defaultUsed);
        setOverrideMouseAssignTbl(button, record.mouse < 5 ? static_cast<int32_t>(record.mouse) : kMouseNone,
                                  defaultUsed);
    }
    int padButton = button;
    if (!defaultUsed && tag >= 0) {
        const int32_t over = g_input.tables.request[kPadTbl][button];
        if (over >= 0 && over < 16) padButton = over;
    }
    const bool dpad = button >= 12 && button <= 15;
    const bool readSelf = (flags & kFlagButton) != 0;
    if ((flags & kFlagNoLabel) == 0 && label != nullptr && label[0] != '\0' && (readSelf || !dpad))
        replaceBtnStr(padConnected() ? padButton : button, label);
    if (g_input.inputDisabled) return false;

    if (kind == 1) {
        if (dpad && !readSelf) return false;
        if (g_input.touch && g_input.touch->isTrigger(button)) return true;
        bool pressed = g_input.padPressed[padButton];
        if (!noKeyboardMouse) pressed = pressed || g_input.keyboardMousePressedFrame[button];
        if (pressed) resetIdleTimers();
        return pressed || g_input.forceButton[button];
    }
    if (kind != 0) return false;
    bool held = false;
    if (!(dpad && !readSelf)) {
        if (g_input.touch && g_input.touch->isPress(button)) return true;
        held =
            padDown(padButton) || (!noKeyboardMouse && g_input.keyboardMouseHeld[button]) || g_input.forceButton[button];
        if (held) resetIdleTimers();
    }
    if (held) return true;
    if ((flags & (kFlagLeftStick | kFlagRightStick)) == 0 || !dpad) return false;
    float sx = 0.0f, sy = 0.0f;
    if (flags & kFlagLeftStick) {
        float x, y;
        const bool noLabel = (flags & (kFlagButton | kFlagRightStick)) != 0;
        getLeftStick(&x, &y, label, 0.15f, noLabel || (flags & kFlagNoLabel) != 0);
        sx += x, sy += y;
    }
    if (flags & kFlagRightStick) {
        float x, y;
        const bool noLabel = (flags & (kFlagButton | kFlagLeftStick)) != 0;
        getRightStick(&x, &y, label, 0.15f, noLabel || (flags & kFlagNoLabel) != 0);
        sx += x, sy += y;
    }
    switch (button) {
        case 12:
            return sx < -0.2f;
        case 13:
            return sx > 0.2f;
        case 14:
            return sy > 0.2f;
        default:
            return sy < -0.2f;
    }
}

bool QVInputManager::isButton(int button, int kind, const char* label, bool alsoLeftStick, bool noLabel,
                              bool ignoreKeyboardMouse, int tag) {
    uint32_t flags = kFlagButton;
    if (alsoLeftStick) flags |= kFlagLeftStick;
    if (noLabel) flags |= kFlagNoLabel;
    if (ignoreKeyboardMouse) flags |= kFlagNoKeyboardMouse;
    return checkButton(button, kind, label, flags, tag);
}

bool QVInputManager::checkMenuButton(int menuKey, int kind, const char* label, uint32_t flags, int tag) {
    if (menuKey < 0 || menuKey > 6) return false;
    const bool hasLabel = label != nullptr && label[0] != '\0';
    if (menuKey <= 3) {
        static constexpr int kButtons[4] = {14, 15, 13, 12};
        static constexpr int kUsages[4] = {82, 81, 79, 80};
        const int button = kButtons[menuKey];
        if ((flags & (kFlagNoLabel | kFlagButton)) == 0 && hasLabel) replaceBtnStr(button, label);
        const bool a = checkButton(button, kind, label, flags, tag);
        return isVexaKeyboardKey(kUsages[menuKey], kind) || a;
    }
    const bool decide = menuKey == 4;
    const int button = decide == g_input.circleDecide ? 2 : 1;
    if ((flags & kFlagNoLabel) == 0 && hasLabel) replaceBtnStr(button, label);
    return checkButton(button, kind, label, flags, tag);
}

bool QVInputManager::isMenuButton(int menuKey, int kind, const char* label, bool alsoLeftStick, bool noLabel,
                                  int tag) {
    uint32_t flags = kFlagButton;
    if (alsoLeftStick) flags |= kFlagLeftStick;
    if (noLabel) flags |= kFlagNoLabel;
    return checkMenuButton(menuKey, kind, label, flags, tag);
}

bool QVInputManager::isAnyButton(const char* label, bool includeDpad) {
    const int last = includeDpad ? 15 : 11;
    bool any = false;
    for (int b = 0; b <= last; ++b)
        any = checkButton(b, 1, label, kFlagButton | kFlagLeftStick | kFlagNoLabel, -1) || any;
    return any;
}

bool QVInputManager::getLeftStick(float* x, float* y, const char* label, float deadZone, bool noLabel) {
    if (!noLabel && label != nullptr && label[0] != '\0') copyLabel(g_input.stickStr[0], label);
    float sx, sy;
    readStick(false, &sx, &sy, deadZone);
    if (x) *x = sx;
    if (y) *y = sy;
    return sx != 0.0f || sy != 0.0f;
}

bool QVInputManager::getRightStick(float* x, float* y, const char* label, float deadZone, bool noLabel) {
    if (!noLabel && label != nullptr && label[0] != '\0') copyLabel(g_input.stickStr[1], label);
    float sx, sy;
    readStick(true, &sx, &sy, deadZone);
    if (x) *x = sx;
    if (y) *y = sy;
    return sx != 0.0f || sy != 0.0f;
}

float QVInputManager::getAxis(int n) {
    float x, y;
    switch (n) {
        case 0:
            readStick(true, &x, &y, 0.15f);
            return -y;
        case 1:
            readStick(true, &x, &y, 0.15f);
            return x;
        case 2:
            return (checkButton(7, 0, "+1", kFlagButton | kFlagNoLabel, -1) ? 1.0f : 0.0f) -
                   (checkButton(8, 0, "-1", kFlagButton | kFlagNoLabel, -1) ? 1.0f : 0.0f);
        default:
            return 0.0f;
    }
}

bool QVInputManager::isButtonDownSteamKeyboard(int key, int kind, const char*) {
    if (key < 0 || key >= kKeyTableSize || g_input.keyboard == nullptr) return false;
    const uint32_t scan = g_keyTable[key].code;
    if (scan == 0) return false;
    if (kind == 0) return g_input.keyboard->isDown(scan);
    if (kind == 1) return g_input.keyboard->isPressed(scan);
    QV_INPUT_ASSERT("brisal::QVInputManager::isButtonDownSteamKeyboard");
    return false;
}

bool QVInputManager::isButtonDownSteamMouse(int button, int kind, const char*) {
    if (button < 0 || button > 4 || g_input.mouseCapture == nullptr || !g_input.mouseCapture->isEnabled()) return false;
    const int s = g_input.mouseCapture->getButtonState(button);
    if (kind == 1) return s == QVMouseCapture::kPressed;
    if (kind == 0) return s == QVMouseCapture::kHeld || s == QVMouseCapture::kPressed;
    QV_INPUT_ASSERT("brisal::QVInputManager::isButtonDownSteamMouse");
    return false;
}

bool QVInputManager::isButtonDownCursorMouse(int button, int kind, const char* label) {
    return isButtonDownSteamMouse(button, kind, label);
}

bool QVInputManager::isKeyAssignDownKeyboardMouse(int tag, int kind, const char* label) {
    QVKeyAssignRecord record{};
    if (tag < 0 || tag > 111 || g_input.keyAssign == nullptr || !g_input.keyAssign(static_cast<uint32_t>(tag), &record))
        return false;
    stackUsedDataInButtonDownSteamKeyboardMouse(&record);
    const bool down =
        (record.keyboard < 106 &&
         isButtonDownSteamKeyboard(static_cast<int>(record.keyboard), kind, label)) ||
        (record.mouse < 5 && isButtonDownSteamMouse(static_cast<int>(record.mouse), kind, label));
    if (label != nullptr && label[0] != '\0') replaceKeyboardMouseString(static_cast<uint32_t>(tag), label);
    return down;
}

bool QVInputManager::isVexaKeyboardKey(int usage, int kind) {
    if (QVFramework::instance() != nullptr && captureHost()->isPcInput()) return false;
    if (g_input.vexaKeyboard == nullptr || usage < 0 || usage > 255) return false;
    const uint8_t c = g_input.vexaKeyboard->GetPressCount(static_cast<uint8_t>(usage));
    if (kind == 0) return c != 0;
    if (kind == 1) return c == 1;
    return false;
}

bool QVInputManager::isVexaKeyboardModifier(uint32_t mask) {
    return g_input.vexaKeyboard != nullptr && (g_input.vexaKeyboard->GetModifierBits() & mask) != 0;
}

bool QVInputManager::isVexaKeyboardModifierIndex(int i) {
    return i >= 0 && i < 8 && isVexaKeyboardModifier(1u << i);
}

void QVInputManager::getMouseMove(int* dx, int* dy) {
    int x = 0, y = 0;
    QVMouseCaptureHost* host = captureHost();
    if (host->isPcInput() && host->isCursorClipped() && g_input.mouseCapture && g_input.mouseCapture->getMouse()) {
        x = g_input.mouseCapture->getMoveX();
        y = g_input.mouseCapture->getMoveY();
    }
    if (dx) *dx = x;
    if (dy) *dy = y;
}

void QVInputManager::getMouseWheel(int* wheel) {
    int w = 0;
    QVMouseCaptureHost* host = captureHost();
    if (!g_input.inputDisabled && host->isPcInput() && host->isCursorClipped() && g_input.mouseCapture &&
        g_input.mouseCapture->getMouse())
        w = g_input.mouseCapture->getWheel();
    if (wheel) *wheel = w;
}

int QVInputManager::getKeyboardSlotState(int slot) {
    if (slotsSilenced()) return 0;
    return slotDeviceState(kKeyboardTbl, slot);
}

int QVInputManager::getMouseSlotState(int slot) {
    if (slotsSilenced()) return 0;
    return slotDeviceState(kMouseTbl, slot);
}

int QVInputManager::getKeyboardMouseSlotState(int slot) {
    const int k = getKeyboardSlotState(slot);
    return k != 0 ? k : getMouseSlotState(slot);
}

// ---------------------------------------------------------------- labels

const char* QVInputManager::getBtnStr(int n) {
    if (n >= 0 && n < 16) return g_input.btnStr[n];
    QV_INPUT_ASSERT("brisal::QVInputManager::getBtnStr");
    return nullptr;
}

const char* QVInputManager::getDoubleStr(int n) {
    if (n >= 0 && n < 16) return g_input.doubleStr[n];
    QV_INPUT_ASSERT("brisal::QVInputManager::getDoubleStr");
    return nullptr;
}

const char* QVInputManager::getStickStr(int n) { return n == 0 || n == 1 ? g_input.stickStr[n] : nullptr; }

const char* QVInputManager::getKeyboardMouseBtnStr(int n) {
    if (n >= 0 && n < kKeyboardMouseLabelCount) return g_input.keyboardMouseStr[n];
    QV_INPUT_ASSERT("brisal::QVInputManager::getKeyboardMouseBtnStr");
    return nullptr;
}

uint32_t QVInputManager::getKeyboardMouseStrKeyAssignTag(int n) {
    if (n >= 0 && n < kKeyboardMouseLabelCount) return g_input.keyboardMouseStrTag[n];
    QV_INPUT_ASSERT("brisal::QVInputManager::getKeyboardMouseStrKeyAssignTag");
    return kFreeTag;
}

void QVInputManager::setBtnStr(int button, const char* label) {
    button = resolveDecide(button);
    if (button >= 0 && button < 16) copyLabel(g_input.btnStr[button], label);
}

void QVInputManager::clearBtnStr() {
    std::memset(g_input.btnStr, 0, sizeof g_input.btnStr);
    std::memset(g_input.doubleStr, 0, sizeof g_input.doubleStr);
    std::memset(g_input.stickStr, 0, sizeof g_input.stickStr);
    std::memset(g_input.keyboardMouseStr, 0, sizeof g_input.keyboardMouseStr);
    for (uint32_t& t : g_input.keyboardMouseStrTag) t = kFreeTag;
}

bool QVInputManager::isPromptDirty() { return g_input.promptDirty; }
void QVInputManager::setPromptDirty(bool on) { g_input.promptDirty = on; }

// ---------------------------------------------------------------- tables

void QVInputManager::resetAssignTables() {
    for (int d = 0; d < 3; ++d)
        for (int s = 0; s < kSlots; ++s)
            g_input.tables.fixed[d][s] = g_input.tables.request[d][s] = g_input.tables.effective[d][s] = kUnassigned;
    std::memset(g_input.usedRecords, 0, sizeof g_input.usedRecords);
}

void QVInputManager::setPadAssignTbl(int slot, int32_t code) {
    setFixed(kPadTbl, slot, code, "brisal::QVInputManager::setPadAssignTbl");
}
void QVInputManager::setKeyboardAssignTbl(int slot, int32_t code) {
    setFixed(kKeyboardTbl, slot, code, "brisal::QVInputManager::setKeyboardAssignTbl");
}
void QVInputManager::setMouseAssignTbl(int slot, int32_t code) {
    setFixed(kMouseTbl, slot, code, "brisal::QVInputManager::setMouseAssignTbl");
}
void QVInputManager::setOverridePadAssignTbl(int button, int32_t code, bool soft) {
    setOverride(kPadTbl, button, code, soft, "brisal::QVInputManager::setOverridePadAssignTbl");
}
void QVInputManager::setOverrideKeyboardAssignTbl(int button, int32_t code, bool soft) {
    setOverride(kKeyboardTbl, button, code, soft, "brisal::QVInputManager::setOverrideKeyboardAssignTbl");
}
void QVInputManager::setOverrideMouseAssignTbl(int button, int32_t code, bool soft) {
    setOverride(kMouseTbl, button, code, soft, "brisal::QVInputManager::setOverrideMouseAssignTbl");
}
int32_t QVInputManager::getOverridePadAssignTbl(int button) {
    return getOverride(kPadTbl, button, "brisal::QVInputManager::getOverridePadAssignTbl");
}
int32_t QVInputManager::getOverrideKeyboardAssignTbl(int button) {
    return getOverride(kKeyboardTbl, button, "brisal::QVInputManager::getOverrideKeyboardAssignTbl");
}
int32_t QVInputManager::getOverrideMouseAssignTbl(int button) {
    return getOverride(kMouseTbl, button, "brisal::QVInputManager::getOverrideMouseAssignTbl");
}
int32_t QVInputManager::getPadCode(int slot) { return codeOr(kPadTbl, slot); }
int32_t QVInputManager::getKeyboardCode(int slot) { return codeOr(kKeyboardTbl, slot); }
int32_t QVInputManager::getMouseCode(int slot) { return codeOr(kMouseTbl, slot); }
void QVInputManager::getLeftStickKeyboardCodes(int32_t out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = getKeyboardCode(16 + i);
}
void QVInputManager::getRightStickKeyboardCodes(int32_t out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = getKeyboardCode(20 + i);
}

void QVInputManager::stackUsedDataInButtonDownSteamKeyboardMouse(const QVKeyAssignRecord* record) {
    if (record == nullptr) return;
    for (UsedRecord& u : g_input.usedRecords) {
        if (u.used) continue;
        u.used = true;
        u.record = *record;
        return;
    }
    QV_INPUT_ASSERT("brisal::QVInputManager::stackUsedDataInButtonDownSteamKeyboardMouse");
}

void QVInputManager::mergeAssignTables() {
    Tables& t = g_input.tables;
    for (int d = 0; d < 3; ++d)
        for (int s = 0; s < kSlots; ++s)
            t.effective[d][s] = validCode(d, t.fixed[d][s]) ? t.fixed[d][s] : t.request[d][s];
    std::memcpy(t.request, t.fixed, sizeof t.request);
    const int32_t decideMouse = t.effective[kMouseTbl][g_input.circleDecide ? 2 : 1];
    for (int b = 0; b < 5; ++b)
        g_input.mouseDecideBlock[b] = b == decideMouse && !g_input.mouseDecideAllowA && !g_input.mouseDecideAllowB;
    for (UsedRecord& u : g_input.usedRecords) {
        if (!u.used) continue;
        const int64_t codes[3] = {u.record.controller, u.record.keyboard, u.record.mouse};
        for (int d = 0; d < 3; ++d)
            for (int s = 0; s < kSlots; ++s)
                if (t.effective[d][s] == codes[d]) t.effective[d][s] = kUnassigned;
        u.used = false;
    }
}

void QVInputManager::setKeyAssignMode(uint32_t mode) {
    if (mode == g_input.keyAssignMode) return;
    g_input.keyAssignMode = mode;
    if (mode < kKeyAssignModeCount && g_input.modeRefresh[mode]) {
        if (mode != 2 && mode != 4) g_input.modeRefresh[mode] = false;
        g_input.promptDirty = true;
    }
}

uint32_t QVInputManager::getKeyAssignMode() { return g_input.keyAssignMode; }
void QVInputManager::clearModeRefresh() { std::memset(g_input.modeRefresh, 0, sizeof g_input.modeRefresh); }

void QVInputManager::requestModeRefresh() {
    for (bool& f : g_input.modeRefresh) f = true;
    const uint32_t m = g_input.keyAssignMode;
    if (m < kKeyAssignModeCount && m != 2 && m != 4) g_input.modeRefresh[m] = false;
}

bool QVInputManager::isModeRefresh(uint32_t mode) {
    return mode < kKeyAssignModeCount && g_input.modeRefresh[mode];
}

int32_t QVInputManager::getModeKeyAssignTag(int button) {
    if (g_input.keyAssignMode >= kKeyAssignModeCount) return -1;
    for (const ModeEntry& e : *kModes[g_input.keyAssignMode])
        if (e.button == button) return e.tag;
    return -1;
}

namespace {
// The present mode's record of a button, or false.
bool modeRecord(int button, QVKeyAssignRecord* out) {
    const int32_t tag = QVInputManager::getModeKeyAssignTag(button);
    return tag >= 0 && g_input.keyAssign != nullptr && g_input.keyAssign(static_cast<uint32_t>(tag), out);
}
}  // namespace

int32_t QVInputManager::getModeKeyboardCode(int button) {
    QVKeyAssignRecord r{};
    return modeRecord(button, &r) && r.keyboard < 106 ? static_cast<int32_t>(r.keyboard) : kKeyboardNone;
}

int32_t QVInputManager::getModeMouseCode(int button) {
    QVKeyAssignRecord r{};
    return modeRecord(button, &r) && r.mouse < 5 ? static_cast<int32_t>(r.mouse) : kMouseNone;
}

int32_t QVInputManager::getModeControllerCode(int button) {
    QVKeyAssignRecord r{};
    if (!modeRecord(button, &r)) return kPadNone;
    return r.controller < 16 || r.controller == 17 || r.controller == 18 ? static_cast<int32_t>(r.controller)
                                                                         : kPadNone;
}

uint32_t QVInputManager::findKeyIndex(const char* name) { return findKeyTableIndex(name); }
uint32_t QVInputManager::findPadButton(const char* name) { return findPadButtonTableIndex(name); }

int QVInputManager::getCanonicalButton(int padButton) {
    return padButton >= 0 && padButton < 16 ? kCanonical[padButton] : -1;
}

uint32_t QVInputManager::getModifierMask(int i) { return i >= 0 && i < 8 ? 1u << i : 0u; }

uint8_t convertVexaKeyBoardMap(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(4 + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(4 + (c - 'A'));
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(30 + (c - '1'));
    if (c == '0') return 39;
    if (c == '\t') return 43;
    if (c == ' ') return 44;
    if (c == '-') return 45;
    vexa::ReportSuperAssertion("QVInputManager", __LINE__, "brisal::convertVexaKeyBoardMap",
                               "unknown key:%d\n", static_cast<int>(c));
    return 0;
}

}  // namespace brisal
