#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using namespace testsupport;
using ContextSet = CShaderParameterSet;

void put32(std::vector<std::uint8_t>& t, std::size_t at, std::uint32_t v) {
    if (t.size() < at + 4) t.resize(at + 4, 0);
    std::memcpy(t.data() + at, &v, 4);
}
void put16(std::vector<std::uint8_t>& t, std::size_t at, std::uint16_t v) {
    if (t.size() < at + 2) t.resize(at + 2, 0);
    std::memcpy(t.data() + at, &v, 2);
}

// A program with selector tables 0-4 and 6: two configurations (the second
// with shadow kind 14), two flag words, two skinning records, one material
// colour record, two material texture layouts (ordered and any order) and
// three one-word variant keys. Techniques alternate between two sampler
// lists by the variant index.
ProgramDesc selectionProgram() {
    ProgramDesc d = sampleProgram(ProgramForm::S2G3000);
    d.accessories.clear();
    auto& t = d.selectorTables;
    d.selectorCounts = {2, 2, 2, 1, 2, 0, 3};
    t[0].assign(96, 0);
    put32(t[0], 48 + 32, 1);   // entry 1: shadow mode 1
    put32(t[0], 48 + 36, 14);  // shadow kind 14: three maps
    put32(t[1], 0, 0x0);
    put32(t[1], 4, 0x10);
    put32(t[2], 0, 0x1);  // entry 0: any weights up to 7, no bones
    put32(t[2], 4, 7);
    put32(t[2], 16 + 0, 0x81);
    put32(t[2], 16 + 4, 7);
    put32(t[2], 16 + 8, 16);  // entry 1: up to 16 bones, doubled matrices
    t[3].assign(8, 0);
    put32(t[3], 4, 0x11);  // diffuse and ambient from colours
    t[4].assign(80, 0);
    put32(t[4], 0, 0x20);  // entry 0: special map, layers in order
    put32(t[4], 4, 2);
    put32(t[4], 40, 0x28);  // entry 1: special map, layers in any order
    put32(t[4], 44, 2);
    for (std::uint32_t k = 0; k < 3; ++k) put32(t[6], 4 * k, 100 + k);
    d.selector6EntrySize = 4;
    d.samplerLists = {{0, {{3, 0, 9, 1, "normalMap"}}}, {1, {{6, 65, 7, 2, "envMap"}}}};
    // P x D0 x D1 x D2 x D3 x D4 x D6 = 2 x 2 x 2 x 2 x 3 = 48 single passes.
    d.passes.clear();
    for (int i = 0; i < 48; ++i) d.passes.push_back({0, 0, -1, -1, -1, -1, i % 2});
    return d;
}

// Variant keys match on equal words.
class KeyedShader : public CShader {
public:
    using CShader::CShader;
    bool VariantKeyMatches(const std::uint8_t* candidate, const std::uint8_t* requested) override {
        return std::memcmp(candidate, requested, 4) == 0;
    }
    void OnNoVariantMatch() override { ++noMatch; }
    int noMatch = 0;
};

// Plain functions rather than member-function pointers: GCC 12's vptr check
// misreads calls through member-function pointers in the sanitizer build.
using SelectorSetter = bool (*)(CShader&, std::uint32_t);
constexpr SelectorSetter kSetters[7] = {
    [](CShader& s, std::uint32_t i) { return s.SetSelector0(i); },
    [](CShader& s, std::uint32_t i) { return s.SetSelector1(i); },
    [](CShader& s, std::uint32_t i) { return s.SetSelector2(i); },
    [](CShader& s, std::uint32_t i) { return s.SetSelector3(i); },
    [](CShader& s, std::uint32_t i) { return s.SetSelector4(i); },
    [](CShader& s, std::uint32_t i) { return s.SetSelector5(i); },
    [](CShader& s, std::uint32_t i) { return s.SetSelector6(i); }};

struct SelectionFixture : ::testing::Test {
    void SetUp() override {
        file = writeShaderProgram(selectionProgram());
        stream.Open(file.data(), 0, file.size());
        program = CShaderProgram::LoadTables(&stream, &heap);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(context.InitializeSystemSets(nullptr, &heap));
        shader.program = program;  // the shader takes the load's reference
        shader.currentKey = keys;
        shader.requestedKey = keys + 4;
        for (std::uint32_t k = 0; k < 7; ++k) kSetters[k](shader, 0);
    }
    std::vector<std::uint8_t> file;
    TestAllocator heap;
    CMemoryInputStream stream;
    CShaderProgram* program = nullptr;
    CShaderContext context;
    KeyedShader shader{&context};
    std::uint8_t keys[8] = {};
};

