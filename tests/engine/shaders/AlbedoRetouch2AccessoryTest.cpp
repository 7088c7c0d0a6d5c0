#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/CAlbedoRetouch2Accessory.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using Alr2Param = CAlbedoRetouch2Parameter;
using Floats = std::vector<float>;

class Alr2QuietShader : public CShader {
public:
    explicit Alr2QuietShader(CShaderContext* context) : CShader(context) {}
    bool Begin() override { return true; }
    void End() override {}
    void CommitChanges() override {}
};

struct Retouch2Test : ::testing::Test {
    CShader* make(std::uint32_t type, std::vector<testsupport::ProgramSampler> samplers) {
        CAlbedoRetouch2AccessoryCreator::Register();
        testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.accessories = {{"AlbedoRetouch2", 0, {}}};
        if (type != ~0u) d.accessories[0].properties.push_back({"HighlightType", type});
        d.samplerLists[0].samplers = std::move(samplers);
        bytes = testsupport::writeShaderProgram(d);
        stream.Open(bytes.data(), 0, bytes.size());
        S_SHADER_CREATION args;
        args.program = CShaderProgram::LoadTables(&stream, &programs);
        args.allocator = &shaders;
        args.context = &context;
        return CShaderDecorator<Alr2QuietShader>::CreateFromProgram(args);
    }
    void TearDown() override {
        Alr2Param::SetDefault(nullptr);
        EXPECT_EQ(shaders.live, 0);
        EXPECT_EQ(programs.live, 0);
        EXPECT_EQ(heap.live, 0);
    }
    static Floats get(CShader* s, const char* name) {
        std::int32_t index = -1;
        CShaderParameterSet* set = s->FindParameterSet(name, &index);
        if (!set || index < 0) return {};
        const float* f = set->record(std::uint32_t(index))->value.f;
        return Floats(f, f + 4);
    }

    testsupport::TestAllocator heap, programs, shaders;
    CShaderContext context;
    std::vector<std::uint8_t> bytes;
    CMemoryInputStream stream;
};

TEST_F(Retouch2Test, InstallingADefaultTakesTheNewReferenceBeforeDroppingTheOld) {
    Alr2Param* a = Alr2Param::Create(&heap);
    Alr2Param* b = Alr2Param::Create(&heap);
    ASSERT_TRUE(a && b);
    Alr2Param::SetDefault(a);
    EXPECT_EQ(a->GetRefCount(), 2);
    Alr2Param::SetDefault(a);  // the same object again
    EXPECT_EQ(a->GetRefCount(), 2);
    Alr2Param::SetDefault(b);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(Alr2Param::GetDefault(), b);
    a->Release();
    b->Release();
    EXPECT_EQ(heap.live, 1);  // b lives on as the default
    b->direction[1] = 5;
    b->value = 3;
    b->Reset();
    EXPECT_EQ(Floats(b->direction, b->direction + 3), (Floats{0, -1, 0}));
    EXPECT_EQ(b->value, 0.0f);
}

TEST_F(Retouch2Test, TheHighlightTextureTakesTheUnitAfterKind66WhenItIsFree) {
    const struct {
        const char* label;
        std::uint32_t type;
        std::vector<testsupport::ProgramSampler> samplers;
        std::int16_t slot;
    } cases[] = {
        {"type 5 next to slot 3", 5, {{6, 0, 1, 0, ""}, {66, 0, 3, 0, ""}}, 4},
        {"the next unit is taken", 4, {{66, 0, 3, 0, ""}, {6, 0, 4, 0, ""}}, -1},
        {"no kind 66", 6, {{6, 0, 1, 0, ""}}, -1},
        {"types outside 4..6 place nothing", 3, {{66, 0, 3, 0, ""}}, -1},
        {"no type property", ~0u, {{66, 0, 3, 0, ""}}, -1},
    };
    for (const auto& c : cases) {
        CShader* s = make(c.type, c.samplers);
        ASSERT_NE(s, nullptr) << c.label;
        auto* a = static_cast<CAlbedoRetouch2Accessory*>(s->FindAccessory("AlbedoRetouch2"));
        EXPECT_EQ(a->textureSlot, c.slot) << c.label;
        EXPECT_EQ(get(s, "alr2HDir"), (Floats{0, 1, 0, 0})) << c.label;
        s->Release();
    }
}

TEST_F(Retouch2Test, CommitFollowsTheDefaultObjectByHighlightType) {
    Alr2Param* p = Alr2Param::Create(&heap);
    p->direction[0] = 0.6f;
    p->direction[1] = -0.8f;
    p->value = 0.25f;
    p->texture = 0x4400;
    const float theta = 0.5f;
    const float mask[4] = {2.0f, 3.0f, theta, 0.0f};
    const Floats rotated{std::cos(theta) * 2, -std::sin(theta) * 2, std::sin(theta) * 3, std::cos(theta) * 3};
    const struct {
        const char* label;
        std::uint32_t type;
        bool withDefault;
        Floats direction, packed;
        std::uint64_t unit4;
    } cases[] = {
        {"type 5: direction and texture, packed untouched", 5, true, {0.6f, -0.8f, 0, 0}, {0, 0, 0, 0}, 0x4400},
        {"type 4: the mask rotation", 4, true, {0.6f, -0.8f, 0, 0}, rotated, 0x4400},
        {"type 7: the object's value", 7, true, {0.6f, -0.8f, 0, 0}, {0.25f, 0, 0, 0}, CShader::kUnsetTexture},
        {"type 7 without object: zero", 7, false, {0, 1, 0, 0}, {0, 0, 0, 0}, CShader::kUnsetTexture},
        {"type 2: nothing", 2, true, {0, 1, 0, 0}, {0, 0, 0, 0}, CShader::kUnsetTexture},
        {"type 6 without object: rotation only", 6, false, {0, 1, 0, 0}, rotated, CShader::kUnsetTexture},
    };
    for (const auto& c : cases) {
        Alr2Param::SetDefault(c.withDefault ? p : nullptr);
        CShader* s = make(c.type, {{66, 0, 3, 0, ""}});
        ASSERT_NE(s, nullptr) << c.label;
        ASSERT_TRUE(s->SetParameterByName("alr2MAdj", CShader::kParamFloat4, 1, mask));
        s->CommitChanges();
        EXPECT_EQ(get(s, "alr2HDir"), c.direction) << c.label;
        const Floats packed = get(s, "alr2PkPrm");
        ASSERT_EQ(packed.size(), 4u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(packed[k], c.packed[k], 1e-6f) << c.label << " " << k;
        EXPECT_EQ(s->pixelTextures[4], c.unit4) << c.label;
        s->Release();
    }
    p->Release();
}

}  // namespace
