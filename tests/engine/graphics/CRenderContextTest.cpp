#include <gtest/gtest.h>

#include <functional>

#include "engine/graphics/CRenderContext.h"
#include "engine/graphics/CStateCache.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace {

using namespace platform;
using vexa::CRenderContext;

class RenderContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        baseline_ = liveGpuObjects();
        device_ = createGpuDevice();
        gpu_ = device_->immediateContext();
        rc_ = std::make_unique<CRenderContext>(device_, gpu_);
        ASSERT_TRUE(rc_->Initialize(vexa::StateConfig{}));
    }
    void TearDown() override {
        rc_.reset();
        device_->release();
        resetGpuControls();
        EXPECT_EQ(liveGpuObjects(), baseline_) << "objects leaked";
    }
    // Commits a triangle-list draw's state and forgets the calls it made.
    void commit() {
        ASSERT_TRUE(rc_->CommitStates(3));
        gpu_->clearLog();
    }
    size_t stateCalls() const {
        return gpu_->callCount(GpuContextOp::SetRasterizerState) + gpu_->callCount(GpuContextOp::SetBlendState) +
               gpu_->callCount(GpuContextOp::SetDepthStencilState);
    }
    GpuDevice* device_ = nullptr;
    GpuContext* gpu_ = nullptr;
    std::unique_ptr<CRenderContext> rc_;
    size_t baseline_ = 0;
};

TEST_F(RenderContextTest, DefaultsGiveTheExpectedStateObjects) {
    EXPECT_EQ(rc_->dirtyFlags(), 7u);
    commit();
    EXPECT_EQ(rc_->dirtyFlags(), 0u);
    const GpuRasterizerDesc& r = gpu_->rasterizer();
    EXPECT_EQ(r.fill, 3u);
    EXPECT_EQ(r.cull, 3u) << "engine cull 2 is back-face culling";
    EXPECT_TRUE(r.frontCounterClockwise);
    EXPECT_EQ(r.depthBias, 0);
    const GpuBlendDesc& b = gpu_->blend();
    EXPECT_TRUE(b.independentBlend);
    for (const GpuTargetBlend& t : b.targets) {
        EXPECT_FALSE(t.enable);
        EXPECT_EQ(t.writeMask, 0xF);
        EXPECT_EQ(t.srcColor, 2);  // one
        EXPECT_EQ(t.dstColor, 1);  // zero
        EXPECT_EQ(t.colorOp, 1);   // add
    }
    EXPECT_EQ(gpu_->snapshotNow().sampleMask, 0xFFFFFFFFu);
    const GpuDepthStencilDesc& d = gpu_->depthStencil();
    EXPECT_TRUE(d.depthEnable);
    EXPECT_TRUE(d.depthWrite);
    EXPECT_EQ(d.depthFunc, 2u);  // less
    EXPECT_FALSE(d.stencilEnable);
    EXPECT_EQ(d.front.func, 8);  // always
    EXPECT_EQ(d.back.fail, 1);   // keep
}

