#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CRenderSurface.h"
#include "platform/DebugOutput.h"

namespace {

class WindowLayerTest : public ::testing::Test {
protected:
    void SetUp() override { fwtest::resetPlatform(); }
    void setDesktop(int w, int h) {
        platform::VirtualDesktop d;
        d.monitors.push_back({{0, 0, w, h}, {0, 0, w, h - 40}, true});
        platform::configureDesktop(d);
    }
    fwtest::TestFramework fw_;
};

TEST_F(WindowLayerTest, SavedFullScreenWindowIsAppliedOnTheFirstFrame) {
    fw_.setProfileInt("Window", "FullScreen", 1);
    ASSERT_EQ(fw_.initialize(0, 0), 0);
    platform::WindowHandle w = brisal::QVFrameworkDX11::window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(platform::windowTitle(w), brisal::QVFrameworkDX11::kWindowTitle);
    EXPECT_EQ(platform::getWindowLongPtr(w, platform::GWL_STYLE), 0x02CA0000);
    EXPECT_EQ(platform::windowShowHistory(w), (std::vector<int>{platform::SW_SHOWNORMAL, 6, 9}));
    // The client area has the screen size and the window sits centred.
    platform::Rect client, outer;
    platform::getClientRect(w, &client);
    platform::getWindowRect(w, &outer);
    EXPECT_EQ(client.width(), 1280);
    EXPECT_EQ(client.height(), 720);
    EXPECT_EQ(outer.left, (1920 - outer.width()) / 2);

    fw_.applyScreenChange();
    EXPECT_EQ(platform::getWindowLongPtr(w, platform::GWL_STYLE), static_cast<intptr_t>(0x90000000u));
    platform::getWindowRect(w, &outer);
    EXPECT_EQ(outer, (platform::Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(fw_.deviceSettings->backBufferWidth, 1920u);
    EXPECT_EQ(fw_.getProfileInt("Window", "FullScreen", -1), 1);
    fw_.terminate();
}

TEST_F(WindowLayerTest, WindowWiderThanTheScreenSitsAtTheLeftEdge) {
    setDesktop(1024, 768);
    fw_.setProfileInt("Graphics", "ScreenWidth", 1280);
    ASSERT_EQ(fw_.initialize(0, 0), 0);
    platform::Rect outer;
    platform::getWindowRect(brisal::QVFrameworkDX11::window(), &outer);
    EXPECT_EQ(outer.left, 0);
    fw_.terminate();
}

struct BackBufferCase {
    int mode;
    int deskW, deskH;
    int profileW, profileH;
    uint32_t expectW, expectH;
};

class BackBufferTest : public WindowLayerTest, public ::testing::WithParamInterface<BackBufferCase> {};

TEST_P(BackBufferTest, ChoosesTheBackBufferForTheMode) {
    const BackBufferCase& c = GetParam();
    setDesktop(c.deskW, c.deskH);
    platform::DisplayOutputConfig out = platform::defaultDisplayOutput();
    out.modes.push_back({2560, 1440, 60, 1, platform::DXGI_FORMAT_R8G8B8A8_UNORM, 0, 0});
    platform::configureDisplayOutput(out);
    fw_.setProfileInt("Graphics", "ScreenWidth", c.profileW);
    fw_.setProfileInt("Graphics", "ScreenHeight", c.profileH);
    fw_.setProfileInt("Window", "FullScreen", c.mode);
    ASSERT_EQ(fw_.initialize(0, 0), 0);
    fw_.applyScreenChange();
    EXPECT_EQ(fw_.deviceSettings->backBufferWidth, c.expectW);
    EXPECT_EQ(fw_.deviceSettings->backBufferHeight, c.expectH);
    EXPECT_EQ(fw_.deviceSettings->windowed, c.mode != 2 ? 1u : 0u);
    EXPECT_EQ(brisal::QVFrameworkDX11::exclusiveFullScreen.load(), c.mode == 2 ? 1 : 0);
    fw_.terminate();
}

INSTANTIATE_TEST_SUITE_P(Modes, BackBufferTest,
                         ::testing::Values(BackBufferCase{2, 1920, 1200, 1280, 720, 1920, 1200},
                                           BackBufferCase{2, 2560, 1440, 1280, 720, 1280, 720},
                                           BackBufferCase{1, 1920, 1080, 1280, 720, 1920, 1080},
                                           BackBufferCase{0, 1920, 1080, 1600, 900, 1600, 900}));

TEST_F(WindowLayerTest, DisplayModeNearestTheCompositionRateWins) {
    platform::DebugCapture capture;
    platform::setDisplayFailure(platform::DisplayCall::CreateFactory, false);
    ASSERT_EQ(fw_.initialize(0, 0), 0);
    platform::DisplayModeDesc mode;
    ASSERT_TRUE(fw_.findDisplayMode(&mode));
    EXPECT_EQ(mode.width, 1280u);
    EXPECT_EQ(mode.refreshNumerator, 60u);
    EXPECT_EQ(mode.refreshDenominator, 1u);
    EXPECT_NE(capture.text().find("Use DXGI_MODE_DESC = { 1280, 720, { 60, 1 }, 28, 0, 0 };\n"),
              std::string::npos);

    platform::setDisplayFailure(platform::DisplayCall::EnumOutputs, true);
    EXPECT_FALSE(fw_.findDisplayMode(&mode));
    EXPECT_NE(capture.text().find("Failed : EnumOutputs()\n"), std::string::npos);
    fw_.terminate();
}

TEST_F(WindowLayerTest, AltAndF10NeverReachTheSystemMenu) {
    ASSERT_EQ(fw_.initialize(0, 0), 0);
    platform::WindowHandle w = brisal::QVFrameworkDX11::window();
    for (uintptr_t key : {platform::VK_MENU, platform::VK_F10, platform::VK_LMENU, platform::VK_RMENU})
        EXPECT_EQ(platform::sendMessage(w, platform::WM_SYSKEYDOWN, key, 0), 1) << key;
    EXPECT_EQ(platform::sendMessage(w, platform::WM_SYSKEYDOWN, 'A', 0), 0);
    fw_.terminate();
}

TEST_F(WindowLayerTest, CursorCaptureHidesTheCursorForGood) {
    ASSERT_EQ(fw_.initialize(0, 0), 0);
    EXPECT_TRUE(platform::cursorState().clipped);
    platform::WindowHandle w = brisal::QVFrameworkDX11::window();
    platform::sendMessage(w, platform::WM_ACTIVATE, platform::WA_INACTIVE, 0);
    EXPECT_FALSE(platform::cursorState().clipped);
    // Both capture and release lower the display count.
    EXPECT_EQ(platform::cursorState().displayCount, -2);
    fw_.terminate();
}

TEST_F(WindowLayerTest, RestoreInExclusiveFullScreenRecreatesTheDevice) {
    fw_.setProfileInt("Window", "FullScreen", 2);
    ASSERT_EQ(fw_.initialize(0, 0), 0);
    fw_.applyScreenChange();
    ASSERT_NE(fw_.device->ColorTarget(), nullptr);
    const uint64_t before = fw_.device->ColorTarget()->view()->serial();
    platform::sendMessage(brisal::QVFrameworkDX11::window(), platform::WM_SIZE, platform::SIZE_RESTORED, 0);
    EXPECT_EQ(brisal::QVFrameworkDX11::resizePending.load(), 1);
    fw_.applyScreenChange();
    ASSERT_NE(fw_.device->ColorTarget(), nullptr);
    EXPECT_NE(fw_.device->ColorTarget()->view()->serial(), before) << "the display was set up again";
    EXPECT_EQ(brisal::QVFrameworkDX11::resizePending.load(), 0);
    fw_.terminate();
}

}  // namespace