std::string name(const CShader& s, int slot) { return s.samplerNames[slot] ? s.samplerNames[slot] : ""; }

TEST_F(SelectionFixture, SelectorChangesReselectTechniqueAndSamplers) {
    // Two stages and the special map; the first technique's list names slot 9.
    shader.UpdateTechnique();
    EXPECT_EQ(name(shader, 0), "sStage0");
    EXPECT_EQ(name(shader, 1), "sStage1");
    EXPECT_EQ(name(shader, 2), "sSpMap");
    EXPECT_EQ(name(shader, 9), "normalMap");
    EXPECT_EQ(shader.samplerCounts[3], 3u);  // stages, special map, no extra sampler
    EXPECT_EQ(shader.textureKinds.Primary(3)->textureUnit, 9u);
    EXPECT_EQ(shader.textureKinds.Primary(3)->samplerUnit, 1u);
    EXPECT_TRUE(shader.flags & CShader::kFlagSamplersChanged);

    // Another variant without technique changes at once: nothing moves
    // until the technique is brought up to date.
    shader.flags &= ~CShader::kFlagSamplersChanged;
    shader.SetSelector6(1);
    EXPECT_EQ(std::memcmp(shader.currentKey, shader.requestedKey, 4), 0);
    EXPECT_EQ(name(shader, 9), "normalMap");
    EXPECT_TRUE(shader.flags & CShader::kFlagTechniqueDirty);
    shader.UpdateTechnique();
    EXPECT_EQ(name(shader, 9), "");
    EXPECT_EQ(name(shader, 7), "envMap");
    EXPECT_EQ(shader.samplerCounts[3], 4u);  // the list adds one sampler
    EXPECT_EQ(shader.textureKinds.Primary(3)->textureUnit, 16u);
    EXPECT_EQ(shader.textureKinds.Primary(6)->textureUnit, 7u);
    EXPECT_EQ(shader.textureKinds.Secondary(65)->textureUnit, 7u);
    EXPECT_TRUE(shader.flags & CShader::kFlagSamplersChanged);

    // With technique changes at once, selecting the variant is enough.
    shader.flags |= CShader::kFlagTechniqueAtOnce;
    shader.SetSelector6(2);
    EXPECT_FALSE(shader.flags & CShader::kFlagTechniqueDirty);
    EXPECT_EQ(name(shader, 9), "normalMap");

    // The second configuration has shadow kind 14: three shadow maps after
    // the stages and the special map.
    shader.SetSelector0(1);
    EXPECT_EQ(shader.samplerCounts[1], 3u);
    EXPECT_EQ(shader.samplerCounts[2], 3u);
    EXPECT_EQ(name(shader, 3), "sShadow");
    EXPECT_EQ(name(shader, 4), "sShadow2");
    EXPECT_EQ(name(shader, 5), "sShadow3");
    EXPECT_EQ(name(shader, 9), "normalMap");
    EXPECT_TRUE(shader.flags & CShader::kFlagShadowSamplers);
    shader.SetSelector0(0);
    EXPECT_EQ(shader.samplerCounts[1], 0xFFFFFFFFu);
    EXPECT_FALSE(shader.flags & CShader::kFlagShadowSamplers);
}

TEST_F(SelectionFixture, VariantRequestsFindTheirEntryOrFallBack) {
    struct Case {
        const char* label;
        std::uint32_t current, requested;
        bool result;
        std::uint32_t index;  // selector 6 afterwards
        std::uint32_t key;    // requested key afterwards
        int noMatch;
    };
    const Case cases[] = {
        {"current still fits", 1, 101, true, 1, 101, 0},
        {"another entry", 0, 102, true, 2, 102, 0},
        {"no entry: back to the current one", 1, 555, false, 1, 101, 1},
    };
    for (const Case& c : cases) {
        shader.noMatch = 0;
        shader.SetSelector6(c.current);
        std::memcpy(shader.requestedKey, &c.requested, 4);
        shader.flags |= CShader::kFlagVariantDirty;
        EXPECT_EQ(shader.UpdateVariant(), c.result) << c.label;
        EXPECT_EQ(shader.selectorIndex[6], c.index) << c.label;
        std::uint32_t key;
        std::memcpy(&key, shader.requestedKey, 4);
        EXPECT_EQ(key, c.key) << c.label;
        EXPECT_EQ(shader.noMatch, c.noMatch) << c.label;
        EXPECT_FALSE(shader.flags & CShader::kFlagVariantDirty) << c.label;
    }
    // The pass count re-selects a dirty variant.
    std::uint32_t wanted = 100;
    std::memcpy(shader.requestedKey, &wanted, 4);
    shader.flags |= CShader::kFlagVariantDirty;
    shader.GetPassCount();
    EXPECT_EQ(shader.selectorIndex[6], 0u);
}

