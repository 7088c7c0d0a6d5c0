#include <cmath>

#include "ShaderClassRig.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CCamera.h"
#include "engine/shaders/CWaterShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;
namespace WaterP = waterparam;

RigProgram waterProgram() {
    RigProgram p;
    p.constants = {{"wtCol0"}, {"wtCol1"}, {"wtCol2"}, {"wtFad"}, {"wtFDif"}, {"wtFAmb"}, {"wtF0"},
                   {"wtF1"},   {"wtW2T", 3, 3}, {"wtW2E", 3, 3}, {"wtAmp"}, {"wtRGBS"}};
    p.keyWords = 4;
    p.keys = {{0, 0, 4, 0}, {0, 1, 4, 0}, {0, 0, 4, 1}};
    // One pixel sampler: the water textures start at slot 1.
    p.samplerLists.push_back({0, {{3, 0, 0, 0, "normalMap"}}});
    return p;
}

class WaterShaderTest : public ShaderClassRig {
protected:
    void scene(float depth, bool lights) {
        const float diffuse[4] = {0.5f, 0.4f, 0.3f, 0.5f};
        PSet::SetFloat4(ctx->sets[kSlotMaterial], ctxparam::cDiff, diffuse);
        env.lightCounts[0] = lights ? 1 : 0;
        env.lights[0] = directional;
        env.lightCounts[3] = lights ? 1 : 0;
        env.lights[3] = hemisphere;
        const float amb[4] = {0.2f, 0.3f, 0.4f, 1.0f};
        std::copy(amb, amb + 4, env.ambient);
        camera.eye[1] = 1.0f;
        camera.eye[2] = 1.0f;
        env.camera = &camera;
        ctx->SetEnvironment(&env);
        PSet::SetFloat(shader->parameterSet, WaterP::wtDep, depth);
    }
    float directional[8] = {0.6f, -0.8f, 0, 0, 1.0f, 0.5f, 0.25f, 0};
    float hemisphere[12] = {0, 1, 0, 0, 0.1f, 0.1f, 0.1f, 0, 0.05f, 0.05f, 0.05f, 0};
    S_SHADER_ENVIRONMENT env;
    S_SHADER_CAMERA camera;
};

