// Boot step 0 with test textures and shaders: parameter textures bound by
// name to the type-0 shaders, the three fixed textures by sampler slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/resource/QVTexture.h"
#include "framework/resource/ResourceTestSupport.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "game/data/XmlLoader.h"
#include "platform/DebugOutput.h"

namespace {

using brisal::QVShaderCoordinator;

// A texture file's text is its image count and the sampling state of every
// image ("2 10"); "FAIL" gives no object.
vexa::CResource* readTexture(vexa::IInputStream* stream, const brisal::ResourceReadArgs&) {
    const std::string text = restest::readAll(stream);
    if (text.rfind("FAIL", 0) == 0) return nullptr;
    int count = 0;
    unsigned state = 0;
    std::sscanf(text.c_str(), "%d %u", &count, &state);
    std::vector<vexa::CTexture*> images;
    for (int i = 0; i < count; ++i) {
        auto* image = new vexa::CTexture(nullptr, nullptr, nullptr, nullptr, 4, 4, 0, 1, false, false, 0);
        image->body.sampling = std::uint16_t(state);
        images.push_back(image);
    }
    return brisal::QVTexture::create(std::move(images));
}

struct Shaders {
    std::vector<vexa::CShader> all;
    Shaders() : all(172, vexa::CShader(nullptr)) {}
};
Shaders* g_shaders = nullptr;

// Rows 0 and 1 of type 0, 2 of type 8, 3 of type 14, 171 of type 5; the
// outline shaders are two more.
bool createTestShaders(const char* path) {
    if (std::string(path) != "Saves/shader/shader.xml") return false;
    for (int i = 0; i < 172; ++i) {
        const int type = i < 2 ? 0 : i == 2 ? 8 : i == 3 ? 14 : i == 171 ? 5 : 99;
        QVShaderCoordinator::addShader(type, i < 4 || i == 171 ? &g_shaders->all[std::size_t(i)] : nullptr);
    }
    return true;
}

class ShaderParamStepTest : public restest::ResourceFixture {
protected:
    Shaders shaders;
    vexa::CShader outline{nullptr};
    vexa::CShader outlineC{nullptr};
    platform::DebugCapture capture;
    static inline ShaderParamStepTest* self = nullptr;

    void SetUp() override {
        restest::ResourceFixture::SetUp();
        g_shaders = &shaders;
        self = this;
        brisal::setResourceReader(brisal::ResourceReaderKind::Texture, &readTexture);
        installCreator();
        XmlLoader::setQuitCheck([] { return false; });
        XmlLoader::resetShaderParamForTest();
        writeRes("Shader/texture/Dediviz_Chara_outline.g1t", "1 10");
        writeRes("Shader/texture/Dediviz_Chara_rmp.g1t", "2 65535");
        writeRes("Shader/texture/Dediviz_Hair_Highlight.g1t", "0");
    }
    void TearDown() override {
        XmlLoader::resetShaderParamForTest();
        XmlLoader::setQuitCheck(nullptr);
        QVShaderCoordinator::setShaderCreator(nullptr);
        QVShaderCoordinator::initialize();
        brisal::setResourceReader(brisal::ResourceReaderKind::Texture, nullptr);
        restest::ResourceFixture::TearDown();
    }
    static void installCreator() {
        QVShaderCoordinator::setShaderCreator([](const char* path) {
            if (!createTestShaders(path)) return false;
            QVShaderCoordinator::setOutlineShaders(&self->outline, &self->outlineC);
            return true;
        });
    }
    void params(int rows) {
        std::string text = "<root>";
        for (int i = 0; i < rows; ++i)
            text += "<row Name=\"p" + std::to_string(i) + "\" TexFile=\"tex/p" + std::to_string(i) + ".g1t\"/>";
        sys.tmp.write("Saves/shader/chara_shader_param.xml", text + "</root>");
        for (int i = 0; i < rows; ++i) writeRes("tex/p" + std::to_string(i) + ".g1t", "1 0");
    }
    static brisal::QVTexture* slot(int s) {
        brisal::QVResourceNode* node = XmlLoader::getShaderParamTexture(s);
        return node ? dynamic_cast<brisal::QVTexture*>(node->getData()) : nullptr;
    }
    static const vexa::CShader::SlotTexture* binding(const vexa::CShader& shader, std::uint32_t s) {
        for (const auto& b : shader.slotTextures)
            if (b.slot == s) return &b;
        return nullptr;
    }
};

TEST_F(ShaderParamStepTest, BindsParameterTexturesByNameAndFixedTexturesBySlot) {
    params(2);
    ASSERT_TRUE(XmlLoader::loadShaderParam()) << capture.text();
    for (int s = 0; s < 5; ++s) EXPECT_NE(slot(s), nullptr) << s;
    EXPECT_EQ(XmlLoader::getShaderParamTexture(5), nullptr);

    // The type-0 shaders get the parameter textures by name, nothing by slot.
    for (int i : {0, 1}) {
        const vexa::CShader& s = shaders.all[std::size_t(i)];
        ASSERT_EQ(s.namedTextures.size(), 2u);
        EXPECT_EQ(s.namedTextures[1].name, "p1");
        EXPECT_EQ(s.namedTextures[1].texture, slot(1));
        EXPECT_TRUE(s.slotTextures.empty());
    }
    EXPECT_TRUE(shaders.all[2].namedTextures.empty());

    // Outline texture: slot 128 of the two outline shaders only.
    for (const vexa::CShader* s : {&outline, &outlineC}) {
        const auto* b = binding(*s, 128);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->texture, slot(2));
        EXPECT_EQ(b->image, slot(2)->getFirstImage());
        EXPECT_EQ(binding(*s, 16), nullptr);
    }
    // Ramp and hair highlight: slots 16 and 45 of types 8 and 14 and row 171.
    for (int i : {2, 3, 171}) {
        const vexa::CShader& s = shaders.all[std::size_t(i)];
        ASSERT_NE(binding(s, 16), nullptr) << i;
        EXPECT_EQ(binding(s, 16)->texture, slot(3));
        ASSERT_NE(binding(s, 45), nullptr) << i;
        EXPECT_EQ(binding(s, 45)->image, nullptr);  // a texture without images
        EXPECT_EQ(binding(s, 128), nullptr);
    }
    EXPECT_EQ(binding(shaders.all[0], 16), nullptr);