TEST_F(SelectionFixture, CompatibilityRequestsSearchOnlyWhenTheMaskDiffers) {
    EXPECT_TRUE(shader.RequestSelector1(0x100000));  // outside the compared bits
    EXPECT_EQ(shader.selectorIndex[1], 0u);
    EXPECT_TRUE(shader.RequestSelector1(0x10));
    EXPECT_EQ(shader.selectorIndex[1], 1u);
    EXPECT_EQ(shader.selector1, 0x10u);
    EXPECT_TRUE(shader.flags & CShader::kFlagTechniqueDirty);
}

TEST_F(SelectionFixture, SkinningSizesTheWorldMatricesAndSelectsBones) {
    ContextSet* xf = context.sets[kSlotTransforms];
    ContextSet* sys = context.sets[kSlotSystem];
    struct Case {
        std::uint32_t weights, bones;
        std::uint64_t flags;
        bool result;
        std::uint32_t rows, selector;
        float matIdx;
    };
    const Case cases[] = {
        {3, 0, 0, true, 12, 0, 0.0f},      // no bones: weights + 1 matrices
        {3, 10, 0x80, true, 60, 1, 1.0f},  // doubled bone matrices
        {2, 40, 0x80, false, 96, 1, 1.0f}, // more bones than any entry: lowered to 16
    };
    for (const Case& c : cases) {
        xf->record(ctxparam::mL2W)->dirtyFirst = 4;
        xf->record(ctxparam::mL2W)->dirtyCount = 100;
        xf->dirtyMask |= 1;
        EXPECT_EQ(shader.SetSkinning(c.weights, c.bones, c.flags, 0), c.result) << c.bones;
        EXPECT_EQ(xf->record(ctxparam::mL2W)->elementCount, c.rows) << c.bones;
        EXPECT_EQ(xf->record(ctxparam::mL2W)->dirtyCount, c.rows - 4) << c.bones;
        EXPECT_EQ(shader.selectorIndex[2], c.selector) << c.bones;
        EXPECT_EQ(sys->record(ctxparam::bMatIdx)->value.f[0], c.matIdx) << c.bones;
        EXPECT_EQ(sys->record(ctxparam::nBLoop)->value.i[0], std::int32_t(c.weights));
    }
    const float* mask = static_cast<const float*>(sys->record(ctxparam::wmask)->value.storage.data);
    EXPECT_EQ(std::vector<float>(mask, mask + 8), (std::vector<float>{1, 1, 0, 0, 0, 0, 0, 0}));
    // A dirty range beyond the rows empties it.
    shader.SetSkinning(0, 0, 0, 0);
    xf->record(ctxparam::mL2W)->dirtyFirst = 5;
    xf->record(ctxparam::mL2W)->dirtyCount = 2;
    xf->dirtyMask |= 1;
    shader.SetSkinning(0, 0, 0, 0);
    EXPECT_EQ(xf->record(ctxparam::mL2W)->dirtyCount, 0u);
    EXPECT_FALSE(xf->dirtyMask & 1);
    // Eight weights lie outside the weight tables.
    EXPECT_FALSE(shader.SetSkinning(8, 0, 0, 0));
}

