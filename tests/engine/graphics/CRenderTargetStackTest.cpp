#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/CRenderContext.h"
#include "engine/graphics/CRenderSurface.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace {

using namespace platform;
using vexa::CRenderContext;
using vexa::CRenderSurface;
using vexa::SRect;

class RenderTargetStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        baseline_ = liveGpuObjects();
        device_ = createGpuDevice();
        gpu_ = device_->immediateContext();
        rc_ = std::make_unique<CRenderContext>(device_, gpu_);
        vexa::StateConfig config;
        config.levelCount = 4;
        ASSERT_TRUE(rc_->Initialize(config));
    }
    void TearDown() override {
        rc_.reset();
        surfaces_.clear();
        device_->release();
        resetGpuControls();
        EXPECT_EQ(liveGpuObjects(), baseline_) << "objects leaked";
    }
    CRenderSurface* surface(uint32_t width, uint32_t height, bool depth, uint32_t engineFormat = 0) {
        GpuTextureDesc d;
        d.width = width;
        d.height = height;
        d.format = depth ? gpufmt::D24_UNORM_S8_UINT : gpufmt::R8G8B8A8_UNORM;
        d.bindFlags = depth ? GpuBindDepthStencil : GpuBindRenderTarget;
        GpuTexture* t = nullptr;
        EXPECT_EQ(device_->createTexture(d, nullptr, &t), GPU_OK);
        GpuView* v = nullptr;
        EXPECT_EQ(depth ? device_->createDepthView(t, nullptr, &v) : device_->createTargetView(t, nullptr, &v), GPU_OK);
        t->release();
        surfaces_.push_back(std::make_unique<CRenderSurface>(v, engineFormat));
        v->release();
        return surfaces_.back().get();
    }
    static const std::vector<uint8_t>& bytes(CRenderSurface* s) {
        return static_cast<GpuTexture*>(s->resource())->subresource(0)->bytes;
    }
    GpuDevice* device_ = nullptr;
    GpuContext* gpu_ = nullptr;
    std::unique_ptr<CRenderContext> rc_;
    std::vector<std::unique_ptr<CRenderSurface>> surfaces_;
    size_t baseline_ = 0;
};

TEST_F(RenderTargetStackTest, PushBindsAndPopRestoresTheLevelBelow) {
    CRenderSurface* back = surface(64, 32, false);
    CRenderSurface* backDepth = surface(64, 32, true, 20);
    ASSERT_TRUE(rc_->PushRenderTargets(&back, backDepth, 1, true, 0, 0, 1.0f, 0));
    EXPECT_EQ(gpu_->target(0), back->view());
    EXPECT_EQ(gpu_->depthView(), backDepth->view());
    EXPECT_EQ(gpu_->viewport(0), (GpuViewport{0, 0, 64, 32, 0, 1}));

    CRenderSurface* small = surface(16, 16, false);
    CRenderSurface* narrow = surface(15, 16, true);
    EXPECT_FALSE(rc_->PushRenderTargets(&small, narrow, 1, true, 0, 0, 1.0f, 0)) << "a narrower depth surface";
    EXPECT_EQ(rc_->topLevelIndex(), 0);
    EXPECT_EQ(gpu_->target(0), back->view()) << "a refused push changes nothing";
    CRenderSurface* smallDepth = surface(16, 16, true);
    ASSERT_TRUE(rc_->PushRenderTargets(&small, smallDepth, 1, true, 0, 0, 1.0f, 0));
    EXPECT_EQ(gpu_->target(0), small->view());

    // The depth bias follows the depth surface of the top level.
    rc_->SetDepthBiasEnable(true);
    rc_->SetDepthBias(0, 0.5f);
    EXPECT_EQ(int32_t(rc_->rasterizerKey().word) >> 6, 0) << "this depth surface has no engine format";
    rc_->PopRenderTargets(0);
    EXPECT_EQ(gpu_->target(0), back->view());
    EXPECT_EQ(gpu_->viewport(0), (GpuViewport{0, 0, 64, 32, 0, 1}));
    EXPECT_EQ(int32_t(rc_->rasterizerKey().word) >> 6, 32767);

    gpu_->clearLog();
    rc_->PopRenderTargets(0);
    EXPECT_EQ(rc_->topLevelIndex(), -1);
    EXPECT_EQ(gpu_->target(0), nullptr);
    EXPECT_EQ(gpu_->callCount(GpuContextOp::SetViewports), 0u) << "the last pop leaves viewports alone";
    EXPECT_EQ(rc_->GetViewportCount(), 0u);
}

