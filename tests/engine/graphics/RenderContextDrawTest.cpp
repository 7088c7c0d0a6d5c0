#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "DeviceObjectsFixture.h"
#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CRenderContext.h"
#include "engine/graphics/CTextureBody.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "platform/GraphicsDeviceRaster.h"
#include "support/ImageDump.h"

namespace {

using namespace platform;

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kBlackPixel = 0xFF000000u;

uint32_t depthWord(float z) {
    uint32_t u;
    std::memcpy(&u, &z, 4);
    return u;
}

// A render context on the immediate GPU context with the immediate objects
// made from the test blobs, drawing into a 16 x 8 target cleared to black.
class ImmediateTest : public DeviceObjectsTest {
protected:
    void SetUp() override { DeviceObjectsTest::SetUp(); }
    void make(uint32_t capacity) {
        GpuTextureDesc d;
        d.width = 16;
        d.height = 8;
        d.format = gpufmt::R8G8B8A8_UNORM;
        d.bindFlags = GpuBindRenderTarget;
        ASSERT_EQ(device_->gpu()->createTexture(d, nullptr, &texture_), GPU_OK);
        GpuView* view = nullptr;
        ASSERT_EQ(device_->gpu()->createTargetView(texture_, nullptr, &view), GPU_OK);
        surface_ = std::make_unique<vexa::CRenderSurface>(view, 0);
        view->release();
        rc_ = std::make_unique<vexa::CRenderContext>(device_->gpu(), gpu_);
        ASSERT_TRUE(rc_->Initialize(vexa::StateConfig{}));
        const std::vector<uint8_t> vsCode = blob(testsupport::immediateVertexShaderInfo());
        vs_ = device_->CreateVertexShader(vsCode.data(), uint32_t(vsCode.size()));
        ASSERT_NE(vs_, nullptr);
        for (uint32_t e = 0; e < 10; ++e) {
            if (e == 5) continue;
            const std::vector<uint8_t> code = blob(testsupport::builtinPixelShaderInfo(e));
            ps_[e] = device_->CreatePixelShader(code.data(), uint32_t(code.size()));
            ASSERT_NE(ps_[e], nullptr);
        }
        const vexa::S_VERTEX_ELEMENT elements[3] = {
            {0, 0, 2, 0, 0, 0}, {0, 12, 13, 0, 10, 0}, {0, 16, 1, 0, 5, 0}};
        decl_ = device_->GetVertexDeclaration(elements, 3);
        ASSERT_TRUE(rc_->CreateImmediateObjects(device_, capacity, vs_, ps_, decl_));
        vexa::CRenderSurface* target = surface_.get();
        ASSERT_TRUE(
            rc_->PushRenderTargets(&target, nullptr, 1, true, vexa::kClearColor, kBlackPixel, 1.0f, 0));
        rc_->SetImmediatePixelMode(0, nullptr);
    }
    void TearDown() override {
        if (rc_) rc_->PopRenderTargets(0);
        rc_.reset();
        if (vs_) vs_->Release();
        for (vexa::CPixelShader* p : ps_)
            if (p) p->Release();
        if (decl_) decl_->Release();
        surface_.reset();
        if (texture_) texture_->release();
        DeviceObjectsTest::TearDown();
    }
    // Every pixel against the expected colour; a picture is left on failure.
    void expectPixels(const std::function<uint32_t(uint32_t, uint32_t)>& want, const char* name) {
        const testsupport::RgbaImage image = testsupport::readTarget(*texture_);
        int wrong = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                if (image.at(x, y) != want(x, y) && wrong++ < 4)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << image.at(x, y)
                                  << ", wanted " << want(x, y);
        if (wrong) ADD_FAILURE() << "see " << testsupport::dumpPam(image, name);
    }
    size_t indexedDraws() const { return gpu_->callCount(GpuContextOp::DrawIndexed); }
    size_t draws() const { return gpu_->callCount(GpuContextOp::Draw); }