// Every setter: a change raises its dirty bit and alters its key; the same
// value again (after a commit) changes nothing and the next draw makes no
// state call.
TEST_F(RenderContextTest, SettersRaiseTheirDirtyBitOnlyOnChange) {
    struct Case {
        const char* what;
        std::function<void(CRenderContext&)> set;
        uint32_t dirty;
    } cases[] = {
        {"depth write off", [](CRenderContext& c) { c.SetDepthWrite(false); }, vexa::kDirtyDepthStencil},
        {"colour write mask", [](CRenderContext& c) { c.SetColorWriteMask(2, true, false, true, false); },
         vexa::kDirtyBlend},
        {"colour write", [](CRenderContext& c) { c.SetColorWrite(0, false, true); }, vexa::kDirtyBlend},
        {"multisample", [](CRenderContext& c) { c.SetMultisample(true); }, vexa::kDirtyRasterizer},
        {"antialiased lines", [](CRenderContext& c) { c.SetAntialiasedLines(true); }, vexa::kDirtyRasterizer},
        {"blend all", [](CRenderContext& c) { c.SetBlendAll(0x554400); }, vexa::kDirtyBlend},
        {"blend of target 5", [](CRenderContext& c) { c.SetBlend(5, 0x554400); }, vexa::kDirtyBlend},
        {"blend enable", [](CRenderContext& c) { c.SetBlendEnable(3, true); }, vexa::kDirtyBlend},
        {"wireframe", [](CRenderContext& c) { c.SetFillMode(2); }, vexa::kDirtyRasterizer},
        {"scissor", [](CRenderContext& c) { c.SetScissorEnable(true); }, vexa::kDirtyRasterizer},
        {"depth off", [](CRenderContext& c) { c.SetDepthEnable(false); }, vexa::kDirtyDepthStencil},
        {"depth function", [](CRenderContext& c) { c.SetDepthFunc(6); }, vexa::kDirtyDepthStencil},
        {"stencil on", [](CRenderContext& c) { c.SetStencilEnable(true); }, vexa::kDirtyDepthStencil},
        {"stencil function", [](CRenderContext& c) { c.SetStencilFunc(2, 9, 0x0F); }, vexa::kDirtyDepthStencil},
        {"stencil ops", [](CRenderContext& c) { c.SetStencilOps(1, 2, 3); }, vexa::kDirtyDepthStencil},
        {"stencil write mask", [](CRenderContext& c) { c.SetStencilWriteMask(0x0F); }, vexa::kDirtyDepthStencil},
        {"cull none", [](CRenderContext& c) { c.SetCullMode(1); }, vexa::kDirtyRasterizer},
        {"alpha to coverage", [](CRenderContext& c) { c.SetAlphaToCoverage(true); }, vexa::kDirtyBlend},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        rc_ = std::make_unique<CRenderContext>(device_, gpu_);
        ASSERT_TRUE(rc_->Initialize(vexa::StateConfig{}));
        commit();
        const uint64_t r = rc_->rasterizerKey().packed(), b = rc_->blendKey().packed(),
                       d = rc_->depthStencilKey().packed();
        cs.set(*rc_);
        EXPECT_EQ(rc_->dirtyFlags(), cs.dirty);
        const bool changed = r != rc_->rasterizerKey().packed() || b != rc_->blendKey().packed() ||
                             d != rc_->depthStencilKey().packed() ||
                             rc_->blendTargetWords()[4] != vexa::kDefaultBlendValue;
        EXPECT_TRUE(changed);
        commit();
        cs.set(*rc_);
        EXPECT_EQ(rc_->dirtyFlags(), 0u);
        ASSERT_TRUE(rc_->CommitStates(3));
        EXPECT_EQ(stateCalls(), 0u);
    }
}

TEST_F(RenderContextTest, SettersReachTheStateObjects) {
    rc_->SetDefault2DStates();
    rc_->SetStencilEnable(true);
    rc_->SetStencilFunc(5, 3, 0x0F);
    rc_->SetStencilOps(1, 2, 3);
    rc_->SetColorWriteMask(1, true, false, false, true);
    commit();
    const GpuBlendDesc& b = gpu_->blend();
    EXPECT_TRUE(b.targets[0].enable);
    EXPECT_EQ(b.targets[0].srcColor, 5);  // source alpha
    EXPECT_EQ(b.targets[0].dstColor, 6);  // inverse source alpha
    EXPECT_EQ(b.targets[1].srcAlpha, 5);
    EXPECT_EQ(b.targets[1].writeMask, 0x9);
    EXPECT_EQ(gpu_->rasterizer().cull, 1u);
    const GpuDepthStencilDesc& d = gpu_->depthStencil();
    EXPECT_EQ(d.depthFunc, 4u);  // less or equal
    EXPECT_TRUE(d.stencilEnable);
    EXPECT_EQ(d.stencilReadMask, 0x0F);
    for (const GpuStencilFace& f : {d.front, d.back}) {
        EXPECT_EQ(f.func, 6);       // not equal
        EXPECT_EQ(f.fail, 2);       // zero
        EXPECT_EQ(f.depthFail, 3);  // replace
        EXPECT_EQ(f.pass, 4);       // increment, saturated
    }
    EXPECT_EQ(gpu_->stencilRef(), 3u);
}

