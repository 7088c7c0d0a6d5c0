// The terrain shaders as the terrain object drives them through the
// terrain interface: pass, data, per-patch format, transform, colour and
// material, then the draw; End puts the device back.
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderStageLayout.h"
#include "engine/shaders/ShaderClassRig.h"
#include "engine/shaders/ShaderClassUtil.h"
#include "framework/shader/QVTerrainShader.h"
#include "platform/DebugOutput.h"

namespace {

using namespace shaderrig;
using vexa::CBlendMapTerrainShader;
using vexa::S_TERRAIN_LAYER;
using vexa::S_TERRAIN_MATERIAL;

// Variants by key word 0: 0 class 0x1000 (three layers), 1 the pass-0
// variant, 2 a detail variant (0x9000) whose far form is variant 0.
RigProgram terrainProgram(const std::string& name = "terrain/blend") {
    RigProgram p;
    p.fullName = name;
    p.constants = {{"vTerrainPatch"}, {"vTerrainPatchColor"}, {"vTerrainLayer01"}, {"vTerrainLayer2"},
                   {"vTerrainLayerPairs"}, {"atColor"}, {"vTerrainShadow"}, {"fTerrainShadowSamples"},
                   {"vTerrainShadowScale"}, {"vTerrainShadowFade"}};
    p.keyWords = 1;
    p.keys = {{0x1000}, {0x10000000}, {0x9000}};
    p.samplerLists.push_back({0,
                              {{128, 0, 1, 0, "layer0"},
                               {129, 0, 2, 0, "layer1"},
                               {130, 0, 3, 0, "layer2"},
                               {3, 0, 4, 0, "normal0"},
                               {131, 0, 6, 0, "base"}}});
    p.contentVersion[0] = '2';
    return p;
}

class TerrainShadersTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        colours = vexa::CTerrainTextureList::Create(3);
        for (std::uint32_t i = 0; i < 3; ++i) colours->textures[i] = rigTexture();
        for (std::uint32_t i = 0; i < 4; ++i) {
            layers[i] = {};
            layers[i].colourIndex = std::uint16_t(i);
            layers[i].normalIndex = 2;
            layers[i].a = float(i + 1);
            layers[i].b = float(10 * (i + 1));
            pairs[i] = {float(100 + i), float(200 + i)};
        }
        layers[0].flags = S_TERRAIN_LAYER::kHasNormal;
        layers[2].colourIndex = 9;  // outside the colour list
    }
    void TearDown() override {
        colours->Release();
        ShaderClassRig::TearDown();
    }
    // A whole patch drawn the way the terrain object draws it.
    void drawPatch(CBlendMapTerrainShader* s, const S_TERRAIN_MATERIAL& material, std::uint32_t kind = 0) {
        vexa::ITerrainRenderer* terrain = s;
        ASSERT_TRUE(s->Begin());
        terrain->BeginPass(ctx.get(), kind);
        terrain->SetTerrainData(colours, layers, pairs);
        vexa::S_TERRAIN_PATCH_FORMAT format{};
        terrain->SetVertexFormat(&format);
        vexa::S_TERRAIN_PATCH patch{};
        patch.p[0] = 2.0f;
        patch.p[1] = 3.0f;
        terrain->SetPatchTransform(&patch, Matrix4::identity(), 0.5f, distance);
        const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        terrain->SetPatchColor(colour, 7);
        const vexa::S_TERRAIN_BLEND blend{};
        terrain->SetMaterial(&material, &blend);
        record([&] {
            ASSERT_TRUE(s->BeginPass(0u));
            s->CommitChanges();
        });
        s->EndPass();
    }
    vexa::CTerrainTextureList* colours = nullptr;
    S_TERRAIN_LAYER layers[4];
    vexa::S_TERRAIN_LAYER_PAIR pairs[4];
    float distance = 0.0f;
};

