#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/input/CPadDevice.h"
#include "framework/core/FrameworkFixture.h"
#include "framework/core/QVFramework.h"
#include "framework/input/QVInputManager.h"
#include "framework/input/QVMouseCapture.h"
#include "platform/DebugOutput.h"
#include "platform/InputDevices.h"
#include "platform/Window.h"
#include "support/ScriptedInput.h"

using brisal::QVInputManager;
using brisal::QVKeyAssignRecord;

namespace {

constexpr uint32_t kScanEnter = 28;
constexpr uint32_t kScanW = 17;
constexpr int kKeyEnter = 62;
constexpr int kKeyW = 48;
constexpr int kKeyTagOk = 0;

// The key assignment the game would install: tag -> record.
std::map<uint32_t, QVKeyAssignRecord> g_assign;
bool lookup(uint32_t tag, QVKeyAssignRecord* out) {
    auto it = g_assign.find(tag);
    if (it == g_assign.end()) return false;
    *out = it->second;
    return true;
}

class QVInputManagerTest : public testing::Test {
protected:
    void SetUp() override {
        g_assign.clear();
        QVInputManager::initialize();
        QVInputManager::setKeyAssignLookup(&lookup);
    }
    void TearDown() override {
        QVInputManager::setKeyAssignLookup(nullptr);
        QVInputManager::setCircleDecide(false);
        QVInputManager::setInputDisabled(false);
        QVInputManager::setVibrationEnable(true);
        QVInputManager::terminate();
    }
    // Runs the first device search.
    void search() { input.step(QVInputManager::kDeviceSearchFrames); }

