#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/DeviceObjectsFixture.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/CCascadedShadowMapper.h"
#include "engine/shaders/CFocusedShadowMappers.h"
#include "engine/shaders/CShadowMapper.h"
#include "support/CommandStreamDecoder.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using testsupport::DecodedCommand;
using MapperOp = DisplayListOpcode;

constexpr uint32_t kDepthFormat = 20;  // a depth format: class 5
constexpr uint32_t kColorFormat = 0;   // class 0

uint32_t mapperBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

SOrientedBoxRows mapperBox(float cx, float cy, float cz, float h) {
    SOrientedBoxRows b;
    b.axis[0] = {h, 0, 0, 0};
    b.axis[1] = {0, h, 0, 0};
    b.axis[2] = {0, 0, h, 0};
    b.centre = {cx, cy, cz, 1};
    return b;
}

void mapperScene(SShadowScene* s) {
    s->camera.eye = {0, 0, 0, 1};
    s->camera.target = {0, 0, 1, 1};
    s->camera.up = {0, 1, 0, 0};
    s->camera.nearZ = 1;
    s->camera.farZ = 100;
    s->camera.fovY = 1.5707964f;
    s->camera.aspect = 1;
    s->camera.viewProjection = Matrix4::identity();
    s->light = shadowmath::Normalise3({0.3f, -1.0f, 0.2f, 0});
    s->lightKind = 1;
}

// A heap whose blocks stay until the end of the test, like a frame's.
class FrameHeap : public testsupport::TestAllocator {
public:
    void* Align(std::uint64_t size, std::uint64_t alignment, const AllocInfo* info) override {
        ++requests;
        void* p = TestAllocator::Align(size, alignment, info);
        if (p) blocks.push_back(p);
        return p;
    }
    ~FrameHeap() override {
        for (void* p : blocks) Free(p);
    }
    int requests = 0;
    std::vector<void*> blocks;
};

class ShadowMapperTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        list = std::make_unique<CDisplayList>(device_->gpu(), gpu_);
        DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(list->Create(config, StateConfig{}));
        ctx = CShaderContext::GetDefault(nullptr, &heap);
        ASSERT_NE(ctx, nullptr);
        ctx->displayList = list.get();
    }
    void TearDown() override {
        // The recorded commands name the targets: play them first.
        list->Present();
        for (CShadowMapper* m : mappers) m->Release();
        for (CTexture* t : textures) t->Release();
        list.reset();
        ctx->Release();
        EXPECT_EQ(heap.live, 0);
        DeviceObjectsTest::TearDown();
    }
    template <class T>
    T* keep(T* mapper) {
        EXPECT_NE(mapper, nullptr);
        if (mapper) mappers.push_back(mapper);
        return mapper;
    }
    CTexture* texture(uint32_t w, uint32_t h, uint32_t format) {
        CTexture* t = device_->CreateRenderTexture(w, h, 1, format, 0, false);
        EXPECT_NE(t, nullptr);
        if (t) textures.push_back(t);
        return t;
    }
    template <class F>
    std::vector<DecodedCommand> record(F&& f) {
        const size_t before = list->openSegmentWords().size();
        f();
        const std::vector<uint32_t> words = list->openSegmentWords();
        std::string error;
        auto commands = testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
        EXPECT_EQ(error, "");
        return commands;
    }
    static std::vector<DecodedCommand> only(const std::vector<DecodedCommand>& all, MapperOp op) {
        std::vector<DecodedCommand> out;
        for (const DecodedCommand& c : all)
            if (c.opcode == uint32_t(op)) out.push_back(c);
        return out;
    }
    const float* system(uint32_t index) { return ctx->sets[kSlotSystem]->record(index)->value.f; }
    const float* systemArray(uint32_t index) {
        return static_cast<const float*>(ctx->sets[kSlotSystem]->record(index)->value.storage.data);
    }
    const float* transforms(uint32_t index) {
        return static_cast<const float*>(ctx->sets[kSlotTransforms]->record(index)->value.storage.data);
    }

    testsupport::TestAllocator heap;
    std::unique_ptr<CDisplayList> list;
    CShaderContext* ctx = nullptr;
    std::vector<CShadowMapper*> mappers;
    std::vector<CTexture*> textures;
};

// ---- targets ----

TEST(ShadowMapperFormats, FormatClassesByCode) {
    struct Case {
        uint32_t code, cls;
    } cases[] = {{0, 0},  {34, 0},  {25, 1},   {60, 2},   {2, 3},     {77, 3},         {78, 5},
                 {20, 5}, {110, 5}, {5 | 0x80, 5}, {6, kShadowNoFormatClass}, {47, kShadowNoFormatClass}};
    for (const Case& c : cases) EXPECT_EQ(ShadowTargetFormatClass(c.code), c.cls) << c.code;
}

