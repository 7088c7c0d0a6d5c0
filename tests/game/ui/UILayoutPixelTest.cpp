// A small layout read, drawn by the layout database through a test shader on
// the headless rasteriser and compared pixel by pixel: 1280 x 720 layout
// units onto a 32 x 18 target, 40 units a pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/shader/CShaderParameterSet.h"
#include "framework/effect/QVSharedRenderTargets.h"
#include "framework/prim/PrimParameterSet.h"
#include "framework/shader/QVGaussianBlurShader.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "game/ui/UIDrawFixture.h"
#include "platform/GraphicsDeviceObjects.h"
#include "platform/GraphicsDeviceRaster.h"
#include "support/ImageDump.h"

namespace {

constexpr int kWidth = 32, kHeight = 18;

// Vertex-colour drawing: layout units to clip space, moved by the instance
// matrix's translation, coloured by the material colour.
class LayoutShader : public vexa::CShader {
public:
    LayoutShader(vexa::CDisplayList* dl, vexa::CVertexShader* vs, vexa::CPixelShader* ps,
                 vexa::CConstantBuffer* cb)
        : CShader(nullptr, 1), dl_(dl), vs_(vs), ps_(ps), cb_(cb) {
        parameterSet = own_.set;
    }
    bool Begin() override {
        dl_->SetVertexShader(vs_);
        dl_->SetPixelShader(ps_);
        return CShader::Begin();
    }
    void CommitChanges() override {
        float material[4] = {1, 1, 1, 1};
        std::memcpy(material, own_.set->record(0)->value.f, 16);
        const float* m = WorldMatrix(0);
        const float tx = m ? m[12] : 0.0f, ty = m ? m[13] : 0.0f;
        void* data = nullptr;
        cb_->Map(&data, 3);
        const float sx = 2.0f / 1280.0f, sy = -2.0f / 720.0f;
        const float constants[8] = {sx,          sy,          -1.0f + tx * sx, 1.0f + ty * sy,
                                    material[0], material[1], material[2],     material[3]};
        std::memcpy(data, constants, sizeof constants);
        cb_->Unmap();
        dl_->SetConstantBuffer(0, 0, cb_);
        CShader::CommitChanges();
    }

private:
    prim2d::PrimParameterSet own_;
    vexa::CDisplayList* dl_;
    vexa::CVertexShader* vs_;
    vexa::CPixelShader* ps_;
    vexa::CConstantBuffer* cb_;
};

class UILayoutPixelTest : public uidraw::UIDrawTest {};

TEST_F(UILayoutPixelTest, ALayoutDrawsItsVisibleImagesWithInheritedColoursAndBlending) {
    platform::GpuTextureDesc d;
    d.width = kWidth;
    d.height = kHeight;
    d.format = platform::gpufmt::R8G8B8A8_UNORM;
    d.bindFlags = platform::GpuBindRenderTarget;
    platform::GpuTexture* texture = nullptr;
    ASSERT_EQ(device_->gpu()->createTexture(d, nullptr, &texture), platform::GPU_OK);
    platform::GpuView* view = nullptr;
    ASSERT_EQ(device_->gpu()->createTargetView(texture, nullptr, &view), platform::GPU_OK);
    auto surface = std::make_unique<vexa::CRenderSurface>(view, 0);
    view->release();
    const auto vsCode = blob(testsupport::immediateVertexShaderInfo());
    const auto psCode = blob(testsupport::builtinPixelShaderInfo(0));
    vexa::CVertexShader* vs = device_->CreateVertexShader(vsCode.data(), uint32_t(vsCode.size()));
    vexa::CPixelShader* ps = device_->CreatePixelShader(psCode.data(), uint32_t(psCode.size()));
    vexa::CConstantBuffer* cb = device_->CreateConstantBuffer(32);
    ASSERT_TRUE(vs && ps && cb);
    LayoutShader shader(dl_.get(), vs, ps, cb);
    vexa::CShader* shaders[4] = {&shader, &shader, &shader, &shader};
    brisal::QVPrimBase2D::setShaders(shaders);
    brisal::QVPrimBase2D::lookUpShaderParameters();

    addTexture("pic.g1t", 8, 8);
    loadStyles(
        "<root>"
        "<image name=\"red\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\" color=\"255,0,0,255\"/>"
        "<image name=\"green\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\" color=\"0,255,0,255\"/>"
        "<image name=\"white\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
        "</root>");
    ASSERT_TRUE(loadLayout(
        "<root>"
        "<image name=\"a\" style=\"red\" size_wh=\"640,360\"/>"
        "<image name=\"b\" style=\"green\" pos=\"640,360,0\" size_wh=\"640,360\" color=\"255,255,255,128\"/>"
        "<node name=\"yellow\" pos=\"640,0,0\" color=\"255,255,0,255\">"
        "<image name=\"c\" style=\"white\" size_wh=\"320,360\"/>"
        "</node>"
        "<image name=\"hidden\" style=\"white\" size_wh=\"1280,720\" visible=\"false\"/>"
        "</root>"));

    vexa::CRenderSurface* target = surface.get();
    dl_->ResetRenderStates();
    ASSERT_TRUE(dl_->PushRenderTargets(&target, nullptr, 1, true, vexa::kClearColor, 0xFFFF0000u, 1.0f, 0));
    db_->animate(0.0f);
    db_->render(false, false);
    dl_->PopRenderTargets(0);
    dl_->Present();

    const testsupport::RgbaImage image = testsupport::readTarget(*texture);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t want[4] = {0, 0, 255, 255};  // the clear colour
            if (x < 16 && y < 9) want[0] = 255, want[1] = 0, want[2] = 0;
            if (x >= 16 && x < 24 && y < 9) want[0] = 255, want[1] = 255, want[2] = 0;
            // Half-transparent green over blue.
            if (x >= 16 && y >= 9) want[0] = 0, want[1] = 128, want[2] = 127;
            const std::uint32_t got = image.at(std::uint32_t(x), std::uint32_t(y));
            bool ok = true;
            for (int c = 0; c < 3; ++c) ok = ok && std::abs(int((got >> (8 * c)) & 0xFF) - int(want[c])) <= 1;
            if (!ok && wrong++ < 4) ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got;
        }
    if (wrong) ADD_FAILURE() << testsupport::dumpPam(image, "ui_layout");

