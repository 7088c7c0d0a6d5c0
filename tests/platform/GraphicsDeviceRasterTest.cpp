#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceRaster.h"
#include "support/ImageDump.h"
#include "support/ShaderBlobWriter.h"

namespace {

using namespace platform;

constexpr uint32_t kWidth = 8;
constexpr uint32_t kHeight = 6;
constexpr uint32_t kClear = 0xFF000000;  // opaque black
constexpr uint32_t kRed = 0xFF0000FF;

// Vertex of the immediate declaration: position, colour (RGBA8), texcoord.
struct ImmVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// A target with the immediate shaders bound, drawing in pixel coordinates
// through the position transform (2/W, -2/H, -1, 1).
class RasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGpuControls();
        device_ = createGpuDevice();
        ctx_ = device_->immediateContext();
        GpuTextureDesc d;
        d.width = kWidth;
        d.height = kHeight;
        d.format = gpufmt::R8G8B8A8_UNORM;
        d.bindFlags = GpuBindRenderTarget | GpuBindShaderResource;
        ASSERT_EQ(device_->createTexture(d, nullptr, &target_), GPU_OK);
        ASSERT_EQ(device_->createTargetView(target_, nullptr, &rtv_), GPU_OK);
        const float black[4] = {0, 0, 0, 1};
        ctx_->clearTarget(rtv_, black);

        const auto vs = testsupport::writeShaderBlob(testsupport::immediateVertexShaderInfo());
        ASSERT_EQ(device_->createShader(GpuShaderStage::Vertex, vs.data(), vs.size(), &vs_), GPU_OK);
        const GpuInputElement elements[] = {{"POSITION", 0, gpufmt::R32G32B32_FLOAT, 0, 0},
                                            {"COLOR", 0, gpufmt::R8G8B8A8_UNORM, 0, 12},
                                            {"TEXCOORD", 0, gpufmt::R32G32_FLOAT, 0, 16}};
        ASSERT_EQ(device_->createInputLayout(elements, 3, vs.data(), vs.size(), &layout_), GPU_OK);
        usePixelShader(testsupport::builtinPixelShaderInfo(0));

        GpuBufferDesc cb;
        cb.byteWidth = 32;
        cb.usage = GpuUsageDynamic;
        cb.cpuAccess = GpuCpuWrite;
        cb.bindFlags = GpuBindConstant;
        ASSERT_EQ(device_->createBuffer(cb, nullptr, &vsConstants_), GPU_OK);
        const float constants[8] = {2.0f / kWidth, -2.0f / kHeight, -1, 1, 1, 1, 1, 1};
        writeBuffer(vsConstants_, constants, sizeof constants);

        GpuBufferDesc vb;
        vb.byteWidth = 64 * sizeof(ImmVertex);
        vb.usage = GpuUsageDynamic;
        vb.cpuAccess = GpuCpuWrite;
        vb.bindFlags = GpuBindVertex;
        ASSERT_EQ(device_->createBuffer(vb, nullptr, &vertices_), GPU_OK);

