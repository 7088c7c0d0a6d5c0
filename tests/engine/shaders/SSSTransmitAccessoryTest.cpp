#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/fs/CFileStreams.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"
#include "engine/shaders/CSSSTransmitAccessory.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using Props = std::vector<std::pair<std::string, std::uint32_t>>;
using Floats = std::vector<float>;
using SssTransmit = CSSSTransmitAccessory;

class SssQuietShader : public CShader {
public:
    explicit SssQuietShader(CShaderContext* context) : CShader(context) {}
    bool Begin() override { return true; }
    void End() override {}
    void CommitChanges() override {}
};

struct SssCountedTexture : CResource {
    SssCountedTexture() : CResource(1) {}
    void Destroy() override {}
};

Props allProperties(std::uint32_t type) {
    return {{"SeparateSpec", 1}, {"Transmit", 0}, {"DepthInMRT", 1}, {"DepthMapType", type}};
}

struct TransmitTest : ::testing::Test {
    CShader* make(Props properties) {
        CSSSTransmitAccessoryCreator::Register();
        testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.accessories = {{"SSSTransmit", 0, std::move(properties)}};
        bytes = testsupport::writeShaderProgram(d);
        stream.Open(bytes.data(), 0, bytes.size());
        S_SHADER_CREATION args;
        args.program = CShaderProgram::LoadTables(&stream, &programs);
        args.allocator = &shaders;
        args.context = &context;
        return CShaderDecorator<SssQuietShader>::CreateFromProgram(args);
    }
    void TearDown() override {
        EXPECT_EQ(shaders.live, 0);
        EXPECT_EQ(programs.live, 0);
    }
    static const S_SHADER_PARAMETER_RECORD* rec(CShader* s, const char* name) {
        std::int32_t index = -1;
        CShaderParameterSet* set = s->FindParameterSet(name, &index);
        return set && index >= 0 ? set->record(std::uint32_t(index)) : nullptr;
    }
    static Floats inline4(CShader* s, const char* name) {
        const S_SHADER_PARAMETER_RECORD* r = rec(s, name);
        return r ? Floats(r->value.f, r->value.f + 4) : Floats{};
    }

    testsupport::TestAllocator programs, shaders;
    CShaderContext context;
    std::vector<std::uint8_t> bytes;
    CMemoryInputStream stream;
};

TEST_F(TransmitTest, EveryPropertyIsRequired) {
    for (const char* missing : {"SeparateSpec", "Transmit", "DepthInMRT", "DepthMapType"}) {
        Props p = allProperties(0);
        std::erase_if(p, [&](const auto& e) { return e.first == missing; });
        CShader* s = make(p);
        EXPECT_EQ(s, nullptr) << missing;
        if (s) s->Release();
    }
    CShader* s = make(allProperties(7));
    ASSERT_NE(s, nullptr);
    auto* a = static_cast<SssTransmit*>(s->FindAccessory("SSSTransmit"));
    EXPECT_EQ(a->separateSpec, 1);
    EXPECT_EQ(a->transmit, 0);
    EXPECT_EQ(a->depthInMRT, 1);
    EXPECT_EQ(a->depthMapType, 7u);
    EXPECT_FLOAT_EQ(rec(s, "sssScl")->value.f[0], 116.875015f);
    EXPECT_EQ(inline4(s, "vDepth2VZ"), (Floats{0, 0, 0, -1}));
    EXPECT_EQ(inline4(s, "sssScnScl"), (Floats{1, 1, 0.005f, 0}));
    EXPECT_EQ(rec(s, "mTrsW2S")->value.storage.size, 3u * 64);
    EXPECT_EQ(rec(s, "vCOffset")->value.storage.size, 3u * 16);
    EXPECT_EQ(a->cascadeOffset[3][1], 1.0f);
    s->Release();
}

TEST_F(TransmitTest, DepthMapTypesGiveCascadeAndTextureCounts) {
    const struct {
        std::uint32_t type, cascades, textures;
    } cases[] = {{0, 1, 1},  {1, 1, 1},  {6, 2, 1},  {9, 2, 1},  {7, 3, 1},  {10, 3, 1}, {8, 4, 1},
                 {11, 4, 1}, {13, 2, 2}, {16, 2, 2}, {14, 3, 3}, {17, 3, 3}, {15, 4, 4}, {18, 4, 4},
                 {2, 0, 1},  {12, 0, 1}, {19, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(SssTransmit::CascadeCount(c.type), c.cascades) << c.type;
        EXPECT_EQ(SssTransmit::DepthTextureCount(c.type), c.textures) << c.type;
    }
}

TEST_F(TransmitTest, CommitUploadsTheSetValuesAndPlacesTheDepthTextures) {
    SssCountedTexture t0, t1;
    const struct {
        const char* label;
        std::uint32_t type;
        std::uint32_t unit;
        std::vector<std::uint64_t> units5to8;
    } cases[] = {
        {"two textures from slot 5", 13, 5, {0xA0, 0xB0, 1, 1}},
        {"one texture", 6, 5, {0xA0, 1, 1, 1}},
        {"four textures stop at unit 15", 15, 14, {1, 1, 1, 1}},
        {"no slot for the kind", 13, 16, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        CShader* s = make(allProperties(c.type));
        ASSERT_NE(s, nullptr) << c.label;
        auto* a = static_cast<SssTransmit*>(s->FindAccessory("SSSTransmit"));
        CShaderTextureKindTable::SetPrimary(&s->textureKinds, SssTransmit::kDepthKind, std::int32_t(c.unit), 0, nullptr);
        s->SetTextureByKind(SssTransmit::kDepthKind, 0xA0, &t0);
        a->SetDepthTexture(1, 0xB0, &t1);
        EXPECT_EQ(t0.GetRefCount(), 2);
        const float dir[4] = {0, 1, 0, 0}, colour[4] = {1, 0.5f, 0.25f, 1};
        a->SetLight(dir, colour);
        a->SetScatteringA(0.5f);
        a->SetScatteringB(0.25f);
        a->SetScreenScale(4.0f);
        a->threshold = 0.3f;
        const float rows[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        a->SetDepthToLightZ(1, rows);
        s->CommitChanges();
        EXPECT_FLOAT_EQ(rec(s, "sssScl")->value.f[0], 0.5f * 8.25f / 0.25f) << c.label;
        EXPECT_EQ(inline4(s, "vcLightDir"), Floats(dir, dir + 4));
        EXPECT_EQ(inline4(s, "clLightDiffuse"), Floats(colour, colour + 4));
        EXPECT_EQ(inline4(s, "sssScnScl"), (Floats{4, 0.25f, 0.02f, 0}));
        EXPECT_EQ(rec(s, "threshold")->value.f[0], 0.3f);
        const float* lz = static_cast<const float*>(rec(s, "vDepth2LZ")->value.storage.data);
        EXPECT_EQ(lz[8 + 5], 6.0f) << c.label;
        if (c.unit == 14) {
            EXPECT_EQ(s->pixelTextures[14], 0xA0u);
            EXPECT_EQ(s->pixelTextures[15], 0xB0u);
            EXPECT_EQ(s->pixelTextures[16], CShader::kUnsetTexture) << "the spare entry is not a unit";
        }
        EXPECT_EQ(std::vector<std::uint64_t>(s->pixelTextures + 5, s->pixelTextures + 9), c.units5to8) << c.label;
        s->Release();
        EXPECT_EQ(t0.GetRefCount(), 1);
        EXPECT_EQ(t1.GetRefCount(), 1);
    }
}

}  // namespace
