#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Display.h"
#include "platform/Window.h"

namespace {

struct Seen {
    platform::WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    void* createParam;
};
std::vector<Seen> g_seen;

intptr_t recordingProc(platform::WindowHandle w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    void* param = nullptr;
    if (msg == platform::WM_CREATE) param = reinterpret_cast<platform::CreateParams*>(lp)->createParam;
    g_seen.push_back({w, msg, wp, param});
    if (msg == platform::WM_USER) return 42;
    return platform::defWindowProc(w, msg, wp, lp);
}

intptr_t refusingProc(platform::WindowHandle, uint32_t msg, uintptr_t, intptr_t) {
    return msg == platform::WM_CREATE ? -1 : 0;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetWindowSystem();
        platform::resetDisplay();
        g_seen.clear();
        ASSERT_TRUE(
            platform::registerWindowClass({"TestClass", 0, recordingProc, platform::IDC_ARROW, 0, 101}));
    }
    void TearDown() override { platform::resetWindowSystem(); }
};

TEST_F(WindowTest, CreateDeliversCreateMessageDuringTheCall) {
    int param = 7;
    platform::WindowHandle w =
        platform::createWindow(0x200, "TestClass", "Title", 0x02CA0000, 10, 20, 300, 200, nullptr, &param);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, platform::WM_CREATE);
    EXPECT_EQ(g_seen[0].window, w);
    EXPECT_EQ(g_seen[0].createParam, &param);
    EXPECT_EQ(platform::windowTitle(w), "Title");
    EXPECT_FALSE(platform::registerWindowClass({"TestClass", 0, recordingProc}));
    EXPECT_EQ(platform::createWindow(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr), nullptr);

    ASSERT_TRUE(platform::registerWindowClass({"Refuse", 0, refusingProc}));
    EXPECT_EQ(platform::createWindow(0, "Refuse", "", 0, 0, 0, 1, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(platform::liveWindowCount(), 1);
}

TEST_F(WindowTest, SendCallsAtOncePostQueuesCloseDestroys) {
    platform::WindowHandle w =
        platform::createWindow(0, "TestClass", "", 0, 0, 0, 100, 100, nullptr, nullptr);
    g_seen.clear();
    EXPECT_EQ(platform::sendMessage(w, platform::WM_USER, 3, 0), 42);
    ASSERT_EQ(g_seen.size(), 1u);

    EXPECT_TRUE(platform::postMessage(w, platform::WM_SIZE, platform::SIZE_RESTORED, 0));
    platform::postQuitMessage(0);
    platform::Message m;
    EXPECT_TRUE(platform::peekMessage(&m, nullptr, platform::PM_NOREMOVE));
    EXPECT_EQ(m.message, platform::WM_SIZE);
    EXPECT_TRUE(platform::peekMessage(&m, nullptr, platform::PM_REMOVE));
    platform::dispatchMessage(m);
    EXPECT_EQ(g_seen.back().message, platform::WM_SIZE);
    EXPECT_TRUE(platform::peekMessage(&m, nullptr, platform::PM_REMOVE));
    EXPECT_EQ(m.message, platform::WM_QUIT);
    EXPECT_FALSE(platform::peekMessage(&m, nullptr, platform::PM_REMOVE));

    // Default handling of WM_CLOSE destroys the window, which hears WM_DESTROY.
    platform::sendMessage(w, platform::WM_CLOSE, 0, 0);
    EXPECT_EQ(g_seen.back().message, platform::WM_DESTROY);
    EXPECT_FALSE(platform::isWindow(w));
    EXPECT_EQ(platform::sendMessage(w, platform::WM_USER, 0, 0), 0);
    EXPECT_FALSE(platform::destroyWindow(w));
}

TEST_F(WindowTest, QueuesBelongToThreads) {
    const platform::ThreadId main = platform::currentThreadId();
    std::thread other([&] {
        platform::postQuitMessage(3);
        platform::postThreadMessage(main, platform::WM_QUIT, 5, 0);
        platform::Message m;
        EXPECT_TRUE(platform::peekMessage(&m, nullptr, platform::PM_REMOVE));
        EXPECT_EQ(m.wParam, 3u);
    });
    other.join();
    platform::Message m;
    ASSERT_TRUE(platform::peekMessage(&m, nullptr, platform::PM_REMOVE));
    EXPECT_EQ(m.message, platform::WM_QUIT);
    EXPECT_EQ(m.wParam, 5u);
}

TEST_F(WindowTest, LongsRectsAndFrames) {
    platform::WindowHandle w = platform::createWindow(platform::WS_EX_CLIENTEDGE, "TestClass", "", 0x02CA0000,
                                                      0, 0, 800, 600, nullptr, nullptr);
    intptr_t prev = -1;
    EXPECT_TRUE(platform::setWindowLongPtr(w, platform::GWLP_USERDATA, 1234, &prev));
    EXPECT_EQ(prev, 0);
    EXPECT_EQ(platform::getWindowLongPtr(w, platform::GWLP_USERDATA), 1234);
    EXPECT_EQ(platform::getWindowLongPtr(w, platform::GWL_STYLE), 0x02CA0000);

    const platform::FrameMetrics f = platform::frameMetrics();
    platform::Rect client;
    ASSERT_TRUE(platform::getClientRect(w, &client));
    EXPECT_EQ(client.width(), 800 - 2 * (f.border + f.clientEdge));
    EXPECT_EQ(client.height(), 600 - 2 * (f.border + f.clientEdge) - f.caption);

    // A pop-up window has no frame.
    EXPECT_TRUE(platform::setWindowLongPtr(w, platform::GWL_STYLE, 0x90000000));
    EXPECT_TRUE(platform::setWindowLongPtr(w, platform::GWL_EXSTYLE, 0));
    ASSERT_TRUE(platform::getClientRect(w, &client));
    EXPECT_EQ(client, (platform::Rect{0, 0, 800, 600}));

    platform::setWindowLongFailure(platform::GWL_STYLE, true);
    EXPECT_FALSE(platform::setWindowLongPtr(w, platform::GWL_STYLE, 0));
    EXPECT_EQ(platform::getWindowLongPtr(w, platform::GWL_STYLE), 0x90000000);

    EXPECT_TRUE(platform::setWindowPos(w, 5, 6, 70, 80, 0));
    platform::Rect r;
    ASSERT_TRUE(platform::getWindowRect(w, &r));
    EXPECT_EQ(r, (platform::Rect{5, 6, 75, 86}));
}

TEST_F(WindowTest, ShowActivatesAndCursorCountsDown) {
    platform::WindowHandle w = platform::createWindow(0, "TestClass", "", 0, 0, 0, 10, 10, nullptr, nullptr);
    EXPECT_EQ(platform::getActiveWindow(), nullptr);
    platform::showWindow(w, platform::SW_MINIMIZE);
    EXPECT_EQ(platform::getActiveWindow(), nullptr);
    platform::showWindow(w, platform::SW_RESTORE);
    EXPECT_EQ(platform::getActiveWindow(), w);
    EXPECT_EQ(platform::getForegroundWindow(), w);
    EXPECT_EQ(platform::windowShowHistory(w), (std::vector<int>{6, 9}));

    platform::Rect point{5, 5, 6, 6};
    platform::clipCursor(&point);
    EXPECT_EQ(platform::showCursor(false), -1);
    EXPECT_TRUE(platform::cursorState().clipped);
    EXPECT_EQ(platform::cursorState().clip, point);
    platform::clipCursor(nullptr);
    EXPECT_FALSE(platform::cursorState().clipped);

    const platform::DeviceContext dc = platform::getDC(w);
    EXPECT_NE(dc, 0u);
    EXPECT_EQ(platform::liveDeviceContextCount(), 1);
    EXPECT_TRUE(platform::releaseDC(w, dc));
    EXPECT_FALSE(platform::releaseDC(w, dc));
}

}  // namespace

