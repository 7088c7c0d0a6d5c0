#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "framework/input/QVInputManager.h"
#include "framework/input/QVPadController.h"
#include "framework/input/QVPadControllerNo.h"
#include "framework/sound/QVSound.h"
#include "framework/sound/QVSoundEffect.h"
#include "platform/DebugOutput.h"
#include "platform/InputDevices.h"
#include "support/ScriptedInput.h"

using brisal::QVInputManager;
using brisal::QVPadController;

namespace {

constexpr float kFrame = 0.0625f;  // exact in binary, so the repeat timer lands on 0

// A controller whose cells a test may shape directly.
class TestPad : public QVPadController {
public:
    using QVPadController::QVPadController;
    void setCell(int32_t x, int32_t y, uint32_t bits) { cells_[size_t(getMapIdx(x, y))] = bits; }
};

class PadControllerAnimate : public testing::Test {
protected:
    void SetUp() override {
        QVInputManager::initialize();
        brisal::QVSound::setSoundEffect(&sounds);
        input.plugXInputPad();
        input.step(QVInputManager::kDeviceSearchFrames);
        ASSERT_TRUE(QVInputManager::isPadConnected());
    }
    void TearDown() override {
        brisal::QVSound::setSoundEffect(nullptr);
        QVInputManager::setKeyAssignLookup(nullptr);
        QVInputManager::terminate();
    }
    // One frame: devices, then the menu.
    int frame(QVPadController& pad, float dt = kFrame) {
        input.step();
        return pad.animate(dt);
    }

    brisal::QVSoundEffect sounds;
    ScriptedInput input{[] { QVInputManager::update(); }};
};

TEST_F(PadControllerAnimate, HeldDirectionRepeatsAfterTheFirstDelay) {
    QVPadController list(10, "choose");
    input.hold(platform::kXInputDpadDown);
    std::vector<int32_t> rows;
    for (int i = 0; i < 13; ++i) {
        frame(list);
        rows.push_back(list.getCursorY());
    }
    // At once, then 0.5 s (8 frames) later, then every 0.12 s (2 frames).
    EXPECT_EQ(rows, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 4}));
}

TEST_F(PadControllerAnimate, WrapsOnlyOnAFreshPress) {
    QVPadController list(3, "choose");
    list.setCursor(0, 1);
    input.hold(platform::kXInputDpadDown);
    EXPECT_EQ(frame(list), 2);
    EXPECT_EQ(list.getCursorY(), 2);
    for (int i = 0; i < 20; ++i) frame(list);
    EXPECT_EQ(list.getCursorY(), 2);  // repeating stops at the edge
    input.release(platform::kXInputDpadDown);
    frame(list);
    input.hold(platform::kXInputDpadDown);
    EXPECT_EQ(frame(list), 2);
    EXPECT_EQ(list.getCursorY(), 0);
    EXPECT_TRUE(list.isFlag(22));
    frame(list);
    EXPECT_FALSE(list.isFlag(22));  // a status of the last move only
}

TEST_F(PadControllerAnimate, DecideCancelAndTheirSounds) {
    TestPad menu(1, 2, "choose");
    menu.setFlag(1, true, "OK", false);
    menu.setFlag(2, true, "Back", false);
    for (int k = 0; k < QVPadController::kSeKindCount; ++k) menu.setSeHashTable(k, 100u + uint32_t(k));
    menu.setCell(0, 1, QVPadController::kCellEnabled);  // enabled, not selectable
    // A fresh press this frame (the frame before shows it released).
    auto press = [this](uint16_t button) {
        input.step();
        input.tap(button);
    };

    press(platform::kXInputA);  // decide while decide is the lower button
    EXPECT_EQ(menu.animate(kFrame), 0);
    EXPECT_EQ(sounds.getLastRequest().hash, 100u);
    EXPECT_STREQ(QVInputManager::getBtnStr(1), "OK");
    const float volume = sounds.getDefaultVolume();
    EXPECT_EQ(sounds.getLastRequest().volume, volume);

    menu.setCursor(0, 1);
    const uint32_t before = sounds.getRequestCount();
    press(platform::kXInputA);
    EXPECT_EQ(menu.animate(kFrame), -1);
    EXPECT_EQ(sounds.getRequestCount(), before);  // no buzzer without flag 36
    menu.setFlag(36, true, "", true);
    press(platform::kXInputA);
    EXPECT_EQ(menu.animate(kFrame), -1);
    EXPECT_EQ(sounds.getLastRequest().hash, 103u);

    press(platform::kXInputB);
    EXPECT_EQ(menu.animate(kFrame), 1);
    EXPECT_EQ(sounds.getLastRequest().hash, 101u);

    // Sounds off: the answers stay, nothing plays.
    menu.setFlag(32, false, "", true);
    const uint32_t silent = sounds.getRequestCount();
    press(platform::kXInputB);
    EXPECT_EQ(menu.animate(kFrame), 1);
    EXPECT_EQ(sounds.getRequestCount(), silent);

    menu.setFlag(0, false, "", true);
    press(platform::kXInputB);
    EXPECT_EQ(menu.animate(kFrame), -1);  // inactive
}

