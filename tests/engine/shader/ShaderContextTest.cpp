#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "../graphics/DeviceObjectsFixture.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderStageLayout.h"
#include "engine/shader/ShaderLights.h"
#include "support/HeapResource.h"
#include "support/CommandStreamDecoder.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using PS = CShaderParameterSet;

std::uint32_t contextBitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

std::vector<float> f4(const CShaderParameterSet* set, std::uint32_t i) {
    const float* v = set->record(i)->value.f;
    return {v[0], v[1], v[2], v[3]};
}
std::vector<int> i3(const CShaderParameterSet* set, std::uint32_t i) {
    const std::int32_t* v = set->record(i)->value.i;
    return {v[0], v[1], v[2]};
}
std::vector<float> stored(const CShaderParameterSet* set, std::uint32_t i, std::uint32_t floats) {
    const float* v = static_cast<const float*>(set->record(i)->value.storage.data);
    return std::vector<float>(v, v + floats);
}

class ShaderContextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ctx.InitializeSystemSets(nullptr, &heap)); }
    PS* sys() { return ctx.sets[kSlotSystem]; }
    PS* set(std::uint32_t slot) { return ctx.sets[slot]; }

    testsupport::TestAllocator heap;
    CShaderContext ctx;
};

TEST(ShaderContextDefault, IsSharedCountedAndGoneAtTheLastRelease) {
    testsupport::TestAllocator heap;
    CShaderContext* a = CShaderContext::GetDefault(nullptr, &heap);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(heap.lastTag, 6);
    EXPECT_EQ(CShaderContext::GetDefault(nullptr, &heap), a);
    EXPECT_EQ(a->refCount, 2u);
    EXPECT_EQ(CShaderContext::Default(), a);

    const CShaderParameterSet* sys = a->sets[kSlotSystem];
    EXPECT_EQ(f4(sys, ctxparam::vTimer), (std::vector<float>{0, 0, 3600, 0}));
    EXPECT_EQ(f4(sys, ctxparam::jitter), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(f4(a->sets[kSlotMaterial], ctxparam::cDiff), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(f4(a->sets[kSlotMaterial], ctxparam::cSpec), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(f4(a->sets[kSlotMaterial], ctxparam::vDiffSrc), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(a->fogFlag, 1);
    EXPECT_EQ(a->fogSubMode, 1u);
    // The default camera: a right-handed perspective of pi/4 at aspect 1,
    // near 0.01 and far 1, looking down +z from the origin.
    const S_SHADER_CAMERA* cam = a->environment->camera;
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->projection[5], 1.0f / std::tan(0.7853982f / 2), 1e-5f);
    EXPECT_NEAR(cam->projection[10], 1.0f / (0.01f - 1.0f), 1e-6f);
    EXPECT_EQ(cam->projection[11], -1.0f);
    EXPECT_NEAR(cam->projection[14], 0.01f / (0.01f - 1.0f), 1e-6f);
    // The target lies in front: view space z of it is negative.
    EXPECT_LT(cam->view[10], 0.0f);

    a->Release();
    EXPECT_EQ(CShaderContext::Default(), a);
    a->Release();
    EXPECT_EQ(CShaderContext::Default(), nullptr);
    EXPECT_EQ(heap.live, 0);

    heap.refuse = true;
    EXPECT_EQ(CShaderContext::GetDefault(nullptr, &heap), nullptr);
    EXPECT_EQ(CShaderContext::Default(), nullptr);
}

TEST_F(ShaderContextTest, EnvironmentSetsCameraTransformsAndAmbient) {
    S_SHADER_CAMERA cam;
    const float eye[4] = {1, 2, 3, 1};
    std::memcpy(cam.eye, eye, 16);
    cam.nearZ = 2;
    cam.farZ = 10;
    for (int k = 0; k < 16; ++k) cam.viewProjection[k] = float(k);
    for (int k = 0; k < 16; ++k) cam.viewCopy[k] = float(100 + k);
    S_SHADER_ENVIRONMENT env;
    env.camera = &cam;
    const float ambient[4] = {0.25f, 0.5f, 0.75f, 1};
    std::memcpy(env.ambient, ambient, 16);
    ctx.SetEnvironment(&env);
    EXPECT_EQ(f4(set(kSlotCamera), ctxparam::vEye), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(f4(set(kSlotCamera), ctxparam::vCamD), (std::vector<float>{1.0f / 8, -2.0f / 8, 8, 2}));
    EXPECT_EQ(f4(set(kSlotLighting), ctxparam::ambLit), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(stored(set(kSlotTransforms), ctxparam::mW2P, 16)[7], 7.0f);
    // mWV holds the first three columns of the view matrix as rows.
    EXPECT_EQ(stored(sys(), ctxparam::mWV, 12), (std::vector<float>{100, 104, 108, 112, 101, 105, 109, 113, 102,
                                                                     106, 110, 114}));
    EXPECT_TRUE(set(kSlotTransforms)->dirtyMask >> ctxparam::mW2P & 1);

    // A camera whose near and far planes meet divides by zero.
    cam.farZ = cam.nearZ;
    ctx.SetEnvironment(&env);
    EXPECT_EQ(f4(set(kSlotCamera), ctxparam::vCamD)[0], std::numeric_limits<float>::infinity());
}

TEST_F(ShaderContextTest, LightCountsFollowTheMainLightKind) {
    float points[3][4][4] = {};
    S_SHADER_ENVIRONMENT env;
    env.lightCounts[kLightPoint] = 3;
    env.lights[kLightPoint] = &points[0][0][0];
    ctx.SetEnvironment(&env);
    const auto count = [&](std::uint32_t i) { return sys()->record(i)->value.i[0]; };
    EXPECT_EQ(count(ctxparam::nPtLit), 3);
    // The light list points at the environment's records, all of them dirty.
    const S_SHADER_PARAMETER_RECORD* list = set(kSlotLightLists)->record(ctxparam::PointLit);
    EXPECT_EQ(list->value.storage.data, &points[0][0][0]);
    EXPECT_EQ(list->dirtyFirst, 0u);
    EXPECT_EQ(list->dirtyCount, 12u);

    ctx.SetMainLightKind(2);
    EXPECT_EQ(count(ctxparam::nPtLit), 2);
    ctx.SetMainLightKind(4);  // counts as none
    EXPECT_EQ(count(ctxparam::nPtLit), 3);
    EXPECT_EQ(ctx.mainLightKind, 0u);

    float extra[2][4][4] = {};
    ctx.SetPointLights(2, &extra[0][0][0]);
    EXPECT_EQ(count(ctxparam::nPtLit), 5);
    std::uint8_t counts[4];
    ctx.GetLightCounts(4, counts);
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{0, 4, 0, 0}));
    // Context lights of a kind the environment lacks mark the scattering.
    ctx.scatteringDirty = false;
    ctx.SetDirLights(1, &extra[0][0][0]);
    EXPECT_TRUE(ctx.scatteringDirty);
    EXPECT_EQ(count(ctxparam::nDirLit), 1);
}

TEST_F(ShaderContextTest, ShadowFilterSetsSamplingFlags) {
    struct Case {
        std::uint32_t filter;
        std::vector<int> bSM;
        std::int32_t loop;  // -1: left alone
        float jitterZ;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, -1, 1.0f},
        {1, {1, 0, 0}, -1, 1.0f},
        {2, {1, 1, 0}, -1, 1.0f},
        {3, {1, 0, 1}, -1, 1.0f},
        {5, {1, 1, 1}, 12, 1.0f / 32},
        {6, {1, 1, 1}, 20, 1.0f / 48},
        {9, {1, 1, 1}, -1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        CShaderContext fresh;
        ASSERT_TRUE(fresh.InitializeSystemSets(nullptr, &heap));
        PS::SetInt(fresh.sets[kSlotSystem], ctxparam::nSSLoop, -1);
        fresh.SetShadowFilter(c.filter);
        EXPECT_EQ(i3(fresh.sets[kSlotSystem], ctxparam::bSM), c.bSM);
        EXPECT_EQ(fresh.sets[kSlotSystem]->record(ctxparam::nSSLoop)->value.i[0], c.loop);
        const std::vector<float> jitter = f4(fresh.sets[kSlotSystem], ctxparam::jitter);
        EXPECT_EQ(jitter, (std::vector<float>{1, 1, c.jitterZ, 1}));
    }
}

TEST_F(ShaderContextTest, ShadowDepthPlaneGoesThroughTheInverseShadowMatrix) {
    const float w2s[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 6, 8, 16, 1};
    ASSERT_TRUE(PS::SetMatrixArray(set(kSlotTransforms), ctxparam::mW2S, 0, 1, w2s));
    // Without a depth range: the fourth column of the inverse.
    ctx.UpdateShadowDepthPlane();
    EXPECT_EQ(f4(sys(), ctxparam::sdplane), (std::vector<float>{0, 0, 0, 1}));
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float w2p[16];
    std::memcpy(w2p, m, 64);
    w2p[3] = 2;  // W = (2, 0, 0, 1)
    ASSERT_TRUE(PS::SetMatrix(set(kSlotTransforms), ctxparam::mW2P, w2p));
    ctx.shadowDepthRange[0] = 1;
    ctx.shadowDepthRange[1] = 3;
    ctx.UpdateShadowDepthPlane();
    // plane = (-1, 0, 0, 1); the inverse's rows are (0.5, 0, 0, 0),
    // (0, 0.25, 0, 0), (0, 0, 0.125, 0), (-3, -2, -2, 1).
    EXPECT_EQ(f4(sys(), ctxparam::sdplane), (std::vector<float>{-0.5f, 0, 0, 4}));
}

TEST_F(ShaderContextTest, TextureBlendRowsPerStage) {
    const std::uint16_t one[1][2] = {{3, 4}};
    sys()->dirtyMask = 0;
    ctx.SetTextureBlend(1, one);
    EXPECT_EQ(sys()->dirtyMask, 0u);
    const std::uint16_t three[3][2] = {{0, 0}, {3, 4}, {1, 0}};
    ctx.SetTextureBlend(3, three);
    EXPECT_EQ(stored(sys(), ctxparam::texBlend, 24),
              (std::vector<float>{0, 0, 0, 1, 1, 0, 0, -1, 0, 0, 0, 1,  // stage 1: c = 3, a = 4
                                  1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));  // stage 2: c = 1, a = 0
    EXPECT_EQ(sys()->record(ctxparam::texBlend)->dirtyCount, 6u);
    EXPECT_EQ(ctx.stageBlend[1][0], 3u);
}

TEST_F(ShaderContextTest, DerivedTransformsFromInstanceZero) {
    // Instance 0: scale 2 and translation (5, 0, 0), stored as three
    // transposed rows.
    const float l2w[12] = {2, 0, 0, 5, 0, 2, 0, 0, 0, 0, 2, 0};
    ASSERT_TRUE(PS::SetFloat4Array(set(kSlotTransforms), ctxparam::mL2W, 0, 3, l2w));
    PS::SetActiveMask(sys(), 0b11);
    sys()->boundMask = 0b11;
    ctx.UpdateDerivedTransforms();
    const std::vector<float> l2p = stored(sys(), ctxparam::mL2P, 16);
    EXPECT_EQ(l2p, (std::vector<float>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 0, 0, 1}));
    EXPECT_EQ(stored(sys(), ctxparam::mL2WT, 12), (std::vector<float>{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0}));
    // A singular matrix leaves mL2WT alone.
    const float flat[12] = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0};
    ASSERT_TRUE(PS::SetFloat4Array(set(kSlotTransforms), ctxparam::mL2W, 0, 3, flat));
    ctx.UpdateDerivedTransforms();
    EXPECT_EQ(stored(sys(), ctxparam::mL2WT, 1)[0], 0.5f);
}

TEST_F(ShaderContextTest, BindingAShaderFillsTheShaderSlots) {
    const S_SHADER_PARAMETER_DESC descs[] = {{"own", 2, kParamFloat4, 0}};
    S_SHADER_PARAMETER_BLOCK block;
    block.Link(nullptr, descs, 1);
    PS* own = PS::Create(&heap, &block, 0);
    const float v[4] = {1, 2, 3, 4};
    PS::SetFloat4(own, 0, v);
    own->dirtyMask = 0;
    CShader shader(&ctx);
    shader.parameterSet = own;
    shader.systemMask = std::uint64_t(1) << ctxparam::jitter;
    shader.capabilityFlags = 1;
    shader.selector0[1] = 2;
    float dirs[3][2][4] = {};
    S_SHADER_ENVIRONMENT env;
    env.lightCounts[0] = 3;
    env.lights[0] = &dirs[0][0][0];
    ctx.SetEnvironment(&env);
    set(kSlotLightLists)->dirtyMask = 0;

    ctx.BindShader(&shader);
    EXPECT_EQ(ctx.boundShader, &shader);
    EXPECT_EQ(set(kSlotShader), own);
    EXPECT_EQ(own->dirtyMask, 1u);
    EXPECT_EQ(sys()->activeList()->count, 1u);
    EXPECT_EQ(sys()->activeList()->indices[0], ctxparam::jitter);
    // The light counts the shader will use differ from the last ones: the
    // directional list is uploaded whole.
    EXPECT_EQ(set(kSlotLightLists)->dirtyMask, 1u);
    EXPECT_EQ(set(kSlotLightLists)->record(ctxparam::DirLit)->dirtyCount, 6u);

    own->dirtyMask = 0;
    ctx.BindShader(&shader);
    EXPECT_EQ(own->dirtyMask, 0u);

    ctx.BindShader(nullptr);
    for (std::uint32_t s = kSlotShader; s < kContextSlots; ++s) EXPECT_EQ(set(s), nullptr);
    EXPECT_EQ(sys()->activeList()->count, 0u);
    PS::Release(own);
}

// ---- a commit through a real stage shader ----

class ShaderContextCommitTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        platform::GpuShaderInfo info = testsupport::constantColourPixelShaderInfo();
        info.constantBuffers[0] = {
            "$Globals",
            256,
            {{"cDiff", 112, 16, 0}, {"jitter", 16, 16, 0}, {"litCol", 32, 64, 4}, {"vEye", 96, 16, 0}}};
        const std::vector<std::uint8_t> bytes = blob(info);
        pixel = device_->CreatePixelShader(bytes.data(), std::uint32_t(bytes.size()));
        ASSERT_NE(pixel, nullptr);
        ASSERT_TRUE(ctx.InitializeSystemSets(nullptr, &heap));
        shader = testsupport::makeHeapResource<CShader>(&ctx);
        shader->systemMask = std::uint64_t(1) << ctxparam::jitter;
        ctx.SetEnvironment(nullptr);
        ctx.BindShader(shader.get());
        table = S_STAGE_BINDING_TABLE::Create(ctx.GetSystemCount(kStagePixel, shader.get()), pixel, kStagePixel,
                                              &heap);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(ctx.FillTable(table, shader.get()));
        list = std::make_unique<CDisplayList>(device_->gpu(), gpu_);
        DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(list->Create(config, StateConfig{}));
    }
    void TearDown() override {
        list->Present();
        list.reset();
        S_STAGE_BINDING_TABLE::Destroy(table, &heap);
        pixel->Release();
        DeviceObjectsTest::TearDown();
    }
    template <class F>
    std::vector<testsupport::DecodedCommand> record(F&& f) {
        const size_t before = list->openSegmentWords().size();
        f();
        const std::vector<std::uint32_t> words = list->openSegmentWords();
        std::string error;
        auto commands = testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
        EXPECT_EQ(error, "");
        return commands;
    }

    testsupport::TestAllocator heap;
    CShaderContext ctx;
    testsupport::HeapResource<CShader> shader;
    CPixelShader* pixel = nullptr;
    S_STAGE_BINDING_TABLE* table = nullptr;
    std::unique_ptr<CDisplayList> list;
};

