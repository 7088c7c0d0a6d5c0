// The terrain's shadow-map caster as the terrain object drives it: only
// the patch transform and colour take effect, and End puts back what Begin
// switched off.
#include "ShaderClassRig.h"
#include "engine/shaders/CBlendMapTerrainShader.h"
#include "engine/shaders/CShadowMapper.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using TerrainCaster = CBlendMapTerrainShadowMapShaderBase<CShadowMapShader>;

class TerrainShadowMapBaseTest : public ShaderClassRig {
protected:
    void TearDown() override {
        if (mapper) mapper->Release();
        ShaderClassRig::TearDown();
    }
    TerrainCaster* build() {
        mapper = CShadowMapper::Create(&heap);
        RigProgram p;
        p.constants = {{"vTerrainPatch"}, {"vTerrainPatchColor"}};
        p.keyWords = 1;
        p.keys = {{0}, {1}};
        S_SHADER_CREATION args;
        args.program = load(p);
        args.allocator = &heap;
        args.context = ctx.get();
        args.device = device_;
        shader = ShadowMapShaders::Create<TerrainCaster>(args, mapper);
        return static_cast<TerrainCaster*>(shader);
    }
    CShadowMapper* mapper = nullptr;
};

TEST_F(TerrainShadowMapBaseTest, PatchTransformAndColourOnlyAndBeginEndRestore) {
    TerrainCaster* s = build();
    ASSERT_NE(s, nullptr);
    ShaderClass::SetKeyWord(s, 0, 1);
    list->SetBlendEnable(0, true);
    list->SetAlphaTestEnable(true);
    ASSERT_TRUE(s->Begin());
    EXPECT_FALSE(list->fixedStates().blendEnable[0]);
    EXPECT_FALSE(list->fixedStates().alphaTestEnable);
    EXPECT_EQ(keyWord(0), 0u) << "key word 0 cleared";

    ITerrainRenderer* terrain = s;
    S_TERRAIN_PATCH patch{};
    patch.p[0] = 4.0f;
    patch.p[1] = -1.0f;
    terrain->SetPatchTransform(&patch, Matrix4::identity(), 2.0f, 0.0f);
    EXPECT_TRUE(s->worldInverseValid);
    const float colour[4] = {1, 0.5f, 0.25f, 1};
    terrain->SetPatchColor(colour, 3);
    EXPECT_EQ(value(TerrainCaster::vPatch), (std::vector<float>{2.0f, 4.0f, 2.0f, -1.0f}));
    EXPECT_EQ(value(TerrainCaster::vPatchColor), (std::vector<float>{1, 0.5f, 0.25f, 1}));
    // The material has nothing to change here.
    const S_TERRAIN_MATERIAL material{1, 0, 0, 1, {0}};
    terrain->SetMaterial(&material, nullptr);
    EXPECT_EQ(s->selectorIndex[6], 0u);
    terrain->InvalidateWorldInverse();
    EXPECT_FALSE(s->worldInverseValid);
    s->End();
    EXPECT_TRUE(list->fixedStates().blendEnable[0]);
    EXPECT_TRUE(list->fixedStates().alphaTestEnable);
}

}  // namespace
