#include <gtest/gtest.h>

#include <vector>

#include "engine/input/CKeyboardDevice.h"
#include "engine/input/CMouseDevice.h"
#include "support/ScriptedInput.h"

using vexa::CKeyboardDevice;
using vexa::CMouseDevice;

namespace {

constexpr uint32_t kScanA = 0x1E;
constexpr uint32_t kScan2 = 0x03;
constexpr uint32_t kScanLShift = 42;
constexpr uint32_t kScanCaps = 58;
constexpr uint32_t kScanNumLock = 69;
constexpr uint32_t kScanKp7 = 71;
constexpr uint32_t kScanLeft = 0xCB;

class KeyboardTest : public testing::Test {
protected:
    CKeyboardDevice* open(uint8_t subtype = 0) {
        id = input.plugKeyboard(subtype);
        keyboard = CKeyboardDevice::CreateKeyboard(0, {0, api.get(), 6});
        return keyboard;
    }
    void TearDown() override {
        if (keyboard != nullptr) keyboard->Release();
    }
    std::vector<uint16_t> queued() const {
        std::vector<uint16_t> out;
        for (uint32_t i = 0; i < keyboard->GetQueueCount(); ++i) out.push_back(keyboard->GetQueuedCode(i));
        return out;
    }

    ScriptedInput input;
    std::unique_ptr<platform::InputApi> api = platform::createInputApi();
    platform::Guid id{};
    CKeyboardDevice* keyboard = nullptr;
};

TEST_F(KeyboardTest, HeldKeyRepeatsAfterTenPollsThenEveryFive) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(keyboard->GetRepeat(), CKeyboardDevice::kDefaultRepeat);
    keyboard->SetRepeat(0x050A);
    input.key(id, kScanA, true);
    std::vector<int> queuedAt;
    for (int poll = 0; poll < 32; ++poll) {
        keyboard->Poll();
        if (keyboard->GetQueueCount() > 0) {
            EXPECT_EQ(queued(), std::vector<uint16_t>{0x04});
            queuedAt.push_back(poll);
        }
    }
    EXPECT_EQ(queuedAt, (std::vector<int>{0, 10, 15, 20, 25, 30}));
    EXPECT_GE(keyboard->GetPressCount(0x04), 2);

    input.key(id, kScanA, false);
    EXPECT_TRUE(keyboard->Poll());
    EXPECT_EQ(keyboard->GetQueueCount(), 0u);
    EXPECT_EQ(keyboard->GetPressCount(0x04), 0);
    for (int poll = 0; poll < 12; ++poll) EXPECT_FALSE(keyboard->Poll());
}

TEST_F(KeyboardTest, PressAndReleaseBetweenPollsQueueOnce) {
    ASSERT_NE(open(), nullptr);
    input.key(id, kScanA, true);
    input.key(id, kScanA, false);
    EXPECT_TRUE(keyboard->Poll());
    EXPECT_EQ(queued(), std::vector<uint16_t>{0x04});
    EXPECT_EQ(keyboard->GetPressCount(0x04), 0);
}

TEST_F(KeyboardTest, ModifiersAndLocksShapeCharacters) {
    ASSERT_NE(open(), nullptr);
    input.key(id, kScanCaps, true);
    input.key(id, kScanCaps, false);
    input.key(id, kScanLShift, true);
    input.key(id, kScanA, true);
    keyboard->Poll();
    EXPECT_TRUE(keyboard->GetLockBits() & CKeyboardDevice::kLockCaps);
    EXPECT_TRUE(keyboard->GetModifierBits() & CKeyboardDevice::kModLeftShift);
    // Caps Lock queues its own (non-typing) code; Shift queues nothing.
    ASSERT_EQ(keyboard->GetQueueCount(), 2u);
    EXPECT_EQ(keyboard->GetQueuedCharacter(0), 0);
    EXPECT_EQ(keyboard->GetQueuedCharacter(1), 0x61);  // Shift and Caps cancel
    input.key(id, kScanLShift, false);
    keyboard->Poll();
    EXPECT_EQ(keyboard->GetCharacter(0x04), 0x41);
}