    std::unique_ptr<vexa::CRenderContext> rc_;
    std::unique_ptr<vexa::CRenderSurface> surface_;
    GpuTexture* texture_ = nullptr;
    vexa::CVertexShader* vs_ = nullptr;
    vexa::CPixelShader* ps_[10] = {};
    vexa::CVertexDeclaration* decl_ = nullptr;
};

TEST_F(ImmediateTest, RectanglesAndTrianglesHitTheirPixels) {
    make(64);
    ASSERT_TRUE(rc_->BeginImmediate());
    const float uv[4] = {0, 0, 1, 1};
    const float red[4] = {2, 1, 6, 4};
    rc_->DrawRect(red, uv, kRed, depthWord(0.5f));
    const float green[8] = {8, 2, 12, 2, 8, 7, 12, 7};
    const float uv8[8] = {};
    rc_->DrawQuadColor(green, uv8, kGreen, 0);
    // A triangle in the top-right corner whose slanted edge passes no pixel
    // centre.
    const float blue[6] = {12, 0, 16, 0, 16, 3};
    const float uv6[6] = {};
    rc_->DrawTriangleColor(blue, uv6, kBlue, 0);
    EXPECT_EQ(indexedDraws(), 0u) << "one batch until something else changes";
    rc_->EndImmediate();
    EXPECT_EQ(indexedDraws(), 1u);
    EXPECT_EQ(rc_->drawCalls(), 0u) << "a batch is no draw call";
    EXPECT_EQ(rc_->immediateDraws(), 1u);
    EXPECT_EQ(rc_->previousImmediateDraws(), 0u);
    expectPixels(
        [](uint32_t x, uint32_t y) {
            if (x >= 2 && x < 6 && y >= 1 && y < 4) return kRed;
            if (x >= 8 && x < 12 && y >= 2 && y < 7) return kGreen;
            if (x >= 12 && float(y) + 0.5f < (float(x) + 0.5f - 12.0f) * 0.75f) return kBlue;
            return kBlackPixel;
        },
        "immediate_rects");
    // The mirror is back to what it held before.
    EXPECT_EQ(rc_->boundShader(0), nullptr);
    EXPECT_EQ(rc_->boundShader(4), nullptr);
    EXPECT_EQ(rc_->boundDeclaration(), nullptr);
    EXPECT_EQ(rc_->boundVertexBuffer(0), nullptr);
    EXPECT_EQ(rc_->cullMode(), 2u);
}

TEST_F(ImmediateTest, ScaleAndColourFactorReachTheVertexShader) {
    make(64);
    const float half[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    rc_->SetImmediateColor(half);
    rc_->SetImmediatePixelScale(2.0f, 2.0f);
    ASSERT_TRUE(rc_->BeginImmediate());
    const float rect[4] = {1, 1, 3, 2};  // pixels 2..6 x 2..4 at scale 2
    const float uv[4] = {};
    rc_->DrawRect(rect, uv, 0xFFFFFFFFu, 0);
    rc_->EndImmediate();
    expectPixels(
        [](uint32_t x, uint32_t y) { return x >= 2 && x < 6 && y >= 2 && y < 4 ? 0xFFFF00FFu : kBlackPixel; },
        "immediate_scale");
}

TEST_F(ImmediateTest, PrimitiveChangesAndOverflowCloseTheBatch) {
    make(1024);
    ASSERT_TRUE(rc_->BeginImmediate());
    rc_->DrawLine(0, 0, 15, 0, kGreen, 0);
    EXPECT_TRUE(rc_->batchPositions().open);
    EXPECT_EQ(rc_->batchPositions().primitive, 1u);
    const float rect[4] = {0, 2, 4, 6};
    const float uv[4] = {};
    EXPECT_EQ(rc_->DrawRect(rect, uv, kRed, 0), 2u + 2u);  // vertices 2..5
    EXPECT_EQ(draws(), 1u) << "the line batch is drawn when a quad follows";
    for (int i = 1; i < 255; ++i) rc_->DrawRect(rect, uv, kRed, 0);
    EXPECT_EQ(rc_->batchPositions().vertexEnd, 1022u);
    EXPECT_EQ(indexedDraws(), 0u);
    // 255 quads after the two line vertices: the next one no longer fits
    // and wraps the rings to their start with discard maps.
    const size_t maps = gpu_->callCount(GpuContextOp::Map);
    rc_->DrawRect(rect, uv, kRed, 0);
    EXPECT_EQ(indexedDraws(), 1u);
    const vexa::CRenderContext::SBatchPositions p = rc_->batchPositions();
    EXPECT_EQ(p.vertexStart, 0u);
    EXPECT_EQ(p.vertexEnd, 4u);
    EXPECT_EQ(p.indexEnd, 6u);
    EXPECT_EQ(gpu_->callCount(GpuContextOp::Map), maps + 2);
    const std::vector<GpuCallRecord> calls = gpu_->calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 1].c, uint64_t(GpuMapWriteDiscard));
    EXPECT_EQ(calls[calls.size() - 2].c, uint64_t(GpuMapWriteDiscard));
    rc_->EndImmediate();
    EXPECT_EQ(indexedDraws(), 2u);
    EXPECT_EQ(rc_->immediateDraws(), 3u);
    // The line was drawn with the first built-in pixel shader, along row 0.
    expectPixels(
        [](uint32_t x, uint32_t y) {
            return y == 0 && x < 15 ? kGreen : (y >= 2 && y < 6 && x < 4 ? kRed : kBlackPixel);
        },
        "immediate_batches");
}