TEST_F(ShaderContextCommitTest, FlushUploadsBoundDirtyValuesOnce) {
    auto applied = record([&] { ctx.ApplyTable(kStagePixel, table, list.get()); });
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_GE(applied[0].opcode, 0x0Du);
    EXPECT_LE(applied[0].opcode, 0x12u);

    const auto flushed = record([&] { ctx.Flush(list.get()); });
    struct Row {
        std::uint32_t slotWord;
        std::vector<std::uint32_t> payload;
    };
    // Material, then camera, then the system set.
    const Row rows[] = {
        {CDeviceShader::MakeHandle(0, 112, 1),
         {contextBitsOf(1), contextBitsOf(1), contextBitsOf(1), contextBitsOf(1)}},
        {CDeviceShader::MakeHandle(0, 96, 1), {0, 0, 0, contextBitsOf(1)}},
        {CDeviceShader::MakeHandle(0, 16, 1),
         {contextBitsOf(1), contextBitsOf(1), contextBitsOf(1), contextBitsOf(1)}},
    };
    ASSERT_EQ(flushed.size(), std::size(rows));
    for (size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(testsupport::describe(flushed[k]));
        EXPECT_EQ(flushed[k].opcode, 57u);
        ASSERT_EQ(flushed[k].payload.size(), 5u);
        EXPECT_EQ(flushed[k].payload[0], rows[k].slotWord);
        EXPECT_EQ(std::vector<std::uint32_t>(flushed[k].payload.begin() + 1, flushed[k].payload.end()),
                  rows[k].payload);
    }
    EXPECT_TRUE(record([&] { ctx.Flush(list.get()); }).empty());
    // The same table again records nothing; a same value writes nothing.
    EXPECT_TRUE(record([&] { ctx.ApplyTable(kStagePixel, table, list.get()); }).empty());
    const float white[4] = {1, 1, 1, 1};
    PS::SetFloat4(ctx.sets[kSlotMaterial], ctxparam::cDiff, white);
    EXPECT_TRUE(record([&] { ctx.Flush(list.get()); }).empty());
    // Forced: every placed parameter with a value goes again.
    ctx.forceBind[kStagePixel] = true;
    EXPECT_TRUE(record([&] { ctx.ApplyTable(kStagePixel, table, list.get()); }).empty());
    EXPECT_EQ(record([&] { ctx.Flush(list.get()); }).size(), 3u);

    // A null table unbinds and sets a null stage shader.
    EXPECT_EQ(record([&] { ctx.ApplyTable(kStagePixel, nullptr, list.get()); }).size(), 1u);
    EXPECT_EQ(ctx.sets[kSlotMaterial]->boundMask, 0u);
}

