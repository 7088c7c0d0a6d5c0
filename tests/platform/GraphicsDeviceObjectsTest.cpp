#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"
#include "platform/GraphicsDeviceRaster.h"
#include "support/ShaderBlobWriter.h"

namespace {

using namespace platform;

class GpuObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        baseline_ = liveGpuObjects();
        device_ = createGpuDevice();
    }
    void TearDown() override {
        device_->release();
        resetGpuControls();
        EXPECT_EQ(liveGpuObjects(), baseline_) << "objects leaked";
    }
    GpuTexture* texture(const GpuTextureDesc& d, const GpuInitialData* init = nullptr) {
        GpuTexture* t = nullptr;
        EXPECT_EQ(device_->createTexture(d, init, &t), GPU_OK);
        return t;
    }
    GpuBuffer* buffer(const GpuBufferDesc& d, const void* bytes = nullptr) {
        GpuBuffer* b = nullptr;
        GpuInitialData init{bytes};
        EXPECT_EQ(device_->createBuffer(d, bytes ? &init : nullptr, &b), GPU_OK);
        return b;
    }
    GpuDevice* device_ = nullptr;
    size_t baseline_ = 0;
};

TEST_F(GpuObjectsTest, TexturesLayOutEverySubresourceWithBlockSizes) {
    struct Case {
        uint32_t format, width, height, mips, array;
        uint32_t levels, rowPitch0, bytes0, rowPitchLast, bytesLast;
    } cases[] = {
        {gpufmt::R8G8B8A8_UNORM, 7, 5, 0, 1, 3, 28, 140, 4, 4},  // 7x5, 3x2, 1x1
        {gpufmt::BC1_UNORM, 5, 5, 0, 1, 3, 16, 32, 8, 8},        // blocks round up; 1x1 is a whole block
        {gpufmt::BC3_UNORM, 8, 4, 2, 2, 2, 32, 32, 16, 16},
        {gpufmt::R16G16B16A16_FLOAT, 2, 2, 1, 6, 1, 16, 32, 16, 32},
        {gpufmt::D24_UNORM_S8_UINT, 4, 3, 1, 1, 1, 16, 48, 16, 48},
    };
    for (const Case& c : cases) {
        GpuTextureDesc d;
        d.width = c.width;
        d.height = c.height;
        d.mipLevels = c.mips;
        d.arraySize = c.array;
        d.format = c.format;
        d.bindFlags = c.format == gpufmt::D24_UNORM_S8_UINT ? uint32_t(GpuBindDepthStencil)
                                                            : uint32_t(GpuBindShaderResource);
        if (c.array == 6) d.miscFlags = GpuMiscTextureCube;
        GpuTexture* t = texture(d);
        ASSERT_NE(t, nullptr) << c.format;
        EXPECT_EQ(t->levels(), c.levels) << c.format;
        ASSERT_EQ(t->subresourceCount(), size_t(c.levels) * c.array) << c.format;
        EXPECT_EQ(t->subresource(0)->rowPitch, c.rowPitch0) << c.format;
        EXPECT_EQ(t->subresource(0)->bytes.size(), c.bytes0) << c.format;
        const GpuSubresource* last = t->subresource(uint32_t(t->subresourceCount() - 1));
        EXPECT_EQ(last->rowPitch, c.rowPitchLast) << c.format;
        EXPECT_EQ(last->bytes.size(), c.bytesLast) << c.format;
        t->release();
    }
}

TEST_F(GpuObjectsTest, InitialDataIsCopiedRowByRowHonouringPitches) {
    // Two rows of 2 texels with 4 bytes of padding after each row.
    const uint8_t rows[] = {1, 2,  3,  4,  5,  6,  7,  8,  0xEE, 0xEE, 0xEE, 0xEE,
                            9, 10, 11, 12, 13, 14, 15, 16, 0xEE, 0xEE, 0xEE, 0xEE};
    GpuTextureDesc d;
    d.width = d.height = 2;
    d.format = gpufmt::R8G8B8A8_UNORM;
    d.usage = GpuUsageImmutable;
    d.bindFlags = GpuBindShaderResource;
    GpuInitialData init{rows, 12, 24};
    GpuTexture* t = texture(d, &init);
    ASSERT_NE(t, nullptr);
    const std::vector<uint8_t>& b = t->subresource(0)->bytes;
    ASSERT_EQ(b.size(), 16u);
    EXPECT_EQ(b[7], 8);
    EXPECT_EQ(b[8], 9);
    EXPECT_EQ(b[15], 16);
    t->release();
    // A pitch shorter than a row is refused.
    GpuInitialData shortPitch{rows, 4, 8};
    GpuTexture* bad = nullptr;
    EXPECT_EQ(device_->createTexture(d, &shortPitch, &bad), GPU_E_INVALIDARG);
    EXPECT_EQ(bad, nullptr);
}