TEST_F(RenderContextTest, BlendValuesPerTargetAndForAll) {
    const uint32_t v = 0x554400, w = 0x1100;
    commit();
    rc_->SetBlendAll(v);
    commit();
    rc_->SetBlendAll(v);
    EXPECT_EQ(rc_->dirtyFlags(), 0u) << "the same value for all again";
    rc_->SetBlend(3, v);
    EXPECT_EQ(rc_->dirtyFlags(), 0u);
    EXPECT_FALSE(rc_->blendKey().flags & vexa::kBlendTargetsDiffer);
    rc_->SetBlend(3, w);
    EXPECT_TRUE(rc_->blendKey().flags & vexa::kBlendTargetsDiffer);
    EXPECT_EQ(rc_->blendValue(0), v | 0x80000000u);
    commit();
    EXPECT_EQ(gpu_->blend().targets[3].srcColor, 2) << "target 3 keeps its own factors";
    EXPECT_EQ(gpu_->blend().targets[2].srcColor, 5);
    // With the targets differing, the value of target 0 does not stop a
    // rewrite of all eight.
    rc_->SetBlendAll(v);
    EXPECT_FALSE(rc_->blendKey().flags & vexa::kBlendTargetsDiffer);
    EXPECT_EQ(rc_->blendTargetWords()[2], v);
    EXPECT_EQ(rc_->blendValue(0), v);
    // Target 3 brought back to the others' value clears the flag again.
    rc_->SetBlend(3, w);
    rc_->SetBlend(3, v);
    EXPECT_FALSE(rc_->blendKey().flags & vexa::kBlendTargetsDiffer);
}

TEST_F(RenderContextTest, AlphaThresholds) {
    struct Case {
        bool on;
        uint32_t func, ref;
        float threshold;
    } cases[] = {
        {false, 4, 100, vexa::kAlphaPassAll},
        {true, 0, 0, 3.4028235e38f},
        {true, 2, 255, 1.0f},
        {true, 2, 254, vexa::kAlphaPassAll},
        {true, 4, 100, 100.1f * 0.003921569f},
        {true, 5, 0, 0.0003921569f},
        {true, 5, 1, vexa::kAlphaPassAll},
        {true, 6, 128, 128 * 0.003921569f},
        {true, 7, 10, vexa::kAlphaPassAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " " << c.func << " " << c.ref);
        rc_->SetAlphaTestEnable(c.on);
        rc_->SetAlphaFunc(c.func, c.ref);
        EXPECT_FLOAT_EQ(rc_->alphaThreshold(), c.threshold);
    }
}