    vexa::CShader* none[4] = {};
    brisal::QVPrimBase2D::setShaders(none);
    dl_->SetVertexShader(nullptr);
    dl_->SetPixelShader(nullptr);
    dl_->SetVertexBuffer(0, nullptr, 0, 0);
    dl_->SetVertexDeclaration(nullptr);
    dl_->SetConstantBuffer(0, 0, nullptr);
    dl_->Present();
    db_.reset();
    surface.reset();
    cb->Release();
    vs->Release();
    ps->Release();
    texture->release();
}

// One blur direction as the shader table names it: the blur object draws a
// full-screen triangle (here in layout units through the immediate vertex
// shader, from the shader's own vertex buffer); the program's tap spacing is
// the screen-info offset of its axis, fed to the blur pixel shader with the
// four weights (the rasteriser's blur reads eight, the last four zero).
class BlurPassShader : public vexa::CShader {
public:
    BlurPassShader(vexa::CDisplayList* dl, vexa::CGraphicsDevice* device, int axis, vexa::CVertexShader* vs,
                   vexa::CPixelShader* ps, vexa::CConstantBuffer* vertexConstants,
                   vexa::CConstantBuffer* pixelConstants)
        : CShader(nullptr, 1), dl_(dl), axis_(axis), vs_(vs), ps_(ps), vcb_(vertexConstants), pcb_(pixelConstants) {
        block_.Link(nullptr, kDescs, 3);
        memory_.assign(vexa::CShaderParameterSet::RequiredSize(&block_) / 8 + 1, 0);
        set_ = vexa::CShaderParameterSet::Initialize(memory_.data(), &block_);
        parameterSet = set_;
        // Position (layout units), colour, texture coordinate: 24 bytes.
        struct Vertex {
            float position[3];
            std::uint32_t colour;
            float uv[2];
        };
        // Texture coordinates nudged a quarter of a screen-copy texel
        // (64 x 36) so that no tap lands on a texel edge, where rounding
        // in the tap spacing would pick either neighbour.
        constexpr float du = 0.25f / 64, dv = 0.25f / 36;
        const Vertex triangle[3] = {{{0, 0, 0}, 0xFFFFFFFFu, {du, dv}},
                                    {{2560, 0, 0}, 0xFFFFFFFFu, {2 + du, dv}},
                                    {{0, 1440, 0}, 0xFFFFFFFFu, {du, 2 + dv}}};
        std::uint32_t elementCount = 0;
        const vexa::S_VERTEX_ELEMENT* elements = vexa::BuiltinVertexElements(&elementCount);
        declaration_ = device->GetVertexDeclaration(elements, elementCount);
        triangle_ = device->CreateVertexBuffer(triangle, sizeof triangle, false);
    }
    ~BlurPassShader() override {
        if (triangle_) triangle_->Release();
        if (declaration_) vexa::CResource::LockedRelease(declaration_);
    }
    bool Begin() override {
        dl_->SetVertexShader(vs_);
        dl_->SetPixelShader(ps_);
        dl_->SetVertexDeclaration(declaration_);
        dl_->SetVertexBuffer(0, triangle_, 24, 0);
        return CShader::Begin();
    }
    void CommitChanges() override {
        ++commits;
        void* data = nullptr;
        vcb_->Map(&data, 3);
        const float vertex[8] = {2.0f / 1280.0f, -2.0f / 720.0f, -1.0f, 1.0f, 1, 1, 1, 1};
        std::memcpy(data, vertex, sizeof vertex);
        vcb_->Unmap();
        pcb_->Map(&data, 3);
        float pixel[12] = {};
        std::memcpy(pixel, weights(), 16);
        pixel[8] = axis_ == 0 ? screenInfo()[2] : 0.0f;
        pixel[9] = axis_ == 1 ? screenInfo()[3] : 0.0f;
        std::memcpy(data, pixel, sizeof pixel);
        pcb_->Unmap();
        dl_->SetConstantBuffer(0, 0, vcb_);
        dl_->SetConstantBuffer(4, 0, pcb_);
        CShader::CommitChanges();
    }
    const float* weights() const { return set_->record(0)->value.f; }
    const float* screenInfo() const { return set_->record(1)->value.f; }
    int commits = 0;

private:
    static constexpr vexa::S_SHADER_PARAMETER_DESC kDescs[3] = {{"fWeight", 2, vexa::kParamFloat4, 0},
                                                                {"fScreenInfo", 2, vexa::kParamFloat4, 0},
                                                                {"fBlendRate", 2, vexa::kParamFloat, 0}};
    vexa::S_SHADER_PARAMETER_BLOCK block_;
    std::vector<std::uint64_t> memory_;
    vexa::CShaderParameterSet* set_ = nullptr;
    vexa::CDisplayList* dl_;
    int axis_;
    vexa::CVertexShader* vs_;
    vexa::CPixelShader* ps_;
    vexa::CConstantBuffer* vcb_;
    vexa::CConstantBuffer* pcb_;
    vexa::CVertexDeclaration* declaration_ = nullptr;
    vexa::CVertexBuffer* triangle_ = nullptr;
};

