// One sprite drawn through a shader of behaviour-tagged blobs on the
// headless rasteriser, compared pixel by pixel. (No texture header here: its
// lock-mode names clash with the buffer lock's.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/DeviceObjectsFixture.h"
#include "engine/shader/CShader.h"
#include "framework/prim/QVPrimBase2D.h"
#include "support/ImageDump.h"
#include "PrimParameterSet.h"

namespace {

constexpr int kWidth = 16, kHeight = 8;

// Binds the immediate vertex shader and the vertex-colour pixel shader; its
// commit writes the pixel-to-clip mapping, moved by the instance matrix's
// translation, and the material colour as the colour scale.
class BlobShader : public vexa::CShader {
public:
    BlobShader(vexa::CDisplayList* dl, vexa::CVertexShader* vs, vexa::CPixelShader* ps, vexa::CConstantBuffer* cb)
        : CShader(nullptr, 1), dl_(dl), vs_(vs), ps_(ps), cb_(cb) {
        const float white[4] = {1, 1, 1, 1};
        std::memcpy(own_.set->record(0)->value.f, white, sizeof white);
        parameterSet = own_.set;
    }
    bool Begin() override {
        dl_->SetVertexShader(vs_);
        dl_->SetPixelShader(ps_);
        return CShader::Begin();
    }
    void CommitChanges() override {
        float material[4];
        std::memcpy(material, own_.set->record(0)->value.f, sizeof material);
        const float* m = WorldMatrix(0);
        const float tx = m ? m[12] : 0.0f, ty = m ? m[13] : 0.0f;
        void* data = nullptr;
        cb_->Map(&data, 3);
        const float sx = 2.0f / kWidth, sy = -2.0f / kHeight;
        const float constants[8] = {sx, sy, -1.0f + tx * sx, 1.0f + ty * sy,
                                    material[0], material[1], material[2], material[3]};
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

class Prim2DPixelTest : public DeviceObjectsTest {};

TEST_F(Prim2DPixelTest, SpriteWithDropShadowHitsThePixels) {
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

    auto dl = std::make_unique<vexa::CDisplayList>(device_->gpu(), gpu_);
    vexa::DisplayListConfig config;
    config.threaded = false;
    config.singleContext = true;
    ASSERT_TRUE(dl->Create(config, vexa::StateConfig{}));
    brisal::QVPrimBase2D::initializeShared(device_);
    BlobShader shader(dl.get(), vs, ps, cb);
    vexa::CShader* shaders[4] = {nullptr, &shader, nullptr, nullptr};
    brisal::QVPrimBase2D::setShaders(shaders);
    brisal::QVPrimBase2D::lookUpShaderParameters();
    {
        brisal::QVPrimSprite2D sprite;
        const float pos[3] = {2, 1, 0}, size[2] = {6, 4};
        sprite.setRect(pos, size);
        sprite.setColor(0xFF00FFFFu);         // yellow vertices
        sprite.setMaterialColor(0xFFFFFFFFu);
        sprite.dropShadow = 1;

        vexa::CRenderSurface* target = surface.get();
        dl->ResetRenderStates();
        dl->SetBlendEnable(0, true);
        ASSERT_TRUE(dl->PushRenderTargets(&target, nullptr, 1, true, vexa::kClearColor, 0xFFFF0000u, 1.0f, 0));
        sprite.draw(dl.get());
        dl->PopRenderTargets(0);
        dl->Present();
    }
    const testsupport::RgbaImage image = testsupport::readTarget(*texture);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inSprite = x >= 2 && x < 8 && y >= 1 && y < 5;
            const bool inShadow = x >= 5 && x < 11 && y >= 4 && y < 8;
            // Blue background; the shadow is black at half alpha, 3 pixels
            // right and down; the sprite on top.
            std::uint8_t want[4] = {0, 0, 255, 255};
            if (inShadow) want[2] = 128, want[3] = 191;
            if (inSprite) want[0] = 255, want[1] = 255, want[2] = 0, want[3] = 255;
            const std::uint32_t got = image.at(std::uint32_t(x), std::uint32_t(y));
            bool ok = true;
            for (int c = 0; c < 4; ++c)
                ok = ok && std::abs(int((got >> (8 * c)) & 0xFF) - int(want[c])) <= 1;
            if (!ok && wrong++ < 4) ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got;
        }
    if (wrong) ADD_FAILURE() << testsupport::dumpPam(image, "prim2d_sprite");

    brisal::QVPrimBase2D::terminateShared();
    vexa::CShader* none[4] = {};
    brisal::QVPrimBase2D::setShaders(none);
    dl->SetVertexShader(nullptr);
    dl->SetPixelShader(nullptr);
    dl->SetVertexBuffer(0, nullptr, 0, 0);
    dl->SetVertexDeclaration(nullptr);
    dl->SetConstantBuffer(0, 0, nullptr);
    dl->Present();
    dl.reset();
    surface.reset();
    cb->Release();
    vs->Release();
    ps->Release();
    texture->release();
}

}  // namespace
