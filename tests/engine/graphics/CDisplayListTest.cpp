#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

#include "DeviceTestSupport.h"

namespace {

using namespace platform;
using vexa::CDisplayList;
using vexa::CRenderSurface;
using vexa::SRect;
using vexa::DisplayListConfig;
using Op = vexa::DisplayListOpcode;

// Waits on the dispatcher must end; a hang fails the run instead of
// blocking it.
using devicetest::withinTimeLimit;

// Surfaces of one device: a back buffer and a smaller off-screen target,
// each with its depth surface. Snapshots name them by their place here.
struct Surfaces {
    explicit Surfaces(GpuDevice* device) {
        const struct {
            uint32_t size;
            bool depth;
        } made[] = {{32, false}, {32, true}, {8, false}, {8, true}};
        for (const auto& m : made) {
            GpuTextureDesc d;
            d.width = d.height = m.size;
            d.format = m.depth ? gpufmt::D24_UNORM_S8_UINT : gpufmt::R8G8B8A8_UNORM;
            d.bindFlags = m.depth ? GpuBindDepthStencil : GpuBindRenderTarget;
            GpuTexture* t = nullptr;
            EXPECT_EQ(device->createTexture(d, nullptr, &t), GPU_OK);
            GpuView* v = nullptr;
            EXPECT_EQ(m.depth ? device->createDepthView(t, nullptr, &v) : device->createTargetView(t, nullptr, &v),
                      GPU_OK);
            all.push_back(std::make_unique<CRenderSurface>(v, m.depth ? 20 : 0));
            v->release();
            t->release();
        }
    }
    std::vector<uint8_t> bytes(size_t i) const {
        return static_cast<GpuTexture*>(all[i]->resource())->subresource(0)->bytes;
    }
    // Serials differ between devices; places do not.
    std::vector<GpuDrawSnapshot> normalise(std::vector<GpuDrawSnapshot> snaps) const {
        auto place = [&](uint64_t serial) -> uint64_t {
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i]->view()->serial() == serial) return i + 1;
            return serial ? 999 : 0;
        };
        for (GpuDrawSnapshot& s : snaps) {
            for (uint64_t& t : s.targets) t = place(t);
            s.depth = place(s.depth);
        }
        return snaps;
    }
    std::vector<std::unique_ptr<CRenderSurface>> all;
};

// One frame's drawing: targets pushed and cleared, state changes between
// draws, enough draws for several hand-overs.
template <class Context>
void drawFrame(Context& c, const Surfaces& s, int draws) {
    const float plane[4] = {0, 1, 0, -2};
    CRenderSurface* back = s.all[0].get();
    CRenderSurface* small = s.all[2].get();
    c.PushRenderTargets(&back, s.all[1].get(), 1, true, 0x3F, 0xFF336699, 1.0f, 0);
    for (int i = 0; i < draws; ++i) {
        if (i % 25 == 10) {
            c.PushRenderTargets(&small, s.all[3].get(), 1, true, vexa::kClearColor, 0x11223344u + uint32_t(i), 1.0f, 0);
        }
        if (i % 25 == 20) c.PopRenderTargets(0);
        if (i % 13 == 0) {
            const vexa::SViewport vp[2] = {{8, 8, i % 8, 0, 0.0f, 1.0f}, {4, 4, 0, 0, 0.5f, 1.0f}};
            c.SetViewports(1 + i % 2, vp);
        }
        if (i % 17 == 0) {
            const SRect r{1, 2, 3 + i % 4, 4};
            c.SetScissorRects(1, &r);
        }
        c.SetCullMode(1 + i % 3);
        if (i % 5 == 0) c.SetBlendAll(i % 10 == 0 ? 0x554400 : 0x111100);
        if (i % 7 == 0) c.SetBlend(2, 0x114422);
        c.SetBlendEnable(0, i % 2 == 0);
        c.SetDepthFunc(i % 4);
        c.SetStencilEnable(i % 3 == 0);
        c.SetStencilFunc(i % 8, i % 5, 0xF0);
        c.SetStencilOps(1, 2, i % 6);
        c.SetColorWriteMask(1, i % 2, true, false, true);
        c.SetFillMode(i % 9 == 0 ? 2 : 3);
        c.SetDepthBiasEnable(i % 4 == 1);
        c.SetDepthBias(0.5f * float(i), 0.001f * float(i));
        c.SetClipPlane(i % 8, plane);
        c.SetAlphaToCoverage(i % 11 == 0);
        c.Draw(i % 5, uint32_t(i), 3);
    }
    if (draws % 25 > 10 && draws % 25 <= 20) c.PopRenderTargets(0);
    c.PopRenderTargets(0);
}

class DisplayListTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        setGpuSnapshotCapacity(4096);
        baseline_ = liveGpuObjects();
    }
    void TearDown() override {
        resetGpuControls();
        EXPECT_EQ(liveGpuObjects(), baseline_) << "objects leaked";
    }
    // The snapshots of drawing the frames straight on an immediate context.
    std::vector<GpuDrawSnapshot> reference(int frames, int draws) {
        GpuDevice* device = createGpuDevice();
        std::vector<GpuDrawSnapshot> out;
        {
            Surfaces surfaces(device);
            vexa::CRenderContext direct(device, device->immediateContext());
            direct.Initialize(vexa::StateConfig{});
            for (int f = 0; f < frames; ++f) drawFrame(direct, surfaces, draws);
            out = surfaces.normalise(device->immediateContext()->snapshots());
            images_ = {surfaces.bytes(0), surfaces.bytes(2)};
        }
        device->release();
        return out;
    }
    std::vector<GpuDrawSnapshot> recorded(const DisplayListConfig& config, int frames, int draws,
                                          vexa::DisplayListStats* stats = nullptr) {
        GpuDevice* device = createGpuDevice();
        std::vector<GpuDrawSnapshot> out;
        {
            Surfaces surfaces(device);
            CDisplayList dl(device, device->immediateContext());
            EXPECT_TRUE(dl.Create(config, vexa::StateConfig{}));
            withinTimeLimit([&] {
                for (int f = 0; f < frames; ++f) {
                    drawFrame(dl, surfaces, draws);
                    dl.Present();
                }
            });
            out = surfaces.normalise(device->immediateContext()->snapshots());
            EXPECT_EQ(surfaces.bytes(0), images_[0]) << "back buffer";
            EXPECT_EQ(surfaces.bytes(2), images_[1]) << "off-screen target";
            if (stats) *stats = dl.stats();
        }
        device->release();
        return out;
    }
    size_t baseline_ = 0;
    std::vector<std::vector<uint8_t>> images_;
};

