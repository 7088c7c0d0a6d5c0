#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"
#include "engine/shaders/CLightMapAccessory.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using LmParam = CLightMapParameter;
using Floats = std::vector<float>;

class LmQuietShader : public CShader {
public:
    explicit LmQuietShader(CShaderContext* context) : CShader(context) {}
    bool Begin() override { return true; }
    void End() override {}
    void CommitChanges() override {}
};

struct LmCountedTexture : CResource {
    LmCountedTexture() : CResource(1) {}
    void Destroy() override {}
};

struct LightMapTest : ::testing::Test {
    void SetUp() override {
        p = LmParam::Create(&heap);
        ASSERT_NE(p, nullptr);
        set = LmParam::GetSharedParameterSet(&heap);
        ASSERT_NE(set, nullptr);
    }
    void TearDown() override {
        LmParam::SetDefault(nullptr);
        if (p) {
            EXPECT_EQ(p->Release(), 0);
        }
        EXPECT_EQ(LmParam::LiveObjects(), 0u);
        EXPECT_EQ(heap.live, 0) << "the shared set goes with the last object";
        EXPECT_EQ(shaders.live, 0);
        EXPECT_EQ(programs.live, 0);
    }
    Floats f3(std::uint32_t i) const { return Floats(set->record(i)->value.f, set->record(i)->value.f + 3); }
    // The eleven scalers as 0/1 words: diffuse 0-6, specular 0-2, shadow.
    std::string scalers() const {
        std::string out;
        for (std::uint32_t i = 1; i <= 11; ++i) {
            const Floats v = f3(i);
            out += v == Floats{1, 1, 1} ? '1' : v == Floats{0, 0, 0} ? '0' : '?';
        }
        return out;
    }
    CShader* make() {
        CLightMapAccessoryCreator::Register();
        testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.accessories = {{"LightMap", 0, {}}};
        bytes = testsupport::writeShaderProgram(d);
        stream.Open(bytes.data(), 0, bytes.size());
        S_SHADER_CREATION args;
        args.program = CShaderProgram::LoadTables(&stream, &programs);
        args.allocator = &shaders;
        args.context = &context;
        return CShaderDecorator<LmQuietShader>::CreateFromProgram(args);
    }

    testsupport::TestAllocator heap, programs, shaders;
    LmParam* p = nullptr;
    CShaderParameterSet* set = nullptr;
    CShaderContext context;
    std::vector<std::uint8_t> bytes;
    CMemoryInputStream stream;
};

TEST_F(LightMapTest, ApplyDarkensTheLightMapTermsWithoutALightMap) {
    // The framework's start-up values: diffuse 0, 1, 3, specular 0, 1 and shadow lit.
    const float one[4] = {1, 1, 1, 1};
    for (std::uint32_t i : {0u, 1u, 3u}) p->SetDiffuseScaler(one, i);
    p->SetSpecularScaler(one, 0);
    p->SetSpecularScaler(one, 1);
    std::copy(one, one + 4, p->shadow);
    const struct {
        const char* label;
        bool hasLightMap, shadowOn, force;
        std::int32_t layers;
        const char* expected;  // diffuse 0-6, specular 0-2, shadow
    } cases[] = {
        {"no light map, no layers", false, true, false, 0, "00100000010"},
        {"no light map, layers", false, true, false, 2, "00000000000"},
        {"forced keeps the object's scalers", false, true, true, 0, "11010001101"},
        {"light map with shadow", true, true, false, 0, "11010001101"},
        {"shadow off zeroes the shadow scaler", true, false, false, 0, "11010001100"},
    };
    for (const auto& c : cases) {
        p->forceLightMap = c.force;
        p->info[0] = c.layers;
        LmParam::Apply(p, c.hasLightMap, c.shadowOn);
        EXPECT_EQ(scalers(), c.expected) << c.label;
    }
}