TEST_F(GpuObjectsTest, CreationRefusesDescriptionsThePlatformRefuses) {
    auto tex = [] {
        GpuTextureDesc d;
        d.width = d.height = 4;
        d.format = gpufmt::R8G8B8A8_UNORM;
        d.bindFlags = GpuBindShaderResource;
        return d;
    };
    struct Case {
        const char* what;
        GpuTextureDesc desc;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto edit) {
        GpuTextureDesc d = tex();
        edit(d);
        cases.push_back({what, d});
    };
    add("immutable without data", [](GpuTextureDesc& d) { d.usage = GpuUsageImmutable; });
    add("dynamic without CPU write", [](GpuTextureDesc& d) { d.usage = GpuUsageDynamic; });
    add("staging bound to the pipeline", [](GpuTextureDesc& d) {
        d.usage = GpuUsageStaging;
        d.cpuAccess = GpuCpuRead;
    });
    add("zero width", [](GpuTextureDesc& d) { d.width = 0; });
    add("more levels than the chain", [](GpuTextureDesc& d) { d.mipLevels = 4; });
    add("unknown format", [](GpuTextureDesc& d) { d.format = 1234; });
    add("depth format read by shaders", [](GpuTextureDesc& d) { d.format = gpufmt::D24_UNORM_S8_UINT; });
    add("cube of 5 faces", [](GpuTextureDesc& d) {
        d.arraySize = 5;
        d.miscFlags = GpuMiscTextureCube;
    });
    add("block format as a target", [](GpuTextureDesc& d) {
        d.format = gpufmt::BC1_UNORM;
        d.bindFlags = GpuBindRenderTarget;
    });
    add("multisampled with levels", [](GpuTextureDesc& d) {
        d.sampleCount = 4;
        d.mipLevels = 2;
    });
    add("quality the format lacks", [](GpuTextureDesc& d) {
        d.sampleCount = 4;
        d.sampleQuality = 1;
    });
    for (const Case& c : cases) {
        GpuTexture* t = reinterpret_cast<GpuTexture*>(1);
        EXPECT_EQ(device_->createTexture(c.desc, nullptr, &t), GPU_E_INVALIDARG) << c.what;
        EXPECT_EQ(t, nullptr) << c.what;
    }

    GpuBufferDesc cb;
    cb.byteWidth = 20;
    cb.bindFlags = GpuBindConstant;
    GpuBuffer* b = nullptr;
    EXPECT_EQ(device_->createBuffer(cb, nullptr, &b), GPU_E_INVALIDARG) << "constant buffer of 20 bytes";
    GpuBufferDesc huge;
    huge.byteWidth = 0x7FFFFFFF;
    EXPECT_EQ(device_->createBuffer(huge, nullptr, &b), GPU_E_OUTOFMEMORY);
    GpuTextureDesc big = tex();
    big.width = big.height = 16384;
    big.arraySize = 8;
    GpuTexture* t = nullptr;
    EXPECT_EQ(device_->createTexture(big, nullptr, &t), GPU_E_OUTOFMEMORY);
}

