#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using PS = CShaderParameterSet;

const S_SHADER_PARAMETER_DESC kOwn[] = {{"shared", 2, kParamFloat4, 0}, {"own", 2, kParamFloat4, 0}};
const S_SHADER_PARAMETER_DESC kBase[] = {{"base", 2, kParamFloat4, 0}};
const S_SHADER_PARAMETER_DESC kTop[] = {{"shared", 2, kParamFloat4, 0}, {"top", 2, kParamFloat4, 0}};

struct Sets {
    Sets() {
        own.Link(nullptr, kOwn, 2);
        base.Link(nullptr, kBase, 1);
        top.Link(&base, kTop, 2);
    }
    S_SHADER_PARAMETER_BLOCK own, base, top;
};

TEST(ShaderObject, AccessorySetsAreCountedFoundAndReleased) {
    testsupport::TestAllocator heap;
    Sets blocks;
    {
        CShader shader(nullptr);
        PS* acc[5];
        for (PS*& a : acc) a = PS::Create(&heap, &blocks.base, 0);
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(shader.AddAccessorySet(acc[k]));
        EXPECT_FALSE(shader.AddAccessorySet(acc[4]));
        EXPECT_EQ(acc[0]->refCount, 2u);
        // Replacing slot 1 releases what it held.
        PS* chained = PS::Create(&heap, &blocks.top, 0);
        shader.SetAccessorySet(1, chained);
        EXPECT_EQ(acc[1]->refCount, 1u);
        EXPECT_EQ(chained->refCount, 2u);
        // A block anywhere in a set's chain finds it; slot 0 has only the base.
        EXPECT_EQ(shader.FindAccessorySetByDescriptor(&blocks.top), chained);
        EXPECT_EQ(shader.FindAccessorySetByDescriptor(&blocks.base), acc[0]);
        EXPECT_EQ(shader.FindAccessorySetByDescriptor(&blocks.own), nullptr);

        // Names: the own set first, then the accessories in slot order.
        PS* own = PS::Create(&heap, &blocks.own, 0);
        shader.parameterSet = own;
        std::int32_t index = -2;
        EXPECT_EQ(shader.FindParameterSet("shared", &index), own);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(shader.FindParameterSet("top", &index), chained);
        EXPECT_EQ(index, 2);  // after the base block's one parameter
        shader.FindParameterSet("absent", &index);
        EXPECT_LT(index, 0);
        PS::Release(own);
        for (PS* a : acc) PS::Release(a);
        PS::Release(chained);
    }
    EXPECT_EQ(heap.live, 0);
}

struct CountingProvider : IShaderShadowProvider {
    void ApplyShadow(CShader* s) override {
        ++calls;
        last = s;
    }
    int calls = 0;
    CShader* last = nullptr;
};

TEST(ShaderObject, BeginHandsItsConfigurationToTheContext) {
    testsupport::TestAllocator heap;
    Sets blocks;
    CShaderContext ctx;
    ASSERT_TRUE(ctx.InitializeSystemSets(nullptr, &heap));
    float points[2][4][4] = {};
    CountingProvider provider;
    S_SHADER_ENVIRONMENT env;
    env.lightCounts[1] = 2;  // point lights
    env.lights[1] = &points[0][0][0];
    env.shadowProvider = &provider;
    ctx.SetEnvironment(&env);

    PS* own = PS::Create(&heap, &blocks.own, 0);
    CShader shader(&ctx);
    shader.parameterSet = own;
    shader.selector0[5] = 2;  // the main light is a point light
    shader.selector0[6] = 5;
    shader.selector0[7] = 2;
    ASSERT_TRUE(shader.Begin());
    EXPECT_EQ(ctx.boundShader, &shader);
    EXPECT_EQ(ctx.sets[kSlotShader], own);
    EXPECT_EQ(ctx.sets[kSlotSystem]->record(ctxparam::nPtLit)->value.i[0], 1);
    EXPECT_EQ(ctx.fogMode, 5u);
    EXPECT_EQ(ctx.fogSubMode, 2u);
    EXPECT_EQ(provider.calls, 0);  // no shadow mode

    CShader receiver(&ctx);
    receiver.selector0[8] = 1;
    ASSERT_TRUE(receiver.Begin());
    EXPECT_EQ(provider.calls, 1);
    EXPECT_EQ(provider.last, &receiver);
    EXPECT_TRUE(receiver.receivedShadow);
    EXPECT_EQ(ctx.sets[kSlotSystem]->record(ctxparam::nPtLit)->value.i[0], 2);  // main light back to none

    // Without a pass to apply Begin fails and leaves no own set bound.
    CShader empty(&ctx, 0);
    empty.parameterSet = own;
    EXPECT_FALSE(empty.Begin());
    EXPECT_EQ(ctx.sets[kSlotShader], nullptr);
    ctx.BindShader(nullptr);
    PS::Release(own);
}