TEST_F(ShadowMapperTest, TargetsSetSamplingBitsAndRefuseMixedFormats) {
    CShadowMapper* m = keep(CShadowMapper::Create(&heap));
    CTexture* depth = texture(64, 32, kDepthFormat);
    depth->body.sampling = 0xFFFF;
    ASSERT_TRUE(m->SetRenderTarget(depth, nullptr));
    EXPECT_EQ(m->formatClass, 5u);
    EXPECT_TRUE(m->depthOnly);
    EXPECT_EQ(depth->body.sampling, 0x3F0u | 5u | (1u << 10) | (1u << 12));
    EXPECT_EQ(m->facesToClear, 1u);
    EXPECT_EQ(m->parallel.targetWidth, 64);
    EXPECT_EQ(m->shadowTextures[0], depth);

    CTexture* color = texture(64, 32, kColorFormat);
    color->body.sampling = 0xFFFF;
    CTexture* const mixed[] = {depth, color};
    EXPECT_FALSE(m->SetRenderTargets(mixed, nullptr, 2));
    EXPECT_EQ(m->renderTargets[1], nullptr) << "nothing changed";
    CTexture* odd = texture(8, 8, kColorFormat);
    odd->body.desc = uint16_t((odd->body.desc & ~0x7Fu) | 6u);  // a code of no class
    CTexture* const unknown[] = {odd};
    EXPECT_FALSE(m->SetRenderTargets(unknown, nullptr, 1));
    odd->body.desc = uint16_t(odd->body.desc & ~0x7Fu);  // its byte size leaves the totals as it came

    ASSERT_TRUE(m->SetRenderTarget(color, nullptr));
    EXPECT_FALSE(m->depthOnly);
    EXPECT_EQ(color->body.sampling, 0x3F0u | 5u) << "a colour target samples without comparison";
    m->SetCompareMode(true);
    EXPECT_EQ(color->body.sampling & 0x1400u, 0x1400u);
    m->MarkTargetsForSampling();
    EXPECT_TRUE(color->body.flags & 8);
    m->UnmarkTargets();
    EXPECT_FALSE(color->body.flags & 8);

    CTexture* extras[8] = {color, color, color, color, color, color, color, color};
    EXPECT_FALSE(m->SetExtraColorTargets(extras, 8, -1));
    EXPECT_TRUE(m->SetExtraColorTargets(extras, 2, 3));
    EXPECT_TRUE(m->UpdateExtraColorTargets(nullptr, 2, 5)) << "same count: only the slice";
    EXPECT_EQ(m->extraSlice, 5);
    EXPECT_TRUE(m->SetExtraColorTargets(nullptr, 0, -1));
}

// ---- caster draws on the recording device ----

TEST_F(ShadowMapperTest, DepthTargetBracketsCasterDrawsWithBiasAlphaTestAndScissor) {
    CShadowMapper* m = keep(CShadowMapper::Create(&heap));
    ASSERT_TRUE(m->SetRenderTarget(texture(1024, 1024, kDepthFormat), nullptr));
    m->facesToRender = 1;
    const float lightVp[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    std::memcpy(&m->lightViewProjection, lightVp, 64);
    uint32_t result = 0;
    const auto begin = record([&] { result = m->BeginRender(list.get(), 0); });
    ASSERT_EQ(result, 1u);
    ASSERT_EQ(only(begin, MapperOp::PushRenderTargets).size(), 1u);
    const auto bias = only(begin, MapperOp::DepthBias);
    ASSERT_EQ(bias.size(), 1u);
    EXPECT_EQ(bias[0].payload, (std::vector<uint32_t>{mapperBits(1.0f), mapperBits(0.0f)}));
    const auto alpha = only(begin, MapperOp::AlphaTestFunction);
    ASSERT_EQ(alpha.size(), 1u);
    EXPECT_EQ(alpha[0].a, 4u);
    EXPECT_EQ(alpha[0].b, 204u);
    const auto scissor = only(begin, MapperOp::ScissorRects);
    ASSERT_EQ(scissor.size(), 1u);
    EXPECT_EQ(scissor[0].payload, (std::vector<uint32_t>{1, 1, 1022, 1022}));
    EXPECT_EQ(only(begin, MapperOp::DepthBiasEnable).size(), 1u);
    EXPECT_EQ(std::memcmp(transforms(ctxparam::mW2P), lightVp, 64), 0) << "casters draw with the light's matrix";

    const auto end = record([&] { m->EndRender(list.get()); });
    const auto pop = only(end, MapperOp::PopRenderTargets);
    ASSERT_EQ(pop.size(), 1u);
    EXPECT_EQ(pop[0].payload[0], 0x40000000u);
    const auto restored = only(end, MapperOp::DepthBias);
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].payload, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(transforms(ctxparam::mW2P)[0], 1.0f) << "the camera's matrix is back";

    // The framework's alpha reference of 100.
    float b[4];
    m->GetBias(b);
    b[3] = 0.39215687f;
    m->SetBias(b);
    m->facesToRender = 1;
    const auto again = record([&] { m->BeginRender(list.get(), 0); });
    ASSERT_EQ(only(again, MapperOp::AlphaTestFunction).size(), 1u);
    EXPECT_EQ(only(again, MapperOp::AlphaTestFunction)[0].b, 100u);
    m->EndRender(list.get());
}