TEST_F(SelectionFixture, MaterialColoursWriteOnlyWhatChanged) {
    ContextSet* m = context.sets[kSlotMaterial];
    context.materialBase[0] = 0.5f;
    const float colours[4][4] = {{1, 0.5f, 1, 1}, {0.25f, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
    m->dirtyMask = 0;
    EXPECT_TRUE(shader.SetMaterialColours(0x11, colours));
    const float* diff = m->record(ctxparam::cDiff)->value.f;
    EXPECT_EQ(std::vector<float>(diff, diff + 4), (std::vector<float>{0.5f, 0.5f, 1, 1}));
    const float* amb = m->record(ctxparam::cAmb)->value.f;
    EXPECT_EQ(std::vector<float>(amb, amb + 4), (std::vector<float>{0.125f, 1, 1, 1}));
    EXPECT_NE(m->dirtyMask, 0u);
    m->dirtyMask = 0;
    EXPECT_TRUE(shader.SetMaterialColours(0x11, colours));
    EXPECT_EQ(m->dirtyMask, 0u);
    // Dropping the diffuse flag puts the base colour back.
    EXPECT_TRUE(shader.SetMaterialColours(0x10, colours));
    EXPECT_EQ(std::vector<float>(diff, diff + 4), (std::vector<float>{0.5f, 1, 1, 1}));
    EXPECT_EQ(m->dirtyMask, 1ull << ctxparam::cDiff);
}

S_MATERIAL_DESCRIPTION twoTextures(std::uint16_t layer0, std::uint16_t layer1) {
    S_MATERIAL_DESCRIPTION d = {};
    d.totalCount = 2;
    d.textureCount = 2;
    d.special = 1;
    d.entries[0] = {0, layer0, 1, 1, {0, 0}};
    d.entries[1] = {1, layer1, 1, 1, {0, 0}};
    return d;
}

TEST_F(SelectionFixture, MaterialsSelectTheirLayoutAndFillThePixelTextures) {
    const std::uint64_t values[2] = {0x1000, 0x2000};
    S_MATERIAL_TEXTURE_SET set{1, 2, values};
    // Layers out of order do not fit the ordered layout: the search asks
    // again with the out-of-order flag and finds entry 1.
    S_MATERIAL_DESCRIPTION swapped = twoTextures(1, 0);
    swapped.special = -1;
    shader.SetMaterial(&swapped, &set, 0);
    EXPECT_EQ(shader.selectorIndex[4], 1u);
    EXPECT_EQ(set.refCount, 2u);
    // In order and unchanged afterwards: the current layout serves.
    S_MATERIAL_DESCRIPTION ordered = twoTextures(0, 1);
    ordered.special = 0;
    shader.SetSelector4(0);
    shader.SetMaterial(&ordered, &set, 0);
    EXPECT_EQ(shader.selectorIndex[4], 0u);
    // Plain fill: one texture per stage by index, then the special map.
    shader.CommitMaterial();
    EXPECT_EQ(shader.pixelTextures[0], 0x1000u);
    EXPECT_EQ(shader.pixelTextures[1], 0x2000u);
    EXPECT_EQ(shader.pixelTextures[2], 0x1000u);  // the special entry is entry 0
    EXPECT_EQ(shader.textureLayers[1], 1.0f);
    EXPECT_EQ(shader.pixelTextures[3], 1u);  // never set: never sent
    EXPECT_FALSE(shader.flags & CShader::kFlagMaterialTextures);
    // An index base beyond the set gives no texture, not an error.
    shader.SetMaterial(&ordered, &set, 5);
    shader.CommitMaterial();
    EXPECT_EQ(shader.pixelTextures[0], 0u);
    // The shader keeps one reference on the set it was given last.
    S_MATERIAL_TEXTURE_SET other{1, 0, nullptr};
    shader.SetMaterial(&ordered, &other, 0);
    EXPECT_EQ(set.refCount, 1u);
    EXPECT_EQ(other.refCount, 2u);
    shader.SetMaterial(&ordered, nullptr, 0);
}

struct ShadowSource : IShaderShadowProvider {
    void ApplyShadow(CShader*) override {}
    std::uint64_t ShadowTexture(std::uint32_t k) override { return 0xA0 + k; }
};

TEST_F(SelectionFixture, ShadowSamplersComeFromTheProviderAfterAMaterialChange) {
    ShadowSource provider;
    S_SHADER_ENVIRONMENT environment;
    environment.shadowProvider = &provider;
    context.environment = &environment;
    shader.SetSelector0(1);  // shadow kind 14: maps at 3, 4 and 5
    S_MATERIAL_DESCRIPTION d = twoTextures(0, 1);
    d.special = 0;
    shader.SetMaterial(&d, nullptr, 0);
    EXPECT_TRUE(shader.flags & CShader::kFlagShadowSamplers);
    shader.CommitMaterial();
    EXPECT_EQ(shader.pixelTextures[3], 0xA0u);
    EXPECT_EQ(shader.pixelTextures[4], 0xA1u);
    EXPECT_EQ(shader.pixelTextures[5], 0xA2u);
    EXPECT_EQ(shader.pixelTextures[0], 0u);  // no texture set: the stages get none
    EXPECT_FALSE(shader.flags & CShader::kFlagShadowSamplers);
    context.environment = nullptr;
}

// The first texture's decode vector follows its secondary kind, halved for
// programs whose pixel stage word is below 0x10010.
TEST(MaterialDecode, VectorsByKindAndPixelStageWord) {
    struct Case {
        std::uint32_t pixelWord;
        std::uint16_t kind;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {0x1003A, 4, {-1.007874f, 1.9921875f, 0.0f, 2.007874f}},
        {0x1000F, 4, {-0.503937f, 0.99609375f, 0.0f, 1.003937f}},
        {0x10010, 2, {0.0f, 0.0f, 1.0f, 1.0f}},
        {0x10010, 0, {1.0f, 0.0f, 1.0f, 0.0f}},
        {0x1000F, 7, {0.5f, 0.5f, 0.0f, 0.0f}},
    };
    ProgramDesc desc = sampleProgram(ProgramForm::S2G3000);
    desc.accessories.clear();
    desc.selectorCounts[4] = 1;  // one layout: no material search
    desc.selectorTables[4].assign(40, 0);
    put32(desc.selectorTables[4], 0, 0x102);
    put32(desc.selectorTables[4], 4, 1);
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = writeShaderProgram(desc);
        poke32(file, 0x38, c.pixelWord);
        TestAllocator heap;
        CMemoryInputStream stream;
        stream.Open(file.data(), 0, file.size());
        CShaderContext context;
        ASSERT_TRUE(context.InitializeSystemSets(nullptr, &heap));
        CShader shader(&context);
        shader.program = CShaderProgram::LoadTables(&stream, &heap);
        ASSERT_NE(shader.program, nullptr);
        shader.SetSelector4(0);
        S_MATERIAL_DESCRIPTION d = {};
        d.totalCount = d.textureCount = 1;
        d.special = -1;
        d.entries[0].secondKind = c.kind;
        EXPECT_TRUE(shader.SetMaterial(&d, nullptr, 0));
        const float* v = context.sets[kSlotSystem]->record(ctxparam::vSAMap)->value.f;
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(v[k], c.expected[k]) << c.pixelWord << " kind " << c.kind;
        EXPECT_EQ(context.sets[kSlotSystem]->record(ctxparam::nStageNum)->value.f[0], 0.0f);
    }
}

// Array mode (state flag 0x2): the taken entries fill the slots in order;
// an entry after the first is taken only as a layered kind-1 texture.
TEST_F(SelectionFixture, ArrayModeTakesLayeredEntriesInOrder) {
    const std::uint64_t values[3] = {0x10, 0x20, 0x30};
    S_MATERIAL_TEXTURE_SET set{1, 3, values};
    S_MATERIAL_DESCRIPTION d = {};
    d.totalCount = d.textureCount = 3;
    d.special = -1;
    d.entries[0] = {2, 0, 1, 4, {0, 0}};  // kind 4 first entry: taken
    d.entries[1] = {1, 5, 1, 3, {0, 4}};  // not kind 1: skipped
    d.entries[2] = {0, 7, 1, 1, {0, 4}};  // layered kind 1: taken into slot 1
    shader.flags |= 0x2;
    EXPECT_TRUE(shader.SetMaterial(&d, &set, 0));
    shader.CommitMaterial();
    EXPECT_EQ(shader.pixelTextures[0], 0x30u);
    EXPECT_EQ(shader.pixelTextures[1], 0x10u);
    EXPECT_EQ(shader.textureLayers[1], 7.0f);
    EXPECT_EQ(context.sets[kSlotSystem]->record(ctxparam::nStageNum)->value.f[0], 2.0f);
    EXPECT_EQ(shader.materialLayerCount, 2u);
    // No entries at all: no stage count and no layers.
    S_MATERIAL_DESCRIPTION empty = {};
    shader.SetMaterial(&empty, &set, 0);
    shader.CommitMaterial();
    EXPECT_EQ(context.sets[kSlotSystem]->record(ctxparam::nStageNum)->value.f[0], 0.0f);
    EXPECT_EQ(shader.materialLayerCount, 0u);
    shader.SetMaterial(&empty, nullptr, 0);
}

}  // namespace
