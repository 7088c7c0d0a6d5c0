// The physically based base under the engine standard shader: its
// parameter block at index 0, the ambient specular maps with their weights,
// the environment texture and the material record.
#include "ShaderClassRig.h"
#include "engine/shader/CPhysicallyBasedShaderBase.h"
#include "engine/shaders/CDeferredShadingShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;

enum : std::uint32_t { kEnv = 0, kMix, kWeights, kMapCount, kColourC, kColourD };

class PhysicallyBasedBaseTest : public ShaderClassRig {
protected:
    static RigProgram program(std::vector<std::pair<std::string, std::uint32_t>> annotation, bool withGroup = true) {
        RigProgram p;
        p.constants = {{"vAmbParam"}, {"vAmbOccRat"}, {"vAmbSpcWgt", 2, 2},
                       {"nAmbSpcNum"}, {"vAmbDifScl"}, {"vAmbSpcScl"}};
        p.samplerLists.push_back({0, {{26, 0, 1, 0, "env"}, {27, 0, 3, 0, "amb0"}}});
        if (withGroup) p.accessories.push_back({"MultiAmbientSpecularMap", 0, std::move(annotation)});
        return p;
    }
    CPhysicallyBasedStandardShader* build(std::vector<std::pair<std::string, std::uint32_t>> annotation,
                                          bool withGroup = true) {
        return make<CPhysicallyBasedStandardShader>(program(std::move(annotation), withGroup));
    }
    bool dirty(std::uint32_t i) { return ShaderClass::IsDirty(shader->parameterSet, i); }
    void clean() { shader->parameterSet->dirtyMask = 0; }
};

TEST_F(PhysicallyBasedBaseTest, TheAnnotationGivesCountGroupsAndBranch) {
    struct Case {
        bool group;
        std::vector<std::pair<std::string, std::uint32_t>> entries;
        std::uint32_t count, groups;
        bool branch;
    };
    const Case cases[] = {
        {true, {{"Count", 5}, {"Branch", 1}}, 5, 2, true},
        {true, {{"Count", 8}, {"Branch", 0}}, 8, 2, false},
        {true, {{"Count", 0}}, 0, 0, false},
        {true, {{"Branch", 3}}, 0, 0, true},                  // no count: left as it was
        {false, {{"Count", 5}, {"Branch", 1}}, 0, 0, false},  // no annotation: nothing
        {true, {{"Count", 0xFFFFFFFFu}}, 0xFFFFFFFFu, 0x40000000u, false},  // no wrap to a small group count
    };
    for (const Case& c : cases) {
        auto* s = build(c.entries, c.group);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->pb.blockStart, 0u);
        EXPECT_EQ(s->pb.mapCount, c.count);
        EXPECT_EQ(s->pb.mapGroups, c.groups);
        EXPECT_EQ(s->pb.branch, c.branch);
        // The weights are the block of B+2, 32 bytes.
        const S_SHADER_PARAMETER_RECORD& r = *s->parameterSet->record(kWeights);
        EXPECT_EQ(r.source, kSourceBlockDirect);
        EXPECT_EQ(r.value.storage.data, s->values);
        EXPECT_EQ(r.value.storage.size, 32u);
        // Only an array slot takes the block.
        float spare[8] = {};
        EXPECT_FALSE(CShaderParameterSet::SetBlockDirect(s->parameterSet, kEnv, spare, 32));
        EXPECT_FALSE(CShaderParameterSet::SetBlockDirect(s->parameterSet, 400, spare, 32));
        drop();
    }
}

// A base whose set-up fails stops the physically based set-up too.
struct PhysicallyBasedFailingBase : CShader {
    explicit PhysicallyBasedFailingBase(CShaderContext* context) : CShader(context) {}
    bool InitializeParameters() override { return false; }
};

TEST(PhysicallyBasedBase, AFailedBaseSetUpStops) {
    CPhysicallyBasedShaderBase<PhysicallyBasedFailingBase> shader(nullptr);
    shader.pb.mapCount = 77;
    shader.pb.blockStart = 9;
    EXPECT_FALSE(shader.InitializeParameters());
    EXPECT_EQ(shader.pb.mapCount, 77u);
    EXPECT_EQ(shader.pb.blockStart, 9u);
}

