#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CQuadBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/DeviceUsage.h"
#include "platform/GraphicsDeviceObjects.h"
#include "framework/env/QVSky.h"

namespace {

struct Heap : vexa::IMemoryAllocator {
    ~Heap() override { EXPECT_EQ(live, 0); }
    void* Alloc(std::uint64_t size, const vexa::AllocInfo*) override {
        ++live;
        return std::malloc(size);
    }
    void Free(void* p) override {
        if (p) --live;
        std::free(p);
    }
    int live = 0;
};

TEST(QVSky, StartsClearedWithASixtiethStep) {
    brisal::QVSky sky;
    EXPECT_EQ(sky.timeStep, 0.016666668f);
    for (std::uint32_t w : sky.words) EXPECT_EQ(w, 0u);
    EXPECT_EQ(sky.cloudQuads, nullptr);
}

TEST(QVSky, CloudQuadsAreTwoBuffersWithFlagOneAndGoOnRelease) {
    Heap heap;
    vexa::CGraphicsDevice* device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
    {
        brisal::QVSky sky;
        ASSERT_TRUE(sky.createCloudQuads(device, &heap));
        ASSERT_NE(sky.cloudQuads, nullptr);
        EXPECT_EQ(sky.cloudQuads->GetBufferCount(), 2u);
        const vexa::CVertexBuffer* vb = sky.cloudQuads->GetVertexBuffer(1);
        ASSERT_NE(vb, nullptr);
        EXPECT_TRUE(vb->isDynamic()) << "flag 1";
        EXPECT_EQ(vb->size(), brisal::QVSky::kCloudQuadCapacity * 4 * vexa::kQuadVertexSize);
        sky.words[3] = 7;
        sky.release();
        EXPECT_EQ(sky.cloudQuads, nullptr);
        EXPECT_EQ(sky.words[3], 0u);
        EXPECT_EQ(sky.timeStep, 0.016666668f);
        EXPECT_EQ(device->GetUsage(vexa::DeviceUsage::DynamicBuffer), 0u) << "the buffers went";
        ASSERT_TRUE(sky.createCloudQuads(device, &heap));
    }  // the destructor releases the second set
    EXPECT_EQ(heap.live, 0);
    EXPECT_EQ(device->GetUsage(vexa::DeviceUsage::DynamicBuffer), 0u);
    device->Release();
}

TEST(QVSky, FailedCloudQuadsReportAndLeaveNone) {
    Heap heap;
    vexa::CGraphicsDevice* device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
    platform::setGpuFault(platform::GpuFault::CreateBuffer, platform::GPU_E_OUTOFMEMORY, 1);
    brisal::QVSky sky;
    EXPECT_FALSE(sky.createCloudQuads(device, &heap));
    EXPECT_EQ(sky.cloudQuads, nullptr);
    EXPECT_EQ(heap.live, 0);
    platform::clearGpuFaults();
    device->Release();
}

}  // namespace