TEST_F(GpuObjectsTest, ViewsKeepDescriptionsAndHoldTheirResource) {
    GpuTextureDesc d;
    d.width = d.height = 8;
    d.mipLevels = 0;
    d.arraySize = 6;
    d.format = gpufmt::R24G8_TYPELESS;
    d.bindFlags = GpuBindDepthStencil;
    d.miscFlags = GpuMiscTextureCube;
    GpuTexture* t = texture(d);
    ASSERT_NE(t, nullptr);
    // A typeless resource needs the view to name its format.
    GpuView* v = nullptr;
    EXPECT_EQ(device_->createDepthView(t, nullptr, &v), GPU_E_INVALIDARG);
    GpuViewDesc face;
    face.format = gpufmt::D24_UNORM_S8_UINT;
    face.dimension = GpuViewDimension::Texture2DArray;
    face.firstLevel = 1;
    face.firstSlice = 4;
    face.sliceCount = 1;
    ASSERT_EQ(device_->createDepthView(t, &face, &v), GPU_OK);
    EXPECT_EQ(v->desc(), face);
    EXPECT_EQ(v->resource(), t);
    EXPECT_EQ(t->refCount(), 2u);
    // Out of range, wrong bind flag, wrong kind of view.
    GpuViewDesc beyond = face;
    beyond.firstSlice = 6;
    GpuView* w = nullptr;
    EXPECT_EQ(device_->createDepthView(t, &beyond, &w), GPU_E_INVALIDARG);
    EXPECT_EQ(device_->createShaderView(t, &face, &w), GPU_E_INVALIDARG);
    EXPECT_EQ(device_->createTargetView(t, &face, &w), GPU_E_INVALIDARG);
    // The view outlives the maker's reference to its resource.
    t->release();
    EXPECT_EQ(v->resource()->refCount(), 1u);
    v->release();
}

TEST_F(GpuObjectsTest, FaultsFailTheChosenCallsWithTheChosenCode) {
    GpuBufferDesc d;
    d.byteWidth = 16;
    d.bindFlags = GpuBindVertex;
    setGpuFault(GpuFault::CreateBuffer, GPU_E_OUTOFMEMORY, 2, 1);
    int32_t results[4];
    for (int32_t& r : results) {
        GpuBuffer* b = nullptr;
        r = device_->createBuffer(d, nullptr, &b);
        if (b) b->release();
    }
    EXPECT_EQ(results[0], GPU_OK);
    EXPECT_EQ(results[1], GPU_OK);
    EXPECT_EQ(results[2], GPU_E_OUTOFMEMORY);
    EXPECT_EQ(results[3], GPU_OK);

    setGpuFault(GpuFault::CreateQuery, GPU_ERROR_DEVICE_REMOVED, 0, -1);
    for (int i = 0; i < 3; ++i) {
        GpuQuery* q = nullptr;
        EXPECT_EQ(device_->createQuery(GpuQueryKind::Event, &q), GPU_ERROR_DEVICE_REMOVED);
        EXPECT_EQ(q, nullptr);
    }
    clearGpuFaults();
    GpuQuery* q = nullptr;
    EXPECT_EQ(device_->createQuery(GpuQueryKind::Event, &q), GPU_OK);
    q->release();
}

// Map modes by usage and CPU access, one row per combination.
TEST_F(GpuObjectsTest, MapModesFollowUsageAndAccess) {
    struct Case {
        uint32_t usage, cpu, mode;
        int32_t result;
    } cases[] = {
        {GpuUsageDynamic, GpuCpuWrite, GpuMapWriteDiscard, GPU_OK},
        {GpuUsageDynamic, GpuCpuWrite, GpuMapWriteNoOverwrite, GPU_OK},
        {GpuUsageDynamic, GpuCpuWrite, GpuMapRead, GPU_E_INVALIDARG},
        {GpuUsageDefault, 0, GpuMapWriteDiscard, GPU_E_INVALIDARG},
        {GpuUsageStaging, GpuCpuRead, GpuMapRead, GPU_OK},
        {GpuUsageStaging, GpuCpuRead, GpuMapWrite, GPU_E_INVALIDARG},
        {GpuUsageStaging, GpuCpuWrite, GpuMapWrite, GPU_OK},
        {GpuUsageStaging, GpuCpuRead | GpuCpuWrite, GpuMapReadWrite, GPU_OK},
        {GpuUsageStaging, GpuCpuWrite, GpuMapReadWrite, GPU_E_INVALIDARG},
        {GpuUsageStaging, GpuCpuWrite, GpuMapWriteDiscard, GPU_E_INVALIDARG},
    };
    GpuContext* ctx = device_->immediateContext();
    for (const Case& c : cases) {
        GpuTextureDesc d;
        d.width = d.height = 4;
        d.format = gpufmt::R8G8B8A8_UNORM;
        d.usage = c.usage;
        d.cpuAccess = c.cpu;
        d.bindFlags = c.usage == GpuUsageStaging ? 0u : uint32_t(GpuBindShaderResource);
        GpuTexture* t = texture(d);
        ASSERT_NE(t, nullptr);
        GpuMapped m;
        EXPECT_EQ(ctx->map(t, 0, c.mode, &m), c.result) << c.usage << " " << c.cpu << " " << c.mode;
        if (c.result == GPU_OK) {
            EXPECT_NE(m.bytes, nullptr);
            EXPECT_EQ(m.rowPitch, 16u);
            // A mapped subresource cannot be mapped twice.
            GpuMapped again;
            EXPECT_EQ(ctx->map(t, 0, c.mode, &again), GPU_E_INVALIDARG);
            ctx->unmap(t, 0);
        }
        t->release();
    }
}

