#include <gtest/gtest.h>

#include "platform/InputDevices.h"

namespace is = platform::input_script;

namespace {

class InputDevicesTest : public testing::Test {
protected:
    void SetUp() override { is::reset(); }
    void TearDown() override { is::reset(); }

    platform::Guid plug(uint8_t type, uint32_t productWord = 0x00010002u) {
        platform::InputDeviceInfo info;
        info.type = type;
        info.product = is::makeGuid(productWord, 0);
        return is::plug(info);
    }
};

TEST_F(InputDevicesTest, EnumerationCreationAndFaults) {
    const platform::Guid kb = plug(platform::kDeviceTypeKeyboard);
    const platform::Guid pad = plug(platform::kDeviceTypeGamepad, 0x028E045Eu);
    EXPECT_EQ(platform::enumerateInputDevices(0).size(), 2u);
    ASSERT_EQ(platform::enumerateInputDevices(platform::kDeviceTypeGamepad).size(), 1u);
    EXPECT_EQ(platform::enumerateInputDevices(platform::kDeviceTypeGamepad)[0].product.data1, 0x028E045Eu);
    EXPECT_FALSE(kb == pad);

    auto device = platform::createInputDevice(pad);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->getCapabilities());
    ASSERT_EQ(device->setDataFormat(platform::InputDataFormat::kJoystick), platform::kInputOk);
    platform::JoyState state{};
    EXPECT_EQ(device->getState(&state), platform::kInputErrorNotAcquired);
    ASSERT_EQ(device->acquire(), platform::kInputOk);
    EXPECT_EQ(device->poll(), platform::kInputNoEffect);
    EXPECT_EQ(device->getState(&state), platform::kInputOk);
    EXPECT_EQ(state.pov[0], 0xFFFFFFFFu);

    struct Case {
        uint32_t fault;
        bool createFails, capsFail, acquireFails, pollFails, readFails;
    };
    const Case cases[] = {
        {is::kFailCreate, true, false, false, false, false},
        {is::kFailCapabilities, false, true, false, false, false},
        {is::kFailAcquire, false, false, true, false, false},
        {is::kFailPoll, false, false, false, true, false},
        {is::kFailGetState, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        is::setFaults(pad, c.fault);
        auto d = platform::createInputDevice(pad);
        EXPECT_EQ(d == nullptr, c.createFails) << c.fault;
        if (d == nullptr) continue;
        EXPECT_EQ(!d->getCapabilities(), c.capsFail) << c.fault;
        d->setDataFormat(platform::InputDataFormat::kJoystick);
        EXPECT_EQ(d->acquire() != platform::kInputOk, c.acquireFails) << c.fault;
        if (c.acquireFails) continue;
        EXPECT_EQ(d->poll() < 0, c.pollFails) << c.fault;
        EXPECT_EQ(d->getState(&state) != platform::kInputOk, c.readFails) << c.fault;
    }
    is::setFaults(pad, 0);

    is::unplug(pad);
    EXPECT_EQ(device->poll(), platform::kInputErrorInputLost);
    EXPECT_EQ(platform::createInputDevice(pad), nullptr);
}

TEST_F(InputDevicesTest, KeyEventsAreBufferedUpToTheDeviceLimit) {
    const platform::Guid kb = plug(platform::kDeviceTypeKeyboard);
    auto device = platform::createSystemKeyboard();
    ASSERT_NE(device, nullptr);
    device->setDataFormat(platform::InputDataFormat::kKeyboard);
    device->acquire();
    for (uint32_t i = 0; i < 70; ++i) is::pushKeyEvent(kb, 0x1E, (i % 2) == 0);
    platform::KeyEvent events[100];
    uint32_t count = 0;
    EXPECT_EQ(device->poll(), platform::kInputOk);
    ASSERT_EQ(device->getData(events, 40, &count), platform::kInputOk);
    EXPECT_EQ(count, 40u);
    EXPECT_EQ(events[0].data, 0x80u);
    EXPECT_EQ(events[1].data, 0u);
    ASSERT_EQ(device->getData(events, 100, &count), platform::kInputOk);
    EXPECT_EQ(count, platform::kInputBufferEvents - 40);
    EXPECT_EQ(device->poll(), platform::kInputNoEffect);

    uint8_t keys[256];
    ASSERT_EQ(device->getState(keys), platform::kInputOk);
    EXPECT_EQ(keys[0x1E], 0);  // the last event released it
}

TEST_F(InputDevicesTest, MouseMotionIsConsumedByTheRead) {
    const platform::Guid m = plug(platform::kDeviceTypeMouse);
    auto device = platform::createSystemMouse();
    ASSERT_NE(device, nullptr);
    device->setDataFormat(platform::InputDataFormat::kMouse);
    device->acquire();
    is::addMouseMotion(m, 3, -4, 120);
    is::addMouseMotion(m, 1, 1, 0);
    is::setMouseButton(m, 1, true);
    platform::MouseState state{};
    ASSERT_EQ(device->getState(&state), platform::kInputOk);
    EXPECT_EQ(state.x, 4);
    EXPECT_EQ(state.y, -3);
    EXPECT_EQ(state.z, 120);
    EXPECT_EQ(state.buttons[1], 0x80);
    ASSERT_EQ(device->getState(&state), platform::kInputOk);
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.buttons[1], 0x80);
}

TEST_F(InputDevicesTest, SimpleControllerSlotsAndIdentityList) {
    platform::XInputGamepad pad{};
    EXPECT_EQ(platform::xinputGetState(0, &pad), platform::kXInputNotConnected);
    EXPECT_EQ(platform::xinputGetState(7, &pad), platform::kXInputNotConnected);
    is::setXInputPad(2, true, platform::XInputGamepad{platform::kXInputA, 0, 255, 1, 2, 3, 4});
    ASSERT_EQ(platform::xinputGetState(2, &pad), platform::kXInputSuccess);
    EXPECT_EQ(pad.buttons, platform::kXInputA);
    EXPECT_EQ(pad.thumbRY, 4);
    EXPECT_EQ(platform::xinputSetState(2, 100, 200), platform::kXInputSuccess);
    EXPECT_EQ(platform::xinputSetState(1, 100, 200), platform::kXInputNotConnected);
    uint16_t left = 0, right = 0;
    is::getXInputMotors(2, &left, &right);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(right, 200);
    EXPECT_EQ(is::xinputSetStateCount(1), 1u);

    std::vector<std::string> ids;
    is::setPnpDeviceIds({"USB\\VID_045E&PID_028E&IG_00\\1"});
    ASSERT_TRUE(platform::queryPnpDeviceIds(&ids));
    EXPECT_EQ(ids.size(), 1u);
    is::setPnpQueryFails(true);
    EXPECT_FALSE(platform::queryPnpDeviceIds(&ids));

    EXPECT_NE(platform::createInputApi(), nullptr);
    is::setInputApiFails(true);
    EXPECT_EQ(platform::createInputApi(), nullptr);
}

}  // namespace