TEST_F(ShadowMapperTest, FaceLoopsClearMarkedFacesOnceAndDrawOnlyFacesWithCasters) {
    CShadowMapper* m = keep(CShadowMapper::Create(&heap));
    SShadowScene& s = m->scene;
    mapperScene(&s);
    ASSERT_TRUE(m->SetRenderTarget(texture(256, 256, kDepthFormat), nullptr));
    ASSERT_TRUE(m->ResetBounds());
    m->PrepareFrame();
    m->FitProjection();
    EXPECT_EQ(m->facesToRender, 0u) << "no casters";
    uint32_t result = 7;
    const auto first = record([&] { result = m->BeginRender(list.get(), 0); });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(only(first, MapperOp::PushRenderTargets).size(), 1u) << "the marked face is cleared";
    EXPECT_EQ(only(first, MapperOp::PopRenderTargets).size(), 1u);
    EXPECT_EQ(only(first, MapperOp::DepthBias).size(), 0u);
    const auto second = record([&] { result = m->BeginRender(list.get(), 0); });
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(second.empty()) << "cleared once";
    EXPECT_EQ(m->BeginRender(list.get(), 1), 0u) << "beyond the face count";

    // A frame with casters: receivers, the caster sink, the fit, one draw.
    const SOrientedBoxRows boxes[] = {mapperBox(0, 0, 10, 1), mapperBox(2, -1, 20, 1)};
    ASSERT_TRUE(m->ResetBounds());
    m->receivers = boxes;
    m->receiverCount = 2;
    m->PrepareFrame();
    EXPECT_EQ(m->receivers, nullptr) << "the receiver set is cleared";
    ShadowCasterSink sink = m->GetCasterCallback(1);
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(m->GetCasterCallback(2), nullptr);
    for (const SOrientedBoxRows& b : boxes) EXPECT_EQ(sink(m, b, nullptr), 1u);
    EXPECT_EQ(sink(m, mapperBox(0, 500, -300, 1), nullptr), 0u) << "outside the limit box";
    m->FitProjection();
    EXPECT_EQ(m->facesToRender, 1u);
    EXPECT_EQ(m->BeginRender(list.get(), 0), 1u);
    m->EndRender(list.get());
    // The fitted matrix holds every caster corner.
    for (const SOrientedBoxRows& b : boxes) {
        SConvexVolume v;
        v.SetCornersFromOrientedBox(b);
        for (const Vector4& p : v.corners) {
            const Vector4 q = shadowmath::Transform(p, m->lightViewProjection);
            EXPECT_LE(std::fabs(q.x), q.w * 1.0001f);
            EXPECT_LE(std::fabs(q.y), q.w * 1.0001f);
            EXPECT_GE(q.z, -1e-4f);
            EXPECT_LE(q.z, q.w * 1.0001f);
        }
    }
}

TEST_F(ShadowMapperTest, PerspectiveCasterBeyondTheLimitIsNotAdded) {
    CShadowMapper* m = keep(CShadowMapper::Create(&heap));
    m->scene.lightKind = 2;
    m->lightView = Matrix4::identity();
    m->perspective.limitDepth = 50;
    m->perspective.enable = 1;
    ShadowCasterSink sink = m->GetCasterCallback(2);
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink(m, mapperBox(0, 0, 60, 1), nullptr), 0u);
    EXPECT_FALSE(m->perspective.hasCasters);
    float nearZ = 0;
    EXPECT_EQ(sink(m, mapperBox(1, 0, 50, 2), &nearZ), 1u) << "one corner within the limit";
    EXPECT_EQ(nearZ, 48.0f);
    EXPECT_FLOAT_EQ(m->perspective.maxX, 3.0f / 48.0f);
}

// ---- receivers ----

TEST_F(ShadowMapperTest, ReceiverConstants) {
    CShadowMapper* m = keep(CShadowMapper::Create(&heap));
    ASSERT_TRUE(m->SetRenderTarget(texture(1024, 1024, kDepthFormat), nullptr));
    SShadowReceiver r;
    r.receives = true;
    r.shadowMode = 4;
    m->UploadShadowParameters(r);
    const float sm[4] = {1.0f / 1024, 1.0f / 1024, 1024, 1024};
    const float sm2[4] = {-0.00146484375f, -0.00146484375f, 0.001953125f, 0.001953125f};
    EXPECT_EQ(std::memcmp(system(ctxparam::scSM), sm, 16), 0);
    EXPECT_EQ(std::memcmp(system(ctxparam::scSM2), sm2, 16), 0);
    EXPECT_EQ(system(ctxparam::jitter)[0], 0.03125f);
    EXPECT_EQ(system(ctxparam::jitter)[1], 0.03125f);
    EXPECT_EQ(system(ctxparam::jitter)[3], 1.0f);
    // "mW2S" is the light's matrix in texture space.
    const Matrix4 t = ShadowTextureMatrix(m->lightViewProjection);
    EXPECT_EQ(std::memcmp(transforms(ctxparam::mW2S), &t, 64), 0);
    ASSERT_NE(systemArray(ctxparam::vLPlane), nullptr);

    r.shadowMode = 9;
    m->depthPlanesDirty = false;
    m->UploadShadowParameters(r);
    EXPECT_EQ(std::memcmp(systemArray(ctxparam::vS2LZ), m->depthPlanes, 32), 0);
    EXPECT_FLOAT_EQ(system(ctxparam::fLSize)[0], 0.003f);
}

TEST_F(ShadowMapperTest, LightSizeAxesAndTheirPlanes) {
    CShadowMapper* m = keep(CShadowMapper::Create(&heap));
    mapperScene(&m->scene);
    m->SetLightSize(2.0f);
    EXPECT_FLOAT_EQ(m->GetLightSizeParameter(), 0.006f);
    for (const Vector4& a : m->lightSizeAxis) {
        EXPECT_NEAR(std::sqrt(shadowmath::Dot3(a, a)), 2.0f, 1e-5f);
        EXPECT_NEAR(shadowmath::Dot3(a, m->scene.light), 0.0f, 1e-5f);
    }
    EXPECT_NEAR(shadowmath::Dot3(m->lightSizeAxis[0], m->lightSizeAxis[1]), 0.0f, 1e-5f);
    // Mode 8: two light-size planes, the light's direction plane with the
    // far value, the loop count.
    ASSERT_TRUE(m->SetRenderTarget(texture(256, 256, kDepthFormat), nullptr));
    m->lightViewProjection = Matrix4::identity();
    SShadowReceiver r;
    r.receives = true;
    r.shadowMode = 8;
    m->UploadShadowParameters(r);
    const float* planes = systemArray(ctxparam::vLPlane);
    ASSERT_NE(planes, nullptr);
    const Vector4 first = shadowmath::Transform(m->lightSizeAxis[0], ShadowTextureMatrix(Matrix4::identity()));
    EXPECT_EQ(std::memcmp(planes, &first, 16), 0);
    EXPECT_EQ(planes[11], 1000.0f);
    EXPECT_EQ(ctx->sets[kSlotSystem]->record(ctxparam::nSSLoop)->value.i[0], 12);
}