TEST_F(TerrainShadersTest, APatchBindsItsLayersAndEndRestoresTheDevice) {
    auto* s = make<brisal::QVTerrainShader>(terrainProgram());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(value(vexa::CBlendMapTerrainShader::kOwnParameterCount, 4), (std::vector<float>{1, 1, 1, 1}))
        << "atColor starts white";
    list->SetAlphaTestEnable(false);
    list->SetBlendEnable(0, false);
    list->SetBlendState(0x554400);
    list->SetDepthWrite(true);
    const auto before = list->fixedStates();

    const S_TERRAIN_MATERIAL material{0, 0, 0, 3, {0, 1, 2}};
    drawPatch(s, material, 1);
    // Pass kind 1 draws additively with the alpha test on.
    EXPECT_TRUE(list->fixedStates().blendEnable[0]);
    EXPECT_TRUE(list->fixedStates().alphaTestEnable);
    EXPECT_EQ(list->blendValue(0), 0x111100u);
    EXPECT_EQ(s->selectorIndex[6], 0u) << "the material's own variant";
    EXPECT_EQ(s->pixelTextures[1], bodyOf(colours->textures[0]));
    EXPECT_EQ(s->pixelTextures[2], bodyOf(colours->textures[1]));
    EXPECT_EQ(s->pixelTextures[3], vexa::CShader::kUnsetTexture) << "layer 2's colour index lies outside the list";
    EXPECT_EQ(value(CBlendMapTerrainShader::vPatch), (std::vector<float>{0.5f, 2.0f, 0.5f, 3.0f}));
    EXPECT_EQ(value(CBlendMapTerrainShader::vPatchColor), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(value(CBlendMapTerrainShader::vLayer01), (std::vector<float>{1, 10, 20, 2}));
    EXPECT_EQ(value(CBlendMapTerrainShader::vLayer2, 2), (std::vector<float>{3, 30}));
    EXPECT_EQ(value(CBlendMapTerrainShader::vLayerPairs), (std::vector<float>{100, 200, 101, 201}));

    const auto end = record([&] { s->End(); });
    int unbinds = 0;
    for (const auto& c : end) unbinds += c.opcode == 101;
    EXPECT_GE(unbinds, 2);
    const auto after = list->fixedStates();
    EXPECT_EQ(after.blendEnable[0], before.blendEnable[0]);
    EXPECT_EQ(after.alphaTestEnable, before.alphaTestEnable);
    EXPECT_EQ(after.alphaFunc, before.alphaFunc);
    EXPECT_EQ(after.alphaRef, before.alphaRef);
    EXPECT_EQ(after.depthWrite, before.depthWrite);
    EXPECT_EQ(list->blendValue(0), 0x554400u);
    EXPECT_EQ(s->passKind, CBlendMapTerrainShader::kNoPass);
    for (vexa::CTexture* m : s->maps) EXPECT_EQ(m, nullptr);

    // A pass that bound nothing records no unbind at its End.
    ASSERT_TRUE(s->Begin());
    const auto empty = record([&] { s->End(); });
    for (const auto& c : empty) EXPECT_NE(c.opcode, 101);
}

TEST_F(TerrainShadersTest, EachPassKindInstallsItsCheckedStageLayout) {
    auto* s = make<brisal::QVTerrainShader>(terrainProgram());
    ASSERT_NE(s, nullptr);
    for (vexa::CShaderStageLayout* table : s->variantTables) {
        ASSERT_NE(table, nullptr);
        // The variants agree on every placement: both stages stay checked.
        EXPECT_EQ(table->counts[0] & vexa::CShaderStageLayout::kUnchecked, 0);
        EXPECT_EQ(table->counts[1] & vexa::CShaderStageLayout::kUnchecked, 0);
    }
    EXPECT_EQ(s->selectorIndex[6], 0u) << "the build returns to variant 0";
    vexa::ITerrainRenderer* terrain = s;
    ASSERT_TRUE(s->Begin());
    terrain->BeginPass(ctx.get(), 0);
    EXPECT_EQ(ctx->stageLayout, s->variantTables[0]);
    EXPECT_EQ(s->selectorIndex[6], 1u) << "the pass-0 variant";
    terrain->BeginPass(ctx.get(), 1);
    EXPECT_EQ(ctx->stageLayout, s->variantTables[1]);
    s->End();
    EXPECT_EQ(ctx->stageLayout, nullptr);
}

// Notes each move of the second variant dimension (selector table 2).
class TerrainWalkShader : public brisal::QVTerrainShader {
public:
    explicit TerrainWalkShader(vexa::CShaderContext* context) : brisal::QVTerrainShader(context) {}
    bool SetSelector2(std::uint32_t i) override {
        walk.push_back(i);
        return brisal::QVTerrainShader::SetSelector2(i);
    }
    std::vector<std::uint32_t> walk;
};

// The stage layouts are built over every combination of the variant
// dimensions: the passes reached only through the second entry of selector
// table 2 are walked, and the dimensions and the variant are back at 0
// afterwards.
TEST_F(TerrainShadersTest, StageLayoutsWalkEveryVariantDimension) {
    testsupport::ProgramDesc d = describe(terrainProgram());
    d.selectorCounts[2] = 2;
    d.selectorTables[2].assign(32, 0);
    // Techniques s2 * 3 + s6: the three of s2 = 1 use a pixel shader of
    // their own.
    d.stages[1].push_back(d.stages[1][0]);
    d.passes.clear();
    for (int t = 0; t < 6; ++t) d.passes.push_back({0, std::int16_t(t < 3 ? 0 : 1), -1, -1, -1, -1, 0});
    file = testsupport::writeShaderProgram(d);
    stream.Open(file.data(), 0, file.size());
    vexa::S_SHADER_CREATION args;
    args.program = vexa::CShaderProgram::Load(&stream, &heap, &heap);
    ASSERT_NE(args.program, nullptr);
    args.allocator = &heap;
    args.context = ctx.get();
    args.device = device_;
    shader = vexa::CShaderDecorator<TerrainWalkShader>::CreateFromProgram(args);
    auto* s = static_cast<TerrainWalkShader*>(shader);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->variantTables[0], nullptr);
    ASSERT_NE(s->variantTables[1], nullptr);
    // Two variants a table, the dimension set only where it moves.
    EXPECT_EQ(s->walk, (std::vector<std::uint32_t>{1, 0, 1, 0, 1, 0, 1, 0}));
    for (std::uint32_t k = 1; k <= 6; ++k) EXPECT_EQ(s->selectorIndex[k], 0u) << k;
    // The second pixel shader's stage table was built by the walk.
    ASSERT_NE(s->stageVariants[1], nullptr);
    EXPECT_NE(s->stageVariants[1][1], nullptr);
}

