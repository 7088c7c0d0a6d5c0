#include <gtest/gtest.h>

#include <array>

#include "engine/input/PadRecord.h"
#include "framework/input/QVPadLayout.h"
#include "platform/InputDevices.h"

using brisal::QVPadLayout;

namespace {

// Raw buttons carry their own index + 1, so every target shows its source.
platform::JoyState tracedState() {
    platform::JoyState s{};
    for (int i = 0; i < 32; ++i) s.buttons[i] = static_cast<uint8_t>(i + 1);
    for (uint32_t& p : s.pov) p = 0xFFFFFFFFu;
    s.x = 1;
    s.y = 2;
    s.z = -5;
    s.rx = 4;
    s.ry = 6;
    s.rz = 3;
    return s;
}

class QVPadLayoutTest : public testing::Test {
protected:
    void SetUp() override { QVPadLayout::reset(); }
    void TearDown() override {
        QVPadLayout::reset();
        platform::input_script::reset();
    }
    const vexa::PadDeadBands bands{};
};

TEST_F(QVPadLayoutTest, ProductsPickTheirRows) {
    struct Case {
        uint32_t word;
        std::array<int, 12> sources;  // source index for targets 0..11; -1 off, -2 on
        int32_t z, rz, rx;
    };
    const Case cases[] = {
        {0x333111FFu, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, -5, 3, 4},
        {0x100405B8u, {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 8, 9}, -5, 3, 4},
        {0xC21D046Du, {2, 3, 0, 1, 4, 5, -1, -2, 8, 9, 6, 7}, -5, 3, 4},  // keeps its axes
        {0xC00312BDu, {3, 2, 1, 0, 6, 8, 7, 9, 10, 11, 4, 5}, -5, 3, 4},
        {0x028E045Eu, {2, 3, 0, 1, 4, 5, -1, -2, 8, 9, 6, 7}, 4, 6, 0},
        {0x000C0F0Du, {2, 3, 0, 1, 4, 5, -1, -2, 8, 9, 6, 7}, 4, 6, 4},
        {0x00120E8Fu, {2, 3, 0, 1, 4, 6, 5, 7, 10, 11, 8, 9}, 3, -5, 4},
        {0x12345678u, {3, 0, 2, 1, 6, 7, 4, 5, 10, 11, 8, 9}, -5, 3, 4},
    };
    for (const Case& c : cases) {
        QVPadLayout::setProductWord(c.word);
        platform::JoyState s = tracedState();
        QVPadLayout::remapPadButtons(&s, bands);
        for (int t = 0; t < 12; ++t) {
            const int want = c.sources[t] >= 0 ? c.sources[t] + 1 : (c.sources[t] == -2 ? 0x80 : 0);
            EXPECT_EQ(s.buttons[t], want) << std::hex << c.word << " target " << std::dec << t;
        }
        EXPECT_EQ(s.z, c.z) << std::hex << c.word;
        EXPECT_EQ(s.rz, c.rz) << std::hex << c.word;
        EXPECT_EQ(s.rx, c.rx) << std::hex << c.word;
    }
}

TEST_F(QVPadLayoutTest, CapableControllerMovesTheAxesWhateverTheProduct) {
    QVPadLayout::setProductWord(0xC21D046Du);
    QVPadLayout::setXInputPad(true);
    platform::JoyState s = tracedState();
    QVPadLayout::remapPadButtons(&s, bands);
    EXPECT_EQ(s.z, 4);
    EXPECT_EQ(s.rz, 6);
    EXPECT_EQ(s.rx, 0);
    EXPECT_EQ(s.ry, 0);
    EXPECT_EQ(s.buttons[6], 0);  // z was -5 before the move: right trigger
    EXPECT_EQ(s.buttons[7], 0x80);
}

TEST_F(QVPadLayoutTest, HatAnglesAndButtonDpad) {
    struct Case {
        uint32_t pov;
        bool up, right, down, left;
    };
    const Case cases[] = {
        {0, true, false, false, false},
        {4500, true, true, false, false},
        {9000, false, true, false, false},
        {13500, false, true, true, false},
        {18000, false, false, true, false},
        {22500, false, false, true, true},
        {27000, false, false, false, true},
        {31500, true, false, false, true},
        {0xFFFFFFFFu, false, false, false, false},
        {4000, false, false, false, false},
    };
    for (const Case& c : cases) {
        platform::JoyState s{};
        s.pov[0] = c.pov;
        QVPadLayout::remapPadButtons(&s, bands);
        EXPECT_EQ(s.buttons[vexa::kPadUp] != 0, c.up) << c.pov;
        EXPECT_EQ(s.buttons[vexa::kPadRight] != 0, c.right) << c.pov;
        EXPECT_EQ(s.buttons[vexa::kPadDown] != 0, c.down) << c.pov;
        EXPECT_EQ(s.buttons[vexa::kPadLeft] != 0, c.left) << c.pov;
    }

    QVPadLayout::setProductWord(0x06676666u);
    platform::JoyState s = tracedState();
    QVPadLayout::remapPadButtons(&s, bands);
    EXPECT_EQ(s.buttons[vexa::kPadUp], 13);
    EXPECT_EQ(s.buttons[vexa::kPadRight], 12);
    EXPECT_EQ(s.buttons[vexa::kPadDown], 15);
    EXPECT_EQ(s.buttons[vexa::kPadLeft], 16);
}

TEST_F(QVPadLayoutTest, CapableControllersAreToldApartByTheirDeviceIds) {
    platform::Guid product{};
    product.data1 = 0x028E045Eu;
    platform::input_script::setPnpDeviceIds({"HID\\VID_045E&PID_028E\\7&1", "ROOT\\SYSTEM\\0000"});
    EXPECT_FALSE(QVPadLayout::isXInputDevice(product));  // no "IG_"
    platform::input_script::setPnpDeviceIds(
        {"HID\\VID_1234&PID_5678&IG_00\\1", "HID\\VID_045E&PID_028E&IG_00\\7"});
    EXPECT_TRUE(QVPadLayout::isXInputDevice(product));
    platform::input_script::setPnpDeviceIds({"HID\\PID_028E&IG_00"});  // no vendor: 0
    product.data1 = 0x028E0000u;
    EXPECT_TRUE(QVPadLayout::isXInputDevice(product));
    platform::input_script::setPnpQueryFails(true);
    EXPECT_FALSE(QVPadLayout::isXInputDevice(product));
}

}  // namespace