TEST_F(ShadowMapperTest, OmniReceiversGetTheDistanceScale) {
    auto* m = static_cast<COmniShadowMapper*>(keep(COmniShadowMapper::Create(&heap)));
    ASSERT_TRUE(m->SetOmniTarget(texture(128, 128, kDepthFormat), nullptr));
    m->cube.Reset();
    m->cube.position = {1, 2, 3, 1};
    m->cube.faceMask = 1;
    m->cube.nearZ = 0.5f;
    m->cube.farZ = 20;
    m->cube.faceNear[0] = 1;
    m->cube.faceFar[0] = 10;
    m->cube.activeMask = 1;
    m->FitProjection();
    EXPECT_EQ(m->facesToRender, 1u);
    const float s = 1.0f / (std::sqrt(3.0f) * 10 - 1);
    EXPECT_FLOAT_EQ(m->position[3], s);
    SShadowReceiver r;
    r.receives = true;
    r.shadowMode = 8;
    m->UploadShadowParameters(r);
    EXPECT_FLOAT_EQ(system(ctxparam::scSM)[2], 128.0f);
    EXPECT_FLOAT_EQ(systemArray(ctxparam::vLPlane)[10], 1.0f / s);
    EXPECT_FLOAT_EQ(systemArray(ctxparam::vS2LZ)[3], s);
    // The face draw writes "sbias" z, "vLit" and the face's matrix.
    ASSERT_TRUE(m->BeginFace(list.get(), 0));
    float bias[4];
    m->GetBias(bias);
    EXPECT_FLOAT_EQ(bias[2], -s * 0.5f);
    EXPECT_EQ(std::memcmp(transforms(ctxparam::mW2P), &m->faceViewProjection[0], 64), 0);
    m->EndFace(list.get());
    EXPECT_FALSE(m->BeginFace(list.get(), 6));
}

TEST_F(ShadowMapperTest, SingularMatricesLeaveTheLastValues) {
    CShadowMapper* m = keep(CShadowMapper::Create(&heap));
    m->lightViewProjection = Matrix4::identity();
    const Matrix4 t = ShadowTextureMatrix(m->lightViewProjection);
    m->SetWorldToShadowMatrices(ctx, &t, 1);
    std::vector<float> before(transforms(ctxparam::mP2S), transforms(ctxparam::mP2S) + 16);
    // A camera matrix of zeros cannot be inverted.
    const float zero[16] = {};
    CShaderParameterSet::SetMatrix(ctx->sets[kSlotTransforms], ctxparam::mW2P, zero);
    Matrix4 other = t;
    other.m[3][0] = 9;
    m->SetWorldToShadowMatrices(ctx, &other, 1);
    EXPECT_EQ(std::memcmp(transforms(ctxparam::mP2S), before.data(), 64), 0);
    EXPECT_EQ(transforms(ctxparam::mW2S)[12], 9.0f) << "the world-to-shadow matrix itself is written";

    // The light depth planes keep their block for a singular texture matrix.
    float planes[8];
    std::memcpy(planes, m->depthPlanes, 32);
    m->ComputeLightDepthPlanes(Matrix4{});
    EXPECT_EQ(std::memcmp(planes, m->depthPlanes, 32), 0);
}

// ---- jitter texture ----

TEST(ShadowJitter, DrawsFollowTheCRuntimeSequenceFromSeedOne) {
    CJitterRandom r;
    const uint32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (uint32_t e : expected) EXPECT_EQ(r.Next(), e);
}

TEST(ShadowJitter, VolumeBytes) {
    std::vector<uint8_t> bytes(32 * 32 * 32 * 4);
    FillShadowJitterVolume(bytes.data());
    // Texel (0, 0, 0) from the first five draws: r0 from 41, then 18467,
    // 6334, 26500 and 19169.
    const float r0 = 41.0f / 32767 - 1;
    const float u1 = (2 * 18467.0f / 32767 - 1) * 0.125f, u2 = (2 * 6334.0f / 32767 - 1) * 0.125f;
    const float u3 = (2 * 26500.0f / 32767 - 1) * 0.125f, u4 = (2 * 19169.0f / 32767 - 1) * 0.125f;
    const float base = 7.5f * 0.125f;
    const float t1 = (0.0625f + u1) * 6.283185f + 2 * r0 * 3.1415925f, p1 = std::sqrt(base + u2);
    const float t2 = (0.1875f + u3) * 6.283185f + 2 * r0 * 3.1415925f, p2 = std::sqrt(base + u4);
    auto byte = [](float v) { return uint8_t(int((v + 1) * 0.5f * 255)); };
    EXPECT_EQ(bytes[0], byte(p1 * std::cos(t1)));
    EXPECT_EQ(bytes[1], byte(p1 * std::sin(t1)));
    EXPECT_EQ(bytes[2], byte(p2 * std::cos(t2)));
    EXPECT_EQ(bytes[3], byte(p2 * std::sin(t2)));
    // The radius shrinks with the depth slice: rings of eight texels.
    auto radius = [&](uint32_t x, uint32_t y, uint32_t z) {
        const uint8_t* t = &bytes[((z * 32 + y) * 32 + x) * 4];
        const float a = t[0] / 127.5f - 1, b = t[1] / 127.5f - 1;
        return std::sqrt(a * a + b * b);
    };
    EXPECT_GT(radius(5, 7, 0), radius(5, 7, 31));
    // Every byte stays in range and the volume is not constant.
    std::vector<int> histogram(256);
    for (uint8_t b : bytes) ++histogram[b];
    int used = 0;
    for (int h : histogram) used += h > 0;
    EXPECT_GT(used, 200);
}

