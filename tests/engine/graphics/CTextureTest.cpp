#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <vector>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CTextureBody.h"
#include "engine/graphics/RenderStateKeys.h"
#include "platform/Display.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace {

using namespace platform;
using vexa::CGraphicsDevice;
using vexa::CTexture;
using vexa::CTextureBody;
using vexa::DeviceUsage;

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        clearGpuFaults();
        resetDisplay();
        baseline_ = liveGpuObjects();
    }
    void TearDown() override {
        if (device_) device_->Release();
        clearGpuFaults();
        resetGpuControls();
        EXPECT_EQ(liveGpuObjects(), baseline_) << "GPU objects leaked";
    }
    CGraphicsDevice* make(uint32_t keepBothViews = 1, bool threaded = false, uint8_t singleContext = 0) {
        vexa::S_DEVICE_DESC desc;
        desc.keepBothViews = keepBothViews;
        desc.threadedDispatch = threaded;
        desc.multithreadProtected = 1;
        desc.settings.displayListConfig.singleContext = singleContext;
        device_ = CGraphicsDevice::CreateDevice(&desc);
        vexa::S_DISPLAY_SETTING d;
        d.width = d.height = 16;
        d.depthFormat = 125;
        d.sRGB = 0;
        EXPECT_TRUE(device_->Setup(d, nullptr));
        return device_;
    }
    CGraphicsDevice* device_ = nullptr;
    size_t baseline_ = 0;
};

std::vector<uint8_t>& levelBytes(CTexture* t, uint32_t mip) { return t->Resource()->subresource(mip)->bytes; }