TEST_F(WaterShaderTest, InitialisationSetsDefaultsAndAttachesTheDepthRange) {
    auto* s = make<CStreamWaterShader>(waterProgram());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(value(WaterP::wtAmp, 1), std::vector<float>{0.1f});
    EXPECT_EQ(value(WaterP::wtRfIdx), (std::vector<float>{1.33299f, 1.33299f, 1.33299f, 1.0f}));
    EXPECT_EQ(value(WaterP::wtDep, 1), std::vector<float>{1.0f});
    EXPECT_EQ(value(WaterP::wtRfCol, 3), (std::vector<float>{1, 1, 1}));
    ASSERT_NE(s->depthRange, nullptr);
    EXPECT_EQ(s->accessorySets[0], s->depthRange);
    EXPECT_EQ(s->rgbScale, 1.0f);
    // wtW2E is the identity's first three rows.
    EXPECT_EQ(value(WaterP::wtW2E, 12), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
}

TEST_F(WaterShaderTest, OpticsAndFresnelConstantsPerMode) {
    struct Case {
        const char* name;
        std::uint32_t mode;
        float depth;
        bool lights;
        std::vector<float> col0, col1, col2, fad;
    };
    const Case cases[] = {
        {"simple", 0, 2.0f, true,
         {0.55578276f, 0.25230566f, 0.11660268f, 0},
         {0.047917598f, 0.057728823f, 0.057805126f, 1},
         {0.02178895f, 0.026332007f, 0.026394146f, -0.88782562f},
         {-0.50531507f, -0.50332191f, -0.50265753f, 1.25f}},
        {"full", 1, 2.0f, true,
         {0.55578276f, 0.25230566f, 0.11660268f, 0},
         {0.081800457f, 0.098549265f, 0.098679522f, 0},
         {0.66790011f, 0.377492f, 0.23873112f, 0},
         {-0.25265754f, -0.25166096f, -0.25132876f, 1.25f}},
        // No depth and no light: pure-water extinction, no scattering,
        // and the sun below the horizon.
        {"dark", 0, 0.0f, false, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, -0.8267001f}, {0, 0, 0, 10000.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(make<CCalmWaterShader>(waterProgram()), nullptr);
        scene(c.depth, c.lights);
        PSet::SetFloat4(shader->parameterSet, WaterP::wtRfIdx, std::vector<float>{1.4f, 1.4f, 1.4f, 1.0f}.data());
        ASSERT_TRUE(ShaderClass::SetKeyWord(shader, 1, c.mode));
        beginAndCommit();
        EXPECT_EQ(keyWord(1, false), c.mode);
        EXPECT_TRUE(Near(uploaded("wtCol0"), c.col0));
        EXPECT_TRUE(Near(uploaded("wtCol1"), c.col1));
        EXPECT_TRUE(Near(uploaded("wtCol2"), c.col2));
        EXPECT_TRUE(Near(uploaded("wtFad"), c.fad));
        const float r2 = 1.0f / 36.0f, w0 = c.mode ? 3.0f / 4.2f : 1.0f;
        EXPECT_TRUE(Near(uploaded("wtF0"), {r2, r2, r2, w0}));
        EXPECT_TRUE(Near(uploaded("wtF1"), {1 - r2, 1 - r2, 1 - r2, 1 - w0}));
        if (c.mode) {
            EXPECT_TRUE(Near(uploaded("wtFDif", 3), {-0.26511125f, -0.5812735f, -1.0337857f}));
            EXPECT_TRUE(Near(uploaded("wtFAmb", 3), {-3.0294515f, -1.937529f, -1.274564f}));
        }
        EXPECT_TRUE(Near(uploaded("wtAmp", 1), {0.1f}));
        // Unchanged inputs upload nothing the next time; a changed light does.
        forget();
        commit();
        EXPECT_FALSE(wasWritten("wtCol0"));
        if (c.lights) {
            directional[4] = 2.0f;
            commit();
            EXPECT_TRUE(wasWritten("wtCol0"));
            directional[4] = 1.0f;
        }
        shader->End();
        drop();
    }
}

TEST_F(WaterShaderTest, UnitRefractionIndexGivesNoReflectance) {
    ASSERT_NE(make<CCalmWaterShader>(waterProgram()), nullptr);
    scene(1.0f, true);
    PSet::SetFloat4(shader->parameterSet, WaterP::wtRfIdx, std::vector<float>{1, 1, 1, 1}.data());
    PSet::SetFloat3(shader->parameterSet, WaterP::wtRfCol, std::vector<float>{0.5f, 0.25f, 1}.data());
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("wtF0"), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(uploaded("wtF1"), {0.5f, 0.25f, 1, 0}));
    shader->End();
}

TEST_F(WaterShaderTest, OpaqueDiffuseIsCappedBelowOne) {
    // cDiff.w of 1 or more behaves as 0.9999 (a finite extinction).
    for (float w : {0.9999f, 1.0f, 5.0f}) {
        ASSERT_NE(make<CCalmWaterShader>(waterProgram()), nullptr);
        scene(1.0f, true);
        const float diffuse[4] = {0.5f, 0.4f, 0.3f, w};
        PSet::SetFloat4(ctx->sets[kSlotMaterial], ctxparam::cDiff, diffuse);
        beginAndCommit();
        const float k = -0.5f * std::log(1.0f - 0.9999f);
        EXPECT_TRUE(Near(uploaded("wtFad", 1), {-1.442695f * (k + 0.001842068f)}, 1e-4f)) << w;
        shader->End();
        drop();
    }
}

TEST_F(WaterShaderTest, ScrollingPhasesFollowTheTimer) {
    const float timer[4] = {10.5f, 3.0f, 3600.0f, 0.0f};
    ASSERT_NE(make<CStreamWaterShader>(waterProgram()), nullptr);
    PSet::SetFloat4(ctx->sets[kSlotSystem], ctxparam::vTimer, timer);
    PSet::SetFloat4(shader->parameterSet, WaterP::Class1, std::vector<float>{2, 3, 0.25f, -0.1f}.data());
    beginAndCommit();
    // q = 0.25: a = frac(900) = 0, phase = frac(2.625) = 0.625; q = -0.1:
    // a = frac(-360) = 0, phase = frac(-1.05) = -0.05.
    EXPECT_TRUE(Near(value(WaterP::Class0), {2, 3, 0.625f, -0.05f}));
    shader->End();
    drop();

    ASSERT_NE(make<CCalmWaterShader2>(waterProgram()), nullptr);
    PSet::SetFloat4(ctx->sets[kSlotSystem], ctxparam::vTimer, timer);
    PSet::SetFloat2(shader->parameterSet, WaterP::Class1, std::vector<float>{0.0f, 4.0f}.data());
    beginAndCommit();
    // iy = 0.25 as above; ix for a zero x is 0.001.
    EXPECT_TRUE(Near(value(WaterP::Class0), {0.001f, 0.625f, -0.625f, 0}));
    shader->End();
}

TEST_F(WaterShaderTest, FlipBookFramesComeFromTheTimer) {
    auto* s = make<CCalmWaterShader>(waterProgram());
    ASSERT_NE(s, nullptr);
    auto* book = new CWaterTextureList();
    book->textures = {0x1000, 0x2000, 0x3000, 0x4000};
    s->SetFlipBook(book, 0.5f);
    book->Release();
    const float timer[4] = {1.5f, 0.0f, 3600.0f, 0.0f};  // f = 0.75: frame 3
    PSet::SetFloat4(ctx->sets[kSlotSystem], ctxparam::vTimer, timer);
    EXPECT_EQ(s->CurrentFrameTexture(), 0x4000u);
    const float later[4] = {2.5f, 0.0f, 3600.0f, 0.0f};  // f = frac(1.25): frame 1
    PSet::SetFloat4(ctx->sets[kSlotSystem], ctxparam::vTimer, later);
    EXPECT_EQ(s->CurrentFrameTexture(), 0x2000u);
    // Beyond the list (a negative phase) no texture is chosen.
    const float negative[4] = {-1.5f, 0.0f, 3600.0f, 0.0f};
    PSet::SetFloat4(ctx->sets[kSlotSystem], ctxparam::vTimer, negative);
    EXPECT_EQ(s->CurrentFrameTexture(), 0u);
    s->SetFlipBook(nullptr, 0.0f);
    EXPECT_EQ(s->CurrentFrameTexture(), 0u);
}

TEST_F(WaterShaderTest, SurfaceMaterialSetsScaleAndKeyWords) {
    auto* s = make<CCalmWaterShader>(waterProgram());
    ASSERT_NE(s, nullptr);
    // A material entry: RGB scale 2 and surface variant 7; without a list
    // the entry's values stay.
    const std::uint32_t entries[8] = {0, 0, 0, 0, bits(2.0f), 7, 0, 0};
    S_WATER_MATERIAL material;
    material.entries = entries;
    material.entryCount = 2;
    s->SetSurfaceTextureFromMaterial(material, 1);
    EXPECT_EQ(s->rgbScale, 2.0f);
    EXPECT_EQ(keyWord(3), 1u);
    EXPECT_EQ(keyWord(0), 7u);
    // With a list the texture's own scale replaces it: a texture without
    // the property has scale 1 and clears word 3.
    CTexture* texture = device_->CreateTexture2D(4, 4, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    auto* list = new CWaterTextureList();
    list->textures = {0, reinterpret_cast<std::uint64_t>(&texture->body)};
    material.list = list;
    s->SetSurfaceTextureFromMaterial(material, 1);
    EXPECT_EQ(s->rgbScale, 1.0f);
    EXPECT_EQ(keyWord(3), 0u);
    EXPECT_EQ(s->surfaceView, list->textures[1]);
    EXPECT_EQ(list->GetRefCount(), 2) << "the list is the surface holder";
    // An index past the list leaves no surface texture.
    s->SetSurfaceTextureFromList(list, 5);
    EXPECT_EQ(s->surfaceView, 0u);
    s->SetSurfaceTextureFromList(nullptr, 0);
    EXPECT_EQ(list->GetRefCount(), 1);
    list->Release();
    texture->Release();
}

TEST(WaterCameras, MirroredAndRefractedEyes) {
    CCamera source;
    source.Set(Vector4{1, 5, 2, 1}, Vector4{1, 1, 6, 1}, Vector4{0, 1, 0, 0}, 0.25f, 0.8f, 0.5f, 100.0f, 1.5f, 1.0f);
    const float plane[4] = {0, 1, 0, -2};  // y = 2
    struct Case {
        const char* name;
        void (*build)(CCamera*, const CCamera&, const float*, float);
        float eyeY, atY, roll;
    };
    const Case cases[] = {
        {"reflection", CWaterShaderBase::SetReflectionCamera, -1.0f, 3.0f, -0.25f},
        {"reflection at height",
         [](CCamera* o, const CCamera& c, const float*, float s) { CWaterShaderBase::SetReflectionCameraAtHeight(o, c, 2.0f, s); },
         -1.0f, 3.0f, -0.25f},
        // Moved along the normal by (plane . p) x 0.33299005.
        {"refraction", CWaterShaderBase::SetRefractionCamera, 5.0f + 3.0f * 0.33299005f, 1.0f - 0.33299005f, 0.25f},
        {"refraction at height",
         [](CCamera* o, const CCamera& c, const float*, float s) { CWaterShaderBase::SetRefractionCameraAtHeight(o, c, 2.0f, s); },
         3.0f * 1.33299f + 2.0f, -1.33299f + 2.0f, 0.25f},
    };
    for (const Case& c : cases) {
        CCamera out;
        c.build(&out, source, plane, 0.5f);
        EXPECT_NEAR(out.eye.y, c.eyeY, 1e-5f) << c.name;
        EXPECT_NEAR(out.at.y, c.atY, 1e-5f) << c.name;
        EXPECT_EQ(out.eye.x, 1.0f) << c.name;
        EXPECT_EQ(out.roll, c.roll) << c.name;
        EXPECT_EQ(out.fovY, 0.4f) << c.name;
        EXPECT_EQ(out.farClip, 100.0f) << c.name;
    }
}

}  // namespace