namespace {

TEST_F(WindowTest, MouseTrackingAndExecutionStateAreRecorded) {
    platform::WindowHandle w =
        platform::createWindow(0, "TestClass", "T", 0, 0, 0, 100, 100, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(platform::trackMouseEvent(w, platform::TME_LEAVE));
    EXPECT_FALSE(platform::trackMouseEvent(nullptr, platform::TME_LEAVE));
    ASSERT_EQ(platform::mouseTrackRequests().size(), 1u);
    EXPECT_EQ(platform::mouseTrackRequests()[0].window, w);
    EXPECT_EQ(platform::mouseTrackRequests()[0].flags, platform::TME_LEAVE);

    const uint32_t busy = platform::ES_CONTINUOUS | platform::ES_DISPLAY_REQUIRED;
    EXPECT_EQ(platform::setThreadExecutionState(busy), platform::ES_CONTINUOUS);
    EXPECT_EQ(platform::setThreadExecutionState(platform::ES_CONTINUOUS), busy);
    EXPECT_EQ(platform::executionStateHistory().size(), 2u);
    platform::resetWindowSystem();
    EXPECT_TRUE(platform::mouseTrackRequests().empty());
    EXPECT_TRUE(platform::executionStateHistory().empty());
}

TEST_F(WindowTest, RecordsOfALongRunKeepOnlyTheRecentPast) {
    platform::WindowHandle w =
        platform::createWindow(0, "TestClass", "T", 0, 0, 0, 100, 100, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    for (uint32_t i = 0; i < 50000; ++i) {
        platform::trackMouseEvent(w, i);
        platform::setThreadExecutionState(platform::ES_CONTINUOUS | (i & 1u));
    }
    EXPECT_LE(platform::mouseTrackRequests().size(), 4096u);
    EXPECT_EQ(platform::mouseTrackRequests().back().flags, 49999u);
    EXPECT_LE(platform::executionStateHistory().size(), 4096u);
    EXPECT_EQ(platform::setThreadExecutionState(platform::ES_CONTINUOUS), platform::ES_CONTINUOUS | 1u);
    platform::resetWindowSystem();
}

}  // namespace