TEST_F(PhysicallyBasedBaseTest, BeginWritesTheBlockWithAndWithoutAMaterialRecord) {
    auto* s = build({{"Count", 2}, {"Branch", 1}});
    ASSERT_NE(s, nullptr);
    CTexture* env = rigTexture(16, 16);
    s->SetTextureByKind(26, bodyOf(env), env);
    CTexture* map0 = rigTexture(8, 8);
    s->SetTexture(0, map0, map0, 0.5f);
    s->SetIntensity(2.0f);
    beginAndCommit();
    EXPECT_EQ(value(kEnv), (std::vector<float>{1.0f, 2.0f, float(map0->GetMipLevels()) - 1.0f, 0.125f}));
    EXPECT_EQ(value(kMix), (std::vector<float>{1, 0, 1, 0}));
    EXPECT_EQ(value(kColourC), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(value(kColourD), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(ShaderClass::Ints(s->parameterSet, kMapCount)[0], 1) << "the highest held slot + 1";
    // The environment goes to the unit of usage 26, the maps from usage 27's.
    EXPECT_EQ(s->pixelTextures[1], bodyOf(env));
    EXPECT_EQ(s->pixelTextures[3], bodyOf(map0));
    EXPECT_EQ(s->pixelTextures[4], 0u) << "map 1 is within the count but empty";
    s->End();

    auto* record = CPhysicallyBasedMaterial::Create();
    record->scale[0] = 0.5f;
    record->scale[1] = 3.0f;
    record->a = 0.25f;
    record->b = 0.75f;
    std::fill(record->colourC, record->colourC + 4, 0.5f);
    std::fill(record->colourD, record->colourD + 4, 2.0f);
    s->SetMaterialRecord(record);
    record->Release();
    EXPECT_EQ(record->GetRefCount(), 1);
    beginAndCommit();
    EXPECT_EQ(value(kEnv)[0], 0.5f);
    EXPECT_EQ(value(kEnv)[1], 6.0f);
    EXPECT_EQ(value(kMix), (std::vector<float>{0.25f, 0.75f, 0.75f, 0.25f}));
    EXPECT_EQ(value(kColourC), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(value(kColourD), (std::vector<float>{2, 2, 2, 2}));
    s->End();
}

TEST_F(PhysicallyBasedBaseTest, WeightsAreMarkedOnlyWhenTheyChange) {
    auto* s = build({{"Count", 6}});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->SetTexture(1, nullptr, nullptr, 0.5f));
    EXPECT_EQ(s->dirty, 1u);
    ASSERT_TRUE(s->Begin());
    EXPECT_TRUE(dirty(kWeights));
    const S_SHADER_PARAMETER_RECORD& r = *s->parameterSet->record(kWeights);
    EXPECT_EQ(r.dirtyFirst, 0u);
    EXPECT_GE(r.dirtyCount, 2u) << "at least the two float4 groups of six maps";
    EXPECT_EQ(s->dirty, 0u) << "taken by Begin";
    s->End();
    EXPECT_FALSE(s->SetTexture(1, nullptr, nullptr, 0.5f));
    EXPECT_EQ(s->dirty, 0u) << "the same weight again";
    CShaderParameterSet::SetInt(s->parameterSet, kMapCount, 77);
    ASSERT_TRUE(s->Begin());
    EXPECT_EQ(ShaderClass::Ints(s->parameterSet, kMapCount)[0], 77) << "no branch: the map count is never written";
    s->End();
}

TEST_F(PhysicallyBasedBaseTest, WithoutTheAnnotationNoMapIsBound) {
    auto* s = build({}, false);
    ASSERT_NE(s, nullptr);
    CTexture* map0 = rigTexture();
    s->SetTextureByKind(27, bodyOf(map0), map0);
    EXPECT_EQ(s->textures[0], map0);
    EXPECT_EQ(s->values[0], 1.0f);
    CShaderParameterSet::SetInt(s->parameterSet, kMapCount, 77);
    beginAndCommit();
    EXPECT_EQ(s->pixelTextures[3], CShader::kUnsetTexture);
    EXPECT_EQ(ShaderClass::Ints(s->parameterSet, kMapCount)[0], 77);
    s->End();
}

TEST_F(PhysicallyBasedBaseTest, KindsAndUsagesReachTheSlotsAndDestroyLetsEverythingGo) {
    auto* s = build({{"Count", 1}});
    ASSERT_NE(s, nullptr);
    CTexture* a = rigTexture(4, 4);
    CTexture* b = rigTexture(32, 32);
    CTexture* env = rigTexture();
    s->SetTextureByKind(6, bodyOf(a), a);  // the older entry: slot 0
    EXPECT_EQ(s->textures[0], a);
    EXPECT_EQ(s->inverseMip[1], 0.25f);
    s->SetTextureByKind(27, bodyOf(b), b);
    EXPECT_EQ(s->textures[0], b);
    EXPECT_EQ(a->GetRefCount(), 1) << "the old holder is released";
    s->OnSetTextureByKind(26, bodyOf(env), env);
    EXPECT_EQ(s->pb.presence, 1.0f);
    // Clearing map 0 clears its mip entries.
    s->SetTexture(0, nullptr, nullptr, 1.0f);
    EXPECT_EQ(s->inverseMip[0], 0.0f);
    EXPECT_EQ(s->inverseMip[1], 0.0f);
    s->SetTexture(3, b, b, 1.0f);
    auto* record = CPhysicallyBasedMaterial::Create();
    s->SetMaterialRecord(record);
    EXPECT_EQ(b->GetRefCount(), 2);
    EXPECT_EQ(env->GetRefCount(), 2);
    drop();
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(env->GetRefCount(), 1);
    EXPECT_EQ(record->GetRefCount(), 1);
    record->Release();
}

}  // namespace