TEST_F(GpuObjectsTest, DiscardGivesZeroedBytesAndStagingCopiesReadBack) {
    GpuContext* ctx = device_->immediateContext();
    GpuTextureDesc d;
    d.width = 4;
    d.height = 4;
    d.format = gpufmt::R8G8B8A8_UNORM;
    d.usage = GpuUsageDynamic;
    d.cpuAccess = GpuCpuWrite;
    d.bindFlags = GpuBindShaderResource;
    GpuTexture* dyn = texture(d);
    GpuMapped m;
    ASSERT_EQ(ctx->map(dyn, 0, GpuMapWriteDiscard, &m), GPU_OK);
    std::memset(m.bytes, 0x11, 64);
    ctx->unmap(dyn, 0);
    ASSERT_EQ(ctx->map(dyn, 0, GpuMapWriteDiscard, &m), GPU_OK);
    EXPECT_EQ(static_cast<uint8_t*>(m.bytes)[5], 0);  // nothing of the last contents
    for (uint32_t i = 0; i < 64; ++i) static_cast<uint8_t*>(m.bytes)[i] = uint8_t(i);
    ctx->unmap(dyn, 0);

    GpuTextureDesc s = d;
    s.usage = GpuUsageStaging;
    s.cpuAccess = GpuCpuRead;
    s.bindFlags = 0;
    GpuTexture* staging = texture(s);
    // Copy the 2x2 box at (1, 1) to (2, 0): texel (1,1) = bytes 20-23.
    GpuBox box{1, 1, 0, 3, 3, 1};
    ctx->copySubresourceRegion(staging, 0, 2, 0, 0, dyn, 0, &box);
    ASSERT_EQ(ctx->map(staging, 0, GpuMapRead, &m), GPU_OK);
    const auto* b = static_cast<const uint8_t*>(m.bytes);
    EXPECT_EQ(b[8], 20);       // (2,0) <- (1,1)
    EXPECT_EQ(b[12], 24);      // (3,0) <- (2,1)
    EXPECT_EQ(b[16 + 8], 36);  // (2,1) <- (1,2)
    EXPECT_EQ(b[0], 0);        // outside the box: untouched
    ctx->unmap(staging, 0);
    // A box hanging over the destination's edge is clipped, not written past.
    GpuBox wide{0, 0, 0, 4, 4, 1};
    ctx->copySubresourceRegion(staging, 0, 3, 3, 0, dyn, 0, &wide);
    EXPECT_EQ(staging->subresource(0)->bytes[60], 0);
    dyn->release();
    staging->release();

    // Block-compressed copies move whole 4x4 blocks.
    GpuTextureDesc bc;
    bc.width = 8;
    bc.height = 8;
    bc.format = gpufmt::BC1_UNORM;
    bc.bindFlags = GpuBindShaderResource;
    std::vector<uint8_t> blocks(32);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = uint8_t(i + 1);
    GpuInitialData init{blocks.data(), 16, 32};
    GpuTexture* src = texture(bc, &init);
    GpuTexture* dst = texture(bc);
    GpuBox second{4, 4, 0, 8, 8, 1};
    ctx->copySubresourceRegion(dst, 0, 0, 0, 0, src, 0, &second);
    EXPECT_EQ(dst->subresource(0)->bytes[0], 25);  // block (1,1) starts at byte 24
    EXPECT_EQ(dst->subresource(0)->bytes[8], 0);
    src->release();
    dst->release();
}