// A patch's format record: its feature word with the record as material
// block, and the feature level back at zeros.
TEST_F(TerrainShadersTest, TheFormatRecordsFeatureWordReachesTheShader) {
    testsupport::ProgramDesc d = describe(terrainProgram());
    // Material colour and skinning keys (selector tables 3 and 2).
    d.selectorCounts[3] = 2;
    for (std::uint32_t v : {0u, 0u, 0u, 0x1111u})
        for (int b = 0; b < 4; ++b) d.selectorTables[3].push_back(std::uint8_t(v >> (8 * b)));
    d.selectorCounts[2] = 2;
    d.selectorTables[2].assign(32, 0);
    d.selectorTables[2][20] = 3;  // entry 1: three weights a vertex
    d.passes.assign(12, {0, 0, -1, -1, -1, -1, 0});
    file = testsupport::writeShaderProgram(d);
    stream.Open(file.data(), 0, file.size());
    vexa::S_SHADER_CREATION args;
    args.program = vexa::CShaderProgram::Load(&stream, &heap, &heap);
    ASSERT_NE(args.program, nullptr);
    args.allocator = &heap;
    args.context = ctx.get();
    args.device = device_;
    shader = vexa::CShaderDecorator<brisal::QVTerrainShader>::CreateFromProgram(args);
    auto* s = static_cast<brisal::QVTerrainShader*>(shader);
    ASSERT_NE(s, nullptr);
    s->SetSelector2(1);
    vexa::S_TERRAIN_PATCH_FORMAT format{};
    format.words[7] = 0x1111;
    static_cast<vexa::ITerrainRenderer*>(s)->SetVertexFormat(&format);
    EXPECT_EQ(s->formatFlags, 0x1111u);
    EXPECT_EQ(s->selector3[1], 0x1111u) << "the feature key selected its entry";
    EXPECT_EQ(s->selectorIndex[3], 1u);
    EXPECT_EQ(s->selectorIndex[2], 0u) << "the feature level is back at zeros";
    drop();
}