    ScriptedInput input{[] { QVInputManager::update(); }};
};

TEST_F(QVInputManagerTest, DevicesAppearAtTheSixtyFrameSearches) {
    input.plugXInputPad();
    input.hold(platform::kXInputA);
    input.step(QVInputManager::kDeviceSearchFrames - 1);
    EXPECT_FALSE(QVInputManager::isPadConnected());
    EXPECT_FALSE(QVInputManager::isButton(1, 0, "", false, true, false, -1));
    input.step();
    ASSERT_TRUE(QVInputManager::isPadConnected());
    EXPECT_TRUE(QVInputManager::isButton(1, 0, "", false, true, false, -1));

    // Unplugged: the object stays and reads as not connected; plugged
    // again it reads at once without a new search.
    vexa::CPadDevice* pad = QVInputManager::getPad();
    input.unplugXInputPad();
    input.step();
    EXPECT_FALSE(QVInputManager::isPadConnected());
    EXPECT_EQ(QVInputManager::getPad(), pad);
    input.plugXInputPad();
    input.step();
    EXPECT_TRUE(QVInputManager::isPadConnected());
}

TEST_F(QVInputManagerTest, PadPluggedLaterIsFoundAtTheNextSearch) {
    search();
    EXPECT_EQ(QVInputManager::getPad(), nullptr);
    input.plugXInputPad();
    input.step(QVInputManager::kDeviceSearchFrames - 1);
    EXPECT_EQ(QVInputManager::getPad(), nullptr);
    input.step();
    EXPECT_TRUE(QVInputManager::isPadConnected());
}

TEST_F(QVInputManagerTest, DeviceInterfacePadIsTheFallbackAndCapableOnesAreAnnounced) {
    platform::input_script::setPnpDeviceIds({"USB\\VID_045E&PID_028E&IG_00\\1"});
    input.plugDirectPad(0x028E045Eu);
    platform::DebugCapture log;
    search();
    ASSERT_NE(QVInputManager::getPad(), nullptr);
    EXPECT_FALSE(QVInputManager::getPad()->IsXInput());
    EXPECT_TRUE(QVInputManager::isXInputPad());
    EXPECT_NE(QVInputManager::getPad()->GetLayoutFunction(), nullptr);
    // The announcement is the Shift-JIS text the log always carried.
    EXPECT_NE(log.text().find(
                  "--XInput \x91\xce\x89\x9e\x83\x52\x83\x93\x83\x67\x83\x8d\x81\x5b\x83\x89\x81\x5b---"),
              std::string::npos);
    EXPECT_NE(log.text().find("PROD=028e045e,"), std::string::npos);
}

TEST_F(QVInputManagerTest, ClearInputHidesTheHeldButtonsPress) {
    input.plugXInputPad();
    search();
    input.hold(platform::kXInputX);
    input.step();
    EXPECT_TRUE(QVInputManager::isButton(0, 1, "", false, true, false, -1));
    QVInputManager::clearInput();
    EXPECT_FALSE(QVInputManager::isButton(0, 1, "", false, true, false, -1));
    input.step();
    EXPECT_FALSE(QVInputManager::isButton(0, 1, "", false, true, false, -1));
    EXPECT_TRUE(QVInputManager::isButton(0, 0, "", false, true, false, -1));
}

TEST_F(QVInputManagerTest, DecideAndCancelFollowTheLayout) {
    input.plugXInputPad();
    search();
    input.hold(platform::kXInputB);  // pad button 2
    input.step();
    struct Case {
        bool circle;
        bool decideHeld, cancelHeld;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(c.circle);
        QVInputManager::setCircleDecide(c.circle);
        EXPECT_EQ(QVInputManager::isButton(17, 0, "", false, true, false, -1), c.decideHeld);
        EXPECT_EQ(QVInputManager::isButton(18, 0, "", false, true, false, -1), c.cancelHeld);
        EXPECT_EQ(QVInputManager::isMenuButton(4, 0, "", false, true, -1), c.decideHeld);
        EXPECT_EQ(QVInputManager::isMenuButton(5, 0, "", false, true, -1), c.cancelHeld);
        EXPECT_EQ(QVInputManager::isMenuButton(6, 0, "", false, true, -1), c.cancelHeld);
    }
    EXPECT_FALSE(QVInputManager::isMenuButton(7, 0, "", false, true, -1));
    EXPECT_FALSE(QVInputManager::isButton(16, 0, "", false, true, false, -1));
}

TEST_F(QVInputManagerTest, DpadAnswersFromTheLeftStickOnlyWhenHeld) {
    input.plugXInputPad();
    search();
    struct Case {
        int16_t x;
        bool held;
    };
    // -0.3 is out of both limits; -0.18 passes the 0.15 dead zone but not 0.2.
    for (const Case& c : {Case{-9830, true}, Case{-5898, false}, Case{0, false}}) {
        SCOPED_TRACE(c.x);
        input.tiltLeft(c.x, 0);
        input.step();
        EXPECT_EQ(QVInputManager::isButton(12, 0, "", true, true, false, -1), c.held);
        EXPECT_FALSE(QVInputManager::isButton(12, 0, "", false, true, false, -1));
        EXPECT_FALSE(QVInputManager::isButton(12, 1, "", true, true, false, -1));
    }
    input.tiltLeft(0, 0);
    input.hold(platform::kXInputDpadLeft);
    input.step();
    EXPECT_TRUE(QVInputManager::isButton(12, 0, "", true, true, false, -1));
    EXPECT_TRUE(QVInputManager::isButton(12, 1, "", true, true, false, -1));
    // Without the button bit, the d-pad answers only from the sticks.
    EXPECT_FALSE(QVInputManager::checkButton(12, 0, "", QVInputManager::kFlagRightStick, -1));
}

TEST_F(QVInputManagerTest, SticksApplyDeadZoneAndPointUp) {
    input.plugXInputPad();
    search();
    input.tiltLeft(16384, 16384);
    input.tiltRight(-32768, -16384);
    input.step();
    float x = 0, y = 0;
    EXPECT_TRUE(QVInputManager::getLeftStick(&x, &y, "move", 0.1f, false));
    EXPECT_NEAR(x, 0.5f, 0.01f);
    EXPECT_NEAR(y, 0.5f, 0.01f);
    EXPECT_STREQ(QVInputManager::getStickStr(0), "move");
    EXPECT_TRUE(QVInputManager::getRightStick(&x, &y, "look", 0.6f, true));
    EXPECT_FLOAT_EQ(x, -1.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_STREQ(QVInputManager::getStickStr(1), "");
    EXPECT_NEAR(QVInputManager::getAxis(0), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(QVInputManager::getAxis(1), -1.0f);
    EXPECT_TRUE(QVInputManager::isPadStickTilted(0.4f));
    EXPECT_FALSE(QVInputManager::isPadStickTilted(0.6f));
}

TEST_F(QVInputManagerTest, LabelsKeepTheLastAndTheUnequalOneBefore) {
    QVInputManager::isButton(0, 0, "Open", false, false, false, -1);
    QVInputManager::isButton(0, 0, "Take", false, false, false, -1);
    EXPECT_STREQ(QVInputManager::getBtnStr(0), "Take");
    EXPECT_STREQ(QVInputManager::getDoubleStr(0), "Open");
    QVInputManager::isButton(3, 0, "Map", false, false, false, -1);
    QVInputManager::isButton(3, 0, "Map", false, false, false, -1);
    QVInputManager::isButton(3, 0, "Hidden", false, true, false, -1);
    EXPECT_STREQ(QVInputManager::getDoubleStr(3), "");
    EXPECT_STREQ(QVInputManager::getBtnStr(3), "Map");

    // Input disabled: false, but the label is still filed.
    QVInputManager::setForceButton(7, true);
    QVInputManager::setInputDisabled(true);
    EXPECT_FALSE(QVInputManager::isButton(7, 0, "Next", false, false, false, -1));
    EXPECT_STREQ(QVInputManager::getBtnStr(7), "Next");
    QVInputManager::setInputDisabled(false);
    EXPECT_TRUE(QVInputManager::isButton(7, 0, "Next", false, false, false, -1));
    EXPECT_TRUE(QVInputManager::isButton(7, 1, "Next", false, false, false, -1));

    EXPECT_EQ(QVInputManager::getBtnStr(16), nullptr);
    EXPECT_EQ(QVInputManager::getDoubleStr(-1), nullptr);
    QVInputManager::clearBtnStr();
    EXPECT_STREQ(QVInputManager::getBtnStr(0), "");
    EXPECT_STREQ(QVInputManager::getDoubleStr(0), "");
}

TEST_F(QVInputManagerTest, ForcedButtonsAreNamedInTheDecideOnRightLayout) {
    QVInputManager::setForceButton(2, true);  // decide, in the decide-on-right naming
    EXPECT_TRUE(QVInputManager::isButton(17, 1, "", false, true, false, -1));
    EXPECT_TRUE(QVInputManager::isButton(1, 0, "", false, true, false, -1));
    QVInputManager::clearForceButtons();
    EXPECT_FALSE(QVInputManager::isButton(1, 0, "", false, true, false, -1));
}

TEST_F(QVInputManagerTest, KeyboardStandsInForTheAssignedButtonFromTheNextFrame) {
    g_assign[kKeyTagOk] = {static_cast<uint32_t>(kKeyEnter), 5, 17};
    const platform::Guid keyboard = input.plugKeyboard();
    search();
    // The default tag of decide binds Enter; the tables take it at the
    // rebuild, and a screen renews the request each frame it asks.
    auto decide = [](int kind) { return QVInputManager::isButton(17, kind, "", false, true, false, -1); };
    EXPECT_FALSE(decide(1));
    input.step();
    EXPECT_EQ(QVInputManager::getOverrideKeyboardAssignTbl(17), kKeyEnter);
    decide(0);
    input.key(keyboard, kScanEnter, true);
    input.step();
    EXPECT_TRUE(decide(1));
    EXPECT_TRUE(decide(0));
    EXPECT_FALSE(QVInputManager::isButton(17, 0, "", false, true, true, -1));  // keyboard ignored
    input.step();
    EXPECT_FALSE(decide(1));
    EXPECT_TRUE(decide(0));
    // Frames without the query drop the binding (the rebuild after the last
    // query still holds it for one more frame).
    input.step(2);
    EXPECT_TRUE(QVInputManager::isButton(17, 0, "", false, true, false, 99));  // tag without a record
    input.step();
    EXPECT_FALSE(decide(0));
    input.step();

    // With a pad connected the tables do nothing, the tag query still answers.
    input.plugXInputPad();
    input.step(QVInputManager::kDeviceSearchFrames);
    ASSERT_TRUE(QVInputManager::isPadConnected());
    EXPECT_FALSE(QVInputManager::isButton(17, 0, "", false, true, false, -1));
    EXPECT_TRUE(QVInputManager::isKeyAssignDownKeyboardMouse(kKeyTagOk, 0, "OK"));
    EXPECT_STREQ(QVInputManager::getKeyboardMouseBtnStr(0), "OK");
    EXPECT_EQ(QVInputManager::getKeyboardMouseStrKeyAssignTag(0), static_cast<uint32_t>(kKeyTagOk));
}

TEST_F(QVInputManagerTest, ProfileCodesOutOfRangeBindNothing) {
    // Codes as a damaged profile may hold them.
    g_assign[kKeyTagOk] = {300, 9, 40};
    g_assign[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    g_assign[5] = {static_cast<uint32_t>(kKeyW), 5, 16};
    const platform::Guid keyboard = input.plugKeyboard();
    search();
    for (int tag : {kKeyTagOk, 4, 5, 111, 112, -1}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(QVInputManager::isButton(1, 0, "", false, true, false, tag));
        EXPECT_FALSE(QVInputManager::isKeyAssignDownKeyboardMouse(tag, 0, ""));
    }
    input.step();
    for (int b = 0; b < 16; ++b) {
        EXPECT_EQ(QVInputManager::getOverridePadAssignTbl(b) == 40, false);
        const int32_t k = QVInputManager::getOverrideKeyboardAssignTbl(b);
        EXPECT_TRUE(k == -1 || k == 106 || k == kKeyW) << b << " " << k;
    }
    // The valid record still works once the W key goes down.
    input.key(keyboard, kScanW, true);
    input.step();
    EXPECT_TRUE(QVInputManager::isKeyAssignDownKeyboardMouse(5, 0, ""));
}

TEST_F(QVInputManagerTest, OverrideRequestsSoftAndFirm) {
    struct Request {
        int button;
        int32_t code;
        bool soft;
    };
    struct Case {
        const char* name;
        std::vector<Request> requests;
        std::map<int, int32_t> expect;  // button -> effective keyboard code
    };
    const Case cases[] = {
        {"soft into an empty slot", {{3, 10, true}}, {{3, 10}}},
        {"soft never replaces", {{3, 10, true}, {3, 11, true}}, {{3, 10}}},
        {"soft skips a code in use", {{3, 10, true}, {4, 10, true}}, {{3, 10}, {4, -1}}},
        {"firm takes the code away", {{3, 10, true}, {4, 10, false}}, {{3, -1}, {4, 10}}},
        {"firm out of range writes none", {{3, 10, true}, {3, 200, false}}, {{3, 106}}},
        {"soft out of range does nothing", {{3, 200, true}}, {{3, -1}}},
        {"decide resolves", {{17, 12, false}}, {{1, 12}, {2, -1}}},
        {"bad button refused", {{16, 12, false}, {40, 12, false}}, {{0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVInputManager::resetAssignTables();
        for (const Request& r : c.requests)
            QVInputManager::setOverrideKeyboardAssignTbl(r.button, r.code, r.soft);
        QVInputManager::mergeAssignTables();
        for (auto [button, code] : c.expect)
            EXPECT_EQ(QVInputManager::getOverrideKeyboardAssignTbl(button), code);
    }
    // Requests last one frame; fixed entries stay and win over requests.
    QVInputManager::resetAssignTables();
    QVInputManager::setKeyboardAssignTbl(16, kKeyW);
    QVInputManager::setKeyboardAssignTbl(28, kKeyW);  // refused
    QVInputManager::setOverrideKeyboardAssignTbl(5, 20, false);
    QVInputManager::mergeAssignTables();
    EXPECT_EQ(QVInputManager::getKeyboardCode(5), 20);
    EXPECT_EQ(QVInputManager::getKeyboardCode(16), kKeyW);
    QVInputManager::mergeAssignTables();
    EXPECT_EQ(QVInputManager::getKeyboardCode(5), 106);
    EXPECT_EQ(QVInputManager::getKeyboardCode(16), kKeyW);
    EXPECT_EQ(QVInputManager::getPadCode(0), 16);
    EXPECT_EQ(QVInputManager::getMouseCode(99), 5);
}

TEST_F(QVInputManagerTest, ModesNameEachButtonsTagAndItsCodes) {
    g_assign[45] = {kKeyW, 1, 0};  // field mode, button 0
    g_assign[44] = {300, 7, 17};   // field mode, button 2: damaged key and mouse
    g_assign[55] = {kKeyEnter, 5, 40};
    QVInputManager::setKeyAssignMode(1);
    struct Case {
        int button;
        int32_t tag, keyboard, mouse, controller;
    };
    for (const Case& c : {Case{0, 45, kKeyW, 1, 0}, Case{2, 44, 106, 5, 17}, Case{1, 55, kKeyEnter, 5, 16},
                          Case{6, -1, 106, 5, 16}, Case{3, 47, 106, 5, 16}}) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(QVInputManager::getModeKeyAssignTag(c.button), c.tag);
        EXPECT_EQ(QVInputManager::getModeKeyboardCode(c.button), c.keyboard);
        EXPECT_EQ(QVInputManager::getModeMouseCode(c.button), c.mouse);
        EXPECT_EQ(QVInputManager::getModeControllerCode(c.button), c.controller);
    }
    QVInputManager::setKeyAssignMode(11);  // the field's second mode shares the map
    EXPECT_EQ(QVInputManager::getModeKeyAssignTag(0), 45);
    QVInputManager::setKeyAssignMode(20);
    EXPECT_EQ(QVInputManager::getModeKeyboardCode(0), 106);

    // Refresh requests: the present mode is spared unless it is 2 or 4.
    QVInputManager::setKeyAssignMode(0);
    QVInputManager::setPromptDirty(false);
    QVInputManager::requestModeRefresh();
    EXPECT_FALSE(QVInputManager::isModeRefresh(0));
    EXPECT_TRUE(QVInputManager::isModeRefresh(2));
    QVInputManager::setKeyAssignMode(2);
    EXPECT_TRUE(QVInputManager::isPromptDirty());
    EXPECT_TRUE(QVInputManager::isModeRefresh(2));
    QVInputManager::setPromptDirty(false);
    QVInputManager::setKeyAssignMode(3);
    EXPECT_TRUE(QVInputManager::isPromptDirty());
    EXPECT_FALSE(QVInputManager::isModeRefresh(3));
    QVInputManager::clearModeRefresh();
    QVInputManager::setPromptDirty(false);
    QVInputManager::setKeyAssignMode(5);
    EXPECT_FALSE(QVInputManager::isPromptDirty());
    QVInputManager::setKeyAssignMode(0);

    EXPECT_EQ(QVInputManager::findKeyIndex("ESC"), 63u);
    EXPECT_EQ(QVInputManager::findKeyIndex(""), ~0u);
    EXPECT_EQ(QVInputManager::findPadButton("View"), 4u);
}

TEST_F(QVInputManagerTest, UsedRecordsReleaseTheirKeysForOneRebuild) {
    QVInputManager::setOverrideKeyboardAssignTbl(3, kKeyW, false);
    const QVKeyAssignRecord used{static_cast<uint32_t>(kKeyW), 5, 16};
    QVInputManager::stackUsedDataInButtonDownSteamKeyboardMouse(&used);
    QVInputManager::stackUsedDataInButtonDownSteamKeyboardMouse(nullptr);
    QVInputManager::mergeAssignTables();
    EXPECT_EQ(QVInputManager::getOverrideKeyboardAssignTbl(3), -1);
    QVInputManager::setOverrideKeyboardAssignTbl(3, kKeyW, false);
    QVInputManager::mergeAssignTables();
    EXPECT_EQ(QVInputManager::getOverrideKeyboardAssignTbl(3), kKeyW);
    // A full stack drops the record with a report and keeps working.
    for (int i = 0; i < QVInputManager::kUsedRecordCount + 2; ++i)
        QVInputManager::stackUsedDataInButtonDownSteamKeyboardMouse(&used);
    QVInputManager::mergeAssignTables();
}

TEST_F(QVInputManagerTest, KeyboardEmulatesTheLeftStick) {
    const platform::Guid keyboard = input.plugKeyboard();
    search();
    QVInputManager::setKeyboardAssignTbl(16, kKeyW);      // up
    QVInputManager::setKeyboardAssignTbl(19, kKeyEnter);  // left
    input.step();
    input.key(keyboard, kScanW, true);
    input.key(keyboard, kScanEnter, true);
    input.step();
    float x = 0, y = 0;
    EXPECT_TRUE(QVInputManager::getLeftStick(&x, &y, "", 0.0f, true));
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, 1.0f);
    QVInputManager::setKeyboardMouseEnable(false);
    input.step();
    EXPECT_FALSE(QVInputManager::getLeftStick(&x, &y, "", 0.0f, true));
    QVInputManager::setKeyboardMouseEnable(true);
}

TEST_F(QVInputManagerTest, FourthKeyboardMouseLabelIsDropped) {
    for (uint32_t tag : {20u, 21u, 22u, 23u}) g_assign[tag] = {static_cast<uint32_t>(kKeyW), 5, 16};
    for (int tag : {20, 21, 22, 23}) QVInputManager::isKeyAssignDownKeyboardMouse(tag, 0, "label");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QVInputManager::getKeyboardMouseStrKeyAssignTag(i), 20u + i);
    EXPECT_EQ(QVInputManager::getKeyboardMouseBtnStr(3), nullptr);
    EXPECT_EQ(QVInputManager::getKeyboardMouseStrKeyAssignTag(3), ~0u);
}

TEST_F(QVInputManagerTest, PressesWakeTheDisplay) {
    input.plugXInputPad();
    search();
    platform::resetWindowSystem();
    input.hold(platform::kXInputY);
    input.step();
    EXPECT_TRUE(QVInputManager::isButton(3, 1, "", false, true, false, -1));
    const std::vector<uint32_t> states = platform::executionStateHistory();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0],
              platform::ES_CONTINUOUS | platform::ES_SYSTEM_REQUIRED | platform::ES_DISPLAY_REQUIRED);
    EXPECT_EQ(states[1], platform::ES_CONTINUOUS);
}

TEST_F(QVInputManagerTest, RumbleFollowsTheCurveAndTheOption) {
    input.plugXInputPad();
    search();
    auto motors = [] {
        uint16_t l = 0, r = 0;
        platform::input_script::getXInputMotors(0, &l, &r);
        EXPECT_EQ(l, r);
        return l;
    };
    QVInputManager::startVibration(1.0f, 0.0f, 0, 1.0f);
    input.step();
    EXPECT_EQ(motors(), 65535);
    QVInputManager::updateVibration(0.5f);
    // A running rumble is never restarted.
    QVInputManager::startVibration(0.2f, 0.2f, 0, 5.0f);
    input.step();
    EXPECT_NEAR(motors(), 32767, 2);
    QVInputManager::updateVibration(0.6f);
    QVInputManager::updateVibration(0.1f);
    input.step();
    EXPECT_EQ(motors(), 0);

    QVInputManager::setVibrationEnable(false);
    QVInputManager::startVibration(1.0f, 1.0f, 0, 5.0f);
    QVInputManager::updateVibration(0.1f);
    input.step();
    EXPECT_EQ(motors(), 0);
}

TEST_F(QVInputManagerTest, AbsentDevicesAnswerNothing) {
    int dx = 7, dy = 7, wheel = 7;
    QVInputManager::getMouseMove(&dx, &dy);
    QVInputManager::getMouseWheel(&wheel);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(wheel, 0);
    EXPECT_FALSE(QVInputManager::isButtonDownSteamKeyboard(kKeyEnter, 0, ""));
    EXPECT_FALSE(QVInputManager::isButtonDownSteamMouse(0, 0, ""));
    EXPECT_FALSE(QVInputManager::isButtonDownCursorMouse(0, 0, ""));
    EXPECT_FALSE(QVInputManager::isVexaKeyboardKey(82, 0));
    EXPECT_FALSE(QVInputManager::isPadConnected());
    EXPECT_FALSE(QVInputManager::isPadStickTilted(0.1f));
}

TEST_F(QVInputManagerTest, InterfaceFailureLeavesOnlySimpleControllers) {
    QVInputManager::terminate();
    platform::input_script::setInputApiFails(true);
    QVInputManager::initialize();
    input.plugKeyboard();
    input.plugDirectPad(0x12345678u);
    search();
    EXPECT_EQ(QVInputManager::getPad(), nullptr);
    input.plugXInputPad();
    search();
    EXPECT_TRUE(QVInputManager::isPadConnected());
    platform::input_script::setInputApiFails(false);
}

TEST_F(QVInputManagerTest, EngineKeyboardReadsMenuArrowsAndModifiers) {
    const platform::Guid keyboard = input.plugKeyboard();
    search();
    input.key(keyboard, 200, true);  // up arrow
    input.key(keyboard, 42, true);   // left shift
    input.step();
    EXPECT_TRUE(QVInputManager::isMenuButton(0, 1, "", false, true, -1));
    EXPECT_TRUE(QVInputManager::isVexaKeyboardModifierIndex(1));
    EXPECT_TRUE(QVInputManager::isVexaKeyboardModifier(QVInputManager::getModifierMask(1)));
    EXPECT_FALSE(QVInputManager::isVexaKeyboardModifierIndex(8));
}

// A running game's window without the framework object around it.
class PcHost : public brisal::QVMouseCaptureHost {
public:
    bool frameworkExists() override { return false; }
    bool isPcInput() override { return true; }
    bool isCursorClipped() override { return false; }
    void clipCursorToWindow() override {}
    void releaseCursorClip() override {}
    bool isFullScreen() override { return false; }
    void getRenderSize(int32_t* w, int32_t* h) override { *w = *h = 0; }
    void getMonitorSize(platform::WindowObject*, int32_t* w, int32_t* h) override { *w = *h = 0; }
};

intptr_t plainProc(platform::WindowHandle w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    return platform::defWindowProc(w, msg, wp, lp);
}

TEST_F(QVInputManagerTest, WindowProcedureFeedsTheMouseCapture) {
    PcHost host;
    QVInputManager::setMouseCaptureHost(&host);
    input.plugMouse();
    search();
    brisal::QVMouseCapture* capture = QVInputManager::getMouseCapture();
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(capture->isFree());

    platform::resetWindowSystem();
    ASSERT_TRUE(platform::registerWindowClass({"InputManagerTest", 0, plainProc}));
    platform::WindowHandle window =
        platform::createWindow(0, "InputManagerTest", "", 0, 0, 0, 640, 480, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    auto mouseMove = [&](int32_t x, int32_t y) {
        brisal::QVFrameworkDX11::windowProc(window, platform::WM_MOUSEMOVE, 0,
                                            static_cast<intptr_t>((uint32_t(y) << 16) | uint32_t(x)));
    };
    platform::WindowHandle other =
        platform::createWindow(0, "InputManagerTest", "", 0, 0, 0, 640, 480, nullptr, nullptr);
    // Going free asked for the device cursor at the centre; a move over a
    // window that is not active leaves that request alone.
    int32_t centring[4], request[4];
    ASSERT_TRUE(capture->getFollowRequest(centring));
    platform::setActiveWindow(other);
    mouseMove(100, 50);
    ASSERT_TRUE(capture->getFollowRequest(request));
    EXPECT_EQ(request[2], centring[2]);
    EXPECT_EQ(request[3], centring[3]);

    platform::setActiveWindow(window);
    mouseMove(100, 50);
    ASSERT_TRUE(capture->getFollowRequest(request));
    EXPECT_EQ(request[0], capture->getX());
    EXPECT_EQ(request[1], capture->getY());
    EXPECT_EQ(request[2], 100 - capture->getX());
    EXPECT_EQ(request[3], 50 - capture->getY());
    EXPECT_TRUE(capture->isEnabled());

    brisal::QVFrameworkDX11::windowProc(window, platform::WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(capture->getFollowRequest(request));
    EXPECT_FALSE(capture->isEnabled());
    QVInputManager::terminate();
    QVInputManager::setMouseCaptureHost(nullptr);
    platform::resetWindowSystem();
}

TEST(QVInputManagerProfile, CircleDecideIsOnlyTheValueOne) {
    fwtest::TestFramework fw;
    struct Case {
        const char* value;  // null: absent from the profile
        bool circle;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"1", true}, Case{"2", false}, Case{"0", false}}) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        if (c.value) fw.profileView->setString("Input", "IS_CIRCLE_DECIDE", c.value);
        QVInputManager::initialize();
        EXPECT_EQ(QVInputManager::isCircleDecide(), c.circle);
        QVInputManager::terminate();
    }
    // Read again only on request.
    QVInputManager::initialize();
    fw.profileView->setString("Input", "IS_CIRCLE_DECIDE", "1");
    EXPECT_FALSE(QVInputManager::isCircleDecide());
    QVInputManager::reloadCircleDecide();
    EXPECT_TRUE(QVInputManager::isCircleDecide());
    QVInputManager::terminate();
    QVInputManager::setCircleDecide(false);
}

TEST(QVInputNameConversion, HidUsagesOfCharacters) {
    struct Case {
        char c;
        uint8_t usage;
    };
    for (const Case& c : {Case{'a', 4}, Case{'Z', 29}, Case{'1', 30}, Case{'9', 38}, Case{'0', 39},
                          Case{'\t', 43}, Case{' ', 44}, Case{'-', 45}, Case{'!', 0}}) {
        EXPECT_EQ(brisal::convertVexaKeyBoardMap(c.c), c.usage) << c.c;
    }
    EXPECT_EQ(QVInputManager::getCanonicalButton(1), 2);
    EXPECT_EQ(QVInputManager::getCanonicalButton(12), 24);
    EXPECT_EQ(QVInputManager::getCanonicalButton(16), -1);
}

}  // namespace
