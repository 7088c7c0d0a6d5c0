#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <vector>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CQueryRings.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DeviceObjectState.h"
#include "platform/Display.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

#include "DeviceTestSupport.h"

namespace {

using namespace platform;
using vexa::CGraphicsDevice;
using vexa::CTexture;
using vexa::DeviceUsage;
using vexa::S_DISPLAY_SETTING;

// Waits on the dispatcher must end; a hang fails the run instead of
// blocking it.
using devicetest::withinTimeLimit;

class DeviceSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        clearGpuFaults();
        resetDisplay();
        setGpuMultisampleQualityLevels(1, 1, 1, 1);
        baseline_ = liveGpuObjects();
    }
    void TearDown() override {
        if (device_) device_->Release();
        device_ = nullptr;
        clearGpuFaults();
        resetGpuControls();
        EXPECT_EQ(liveGpuObjects(), baseline_) << "GPU objects leaked";
    }
    CGraphicsDevice* make(bool threaded = false, uint8_t singleContext = 0, uint32_t keepBothViews = 1) {
        vexa::S_DEVICE_DESC desc;
        desc.threadedDispatch = threaded;
        desc.multithreadProtected = 1;
        desc.keepBothViews = keepBothViews;
        desc.settings.displayListConfig.singleContext = singleContext;
        device_ = CGraphicsDevice::CreateDevice(&desc);
        return device_;
    }
    static S_DISPLAY_SETTING display(int32_t w, int32_t h, int32_t depth = 5, int32_t multisample = 0) {
        S_DISPLAY_SETTING d;
        d.width = w;
        d.height = h;
        d.bufferCount = 3;
        d.depthFormat = depth;
        d.multisampleIndex = multisample;
        d.sRGB = 0;
        return d;
    }
    // The framework's order of attempts.
    static bool setupInModes(CGraphicsDevice* device, S_DISPLAY_SETTING d, std::vector<int>* tried) {
        for (int mode : {8, 7, 6, 3, 2, 0}) {
            d.deviceMode = mode;
            if (mode <= 5) d.multisampleIndex = 0;
            tried->push_back(mode);
            if (device->Setup(d, nullptr)) {
                device->ResetRenderStates();
                return true;
            }
        }
        return false;
    }
    CGraphicsDevice* device_ = nullptr;
    size_t baseline_ = 0;
};

