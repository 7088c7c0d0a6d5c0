#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/shader/CShaderParameterSet.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using PS = CShaderParameterSet;

constexpr std::uint8_t kV = 1, kP = 2;

// A root block of a shader's own parameters with an accessory block on top.
const S_SHADER_PARAMETER_DESC kRoot[] = {
    {"bZReverse", kV, kParamBool, 0},    // 0
    {"vColor", kV | kP, kParamFloat4, 0},  // 1
    {"vArray", kP, kParamFloat4, 8},     // 2
    {"mWorld", kV, kParamMatrix, 0},     // 3
    {"fScale", kP, kParamFloat, 0},      // 4
    {"iFlags", kP, kParamInt, 3},        // 5
    {"fList", kV, kParamFloat, 16},      // 6
};
const S_SHADER_PARAMETER_DESC kAccessory[] = {
    {"vTint", 0, kParamFloat3, 0},   // 7: CPU only
    {"fScale", kP, kParamFloat, 0},  // 8: shadows the root's
};

struct OwnSet {
    OwnSet() {
        root.Link(nullptr, kRoot, 7);
        accessory.Link(&root, kAccessory, 2);
        set = PS::Create(&heap, &accessory, 0);
    }
    ~OwnSet() {
        PS::Release(set);
        EXPECT_EQ(heap.live, 0);
    }
    testsupport::TestAllocator heap;
    S_SHADER_PARAMETER_BLOCK root, accessory;
    PS* set;
};