// A blur node runs both passes over the screen copy (one white pixel on
// black): the second blur target holds the separable kernel of the weights
// the node's deviation gave. The shared targets are typeless BGRA, read
// through their views' format.
TEST_F(UILayoutPixelTest, ABlurNodeSpreadsTheScreenWithTheSeparableKernelOfItsWeights) {
    makeSharedTargets();  // 64 x 36, blur targets half that
    constexpr std::uint32_t kView = platform::gpufmt::B8G8R8A8_UNORM;
    auto texelAt = [&](vexa::CTexture* t, std::uint32_t x, std::uint32_t y) {
        platform::GpuSubresource* level = static_cast<platform::GpuTexture*>(t->body.resource)->subresource(0);
        return &level->bytes[y * level->rowPitch + x * 4];
    };
    vexa::CTexture* copy = brisal::QVSharedRenderTargets::screenCopy();
    ASSERT_NE(copy, nullptr);
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    for (std::uint32_t y = 0; y < 36; ++y)
        for (std::uint32_t x = 0; x < 64; ++x)
            ASSERT_TRUE(platform::gpuEncodeColor(kView, x == 21 && y == 11 ? white : black, texelAt(copy, x, y)));
    platform::GpuTextureDesc d;
    d.width = 64;
    d.height = 36;
    d.format = platform::gpufmt::R8G8B8A8_UNORM;
    d.bindFlags = platform::GpuBindRenderTarget;
    platform::GpuTexture* texture = nullptr;
    ASSERT_EQ(device_->gpu()->createTexture(d, nullptr, &texture), platform::GPU_OK);
    platform::GpuView* view = nullptr;
    ASSERT_EQ(device_->gpu()->createTargetView(texture, nullptr, &view), platform::GPU_OK);
    auto surface = std::make_unique<vexa::CRenderSurface>(view, 0);
    view->release();

    const auto vsCode = blob(testsupport::immediateVertexShaderInfo());
    const auto blurCode = vexa::GaussianBlurShaderCode();
    vexa::CVertexShader* vs = device_->CreateVertexShader(vsCode.data(), uint32_t(vsCode.size()));
    vexa::CPixelShader* blurPs = device_->CreatePixelShader(blurCode.data(), uint32_t(blurCode.size()));
    vexa::CConstantBuffer* blurVcb = device_->CreateConstantBuffer(32);
    vexa::CConstantBuffer* blurPcb = device_->CreateConstantBuffer(48);
    ASSERT_TRUE(vs && blurPs && blurVcb && blurPcb);
    // passes[0] blurs across ("GaussianBlurX"), passes[1] down ("GaussianBlurY").
    std::unique_ptr<BlurPassShader> passes[2];
    static const char* const kBlurNames[2] = {"GaussianBlurX", "GaussianBlurY"};
    for (int i = 0; i < 2; ++i) {
        passes[i] = std::make_unique<BlurPassShader>(dl_.get(), device_, i, vs, blurPs, blurVcb, blurPcb);
        brisal::QVShaderCoordinator::registerShaderName(kBlurNames[i], passes[i].get());
    }
    brisal::QVShaderCoordinator::setUpPassShaders();
    // A step of 1.5 on the 1280 x 720 screen spaces the taps one 32-wide
    // target texel across and one 18-row target texel down.
    ASSERT_TRUE(loadLayout("<root><node name=\"blur\" gaussian_blur_create=\"true\" gaussian_blur_param=\"1.5,2\"/>"
                           "</root>"));
    vexa::CRenderSurface* target = surface.get();
    dl_->ResetRenderStates();
    ASSERT_TRUE(dl_->PushRenderTargets(&target, nullptr, 1, true, vexa::kClearColor, 0xFF000000u, 1.0f, 0));
    db_->animate(0.0f);
    db_->render(false, false);
    dl_->PopRenderTargets(0);
    dl_->Present();
    // The weights the node's sigma gave, as both passes committed them.
    const float* w = brisal::QVSharedRenderTargets::blurShader(0)->weights();
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(passes[0]->weights()[i], w[i]);
    EXPECT_GT(w[0], w[1]);
    EXPECT_GT(w[3], 0.01f);
    EXPECT_EQ(passes[0]->commits, 1);
    EXPECT_EQ(passes[1]->commits, 1);
    EXPECT_FLOAT_EQ(passes[0]->screenInfo()[2], 1.0f / 32) << "one first-pass texel across";
    EXPECT_FLOAT_EQ(passes[1]->screenInfo()[3], 1.0f / 18) << "two copy rows down";
    auto weight = [&](int k) { return k > -4 && k < 4 ? w[k < 0 ? -k : k] : 0.0f; };
    auto red = [&](int pass, int x, int y) {
        float c[4] = {};
        platform::gpuDecodeColor(kView, texelAt(brisal::QVSharedRenderTargets::blur(pass), std::uint32_t(x),
                                                std::uint32_t(y)),
                                 c);
        return c[0];
    };
    // The blur targets are half the screen's size. The first pass blurs
    // down: it reads the copy's odd columns and, around each target row's
    // odd copy row, every second row; the second pass blurs the first
    // across, texel by texel. The dot at (21, 11) becomes the product of
    // the weights around (10, 5).
    int wrong = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 32; ++x) {
            const float first = x == 10 ? weight(5 - y) : 0.0f;
            const float second = weight(y - 5) * weight(x - 10);
            if ((std::fabs(red(0, x, y) - first) > 1.5f / 255 || std::fabs(red(1, x, y) - second) > 2.5f / 255) &&
                wrong++ < 4)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << red(0, x, y) << " / " << red(1, x, y)
                              << ", want " << first << " / " << second;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(red(1, 10, 5), red(1, 11, 5));
    EXPECT_GT(red(1, 10, 5), red(1, 10, 4));

    for (const char* name : kBlurNames) brisal::QVShaderCoordinator::registerShaderName(name, nullptr);
    brisal::QVShaderCoordinator::releaseShaders();
    brisal::QVPrimBase2D::setScreenBlurTexture(nullptr);
    dl_->SetVertexShader(nullptr);
    dl_->SetPixelShader(nullptr);
    dl_->SetVertexBuffer(0, nullptr, 0, 0);
    dl_->SetVertexDeclaration(nullptr);
    dl_->SetConstantBuffer(0, 0, nullptr);
    dl_->SetConstantBuffer(4, 0, nullptr);
    dl_->Present();
    db_.reset();
    passes[0].reset();
    passes[1].reset();
    blurPcb->Release();
    blurVcb->Release();
    blurPs->Release();
    vs->Release();
    surface.reset();
    texture->release();
}

}  // namespace