TEST_F(DeviceSetupTest, FallbackThroughTheModesUnderFailures) {
    struct Case {
        const char* what;
        std::function<void()> inject;
        std::vector<int> tried;
        int32_t multisample;  // kept after success
        bool ok;
    } cases[] = {
        {"everything works", [] {}, {8}, 1, true},
        {"only modes 3, 2 and 0 exist", [] { setSupportedDeviceModes(1u << 3 | 1u << 2 | 1u); }, {8, 7, 6, 3}, 0, true},
        {"a query fails once, after the swap chain was made",
         [] { setGpuFault(GpuFault::CreateQuery, GPU_E_OUTOFMEMORY); }, {8, 7}, 1, true},
        {"the dispatcher's context fails three times",
         [] { setGpuFault(GpuFault::CreateDeferredContext, GPU_E_FAIL, 0, 3); }, {8, 7, 6, 3}, 0, true},
        {"the back buffer's view fails once", [] { setGpuFault(GpuFault::CreateView, GPU_E_FAIL); }, {8, 7}, 1, true},
        {"textures never succeed", [] { setGpuFault(GpuFault::CreateTexture, GPU_E_FAIL, 0, -1); },
         {8, 7, 6, 3, 2, 0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphicsDevice* device = make();
        c.inject();
        std::vector<int> tried;
        EXPECT_EQ(setupInModes(device, display(64, 32, 5, 1), &tried), c.ok);
        clearGpuFaults();
        resetGpuControls();
        setGpuMultisampleQualityLevels(1, 1, 1, 1);
        EXPECT_EQ(tried, c.tried);
        if (c.ok) {
            EXPECT_EQ(device->DisplaySettings().multisampleIndex, c.multisample);
            EXPECT_EQ(device->DisplaySettings().deviceMode, c.tried.back());
            ASSERT_NE(device->BackBuffer(), nullptr);
            EXPECT_EQ(device->ColorTarget(), device->BackBuffer()->Surface(0));
            ASSERT_NE(device->DepthTarget(), nullptr);
            EXPECT_TRUE(device->DepthTarget()->isDepth());
            withinTimeLimit([&] { device->Present(); });
            EXPECT_EQ(device->SwapChain()->presents(), 1u);
        } else {
            EXPECT_NE(device->ErrorCount(), 0u);
            EXPECT_NE(device->LastError(), GPU_OK);
            // A later attempt without the fault rebuilds the display.
            EXPECT_TRUE(device->Setup(display(64, 32), nullptr));
        }
        device_->Release();
        device_ = nullptr;
        EXPECT_EQ(liveGpuObjects(), baseline_);
    }
}

TEST_F(DeviceSetupTest, DisplayResourcesFollowTheSettings) {
    CGraphicsDevice* device = make();
    S_DISPLAY_SETTING d = display(64, 32, 125);
    d.colorFormat = 0;
    d.bufferCount = 0;
    ASSERT_TRUE(device->Setup(d, nullptr));
    EXPECT_EQ(device->DisplaySettings().colorFormat, 1) << "always B8G8R8A8";
    EXPECT_EQ(device->DisplaySettings().bufferCount, 1);
    EXPECT_EQ(device->DisplaySettings().targetWidth, 64);
    EXPECT_EQ(device->SwapChain()->desc().format, gpufmt::B8G8R8A8_UNORM);
    EXPECT_EQ(device->DepthTarget(), nullptr) << "depth format 125 makes none";
    EXPECT_EQ(device->OffscreenTexture(), nullptr) << "equal sizes draw straight into the back buffer";
    EXPECT_EQ(device->GetUsage(DeviceUsage::DynamicTexture), 0u) << "the back buffer counts in no total";

    // A reset with another back-buffer size renders off-screen.
    vexa::S_DEVICE_SETTING s = device->DeviceSettings();
    s.backBufferWidth = 1280;
    s.backBufferHeight = 1024;
    ASSERT_TRUE(device->Setup(display(1920, 1080, 5), &s));
    ASSERT_NE(device->OffscreenTexture(), nullptr);
    EXPECT_EQ(device->ColorTarget(), device->OffscreenTexture()->Surface(0));
    EXPECT_EQ(device->SwapChain()->desc().width, 1280u);
    EXPECT_EQ(device->OffscreenTexture()->GetWidth(), 1920u);
    // The off-screen texture and the depth surface, 32 bits a pixel each.
    EXPECT_EQ(device->GetUsage(DeviceUsage::DynamicTexture), 2u * 1920u * 1080u * 4u);

    EXPECT_TRUE(device->SetSyncInterval(-3));
    EXPECT_EQ(device->SyncInterval(), 0);
}

TEST_F(DeviceSetupTest, SingleContextModeNeedsAProtectedDevice) {
    vexa::S_DEVICE_DESC desc;
    desc.threadedDispatch = false;
    desc.settings.displayListConfig.singleContext = 1;
    desc.settings.displayListConfig.eventMode = 1;
    device_ = CGraphicsDevice::CreateDevice(&desc);
    EXPECT_FALSE(device_->Setup(display(16, 16), nullptr));
    device_->Release();
    desc.multithreadProtected = 1;
    desc.settings.lockResourceUpdates = 1;
    device_ = CGraphicsDevice::CreateDevice(&desc);
    ASSERT_TRUE(device_->Setup(display(16, 16), nullptr));
    EXPECT_EQ(device_->DeviceSettings().displayListConfig.eventMode, 0);
    EXPECT_EQ(device_->DeviceSettings().lockResourceUpdates, 0);
    EXPECT_FALSE(device_->ObjectState().lockResourceUpdates) << "buffer maps follow the kept setting";
    device_->Release();
    desc.multithreadProtected = 0;
    desc.settings.displayListConfig.singleContext = 0;
    device_ = CGraphicsDevice::CreateDevice(&desc);
    ASSERT_TRUE(device_->Setup(display(16, 16), nullptr));
    EXPECT_TRUE(device_->ObjectState().lockResourceUpdates);
}

TEST_F(DeviceSetupTest, OneDevicePerProcess) {
    CGraphicsDevice* device = make();
    EXPECT_EQ(CGraphicsDevice::Get(), device);
    CGraphicsDevice* again = CGraphicsDevice::CreateDevice(nullptr);
    EXPECT_EQ(again, device);
    EXPECT_EQ(device->GetRefCnt(), 2);
    again->Release();
}

TEST(DeviceLetterbox, ImageAndBars) {
    struct Case {
        uint32_t sw, sh, tw, th;
        float left, top, right, bottom;
        int32_t bars[2][4];
    } cases[] = {
        {1920, 1080, 1280, 1024, 0, 152, 1280, 872, {{0, 0, 1280, 152}, {0, 872, 1280, 1024}}},
        {1280, 720, 1920, 1080, 0, 0, 1920, 1080, {{0, 0, 0, 1080}, {1920, 0, 1920, 1080}}},
        {1280, 1024, 1920, 1080, 285, 0, 1635, 1080, {{0, 0, 285, 1080}, {1635, 0, 1920, 1080}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " into " << c.tw << "x" << c.th);
        const vexa::SLetterbox box = vexa::ComputeLetterbox(c.sw, c.sh, c.tw, c.th);
        EXPECT_FLOAT_EQ(box.left, c.left);
        EXPECT_FLOAT_EQ(box.top, c.top);
        EXPECT_FLOAT_EQ(box.right, c.right);
        EXPECT_FLOAT_EQ(box.bottom, c.bottom);
        for (int b = 0; b < 2; ++b)
            for (int i = 0; i < 4; ++i) EXPECT_EQ(box.bars[b][i], c.bars[b][i]) << "bar " << b << " value " << i;
    }
}

TEST_F(DeviceSetupTest, TheDeviceLetterboxesItsOffscreenTarget) {
    CGraphicsDevice* device = make();
    vexa::S_DEVICE_SETTING s;
    s.backBufferWidth = 1280;
    s.backBufferHeight = 1024;
    ASSERT_TRUE(device->Setup(display(1920, 1080, 125), &s));
    const vexa::SLetterbox box = device->BackBufferLetterbox();
    EXPECT_FLOAT_EQ(box.top, 152);
    EXPECT_FLOAT_EQ(box.bottom, 872);
}

TEST_F(DeviceSetupTest, GpuTimeLagsThreeFramesWithFourSets) {
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "dispatcher thread" : "inline");
        setGpuClock(1000, 1);
        CGraphicsDevice* device = make(threaded);
        ASSERT_TRUE(device->Setup(display(16, 16), nullptr));
        vexa::CQueryRings* rings = device->QueryRings();
        withinTimeLimit([&] {
            // Frame n takes n + 1 ticks: its own n timestamps lie between the
            // frame's begin and end.
            for (uint32_t n = 0; n < 10; ++n) {
                for (uint32_t i = 0; i < n; ++i) EXPECT_TRUE(rings->IssueTimestamp(i));
                if (n > 0) {
                    EXPECT_FALSE(rings->IssueTimestamp(0)) << "once per frame";
                }
                device->Present();
                EXPECT_FLOAT_EQ(device->GpuFrameTime(), n >= 3 ? float(n - 3 + 1) : 0.0f) << "frame " << n;
                EXPECT_EQ(rings->GetTimestamp(0) != 0, n >= 4) << "issued from frame 1 on, read 3 frames later";
                EXPECT_EQ(rings->Frequency(), n >= 3 ? 1000u : 1u);
            }
            // A disjoint frame keeps the previous time and zeroes the ring.
            setGpuClock(1000, 1, true);
            const float before = device->GpuFrameTime();
            for (int n = 0; n < 4; ++n) {
                rings->IssueTimestamp(0);
                device->Present();
            }
            EXPECT_FLOAT_EQ(device->GpuFrameTime(), before);
            EXPECT_EQ(rings->GetTimestamp(0), 0u);
        });
        device_->Release();
        device_ = nullptr;
    }
}

TEST_F(DeviceSetupTest, FrameQueriesAreNamedPerSet) {
    CGraphicsDevice* device = make();
    vexa::S_DEVICE_SETTING s;
    s.querySetCount = 2;
    s.displayListConfig.timestampCount = 1;
    s.displayListConfig.pipelineStatisticsCount = 1;
    ASSERT_TRUE(device->Setup(display(16, 16), &s));
    vexa::CQueryRings* rings = device->QueryRings();
    EXPECT_FALSE(rings->EndPipelineStatistics(0)) << "not begun";
    EXPECT_TRUE(rings->BeginPipelineStatistics(0));
    EXPECT_FALSE(rings->BeginPipelineStatistics(0));
    EXPECT_TRUE(rings->EndPipelineStatistics(0));
    EXPECT_FALSE(rings->EndPipelineStatistics(0));
    EXPECT_FALSE(rings->IssueTimestamp(1)) << "beyond the count";
    device->Present();
    device->Present();
    vexa::SPipelineStatistics stats;
    EXPECT_TRUE(rings->GetPipelineStatistics(0, &stats));
}

}  // namespace