TEST_F(PadControllerAnimate, PendingCursorFromOutside) {
    QVPadController list(5, "choose");
    list.setCursor(0, 2);
    list.setPendingCursor(0, 2);
    EXPECT_EQ(frame(list), -1);  // the present cursor: ignored
    list.setPendingCursor(-1, 4);
    EXPECT_EQ(frame(list), 2);
    EXPECT_EQ(list.getCursorY(), 4);
    EXPECT_EQ(frame(list), -1);
}

TEST_F(PadControllerAnimate, HoldOffWaitsForAFreshUpOrDown) {
    QVPadController list(5, "choose");
    list.setFlag(31, true, "wait", false);
    input.hold(platform::kXInputDpadDown);
    EXPECT_EQ(frame(list), -1);
    EXPECT_FALSE(list.isFlag(31));
    EXPECT_EQ(list.getCursorY(), 0);
    EXPECT_EQ(frame(list), -1);  // the press was spent; the repeat waits
}

TEST_F(PadControllerAnimate, PageStepWithXScrollsTheWindow) {
    QVPadController list(20, "choose");
    list.setVisibleRows(5);
    list.setFlag(15, true, "page", false);
    input.hold(platform::kXInputX);
    input.hold(platform::kXInputDpadDown);
    EXPECT_EQ(frame(list), 2);
    EXPECT_EQ(list.getCursorY(), 5);
    EXPECT_EQ(list.getScrollTop(), 5);
}

TEST_F(PadControllerAnimate, ShouldersMoveHorizontally) {
    QVPadController tabs(3, 1, "tab");
    tabs.setFlag(12, true, "tab", false);
    input.tap(platform::kXInputRightShoulder);
    EXPECT_EQ(tabs.animate(kFrame), 2);
    EXPECT_EQ(tabs.getCursorX(), 1);
    input.hold(platform::kXInputDpadLeft);  // ignored with shoulders only
    EXPECT_EQ(frame(tabs), -1);
    EXPECT_EQ(tabs.getCursorX(), 1);
}

// The wheel is read through its key-assign tags; keys stand in for it here.
bool wheelKeys(uint32_t tag, brisal::QVKeyAssignRecord* out) {
    if (tag == 17)
        *out = {48, 5, 16};  // W
    else if (tag == 18)
        *out = {44, 5, 16};  // S
    else
        return false;
    return true;
}

TEST_F(PadControllerAnimate, WheelStepsMoveAtOnceAndNeverWrap) {
    QVInputManager::setKeyAssignLookup(&wheelKeys);
    input.unplugXInputPad();
    const platform::Guid keyboard = input.plugKeyboard();
    input.step(QVInputManager::kDeviceSearchFrames);
    QVPadController list(4, "choose");
    QVPadController::setMouseWaitMove(false);
    input.key(keyboard, 17, true);  // W: wheel up at the top row
    EXPECT_EQ(frame(list), -1);
    EXPECT_EQ(list.getCursorY(), 0);
    EXPECT_TRUE(list.isWheelMoved());
    EXPECT_FALSE(QVPadController::isMouseWaitMove()) << "nothing moved under the mouse";
    input.key(keyboard, 17, false);
    input.key(keyboard, 31, true);  // S: wheel down
    EXPECT_EQ(frame(list), 2);
    EXPECT_EQ(list.getCursorY(), 1);
    EXPECT_TRUE(QVInputManager::isWheelUsed());
    EXPECT_TRUE(QVPadController::isMouseWaitMove()) << "the rows moved under a still mouse";
    QVPadController::setMouseWaitMove(false);
}

TEST_F(PadControllerAnimate, OrdinaryMovesLeaveTheMouseHoverAlone) {
    QVPadController::setMouseWaitMove(false);
    QVPadController list(4, "choose");
    input.hold(platform::kXInputDpadDown);
    EXPECT_EQ(frame(list), 2);
    EXPECT_EQ(list.getCursorY(), 1);
    EXPECT_FALSE(QVPadController::isMouseWaitMove());
}