TEST_F(ShadowMapperTest, JitterTextureIsAVolumeOfTheGeneratedBytes) {
    CShadowMapper* m = keep(CShadowMapper::Create(&heap));
    ASSERT_TRUE(m->CreateJitterTexture(device_));
    CTexture* t = m->jitterTexture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->body.Kind(), uint32_t(kTextureVolume));
    EXPECT_EQ(t->body.depth, 32u);
    EXPECT_EQ(t->body.sampling & ~0x3C0u, 0u) << "only bits 6-9 stay: no filter, no comparison";
    std::vector<uint8_t> expected(32 * 32 * 32 * 4);
    FillShadowJitterVolume(expected.data());
    auto* gpuTexture = static_cast<platform::GpuTexture*>(t->Resource());
    ASSERT_NE(gpuTexture, nullptr);
    EXPECT_EQ(gpuTexture->subresource(0)->bytes, expected);
    EXPECT_TRUE(m->CreateJitterTexture(device_)) << "once";
    EXPECT_EQ(m->jitterTexture, t);
    ASSERT_TRUE(m->CreateFallbackTexture(device_));
    EXPECT_EQ(m->fallbackTexture->body.sampling & 0xFu, 5u);
}

// ---- cascades ----

TEST(ShadowCascadeTiles, AtlasLayouts) {
    struct Case {
        uint32_t w, h, n;
        std::vector<SShadowTile> tiles;
    } cases[] = {
        {2048, 1024, 2, {{1, 1, 1022, 1022}, {1025, 1, 1022, 1022}}},
        {1024, 2048, 2, {{1, 1, 1022, 1022}, {1, 1025, 1022, 1022}}},
        {2048, 2048, 4, {{1, 1, 1022, 1022}, {1025, 1, 1022, 1022}, {1, 1025, 1022, 1022}, {1025, 1025, 1022, 1022}}},
        {4096, 1024, 4, {{1, 1, 1022, 1022}, {1025, 1, 1022, 1022}, {2049, 1, 1022, 1022}, {3073, 1, 1022, 1022}}},
        {1024, 4096, 4, {{1, 1, 1022, 1022}, {1, 1025, 1022, 1022}, {1, 2049, 1022, 1022}, {1, 3073, 1022, 1022}}},
        {2048, 1024, 3, {{1, 1, 680, 1022}, {683, 1, 680, 1022}, {1365, 1, 680, 1022}}},
        {1024, 1024, 4, {{1, 1, 510, 510}, {513, 1, 510, 510}, {1, 513, 510, 510}, {513, 513, 510, 510}}},
        {512, 256, 1, {{1, 1, 510, 254}}},
    };
    for (const Case& c : cases) {
        SShadowTile tiles[4];
        ASSERT_TRUE(ComputeShadowTiles(c.w, c.h, c.n, tiles));
        for (uint32_t i = 0; i < c.n; ++i) EXPECT_EQ(tiles[i], c.tiles[i]) << c.w << "x" << c.h << " n " << c.n << " tile " << i;
    }
    SShadowTile none[1];
    EXPECT_FALSE(ComputeShadowTiles(0, 0, 2, none));
    const uint32_t variants[] = {0, 5, 6, 7, 8, 11, 12, 15, 18};
    const uint32_t cascades[] = {1, 1, 2, 3, 4, 4, 1, 4, 4};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(ShadowCascadesOfVariant(variants[i]), cascades[i]);
}

TEST_F(ShadowMapperTest, CascadeLayoutFollowsTheCascadesThatRender) {
    CCascadedShadowMapper* m = keep(CCascadedShadowMapper::Create(&heap));
    EXPECT_EQ(m->facesToClear, 0x80000003u);
    ASSERT_TRUE(m->SetRenderTarget(texture(2048, 1024, kDepthFormat), nullptr));
    EXPECT_EQ(m->tiles[1], (SShadowTile{1025, 1, 1022, 1022}));
    EXPECT_FLOAT_EQ(m->scaleOffsets[1][0], 0.5f);
    EXPECT_FLOAT_EQ(m->scaleOffsets[1][1], 1.0f);
    EXPECT_FLOAT_EQ(m->scaleOffsets[1][2], 0.5f);
    EXPECT_FLOAT_EQ(m->scaleOffsets[1][3], 0.0f);
    EXPECT_FALSE(m->SetRenderTargetSlice(nullptr, 0, nullptr, false));

    // Only cascade 1 has casters: it takes the whole of a one-tile layout.
    m->receivedMask = 2;
    m->FitProjection();
    EXPECT_EQ(m->tiles[1], (SShadowTile{1, 1, 2046, 1022}));
    EXPECT_EQ(m->tiles[0], (SShadowTile{0, 0, 1, 1}));
    EXPECT_EQ(m->entries[1].targetWidth, 2048);

    // Cascade 0 is only cleared; cascade 1 draws into its tile.
    const auto c0 = record([&] { EXPECT_EQ(m->BeginRender(list.get(), 0), 0u); });
    EXPECT_EQ(only(c0, MapperOp::PushRenderTargets).size(), 1u);
    EXPECT_EQ(only(c0, MapperOp::PopRenderTargets).size(), 1u);
    const auto c1 = record([&] { EXPECT_EQ(m->BeginRender(list.get(), 1), 1u); });
    const auto vp = only(c1, MapperOp::SetViewports);
    ASSERT_EQ(vp.size(), 1u);
    const auto sc = only(c1, MapperOp::ScissorRects);
    ASSERT_EQ(sc.size(), 1u);
    EXPECT_EQ(sc[0].payload, (std::vector<uint32_t>{1, 1, 2046, 1022}));
    EXPECT_EQ(m->lastRendered, 1);
    const auto e1 = record([&] { m->EndRender(list.get()); });
    EXPECT_EQ(only(e1, MapperOp::PopRenderTargets).size(), 1u);
    EXPECT_EQ(m->lastRendered, -1);
    EXPECT_TRUE(m->GetCascadeMatrix(0).m[3][3] == m->cascadeViewProjection[0].m[3][3]);
}