TEST_F(ImmediateTest, UserPrimitivesDrawAnOpenBatchFirst) {
    make(16);
    ASSERT_TRUE(rc_->BeginImmediate());
    const float rect[4] = {0, 0, 4, 4};
    const float uv[4] = {};
    rc_->DrawRect(rect, uv, kRed, 0);
    ASSERT_TRUE(rc_->batchPositions().open);
    struct V {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    const V tri[3] = {{8, 0, 0, kGreen, 0, 0}, {16, 0, 0, kGreen, 0, 0}, {16, 6, 0, kGreen, 0, 0}};
    rc_->DrawUserPrimitives(3, 3, tri, sizeof(V));
    EXPECT_EQ(indexedDraws(), 1u);
    EXPECT_EQ(draws(), 1u);
    EXPECT_EQ(rc_->drawCalls(), 1u);
    EXPECT_FALSE(rc_->batchPositions().open);
    EXPECT_EQ(rc_->batchPositions().vertexStart, 7u) << "the three vertices follow the quad's four";
    // More than the ring holds draws nothing.
    std::vector<V> many(17, tri[0]);
    rc_->DrawUserPrimitives(3, 17, many.data(), sizeof(V));
    EXPECT_EQ(draws(), 1u);
    rc_->EndImmediate();
    expectPixels(
        [](uint32_t x, uint32_t y) {
            if (x < 4 && y < 4) return kRed;
            if (x >= 8 && float(y) + 0.5f < (float(x) + 0.5f - 8.0f) * 0.75f) return kGreen;
            return kBlackPixel;
        },
        "user_primitives");
}

TEST_F(ImmediateTest, PrimitiveListsDrawThroughSharedIndexBuffers) {
    make(64);
    vexa::CVertexList* fan = device_->CreateVertexList(5, 5, 1);
    vexa::CVertexList* quads = device_->CreateVertexList(8, 6, 1);
    vexa::CVertexList* patches = device_->CreateVertexList(4, 8, 1);
    ASSERT_TRUE(fan && quads && patches);
    rc_->DrawPrimitiveList(fan, 0, 5);
    ASSERT_FALSE(gpu_->snapshots().empty());
    EXPECT_EQ(gpu_->snapshots().back().op, GpuContextOp::DrawIndexed);
    EXPECT_EQ(gpu_->snapshots().back().args[0], 9u);
    rc_->DrawPrimitiveList(quads, 0, 8);
    EXPECT_EQ(gpu_->snapshots().back().args[0], 12u);
    const size_t before = gpu_->snapshots().size();
    rc_->DrawPrimitiveList(patches, 0, 4);
    EXPECT_EQ(gpu_->snapshots().size(), before) << "patch lists draw nothing";
    EXPECT_EQ(rc_->immediateDraws(), 3u);
    EXPECT_EQ(rc_->drawCalls(), 0u);
    rc_->SetIndexBuffer(nullptr);
    rc_->SetVertexBuffer(0, nullptr, 0, 0, 1);
    fan->Release();
    quads->Release();
    patches->Release();
}

TEST_F(ImmediateTest, ConstantCopiesUploadOnlyWhenChanged) {
    make(16);
    const std::vector<uint8_t> code = blob(testsupport::constantColourPixelShaderInfo());
    vexa::CPixelShader* ps = device_->CreatePixelShader(code.data(), uint32_t(code.size()));
    ASSERT_NE(ps, nullptr);
    GpuBuffer* cb = ps->constantBuffer(0).buffer;
    auto mapsOf = [&] {
        size_t n = 0;
        for (const GpuCallRecord& r : gpu_->calls())
            if (r.op == GpuContextOp::Map && r.a == cb->serial()) ++n;
        return n;
    };
    rc_->SetPixelShader(ps);
    EXPECT_EQ(rc_->ConstantDirtyMask(4), 1u) << "a larger buffer than the one bound";
    rc_->Draw(3, 0, 3);
    EXPECT_EQ(mapsOf(), 1u);
    EXPECT_EQ(gpu_->constantBuffer(GpuShaderStage::Pixel, 0), cb);
    rc_->Draw(3, 0, 3);
    EXPECT_EQ(mapsOf(), 1u) << "nothing changed: nothing uploaded";
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    rc_->WriteConstants(4, ps->GetParameterHandle("colour"), colour, 16);
    rc_->Draw(3, 0, 3);
    EXPECT_EQ(mapsOf(), 2u);
    ASSERT_EQ(cb->bytes().size(), 16u);
    EXPECT_EQ(std::memcmp(cb->bytes().data(), colour, 16), 0);
    // Binding the same shader again changes nothing.
    const size_t shaderSets = gpu_->callCount(GpuContextOp::SetShader);
    rc_->SetPixelShader(ps);
    EXPECT_EQ(gpu_->callCount(GpuContextOp::SetShader), shaderSets);
    rc_->SetPixelShader(nullptr);
    ps->Release();
}

TEST_F(ImmediateTest, StreamFrequencyAndDeclarationMarkTheLayout) {
    make(16);
    vexa::CVertexBuffer* vb = device_->CreateVertexBuffer(nullptr, 240, false);
    ASSERT_NE(vb, nullptr);
    rc_->SetVertexShader(vs_);
    rc_->SetVertexDeclaration(decl_);
    rc_->SetVertexBuffer(0, vb, 24, 0, 1);
    EXPECT_EQ(vb->stride, 24u);
    rc_->Draw(3, 0, 3);
    EXPECT_EQ(rc_->dirtyFlags() & vexa::kDirtyInputLayout, 0u);
    ASSERT_NE(gpu_->inputLayout(), nullptr);
    EXPECT_FALSE(gpu_->inputLayout()->elements()[0].perInstance);
    // The same binding: nothing; another frequency with the same buffer,
    // stride and offset: nothing either (the mirror compares those three).
    rc_->SetVertexBuffer(0, vb, 24, 0, 0);
    EXPECT_EQ(rc_->dirtyFlags() & vexa::kDirtyInputLayout, 0u);
    rc_->SetVertexBuffer(0, nullptr, 0, 0, 1);
    rc_->SetVertexBuffer(0, vb, 24, 0, 0);
    EXPECT_NE(rc_->dirtyFlags() & vexa::kDirtyInputLayout, 0u);
    rc_->Draw(3, 0, 3);
    EXPECT_TRUE(gpu_->inputLayout()->elements()[0].perInstance);
    rc_->SetVertexBuffer(0, nullptr, 0, 0, 1);
    rc_->SetVertexDeclaration(nullptr);
    rc_->SetVertexShader(nullptr);
    vb->Release();
}

}  // namespace

