// A small layout read, drawn by the layout database through a test shader on
// the headless rasteriser and compared pixel by pixel: 1280 x 720 layout
// units onto a 32 x 18 target, 40 units a pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CRenderSurface.h"
#include "game/ui/UIDrawFixture.h"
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
        for (const char* p : brisal::QVPrimBase2D::kParameterNames) AddParameter(p);
    }
    bool Begin() override {
        dl_->SetVertexShader(vs_);
        dl_->SetPixelShader(ps_);
        return CShader::Begin();
    }
    void CommitChanges() override {
        float material[4] = {1, 1, 1, 1};
        if (const auto* w = ParameterWords(0); w && w->size() == 4) std::memcpy(material, w->data(), 16);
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

}  // namespace