TEST_F(ShadowMapperTest, SequentialCascadesPopOnlyAfterTheLast) {
    CCascadedShadowMapper* m = keep(CCascadedShadowMapper::Create(&heap));
    ASSERT_TRUE(m->SetRenderTarget(texture(2048, 1024, kDepthFormat), nullptr));
    m->sequential = true;
    m->facesToRender = 3;
    m->facesToClear = 3;
    const auto c0 = record([&] {
        ASSERT_EQ(m->BeginRender(list.get(), 0), 1u);
        m->EndRender(list.get());
    });
    EXPECT_EQ(only(c0, MapperOp::PushRenderTargets).size(), 1u);
    EXPECT_EQ(only(c0, MapperOp::PopRenderTargets).size(), 0u) << "the atlas stays pushed after cascade 0";
    const auto c1 = record([&] {
        ASSERT_EQ(m->BeginRender(list.get(), 1), 1u);
        m->EndRender(list.get());
    });
    EXPECT_EQ(only(c1, MapperOp::PushRenderTargets).size(), 0u);
    EXPECT_EQ(only(c1, MapperOp::PopRenderTargets).size(), 1u);
}

TEST_F(ShadowMapperTest, CascadedFrameFitsEachCascadeAndUploadsItsConstants) {
    CCascadedShadowMapper* m = keep(CCascadedShadowMapper::Create(&heap));
    mapperScene(&m->scene);
    m->splits[0] = 15;
    m->splits[1] = 60;
    ASSERT_TRUE(m->SetRenderTarget(texture(2048, 1024, kDepthFormat), nullptr));
    const SOrientedBoxRows boxes[] = {mapperBox(0, 0, 8, 1), mapperBox(2, 0, 40, 2)};
    ASSERT_TRUE(m->ResetBounds());
    m->receivers = boxes;
    m->receiverCount = 2;
    m->PrepareFrame();
    EXPECT_EQ(m->enableMask, 3u);
    ShadowCasterSink sink = m->GetCasterCallback(1);
    ASSERT_NE(sink, nullptr);
    float nearZ[4] = {};
    EXPECT_EQ(sink(m, boxes[0], nearZ), 1u);
    EXPECT_EQ(sink(m, boxes[1], nearZ), 2u);
    m->FitProjection();
    EXPECT_EQ(m->facesToRender, 3u);
    for (uint32_t i = 0; i < 2; ++i) {
        SConvexVolume v;
        v.SetCornersFromOrientedBox(boxes[i]);
        for (const Vector4& p : v.corners) {
            const Vector4 q = shadowmath::Transform(p, m->cascadeViewProjection[i]);
            EXPECT_LE(std::fabs(q.x), q.w * 1.0001f) << i;
            EXPECT_LE(std::fabs(q.y), q.w * 1.0001f) << i;
        }
    }
    EXPECT_FLOAT_EQ(m->smdf[0], 45.0f);
    int drawn = 0;
    for (int32_t c = 0; c < 2; ++c) {
        if (m->BeginRender(list.get(), c)) {
            ++drawn;
            m->EndRender(list.get());
        }
    }
    EXPECT_EQ(drawn, 2);
    SShadowReceiver r;
    r.cascadeVariant = 7;  // three cascades
    m->UploadShadowParameters(r);
    EXPECT_EQ(std::memcmp(system(ctxparam::vS2VZ), m->s2vz, 16), 0);
    EXPECT_EQ(std::memcmp(system(ctxparam::vSMDF), m->smdf, 16), 0);
    EXPECT_EQ(std::memcmp(systemArray(ctxparam::vSMOf), m->scaleOffsets, 32), 0);
}

TEST_F(ShadowMapperTest, CascadeReceiversSampleNothingFromCascadesThatDidNotRender) {
    CCascadedShadowMapper* m = keep(CCascadedShadowMapper::Create(&heap));
    m->SetCascadeCount(3);
    ASSERT_TRUE(m->SetRenderTarget(texture(2048, 1024, kDepthFormat), nullptr));
    for (Matrix4& vp : m->cascadeViewProjection) vp = Matrix4::identity();
    m->facesToRender = 0b001;
    m->UploadShadowParameters(SShadowReceiver{});
    const float* w2s = transforms(ctxparam::mW2S);
    const Matrix4 t0 = ShadowTextureMatrix(Matrix4::identity());
    EXPECT_EQ(std::memcmp(w2s, &t0, 64), 0);
    const Matrix4 none = EmptyShadowMatrix();
    EXPECT_EQ(std::memcmp(w2s + 16, &none, 64), 0);
    EXPECT_EQ(std::memcmp(w2s + 32, &none, 64), 0);
    EXPECT_TRUE(std::memcmp(&m->GetCascadeMatrix(1), &none, 64) == 0);
    EXPECT_TRUE(std::memcmp(&m->GetCascadeMatrix(0), &m->cascadeViewProjection[0], 64) == 0);
}