        ctx_->setShader(GpuShaderStage::Vertex, vs_);
        ctx_->setInputLayout(layout_);
        ctx_->setConstantBuffers(GpuShaderStage::Vertex, 0, 1, &vsConstants_);
        const uint32_t stride = sizeof(ImmVertex), offset = 0;
        ctx_->setVertexBuffers(0, 1, &vertices_, &stride, &offset);
        ctx_->setTargets(1, &rtv_, nullptr);
        GpuViewport vp{0, 0, float(kWidth), float(kHeight), 0, 1};
        ctx_->setViewports(1, &vp);
        GpuRasterizerDesc rd;
        rd.cull = 1;
        rd.scissor = true;
        ASSERT_EQ(device_->createRasterizerState(rd, &noCull_), GPU_OK);
        ctx_->setRasterizerState(noCull_);
        const GpuRect whole{0, 0, int32_t(kWidth), int32_t(kHeight)};
        ctx_->setScissorRects(1, &whole);
    }
    void TearDown() override {
        ctx_->clearState();
        for (GpuObject* o : std::initializer_list<GpuObject*>{target_, rtv_, vs_, ps_, layout_, vsConstants_,
                                                              vertices_, noCull_})
            if (o) o->release();
        device_->release();
        resetGpuControls();
    }
    void usePixelShader(const GpuShaderInfo& info) {
        if (ps_) ps_->release();
        const auto blob = testsupport::writeShaderBlob(info);
        ASSERT_EQ(device_->createShader(GpuShaderStage::Pixel, blob.data(), blob.size(), &ps_), GPU_OK);
        ctx_->setShader(GpuShaderStage::Pixel, ps_);
    }
    void writeBuffer(GpuBuffer* b, const void* bytes, size_t n) {
        GpuMapped m;
        ASSERT_EQ(ctx_->map(b, 0, GpuMapWriteDiscard, &m), GPU_OK);
        std::memcpy(m.bytes, bytes, n);
        ctx_->unmap(b, 0);
    }
    void drawVertices(uint32_t topology, std::initializer_list<ImmVertex> v) {
        writeBuffer(vertices_, v.begin(), v.size() * sizeof(ImmVertex));
        ctx_->setTopology(topology);
        ctx_->draw(uint32_t(v.size()), 0);
    }
    void rectangle(float l, float t, float r, float b, uint32_t colour) {
        drawVertices(GpuTopologyTriangleStrip, {{l, t, 0, colour, 0, 0},
                                                {r, t, 0, colour, 1, 0},
                                                {l, b, 0, colour, 0, 1},
                                                {r, b, 0, colour, 1, 1}});
    }
    // Rows of the target, '#' where the pixel is `on`, '.' where it is the
    // clear colour, '?' otherwise; dumps the image when it is not `expected`.
    void expectPicture(uint32_t on, const std::vector<std::string>& expected) {
        const testsupport::RgbaImage image = testsupport::readTarget(*target_);
        std::vector<std::string> rows;
        for (uint32_t y = 0; y < image.height; ++y) {
            std::string row;
            for (uint32_t x = 0; x < image.width; ++x)
                row += image.at(x, y) == on ? '#' : image.at(x, y) == kClear ? '.' : '?';
            rows.push_back(row);
        }
        EXPECT_EQ(rows, expected) << "image: "
                                  << testsupport::dumpPam(
                                         image,
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    GpuDevice* device_ = nullptr;
    GpuContext* ctx_ = nullptr;
    GpuTexture* target_ = nullptr;
    GpuView* rtv_ = nullptr;
    GpuShader* vs_ = nullptr;
    GpuShader* ps_ = nullptr;
    GpuInputLayout* layout_ = nullptr;
    GpuBuffer* vsConstants_ = nullptr;
    GpuBuffer* vertices_ = nullptr;
    GpuRasterizerState* noCull_ = nullptr;
};

TEST_F(RasterTest, RectangleCoversExactlyThePixelsWhoseCentresItHolds) {
    rectangle(2, 1, 5, 4, kRed);
    expectPicture(kRed, {"........", "..###...", "..###...", "..###...", "........", "........"});
    // Two rectangles sharing an edge: no pixel twice, none missed (the
    // top-left rule), shown by additive blending of half red.
    GpuBlendDesc add;
    add.targets[0] = {true, 2, 2, 1, 2, 2, 1, 0xF};
    GpuBlendState* blend = nullptr;
    ASSERT_EQ(device_->createBlendState(add, &blend), GPU_OK);
    ctx_->setBlendState(blend, nullptr, 0xFFFFFFFF);
    const float black[4] = {0, 0, 0, 0};
    ctx_->clearTarget(rtv_, black);
    rectangle(0, 0, 4.5f, 6, 0x00000080);
    rectangle(4.5f, 0, 8, 6, 0x00000080);
    const testsupport::RgbaImage image = testsupport::readTarget(*target_);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) ASSERT_EQ(image.at(x, y), 0x00000080u) << x << "," << y;
    ctx_->setBlendState(nullptr, nullptr, 0xFFFFFFFF);
    blend->release();
}

TEST_F(RasterTest, ScissorAndViewportBoundThePixels) {
    const GpuRect partial{1, 2, 6, 4};
    ctx_->setScissorRects(1, &partial);
    rectangle(-10, -10, 20, 20, kRed);  // far outside: clipped to the scissor
    expectPicture(kRed, {"........", "........", ".#####..", ".#####..", "........", "........"});
}

