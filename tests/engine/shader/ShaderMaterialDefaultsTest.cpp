#include <gtest/gtest.h>

#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/shader/CPhysicallyBasedShaderBase.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using DefaultsSet = CShaderParameterSet;

const S_SHADER_PARAMETER_DESC kDefaultsOwn[] = {
    {"iCount", 2, kParamInt, 0},   {"iPair", 2, kParamInt, 2},     {"vRows", 2, kParamFloat4, 3},
    {"mOne", 2, kParamMatrix, 0},  {"vBig", 2, kParamFloat4, 20},  {"fPlain", 2, kParamFloat, 0},
    {"fSkipped", 2, kParamFloat, 0}, {"fNoDefault", 2, kParamFloat, 0},
};

struct DefaultsFixture {
    explicit DefaultsFixture(const char* version = "4000") {
        testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.hasMaterial = true;
        std::copy(version, version + 4, d.material.version);
        std::vector<float> rows(12), big(80, 5.0f);
        for (int k = 0; k < 12; ++k) rows[k] = float(k);
        d.material.parameters = {
            {0, kParamInt, 0, "iCount", {2.9f}},
            {0, kParamInt, 2, "iPair", {-2.9f, 7.5f}},
            {0, kParamFloat4, 3, "vRows", rows},
            {0, kParamMatrix, 0, "mOne", {1, 0, 0, 0}},
            {0, kParamFloat4, 20, "vBig", big},  // 320 bytes: more than the staging rows
            {0, kParamFloat, 0, "absent", {4.0f}},
            {0, kParamFloat, 0, "fPlain", {0.25f}},
            {0x8, kParamFloat, 0, "fSkipped", {9.0f}},
            {0, kParamFloat, 0, "fNoDefault", {}},
        };
        file = testsupport::writeShaderProgram(d);
        stream.Open(file.data(), 0, file.size());
        program = CShaderProgram::LoadTables(&stream, &heap);
        block.Link(nullptr, kDefaultsOwn, 8);
        set = DefaultsSet::Create(&heap, &block, 0);
        DefaultsSet::SetBlock(set, 2, rowStorage, sizeof rowStorage);
        DefaultsSet::SetBlock(set, 3, matrixStorage, sizeof matrixStorage);
        DefaultsSet::SetBlock(set, 4, bigStorage, sizeof bigStorage);
        set->dirtyMask = 0;
    }
    ~DefaultsFixture() {
        DefaultsSet::Release(set);
        if (program) program->Release();
    }
    testsupport::TestAllocator heap;
    std::vector<std::uint8_t> file;
    CMemoryInputStream stream;
    CShaderProgram* program = nullptr;
    S_SHADER_PARAMETER_BLOCK block;
    DefaultsSet* set = nullptr;
    alignas(16) float rowStorage[12] = {};
    alignas(16) float matrixStorage[16] = {};
    alignas(16) float bigStorage[80] = {};
};

TEST(MaterialDefaults, AreWrittenByNameTruncatedOrRefused) {
    DefaultsFixture f;
    ASSERT_NE(f.program, nullptr);
    CShader shader;
    shader.program = f.program;
    f.program->AddRef();
    shader.parameterSet = f.set;
    ASSERT_TRUE(shader.ApplyMaterialDefaults());
    EXPECT_EQ(f.set->record(0)->value.i[0], 2);
    EXPECT_EQ(f.set->record(1)->value.i[0], -2);
    EXPECT_EQ(f.set->record(1)->value.i[1], 7);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(f.rowStorage[k], float(k));
    EXPECT_EQ(f.set->record(2)->dirtyFirst, 0u);
    EXPECT_EQ(f.set->record(2)->dirtyCount, 3u);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(f.matrixStorage[4 * r], 1.0f) << r;
        EXPECT_EQ(f.matrixStorage[4 * r + 1], 0.0f) << r;
    }
    EXPECT_EQ(f.bigStorage[0], 0.0f) << "defaults longer than 256 bytes are refused";
    EXPECT_EQ(f.set->record(5)->value.f[0], 0.25f) << "records after a refused one still apply";
    EXPECT_EQ(f.set->record(6)->value.f[0], 0.0f) << "flag bit 3: not a parameter";
    EXPECT_EQ(f.set->dirtyMask, 0b101111u);
    shader.parameterSet = nullptr;
}

TEST(MaterialDefaults, NeedABlockOfAKnownVersion) {
    CShader none;
    EXPECT_FALSE(none.ApplyMaterialDefaults());
    for (const char* version : {"6000", "5000"}) {
        DefaultsFixture f(version);
        ASSERT_NE(f.program, nullptr);
        CShader shader;
        shader.program = f.program;
        f.program->AddRef();
        shader.parameterSet = f.set;
        EXPECT_EQ(shader.ApplyMaterialDefaults(), version[0] == '5') << version;
        shader.parameterSet = nullptr;
    }
}

struct CountedHolder : CResource {
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

TEST(PhysicallyBasedSlots, ValuesMarkDirtyOnlyWhenTheyChangeAndHoldersAreCounted) {
    CountedHolder a, b;
    {
        CPhysicallyBasedShaderBase<> shader(nullptr);
        EXPECT_TRUE(shader.SetTexture(2, nullptr, &a, 0.5f));
        EXPECT_EQ(shader.dirty, 1u);
        EXPECT_EQ(a.GetRefCount(), 2);
        shader.dirty = 0;
        EXPECT_FALSE(shader.SetTexture(2, nullptr, &b, 0.5f));
        EXPECT_EQ(shader.dirty, 0u);
        EXPECT_EQ(a.GetRefCount(), 1) << "the old holder is released";
        EXPECT_EQ(shader.holders[2], &b);
        EXPECT_FALSE(shader.SetTexture(8, nullptr, &a, 1.0f));
        EXPECT_EQ(a.GetRefCount(), 1);
        EXPECT_EQ(shader.inverseMip[0], 0.0f);
    }
    EXPECT_EQ(b.GetRefCount(), 1);
}

}  // namespace