TEST_F(PadControllerAnimate, NumberRepeatsThenGoesTenfold) {
    brisal::QVPadControllerNo number(0, 0, 99, 1, "count", false);
    input.hold(platform::kXInputDpadRight);
    std::vector<int32_t> values;
    for (int i = 0; i < 40; ++i) {
        frame(number);
        values.push_back(number.getNoIndex());
    }
    // At once, 0.5 s later, then every 0.12 s; ten repeats in a row make
    // the step tenfold from the next multiple of 10; the top stops it.
    const std::vector<int32_t> expected = {1,  1,  1,  1,  1,  1,  1,  1,  2,  2,  3,  3,  4,  4,
                                           5,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10, 20, 20,
                                           30, 30, 40, 40, 50, 50, 60, 60, 70, 70, 80, 80};
    EXPECT_EQ(values, expected);
    for (int i = 0; i < 10; ++i) frame(number);
    EXPECT_EQ(number.getNoIndex(), 99);
    EXPECT_EQ(frame(number), -1);
}

TEST_F(PadControllerAnimate, NumberWrapsOnAFreshPressAndFixedRangesStay) {
    brisal::QVPadControllerNo number(99, 0, 99, 1, "count", false);
    number.setFlag(19, true, "", true);
    input.hold(platform::kXInputDpadRight);
    EXPECT_EQ(frame(number), 2);
    EXPECT_EQ(number.getNoIndex(), 0);
    input.release(platform::kXInputDpadRight);
    frame(number);
    input.hold(platform::kXInputDpadLeft);
    EXPECT_EQ(frame(number), 2);
    EXPECT_EQ(number.getNoIndex(), 99);

    brisal::QVPadControllerNo fixed(3, 3, 3, 1, "count", false);
    input.release(platform::kXInputDpadLeft);
    frame(fixed);
    input.hold(platform::kXInputDpadLeft);
    EXPECT_EQ(frame(fixed), -1);
    EXPECT_EQ(fixed.getNoValue(), 3.0f);
}

TEST(QVPadControllerSelect, NextSelectWalksTheGrid) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        std::vector<std::pair<int, int>> disabled;
        std::pair<int, int> start;
        int dx, dy;
        bool wrap;
        bool moved;
        std::pair<int, int> end;
    };
    const Case cases[] = {
        {"straight", {}, {}, {0, 0}, 1, 0, false, true, {1, 0}},
        {"skips a disabled cell", {}, {{1, 0}}, {0, 0}, 1, 0, false, true, {2, 0}},
        {"edge without wrap", {}, {}, {2, 0}, 1, 0, false, false, {2, 0}},
        {"edge with wrap", {}, {}, {2, 0}, 1, 0, true, true, {0, 0}},
        {"row-major carries to the next row", {27}, {}, {2, 0}, 1, 0, false, true, {0, 1}},
        {"row-major stops at the bottom", {27}, {}, {2, 2}, 1, 0, false, false, {2, 2}},
        {"column-major carries to the next column", {28}, {}, {0, 2}, 0, 1, false, true, {1, 0}},
        {"nearest enabled cell of the row", {24}, {{0, 1}, {1, 1}}, {0, 0}, 0, 1, false, true, {2, 1}},
        {"weighted nearest, ties to the later cell", {29}, {{1, 0}}, {0, 0}, 1, 0, false, true, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPad grid(3, 3, "");
        for (int f : {18, 19}) grid.setFlag(f, false, "", true);
        for (int f : c.flags) grid.setFlag(f, true, "", true);
        for (auto [x, y] : c.disabled) grid.setCell(x, y, 0);
        grid.setCursor(c.start.first, c.start.second);
        EXPECT_EQ(grid.nextSelect(c.dx, c.dy, c.wrap), c.moved);
        EXPECT_EQ(grid.getCursorX(), c.end.first);
        EXPECT_EQ(grid.getCursorY(), c.end.second);
    }
    TestPad grid(3, 3, "");
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) grid.setCell(x, y, 0);
    EXPECT_FALSE(grid.nextSelect(1, 0, true));  // nothing enabled
    EXPECT_FALSE(grid.nextSelect(2, 0, true));  // steps are -1..1
}

TEST(QVPadControllerSelect, ValidateCursorFindsAnEnabledCell) {
    TestPad grid(2, 2, "");
    grid.setCell(0, 0, 0);
    grid.setCell(1, 0, 0);
    grid.validateCursor();
    EXPECT_TRUE(grid.isEnabled(grid.getCursorX(), grid.getCursorY()));
    EXPECT_EQ(grid.getCursorY(), 1);
}

}  // namespace