TEST(ShaderObject, CommitRunsTheLightSetUpOnlyWhenLightsChanged) {
    testsupport::TestAllocator heap;
    CShaderContext ctx;
    ASSERT_TRUE(ctx.InitializeSystemSets(nullptr, &heap));
    ctx.SetEnvironment(nullptr);
    CShader shader(&ctx);
    shader.selector0[2] = 3;  // three point lights
    ASSERT_TRUE(shader.Begin());
    float points[2][4][4] = {};
    ctx.SetPointLights(2, &points[0][0][0]);
    ASSERT_NE(ctx.sets[kSlotLightLists]->dirtyMask, 0u);
    shader.CommitChanges();
    EXPECT_EQ(ctx.lastLightCounts[1], 2u);
    EXPECT_EQ(ctx.sets[kSlotLightLists]->dirtyMask, 0u);
    EXPECT_EQ(ctx.sets[kSlotLighting]->dirtyMask, 0u);
    // Nothing changed: the counts the set-up last used stay.
    ctx.lastLightCounts[1] = 7;
    shader.CommitChanges();
    EXPECT_EQ(ctx.lastLightCounts[1], 7u);
    ctx.BindShader(nullptr);
}

// Own set {shared, own}; accessory 0 {a0, a1}; accessory 1 {pad, ..., a1
// at index 5}; accessory 3 {only3}.
const S_SHADER_PARAMETER_DESC kAcc0[] = {{"a0", 2, kParamFloat4, 0}, {"a1", 2, kParamFloat4, 0}};
const S_SHADER_PARAMETER_DESC kAcc1[] = {{"p0", 2, kParamFloat, 0}, {"p1", 2, kParamFloat, 0},
                                         {"p2", 2, kParamFloat, 0}, {"p3", 2, kParamFloat, 0},
                                         {"p4", 2, kParamFloat, 0}, {"a5", 2, kParamFloat4, 0}};
const S_SHADER_PARAMETER_DESC kAcc3[] = {{"only3", 2, kParamInt, 0}};

struct HandleFixture : ::testing::Test {
    HandleFixture() {
        acc0.Link(nullptr, kAcc0, 2);
        acc1.Link(nullptr, kAcc1, 6);
        acc3.Link(nullptr, kAcc3, 1);
        shader.parameterSet = PS::Create(&heap, &blocks.own, 0);
        PS* a0 = PS::Create(&heap, &acc0, 0);
        PS* a1 = PS::Create(&heap, &acc1, 0);
        PS* a3 = PS::Create(&heap, &acc3, 0);
        shader.SetAccessorySet(0, a0);
        shader.SetAccessorySet(1, a1);
        shader.SetAccessorySet(3, a3);
        PS::Release(a0);
        PS::Release(a1);
        PS::Release(a3);
    }
    ~HandleFixture() override { PS::Release(shader.parameterSet); }
    const float* value(PS* set, std::uint32_t i) { return set->record(i)->value.f; }

    testsupport::TestAllocator heap;
    Sets blocks;
    S_SHADER_PARAMETER_BLOCK acc0, acc1, acc3;
    CShader shader{nullptr};
};