TEST_F(DisplayListTest, EveryModeDrawsWhatTheContextDrawsDirectly) {
    const std::vector<GpuDrawSnapshot> want = reference(3, 100);
    ASSERT_EQ(want.size(), 300u);
    ASSERT_EQ(want[10].targets[0], 3u) << "the off-screen target is drawn to";
    ASSERT_EQ(images_[0][0], 0x99) << "the back buffer is cleared";
    struct Case {
        const char* what;
        bool threaded, single;
        uint32_t bytes, reserve, ring, heavy;
        bool wraps;
    } cases[] = {
        {"inline, command lists", false, false, 0x400000, 0x40000, 128, 32, false},
        {"dispatcher thread, command lists", true, false, 0x400000, 0x40000, 128, 32, false},
        {"inline, single context", false, true, 0x400000, 0x40000, 128, 32, false},
        {"dispatcher thread, single context", true, true, 0x400000, 0x40000, 128, 32, false},
        {"inline, wrapping buffer", false, false, 4096, 1024, 128, 32, true},
        {"dispatcher thread, wrapping buffer", true, false, 4096, 1024, 128, 32, true},
        {"dispatcher thread, two-entry ring, one draw a segment", true, false, 0x10000, 0x1000, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayListConfig config;
        config.threaded = c.threaded;
        config.singleContext = c.single;
        config.commandBytes = c.bytes;
        config.wrapReserveBytes = c.reserve;
        config.ringEntries = c.ring;
        config.heavyPerSegment = c.heavy;
        vexa::DisplayListStats stats;
        const std::vector<GpuDrawSnapshot> got = recorded(config, 3, 100, &stats);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "draw " << i;
        EXPECT_EQ(stats.wraps > 0, c.wraps);
        EXPECT_EQ(stats.commandLists > 0, !c.single);
        EXPECT_EQ(stats.failedLists, 0u);
    }
}

TEST_F(DisplayListTest, CommandsAreRecordedOnlyForChangedState) {
    GpuDevice* device = createGpuDevice();
    {
        DisplayListConfig config;
        config.threaded = false;
        CDisplayList dl(device, device->immediateContext());
        ASSERT_TRUE(dl.Create(config, vexa::StateConfig{}));
        const float plane[4] = {1, 2, 3, 4};
        struct Case {
            const char* what;
            std::function<void()> call;
            std::vector<uint32_t> words;  // empty: nothing recorded
        } cases[] = {
            {"depth write at its default", [&] { dl.SetDepthWrite(true); }, {}},
            {"depth write off", [&] { dl.SetDepthWrite(false); }, {6}},
            {"depth write off again", [&] { dl.SetDepthWrite(false); }, {}},
            {"colour mask", [&] { dl.SetColorWriteMask(2, true, false, true, true); },
             {7u | 2u << 16 | 1u << 24 | 1u << 26 | 1u << 28}},
            {"blend for all at its default", [&] { dl.SetBlendState(0x1100); }, {}},
            {"blend for all", [&] { dl.SetBlendState(0x554400); }, {10u | 255u << 16, 0x554400}},
            {"blend of target 3", [&] { dl.SetBlend(3, 0x111100); }, {10u | 3u << 16, 0x111100}},
            {"blend of all targets through the target form", [&] { dl.SetBlend(255, 0x554400); }, {}},
            {"blend for all with target 0 unchanged", [&] { dl.SetBlendState(0x554400); }, {}},
            {"blend enable", [&] { dl.SetBlendEnable(1, true); }, {11u | 1u << 16 | 1u << 24}},
            {"point fill is refused", [&] { dl.SetFillMode(1); }, {}},
            {"wireframe", [&] { dl.SetFillMode(2); }, {12u | 2u << 16}},
            {"depth function", [&] { dl.SetDepthFunc(3); }, {22u | 3u << 16}},
            {"alpha function", [&] { dl.SetAlphaFunc(4, 100); }, {24u | 4u << 16 | 100u << 24}},
            {"stencil function", [&] { dl.SetStencilFunc(5, 3, 0x0F); }, {26, 5u | 3u << 8 | 0x0Fu << 16}},
            {"stencil operations", [&] { dl.SetStencilOps(1, 2, 3); }, {27, 1u | 2u << 8 | 3u << 16}},
            {"cull", [&] { dl.SetCullMode(1); }, {29u | 1u << 16}},
            {"depth bias while disabled", [&] { dl.SetDepthBias(2.0f, 0.5f); }, {35, 0x3F000000u, 0x40000000u}},
            {"clip plane", [&] { dl.SetClipPlane(3, plane); },
             {37u | 3u << 16, 0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u}},
            {"same clip plane", [&] { dl.SetClipPlane(3, plane); }, {}},
            {"clip mask", [&] { dl.SetClipPlaneMask(0xF000); }, {36, 0xF000}},
            {"alpha to coverage", [&] { dl.SetAlphaToCoverage(true); }, {88u | 1u << 16}},
            {"draw", [&] { dl.Draw(3, 6, 9); }, {45u | 3u << 16, 6, 9}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const uint32_t before = dl.writeOffsetWords();
            c.call();
            std::vector<uint32_t> words = dl.openSegmentWords();
            words.erase(words.begin(), words.begin() + (before - (dl.writeOffsetWords() - words.size())));
            EXPECT_EQ(words, c.words);
        }
        dl.Present();
    }
    device->release();
}

TEST_F(DisplayListTest, HandOversAndCommandLists) {
    GpuDevice* device = createGpuDevice();
    {
        DisplayListConfig config;
        config.threaded = false;
        CDisplayList dl(device, device->immediateContext());
        ASSERT_TRUE(dl.Create(config, vexa::StateConfig{}));
        for (int i = 0; i < 31; ++i) dl.Draw(3, 0, 3);
        EXPECT_EQ(dl.stats().segments, 0u);
        dl.Draw(3, 0, 3);
        EXPECT_EQ(dl.stats().segments, 1u) << "the 32nd heavy command hands the segment over";
        EXPECT_EQ(dl.resultSlotsWritten(), 0u) << "without ending the command list";
        dl.FlushCommands(true);
        dl.FlushCommands(true);
        EXPECT_EQ(dl.resultSlotsWritten(), 1u) << "a second close finds only the list-start marker";
        dl.Present();
        EXPECT_EQ(dl.stats().commandLists, 1u);
        EXPECT_EQ(device->immediateContext()->snapshots().size(), 32u);
        // A frame with nothing recorded makes no command list.
        dl.Present();
        EXPECT_EQ(dl.stats().commandLists, 1u);
    }
    device->release();
}

TEST_F(DisplayListTest, AFailedCommandListIsSkippedAndTheFrameGoesOn) {
    GpuDevice* device = createGpuDevice();
    {
        DisplayListConfig config;
        config.threaded = false;
        CDisplayList dl(device, device->immediateContext());
        ASSERT_TRUE(dl.Create(config, vexa::StateConfig{}));
        setGpuFault(GpuFault::CreateState, GPU_E_FAIL, 0, -1);
        dl.SetCullMode(1);
        dl.Draw(3, 0, 3);
        dl.Present();
        resetGpuControls();
        EXPECT_EQ(dl.executor()->stateFailures(), 3u) << "the draw went on with default states";
        EXPECT_EQ(device->immediateContext()->snapshots().size(), 1u);
    }
    device->release();
}

TEST_F(DisplayListTest, RefusedConfigurations) {
    GpuDevice* device = createGpuDevice();
    struct Case {
        const char* what;
        uint32_t bytes, reserve, ring;
    } cases[] = {
        {"reserve too small for a command", 4096, 16, 8},
        {"buffer no larger than its reserve", 1024, 1024, 8},
        {"empty ring", 4096, 1024, 0},
        {"ring beyond what the dispatcher can count", 4096, 1024, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayListConfig config;
        config.commandBytes = c.bytes;
        config.wrapReserveBytes = c.reserve;
        config.ringEntries = c.ring;
        CDisplayList dl(device, device->immediateContext());
        EXPECT_FALSE(dl.Create(config, vexa::StateConfig{}));
    }
    {
        setGpuFault(GpuFault::CreateDeferredContext, GPU_E_FAIL);
        CDisplayList dl(device, device->immediateContext());
        EXPECT_FALSE(dl.Create(DisplayListConfig{}, vexa::StateConfig{}));
        // A display list that could not be made takes recording and presents
        // without effect.
        dl.SetCullMode(1);
        dl.Draw(3, 0, 3);
        dl.Present();
        EXPECT_EQ(device->immediateContext()->snapshots().size(), 0u);
    }
    device->release();
}

}  // namespace
