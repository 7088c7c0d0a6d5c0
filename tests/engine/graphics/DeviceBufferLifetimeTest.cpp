// Buffers released while recorded commands still name them. (A file of its
// own: the buffers' lock-mode names clash with the texture's.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "platform/Display.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

#include "DeviceTestSupport.h"

namespace {

using namespace platform;
using vexa::CGraphicsDevice;

using devicetest::withinTimeLimit;
using devicetest::kModes;
using devicetest::Mode;

class DeviceBufferLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        clearGpuFaults();
        resetDisplay();
        setGpuMultisampleQualityLevels(1, 1, 1, 1);
        baseline_ = liveGpuObjects();
    }
    void TearDown() override {
        release();
        clearGpuFaults();
        resetGpuControls();
        EXPECT_EQ(liveGpuObjects(), baseline_) << "GPU objects leaked";
    }
    void release() {
        if (device_) device_->Release();
        device_ = nullptr;
    }
    void make(const Mode& mode) {
        vexa::S_DEVICE_DESC desc;
        desc.threadedDispatch = mode.threaded;
        desc.multithreadProtected = 1;
        desc.settings.displayListConfig.singleContext = mode.singleContext;
        device_ = CGraphicsDevice::CreateDevice(&desc);
        vexa::S_DISPLAY_SETTING d;
        d.width = 32;
        d.height = 16;
        d.depthFormat = 5;
        d.sRGB = 0;
        EXPECT_TRUE(device_->Setup(d, nullptr));
        device_->ResetRenderStates();
    }
    CGraphicsDevice* device_ = nullptr;
    size_t baseline_ = 0;
};

// Buffers released while recorded bindings still name them live until the
// frame has played; outside a frame they go at once.
TEST_F(DeviceBufferLifetimeTest, BuffersReleasedDuringTheFrameWaitForThePresent) {
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        make(mode);
        const uint8_t vertices[64] = {};
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        vexa::CVertexBuffer* vb = device_->CreateVertexBuffer(vertices, sizeof vertices, true);
        vexa::CIndexBuffer* ib = device_->CreateIndexBuffer(indices, sizeof indices, vexa::kIndex16, 0);
        ASSERT_TRUE(vb && ib);
        GpuRef<GpuBuffer> watchV(vb->buffer());
        GpuRef<GpuBuffer> watchI(ib->buffer());
        const uint32_t vRefs = watchV->refCount(), iRefs = watchI->refCount();
        withinTimeLimit([&] {
            vexa::CDisplayList* dl = device_->DisplayList();
            ASSERT_TRUE(device_->Begin(15, 0xFF000000u, 1.0f, 0));
            dl->SetVertexBuffer(0, vb, 16, 0);
            dl->SetIndexBuffer(ib);
            EXPECT_EQ(vb->Release(), 0);
            EXPECT_EQ(ib->Release(), 0);
            EXPECT_EQ(watchV->refCount(), vRefs) << "kept until the frame is played";
            EXPECT_EQ(watchI->refCount(), iRefs) << "kept until the frame is played";
            dl->SetVertexBuffer(0, nullptr, 0, 0);
            dl->SetIndexBuffer(nullptr);
            device_->End(0);
            device_->Present();
        });
        EXPECT_EQ(watchV->refCount(), 1u) << "destroyed after the frame";
        EXPECT_EQ(watchI->refCount(), 1u) << "destroyed after the frame";
        vexa::CVertexBuffer* idle = device_->CreateVertexBuffer(vertices, sizeof vertices, false);
        ASSERT_NE(idle, nullptr);
        GpuRef<GpuBuffer> watchIdle(idle->buffer());
        idle->Release();
        EXPECT_EQ(watchIdle->refCount(), 1u);
        watchV = GpuRef<GpuBuffer>();
        watchI = GpuRef<GpuBuffer>();
        watchIdle = GpuRef<GpuBuffer>();
        release();
    }
}

}  // namespace