TEST_F(RenderContextTest, IntegerDepthBiasFollowsTheDepthSurface) {
    struct Case {
        uint32_t format;
        float bias;
        int32_t units;
    } cases[] = {
        {20, 0.5f, 32767}, {0, 0.5f, 0}, {5, 0.25f, 4194303}, {79, -0.25f, -4194304}, {42, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        rc_->SetTopDepthFormat(c.format);
        rc_->SetDepthBiasEnable(true);
        rc_->SetDepthBias(2.0f, c.bias);
        EXPECT_EQ(int32_t(rc_->rasterizerKey().word) >> 6, c.units);
        EXPECT_EQ(rc_->rasterizerKey().word & 0x3Fu, 4u) << "low bits untouched";
        rc_->SetDepthBias(0.0f, 0.0f);
    }
    rc_->SetTopDepthFormat(20);
    rc_->SetDepthBias(1.5f, 0.5f);
    commit();
    EXPECT_EQ(gpu_->rasterizer().depthBias, 32767);
    EXPECT_FLOAT_EQ(gpu_->rasterizer().slopeScaledDepthBias, 1.5f);
    rc_->SetDepthBiasEnable(false);
    EXPECT_EQ(rc_->rasterizerKey().word >> 6, 0u);
    EXPECT_EQ(rc_->rasterizerKey().slopeScaledBias, 0.0f);
}

TEST_F(RenderContextTest, PointFillIsRefusedAndClipPlanesFollowTheMask) {
    rc_->SetFillMode(1);
    EXPECT_EQ(rc_->fillMode(), 3u);
    const float planes[8][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
    for (uint32_t i = 0; i < 8; ++i) rc_->SetClipPlane(i, planes[i]);
    rc_->SetClipPlaneMask(0x10);
    for (uint32_t i = 0; i < 8; ++i) {
        const float* p = rc_->clipPlaneStaging(i);
        const float* want = i == 1 ? planes[1] : planes[7];  // plane 7 is all zero
        EXPECT_EQ(std::vector<float>(p, p + 4), std::vector<float>(want, want + 4)) << "plane " << i;
    }
    const uint32_t version = rc_->clipConstantsVersion();
    rc_->SetClipPlane(1, planes[1]);
    EXPECT_EQ(rc_->clipConstantsVersion(), version) << "an unchanged plane does nothing";
}

TEST_F(RenderContextTest, TopologyIsSetOnlyWhenThePrimitiveTypeChanges) {
    for (const uint32_t type : {5u, 6u, 7u, 12u}) {
        EXPECT_FALSE(rc_->CommitStates(type)) << type;
        EXPECT_EQ(rc_->dirtyFlags(), 7u) << "a skipped draw leaves the dirty flags";
    }
    EXPECT_EQ(gpu_->callCount(GpuContextOp::SetTopology), 0u);
    struct Case {
        uint32_t type, topology;
    } cases[] = {{0, GpuTopologyPointList}, {1, GpuTopologyLineList}, {2, GpuTopologyLineStrip},
                 {3, GpuTopologyTriangleList}, {4, GpuTopologyTriangleStrip}};
    for (const Case& c : cases) {
        gpu_->clearLog();
        ASSERT_TRUE(rc_->CommitStates(c.type));
        ASSERT_TRUE(rc_->CommitStates(c.type));
        EXPECT_EQ(gpu_->callCount(GpuContextOp::SetTopology), 1u);
        EXPECT_EQ(gpu_->topology(), c.topology);
    }
    rc_->SetPatchControlPoints(3);
    ASSERT_TRUE(rc_->CommitStates(8));
    EXPECT_EQ(gpu_->topology(), 35u);
    gpu_->clearLog();
    rc_->SetPatchControlPoints(4);
    ASSERT_TRUE(rc_->CommitStates(8));
    EXPECT_EQ(gpu_->topology(), 36u) << "another control-point count sets the topology again";
}

TEST_F(RenderContextTest, StateObjectsAreSharedAndEvictedPerKind) {
    // One object per distinct key.
    rc_->SetCullMode(1);
    commit();
    rc_->SetCullMode(2);
    commit();
    rc_->SetCullMode(1);
    commit();
    EXPECT_EQ(rc_->StateCache(CRenderContext::CacheKind::Rasterizer)->entryCount(), 2u);
    // The 101st distinct key with the default capacity starts again from one.
    rc_->FlushStateCache(CRenderContext::CacheKind::Rasterizer);
    EXPECT_EQ(rc_->StateCache(CRenderContext::CacheKind::Rasterizer)->entryCount(), 0u);
    for (uint32_t i = 0; i < 101; ++i) {
        vexa::RasterizerKey k;
        k.word = 4 | (i + 1) << 6;
        EXPECT_NE(rc_->FindOrCreateRasterizerState(k), nullptr);
    }
    EXPECT_EQ(rc_->StateCache(CRenderContext::CacheKind::Rasterizer)->entryCount(), 1u);
}

TEST_F(RenderContextTest, AStateTheDeviceCannotMakeIsSetAsNull) {
    setGpuFault(GpuFault::CreateState, GPU_E_FAIL, 0, 1);
    rc_->SetCullMode(1);
    ASSERT_TRUE(rc_->CommitStates(3));
    EXPECT_EQ(rc_->stateFailures(), 1u);
    EXPECT_EQ(rc_->StateCache(CRenderContext::CacheKind::Rasterizer)->entryCount(), 0u);
    EXPECT_EQ(rc_->dirtyFlags(), 0u);
    // The next change tries again.
    rc_->SetCullMode(2);
    rc_->SetCullMode(1);
    commit();
    EXPECT_EQ(gpu_->rasterizer().cull, 1u);
}

}  // namespace