TEST_F(GpuObjectsTest, ClearsFillTargetAndDepthBytes) {
    GpuContext* ctx = device_->immediateContext();
    GpuTextureDesc d;
    d.width = 3;
    d.height = 2;
    d.mipLevels = 2;
    d.format = gpufmt::B8G8R8A8_UNORM;
    d.bindFlags = GpuBindRenderTarget;
    GpuTexture* t = texture(d);
    GpuViewDesc level1;
    level1.firstLevel = 1;
    GpuView* rtv = nullptr;
    ASSERT_EQ(device_->createTargetView(t, &level1, &rtv), GPU_OK);
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    ctx->clearTarget(rtv, colour);
    EXPECT_EQ(t->subresource(0)->bytes[0], 0) << "only the viewed level is cleared";
    const std::vector<uint8_t>& l1 = t->subresource(1)->bytes;
    ASSERT_EQ(l1.size(), 4u);
    EXPECT_EQ(l1[0], 0);    // blue
    EXPECT_EQ(l1[1], 128);  // green
    EXPECT_EQ(l1[2], 255);  // red
    EXPECT_EQ(l1[3], 255);

    GpuTextureDesc z;
    z.width = z.height = 2;
    z.format = gpufmt::D24_UNORM_S8_UINT;
    z.bindFlags = GpuBindDepthStencil;
    GpuTexture* zt = texture(z);
    GpuView* dsv = nullptr;
    ASSERT_EQ(device_->createDepthView(zt, nullptr, &dsv), GPU_OK);
    ctx->clearDepth(dsv, GpuClearDepth | GpuClearStencil, 1.0f, 0x5A);
    ctx->clearDepth(dsv, GpuClearDepth, 0.0f, 0);
    uint32_t w;
    std::memcpy(&w, zt->subresource(0)->bytes.data() + 12, 4);
    EXPECT_EQ(w, 0x5A000000u) << "depth cleared, stencil kept";
    rtv->release();
    dsv->release();
    t->release();
    zt->release();
}

// Targets wider than one fill stretch, in rows that do not end on it:
// every block holds the colour, the first and the last alike.
TEST_F(GpuObjectsTest, ClearsReachEveryBlockOfLargeTargets) {
    struct Case {
        uint32_t format;
        float rgba[4];
    };
    const Case cases[] = {
        {gpufmt::B8G8R8A8_UNORM, {1.0f, 0.5f, 0.0f, 1.0f}},  // bytes differ
        {gpufmt::B8G8R8A8_UNORM, {1.0f, 1.0f, 1.0f, 1.0f}},  // one byte repeated
        {gpufmt::R16G16B16A16_FLOAT, {0.25f, -2.0f, 7.0f, 0.0f}},
        {gpufmt::R32G32B32A32_FLOAT, {0.0f, 0.0f, 0.0f, 0.0f}},
        {gpufmt::R16_UNORM, {0.5f, 0.0f, 0.0f, 0.0f}},
    };
    GpuContext* ctx = device_->immediateContext();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        GpuTextureDesc d;
        d.width = 333;
        d.height = 7;
        d.format = c.format;
        d.bindFlags = GpuBindRenderTarget;
        GpuTexture* t = texture(d);
        GpuView* rtv = nullptr;
        ASSERT_EQ(device_->createTargetView(t, nullptr, &rtv), GPU_OK);
        std::vector<uint8_t>& bytes = t->subresource(0)->bytes;
        std::fill(bytes.begin(), bytes.end(), uint8_t(0xA5));
        ctx->clearTarget(rtv, c.rgba);
        uint8_t block[16];
        ASSERT_TRUE(gpuEncodeColor(c.format, c.rgba, block));
        GpuFormatInfo f;
        ASSERT_TRUE(gpuFormatInfo(c.format, &f));
        ASSERT_EQ(bytes.size() % f.blockBytes, 0u);
        size_t wrong = 0;
        for (size_t o = 0; o < bytes.size(); o += f.blockBytes)
            wrong += std::memcmp(&bytes[o], block, f.blockBytes) != 0;
        EXPECT_EQ(wrong, 0u);
        rtv->release();
        t->release();
    }
}

