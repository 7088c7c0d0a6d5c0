#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/input/CMouseDevice.h"
#include "framework/effect/ScreenSetting.h"
#include "framework/input/QVMouseCapture.h"
#include "platform/Display.h"
#include "platform/InputDevices.h"
#include "platform/Window.h"
#include "support/ScriptedInput.h"

using brisal::QVMouseCapture;

namespace {

intptr_t mouseCapturePlainProc(platform::WindowHandle w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    return platform::defWindowProc(w, msg, wp, lp);
}

class FakeHost : public brisal::QVMouseCaptureHost {
public:
    bool frameworkExists() override { return framework; }
    bool isPcInput() override { return pcInput; }
    bool isCursorClipped() override { return clipped; }
    void clipCursorToWindow() override {
        ++clips;
        clipped = true;
    }
    void releaseCursorClip() override {
        ++releases;
        clipped = false;
    }
    bool isFullScreen() override { return fullScreen; }
    void getRenderSize(int32_t* w, int32_t* h) override {
        *w = renderW;
        *h = renderH;
    }
    void getMonitorSize(platform::WindowObject*, int32_t* w, int32_t* h) override {
        *w = monitorW;
        *h = monitorH;
    }

    bool framework = true, pcInput = true, clipped = false, fullScreen = false;
    int32_t renderW = 0, renderH = 0, monitorW = 0, monitorH = 0;
    int clips = 0, releases = 0;
};

class QVMouseCaptureTest : public testing::Test {
protected:
    void SetUp() override {
        platform::resetWindowSystem();
        ASSERT_TRUE(platform::registerWindowClass({"MouseCaptureTest", 0, mouseCapturePlainProc}));
        window = platform::createWindow(0, "MouseCaptureTest", "", 0, 0, 0, 1920, 1080, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        mouseId = input.plugMouse();
        capture = std::make_unique<QVMouseCapture>(QVMouseCapture::Record{window, api.get(), 6}, &host);
        ASSERT_NE(capture->getMouse(), nullptr);
    }
    void TearDown() override {
        capture.reset();
        platform::resetWindowSystem();
    }

    ScriptedInput input;
    std::unique_ptr<platform::InputApi> api = platform::createInputApi();
    FakeHost host;
    platform::WindowHandle window = nullptr;
    platform::Guid mouseId{};
    std::unique_ptr<QVMouseCapture> capture;
};

TEST_F(QVMouseCaptureTest, FullScreenFollowRequestIsScaledToTheRenderSize) {
    platform::Rect client{};
    platform::getClientRect(window, &client);
    capture->setFree(true);
    EXPECT_EQ(host.releases, 1);
    int32_t request[4];
    ASSERT_TRUE(capture->getFollowRequest(request));
    EXPECT_EQ(request[0], client.width() / 2);  // centre of the rectangle
    capture->setCentreLock(false);
    host.fullScreen = true;
    host.renderW = 1920;
    host.renderH = 1080;
    host.monitorW = 3840;
    host.monitorH = 2160;
    capture->setFollowRequest(2000, 1000, 10, 10);
    input.mouseMove(mouseId, 1, 1);
    ASSERT_TRUE(capture->update());
    EXPECT_EQ(capture->getX(), 1005);
    EXPECT_EQ(capture->getY(), 505);
    EXPECT_EQ(capture->getMoveX(), 5);
    EXPECT_EQ(capture->getMoveY(), 5);
    // Free cursors ask to hear when the cursor leaves the window.
    ASSERT_FALSE(platform::mouseTrackRequests().empty());
    EXPECT_EQ(platform::mouseTrackRequests().back().flags, platform::TME_LEAVE);
}

// The running game's answers: the full-screen window mode, the size the game
// renders at and the monitor the window is on.
TEST(QVMouseCaptureDefaultHost, FullScreenWindowScalesAgainstRenderAndMonitorSizes) {
    platform::resetWindowSystem();
    platform::resetDisplay();
    ScreenSetting::reset();
    platform::VirtualDesktop desktop;
    desktop.monitors.push_back({{0, 0, 3840, 2160}, {0, 0, 3840, 2120}, true});
    desktop.monitors.push_back({{3840, 0, 3840 + 1280, 1024}, {3840, 0, 3840 + 1280, 1024}, false});
    platform::configureDesktop(desktop);
    ASSERT_TRUE(platform::registerWindowClass({"MouseCaptureHost", 0, mouseCapturePlainProc}));
    platform::WindowHandle window =
        platform::createWindow(0, "MouseCaptureHost", "", 0, 0, 0, 3840, 2160, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    brisal::QVMouseCaptureHost* host = brisal::QVMouseCaptureHost::getDefault();
    int32_t w = 0, h = 0;
    host->getMonitorSize(window, &w, &h);
    EXPECT_EQ(w, 3840);
    EXPECT_EQ(h, 2160);
    host->getMonitorSize(nullptr, &w, &h);
    EXPECT_EQ(w, 0);  // no window: unscaled
    platform::setWindowPos(window, 4000, 100, 800, 600, 0);
    host->getMonitorSize(window, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    platform::setWindowPos(window, 0, 0, 3840, 2160, 0);

    EXPECT_FALSE(host->isFullScreen());  // windowed at start
    ScreenSetting::setPendingScreenMode(2);
    ScreenSetting::applyPendingScreenMode();
    EXPECT_FALSE(host->isFullScreen());  // exclusive: the display takes the render size
    ScreenSetting::setPendingScreenMode(1);
    ScreenSetting::applyPendingScreenMode();
    ScreenSetting::setPendingResolutionIndex(5);  // 1920 x 1080
    ScreenSetting::applyPendingResolution();
    EXPECT_TRUE(host->isFullScreen());
    host->getRenderSize(&w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);

    {
        ScriptedInput input;
        auto api = platform::createInputApi();
        const platform::Guid id = input.plugMouse();
        QVMouseCapture capture(QVMouseCapture::Record{window, api.get(), 6});
        ASSERT_NE(capture.getMouse(), nullptr);
        capture.setFree(true);
        capture.setCentreLock(false);
        capture.setFollowRequest(2000, 1000, 10, 10);
        input.mouseMove(id, 1, 1);
        ASSERT_TRUE(capture.update());
        EXPECT_EQ(capture.getX(), 1005);
        EXPECT_EQ(capture.getY(), 505);
        EXPECT_EQ(capture.getMoveX(), 5);
        EXPECT_EQ(capture.getMoveY(), 5);
    }
    ScreenSetting::reset();
    platform::resetDisplay();
    platform::resetWindowSystem();
}

TEST_F(QVMouseCaptureTest, LeavingTheWindowSilencesButtonsUntilTheNextMove) {
    host.pcInput = false;
    capture->setFree(true);
    input.mouseButton(mouseId, 0, true);
    ASSERT_TRUE(capture->update());
    EXPECT_EQ(capture->getButtonState(0), QVMouseCapture::kPressed);

    capture->setFollowRequest(-1, -1, -1, -1);  // WM_MOUSELEAVE
    capture->setEnable(false);
    EXPECT_FALSE(capture->update());
    for (int b = 0; b < 5; ++b) EXPECT_EQ(capture->getButtonState(b), QVMouseCapture::kUp) << b;

    capture->setFollowRequest(10, 10, 0, 0);  // WM_MOUSEMOVE inside again
    capture->setEnable(true);
    ASSERT_TRUE(capture->update());
    EXPECT_EQ(capture->getButtonState(0), QVMouseCapture::kHeld);
}

TEST_F(QVMouseCaptureTest, ClippingWhileDisabledWaitsForALeftClick) {
    capture->setFree(true);
    capture->setEnable(false);
    capture->setFree(false);
    EXPECT_TRUE(capture->isFree());
    EXPECT_TRUE(capture->isCapturePending());
    EXPECT_EQ(host.clips, 0);

    capture->setEnable(true);  // the cursor came back over the window
    capture->update();
    EXPECT_TRUE(capture->isCapturePending());
    input.mouseButton(mouseId, 0, true);
    capture->update();  // reads the click
    capture->update();  // acts on it
    EXPECT_FALSE(capture->isCapturePending());
    EXPECT_FALSE(capture->isFree());
    EXPECT_EQ(host.clips, 1);
    int32_t request[4];
    EXPECT_FALSE(capture->getFollowRequest(request));
}

TEST_F(QVMouseCaptureTest, CentreLockReportsMotionAndReturnsTheCursor) {
    host.clipped = true;
    const vexa::MouseRect rect = capture->getMouse()->GetRect();
    const int32_t cx = (rect.right - rect.left) / 2 + rect.left;
    for (int frame = 0; frame < 3; ++frame) {
        input.mouseMove(mouseId, 7, -3);
        ASSERT_TRUE(capture->update());
        EXPECT_EQ(capture->getMoveX(), 7);
        EXPECT_EQ(capture->getMoveY(), -3);
        EXPECT_EQ(capture->getX(), cx + 7);
        EXPECT_EQ(capture->getMouse()->GetCursorX(), cx);
    }
}

TEST_F(QVMouseCaptureTest, WheelCountsOnlyInFramesWithMotion) {
    host.clipped = true;
    const int wheels[] = {120, 0, -120, 240, 0};
    for (int w : wheels) {
        input.mouseMove(mouseId, 1, 0, w);
        capture->update();
        EXPECT_EQ(capture->getButtonState(3), w >= 1 ? 3 : 0) << w;
        EXPECT_EQ(capture->getButtonState(4), w < 0 ? 3 : 0) << w;
    }
}

TEST_F(QVMouseCaptureTest, FollowRequestsCrossThreadsWhole) {
    capture->setFree(true);
    capture->setFollowRequest(0, 0, 0, 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int32_t i = 0; i < 20000; ++i) capture->setFollowRequest(i, i, i, i);
        done = true;
    });
    int torn = 0;
    while (!done.load()) {
        int32_t r[4];
        capture->getFollowRequest(r);
        if (!(r[0] == r[1] && r[1] == r[2] && r[2] == r[3])) ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    // Requests arriving while clipped are dropped.
    capture->setFree(false);
    capture->setFollowRequest(5, 5, 5, 5);
    int32_t r[4];
    EXPECT_FALSE(capture->getFollowRequest(r));
}

TEST_F(QVMouseCaptureTest, MissingMouseIsRetriedEverySixtyFrames) {
    capture.reset();
    platform::input_script::unplug(mouseId);
    capture = std::make_unique<QVMouseCapture>(QVMouseCapture::Record{window, api.get(), 6}, &host);
    EXPECT_EQ(capture->getMouse(), nullptr);
    EXPECT_EQ(capture->getButtonState(0), 0);
    input.plugMouse();
    for (int frame = 1; frame < 60; ++frame) EXPECT_FALSE(capture->update());
    EXPECT_EQ(capture->getMouse(), nullptr);
    capture->update();
    EXPECT_NE(capture->getMouse(), nullptr);
}

}  // namespace
