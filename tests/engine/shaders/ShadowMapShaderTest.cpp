#include "ShaderClassRig.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CShadowMapShader.h"
#include "engine/shaders/CShadowMapper.h"
#include "engine/shaders/CTerrainShadowMapShader.h"
#include "engine/shaders/CWindShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using PSet = CShaderParameterSet;
namespace WindP = windparam;

class ShadowMapShaderTest : public ShaderClassRig {
protected:
    void SetUp() override {
        ShaderClassRig::SetUp();
        mapper = CShadowMapper::Create(&heap);
        ASSERT_NE(mapper, nullptr);
    }
    void TearDown() override {
        drop();
        if (mapper) mapper->Release();
        mapper = nullptr;
        ShaderClassRig::TearDown();
    }
    template <class T>
    T* makeShadow(const RigProgram& p, CShadowMapper* m) {
        S_SHADER_CREATION args;
        args.program = load(p);
        if (!args.program) return nullptr;
        args.allocator = &heap;
        args.context = ctx.get();
        args.device = device_;
        shader = ShadowMapShaders::Create<T>(args, m);
        return static_cast<T*>(shader);
    }
    CShadowMapper* mapper = nullptr;
};

TEST_F(ShadowMapShaderTest, KeepsItsMapperAndUploadsTheMapperBias) {
    RigProgram p;
    p.constants = {{"sbias"}};
    const std::int32_t before = mapper->GetRefCount();
    auto* s = makeShadow<CShadowMapShader>(p, mapper);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ShadowMapper(), mapper);
    EXPECT_EQ(mapper->GetRefCount(), before + 1);
    EXPECT_NE(s->flags & 0x2u, 0u);
    const float bias[4] = {0.25f, 2.0f, 0.0f, 0.5f};
    mapper->SetBias(bias);
    beginAndCommit();
    EXPECT_TRUE(Near(uploaded("sbias"), {0.25f, 2.0f, 0.0f, 0.5f}));
    s->End();
    drop();
    EXPECT_EQ(mapper->GetRefCount(), before);
}

TEST_F(ShadowMapShaderTest, CreationWithoutAMapperFailsCleanly) {
    RigProgram p;
    p.constants = {{"sbias"}};
    EXPECT_EQ(makeShadow<CShadowMapShader>(p, nullptr), nullptr);
    // TearDown checks that the program was given up.
}

RigProgram windProgram(std::uint32_t mode, std::uint32_t shadowMode) {
    RigProgram p;
    p.constants = {{"waTatt"}, {"waLatt"}, {"waUV"}, {"waMrg"}, {"waWNum"}, {"waWind"}, {"waPhs"}};
    p.keyWords = 5;
    p.keys = {{mode, 0, 0, shadowMode, 0}};
    return p;
}

TEST_F(ShadowMapShaderTest, WindCasterJoinsTheLitFormsSetAndUsesKeyWordThree) {
    // Without a lit wind shader on the context there is no set to join.
    EXPECT_EQ(makeShadow<CWindShadowMapShader>(windProgram(2, 1), mapper), nullptr);

    S_SHADER_CREATION lit;
    lit.program = load(windProgram(2, 0));
    lit.allocator = &heap;
    lit.context = ctx.get();
    lit.device = device_;
    CShader* litShader = CShaderDecorator<CWindShader>::CreateFromProgram(lit);
    ASSERT_NE(litShader, nullptr);
    CShaderParameterSet* shared = static_cast<CWindShader*>(litShader)->SharedSet();

    auto* s = makeShadow<CWindShadowMapShader>(windProgram(2, 1), mapper);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SharedSet(), shared);
    EXPECT_EQ(s->WindMode(), 1u);
    const float state[4] = {1.0f, 2.0f, 3.0f, 0};
    WindSets::SetState(ctx.get(), state);
    PSet::SetFloat4(s->parameterSet, WindP::waTrnk, std::vector<float>{2.0f, 0.3f, 0.5f, 4.0f}.data());
    PSet::SetFloat3(s->parameterSet, WindP::waLeaf, std::vector<float>{4.0f, 0.3f, 0.8f}.data());
    const float phaseBefore = ShaderClass::Floats(shared, WindP::waPhs)[0];
    beginAndCommit();
    // Leaf only; the caster form leaves the shared phase to the lit forms.
    EXPECT_TRUE(Near(value(WindP::waTatt), {0, 0, 0, 0}));
    EXPECT_TRUE(Near(value(WindP::waLatt, 3), {0.0f, 0.3f, 0.2f}));
    EXPECT_FLOAT_EQ(ShaderClass::Floats(shared, WindP::waPhs)[0], phaseBefore);
    s->End();
    drop();
    litShader->Release();
}