namespace {

TEST_F(ImmediateTest, SamplerChangesBindOnlyChangedSlotsAtTheOutermostEnd) {
    make(16);
    GpuTextureDesc d;
    d.width = d.height = 4;
    d.format = gpufmt::R8G8B8A8_UNORM;
    d.bindFlags = GpuBindShaderResource;
    GpuTexture* tex = nullptr;
    ASSERT_EQ(device_->gpu()->createTexture(d, nullptr, &tex), GPU_OK);
    GpuView* view = nullptr;
    ASSERT_EQ(device_->gpu()->createShaderView(tex, nullptr, &view), GPU_OK);
    vexa::SamplerKey key;
    key.word0 = 0x1415;
    key.word1 = 3 << 4;
    rc_->SetShaderViewWithSampler(4, 0, view, key);
    rc_->SetShaderViewWithSampler(4, 3, view, key);
    EXPECT_EQ(gpu_->shaderView(GpuShaderStage::Pixel, 3), view);
    const size_t binds = gpu_->callCount(GpuContextOp::SetSamplers);
    rc_->SetSamplerFilter(4, 0, 0, 1);
    EXPECT_EQ(gpu_->callCount(GpuContextOp::SetSamplers), binds + 2);
    EXPECT_EQ(rc_->samplerKey(4, 3).word0, 0x4015u);
    EXPECT_TRUE(rc_->samplerKey(4, 1).isNone());
    rc_->SetSamplerFilter(4, 0, 0, 1);
    EXPECT_EQ(gpu_->callCount(GpuContextOp::SetSamplers), binds + 2) << "nothing changed";
    rc_->BeginSamplerChanges(4);
    rc_->SetSamplerAddress(4, 1, 1, 1);
    rc_->SetSamplerLodBias(4, 0.5f);
    EXPECT_EQ(gpu_->callCount(GpuContextOp::SetSamplers), binds + 2) << "inside an open batch";
    rc_->EndSamplerChanges(4);
    EXPECT_EQ(gpu_->callCount(GpuContextOp::SetSamplers), binds + 4);
    ASSERT_NE(gpu_->sampler(GpuShaderStage::Pixel, 0), nullptr);
    EXPECT_EQ(gpu_->sampler(GpuShaderStage::Pixel, 0)->desc().mipLodBias, 0.5f);
    // Unbinding forgets the key.
    rc_->SetShaderViewWithSampler(4, 3, nullptr, key);
    EXPECT_TRUE(rc_->samplerKey(4, 3).isNone());
    EXPECT_EQ(gpu_->shaderView(GpuShaderStage::Pixel, 3), nullptr);
    rc_->SetShaderViewWithSampler(4, 0, nullptr, key);
    view->release();
    tex->release();
}

}  // namespace