// The context's shared view-projection.
Matrix4 terrainTestViewProjection(vexa::CShaderContext* ctx) {
    Matrix4 m;
    const auto* r = ctx->sets[vexa::kSlotTransforms]->record(vexa::ctxparam::mW2P);
    std::memcpy(m.m, r->value.storage.data, 64);
    return m;
}

TEST_F(TerrainShadersTest, OverlayDrawsUseTheDepthBiasedViewProjectionUntilEnd) {
    auto* s = make<brisal::QVTerrainShader>(terrainProgram());
    ASSERT_NE(s, nullptr);
    vexa::S_SHADER_CAMERA camera;
    camera.view[0] = camera.view[5] = camera.view[10] = camera.view[15] = 1.0f;
    camera.projection[0] = camera.projection[5] = camera.projection[10] = camera.projection[15] = 1.0f;
    camera.nearZ = 1.0f;
    camera.farZ = 101.0f;
    vexa::S_SHADER_ENVIRONMENT env;
    env.camera = &camera;
    ctx->SetEnvironment(&env);
    const Matrix4 unbiased = terrainTestViewProjection(ctx.get());
    s->SetDepthBiasedViewProjection(0.5f);
    EXPECT_NEAR(s->biasedViewProjection.m[3][2] - unbiased.m[3][2], 1.01f, 1e-5f);
    camera.modeFlags = vexa::S_SHADER_CAMERA::kReversedDepth;
    s->SetDepthBiasedViewProjection(0.5f);
    EXPECT_NEAR(s->biasedViewProjection.m[3][2] - unbiased.m[3][2], -1.01f, 1e-5f) << "reversed depth";

    vexa::ITerrainRenderer* terrain = s;
    ASSERT_TRUE(s->Begin());
    terrain->BeginPass(ctx.get(), 1);
    terrain->SetOverlayDraw(ctx.get(), nullptr, false);
    EXPECT_EQ(std::memcmp(terrainTestViewProjection(ctx.get()).m, s->biasedViewProjection.m, 64), 0);
    EXPECT_FALSE(list->fixedStates().alphaTestEnable);
    EXPECT_TRUE(list->fixedStates().depthWrite);
    terrain->SetOverlayDraw(ctx.get(), nullptr, true);
    EXPECT_EQ(std::memcmp(terrainTestViewProjection(ctx.get()).m, unbiased.m, 64), 0);
    terrain->SetOverlayDraw(ctx.get(), nullptr, false);
    s->End();
    EXPECT_EQ(std::memcmp(terrainTestViewProjection(ctx.get()).m, unbiased.m, 64), 0) << "End puts it back";
    ctx->SetEnvironment(nullptr);
}

TEST_F(TerrainShadersTest, TheDetailVariantAlsoReadsTheSecondSamplerAssignments) {
    RigProgram p = terrainProgram("terrain/pb");
    // Unit 7 is the second assignment of usage 3 (the first normal map).
    p.samplerLists[0].samplers.push_back({0, 3, 7, 0, "detailNormal"});
    auto* s = make<brisal::QVPhysicallyBasedBlendMapTerrainShader>(p);
    ASSERT_NE(s, nullptr);
    const S_TERRAIN_MATERIAL detail{2, 0, 0, 1, {0}};
    drawPatch(s, detail);
    EXPECT_EQ(s->selectorIndex[6], 2u);
    EXPECT_EQ(s->pixelTextures[4], bodyOf(colours->textures[2])) << "the first normal map in its own unit";
    EXPECT_EQ(s->pixelTextures[7], bodyOf(colours->textures[2])) << "and in the second assignment";
    s->End();

    const S_TERRAIN_MATERIAL plain{0, 0, 0, 1, {0}};
    drawPatch(s, plain);
    EXPECT_EQ(s->pixelTextures[7], vexa::CShader::kUnsetTexture) << "not for other variants";
    s->End();
}