TEST_F(RasterTest, LinesLightOnePixelPerCentreCrossedAndCullingFollowsWinding) {
    drawVertices(GpuTopologyLineList, {{0, 5.5f, 0, kRed, 0, 0},
                                       {8, 5.5f, 0, kRed, 0, 0},  // bottom row
                                       {1.5f, 4, 0, kRed, 0, 0},
                                       {1.5f, 0, 0, kRed, 0, 0}});  // upwards
    expectPicture(kRed, {".#......", ".#......", ".#......", ".#......", "........", "########"});

    GpuRasterizerDesc back;
    back.cull = 3;
    GpuRasterizerState* cullBack = nullptr;
    ASSERT_EQ(device_->createRasterizerState(back, &cullBack), GPU_OK);
    ctx_->setRasterizerState(cullBack);
    const float black[4] = {0, 0, 0, 1};
    ctx_->clearTarget(rtv_, black);
    // Clockwise on screen is the front: kept. Counter-clockwise: culled.
    drawVertices(GpuTopologyTriangleList, {{0, 0, 0, kRed, 0, 0},
                                           {4, 0, 0, kRed, 0, 0},
                                           {0, 4, 0, kRed, 0, 0},
                                           {8, 6, 0, kRed, 0, 0},
                                           {8, 2, 0, kRed, 0, 0},
                                           {4, 6, 0, kRed, 0, 0}});
    expectPicture(kRed, {"###.....", "##......", "#.......", "........", "........", "........"});
    ctx_->setRasterizerState(noCull_);
    cullBack->release();
}

TEST_F(RasterTest, BuiltinPixelShadersTextureAndAlphaTest) {
    // A 2x1 texture: left texel green, right texel half-transparent blue.
    GpuTextureDesc d;
    d.width = 2;
    d.height = 1;
    d.format = gpufmt::R8G8B8A8_UNORM;
    d.usage = GpuUsageImmutable;
    d.bindFlags = GpuBindShaderResource;
    const uint8_t texels[] = {0, 255, 0, 255, 0, 0, 255, 64};
    GpuInitialData init{texels};
    GpuTexture* tex = nullptr;
    ASSERT_EQ(device_->createTexture(d, &init, &tex), GPU_OK);
    GpuView* srv = nullptr;
    ASSERT_EQ(device_->createShaderView(tex, nullptr, &srv), GPU_OK);
    ctx_->setShaderViews(GpuShaderStage::Pixel, 0, 1, &srv);
    GpuBufferDesc cb;
    cb.byteWidth = 16;
    cb.usage = GpuUsageDynamic;
    cb.cpuAccess = GpuCpuWrite;
    cb.bindFlags = GpuBindConstant;
    GpuBuffer* psConstants = nullptr;
    ASSERT_EQ(device_->createBuffer(cb, nullptr, &psConstants), GPU_OK);
    const float alphaRef[4] = {0.5f, 0, 0, 0};
    writeBuffer(psConstants, alphaRef, 16);
    ctx_->setConstantBuffers(GpuShaderStage::Pixel, 0, 1, &psConstants);

    // Entry 3: texture x vertex colour, alpha tested on texture alpha x
    // vertex alpha: the blue half (alpha 0.25) is discarded.
    usePixelShader(testsupport::builtinPixelShaderInfo(3));
    rectangle(0, 0, 8, 2, 0xFFFFFFFF);
    expectPicture(0xFF00FF00, {"####....", "####....", "........", "........", "........", "........"});
    ctx_->setShaderViews(GpuShaderStage::Pixel, 0, 1, nullptr);
    psConstants->release();
    srv->release();
    tex->release();
}

TEST_F(RasterTest, UnknownBehaviourDrawsNothingButIsRecorded) {
    GpuShaderInfo custom = testsupport::constantColourPixelShaderInfo();
    custom.behaviour = 0;
    usePixelShader(custom);
    rectangle(0, 0, 8, 6, kRed);
    expectPicture(kRed, {"........", "........", "........", "........", "........", "........"});
    EXPECT_EQ(ctx_->callCount(GpuContextOp::Draw), 1u);
}