TEST_F(ShadowMapperTest, CascadeMapperTrimsNeighbouringAtlasCellsAndPerTargetScissors) {
    CCascadeShadowMapper* m = keep(CCascadeShadowMapper::Create(&heap));
    m->SetCascadeCount(3);
    // The shared atlas: 2048 x 1024, three cascades side by side.
    ASSERT_TRUE(m->SetRenderTarget(texture(2048, 1024, kDepthFormat), nullptr));
    EXPECT_FALSE(m->perTarget);
    EXPECT_EQ(m->tiles[1], (SShadowTile{683, 1, 680, 1022}));
    m->facesToRender = 0b111;
    m->facesToClear = 0b111;
    m->UpdateScaleOffsets();
    // Cascade 1 with both neighbours updated: one texel less for the one
    // before, one more and a step down for the one after.
    EXPECT_FLOAT_EQ(m->scaleOffsets[1][1], 1022.0f / 1024);
    EXPECT_FLOAT_EQ(m->scaleOffsets[1][3], 1.0f / 1024);
    EXPECT_FLOAT_EQ(m->scaleOffsets[1][2], 682.0f / 2048);
    ASSERT_EQ(m->BeginRender(list.get(), 0), 1u);
    m->EndRender(list.get());
    const auto c1 = record([&] { ASSERT_EQ(m->BeginRender(list.get(), 1), 1u); });
    EXPECT_EQ(only(c1, MapperOp::SetViewports).size(), 1u);
    const SViewport vp = list->GetViewport(0);
    EXPECT_EQ(vp.x, 682);
    EXPECT_EQ(vp.y, 1);
    EXPECT_EQ(vp.height, 1022) << "1024 less a texel for each updated neighbour";
    EXPECT_EQ(vp.width, 682);
    m->EndRender(list.get());

    // One texture per cascade: scissors grow towards the neighbours.
    CTexture* const perCascade[] = {texture(512, 512, kDepthFormat), texture(512, 512, kDepthFormat),
                                    texture(512, 512, kDepthFormat)};
    ASSERT_TRUE(m->SetCascadeTargets(perCascade, nullptr, 3));
    EXPECT_TRUE(m->perTarget);
    EXPECT_EQ(m->facesToClear, 0x80000007u);
    EXPECT_EQ(m->tiles[2], (SShadowTile{1, 1, 510, 510}));
    m->noHalfTexel = false;
    m->UpdateScaleOffsets();
    EXPECT_FLOAT_EQ(m->scaleOffsets[0][2], 0.5f / 512);
    m->facesToRender = 0b111;
    std::vector<std::vector<uint32_t>> scissors;
    for (int32_t c = 0; c < 3; ++c) {
        const auto rec = record([&] {
            ASSERT_EQ(m->BeginRender(list.get(), c), 1u);
            m->EndRender(list.get());
        });
        ASSERT_EQ(only(rec, MapperOp::ScissorRects).size(), 1u);
        scissors.push_back(only(rec, MapperOp::ScissorRects)[0].payload);
    }
    EXPECT_EQ(scissors[0], (std::vector<uint32_t>{1, 0, 510, 511}));
    EXPECT_EQ(scissors[1], (std::vector<uint32_t>{1, 0, 510, 512}));
    EXPECT_EQ(scissors[2], (std::vector<uint32_t>{1, 1, 510, 511}));
}

// ---- the engine's mappers ----

TEST_F(ShadowMapperTest, MappersByProjectionType) {
    struct Case {
        uint32_t type;
        uint32_t faces;  // 0: none made
    } cases[] = {{0, 1}, {1, 1}, {2, 6}, {3, 6}, {4, 0}, {5, 0}, {6, 2}, {7, 2}, {8, 2}, {9, 0}};
    for (const Case& c : cases) {
        CShadowMapper* m = CreateShadowMapperByType(c.type, &heap);
        EXPECT_EQ(m != nullptr, c.faces != 0) << c.type;
        if (!m) continue;
        EXPECT_EQ(m->faceCount, c.faces) << c.type;
        m->Release();
    }
}

TEST_F(ShadowMapperTest, FocusedMapperReservesPointsOnlyWhenWarping) {
    CFocusedShadowMapper* m = keep(CFocusedShadowMapper::Create(&heap));
    mapperScene(&m->scene);
    FrameHeap frame;
    const SOrientedBoxRows boxes[] = {mapperBox(0, 0, 10, 1), mapperBox(2, -1, 20, 1)};
    // No receivers: the sink is refused after the fit ran.
    ASSERT_TRUE(m->ResetBounds());
    m->PrepareFrame();
    EXPECT_EQ(m->GetCasterSink(1, &frame, 2), nullptr);
    EXPECT_TRUE(m->refit);

    m->warp.thresholds[0] = m->warp.thresholds[1] = 0.0f;  // never warp
    ASSERT_TRUE(m->ResetBounds());
    m->receivers = boxes;
    m->receiverCount = 2;
    m->PrepareFrame();
    ASSERT_TRUE(m->focus.receiversFound);
    EXPECT_EQ(m->GetCasterSink(2, &frame, 2), nullptr) << "kind 1 only";
    EXPECT_EQ(m->GetCasterSink(1, &frame, 0), nullptr);
    ShadowCasterSink sink = m->GetCasterSink(1, &frame, 2);
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(frame.requests, 0) << "the plain sink needs no point storage";
    for (const SOrientedBoxRows& b : boxes) EXPECT_EQ(sink(m, b, nullptr), 1u);
    m->FitProjection();
    EXPECT_EQ(m->facesToRender, 1u);

    m->warp.thresholds[0] = m->warp.thresholds[1] = 0.99f;
    ASSERT_TRUE(m->ResetBounds());
    m->receivers = boxes;
    m->receiverCount = 2;
    m->PrepareFrame();
    ASSERT_TRUE(m->warp.warp);
    sink = m->GetCasterSink(1, &frame, 2);
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(frame.requests, 1);
    EXPECT_EQ(frame.lastSize, (2u * 768 + 19) / 4 * 4);
    EXPECT_EQ(m->focus.pointCapacity, 96u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m->focus.points) % 16, 0u);
}