TEST_F(RenderTargetStackTest, AFullStackRefusesAPush) {
    CRenderSurface* s = surface(8, 8, false);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(rc_->PushRenderTargets(&s, nullptr, 1, true, 0, 0, 1.0f, 0)) << i;
    EXPECT_FALSE(rc_->PushRenderTargets(&s, nullptr, 1, true, 0, 0, 1.0f, 0));
    EXPECT_EQ(rc_->topLevelIndex(), 3);
}

TEST_F(RenderTargetStackTest, WholeTargetClears) {
    CRenderSurface* color = surface(4, 4, false);
    CRenderSurface* depth = surface(4, 4, true);
    ASSERT_TRUE(rc_->PushRenderTargets(&color, depth, 1, true, vexa::kClearColor | vexa::kClearDepth, 0x80FF2010,
                                       0.25f, 7));
    const std::vector<uint8_t>& px = bytes(color);
    ASSERT_EQ(px.size(), 64u);
    for (size_t i = 0; i < px.size(); i += 4) {
        ASSERT_EQ(px[i], 0x10);
        ASSERT_EQ(px[i + 1], 0x20);
        ASSERT_EQ(px[i + 2], 0xFF);
        ASSERT_EQ(px[i + 3], 0x80);
    }
    const auto calls = gpu_->calls();
    uint64_t depthFlags = 0;
    for (const GpuCallRecord& c : calls)
        if (c.op == GpuContextOp::ClearDepth) depthFlags = c.b;
    EXPECT_EQ(depthFlags, 1u);
    gpu_->clearLog();
    rc_->Clear(vexa::kClearStencil, 0, 0.0f, 3);
    ASSERT_EQ(gpu_->callCount(GpuContextOp::ClearDepth), 1u);
    EXPECT_EQ(gpu_->calls().back().b, 2u) << "stencil alone leaves depth";
    EXPECT_EQ(gpu_->callCount(GpuContextOp::ClearTarget), 0u);
}

TEST_F(RenderTargetStackTest, ViewportsAndScissors) {
    CRenderSurface* color = surface(32, 32, false);
    ASSERT_TRUE(rc_->PushRenderTargets(&color, nullptr, 1, true, 0, 0, 1.0f, 0));
    const vexa::SViewport two[2] = {{16, 8, 2, 4, 0.0f, 0.5f}, {10, 10, 20, 20, 0.5f, 1.0f}};
    rc_->SetViewports(2, two);
    EXPECT_EQ(gpu_->viewportCount(), 2u);
    EXPECT_EQ(gpu_->viewport(0), (GpuViewport{2, 4, 16, 8, 0.0f, 0.5f}));
    EXPECT_EQ(gpu_->viewport(1), (GpuViewport{20, 20, 10, 10, 0.5f, 1.0f}));
    EXPECT_EQ(gpu_->scissor(1), (GpuRect{20, 20, 30, 30})) << "viewports also set the scissors";
    rc_->SetViewport(two[0]);
    const SRect three[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 9, 9, 9}};
    rc_->SetScissorRects(3, three);
    EXPECT_EQ(gpu_->scissorCount(), 1u) << "one viewport takes one scissor";
    EXPECT_EQ(gpu_->scissor(0), (GpuRect{1, 2, 4, 6}));
    EXPECT_EQ(rc_->GetScissorRect(2), three[2]);
    // A clear of part of the target does not touch the whole of it.
    rc_->Clear(vexa::kClearColor, 0xFFFFFFFF, 1.0f, 0);
    EXPECT_EQ(gpu_->callCount(GpuContextOp::ClearTarget), 0u);
}

}  // namespace
