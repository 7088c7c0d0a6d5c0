#include <cmath>

#include "ShaderClassRig.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector.h"
#include "engine/shaders/CAlbedoRetouchAccessory.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;

class AlbedoRetouchTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        CAlbedoRetouchAccessoryCreator::Register();
    }
    void TearDown() override {
        drop();
        CAlbedoRetouchParameter::SetDefault(nullptr);
        ShaderClassRig::TearDown();
    }
    CShader* build(std::vector<std::pair<std::string, std::uint32_t>> properties) {
        RigProgram p;
        p.constants = {{"alrPrms", 5, 5}, {"alrLtDir", 3, 3}};
        p.accessories = {{"AlbedoRetouch", 0, std::move(properties)}};
        p.samplerLists = {{0, {{6, 0, 2, 0, "texRt"}}}};
        return make<CShader>(p);
    }
    std::vector<float> row(const char* name, std::uint32_t e, std::uint32_t n) {
        std::vector<float> out;
        for (std::uint32_t k = 0; k < n; ++k) out.push_back(asFloat(images[1][offsets.at(name) / 4 + 4 * e + k]));
        return out;
    }
};

TEST(LightDirectionFromAngles, PointsFromTheLightToTheOrigin) {
    struct Case {
        float h, v, want[3];
    } cases[] = {{0, 0, {0, 0, -1}}, {90, 0, {-1, 0, 0}}, {0, 90, {0, -1, 0}}, {180, 45, {0, -0.70710677f, 0.70710677f}}};
    for (const Case& c : cases) {
        float d[4];
        ShaderClass::LightDirection(d, c.h, c.v);
        EXPECT_TRUE(Near(std::vector<float>(d, d + 3), std::vector<float>(c.want, c.want + 3))) << c.h << " " << c.v;
        EXPECT_EQ(d[3], 0.0f);
    }
}

TEST_F(AlbedoRetouchTest, DefaultObjectPacksTheRetouchValuesAndTurnsTheLights) {
    CAlbedoRetouchParameter* p = CAlbedoRetouchParameter::Create(&heap);
    ASSERT_NE(p, nullptr);
    std::uint32_t bits;
    std::memcpy(&bits, &p->retouch[0], 4);
    EXPECT_EQ(bits, 0x40AAAAA4u);
    EXPECT_EQ(p->reference.horizontal, 180.0f);
    CAlbedoRetouchParameter::SetDefault(p);
    // A camera at (0, 0, 10) looking at the origin: the view is a pure
    // translation, so view-space lights are the world ones.
    S_SHADER_CAMERA camera;
    Vector3 eye{0, 0, 10}, at{0, 0, 0}, up{0, 1, 0};
    Matrix4 view;
    MatrixLookAtRH(&view, &eye, &at, &up);
    std::memcpy(camera.view, view.m, 64);
    S_SHADER_ENVIRONMENT env;
    env.camera = &camera;
    ctx->SetEnvironment(&env);
    struct Case {
        std::uint32_t overpaint;
        bool thirdTurned;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        ASSERT_NE(build({{"OverpaintType", c.overpaint}}), nullptr);
        EXPECT_EQ(p->GetRefCount(), 3) << "the accessory holds the default";
        shader->pixelTextures[2] = bodyOf(rigTexture());
        beginAndCommit();
        EXPECT_TRUE(Near(row("alrPrms", 0, 4), {5.33333f, 5.33333f, 25.6f, 25.6f}));
        EXPECT_TRUE(Near(row("alrPrms", 1, 4), {-0.5f, 0.833333f, -12.0f, -7.2f}));
        EXPECT_TRUE(Near(row("alrPrms", 2, 4), {0.5f, 0.5f, 0.5f, 1}));
        EXPECT_TRUE(Near(row("alrPrms", 3, 4), {1, 1, 1, 0}));
        EXPECT_TRUE(Near(row("alrPrms", 4, 4), {1, 1, 1, 10}));
        float d[4];
        ShaderClass::LightDirection(d, -63.4f, 24.1f);
        EXPECT_TRUE(Near(row("alrLtDir", 0, 3), {-d[0], -d[1], -d[2]}));
        // Light 3 from angles (0, 0): direction (0, 0, -1), turned: (0, 0, 1).
        EXPECT_TRUE(Near(row("alrLtDir", 2, 3), {0, 0, 1})) << c.overpaint;
        auto* a = static_cast<CAlbedoRetouchAccessory*>(shader->FindAccessory("AlbedoRetouch"));
        EXPECT_EQ(a->lightDirections[2][2], 1.0f);
        EXPECT_EQ(shader->pixelTextures[2], 0u) << "the null handle is placed too";
        shader->End();
        // Unchanged values: the packed values are not marked again.
        std::int32_t i = -1;
        shader->FindParameterSet("alrPrms", &i);
        ASSERT_FALSE(ShaderClass::IsDirty(shader->parameterSet, std::uint32_t(i)));
        shader->CommitChanges();
        EXPECT_FALSE(ShaderClass::IsDirty(shader->parameterSet, std::uint32_t(i))) << "no element is marked again";
        drop();
    }
    // Angle mode: the light follows its angles plus the reference.
    p->angleMode[0] = 1;
    ASSERT_NE(build({}), nullptr);
    beginAndCommit();
    float d0[4];
    ShaderClass::LightDirection(d0, -63.4f + 180.0f, 24.1f - 0.0f);
    EXPECT_TRUE(Near(row("alrLtDir", 0, 3), {-d0[0], -d0[1], -d0[2]}));
    shader->End();
    drop();
    CAlbedoRetouchParameter::SetDefault(nullptr);
    EXPECT_EQ(p->GetRefCount(), 1);
    p->Release();
}

TEST_F(AlbedoRetouchTest, WithoutAnObjectOnlyTheTextureIsPlaced) {
    ASSERT_NE(build({}), nullptr);
    const std::uint64_t texture = bodyOf(rigTexture());
    shader->SetTextureByKind(6, texture, nullptr);
    beginAndCommit();
    EXPECT_EQ(shader->pixelTextures[2], texture);
    EXPECT_TRUE(Near(row("alrLtDir", 2, 3), {0, 0, 1}));
    EXPECT_TRUE(Near(row("alrPrms", 0, 4), {0, 0, 0, 0}));
    shader->End();
}

}  // namespace