TEST_F(HandleFixture, HandlesReachTheirSetAndFallBackByName) {
    const float v[4] = {1, 2, 3, 4};
    // Accessory slot 0, index 5: not there, found by name in slot 1.
    EXPECT_TRUE(shader.SetParameter(0x4005, kParamFloat4, 1, v, "a5"));
    EXPECT_EQ(value(shader.accessorySets[1], 5)[2], 3.0f);
    // No set bits and a name the own set lacks: the accessory sets.
    EXPECT_TRUE(shader.SetParameter(0x0001, kParamFloat4, 1, v, "a1"));
    EXPECT_EQ(value(shader.accessorySets[0], 1)[0], 1.0f);
    // A stale own-set index: the position within the block, checked by name.
    EXPECT_TRUE(shader.SetParameter(0x0100, kParamFloat4, 1, v, "own"));
    EXPECT_EQ(value(shader.parameterSet, 1)[3], 4.0f);
    EXPECT_FALSE(shader.SetParameter(0x4000, kParamFloat4, 1, v, "nowhere"));
    // By name, the own set wins over an accessory.
    EXPECT_TRUE(shader.SetParameterByName("shared", kParamFloat4, 1, v));
    EXPECT_EQ(shader.parameterSet->dirtyMask & 1u, 1u);
}

TEST_F(HandleFixture, ResolvedHandlesCarryTheirSlot) {
    struct Entry {
        std::uint16_t handle;
        std::uint8_t pad[6];
        const char* name;
        std::uint8_t rest[16];
    };
    static_assert(sizeof(Entry) == 32);
    struct {
        std::uint32_t count;
        Entry e[4];
    } list{};
    std::vector<std::uint8_t> bytes(4 + 4 * 32);
    const char* names[4] = {"own", "a5", "only3", "missing"};
    const std::uint32_t n = 4;
    std::memcpy(bytes.data(), &n, 4);
    for (int k = 0; k < 4; ++k) {
        Entry e{};
        e.name = names[k];
        std::memcpy(bytes.data() + 4 + 32 * k, &e, 32);
    }
    (void)list;
    shader.ResolveParameterHandles(bytes.data());
    std::uint16_t h[4];
    for (int k = 0; k < 4; ++k) std::memcpy(&h[k], bytes.data() + 4 + 32 * k, 2);
    EXPECT_EQ(h[0], 0x0101);          // own set, index 1, position 1
    EXPECT_EQ(h[1], 0x8000 | 0x0505);  // accessory slot 1
    EXPECT_EQ(h[2], 0x0000);          // slot 3 has no set bits left
    EXPECT_EQ(h[3], 0xFFFF);
    // The plain index of slot 3 still reaches it by name.
    const std::int32_t three = 3;
    EXPECT_TRUE(shader.SetParameter(h[2], kParamInt, 1, &three, "only3"));
    EXPECT_EQ(shader.accessorySets[3]->record(0)->value.i[0], 3);
}

TEST(ShaderWorldMatrices, StoredTransposedAndRowsMarkedDirty) {
    testsupport::TestAllocator heap;
    CShaderContext ctx;
    ASSERT_TRUE(ctx.InitializeSystemSets(nullptr, &heap));
    float m[16];
    for (int k = 0; k < 16; ++k) m[k] = float(k);
    ctx.SetWorldMatrix(2, m);
    PS* t = ctx.sets[kSlotTransforms];
    const float* rows = static_cast<const float*>(t->record(ctxparam::mL2W)->value.storage.data) + 2 * 12;
    EXPECT_EQ(std::vector<float>(rows, rows + 12), (std::vector<float>{0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14}));
    ctx.SetWorldMatrix(512, m);  // beyond the instances: ignored
    const S_SHADER_PARAMETER_RECORD* r = t->record(ctxparam::mL2W);
    ASSERT_EQ(r->dirtyCount, 0u);
    ctx.CommitWorldMatrices(10, 2);
    EXPECT_EQ(r->dirtyFirst, 0u);
    EXPECT_EQ(r->dirtyCount, 36u);
    EXPECT_TRUE(t->dirtyMask & 1u);
    ctx.CommitWorldMatrices(0, 1);
    EXPECT_EQ(r->dirtyCount, 36u);
}

}  // namespace