TEST_F(KeyboardTest, LayoutsDifferInShiftedDigitsAndPunctuation) {
    struct Case {
        uint8_t subtype;
        uint32_t scanCode;
        bool shift;
        uint16_t code;
        uint16_t character;
    };
    const Case cases[] = {
        {0, kScan2, true, 0x1F, 0x40},    {10, kScan2, true, 0x1F, 0x22}, {0, kScan2, false, 0x1F, 0x32},
        {0, 11, true, 39, 0x29},          {10, 11, true, 0x8027, 0},      {0, 26, false, 47, 0x5B},
        {10, 26, false, 48, 0x5B},        {10, 27, true, 50, 0x7D},       {10, 43, false, 135, 0x5C},
        {0, 43, true, 49, 0x7C},          {10, 125, true, 137, 0x5F},     {0, 144, false, 46, 0x3D},
        {10, 144, false, 46, 0x5E},       {0, 0x39, false, 0x2C, 0x20},   {0, 0x1C, false, 0x28, 0x0A},
        {0, kScanLeft, false, 0x8050, 0}, {0, 0x01, false, 0x8029, 0},    {0, 0xB5, false, 0x54, 0x2F},
    };
    for (const Case& c : cases) {
        ScriptedInput fresh;
        const platform::Guid kb = fresh.plugKeyboard(c.subtype);
        CKeyboardDevice* device = CKeyboardDevice::CreateKeyboard(0, {0, api.get(), 6});
        ASSERT_NE(device, nullptr);
        if (c.shift) fresh.key(kb, kScanLShift, true);
        fresh.key(kb, c.scanCode, true);
        device->Poll();
        ASSERT_EQ(device->GetQueueCount(), 1u) << c.scanCode;
        EXPECT_EQ(device->GetQueuedCode(0), c.code) << int(c.subtype) << " " << c.scanCode;
        EXPECT_EQ(device->GetQueuedCharacter(0), c.character) << int(c.subtype) << " " << c.scanCode;
        device->Release();
    }
}

TEST_F(KeyboardTest, NumLockMakesKeypadDigitsNonTyping) {
    ASSERT_NE(open(), nullptr);
    input.key(id, kScanKp7, true);
    input.key(id, kScanKp7, false);
    keyboard->Poll();
    EXPECT_EQ(queued(), std::vector<uint16_t>{0x5F});
    EXPECT_EQ(keyboard->GetQueuedCharacter(0), 0x37);
    input.key(id, kScanNumLock, true);
    input.key(id, kScanNumLock, false);
    input.key(id, kScanKp7, true);
    keyboard->Poll();
    EXPECT_EQ(queued(), (std::vector<uint16_t>{0x8053, 0x805F}));
    EXPECT_EQ(keyboard->GetQueuedCharacter(1), 0);
}

TEST_F(KeyboardTest, FailuresAnswerNullOrFalse) {
    EXPECT_EQ(CKeyboardDevice::CreateKeyboard(0, {0, nullptr, 6}), nullptr);
    id = input.plugKeyboard();
    platform::input_script::setFaults(id, platform::input_script::kFailCreate);
    EXPECT_EQ(CKeyboardDevice::CreateKeyboard(0, {0, api.get(), 6}), nullptr);
    platform::input_script::setFaults(id, 0);
    keyboard = CKeyboardDevice::CreateKeyboard(0, {0, api.get(), 6});
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(CKeyboardDevice::FindKeyboard(keyboard->GetSlotIndex()), keyboard);
    EXPECT_EQ(CKeyboardDevice::CreateKeyboard(0, {0, api.get(), 6}), nullptr);  // already open
    platform::input_script::setFaults(id, platform::input_script::kFailPoll);
    input.key(id, kScanA, true);
    EXPECT_FALSE(keyboard->Poll());
    platform::input_script::setFaults(id, 0);
    EXPECT_TRUE(keyboard->Poll());
}

TEST(CMouseDevice, CursorStaysInsideItsRectangle) {
    ScriptedInput input;
    auto api = platform::createInputApi();
    const platform::Guid id = input.plugMouse();
    CMouseDevice* mouse = CMouseDevice::CreateMouse(10, 20, 100, 50, {0, api.get(), 6});
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->GetCursorX(), 60);
    EXPECT_EQ(mouse->GetCursorY(), 45);

    mouse->SetCursorPosition(100, 45);
    input.mouseMove(id, 50, -100, 120);
    ASSERT_TRUE(mouse->Poll());
    EXPECT_EQ(mouse->GetState().x, 10);  // cut at the edge
    EXPECT_EQ(mouse->GetState().y, -25);
    EXPECT_EQ(mouse->GetState().z, 120);
    EXPECT_EQ(mouse->GetCursorX(), 110);
    EXPECT_EQ(mouse->GetCursorY(), 20);

    // One more read while the last state moved, then idle polls fail.
    EXPECT_TRUE(mouse->Poll());
    EXPECT_EQ(mouse->GetState().x, 0);
    EXPECT_FALSE(mouse->Poll());

    input.mouseButton(id, 0, true);
    ASSERT_TRUE(mouse->Poll());
    EXPECT_EQ(mouse->GetState().buttons[0], 0x80);
    EXPECT_EQ(mouse->GetPrevState().buttons[0], 0);
    EXPECT_TRUE(mouse->Poll());  // a held button keeps reading
    EXPECT_EQ(mouse->GetPrevState().buttons[0], 0x80);
    mouse->Release();
}

}  // namespace
