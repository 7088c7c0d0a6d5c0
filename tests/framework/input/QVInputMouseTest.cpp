#include <gtest/gtest.h>

#include <memory>

#include "engine/input/CMouseDevice.h"
#include "framework/input/QVInputMouse.h"
#include "platform/InputDevices.h"
#include "support/ScriptedInput.h"

using brisal::Input::Mouse;

namespace {

constexpr int32_t kClient[4] = {0, 0, 640, 480};

TEST(InputMouse, VirtualCursorStaysInsideTheReducedRectangle) {
    brisal::Input::detail::VirtualMouse mouse(kClient);
    int32_t rect[4];
    mouse.getRect(rect);
    EXPECT_EQ(rect[2], 608);
    EXPECT_EQ(rect[3], 448);
    mouse.setPosition(100, 50);
    mouse.setPosition(700, -5);
    int32_t x, y, dx, dy, wheel, extra;
    mouse.getPosition(&x, &y);
    EXPECT_EQ(x, 608);
    EXPECT_EQ(y, 0);
    mouse.getMove(&dx, &dy, &wheel, &extra);
    EXPECT_EQ(dx, 508);
    EXPECT_EQ(dy, -50);
    EXPECT_TRUE(mouse.isMoved());
    mouse.setPosition(608, 0);
    EXPECT_FALSE(mouse.isMoved());
    EXPECT_EQ(mouse.getSpeed(), 1.0f);
    EXPECT_EQ(mouse.getDeviceIndex(), -1);
}

TEST(InputMouse, FactoryPrefersADeviceMouse) {
    ScriptedInput input;
    {
        std::unique_ptr<Mouse> without(Mouse::create(nullptr, 0, kClient));
        EXPECT_EQ(without->getDevice(), nullptr);
    }
    input.plugMouse();
    auto api = platform::createInputApi();
    std::unique_ptr<Mouse> mouse(Mouse::create(api.get(), 0, kClient));
    ASSERT_NE(mouse->getDevice(), nullptr);
    EXPECT_GE(mouse->getDeviceIndex(), 0);
    EXPECT_EQ(mouse->getSpeed(), 1.2f);
    EXPECT_TRUE(mouse->isMoved());
    EXPECT_FALSE(mouse->isVirtual());
    mouse->setVirtual(true);
    EXPECT_TRUE(mouse->isVirtual());
}

TEST(InputMouse, StandardMouseMovesAtUpdateInsideTheDeviceRectangle) {
    ScriptedInput input;
    const platform::Guid id = input.plugMouse();
    auto api = platform::createInputApi();
    std::unique_ptr<Mouse> mouse(Mouse::create(api.get(), 0, kClient));
    ASSERT_NE(mouse->getDevice(), nullptr);
    int32_t x0, y0;
    mouse->getPosition(&x0, &y0);

    // A requested position counts only from the next update.
    mouse->setPosition(100, 200);
    int32_t x, y;
    mouse->getPosition(&x, &y);
    EXPECT_EQ(x, x0);
    input.mouseButton(id, 0, true);
    input.mouseMove(id, 3, 4, 120);
    ASSERT_TRUE(mouse->update());
    mouse->getPosition(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    int32_t dx, dy, wheel, extra = -1;
    mouse->getMove(&dx, &dy, &wheel, &extra);
    EXPECT_EQ(dx, 100 - x0);
    EXPECT_EQ(dy, 200 - y0);
    EXPECT_EQ(wheel, 120);
    EXPECT_EQ(extra, 0);

    // Positions outside the rectangle are held at its edges.
    mouse->setPosition(-50, 900);
    mouse->update();
    mouse->getPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 480);
}

TEST(InputMouse, StandardMouseButtonsFollowItsUpdates) {
    ScriptedInput input;
    const platform::Guid id = input.plugMouse();
    auto api = platform::createInputApi();
    std::unique_ptr<Mouse> mouse(Mouse::create(api.get(), 0, kClient));
    ASSERT_NE(mouse->getDevice(), nullptr);
    struct Step {
        bool left, right;
        int leftState, rightState;
    };
    const Step steps[] = {{true, false, 3, 0}, {true, true, 2, 3}, {false, true, 1, 2}, {false, false, 0, 1}};
    for (const Step& s : steps) {
        input.mouseButton(id, 0, s.left);
        input.mouseButton(id, 1, s.right);
        mouse->update();
        EXPECT_EQ(mouse->getButton(0), s.leftState);
        EXPECT_EQ(mouse->getButton(1), s.rightState);
        EXPECT_EQ(mouse->getButton(2), 0);
        EXPECT_EQ(mouse->getButton(3), 0);  // wheel buttons belong to the capture
    }
    brisal::Input::detail::VirtualMouse virtualMouse(kClient);
    EXPECT_EQ(virtualMouse.getButton(0), 0);
    EXPECT_TRUE(virtualMouse.update());
}

TEST(InputMouse, CopyingTheStateShowsTheMouseObjectsViewOnTheDevice) {
    ScriptedInput input;
    const platform::Guid id = input.plugMouse();
    auto api = platform::createInputApi();
    std::unique_ptr<Mouse> owned(Mouse::create(api.get(), 0, kClient));
    auto* mouse = dynamic_cast<brisal::Input::detail::StandardMouse*>(owned.get());
    ASSERT_NE(mouse, nullptr);
    vexa::CMouseDevice* device = mouse->getDevice();

    int32_t x0, y0;
    mouse->getPosition(&x0, &y0);
    input.mouseButton(id, 0, true);
    input.mouseButton(id, 2, true);
    input.mouseMove(id, 1, 1, -120);
    mouse->setPosition(x0 + 30, y0 - 20);
    mouse->update();
    // Another reader polls the device: the buttons are up again and the
    // device shows a motion of its own.
    input.mouseButton(id, 0, false);
    input.mouseButton(id, 2, false);
    input.mouseMove(id, 9, 9, -120);
    ASSERT_TRUE(device->Poll());
    ASSERT_EQ(device->GetState().buttons[0], 0);

    mouse->copyStateToDevice();
    const platform::MouseState& state = device->GetState();
    EXPECT_EQ(state.buttons[0], 0x80);
    EXPECT_EQ(state.buttons[1], 0);
    EXPECT_EQ(state.buttons[2], 0x80);
    EXPECT_EQ(state.x, 30);
    EXPECT_EQ(state.y, -20);
    EXPECT_EQ(state.z, -120);  // the wheel stays the device's
}

TEST(InputMouse, TypeChangesAndHoverTimer) {
    Mouse::setMouseType(0);
    Mouse::takeMouseTypeChanged();
    EXPECT_FALSE(Mouse::setMouseType(0));
    EXPECT_TRUE(Mouse::setMouseType(1));
    EXPECT_TRUE(Mouse::takeMouseTypeChanged());
    EXPECT_FALSE(Mouse::takeMouseTypeChanged());
    Mouse::setMouseType(0);

    Mouse::resetHover();
    EXPECT_FALSE(Mouse::updateHover(2.0f, false));
    EXPECT_FALSE(Mouse::updateHover(1.0f, false));  // exactly 3 s is not past it
    EXPECT_TRUE(Mouse::updateHover(0.5f, false));
    EXPECT_FALSE(Mouse::updateHover(0.1f, true));
    EXPECT_FALSE(Mouse::updateHover(2.0f, false));
}

}  // namespace
