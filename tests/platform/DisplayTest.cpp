#include <gtest/gtest.h>

#include "platform/Display.h"
#include "platform/Window.h"

namespace {

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { platform::resetDisplay(); }
    void TearDown() override { platform::resetDisplay(); }
};

TEST_F(DisplayTest, MonitorsByPointAndRect) {
    platform::VirtualDesktop d;
    d.monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true});
    d.monitors.push_back({{1920, 0, 4480, 1440}, {1920, 0, 4480, 1400}, false});
    platform::configureDesktop(d);

    EXPECT_EQ(platform::monitorFromPoint({100, 100}, platform::MONITOR_DEFAULTTONULL), 1);
    EXPECT_EQ(platform::monitorFromPoint({2000, 1200}, platform::MONITOR_DEFAULTTONULL), 2);
    EXPECT_EQ(platform::monitorFromPoint({-500, 50}, platform::MONITOR_DEFAULTTONULL), 0);
    EXPECT_EQ(platform::monitorFromPoint({-500, 50}, platform::MONITOR_DEFAULTTONEAREST), 1);
    EXPECT_EQ(platform::monitorFromPoint({9000, 50}, platform::MONITOR_DEFAULTTONEAREST), 2);
    EXPECT_EQ(platform::monitorFromRect({1800, 0, 2400, 100}, platform::MONITOR_DEFAULTTONULL), 2);

    platform::MonitorInfo info;
    ASSERT_TRUE(platform::getMonitorInfo(2, &info));
    EXPECT_EQ(info.monitor.width(), 2560);
    EXPECT_FALSE(platform::getMonitorInfo(3, &info));
    EXPECT_EQ(platform::desktopWindowRect(), (platform::Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(platform::primaryWorkArea().height(), 1040);
    EXPECT_EQ(platform::primaryScreenWidth(), 1920);
}

TEST_F(DisplayTest, ModeListInTwoCallsAndInjectedFailures) {
    platform::DisplayFactory* f = nullptr;
    ASSERT_EQ(platform::createDisplayFactory(&f), platform::S_OK);
    platform::DisplayAdapter* a = nullptr;
    ASSERT_EQ(f->enumAdapters(0, &a), platform::S_OK);
    a->release();
    EXPECT_NE(f->enumAdapters(1, &a), platform::S_OK);
    EXPECT_EQ(a, nullptr);
    ASSERT_EQ(f->enumAdapters(0, &a), platform::S_OK);
    platform::DisplayOutput* o = nullptr;
    ASSERT_EQ(a->enumOutputs(0, &o), platform::S_OK);

    uint32_t n = 0;
    ASSERT_EQ(o->getDisplayModeList(platform::DXGI_FORMAT_R8G8B8A8_UNORM, 0, &n, nullptr), platform::S_OK);
    EXPECT_EQ(n, 12u);
    std::vector<platform::DisplayModeDesc> modes(n);
    ASSERT_EQ(o->getDisplayModeList(platform::DXGI_FORMAT_R8G8B8A8_UNORM, 0, &n, modes.data()),
              platform::S_OK);
    for (const auto& m : modes) EXPECT_EQ(m.format, platform::DXGI_FORMAT_R8G8B8A8_UNORM);
    uint32_t few = 2;
    EXPECT_EQ(o->getDisplayModeList(platform::DXGI_FORMAT_R8G8B8A8_UNORM, 0, &few, modes.data()),
              platform::DXGI_ERROR_MORE_DATA);

    uint32_t num = 0, den = 0;
    ASSERT_EQ(platform::getCompositionTimingInfo(&num, &den), platform::S_OK);
    EXPECT_EQ(num / den, 60u);

    platform::setDisplayFailure(platform::DisplayCall::GetDisplayModeList, true);
    EXPECT_NE(o->getDisplayModeList(platform::DXGI_FORMAT_R8G8B8A8_UNORM, 0, &n, nullptr), platform::S_OK);
    platform::setDisplayFailure(platform::DisplayCall::CompositionTiming, true);
    EXPECT_NE(platform::getCompositionTimingInfo(&num, &den), platform::S_OK);
    platform::setDisplayFailure(platform::DisplayCall::CreateFactory, true);
    platform::DisplayFactory* g = nullptr;
    EXPECT_NE(platform::createDisplayFactory(&g), platform::S_OK);
    EXPECT_EQ(g, nullptr);

    o->release();
    a->release();
    f->release();
}

}  // namespace
