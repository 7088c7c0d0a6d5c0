#include <gtest/gtest.h>

#include <memory>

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