TEST_F(TextureTest, LockAndUnlockPerModeAndUsage) {
    CGraphicsDevice* device = make();
    struct Case {
        const char* what;
        bool dynamic;
        uint32_t mode;
        bool staging;   // a staging copy is made
        bool copyIn;    // the lock sees the level's bytes
        bool copyBack;  // the unlock writes them back
    } cases[] = {
        {"static read", false, vexa::kLockRead, true, true, false},
        {"static write", false, vexa::kLockWrite, true, true, true},
        {"static read-write", false, vexa::kLockReadWrite, true, true, true},
        {"static write-discard", false, vexa::kLockWriteDiscard, true, false, true},
        {"dynamic read", true, vexa::kLockRead, true, true, false},
        {"dynamic write-discard maps the texture itself", true, vexa::kLockWriteDiscard, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTexture* t = device->CreateTexture2D(100, 40, 4, 0, c.dynamic ? 1 : 0);
        ASSERT_NE(t, nullptr);
        std::vector<uint8_t>& level = levelBytes(t, 3);
        std::fill(level.begin(), level.end(), 0xAB);
        void* data = nullptr;
        const uint32_t pitch = t->Lock(&data, 3, c.mode);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(pitch, 12u * 4u);
        const CTexture::LockRecord& r = t->LockState(3);
        EXPECT_EQ(r.staging != nullptr, c.staging);
        EXPECT_EQ(r.mode, c.mode);
        if (r.staging) {
            EXPECT_EQ(r.staging->desc().width, 12u) << "100 >> 3";
            EXPECT_EQ(r.staging->desc().height, 5u) << "40 >> 3";
            EXPECT_EQ(r.staging->desc().usage, uint32_t(GpuUsageStaging));
        }
        EXPECT_EQ(static_cast<uint8_t*>(data)[0], c.copyIn ? 0xAB : 0x00);
        std::memset(data, 0x5C, pitch);
        t->Unlock(3);
        EXPECT_EQ(t->LockState(3).staging, nullptr);
        EXPECT_EQ(t->LockState(3).mode, 0u);
        EXPECT_EQ(levelBytes(t, 3)[0], c.copyBack ? 0x5C : 0xAB);
        t->Release();
    }
}

TEST_F(TextureTest, LockEdgesAndASecondLock) {
    CGraphicsDevice* device = make();
    CTexture* t = device->CreateTexture2D(8, 2, 3, 0, 0);
    ASSERT_NE(t, nullptr);
    void* data = reinterpret_cast<void*>(1);
    EXPECT_GT(t->Lock(&data, 2, vexa::kLockWrite), 0u);
    EXPECT_EQ(t->LockState(2).staging->desc().height, 1u) << "a level whose size shifts to 0 uses 1";
    // A second lock before the unlock releases the earlier staging copy.
    const size_t live = liveGpuObjects();
    EXPECT_GT(t->Lock(&data, 2, vexa::kLockWrite), 0u);
    EXPECT_EQ(liveGpuObjects(), live);
    t->Unlock(2);
    EXPECT_EQ(liveGpuObjects(), live - 1);
    EXPECT_EQ(t->Lock(&data, 3, vexa::kLockRead), 0u) << "no such level";
    EXPECT_EQ(data, nullptr);
    setGpuFault(GpuFault::Map, GPU_E_FAIL);
    const uint32_t errors = device->ErrorCount();
    EXPECT_EQ(t->Lock(&data, 0, vexa::kLockRead), 0u);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(t->LockState(0).staging, nullptr) << "a failed map leaves no staging copy";
    EXPECT_EQ(device->ErrorCount(), errors + 1);
    EXPECT_EQ(device->LastError(), GPU_E_FAIL);
    EXPECT_EQ(liveGpuObjects(), live - 1);
    t->Release();
}

TEST_F(TextureTest, UsageTotalsPerKind) {
    CGraphicsDevice* device = make();
    const uint64_t before[2] = {device->GetUsage(DeviceUsage::StaticTexture),
                                device->GetUsage(DeviceUsage::DynamicTexture)};
    CTexture* fixed = device->CreateTexture2D(64, 64, 1, 0, 0);
    CTexture* dynamic = device->CreateTexture2D(64, 64, 1, 0, 1);
    CTexture* depth = device->CreateRenderTexture(32, 32, 1, 5, 0, false);
    ASSERT_TRUE(fixed && dynamic && depth);
    EXPECT_EQ(device->GetUsage(DeviceUsage::StaticTexture) - before[0], 64u * 64u * 4u);
    EXPECT_EQ(device->GetUsage(DeviceUsage::DynamicTexture) - before[1], 64u * 64u * 4u + 2u * 32u * 32u * 4u)
        << "a depth render texture counts twice";
    EXPECT_NE(depth->readableCopy, nullptr) << "depth targets are sampled through a copy";
    EXPECT_TRUE(depth->Surface(0)->isDepth());
    EXPECT_EQ(depth->body.linearView->resource(), depth->readableCopy);
    for (CTexture* t : {fixed, dynamic, depth}) t->Release();
    EXPECT_EQ(device->GetUsage(DeviceUsage::StaticTexture), before[0]);
    EXPECT_EQ(device->GetUsage(DeviceUsage::DynamicTexture), before[1]);
    EXPECT_STREQ(vexa::DeviceUsageName(DeviceUsage::DynamicBuffer), "D_Buffer");
}

TEST_F(TextureTest, ViewsFollowTheKeepBothOption) {
    struct Case {
        uint32_t keepBoth;
        bool sRGB;
        bool linear, srgb;
    } cases[] = {{1, false, true, true}, {1, true, true, true}, {0, true, false, true}, {0, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keep both " << c.keepBoth << " sRGB " << c.sRGB);
        CGraphicsDevice* device = make(c.keepBoth);
        CTexture* t = device->CreateRenderTexture(8, 8, 2, 0, 0, c.sRGB);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->body.linearView != nullptr, c.linear);
        EXPECT_EQ(t->body.srgbView != nullptr, c.srgb);
        EXPECT_EQ(t->body.IsSRGB(), c.sRGB);
        EXPECT_EQ(t->body.sampling, vexa::kSamplingMips);
        EXPECT_EQ(t->surfaces.size(), 2u) << "a surface per level";
        EXPECT_EQ(t->Surface(1)->width(), 4u);
        // Switching makes the missing view once.
        t->SetSRGB(!c.sRGB);
        const size_t live = liveGpuObjects();
        t->SetSRGB(!c.sRGB);
        EXPECT_EQ(liveGpuObjects(), live);
        EXPECT_EQ(t->body.IsSRGB(), !c.sRGB);
        EXPECT_NE(t->body.ViewInUse(), nullptr);
        t->Release();
        device_->Release();
        device_ = nullptr;
    }
}

TEST_F(TextureTest, AnAliasSharesTheResourceAndCountsNothing) {
    CGraphicsDevice* device = make();
    CTexture* source = device->CreateRenderTexture(16, 16, 2, 0, 0, false);
    ASSERT_NE(source, nullptr);
    const uint64_t counted = device->GetUsage(DeviceUsage::DynamicTexture);
    CTexture* alias = device->CreateTextureAlias(source);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(device->GetUsage(DeviceUsage::DynamicTexture), counted);
    EXPECT_EQ(alias->body.resource, source->body.resource);
    EXPECT_EQ(alias->body.linearView, source->body.linearView);
    ASSERT_EQ(alias->surfaces.size(), 2u);
    EXPECT_NE(alias->Surface(0), source->Surface(0));
    EXPECT_EQ(alias->Surface(0)->view(), source->Surface(0)->view());
    GpuRef<GpuResource> watch(source->body.resource);
    source->Release();
    EXPECT_GT(watch->refCount(), 1u) << "the alias keeps the resource";
    EXPECT_EQ(device->GetUsage(DeviceUsage::DynamicTexture), counted - 16u * 16u * 4u - 8u * 8u * 4u);
    alias->Release();
    EXPECT_EQ(watch->refCount(), 1u);
    EXPECT_EQ(device->GetUsage(DeviceUsage::DynamicTexture), counted - 16u * 16u * 4u - 8u * 8u * 4u);
}

TEST_F(TextureTest, SamplersFromSamplingWords) {
    CGraphicsDevice* device = make();
    constexpr float kMax = 3.4028235e38f;
    struct Case {
        uint16_t word0, word1;
        uint32_t filter, address[3], anisotropy, comparison;
        float minLod, maxLod;
    } cases[] = {
        {vexa::kSamplingNoMips, 0x30, 0x14, {3, 3, 3}, 1, 4, 0, 0},
        {vexa::kSamplingMips, 0x30, 0x15, {3, 3, 3}, 1, 4, 0, kMax},
        // Linear magnification, point minification, linear mips, wrap /
        // mirror / border, minimum LOD 5, anisotropy code 7, comparison.
        {uint16_t(0x0400 | 0x8000 | 0 | 2 << 2 | 3 << 4 | 5 << 6), uint16_t(7 | 8 | 2 << 4), 0x85, {1, 2, 4}, 16, 3,
         5, kMax},
        // Point magnification with anisotropic minification.
        {uint16_t(0x2000 | 0x4000), 0, 0x55, {1, 1, 1}, 1, 1, 0, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word0 << " " << c.word1);
        GpuObject* made = device->CreateSamplerState(c.word0, c.word1, 0.5f);
        ASSERT_NE(made, nullptr);
        const GpuSamplerDesc& d = static_cast<GpuSamplerState*>(made)->desc();
        EXPECT_EQ(d.filter, c.filter);
        EXPECT_EQ(d.addressU, c.address[0]);
        EXPECT_EQ(d.addressV, c.address[1]);
        EXPECT_EQ(d.addressW, c.address[2]);
        EXPECT_EQ(d.maxAnisotropy, c.anisotropy);
        EXPECT_EQ(d.comparison, c.comparison);
        EXPECT_EQ(d.minLod, c.minLod);
        EXPECT_EQ(d.maxLod, c.maxLod);
        EXPECT_EQ(d.mipLodBias, 0.5f);
        made->release();
    }
}

TEST_F(TextureTest, FormatSupport) {
    CGraphicsDevice* device = make();
    setGpuMultisampleQualityLevels(1, 1, 1, 1);
    EXPECT_TRUE(device->IsTextureFormatSupported(0, 0, 1, false));
    EXPECT_FALSE(device->IsTextureFormatSupported(1, 0, 1, false)) << "no multisampled cubes";
    EXPECT_TRUE(device->IsTextureFormatSupported(1, 0, 0, true));
    EXPECT_FALSE(device->IsTextureFormatSupported(5, 0, 0, false));
    EXPECT_FALSE(device->CheckTextureFormatSupport(0, 27)) << "bits but no GPU format";
    EXPECT_TRUE(device->CheckTextureFormatSupport(2, 1));
}

TEST(TextureBody, ByteSizesByKind) {
    CTextureBody b;
    b.width = b.height = 256;
    b.desc = CTextureBody::PackDesc(0, vexa::kTexture2D, 9, false);
    EXPECT_EQ(b.GetByteSize(0), 349524u);
    EXPECT_EQ(b.GetByteSize(2), 4u * 349524u) << "four samples";
    b.width = b.height = 16;
    b.desc = CTextureBody::PackDesc(0, vexa::kTextureCube, 1, false);
    EXPECT_EQ(b.GetByteSize(0), 16u * 16u * 6u * 4u);
    b.depth = 2;
    b.desc = CTextureBody::PackDesc(0, vexa::kTextureCubeArray, 1, false);
    EXPECT_EQ(b.GetByteSize(0), 2u * 16u * 16u * 6u * 4u);
    b.width = b.height = b.depth = 8;
    b.desc = CTextureBody::PackDesc(0, vexa::kTextureVolume, 2, false);
    EXPECT_EQ(b.GetByteSize(0), 8u * 8u * 8u * 4u + 4u * 4u * 4u * 4u) << "the depth halves per level too";
    b.desc = CTextureBody::PackDesc(6, vexa::kTexture2D, 1, false);
    EXPECT_EQ(b.GetByteSize(0), 8u * 8u * 8u * 4u / 8u) << "4-bit blocks, array count kept";
    b.desc = CTextureBody::PackDesc(0, 5, 1, false);
    EXPECT_EQ(b.GetByteSize(0), 0u);
}

TEST(TextureBody, ChunkLookupStaysInsideItsBytes) {
    const uint8_t chunks[] = {5, 0, 1, 0, 1, 2, 3, 4,  // tag 5, one word
                              7, 0, 0, 1,              // tag 7, empty, last
                              9, 0, 0, 0};             // after the last: never read
    CTextureBody b;
    b.chunks = chunks;
    b.chunkBytes = sizeof chunks;
    const void* data = nullptr;
    uint32_t size = 99;
    ASSERT_TRUE(b.FindChunk(5, &data, &size));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(static_cast<const uint8_t*>(data)[3], 4);
    EXPECT_TRUE(b.FindChunk(7, &data, &size));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(b.GetChunk(9), nullptr);
    b.chunkBytes = 6;  // the first chunk claims more than is there
    EXPECT_EQ(b.GetChunk(5), nullptr);
    b.chunks = nullptr;
    EXPECT_EQ(b.GetChunk(5), nullptr);
}

// A texture released while recorded commands still name its surface lives
// until the frame has played.
TEST_F(TextureTest, ReleaseDuringTheFrameWaitsForThePresent) {
    struct Case {
        const char* what;
        bool threaded;
        uint8_t single;
    } cases[] = {{"inline", false, 0}, {"dispatcher thread", true, 0}, {"single context", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGraphicsDevice* device = make(1, c.threaded, c.single);
        CTexture* t = device->CreateRenderTexture(8, 8, 1, 0, 0, false);
        ASSERT_NE(t, nullptr);
        GpuRef<GpuResource> watch(t->body.resource);
        vexa::CDisplayList* dl = device->DisplayList();
        vexa::CRenderSurface* surface = t->Surface(0);
        dl->PushRenderTargets(&surface, nullptr, 1, true, vexa::kClearColor, 0xFF102030u, 1.0f, 0);
        dl->PopRenderTargets(0);
        const uint64_t dynamicBefore = device->GetUsage(DeviceUsage::DynamicTexture);
        const uint32_t texture = watch->refCount();
        EXPECT_EQ(t->Release(), 0);
        EXPECT_EQ(watch->refCount(), texture) << "kept until the frame is played";
        EXPECT_EQ(device->GetUsage(DeviceUsage::DynamicTexture), dynamicBefore - 8u * 8u * 4u);
        device->Present();
        EXPECT_EQ(watch->refCount(), 1u) << "destroyed after the frame";
        EXPECT_EQ(static_cast<GpuTexture*>(watch.get())->subresource(0)->bytes[0], 0x30) << "the clear played";
        // Outside a frame the release destroys at once.
        CTexture* u = device->CreateTexture2D(4, 4, 1, 0, 0);
        GpuRef<GpuResource> watchU(u->body.resource);
        u->Release();
        EXPECT_EQ(watchU->refCount(), 1u);
        watch = GpuRef<GpuResource>();
        watchU = GpuRef<GpuResource>();
        device_->Release();
        device_ = nullptr;
    }
}

}  // namespace