namespace {

TEST_F(ImmediateTest, OutputAccessViewsKeepTheirCount) {
    make(16);
    GpuTextureDesc d;
    d.width = d.height = 4;
    d.format = gpufmt::R8G8B8A8_UNORM;
    d.bindFlags = GpuBindUnorderedAccess;
    GpuTexture* tex = nullptr;
    ASSERT_EQ(device_->gpu()->createTexture(d, nullptr, &tex), GPU_OK);
    GpuView* view = nullptr;
    ASSERT_EQ(device_->gpu()->createAccessView(tex, nullptr, &view), GPU_OK);
    rc_->SetRenderTargetUAV(0, view);
    rc_->SetRenderTargetUAV(2, view);
    rc_->SetRenderTargetUAV(5, view);
    EXPECT_EQ(rc_->targetAccessViewCount(), 6u);
    rc_->SetRenderTargetUAV(5, nullptr);
    EXPECT_EQ(rc_->targetAccessViewCount(), 3u);
    rc_->SetRenderTargetUAV(0, nullptr);
    EXPECT_EQ(rc_->targetAccessViewCount(), 3u) << "a slot below the top leaves the count";
    rc_->SetRenderTargetUAV(2, nullptr);
    EXPECT_EQ(rc_->targetAccessViewCount(), 0u);
    view->release();
    tex->release();
}

}  // namespace

TEST_F(ImmediateTest, PartialClearsForgetTheCachedShadersLikeTheRecorder) {
    make(64);
    rc_->SetVertexShader(vs_);
    rc_->SetPixelShader(ps_[0]);
    rc_->Clear(vexa::kClearColor, 0, 1.0f, 0);
    EXPECT_EQ(rc_->boundShader(0), vs_) << "a whole-target clear keeps them";
    rc_->SetViewport(vexa::SViewport{4, 4, 2, 2, 0.0f, 1.0f});
    rc_->Clear(0, 0, 1.0f, 0);
    EXPECT_EQ(rc_->boundShader(4), ps_[0]) << "no clear flags";
    rc_->Clear(vexa::kClearDepth, 0, 1.0f, 0);
    EXPECT_EQ(rc_->boundShader(0), nullptr);
    EXPECT_EQ(rc_->boundShader(4), nullptr);
    rc_->SetVertexShader(nullptr);
    rc_->SetPixelShader(nullptr);
}

TEST_F(ImmediateTest, TextureBodiesBindTheirViewInUseAndSamplingKey) {
    make(64);
    GpuTextureDesc d;
    d.width = d.height = 4;
    d.format = gpufmt::R8G8B8A8_UNORM;
    d.bindFlags = GpuBindShaderResource;
    GpuTexture* picture = nullptr;
    ASSERT_EQ(device_->gpu()->createTexture(d, nullptr, &picture), GPU_OK);
    GpuView* view = nullptr;
    ASSERT_EQ(device_->gpu()->createShaderView(picture, nullptr, &view), GPU_OK);
    vexa::CTextureBody body;
    body.sampling = vexa::kSamplingMips;
    rc_->SetTextureWithSampler(4, 2, &body);  // no view in use: nothing changes
    EXPECT_TRUE(rc_->samplerKey(4, 2).isNone());
    body.linearView = view;
    rc_->SetTextureWithSampler(4, 2, &body);
    EXPECT_EQ(rc_->samplerKey(4, 2).word0, vexa::kSamplingMips);
    body.sampling = vexa::kSamplingNoMips;
    rc_->SetTexture(4, 2, &body);
    EXPECT_EQ(rc_->samplerKey(4, 2).word0, vexa::kSamplingMips) << "the view alone leaves the sampler";
    rc_->SetTextureWithSampler(4, 2, nullptr);
    EXPECT_TRUE(rc_->samplerKey(4, 2).isNone());
    view->release();
    picture->release();
}

