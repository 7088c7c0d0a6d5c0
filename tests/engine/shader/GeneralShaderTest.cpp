#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CGeneralShader.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/StageTextureList.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using namespace testsupport;
using MaterialParams = CShaderParameterSet;

// An accessory that defines "vShared", which the material block names too.
struct SharedNameAccessory : CShaderAccessory {
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override {
        block.Link(previous, descs, 1);
        return &block;
    }
    const S_SHADER_PARAMETER_DESC descs[1] = {{"vShared", 2, kParamFloat4, 0}};
    S_SHADER_PARAMETER_BLOCK block;
};

struct SharedNameCreator : CShaderAccessoryCreator {
    using CShaderAccessoryCreator::CShaderAccessoryCreator;
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return 1; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(SharedNameAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override {
        return new (memory) SharedNameAccessory();
    }
};

// A counted stand-in for a texture, to watch the references the shader holds.
struct CountedTexture : CResource {
    void Destroy() override { destroyed = true; }
    bool destroyed = false;
};

ProgramMaterialBlock materialBlock(const char (&version)[5]) {
    ProgramMaterialBlock m;
    std::memcpy(m.version, version, 4);
    m.parameters = {
        {0, 4, 3, "vArray", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0, 5, 4, "nInts", {1.9f, -1.9f, 0.0f, 3.0f}},
        {0x2, 7, 0, "mSingle", {1, 0, 0, 0}},
        {0, 4, 0, "vShared", {9, 9, 9, 9}},
        {0x8, 4, 0, "notAParameter", {}},
        {0xF3, 1, 0, "fComputeOnly", {0.5f}},
    };
    m.textures = {
        {0x101, 3, 0, 0, 3, "texNormal"},  // slot and 0x100: bound through its kind
        {0x1, 6, 65, 0, 7, "texEnv"},      // slot without 0x100: left alone
        {0x1, 6, 0, 0, -1, "texEnvByKind"},
        {0x1, 6, 0, 0x10, -1, "texNeverBound"},
        {0x2, 3, 0, 0, 20, "texOtherPass"},
    };
    return m;
}

struct GeneralFixture {
    GeneralFixture(const char (&version)[5], bool withAccessory) {
        static SharedNameCreator creator("SharedName");
        ProgramDesc d = sampleProgram(ProgramForm::S2G2000);
        d.accessories.clear();
        if (withAccessory) d.accessories.push_back({"SharedName", 0, {}});
        d.hasMaterial = true;
        d.material = materialBlock(version);
        bytes = writeShaderProgram(d);
        stream.Open(bytes.data(), 0, bytes.size());
        S_SHADER_CREATION args;
        args.program = CShaderProgram::Load(&stream, &heap, &heap);
        args.allocator = &heap;
        args.context = &context;
        // Passes build their stage binding tables from the device's shaders.
        args.device = device;
        shader = static_cast<CGeneralShader*>(CShaderDecorator<CGeneralShader>::CreateFromProgram(args));
    }
    ~GeneralFixture() {
        if (shader) shader->Release();
        EXPECT_EQ(heap.live, 0);
        device->Release();
    }
    std::int32_t index(const char* name) const {
        std::int32_t i = -1;
        shader->FindParameterSet(name, &i);
        return i;
    }
    const S_SHADER_PARAMETER_RECORD* record(const char* name) const {
        const std::int32_t i = index(name);
        return i < 0 ? nullptr : shader->parameterSet->record(std::uint32_t(i));
    }
    CGraphicsDevice* device = CreateGraphicsDevice(0, nullptr, nullptr);
    TestAllocator heap;
    CShaderContext context;
    std::vector<std::uint8_t> bytes;
    CMemoryInputStream stream;
    CGeneralShader* shader = nullptr;
};

TEST(GeneralShader, MaterialBlocksBecomeParametersWithTheirDefaults) {
    for (bool five : {false, true}) {
        GeneralFixture f(five ? "5000" : "4000", true);
        ASSERT_NE(f.shader, nullptr);
        MaterialParams* set = f.shader->parameterSet;
        ASSERT_NE(set, nullptr);
        // The accessory's entry stays; the material adds five after it.
        EXPECT_EQ(f.index("vShared"), 0);
        EXPECT_EQ(f.shader->materialBlock.baseIndex, 1u);
        EXPECT_EQ(f.shader->materialBlock.count, 4u);
        EXPECT_EQ(set->parameterCount, 5u);
        EXPECT_LT(f.index("notAParameter"), 0);

        const S_SHADER_PARAMETER_RECORD* array = f.record("vArray");
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->value.storage.size, 48u);
        EXPECT_EQ(array->dirtyFirst, 0u);
        EXPECT_EQ(array->dirtyCount, 3u);
        EXPECT_EQ(static_cast<const float*>(array->value.storage.data)[11], 12.0f);

        const S_SHADER_PARAMETER_RECORD* ints = f.record("nInts");
        EXPECT_EQ(ints->source, kSourceInline);
        EXPECT_EQ(std::vector<int>(ints->value.i, ints->value.i + 4), (std::vector<int>{1, -1, 0, 3}));

        const float* m = static_cast<const float*>(f.record("mSingle")->value.storage.data);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(std::vector<float>(m + 4 * row, m + 4 * row + 4), (std::vector<float>{1, 0, 0, 0})) << row;

        // Stage masks: flag bits 0, 1, 4-7 take their stages away.
        const S_SHADER_PARAMETER_BLOCK& b = f.shader->materialBlock;
        EXPECT_EQ(b.descriptors[2].stageMask, 0x3D);  // mSingle: not the pixel stage
        EXPECT_EQ(b.descriptors[3].stageMask, 0x00);  // fComputeOnly: flags 0xF3 leave none
        EXPECT_EQ(f.record("fComputeOnly")->value.f[0], 0.5f);
        EXPECT_EQ(f.shader->textureSlotCount, 8u);  // slots 3, 7 and 20
    }
}

