#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/shader/CLightPropagationVolume.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using LpvSettings = CLightPropagationVolumeSettings;

class LpvQuietShader : public CShader {
public:
    explicit LpvQuietShader(CShaderContext* context) : CShader(context) {}
    bool Begin() override { return true; }
    void End() override {}
    void CommitChanges() override {}
};

struct LpvFixture : ::testing::Test {
    void SetUp() override {
        settings = LpvSettings::Create(&heap);
        ASSERT_NE(settings, nullptr);
        LpvSettings::SetDefault(settings);
        set = LpvSettings::SharedSet(&heap);
        ASSERT_NE(set, nullptr);
    }
    void TearDown() override {
        LpvSettings::SetDefault(nullptr);
        if (settings) EXPECT_EQ(settings->Release(), 0);
        EXPECT_EQ(LpvSettings::GetDefault(), nullptr);
        EXPECT_EQ(heap.live, 0);
    }
    const S_SHADER_PARAMETER_RECORD& rec(std::uint32_t i) const { return *set->record(i); }
    bool dirty(std::uint32_t i) const { return (set->dirtyMask >> i) & 1; }

    testsupport::TestAllocator heap;
    LpvSettings* settings = nullptr;
    CShaderParameterSet* set = nullptr;
};

TEST_F(LpvFixture, CreationWritesEveryDefaultAndHandsTheMatricesToTheSet) {
    EXPECT_EQ(settings->GetRefCount(), 2);  // the creator's and the current one's
    for (std::uint32_t i : {2u, 3u, 4u, 7u}) EXPECT_EQ(rec(i).value.i[0], 0) << i;
    EXPECT_EQ(rec(5).value.f[0], 1.0f);
    EXPECT_EQ(rec(11).value.f[0], -1.0f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(rec(8).value.f[k], 0.3f);
    EXPECT_EQ(rec(0).value.storage.data, static_cast<void*>(settings->worldToVolume));
    EXPECT_EQ(rec(1).value.storage.data, static_cast<void*>(settings->secondMatrices));
    EXPECT_EQ(settings->worldToVolume[3][15], 1.0f);
    EXPECT_EQ(settings->secondMatrices[2][4], 0.0f);
}

TEST_F(LpvFixture, CommitWritesOnlyWhatChangedAndTheLerpTermOnlyWhenMerging) {
    settings->CommitSharedValues();
    set->dirtyMask = 0;
    settings->CommitSharedValues();
    // The matrices go every time; the values only when they changed.
    EXPECT_EQ(set->dirtyMask, 0x3u);
    EXPECT_EQ(rec(0).dirtyFirst, 0);
    EXPECT_GE(rec(0).dirtyCount, 4);
    set->dirtyMask = 0;

    settings->SetDimensions(32, 16, 8);
    settings->SetDiffuseScale(2.0f);
    settings->SetCascadeLevels(3);
    const std::int32_t levels = 3;
    settings->SetAmbientDiffuseLerp(&levels, 10.0f, 30.0f, 0.25f);
    settings->CommitSharedValues();
    EXPECT_EQ(rec(2).value.i[0], 32);
    EXPECT_EQ(rec(3).value.i[0], 16);
    EXPECT_EQ(rec(4).value.i[0], 8);
    EXPECT_FLOAT_EQ(rec(5).value.f[0], 2.0f * 0.31830987f);
    EXPECT_EQ(rec(7).value.i[0], 3);
    EXPECT_FALSE(dirty(9)) << "merge mode 0 leaves the lerp parameters alone";
    EXPECT_EQ(rec(9).value.f[0], 0.0f);

    settings->mergeMode = 2;
    settings->CommitSharedValues();
    EXPECT_TRUE(dirty(9));
    EXPECT_FLOAT_EQ(rec(9).value.f[0], 2.0f * 0.75f / 20.0f);
    EXPECT_FLOAT_EQ(rec(9).value.f[1], 0.75f * 10.0f / 20.0f - 0.25f);
    EXPECT_FLOAT_EQ(rec(9).value.f[2], 2.9f);
}

TEST_F(LpvFixture, BlendRegionsClampAndEqualDistancesDivideByTheSmallestSpan) {
    const float region[4] = {2.0f, 0.5f, 0.0f, -1.0f};
    settings->SetSHBlendRegion(region);
    EXPECT_EQ(std::vector<float>(settings->shBlendRegion, settings->shBlendRegion + 4),
              (std::vector<float>{1.0f, 0.5f, 1.1920929e-5f, 1.1920929e-5f}));
    settings->SetSHBlendRegionUniform(7.0f);
    EXPECT_EQ(settings->shBlendRegion[2], 1.0f);

    const std::int32_t levels = 1;
    settings->SetAmbientDiffuseLerp(&levels, 10.0f, 10.0f, 0.5f);
    EXPECT_TRUE(std::isfinite(settings->lerpParameters[0]));
    EXPECT_FLOAT_EQ(settings->lerpParameters[0], 1.0f / 1.1920929e-5f);
    EXPECT_FLOAT_EQ(settings->lerpParameters[2], 0.9f);
    // Weights outside 0..1 are clamped.
    settings->SetAmbientDiffuseLerp(&levels, 0.0f, 4.0f, 3.0f);
    EXPECT_EQ(settings->lerpParameters[0], 0.0f);
    EXPECT_EQ(settings->lerpParameters[1], -1.0f);

    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_TRUE(settings->SetCascadeMatrices(2, m, m));
    EXPECT_EQ(settings->worldToVolume[2][13], 14.0f);
    EXPECT_FALSE(settings->SetCascadeMatrices(4, m, m));
}

TEST_F(LpvFixture, ReplacingTheCurrentObjectTakesTheNewReferenceFirst) {
    LpvSettings::SetDefault(settings);  // the same object again must survive
    EXPECT_EQ(settings->GetRefCount(), 2);
    EXPECT_EQ(LpvSettings::GetDefault(), settings);
}

struct LpvShader : LpvFixture {
    CShader* make(std::vector<std::pair<std::string, std::uint32_t>> properties, bool vertexList = false) {
        CLightPropagationVolumeAccessoryCreator::Register();
        testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.accessories = {{"LPV", 0, std::move(properties)}};
        if (vertexList) {
            // The vertex stage samples the volume (kind 40) at slot 3; the compute stage has a list without it.
            d.samplerLists.push_back({0, {{6, 0, 1, 0, ""}, {40, 0, 3, 0, ""}}});
            d.samplerLists.push_back({0, {{6, 0, 2, 0, ""}}});
            d.stageTextureLists = {1, -1, -1, -1, 2};
        }
        bytes = testsupport::writeShaderProgram(d);
        stream.Open(bytes.data(), 0, bytes.size());
        S_SHADER_CREATION args;
        args.program = CShaderProgram::LoadTables(&stream, &programs);
        args.allocator = &shaders;
        args.context = &context;
        return CShaderDecorator<LpvQuietShader>::CreateFromProgram(args);
    }
    void TearDown() override {
        if (shader) shader->Release();
        EXPECT_EQ(shaders.live, 0);
        EXPECT_EQ(programs.live, 0);
        LpvFixture::TearDown();
    }
    testsupport::TestAllocator programs, shaders;
    CShaderContext context;
    std::vector<std::uint8_t> bytes;
    CMemoryInputStream stream;
    CShader* shader = nullptr;
};

TEST_F(LpvShader, PropertiesAreReadOnceAndMissingOnesKeepTheirDefaults) {
    const struct {
        std::vector<std::pair<std::string, std::uint32_t>> properties;
        std::uint32_t mergeMode, applyType;
    } cases[] = {
        {{}, 0, 0},
        {{{"ApplyType", 2}}, 0, 2},
        {{{"AmbDifMerge", 1}, {"ApplyType", 1}}, 1, 1},
        {{{"AmbDifMerge", 0xFFFFFFFFu}}, 0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases) {
        settings->mergeMode = 0;
        shader = make(c.properties);
        ASSERT_NE(shader, nullptr);
        auto* a = static_cast<CLightPropagationVolumeAccessory*>(shader->FindAccessory("LPV"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->applyType, c.applyType);
        EXPECT_EQ(settings->mergeMode, c.mergeMode);
        // The shader carries the shared set.
        EXPECT_EQ(shader->accessorySets[0], set);
        shader->Release();
        shader = nullptr;
    }
}

TEST_F(LpvShader, CommitPutsTheVolumeAtItsPixelUnitAndBeginDropsTheLevelTermWithoutCascades) {
    shader = make({{"AmbDifMerge", 1}});
    ASSERT_NE(shader, nullptr);
    CShaderTextureKindTable::SetPrimary(&shader->textureKinds, LpvSettings::kVolumeKind, 5, 1, nullptr);
    settings->SetVolumeValue(0xABCD0);
    const std::int32_t levels = 2;
    settings->SetAmbientDiffuseLerp(&levels, 0.0f, 1.0f, 0.0f);
    shader->Begin();
    EXPECT_FLOAT_EQ(settings->lerpParameters[2], -0.1f);
    shader->CommitChanges();
    EXPECT_EQ(shader->pixelTextures[5], 0xABCD0u);
    EXPECT_FLOAT_EQ(rec(9).value.f[2], -0.1f);

    // With cascades the term stays; with the compute binding the pixel table is left.
    settings->SetCascadeLevels(2);
    settings->SetAmbientDiffuseLerp(&levels, 0.0f, 1.0f, 0.0f);
    settings->SetComputeBinding(1);
    settings->SetVolumeValue(0x1230);
    shader->Begin();
    shader->CommitChanges();
    EXPECT_FLOAT_EQ(rec(9).value.f[2], 1.9f);
    EXPECT_EQ(shader->pixelTextures[5], 0xABCD0u);
}

TEST_F(LpvShader, TheVolumeSlotComesFromTheStageTextureList) {
    shader = make({}, true);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(CLightPropagationVolumeAccessory::VolumeSlot(shader, 0), 3u);
    EXPECT_EQ(CLightPropagationVolumeAccessory::VolumeSlot(shader, 4), 16u) << "a list without the kind";
    EXPECT_EQ(CLightPropagationVolumeAccessory::VolumeSlot(shader, 1), 16u) << "no list";
}

}  // namespace
