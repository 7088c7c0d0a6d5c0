// A synthetic font page drawn as text through a test shader on the headless
// rasteriser and compared pixel by pixel: 1280 x 720 units onto a 32 x 18
// target, 40 units a pixel, one font texel a pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CRenderSurface.h"
#include "framework/multilang/MLSetting.h"
#include "framework/prim/PrimParameterSet.h"
#include "game/ui/JFontManager.h"
#include "game/ui/JText.h"
#include "game/ui/UIDrawFixture.h"
#include "support/ImageDump.h"

namespace {

constexpr int kTargetWidth = 32, kTargetHeight = 18;
constexpr int kPixelLang = 3;

// Texture times vertex colour: layout units to clip space, moved by the
// instance matrix's translation.
class TextShader : public vexa::CShader {
public:
    TextShader(vexa::CDisplayList* dl, vexa::CVertexShader* vs, vexa::CPixelShader* ps,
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

class JTextPixelTest : public uidraw::UIDrawTest {};

TEST_F(JTextPixelTest, GlyphsAreCutFromThePageAndColouredByTheirTags) {
    // The page: "A" a 2 x 2 checker of ink and paper, "B" solid ink.
    vexa::CTexture* page = device_->CreateTexture2D(4, 2, 1, 0, 0);
    ASSERT_NE(page, nullptr);
    void* bits = nullptr;
    const std::uint32_t pitch = page->Lock(&bits, 0, vexa::kLockWrite);
    ASSERT_NE(pitch, 0u);
    const std::uint32_t texels[2][4] = {{0xFFFFFFFFu, 0x00FFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
                                        {0x00FFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<std::uint8_t*>(bits) + y * pitch, texels[y], 16);
    page->Unlock(0);
    textures_["MainFont00_HD1080_0.g1t"] = page;

    // The tag's characters are in the font too (tags are read from glyphs)
    // but never drawn.
    JFontGlyph glyphs[6] = {};
    const std::uint32_t codes[6] = {'0', 'A', 'B', '[', ']', 'f'};
    for (int i = 0; i < 6; ++i) glyphs[i].code = codes[i], glyphs[i].advance = 2;
    glyphs[1].width = 2, glyphs[1].height = 2;
    glyphs[2].x = 2, glyphs[2].width = 2, glyphs[2].height = 2;
    JFontTableSet set;
    set.mainFonts[0] = {4, 2, "MainFont00_HD1080_0.g1t", 6, glyphs};
    const int previousLang = MLSetting::getLangType();
    MLSetting::setLangType(kPixelLang);
    JFontManager::setTableSet(kPixelLang, &set);
    auto fonts = std::make_unique<JFontManager>();
    fonts->createFonts();
    fonts->reloadFonts();
    ASSERT_EQ(fonts->getFont(0)->getTexture(), page);

    platform::GpuTextureDesc d;
    d.width = kTargetWidth;
    d.height = kTargetHeight;
    d.format = platform::gpufmt::R8G8B8A8_UNORM;
    d.bindFlags = platform::GpuBindRenderTarget;
    platform::GpuTexture* target = nullptr;
    ASSERT_EQ(device_->gpu()->createTexture(d, nullptr, &target), platform::GPU_OK);
    platform::GpuView* view = nullptr;
    ASSERT_EQ(device_->gpu()->createTargetView(target, nullptr, &view), platform::GPU_OK);
    auto surface = std::make_unique<vexa::CRenderSurface>(view, 0);
    view->release();
    const auto vsCode = blob(testsupport::immediateVertexShaderInfo());
    const auto psCode = blob(testsupport::builtinPixelShaderInfo(3));
    vexa::CVertexShader* vs = device_->CreateVertexShader(vsCode.data(), uint32_t(vsCode.size()));
    vexa::CPixelShader* ps = device_->CreatePixelShader(psCode.data(), uint32_t(psCode.size()));
    vexa::CConstantBuffer* cb = device_->CreateConstantBuffer(32);
    ASSERT_TRUE(vs && ps && cb);
    TextShader shader(dl_.get(), vs, ps, cb);
    vexa::CShader* shaders[4] = {&shader, &shader, &shader, &shader};
    brisal::QVPrimBase2D::setShaders(shaders);
    brisal::QVPrimBase2D::lookUpShaderParameters();

    {
        // Glyph scale 40 (size 60 x 24 / 36): a texel is a pixel. The
        // Japanese line offset of -4 units is taken back by the matrix.
        JText text(0);
        text.setScale(60.0f);
        text.setColor(0xFF0000FFu);
        text.setText("A[00ff00ff]B");
        text.build();
        Matrix4 m = Matrix4::identity();
        m.m[3][0] = 400.0f;
        m.m[3][1] = 204.0f;
        text.setMatrix(m);

        vexa::CRenderSurface* targets = surface.get();
        dl_->ResetRenderStates();
        ASSERT_TRUE(
            dl_->PushRenderTargets(&targets, nullptr, 1, true, vexa::kClearColor, 0xFFFF0000u, 1.0f, 0));
        text.render(dl_.get());
        dl_->PopRenderTargets(0);
        dl_->Present();
    }

    const testsupport::RgbaImage image = testsupport::readTarget(*target);
    int wrong = 0;
    for (int y = 0; y < kTargetHeight; ++y)
        for (int x = 0; x < kTargetWidth; ++x) {
            std::uint32_t want = 0xFFFF0000u;  // the clear colour
            if ((x == 10 && y == 5) || (x == 11 && y == 6)) want = 0xFF0000FFu;
            if (x >= 12 && x < 14 && y >= 5 && y < 7) want = 0xFF00FF00u;
            const std::uint32_t got = image.at(std::uint32_t(x), std::uint32_t(y));
            bool ok = true;
            for (int c = 0; c < 3; ++c)
                ok = ok && std::abs(int((got >> (8 * c)) & 0xFF) - int((want >> (8 * c)) & 0xFF)) <= 1;
            if (!ok && wrong++ < 4) ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got;
        }
    if (wrong) ADD_FAILURE() << testsupport::dumpPam(image, "jtext_font");

    vexa::CShader* none[4] = {};
    brisal::QVPrimBase2D::setShaders(none);
    dl_->SetVertexShader(nullptr);
    dl_->SetPixelShader(nullptr);
    dl_->SetVertexBuffer(0, nullptr, 0, 0);
    dl_->SetVertexDeclaration(nullptr);
    dl_->SetConstantBuffer(0, 0, nullptr);
    dl_->SetTexture(0, 0, nullptr);
    dl_->Present();
    fonts.reset();
    JFontManager::setTableSet(kPixelLang, nullptr);
    MLSetting::setLangType(previousLang);
    surface.reset();
    cb->Release();
    vs->Release();
    ps->Release();
    target->release();
}

}  // namespace