// One blur pass: taps at uv + k x step for k = -7..7, weighted by the
// weights of |k|, over all four channels. A single white texel spreads into
// the kernel along the pass's axis only.
TEST_F(RasterTest, GaussianBlurPassSpreadsATexelByItsWeightsAlongOneAxis) {
    GpuShaderInfo blur;
    blur.stage = GpuShaderStage::Pixel;
    blur.behaviour = kGpuPsGaussianBlur;
    blur.constantBuffers.push_back({"$Globals", 48, {{"fBlurWeights", 0, 32, 0}, {"fBlurStep", 32, 8, 0}}});
    blur.bindings.push_back({"$Globals", GpuBindingType::ConstantBuffer, 0, 1});
    usePixelShader(blur);

    // An 8 x 6 texture, opaque black but for a white texel at (3, 2).
    std::vector<uint8_t> texels(8 * 6 * 4, 0);
    for (size_t i = 3; i < texels.size(); i += 4) texels[i] = 255;
    for (int c = 0; c < 3; ++c) texels[(2 * 8 + 3) * 4 + c] = 255;
    GpuTextureDesc d;
    d.width = 8;
    d.height = 6;
    d.format = gpufmt::R8G8B8A8_UNORM;
    d.usage = GpuUsageImmutable;
    d.bindFlags = GpuBindShaderResource;
    GpuInitialData init{texels.data(), 8 * 4};
    GpuTexture* tex = nullptr;
    ASSERT_EQ(device_->createTexture(d, &init, &tex), GPU_OK);
    GpuView* srv = nullptr;
    ASSERT_EQ(device_->createShaderView(tex, nullptr, &srv), GPU_OK);
    ctx_->setShaderViews(GpuShaderStage::Pixel, 0, 1, &srv);
    GpuBufferDesc cb;
    cb.byteWidth = 48;
    cb.usage = GpuUsageDynamic;
    cb.cpuAccess = GpuCpuWrite;
    cb.bindFlags = GpuBindConstant;
    GpuBuffer* psConstants = nullptr;
    ASSERT_EQ(device_->createBuffer(cb, nullptr, &psConstants), GPU_OK);
    ctx_->setConstantBuffers(GpuShaderStage::Pixel, 0, 1, &psConstants);

    // Red of every pixel after a full-target pass with the given step.
    auto pass = [&](float stepU, float stepV) {
        const float constants[12] = {0.4f, 0.125f, 0.0625f, 0, 0, 0, 0, 0, stepU, stepV, 0, 0};
        writeBuffer(psConstants, constants, sizeof constants);
        const float black[4] = {0, 0, 0, 0};
        ctx_->clearTarget(rtv_, black);
        rectangle(0, 0, 8, 6, 0xFFFFFFFF);
        const testsupport::RgbaImage image = testsupport::readTarget(*target_);
        std::vector<std::vector<int>> red(6, std::vector<int>(8));
        for (uint32_t y = 0; y < 6; ++y)
            for (uint32_t x = 0; x < 8; ++x) red[y][x] = int(image.at(x, y) & 0xFF);
        // Alpha is blurred too: every tap reads an opaque texel (edges
        // clamp), so it is the weights' sum, 0.4 + 2 x 0.1875.
        EXPECT_NEAR(int(image.at(0, 0) >> 24), 198, 1);
        return red;
    };
    // 0.4 at the texel, 0.125 one step away, 0.0625 two steps away.
    const std::vector<int> row = {0, 16, 32, 102, 32, 16, 0, 0}, dark(8, 0);
    auto horizontal = pass(1.0f / 8, 0);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(horizontal[size_t(y)], y == 2 ? row : dark) << "row " << y;
    auto vertical = pass(0, 1.0f / 6);
    const std::vector<int> column = {16, 32, 102, 32, 16, 0};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(vertical[size_t(y)][size_t(x)], x == 3 ? column[size_t(y)] : 0);

    ctx_->setShaderViews(GpuShaderStage::Pixel, 0, 1, nullptr);
    psConstants->release();
    srv->release();
    tex->release();
}

}  // namespace
