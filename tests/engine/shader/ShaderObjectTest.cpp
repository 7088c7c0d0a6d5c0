#include <gtest/gtest.h>

#include <cstring>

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

}  // namespace