// A clear of depth and stencil sets each texel whole; a depth-only clear
// keeps each texel's own stencil, on every texel of a large target.
TEST_F(GpuObjectsTest, DepthClearsOfLargeTargetsSetWholeTexelsOrKeepTheStencil) {
    GpuContext* ctx = device_->immediateContext();
    GpuTextureDesc z;
    z.width = 301;
    z.height = 5;
    z.format = gpufmt::D24_UNORM_S8_UINT;
    z.bindFlags = GpuBindDepthStencil;
    GpuTexture* zt = texture(z);
    GpuView* dsv = nullptr;
    ASSERT_EQ(device_->createDepthView(zt, nullptr, &dsv), GPU_OK);
    std::vector<uint8_t>& bytes = zt->subresource(0)->bytes;
    ASSERT_EQ(bytes.size(), size_t(301) * 5 * 4);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    ctx->clearDepth(dsv, GpuClearDepth | GpuClearStencil, 1.0f, 0x5A);
    size_t wrong = 0;
    for (size_t o = 0; o < bytes.size(); o += 4) {
        uint32_t w;
        std::memcpy(&w, &bytes[o], 4);
        wrong += w != 0x5AFFFFFFu;
    }
    EXPECT_EQ(wrong, 0u);
    for (size_t o = 0; o < bytes.size(); o += 4) bytes[o + 3] = uint8_t(o / 4);  // stencil per texel
    ctx->clearDepth(dsv, GpuClearDepth, 0.0f, 0);
    wrong = 0;
    for (size_t o = 0; o < bytes.size(); o += 4) {
        uint32_t w;
        std::memcpy(&w, &bytes[o], 4);
        wrong += w != uint32_t(uint8_t(o / 4)) << 24;
    }
    EXPECT_EQ(wrong, 0u);
    dsv->release();
    zt->release();
}

TEST_F(GpuObjectsTest, QueriesAnswerFromTheFakeClockAfterTheirNotReadyCount) {
    GpuContext* ctx = device_->immediateContext();
    setGpuClock(1000000, 250, false);
    setGpuQueryNotReadyCount(2);
    GpuQuery *disjoint = nullptr, *a = nullptr, *b = nullptr, *event = nullptr;
    ASSERT_EQ(device_->createQuery(GpuQueryKind::TimestampDisjoint, &disjoint), GPU_OK);
    ASSERT_EQ(device_->createQuery(GpuQueryKind::Timestamp, &a), GPU_OK);
    ASSERT_EQ(device_->createQuery(GpuQueryKind::Timestamp, &b), GPU_OK);
    ASSERT_EQ(device_->createQuery(GpuQueryKind::Event, &event), GPU_OK);
    uint64_t ta = 0, tb = 0;
    EXPECT_EQ(ctx->getData(a, &ta, 8, 0), GPU_NOT_READY) << "never ended";
    ctx->begin(disjoint);
    ctx->end(a);
    ctx->end(b);
    ctx->end(disjoint);
    ctx->end(event);
    EXPECT_EQ(ctx->getData(a, &ta, 4, 0), GPU_E_INVALIDARG) << "size of another kind";
    EXPECT_EQ(ctx->getData(a, &ta, 8, kGpuGetDataDoNotFlush), GPU_NOT_READY);
    EXPECT_EQ(ctx->getData(a, &ta, 8, kGpuGetDataDoNotFlush), GPU_NOT_READY);
    EXPECT_EQ(ctx->getData(a, &ta, 8, 0), GPU_OK);
    while (ctx->getData(b, &tb, 8, 0) == GPU_NOT_READY) {
    }
    EXPECT_EQ(tb - ta, 250u);
    GpuTimestampDisjoint dj;
    while (ctx->getData(disjoint, &dj, sizeof dj, 0) == GPU_NOT_READY) {
    }
    EXPECT_EQ(dj.frequency, 1000000u);
    EXPECT_EQ(dj.disjoint, 0u);
    uint32_t done = 0;
    int polls = 0;
    while (ctx->getData(event, &done, 4, 0) == GPU_NOT_READY) ++polls;
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(done, 1u);
    for (GpuQuery* q : {disjoint, a, b, event}) q->release();
}

