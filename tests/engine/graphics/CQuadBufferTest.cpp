#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CQuadBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/graphics/DeviceUsage.h"
#include "platform/GraphicsDeviceObjects.h"

namespace {

struct Heap : vexa::IMemoryAllocator {
    ~Heap() override { EXPECT_EQ(live, 0); }
    void* Alloc(std::uint64_t size, const vexa::AllocInfo* info) override {
        ++allocations;
        lastTag = info ? info->tag : 0;
        lastSize = size;
        ++live;
        return std::malloc(size);
    }
    void Free(void* p) override {
        if (p) --live;
        std::free(p);
    }
    int live = 0, allocations = 0;
    std::uint16_t lastTag = 0;
    std::uint64_t lastSize = 0;
};

struct Device {
    Device() : baseline(platform::liveGpuObjects()), device(vexa::CreateGraphicsDevice(0, nullptr, nullptr)) {}
    ~Device() {
        for (vexa::DeviceUsage u : {vexa::DeviceUsage::StaticBuffer, vexa::DeviceUsage::DynamicBuffer})
            EXPECT_EQ(device->GetUsage(u), 0u) << "buffers left behind";
        device->Release();
        platform::clearGpuFaults();
        EXPECT_EQ(platform::liveGpuObjects(), baseline);
    }
    std::vector<std::uint16_t> indices(const vexa::CIndexBuffer* b) const {
        const std::vector<std::uint8_t>& bytes = b->buffer()->bytes();
        std::vector<std::uint16_t> out(b->count());
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
    size_t baseline;
    vexa::CGraphicsDevice* device;
};

TEST(CQuadBuffer, MakesLayoutIndexAndVertexBuffers) {
    Heap heap;
    Device d;
    vexa::CQuadBuffer* quads = vexa::CreateQuadBuffers(3, 2, 1, d.device, &heap);
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(heap.lastTag, 27);
    EXPECT_EQ(heap.lastSize, sizeof(vexa::CQuadBuffer) + 16);
    EXPECT_EQ(quads->GetRefCount(), 1);
    EXPECT_EQ(quads->GetBufferCount(), 2u);

    ASSERT_NE(quads->vertexLayout, nullptr);
    EXPECT_EQ(quads->vertexLayout->count(), 3u);
    EXPECT_EQ(quads->vertexLayout->elements()[2].offset + 16, int(vexa::kQuadVertexSize));
    ASSERT_NE(quads->indexBuffer, nullptr);
    EXPECT_EQ(quads->indexBuffer->count(), 18u);
    const std::vector<std::uint16_t> indices = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7, 8, 10, 9, 9, 10, 11};
    EXPECT_EQ(d.indices(quads->indexBuffer), indices);
    for (std::uint32_t i = 0; i < 2; ++i) {
        ASSERT_NE(quads->GetVertexBuffer(i), nullptr);
        EXPECT_EQ(quads->GetVertexBuffer(i)->size(), 3u * 4 * 48);
        EXPECT_TRUE(quads->GetVertexBuffer(i)->isDynamic()) << "flag 1";
    }
    EXPECT_EQ(quads->GetVertexBuffer(2), nullptr);
    EXPECT_EQ(d.device->GetUsage(vexa::DeviceUsage::DynamicBuffer), 2u * 3 * 4 * 48);
    quads->Release();
}

TEST(CQuadBuffer, ZeroCountsGiveNoneAndAllocateNothing) {
    Heap heap;
    Device d;
    EXPECT_EQ(vexa::CreateQuadBuffers(0, 2, 1, d.device, &heap), nullptr);
    EXPECT_EQ(vexa::CreateQuadBuffers(4, 0, 1, d.device, &heap), nullptr);
    EXPECT_EQ(heap.allocations, 0);
}

TEST(CQuadBuffer, FailedDeviceCreationReleasesEverything) {
    // The index buffer, then each vertex buffer, refused in turn.
    for (int okCreations : {0, 1, 2}) {
        Heap heap;
        Device d;
        platform::setGpuFault(platform::GpuFault::CreateBuffer, platform::GPU_E_OUTOFMEMORY, okCreations);
        EXPECT_EQ(vexa::CreateQuadBuffers(2, 2, 1, d.device, &heap), nullptr) << okCreations;
    }
}

TEST(CQuadBuffer, CapacityBeyondSixteenBitIndicesFails) {
    Heap heap;
    Device d;
    EXPECT_EQ(vexa::CreateQuadBuffers(vexa::kMaxQuadCapacity + 1, 1, 0, d.device, &heap), nullptr);
    vexa::CQuadBuffer* top = vexa::CreateQuadBuffers(vexa::kMaxQuadCapacity, 1, 0, d.device, &heap);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(d.indices(top->indexBuffer).back(), 0xFFFF);
    EXPECT_FALSE(top->GetVertexBuffer(0)->isDynamic());
    top->Release();
}

}  // namespace