TEST_F(ShadowMapShaderTest, WindCasterKeyRule) {
    auto litProgram = windProgram(2, 0);
    S_SHADER_CREATION lit;
    lit.program = load(litProgram);
    lit.allocator = &heap;
    lit.context = ctx.get();
    lit.device = device_;
    CShader* litShader = CShaderDecorator<CWindShader>::CreateFromProgram(lit);
    ASSERT_NE(litShader, nullptr);
    auto* s = makeShadow<CWindShadowMapShader>(windProgram(2, 1), mapper);
    ASSERT_NE(s, nullptr);
    struct Case {
        std::vector<std::uint32_t> a, b;
        bool same;
    } cases[] = {
        {{1, 2, 0, 3, 1}, {5, 2, 9, 3, 7}, true},    // words 0 and 4 as booleans, word 2 free
        {{0, 2, 0, 3, 1}, {5, 2, 0, 3, 1}, false},   // word 0 on/off
        {{1, 2, 0, 3, 0}, {1, 2, 0, 3, 1}, false},   // word 4 on/off
        {{1, 2, 0, 3, 1}, {1, 3, 0, 3, 1}, false},   // word 1 exact
        {{1, 2, 0, 3, 1}, {1, 2, 0, 1, 1}, false},   // word 3 exact
    };
    for (const Case& c : cases)
        EXPECT_EQ(s->VariantKeyMatches(reinterpret_cast<const std::uint8_t*>(c.a.data()),
                                       reinterpret_cast<const std::uint8_t*>(c.b.data())),
                  c.same);
    drop();
    litShader->Release();
}

// A terrain block of a group with a parameter set of its own.
class FakeTerrain : public ITerrainShadowBlock {
public:
    FakeTerrain(testsupport::TestAllocator* heap, FakeTerrain* head, std::uint32_t layer) : head_(head), layer_(layer) {
        set_ = PSet::Create(heap, &kBlock, 0);
    }
    ~FakeTerrain() { PSet::Release(set_); }
    void AddRef() override { ++count; }
    void Release() override { --count; }
    CShaderParameterSet* ParameterSet() const override { return set_; }
    ITerrainShadowBlock* GroupHead() const override { return empty ? nullptr : head_ ? head_ : const_cast<FakeTerrain*>(this); }
    std::uint32_t GroupLayer() const override { return layer_; }
    int count = 1;
    bool empty = false;

private:
    static inline const S_SHADER_PARAMETER_DESC kDescs[] = {{"tBlk", 0x02, kParamFloat4, 0}};
    static inline const S_SHADER_PARAMETER_BLOCK kBlock = {nullptr, 0, 1, kDescs};
    FakeTerrain* head_;
    std::uint32_t layer_;
    PSet* set_;
};

RigProgram terrainProgram(const char version[4]) {
    RigProgram p;
    p.constants = {{"sbias"}, {"tBlk"}};
    p.keyWords = 3;
    p.keys = {{0, 7, 0}, {1, 7, 0}};
    std::memcpy(p.contentVersion, version, 4);
    return p;
}

TEST_F(ShadowMapShaderTest, TerrainRefusesProgramsBeforeVersion2000) {
    EXPECT_EQ(makeShadow<CBlendMapTerrainShadowMapShader>(terrainProgram("1000"), mapper), nullptr);
    EXPECT_NE(makeShadow<CBlendMapTerrainShadowMapShader>(terrainProgram("2000"), mapper), nullptr);
}

TEST_F(ShadowMapShaderTest, TerrainSetSwapsTheSlotAndCountsReferences) {
    FakeTerrain a(&heap, nullptr, 7), b(&heap, nullptr, 7);
    auto* s = makeShadow<CBlendMapTerrainShadowMapShader>(terrainProgram("2000"), mapper);
    ASSERT_NE(s, nullptr);
    int mapperSlot = -1;
    for (int i = 0; i < 4; ++i)
        if (s->accessorySets[i] == mapper->OwnParameters()) mapperSlot = i;
    ASSERT_GE(mapperSlot, 0);

    s->SetTerrain(&a);
    EXPECT_EQ(a.count, 2);
    const int slot = mapperSlot + 1;  // the first empty one
    EXPECT_EQ(s->accessorySets[slot], a.ParameterSet());
    s->SetTerrain(&a);
    EXPECT_EQ(a.count, 2) << "the same terrain takes no second reference";

    s->SetTerrain(&b);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 2);
    EXPECT_EQ(s->accessorySets[slot], b.ParameterSet());

    // A terrain whose set no slot holds: the slots stay as they are.
    s->SetAccessorySet(std::uint32_t(slot), mapper->OwnParameters());
    CShaderParameterSet* slots[4];
    std::memcpy(slots, s->accessorySets, sizeof slots);
    s->SetTerrain(&a);
    EXPECT_EQ(std::memcmp(slots, s->accessorySets, sizeof slots), 0);
    EXPECT_EQ(b.count, 1);
    drop();
    EXPECT_EQ(a.count, 1) << "released with the shader";
}