TEST_F(GpuObjectsTest, ContextsHoldWhatTheyBindAndDeferredListsPlayTheSame) {
    GpuContext* imm = device_->immediateContext();
    GpuContext* deferred = nullptr;
    ASSERT_EQ(device_->createDeferredContext(&deferred), GPU_OK);
    EXPECT_TRUE(deferred->isDeferred());

    GpuTextureDesc d;
    d.width = d.height = 4;
    d.format = gpufmt::R8G8B8A8_UNORM;
    d.bindFlags = GpuBindRenderTarget | GpuBindShaderResource;
    GpuTexture* t = texture(d);
    GpuView *rtv = nullptr, *srv = nullptr;
    ASSERT_EQ(device_->createTargetView(t, nullptr, &rtv), GPU_OK);
    ASSERT_EQ(device_->createShaderView(t, nullptr, &srv), GPU_OK);
    GpuBufferDesc cbd;
    cbd.byteWidth = 16;
    cbd.usage = GpuUsageDynamic;
    cbd.cpuAccess = GpuCpuWrite;
    cbd.bindFlags = GpuBindConstant;
    GpuBuffer* cb = buffer(cbd);
    GpuRasterizerDesc rd;
    rd.cull = 1;
    GpuRasterizerState* rs = nullptr;
    ASSERT_EQ(device_->createRasterizerState(rd, &rs), GPU_OK);

    // The same calls on both contexts; the deferred one's constant bytes
    // travel through a discard map.
    auto record = [&](GpuContext* c) {
        c->setTargets(1, &rtv, nullptr);
        GpuViewport vp{0, 0, 4, 4, 0, 1};
        c->setViewports(1, &vp);
        c->setShaderViews(GpuShaderStage::Pixel, 3, 1, &srv);
        c->setConstantBuffers(GpuShaderStage::Vertex, 1, 1, &cb);
        c->setRasterizerState(rs);
        c->setTopology(GpuTopologyTriangleList);
        GpuMapped m;
        ASSERT_EQ(c->map(cb, 0, GpuMapWriteDiscard, &m), GPU_OK);
        std::memset(m.bytes, 0x42, 16);
        c->unmap(cb, 0);
        c->draw(3, 0);
    };
    record(imm);
    ASSERT_EQ(imm->snapshots().size(), 1u);
    const GpuDrawSnapshot direct = imm->snapshots().back();
    EXPECT_EQ(direct.targets[0], rtv->serial());
    ASSERT_EQ(direct.stages[4].views.size(), 1u);
    EXPECT_EQ(direct.stages[4].views[0], (std::pair<uint32_t, uint64_t>{3, srv->serial()}));
    ASSERT_EQ(direct.stages[0].constants.size(), 1u);
    EXPECT_EQ(direct.stages[0].constants[0].second, std::vector<uint8_t>(16, 0x42));
    EXPECT_EQ(direct.rasterizer.cull, 1u);
    imm->clearState();
    imm->clearLog();
    std::memset(const_cast<uint8_t*>(cb->bytes().data()), 0, 16);

    record(deferred);
    EXPECT_TRUE(imm->snapshots().empty());
    EXPECT_EQ(cb->bytes()[0], 0) << "a deferred map touches nothing before the list plays";
    GpuCommandList* list = nullptr;
    ASSERT_EQ(deferred->finishCommandList(false, &list), GPU_OK);
    EXPECT_EQ(deferred->target(0), nullptr) << "finishing clears the deferred state";

    // The list holds what it names: released by everyone else, still alive.
    const uint64_t srvSerial = srv->serial();
    srv->release();
    srv = nullptr;
    imm->executeCommandList(list, false);
    ASSERT_EQ(imm->snapshots().size(), 1u);
    EXPECT_EQ(imm->snapshots().back(), direct);
    EXPECT_EQ(imm->snapshots().back().stages[4].views[0].second, srvSerial);
    EXPECT_EQ(imm->target(0), nullptr) << "a list leaves no state behind";
    list->release();

    setGpuFault(GpuFault::FinishCommandList, GPU_E_OUTOFMEMORY);
    EXPECT_EQ(deferred->finishCommandList(false, &list), GPU_E_OUTOFMEMORY);
    EXPECT_EQ(list, nullptr);
    GpuCommandList* none = nullptr;
    EXPECT_EQ(imm->finishCommandList(false, &none), GPU_E_FAIL);

    imm->clearState();
    deferred->release();
    rs->release();
    cb->release();
    rtv->release();
    t->release();
}

TEST_F(GpuObjectsTest, ContextLogIsARingWithExactTotals) {
    setGpuContextLogCapacity(3);
    setGpuSnapshotCapacity(2);
    GpuContext* ctx = device_->immediateContext();
    for (uint32_t i = 0; i < 10; ++i) {
        ctx->setTopology(i);
        ctx->draw(i, 0);
    }
    const auto calls = ctx->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].op, GpuContextOp::Draw);
    EXPECT_EQ(calls[1].op, GpuContextOp::SetTopology);
    EXPECT_EQ(calls[1].a, 9u);
    EXPECT_EQ(calls[2].op, GpuContextOp::Draw);
    EXPECT_EQ(ctx->callCount(GpuContextOp::Draw), 10u);
    ASSERT_EQ(ctx->snapshots().size(), 2u);
    EXPECT_EQ(ctx->snapshots()[0].args[0], 8u);
    EXPECT_EQ(ctx->snapshots()[1].topology, 9u);
}