TEST(ShaderParameterSet, RecordsTakeTypesSourcesAndStageNumbers) {
    OwnSet s;
    ASSERT_NE(s.set, nullptr);
    EXPECT_EQ(s.heap.lastTag, 6u);
    EXPECT_EQ(s.set->parameterCount, 9u);
    EXPECT_EQ(s.set->refCount, 1u);
    EXPECT_EQ(s.set->stageCounts[kStageVertex], 4u);
    EXPECT_EQ(s.set->stageCounts[kStagePixel], 5u);
    struct Row {
        std::uint32_t index;
        std::uint16_t source;
        std::int16_t vertexLocal, pixelLocal;
    };
    const Row rows[] = {
        {0, kSourceInline, 0, -1}, {1, kSourceInline, 1, 0}, {2, kSourceNone, -1, 1},
        {3, kSourceNone, 2, -1},   {4, kSourceInline, -1, 2}, {5, kSourceInline, -1, 3},
        {6, kSourceNone, 3, -1},   {7, kSourceInline, -1, -1}, {8, kSourceInline, -1, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(s.set->record(r.index)->source, r.source);
        EXPECT_EQ(s.set->record(r.index)->local[kStageVertex], r.vertexLocal);
        EXPECT_EQ(s.set->record(r.index)->local[kStagePixel], r.pixelLocal);
        EXPECT_EQ(s.set->record(r.index)->local[kStageHull], -1);
    }
}

TEST(ShaderParameterSet, LookupsPreferTheUpperBlockAndResolveStaleHandles) {
    OwnSet s;
    EXPECT_EQ(PS::FindParameter(&s.accessory, "fScale"), 8);
    EXPECT_EQ(PS::FindParameter(&s.root, "fScale"), 4);
    EXPECT_EQ(PS::FindParameter(&s.accessory, "missing"), -1);
    EXPECT_EQ(PS::FindHandle(&s.accessory, "fScale"), 8 | 1 << 8);
    EXPECT_EQ(PS::FindHandle(&s.accessory, "vArray"), 2 | 2 << 8);
    // A handle stored when "vArray" was parameter 5 at position 5 still
    // finds it by name; a handle matching by position wins without search.
    EXPECT_EQ(PS::ResolveHandle(s.set, 5 | 5 << 8, "vArray"), 2 | 2 << 8);
    EXPECT_EQ(PS::ResolveHandle(s.set, 9 | 1 << 8, "fScale"), 8 | 1 << 8);
    EXPECT_EQ(PS::ResolveHandle(s.set, 4 | 4 << 8, "fScale"), 4 | 4 << 8);
    EXPECT_EQ(PS::ResolveHandle(s.set, 0, "nothing"), -1);
}

TEST(ShaderParameterSet, SingleValuesAreDirtyOnlyWhenTheyChange) {
    OwnSet s;
    PS* set = s.set;
    ASSERT_TRUE(PS::SetInt(set, 0, 0));  // the zero already stored
    EXPECT_EQ(set->dirtyMask, 0u);
    ASSERT_TRUE(PS::SetInt(set, 0, 1));
    EXPECT_EQ(set->dirtyMask, 1u);
    set->dirtyMask = 0;
    const float c[4] = {1, 2, 3, 4};
    ASSERT_TRUE(PS::SetFloat4(set, 1, c));
    EXPECT_EQ(set->dirtyMask, 2u);
    set->dirtyMask = 0;
    ASSERT_TRUE(PS::SetFloat4(set, 1, c));
    ASSERT_TRUE(PS::SetFloat(set, 4, -0.0f));  // equals the stored 0.0 as a float
    EXPECT_EQ(set->dirtyMask, 0u);
    ASSERT_TRUE(PS::SetValue(set, 4, kParamFloat, &c[2]));
    EXPECT_EQ(set->dirtyMask, 1u << 4);
    EXPECT_EQ(set->record(4)->value.f[0], 3.0f);
}

TEST(ShaderParameterSet, StorageBindingSetsCountsAndClipsTheDirtyRange) {
    OwnSet s;
    PS* set = s.set;
    alignas(16) float storage[16 * 4] = {};
    ASSERT_TRUE(PS::SetBlock(set, 2, storage, 128));
    EXPECT_EQ(set->record(2)->source, kSourceBlock);
    EXPECT_EQ(set->record(2)->elementCount, 8u);
    EXPECT_EQ(set->dirtyMask, 0u);  // binding alone uploads nothing
    const float v[24] = {};
    ASSERT_TRUE(PS::SetFloat4Array(set, 2, 2, 6, v));
    EXPECT_EQ(set->record(2)->dirtyFirst, 0u);  // widened from the reset range [0, 0)
    EXPECT_EQ(set->record(2)->dirtyCount, 8u);
    set->record(2)->dirtyFirst = 2;  // as left by a write of [2, 8) on a range not reset
    set->record(2)->dirtyCount = 6;
    ASSERT_TRUE(PS::SetBlock(set, 2, storage, 64));
    EXPECT_EQ(set->record(2)->elementCount, 4u);
    EXPECT_EQ(set->record(2)->dirtyFirst, 2u);
    EXPECT_EQ(set->record(2)->dirtyCount, 2u);
    // Unbinding clears the dirty bit even though values were set.
    ASSERT_TRUE(PS::SetBlock(set, 2, nullptr, 0));
    EXPECT_EQ(set->record(2)->source, kSourceNone);
    EXPECT_EQ(set->record(2)->elementCount, 8u);
    EXPECT_EQ(set->dirtyMask, 0u);

    EXPECT_FALSE(PS::SetBlock(set, 4, storage, 16));  // a single float
    EXPECT_FALSE(PS::SetBlock(set, 5, storage, 16));  // an inline integer array
    ASSERT_TRUE(PS::SetBlockDirect(set, 3, storage, 64));
    EXPECT_EQ(set->record(3)->elementCount, 0u);
    EXPECT_EQ(set->record(3)->source, kSourceBlockDirect);
}

TEST(ShaderParameterSet, ArrayWritesWidenOneRangeAndMatricesCompareFirst) {
    OwnSet s;
    PS* set = s.set;
    float list[16] = {};
    ASSERT_TRUE(PS::SetBlock(set, 6, list, sizeof(list)));
    const float two[2] = {5, 6};
    ASSERT_TRUE(PS::SetFloatArray(set, 6, 5, 2, two));  // right after an upload: [0, 7)
    EXPECT_EQ(set->record(6)->dirtyFirst, 0u);
    EXPECT_EQ(set->record(6)->dirtyCount, 7u);
    EXPECT_EQ(list[6], 6.0f);
    ASSERT_TRUE(PS::SetFloatArray(set, 6, 10, 2, two));
    EXPECT_EQ(set->record(6)->dirtyCount, 12u);

    // Inline integer arrays mark dirty only on a change.
    const std::int32_t ints[3] = {0, 0, 0}, other[2] = {7, 0};
    ASSERT_TRUE(PS::SetIntArray(set, 5, 0, 3, ints));
    EXPECT_FALSE(set->dirtyMask >> 5 & 1);
    ASSERT_TRUE(PS::SetIntArray(set, 5, 1, 2, other));
    EXPECT_TRUE(set->dirtyMask >> 5 & 1);
    EXPECT_EQ(set->record(5)->dirtyFirst, 0u);  // widened from the reset [0, 0)
    EXPECT_EQ(set->record(5)->dirtyCount, 3u);

    float m[16] = {}, identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_TRUE(PS::SetBlock(set, 3, m, 64));
    set->dirtyMask = 0;
    float zero[16] = {};
    ASSERT_TRUE(PS::SetMatrix(set, 3, zero));
    EXPECT_EQ(set->dirtyMask, 0u);
    ASSERT_TRUE(PS::SetMatrix(set, 3, identity));
    EXPECT_EQ(set->dirtyMask, 1u << 3);
    EXPECT_EQ(m[15], 1.0f);
}

// Calls the set cannot serve are refused and change nothing.
TEST(ShaderParameterSet, SettersRefuseIndicesRangesAndMissingStorage) {
    OwnSet s;
    PS* set = s.set;
    const float v[64] = {};
    const std::int32_t ints[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    float storage[8] = {};
    EXPECT_FALSE(PS::SetFloat(set, 9, 1.0f));           // beyond the set
    EXPECT_FALSE(PS::SetFloat(set, 200, 1.0f));
    EXPECT_FALSE(PS::SetFloat(set, 2, 1.0f));           // an array: would overwrite its storage pointer
    EXPECT_FALSE(PS::SetInt(set, 1, 1));                // a float parameter
    EXPECT_FALSE(PS::SetMatrix(set, 3, v));             // no storage bound
    EXPECT_FALSE(PS::SetFloat4Array(set, 2, 0, 1, v));  // no storage bound
    EXPECT_FALSE(PS::SetFloatArray(set, 2, 0, 1, v));   // wrong element type
    EXPECT_FALSE(PS::SetIntArray(set, 5, 2, 2, ints));  // past the 3 inline elements
    ASSERT_TRUE(PS::SetBlock(set, 6, storage, sizeof(storage)));
    EXPECT_FALSE(PS::SetFloatArray(set, 6, 6, 3, v));  // past the 8 elements of storage
    EXPECT_FALSE(PS::SetArray(set, 6, 9, 0, 1, v));    // unknown type
    EXPECT_FALSE(PS::SetBlock(set, 40, storage, 16));
    EXPECT_EQ(set->dirtyMask, 0u);
    EXPECT_EQ(set->record(5)->value.i[2], 0);
}

TEST(ShaderParameterSet, MoreThanSixtyFourParametersAreRefused) {
    std::vector<S_SHADER_PARAMETER_DESC> descs(65, {"p", kP, kParamFloat, 0});
    S_SHADER_PARAMETER_BLOCK block;
    block.Link(nullptr, descs.data(), 65);
    testsupport::TestAllocator heap;
    EXPECT_EQ(PS::Create(&heap, &block, 0), nullptr);
    EXPECT_EQ(heap.live, 0);
    std::vector<std::uint64_t> memory(512);
    EXPECT_EQ(PS::Initialize(memory.data(), &block), nullptr);
    block.count = 64;
    PS* set = PS::Create(&heap, &block, 32);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(heap.lastSize, PS::RequiredSize(&block) + 32);
    PS::AddRef(set);
    PS::Release(set);
    EXPECT_EQ(heap.live, 1);
    PS::Release(set);
    EXPECT_EQ(heap.live, 0);
}

TEST(ShaderParameterSet, MultiBufferPointsAtTheCurrentCopy) {
    OwnSet s;
    alignas(16) std::uint8_t block[16 + 3 * 64] = {};
    const std::uint32_t header[4] = {64, 3, 2, 0};  // copy size, copies, current copy
    std::memcpy(block, header, 16);
    ASSERT_TRUE(PS::SetMultiBuffer(s.set, 2, block));
    const S_SHADER_PARAMETER_RECORD& r = *s.set->record(2);
    EXPECT_EQ(r.source, kSourceMultiBuffer);
    EXPECT_EQ(r.value.storage.data, block + 16 + 128);
    EXPECT_EQ(r.value.storage.headerDistance, -144);
    EXPECT_EQ(r.elementCount, 4u);
}

TEST(ShaderParameterSet, MarkAllDirtyCoversEveryValueUpToTheBoundCount) {
    OwnSet s;
    float storage[32] = {};
    ASSERT_TRUE(PS::SetBlock(s.set, 2, storage, 128));
    s.set->record(2)->bound[kStagePixel] = 5;
    PS::MarkAllDirty(s.set);
    // Parameters 3 and 6 hold no value yet.
    EXPECT_EQ(s.set->dirtyMask, 0x1B7u);
    EXPECT_EQ(s.set->record(2)->dirtyCount, 5u);
    EXPECT_EQ(s.set->record(1)->dirtyCount, 0u);
}

TEST(ShaderParameterSet, ActiveMaskRenumbersOnlyActiveParameters) {
    const S_SHADER_PARAMETER_DESC descs[] = {
        {"a", kV, kParamFloat4, 0}, {"b", kP, kParamFloat4, 0}, {"c", kV, kParamFloat4, 0},
        {"d", kP, kParamFloat4, 0}, {"e", kV | kP, kParamFloat4, 0},
    };
    S_SHADER_PARAMETER_BLOCK block;
    block.Link(nullptr, descs, 5);
    std::vector<std::uint64_t> memory((PS::ListedPrefixSize() + PS::RequiredSize(&block)) / 8 + 1);
    PS* set = PS::InitializeWithActiveList(memory.data(), &block);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->activeList(), nullptr);
    EXPECT_EQ(set->activeList()->count, 0u);
    set->record(3)->registers[kStagePixel] = 0x10000020;
    PS::SetActiveMask(set, 0b1010);
    EXPECT_EQ(set->record(1)->local[kStagePixel], 0);
    EXPECT_EQ(set->record(3)->local[kStagePixel], 1);
    EXPECT_EQ(set->record(3)->registers[kStagePixel], 0u);  // newly active: its next binding is new
    EXPECT_EQ(set->record(0)->local[kStageVertex], 0);
    EXPECT_EQ(set->record(2)->local[kStageVertex], 1);
    EXPECT_EQ(set->stageCounts[kStagePixel], 2u);
    EXPECT_EQ(set->stageCounts[kStageVertex], 0u);
    EXPECT_EQ(set->activeList()->count, 2u);
    EXPECT_EQ(set->activeList()->indices[1], 3u);
    set->record(3)->registers[kStagePixel] = 0x10000020;
    PS::SetActiveMask(set, 0b11000);  // 3 stays active and keeps its key
    EXPECT_EQ(set->record(3)->registers[kStagePixel], 0x10000020u);
    EXPECT_EQ(set->record(4)->local[kStagePixel], 1);
    PS::SetActiveMask(set, 0);
    EXPECT_EQ(set->activeList()->count, 0u);
    EXPECT_EQ(set->stageCounts[kStagePixel], 0u);
}

}  // namespace