TEST_F(LightMapTest, ChannelPresetsAndTheOtherValues) {
    // Plain functions rather than member-function pointers: GCC 12's vptr
    // check reads an unset stack slot on a call through a pointer to a
    // non-virtual member, which stops the sanitizer build here.
    const struct {
        void (*preset)(LmParam*);
        const char* expected;
    } presets[] = {
        {[](LmParam* q) { q->SetChannelsDefault(); }, "1001000100"},
        {[](LmParam* q) { q->SetChannelsA(); }, "1000000100"},
        {[](LmParam* q) { q->SetChannelsB(); }, "0100000010"},
        {[](LmParam* q) { q->SetChannelsC(); }, "0101000010"},
        {[](LmParam* q) { q->SetChannelsD(); }, "0100111010"},
    };
    for (const auto& c : presets) {
        c.preset(p);
        LmParam::Apply(p, true, true);
        EXPECT_EQ(scalers().substr(0, 10), c.expected);
    }
    p->useAlbedo = 0;
    p->swapRToA = 1;
    p->info[1] = 1024;
    p->info[2] = 512;
    set->dirtyMask = 0;
    LmParam::Apply(p, true, true);
    EXPECT_EQ(set->record(0)->value.i[0], 1);
    EXPECT_EQ(set->record(14)->value.i[0], 1);
    EXPECT_EQ(Floats(set->record(17)->value.f, set->record(17)->value.f + 4), (Floats{1024, 512, 0, 0}));
    EXPECT_EQ(set->record(18)->value.f[0], 1.0f);
    EXPECT_EQ(set->dirtyMask, (1ull << 0) | (1ull << 14) | (1ull << 17)) << "only what changed";
}

TEST_F(LightMapTest, CommitPlacesTheLightMapAndItsCompanionAndRefreshesFromTheCurrentObject) {
    LmParam::SetDefault(p);
    EXPECT_EQ(p->GetRefCount(), 2);
    LmCountedTexture map, extra;
    CShader* s = make();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->accessorySets[0], set);
    CShaderTextureKindTable::SetPrimary(&s->textureKinds, 17, 2, 0, nullptr);
    CShaderTextureKindTable::SetPrimary(&s->textureKinds, 67, 3, 0, nullptr);

    s->SetTextureByKind(67, 0x67, &extra);
    s->CommitChanges();  // no light map yet: the companion waits
    EXPECT_EQ(s->pixelTextures[3], CShader::kUnsetTexture);
    EXPECT_EQ(scalers().substr(0, 3), "001");

    s->SetTextureByKind(17, 0x17, &map);
    EXPECT_EQ(map.GetRefCount(), 2);
    s->CommitChanges();
    EXPECT_EQ(s->pixelTextures[2], 0x17u);
    EXPECT_EQ(s->pixelTextures[3], 0x67u);
    EXPECT_EQ(scalers().substr(0, 3), "100");
    s->Release();
    EXPECT_EQ(map.GetRefCount(), 1);
    EXPECT_EQ(extra.GetRefCount(), 1);
}

TEST_F(LightMapTest, CommitTakesTheMapsSizeAndItsLightMapRecord) {
    LmParam::SetDefault(p);
    CShader* s = make();
    ASSERT_NE(s, nullptr);
    CShaderTextureKindTable::SetPrimary(&s->textureKinds, 17, 2, 0, nullptr);
    auto texture = [](std::uint32_t w, std::uint32_t h) {
        return new CTexture(nullptr, nullptr, nullptr, nullptr, w, h, 0, 1, false, false, 1);
    };
    CTexture* plain = texture(1024, 512);
    s->SetTextureByKind(17, 0x17, plain);
    s->CommitChanges();
    EXPECT_EQ(p->info[1], 1024);
    EXPECT_EQ(p->info[2], 512);
    EXPECT_EQ(p->info[3], 0) << "no record: the words are 0 and the HDR parameter 1";
    EXPECT_EQ(p->info[4], 0);
    EXPECT_EQ(p->hdrParam, 1.0f);

    CTexture* recorded = texture(256, 128);
    const std::int32_t words[2] = {7, -9};
    const float hdr = 2.5f;
    std::uint8_t record[12];
    std::memcpy(record, words, 8);
    std::memcpy(record + 8, &hdr, 4);
    recorded->SetUserProperty(17, record, 12);
    s->SetTextureByKind(17, 0x18, recorded);
    s->CommitChanges();
    EXPECT_EQ(p->info[1], 256);
    EXPECT_EQ(p->info[2], 128);
    EXPECT_EQ(p->info[3], 7);
    EXPECT_EQ(p->info[4], -9);
    EXPECT_EQ(p->hdrParam, 2.5f);

    recorded->SetUserProperty(17, record, 8);  // too short to hold the record
    s->CommitChanges();
    EXPECT_EQ(p->info[3], 0);
    EXPECT_EQ(p->hdrParam, 1.0f);
    s->Release();
    plain->Release();
    recorded->Release();
}

}  // namespace