TEST_F(GpuObjectsTest, SwapChainResizesOnlyWhenItsBufferIsFree) {
    GpuSwapChainDesc d;
    d.width = 640;
    d.height = 480;
    GpuSwapChain* chain = nullptr;
    ASSERT_EQ(device_->createSwapChain(d, &chain), GPU_OK);
    GpuTexture* back = nullptr;
    ASSERT_EQ(chain->getBuffer(&back), GPU_OK);
    EXPECT_EQ(back->desc().width, 640u);
    EXPECT_EQ(chain->resizeBuffers(0, 800, 600, 0, 0), GPU_E_INVALIDARG) << "the back buffer is still held";
    back->release();
    ASSERT_EQ(chain->resizeBuffers(0, 800, 600, 0, 0), GPU_OK);
    ASSERT_EQ(chain->getBuffer(&back), GPU_OK);
    EXPECT_EQ(back->desc().width, 800u);
    EXPECT_EQ(back->desc().format, gpufmt::R8G8B8A8_UNORM);
    back->release();

    EXPECT_EQ(chain->present(1, kGpuPresentTest), GPU_OK);
    EXPECT_EQ(chain->presents(), 0u) << "a test present presents nothing";
    setGpuFault(GpuFault::Present, GPU_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(chain->present(1, 0), GPU_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(chain->present(2, 0), GPU_OK);
    EXPECT_EQ(chain->presents(), 1u);
    EXPECT_EQ(chain->lastSyncInterval(), 2u);

    std::vector<float> ramp(chain->gammaControlPoints() * 3, 0.5f);
    EXPECT_EQ(chain->setGammaRamp(ramp.data(), chain->gammaControlPoints()), GPU_E_FAIL) << "windowed";
    setGpuFault(GpuFault::SetFullscreenState, GPU_ERROR_NOT_CURRENTLY_AVAILABLE);
    EXPECT_EQ(chain->setFullscreenState(true), GPU_ERROR_NOT_CURRENTLY_AVAILABLE);
    EXPECT_FALSE(chain->fullscreen());
    ASSERT_EQ(chain->setFullscreenState(true), GPU_OK);
    EXPECT_EQ(chain->setGammaRamp(ramp.data(), chain->gammaControlPoints()), GPU_OK);
    EXPECT_EQ(chain->gammaRamp().size(), ramp.size());
    chain->release();
}

TEST_F(GpuObjectsTest, ShadersAndLayoutsComeFromCheckedBlobs) {
    const auto vsInfo = testsupport::immediateVertexShaderInfo();
    const std::vector<uint8_t> vs = testsupport::writeShaderBlob(vsInfo);
    GpuShader* shader = nullptr;
    EXPECT_EQ(device_->createShader(GpuShaderStage::Pixel, vs.data(), vs.size(), &shader), GPU_E_INVALIDARG)
        << "stage differs from the blob's";
    ASSERT_EQ(device_->createShader(GpuShaderStage::Vertex, vs.data(), vs.size(), &shader), GPU_OK);
    EXPECT_EQ(shader->info(), vsInfo);
    std::vector<uint8_t> cut(vs.begin(), vs.end() - 1);
    GpuShader* bad = nullptr;
    EXPECT_EQ(device_->createShader(GpuShaderStage::Vertex, cut.data(), cut.size(), &bad), GPU_E_INVALIDARG);

    std::vector<GpuInputElement> elements = {{"POSITION", 0, gpufmt::R32G32B32_FLOAT, 0, 0},
                                             {"COLOR", 0, gpufmt::R8G8B8A8_UNORM, 0, 12},
                                             {"TEXCOORD", 0, gpufmt::R32G32_FLOAT, 0, 16}};
    GpuInputLayout* layout = nullptr;
    ASSERT_EQ(device_->createInputLayout(elements.data(), 3, vs.data(), vs.size(), &layout), GPU_OK);
    EXPECT_EQ(layout->elements(), elements);
    layout->release();
    // A signature input nobody feeds.
    EXPECT_EQ(device_->createInputLayout(elements.data(), 2, vs.data(), vs.size(), &layout),
              GPU_E_INVALIDARG);
    shader->release();
}

}  // namespace