TEST_F(TerrainShadersTest, MaterialsOfMoreThanThreeLayersDrawTheFirstThree) {
    auto* s = make<brisal::QVTerrainShader>(terrainProgram());
    ASSERT_NE(s, nullptr);
    layers[2].colourIndex = 2;
    // The record's fourth and fifth layer indices lie past its three slots.
    struct {
        S_TERRAIN_MATERIAL m;
        std::uint8_t more[2];
    } wide{{0, 0, 0, 5, {0, 1, 2}}, {3, 3}};
    platform::DebugCapture capture;
    drawPatch(s, wide.m);
    EXPECT_EQ(s->maps[CBlendMapTerrainShader::kLayer2], colours->textures[2]);
    EXPECT_NE(capture.text().find("a material of 5 layers draws its first 3"), std::string::npos) << capture.text();
    s->End();
}

TEST_F(TerrainShadersTest, DistanceVariantsSwitchOnlyOnFarPatches) {
    auto* s = make<brisal::QVTerrainShader>(terrainProgram());
    ASSERT_NE(s, nullptr);
    const S_TERRAIN_MATERIAL detail{2, S_TERRAIN_MATERIAL::kDistanceVariant, 0, 1, {0}};
    struct Case {
        float distance;
        std::uint32_t variant;
    };
    for (const Case c : {Case{0.0f, 2}, Case{50.0f, 0}}) {
        s->patchDistance = c.distance;
        vexa::ITerrainRenderer* terrain = s;
        terrain->SetMaterial(&detail, nullptr);
        EXPECT_EQ(s->selectorIndex[6], c.variant) << c.distance;
    }
    // Without a variant of the masked word the material keeps its own.
    const S_TERRAIN_MATERIAL plain{1, S_TERRAIN_MATERIAL::kDistanceVariant, 0, 1, {0}};
    s->patchDistance = 50.0f;
    static_cast<vexa::ITerrainRenderer*>(s)->SetMaterial(&plain, nullptr);
    EXPECT_EQ(s->selectorIndex[6], 1u);
}

TEST_F(TerrainShadersTest, TheScreenSpaceShadowStartsFromItsDefaults) {
    auto* s = make<brisal::QVPhysicallyBasedBlendMapTerrainShader>(terrainProgram("terrain/TssRtt2"));
    ASSERT_NE(s, nullptr);
    using P = vexa::CPhysicallyBasedBlendMapTerrainShader;
    EXPECT_TRUE(s->terrainShadow);
    EXPECT_EQ(s->GetRenderTargetCount(), 2u);
    EXPECT_EQ(s->GetPassMode(1), 0u);
    EXPECT_EQ(s->pb.blockStart, 11u);
    EXPECT_TRUE(Near(value(P::vTerrainShadow, 3), {0.2f, -0.258819f, 0.0f}));
    EXPECT_EQ(value(P::fTerrainShadowSamples, 1)[0], 31.0f);
    EXPECT_TRUE(Near(value(P::vTerrainShadowScale, 3), {5000.0f, 0.0002f, 2.0f}));
    EXPECT_TRUE(Near(value(P::vTerrainShadowFade, 2), {0.0f, 20.0f}));
    EXPECT_EQ(value(P::vTerrainShadowFade + 1, 4), (std::vector<float>{1, 1, 1, 1})) << "atColor";

    // Pass kind 1 with two targets opens blending of targets 1 and 2; End
    // closes them again.
    list->SetBlendEnable(1, false);
    list->SetBlendEnable(2, false);
    ASSERT_TRUE(s->Begin());
    static_cast<vexa::ITerrainRenderer*>(s)->BeginPass(ctx.get(), 1);
    EXPECT_TRUE(list->fixedStates().blendEnable[1]);
    EXPECT_TRUE(list->fixedStates().blendEnable[2]);
    s->End();
    EXPECT_FALSE(list->fixedStates().blendEnable[1]);
    EXPECT_FALSE(list->fixedStates().blendEnable[2]);
}

}  // namespace