    // Sampler flags: bits 0 and 2 set, 1 and 3 cleared, the rest kept.
    EXPECT_EQ(slot(2)->getFirstImage()->body.sampling, 0x5);
    for (vexa::CTexture* image : slot(3)->getImages()) EXPECT_EQ(image->body.sampling, 0xFFF5);
    EXPECT_EQ(slot(0)->getFirstImage()->body.sampling, 0);  // parameter textures keep theirs

    // A second run is inert.
    brisal::QVResourceNode* first = XmlLoader::getShaderParamTexture(0);
    EXPECT_TRUE(XmlLoader::loadShaderParam());
    EXPECT_EQ(XmlLoader::getShaderParamTexture(0), first);
    EXPECT_EQ(shaders.all[0].namedTextures.size(), 2u);
    EXPECT_EQ(outline.slotTextures.size(), 1u);
}

TEST_F(ShaderParamStepTest, FixedTexturesFollowTheRowsWithinSixteenSlots) {
    params(0);
    ASSERT_TRUE(XmlLoader::loadShaderParam());
    for (int s = 0; s < 3; ++s) EXPECT_NE(slot(s), nullptr) << s;
    EXPECT_EQ(binding(outline, 128)->texture, slot(0));

    XmlLoader::resetShaderParamForTest();
    QVShaderCoordinator::initialize();
    params(15);
    capture.clear();
    ASSERT_TRUE(XmlLoader::loadShaderParam());
    EXPECT_NE(capture.text().find("SUPER WARNING"), std::string::npos) << capture.text();
    EXPECT_EQ(shaders.all[0].namedTextures.size(), 13u);
    EXPECT_EQ(binding(outline, 128)->texture, slot(13));
    EXPECT_EQ(binding(shaders.all[2], 45)->texture, slot(15));
}

TEST_F(ShaderParamStepTest, FailuresEndTheStepWithFalse) {
    const char* cases[] = {"no parameter file", "no shader creator", "a parameter texture that cannot be read",
                           "a fixed texture that ends without a texture"};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(cases[c]);
        XmlLoader::resetShaderParamForTest();
        QVShaderCoordinator::initialize();
        if (c > 0) params(1);
        if (c == 1) QVShaderCoordinator::setShaderCreator(nullptr);
        if (c == 2) writeRes("tex/p0.g1t", "FAIL");
        if (c == 3) writeRes("Shader/texture/Dediviz_Hair_Highlight.g1t", "FAIL");
        EXPECT_FALSE(XmlLoader::loadShaderParam());
        // It ran: a second call does not try again.
        EXPECT_TRUE(XmlLoader::loadShaderParam());
        if (c == 1) installCreator();
    }
}

}  // namespace