TEST_F(DeviceSetupTest, SetupGivesTheContextsTheBuiltInObjectsAndConstantCopies) {
    CGraphicsDevice* device = make();
    ASSERT_TRUE(device->Setup(display(32, 32), nullptr));
    EXPECT_GT(device->GetUsage(DeviceUsage::Shader), 0u) << "the built-in shaders count";
    // The built-in vertex shader's constants give every context a copy of
    // vertex slot 0; a reset makes new contexts that get it again.
    for (int pass = 0; pass < 2; ++pass) {
        vexa::CDisplayList* list = device->DisplayList();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->executor(), nullptr);
        EXPECT_EQ(list->executor()->ConstantShadowSize(0, 0), 1024u) << "pass " << pass;
        if (pass == 0) {
            ASSERT_TRUE(device->Setup(display(48, 32), nullptr));
        }
    }
    // The executor's immediate batch takes the configured capacity; one too
    // small for a rectangle fails the set-up.
    vexa::S_DEVICE_SETTING settings = device->DeviceSettings();
    settings.displayListConfig.immediateCapacity = 2;
    EXPECT_FALSE(device->Setup(display(32, 32), &settings));
    settings.displayListConfig.immediateCapacity = 64;
    EXPECT_TRUE(device->Setup(display(32, 32), &settings));
}