TEST_F(ShaderContextCommitTest, LightArraysGoStraightIntoTheList) {
    ctx.ApplyTable(kStagePixel, table, list.get());
    ctx.Flush(list.get());
    // Nothing changed: no light array is rebuilt.
    const std::uint32_t request[4] = {1, 2, 0, 0};
    EXPECT_TRUE(record([&] { ctx.SetupLights(list.get(), request); }).empty());
    const float point[4][4] = {{1, 2, 3, 1}, {0.5f, 0.25f, 0.125f, 1}, {0, 0, 0, 0}, {1, 0, 0, 0}};
    ctx.SetPointLights(1, &point[0][0]);
    const auto written = record([&] { ctx.SetupLights(list.get(), request); });
    ASSERT_EQ(written.size(), 1u);  // litCol only: the program has no other light array
    EXPECT_EQ(written[0].opcode, 63u);
    // Directional filler, the point light's colour, a point filler: three
    // entries of the four the stage binds.
    ASSERT_EQ(written[0].payload.size(), 2u + 12u);
    EXPECT_EQ(written[0].payload[1], 3u << 16);
    EXPECT_EQ(written[0].payload[2], 0u);
    EXPECT_EQ(written[0].payload[6], contextBitsOf(0.5f));
    EXPECT_EQ(written[0].payload[10], 0u);
    EXPECT_EQ(std::vector<int>(ctx.lastLightCounts, ctx.lastLightCounts + 4), (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(ShaderContextCommitTest, StageFlushAndComputeCommitClearWhatTheyCover) {
    ctx.ApplyTable(kStagePixel, table, list.get());
    // The vertex stage binds nothing: its flush records nothing yet still
    // clears the dirty masks.
    EXPECT_TRUE(record([&] { ctx.FlushStage(kStageVertex, list.get()); }).empty());
    EXPECT_TRUE(record([&] { ctx.Flush(list.get()); }).empty());
    const float red[4] = {1, 0, 0, 1};
    PS::SetFloat4(ctx.sets[kSlotMaterial], ctxparam::cDiff, red);
    EXPECT_EQ(record([&] { ctx.FlushStage(kStagePixel, list.get()); }).size(), 1u);
    const float blue[4] = {0, 0, 1, 1};
    PS::SetFloat4(ctx.sets[kSlotMaterial], ctxparam::cDiff, blue);
    ctx.ClearComputeChanges();
    EXPECT_EQ(ctx.sets[kSlotMaterial]->dirtyMask, 0u);
    EXPECT_TRUE(record([&] { ctx.Flush(list.get()); }).empty());
}

TEST_F(ShaderContextCommitTest, ScatteringIsRecomputedByTheFlushInModesFourAndSeven) {
    ctx.ApplyTable(kStagePixel, table, list.get());
    ctx.fogMode = 7;
    ctx.fog.rayleigh[0] = 1;
    ctx.fog.scale = 2;
    float dirs[2][4] = {{0, -1, 0, 0}, {1, 1, 1, 1}};
    ctx.SetDirLights(1, &dirs[0][0]);
    ASSERT_TRUE(ctx.scatteringDirty);
    ctx.Flush(list.get());
    EXPECT_FALSE(ctx.scatteringDirty);
    float expected[4][4];
    ComputeScatteringMode7(ctx.fog, dirs[1], expected);
    EXPECT_EQ(stored(ctx.sets[kSlotSystem], ctxparam::Scat, 16), std::vector<float>(&expected[0][0], &expected[0][0] + 16));
    // Other modes leave the flag for later.
    ctx.fogMode = 1;
    ctx.SetDirLights(1, &dirs[0][0]);
    ctx.Flush(list.get());
    EXPECT_TRUE(ctx.scatteringDirty);
}

TEST_F(ShaderContextCommitTest, StageLayoutsBindInRegisterForm) {
    S_STAGE_LAYOUT_SOURCES sources;
    for (std::uint32_t s = 0; s < 4; ++s) sources.sets[s] = ctx.sets[s];
    sources.sets[4] = ctx.sets[kSlotSystem];
    sources.systemMask = shader->systemMask;
    CShaderStageLayout* layout = CShaderStageLayout::Create(sources, &heap);
    ASSERT_NE(layout, nullptr);
    CShaderStageLayout::Reset(layout);
    CShaderStageLayoutBuilder builder;
    CShaderStageLayoutBuilder::Init(&builder, sources);
    ASSERT_TRUE(CShaderStageLayout::MergePixel(layout, &builder, table));
    EXPECT_EQ(shader->GetParameterCount(kStagePixel), layout->counts[kStagePixel]);

    // Refused: another program mask, or no bound shader.
    layout->systemMask = 0;
    EXPECT_FALSE(ctx.SetStageLayout(layout));
    layout->systemMask = shader->systemMask;
    ctx.BindShader(nullptr);
    EXPECT_FALSE(ctx.SetStageLayout(layout));
    ctx.BindShader(shader.get());
    EXPECT_EQ(ctx.stageLayout, nullptr);

    ASSERT_TRUE(ctx.SetStageLayout(layout));
    EXPECT_TRUE(ctx.SetStageLayout(layout));
    const S_SHADER_PARAMETER_RECORD* diff = ctx.sets[kSlotMaterial]->record(ctxparam::cDiff);
    EXPECT_EQ(diff->packed[kStagePixel], 0u);
    EXPECT_EQ(diff->registers[kStagePixel], CDeviceShader::MakeHandle(0, 112, 1));
    // The governed stage keeps the layout's binding when a table is applied.
    const auto applied = record([&] { ctx.ApplyTable(kStagePixel, table, list.get()); });
    EXPECT_EQ(applied.size(), 1u);  // the stage shader only
    EXPECT_EQ(diff->packed[kStagePixel], 0u);
    const auto flushed = record([&] { ctx.Flush(list.get()); });
    ASSERT_EQ(flushed.size(), 3u);
    EXPECT_EQ(flushed[0].payload[0], CDeviceShader::MakeHandle(0, 112, 1));
    ASSERT_TRUE(ctx.SetStageLayout(nullptr));
    layout->Release();
}

}  // namespace