TEST_F(ShadowMapperTest, FocusedMapperFrameCoversItsCastersWarpedOrNot) {
    const SOrientedBoxRows boxes[] = {mapperBox(0, -1, 8, 1), mapperBox(4, 0, 25, 2)};
    struct Case {
        float threshold;  // 0 never warps
        uint32_t mode;
    } cases[] = {{0.0f, 0}, {0.99f, 1}, {0.99f, 2}};
    for (const Case& c : cases) {
        CFocusedShadowMapper* m = keep(CFocusedShadowMapper::Create(&heap));
        mapperScene(&m->scene);
        m->warp.thresholds[0] = m->warp.thresholds[1] = c.threshold;
        m->warp.mode = c.mode;
        ASSERT_TRUE(m->SetRenderTarget(texture(512, 512, kDepthFormat), nullptr));
        FrameHeap frame;
        ASSERT_TRUE(m->ResetBounds());
        m->receivers = boxes;
        m->receiverCount = 2;
        m->Gather();
        EXPECT_EQ(m->warp.warp, c.threshold > 0);
        ShadowCasterSink sink = m->GetCasterSink(1, &frame, 2);
        ASSERT_NE(sink, nullptr);
        for (const SOrientedBoxRows& b : boxes) EXPECT_EQ(sink(m, b, nullptr), 1u) << c.mode;
        m->Fit();
        EXPECT_TRUE(m->refit);
        ASSERT_TRUE(m->BeginFace(list.get(), 0));
        m->EndFace(list.get());
        for (const SOrientedBoxRows& b : boxes) {
            SConvexVolume v;
            v.SetCornersFromOrientedBox(b);
            for (const Vector4& p : v.corners) {
                const Vector4 q = shadowmath::Transform(p, m->lightViewProjection);
                if (q.w <= 0) continue;
                EXPECT_LE(std::fabs(q.x), q.w * 1.001f + 1e-4f) << "mode " << c.mode;
                EXPECT_LE(std::fabs(q.y), q.w * 1.001f + 1e-4f) << "mode " << c.mode;
            }
        }
    }
}

TEST_F(ShadowMapperTest, OmniMapperDrawsOnlyFacesThatTookCasters) {
    CShadowMapper* base = keep(COmniShadowMapper::Create(&heap));
    auto* m = static_cast<COmniShadowMapper*>(base);
    CTexture* cube = texture(128, 128, kDepthFormat);
    EXPECT_FALSE(base->SetTarget(cube, nullptr)) << "the shared interface is refused";
    CTexture* const one[] = {cube};
    EXPECT_FALSE(base->SetTargets(one, nullptr, 1));
    EXPECT_EQ(m->facesToClear, 0x1000003Fu);
    ASSERT_TRUE(m->SetOmniTarget(cube, nullptr));
    EXPECT_EQ(m->facesToClear, 0x1000003Fu);

    mapperScene(&m->scene);
    m->scene.lightKind = 2;
    m->scene.light = {0, 0, 10, 1};
    m->scene.rangeSq = 30 * 30;
    const SOrientedBoxRows caster = mapperBox(0, -2, 15, 1);
    EXPECT_TRUE(m->ResetBounds());
    EXPECT_EQ(m->GetCasterSink(1, nullptr, 1), nullptr) << "an empty face mask fits at once";
    m->receivers = &caster;
    m->receiverCount = 1;
    m->PrepareFrame();
    ShadowCasterSink sink = m->GetCasterSink(1, nullptr, 1);
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(m->GetBoundsSink(1)(m, caster, nullptr), 1u << 5);
    EXPECT_NE(sink(m, caster, nullptr), 0u);
    m->FitProjection();
    EXPECT_EQ(m->facesToRender, m->cube.activeMask);
    int pushes = 0, drawn = 0;
    for (int32_t f = 0; f < 6; ++f) {
        const auto c = record([&] {
            if (m->BeginFace(list.get(), f)) {
                ++drawn;
                m->EndFace(list.get());
            }
        });
        pushes += int(only(c, MapperOp::PushRenderTargets).size());
    }
    EXPECT_EQ(pushes, 6) << "every face held shadows and is cleared once";
    EXPECT_EQ(drawn, __builtin_popcount(m->cube.activeMask));
    // Next frame without casters nothing is pushed for faces already cleared
    // and not drawn.
    m->facesToRender = 0;
    int later = 0;
    for (int32_t f = 0; f < 6; ++f) {
        const auto c = record([&] { m->BeginFace(list.get(), f); });
        later += int(only(c, MapperOp::PushRenderTargets).size());
    }
    EXPECT_EQ(later, drawn) << "only the faces drawn last frame are cleared";
}

}  // namespace
