#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CTextureObjects.h"
#include "platform/Display.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace {

using namespace platform;
using vexa::CGraphicsDevice;

class TextureObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        clearGpuFaults();
        baseline_ = liveGpuObjects();
        device_ = CGraphicsDevice::CreateDevice(nullptr);
    }
    void TearDown() override {
        device_->Release();
        clearGpuFaults();
        EXPECT_EQ(liveGpuObjects(), baseline_) << "GPU objects leaked";
    }
    GpuTexture* texture(GpuTextureDimension dim, uint32_t w, uint32_t h, uint32_t depth, uint32_t mips,
                        uint32_t slices, uint32_t misc) {
        GpuTextureDesc d;
        d.dimension = dim;
        d.width = w;
        d.height = h;
        d.depth = depth;
        d.mipLevels = mips;
        d.arraySize = slices;
        d.format = gpufmt::R8G8B8A8_UNORM;
        d.bindFlags = GpuBindShaderResource;
        d.miscFlags = misc;
        GpuTexture* t = nullptr;
        EXPECT_EQ(device_->gpu()->createTexture(d, nullptr, &t), GPU_OK);
        return t;
    }
    CGraphicsDevice* device_ = nullptr;
    size_t baseline_ = 0;
};

TEST_F(TextureObjectsTest, VolumeLocksPointAtTheOriginAndCopyBack) {
    auto* v = new vexa::CVolumeTexture(device_, texture(GpuTextureDimension::Texture3D, 8, 4, 4, 2, 1, 0), nullptr,
                                       nullptr, 8, 4, 4, 0, 2, false);
    device_->AddUsage(vexa::DeviceUsage::StaticTexture, int64_t(v->GetByteSize()));
    EXPECT_EQ(v->GetByteSize(), 8u * 4u * 4u * 4u + 4u * 2u * 2u * 4u);
    auto* resource = static_cast<GpuTexture*>(v->body.resource);
    std::vector<uint8_t>& level1 = resource->subresource(1)->bytes;
    std::fill(level1.begin(), level1.end(), 0x11);
    uint32_t pitches[2];
    void* data = nullptr;
    const uint32_t origin[3] = {1, 1, 1};
    v->Lock(pitches, &data, 1, origin, vexa::kLockWriteDiscard);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(pitches[0], 16u);
    EXPECT_EQ(pitches[1], 32u);
    GpuTexture* staging = v->Staging(1);
    ASSERT_NE(staging, nullptr);
    EXPECT_EQ(staging->desc().depth, 2u);
    EXPECT_EQ(static_cast<uint8_t*>(data) - staging->subresource(0)->bytes.data(), 32 + 16 + 4);
    EXPECT_EQ(*static_cast<uint8_t*>(data), 0) << "write-discard copies nothing in";
    std::memset(data, 0x77, 4);
    v->Unlock(1);
    EXPECT_EQ(v->Staging(1), nullptr);
    EXPECT_EQ(level1[32 + 16 + 4], 0x77) << "and still copies back";
    const uint32_t outside[3] = {4, 0, 0};
    v->Lock(pitches, &data, 1, outside, vexa::kLockRead);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(pitches[0], 0u);
    v->Release();
    EXPECT_EQ(device_->GetUsage(vexa::DeviceUsage::StaticTexture), 0u);
}

TEST_F(TextureObjectsTest, CubeFacesAreSubresourcesOfTheirArrayElement) {
    auto* c = new vexa::CCubeTexture(device_,
                                     texture(GpuTextureDimension::Texture2D, 4, 4, 1, 2, 12, GpuMiscTextureCube),
                                     nullptr, nullptr, 4, 2, 0, 2);
    c->uncounted = true;
    EXPECT_EQ(c->body.Kind(), uint32_t(vexa::kTextureCubeArray));
    EXPECT_EQ(c->Subresource(1, 2, 1), 2u * (6u + 2u) + 1u);
    EXPECT_EQ(c->GetByteSize(), 2u * 6u * (16u + 4u) * 4u);
    auto* resource = static_cast<GpuTexture*>(c->body.resource);
    void* data = nullptr;
    EXPECT_EQ(c->LockFace(&data, 1, 1, 2, vexa::kLockWrite), 8u);
    ASSERT_NE(data, nullptr);
    std::memset(data, 0x42, 8);
    c->UnlockFace(1, 1, 2);
    EXPECT_EQ(resource->subresource(c->Subresource(1, 2, 1))->bytes[0], 0x42);
    EXPECT_EQ(resource->subresource(c->Subresource(1, 3, 1))->bytes[0], 0);
    EXPECT_EQ(c->LockFace(&data, 2, 0, 0, vexa::kLockRead), 0u) << "no third cube";
    EXPECT_EQ(c->Lock(&data, 0, 6, vexa::kLockRead), 0u) << "no seventh face";
    c->Release();
}

}  // namespace