TEST_F(ImmediateTest, DistanceFieldGlyphShaderDiscardsBelowItsTestAndSmoothsTheEdge) {
    make(64);
    // Texel alphas 0.2 (below the test), 1, 0.5, 1 across a 4 x 1 texture,
    // sampled without filtering and spread over the 16 x 8 target.
    GpuTextureDesc d;
    d.width = 4;
    d.height = 1;
    d.format = gpufmt::R8G8B8A8_UNORM;
    d.bindFlags = GpuBindShaderResource;
    const uint8_t texels[16] = {255, 255, 255, 51, 255, 255, 255, 255, 255, 255, 255, 128, 255, 255, 255, 255};
    GpuInitialData initial{texels, 16, 16};
    GpuTexture* picture = nullptr;
    ASSERT_EQ(device_->gpu()->createTexture(d, &initial, &picture), GPU_OK);
    GpuView* view = nullptr;
    ASSERT_EQ(device_->gpu()->createShaderView(picture, nullptr, &view), GPU_OK);
    const std::vector<uint8_t> code = vexa::GlyphDistanceFieldShaderCode();
    vexa::CPixelShader* glyph = device_->CreatePixelShader(code.data(), uint32_t(code.size()));
    ASSERT_NE(glyph, nullptr);
    vexa::CTextureBody body;
    body.linearView = view;
    body.sampling = 0x0015;  // clamp, point filters
    ASSERT_TRUE(rc_->BeginImmediate());
    rc_->SetImmediatePixelMode(5, glyph);
    rc_->SetTextureWithSampler(4, 0, &body);
    const float test = 0.45f;
    rc_->WriteConstants(4, glyph->GetParameterHandle("aTest"), &test, 4);
    const float rect[4] = {0, 0, 16, 8}, uv[4] = {0, 0, 1, 1};
    rc_->DrawRect(rect, uv, kGreen, 0);
    rc_->EndImmediate();
    const testsupport::RgbaImage image = testsupport::readTarget(*texture_);
    for (uint32_t x = 0; x < 16; ++x) {
        const uint32_t p = image.at(x, 3);
        if (x < 4) {
            EXPECT_EQ(p, kBlackPixel) << "discarded at " << x;
        } else if (x == 11) {
            // 0.5 next to 1: w = 0.5, t = 0.5, smoothed alpha 0.5.
            EXPECT_EQ(p & 0xFFFFFFu, kGreen & 0xFFFFFFu);
            EXPECT_NEAR(double(p >> 24), 127.5, 1.0);
        } else {
            EXPECT_EQ(p, kGreen) << "at " << x;
        }
    }
    rc_->SetTextureWithSampler(4, 0, nullptr);
    rc_->SetImmediatePixelMode(0, nullptr);
    glyph->Release();
    view->release();
    picture->release();
}

TEST_F(ImmediateTest, TheFrameEndShiftsTheCountersIntoThePreviousFrame) {
    make(64);
    const float uv[4] = {0, 0, 1, 1}, rect[4] = {0, 0, 2, 2};
    for (uint32_t batches : {2u, 0u}) {
        for (uint32_t i = 0; i < batches; ++i) {
            ASSERT_TRUE(rc_->BeginImmediate());
            rc_->DrawRect(rect, uv, kRed, 0);
            rc_->EndImmediate();
        }
        EXPECT_EQ(rc_->immediateDraws(), batches);
        rc_->EndFrame(0);
        EXPECT_EQ(rc_->immediateDraws(), 0u);
        EXPECT_EQ(rc_->drawCalls(), 0u);
        EXPECT_EQ(rc_->previousImmediateDraws(), batches);
        EXPECT_EQ(rc_->previousDrawCalls(), 0u);
        // The frame end popped the target: the next frame pushes it again.
        vexa::CRenderSurface* target = surface_.get();
        ASSERT_TRUE(rc_->PushRenderTargets(&target, nullptr, 1, true, 0, 0, 1.0f, 0));
    }
}