TEST_F(ShadowMapShaderTest, TerrainBeginBindsTheGroupHeadsSet) {
    FakeTerrain head(&heap, nullptr, 5), block(&heap, &head, 5);
    auto* s = makeShadow<CBlendMapTerrainShadowMapShader>(terrainProgram("2000"), mapper);
    ASSERT_NE(s, nullptr);
    s->SetTerrain(&block);
    int slot = -1;
    for (int i = 0; i < 4; ++i)
        if (s->accessorySets[i] == block.ParameterSet()) slot = i;
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(s->Begin());
    EXPECT_EQ(ctx->ParameterSet(kSlotShader + 1 + std::uint32_t(slot)), head.ParameterSet());
    EXPECT_EQ(s->accessorySets[slot], block.ParameterSet()) << "the shader keeps its own block's set";
    EXPECT_EQ(keyWord(1), 5u);
    s->End();

    block.empty = true;
    EXPECT_FALSE(s->Begin()) << "an empty group";
    // The shader lets its terrain go before the terrains leave the scope.
    drop();
}

TEST_F(ShadowMapShaderTest, TerrainPassQuerySwitchesBlendingOff) {
    auto* s = makeShadow<CBlendMapTerrainShadowMapShader>(terrainProgram("2000"), mapper);
    ASSERT_NE(s, nullptr);
    list->SetBlendEnable(0, true);
    s->GetPassCount();
    EXPECT_EQ(keyWord(0), 1u);
    EXPECT_FALSE(list->fixedStates().blendEnable[0]);
    s->GetPassCount();
    EXPECT_EQ(keyWord(0), 0u);
}

// Key word 2 is the kind field of the first bound texture's description
// while the pass has pixel samplers; the variant with word 0 set fills the
// material's textures in the array form.
TEST_F(ShadowMapShaderTest, TerrainKeyWordTwoAndTheLightLayout) {
    RigProgram p = terrainProgram("2000");
    p.keys.push_back({0, 7, 5});
    p.keys.push_back({1, 7, 5});
    auto* s = makeShadow<CBlendMapTerrainShadowMapShader>(p, mapper);
    ASSERT_NE(s, nullptr);
    CTexture* texture = device_->CreateTexture2D(4, 4, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    const std::uint16_t desc = texture->body.desc;
    texture->body.desc = std::uint16_t((desc & ~0x380u) | (5u << 7));
    const std::uint64_t values[1] = {reinterpret_cast<std::uint64_t>(&texture->body)};
    S_MATERIAL_TEXTURE_SET set;
    set.refCount = 2;
    set.count = 1;
    set.textures = values;
    s->textureSet = &set;
    s->material.totalCount = 1;
    s->material.textureCount = 1;
    s->material.entries[0].secondKind = 1;
    const std::uint32_t stages = 1;
    std::memcpy(s->selector4 + 4, &stages, 4);

    s->samplerCounts[0] = 0;
    commit();
    EXPECT_EQ(keyWord(2), 0u) << "no pixel samplers: the word is left";
    EXPECT_EQ(s->pixelTextures[0], CShader::kUnsetTexture) << "word 0 clear: no textures";
    s->samplerCounts[0] = 1;
    ShaderClass::SetKeyWord(s, 0, 1);
    commit();
    EXPECT_EQ(keyWord(2), 5u);
    EXPECT_EQ(keyWord(0, false), 1u);
    EXPECT_EQ(s->pixelTextures[0], values[0]) << "the light layout update filled the slot";
    s->textureSet = nullptr;
    commit();
    EXPECT_EQ(keyWord(2), 0u) << "no bound texture list";
    drop();
    texture->body.desc = desc;
    list->Present();
    texture->Release();
}

}  // namespace