TEST(GeneralShader, BlocksOfOtherVersionsAreAbsent) {
    GeneralFixture f("3000", true);
    ASSERT_NE(f.shader, nullptr);
    EXPECT_EQ(f.shader->parameterSet->parameterCount, 1u);  // the accessory's only
    EXPECT_EQ(f.shader->materialMemory, nullptr);
    EXPECT_EQ(f.shader->FindMaterialTexture("texNormal", 5), -1);
    EXPECT_EQ(f.heap.live, 3);  // program, its bytecode and shader
}

TEST(GeneralShader, MaterialTexturesReachThePixelTableByKindAtCommit) {
    GeneralFixture f("4000", false);
    ASSERT_NE(f.shader, nullptr);
    CGeneralShader& s = *f.shader;
    // The pass's sampler list registers kind 3 at unit 0 and kind 6 at unit 1.
    ASSERT_EQ(s.textureKinds.Primary(3)->textureUnit, 0u);
    ASSERT_EQ(s.textureKinds.Primary(6)->textureUnit, 1u);
    EXPECT_EQ(s.FindMaterialTexture("texNormal", 0x100), 0);
    EXPECT_EQ(s.FindMaterialTexture("texEnv", 0x200), 1);
    EXPECT_EQ(s.FindMaterialTexture("texEnvByKind", 0x300), 2);
    EXPECT_EQ(s.FindMaterialTexture("texNeverBound", 0x400), 3);
    EXPECT_EQ(s.FindMaterialTexture("texOtherPass", 0x500), 4);
    EXPECT_EQ(s.FindMaterialTexture("texMissing", 0x600), -1);

    ASSERT_TRUE(s.BeginPass(0));
    s.CommitChanges();
    EXPECT_EQ(s.pixelTextures[0], 0x100u);  // slot 3 with 0x100: through kind 3
    EXPECT_EQ(s.pixelTextures[3], 1u);      // its own slot is not touched
    EXPECT_EQ(s.pixelTextures[1], 0x300u);  // texEnv keeps its slot; texNeverBound is never bound
    EXPECT_EQ(s.pixelTextures[7], 1u);

    // By kind: every material texture of that primary or secondary kind
    // takes the value and holds the texture.
    CountedTexture first, second;
    s.SetTextureByKind(65, 0x700, &first);
    EXPECT_EQ(s.materialValues[1], 0x700u);
    EXPECT_EQ(first.GetRefCount(), 2);
    s.SetTextureByKind(6, 0x800, &second);
    EXPECT_EQ(s.materialValues[1], 0x800u);
    EXPECT_EQ(s.materialValues[2], 0x800u);
    EXPECT_EQ(first.GetRefCount(), 1);  // replaced
    EXPECT_EQ(second.GetRefCount(), 4);
    EXPECT_FALSE(s.SetMaterialTexture("texMissing", nullptr));
    EXPECT_TRUE(s.SetMaterialTexture("texEnv", nullptr));
    EXPECT_EQ(second.GetRefCount(), 3);
    EXPECT_EQ(s.materialValues[1], 0u);

    // The context forgets the shader's set when the shader goes.
    f.context.sets[kSlotShader] = s.parameterSet;
    f.shader->Release();
    f.shader = nullptr;
    EXPECT_EQ(f.context.sets[kSlotShader], nullptr);
    EXPECT_EQ(second.GetRefCount(), 1);
}

TEST(GeneralShader, ArrayTexturesBindOneViewAndHoldTheArray) {
    GeneralFixture f("4000", false);
    ASSERT_NE(f.shader, nullptr);
    TestAllocator arrays;
    CRenderTextureArray* array = CreateRenderTextureArray(f.device, 2, 4, 4, 1, 1, 0, false, &arrays);
    ASSERT_NE(array, nullptr);
    const std::uint64_t view1 = reinterpret_cast<std::uintptr_t>(&array->textures()[1]->body);
    struct Case {
        const char* label;
        const char* name;
        CRenderTextureArray* array;
        std::int32_t index;
        std::int32_t slot;  // material texture expected to change, -1 none
        std::uint64_t value;
        std::int32_t arrayRefs;
    };
    const Case cases[] = {
        {"view 1 of the array", "texEnv", array, 1, 1, view1, 2},
        {"index past the array: no view, the array still held", "texEnv", array, 2, 1, 0, 2},
        {"negative index: no view", "texEnvByKind", array, -1, 2, 0, 3},
        {"no array: no view, nothing held", "texEnvByKind", nullptr, 0, 2, 0, 2},
        {"unknown name: nothing changes", "texMissing", array, 0, -1, 0, 2},
    };
    for (const Case& k : cases) {
        const std::vector<std::uint64_t> before(f.shader->materialValues, f.shader->materialValues + 5);
        if (k.slot >= 0) f.shader->materialValues[k.slot] = 0xDEAD;
        EXPECT_EQ(f.shader->SetMaterialTextureFromArray(k.name, k.array, k.index), k.slot >= 0) << k.label;
        const std::vector<std::uint64_t> after(f.shader->materialValues, f.shader->materialValues + 5);
        if (k.slot >= 0) {
            EXPECT_EQ(after[std::size_t(k.slot)], k.value) << k.label;
        } else {
            EXPECT_EQ(after, before) << k.label;
        }
        EXPECT_EQ(array->GetRefCount(), k.arrayRefs) << k.label;
    }
    f.shader->Release();
    f.shader = nullptr;
    EXPECT_EQ(array->GetRefCount(), 1);
    array->Release();
    EXPECT_EQ(arrays.live, 0);
}

}  // namespace
