#include "ShaderClassRig.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shaders/CDeferredShadingShader.h"
#include "engine/shader/CShaderTypeTable.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;
using testsupport::DecodedCommand;

class DeferredShadingShaderTest : public ShaderClassRig {
protected:
    RigProgram program(bool table) {
        RigProgram p;
        p.constants = {{"mP2W", 4}, {"mV2W", 4}, {"vMerge"}};
        p.samplerLists.push_back({0, {{8, 0, 1, 0, "depth"}, {128, 0, 2, 0, "gbuffer0"}, {135, 0, 9, 0, "gbuffer7"}}});
        p.keyWords = 6;
        p.keys = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}};
        if (table) p.accessories.push_back({"GBufferLayout", 0, {{"MaterialTableSlot", 3}}});
        return p;
    }
    static int bufferViews(const std::vector<DecodedCommand>& commands) {
        int n = 0;
        for (const DecodedCommand& c : commands) n += c.opcode == 33;
        return n;
    }
};

TEST_F(DeferredShadingShaderTest, MatricesTexturesAndTheMaterialTable) {
    auto* s = make<CPhysicallyBasedDeferredShadingShader>(program(true));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->materialTable.slot, 3);
    S_SHADER_CAMERA camera;
    const float vp[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1};
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
    std::copy(vp, vp + 16, camera.viewProjection);
    std::copy(view, view + 16, camera.view);
    S_SHADER_ENVIRONMENT env;
    env.camera = &camera;
    ctx->SetEnvironment(&env);
    CTexture* depth = device_->CreateRenderTexture(8, 8, 1, 1, 0, false);
    CTexture* g0 = device_->CreateRenderTexture(8, 8, 1, 1, 0, false);
    s->SetDepthTexture(depth);
    s->SetGBufferTextureHolders(&g0, 1);
    EXPECT_EQ(depth->GetRefCount(), 2);
    const auto begin = record([&] { ASSERT_TRUE(s->Begin()); });
    EXPECT_EQ(bufferViews(begin), 0) << "no table given: the slot already holds none";
    record([&] {
        ASSERT_TRUE(s->BeginPass(0));
        s->CommitChanges();
    });
    EXPECT_TRUE(Near(uploaded("mP2W", 16), {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(Near(uploaded("mV2W", 16), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -4, -5, 1}));
    EXPECT_EQ(s->pixelTextures[1], reinterpret_cast<std::uint64_t>(&depth->body));
    EXPECT_EQ(s->pixelTextures[2], reinterpret_cast<std::uint64_t>(&g0->body));
    EXPECT_EQ(s->pixelTextures[9], 0u) << "G-buffer texture 7 was not given";
    // A singular camera matrix leaves the previous inverse in place.
    std::fill(camera.viewProjection, camera.viewProjection + 16, 0.0f);
    commit();
    EXPECT_TRUE(Near(std::vector<float>(s->projectionToWorld, s->projectionToWorld + 16),
                     {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
    s->End();
    // Released with the shader.
    drop();
    EXPECT_EQ(depth->GetRefCount(), 1);
    list->Present();
    depth->Release();
    g0->Release();
}

TEST_F(DeferredShadingShaderTest, WithoutATableSlotNoCommandIsRecorded) {
    auto* s = make<CPhysicallyBasedDeferredShadingShader>(program(false));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->materialTable.slot, -1);
    const auto commands = record([&] {
        ASSERT_TRUE(s->Begin());
        s->End();
    });
    EXPECT_EQ(bufferViews(commands), 0);
}

TEST_F(DeferredShadingShaderTest, MergeWeightsAndVersions) {
    auto* s = make<CPhysicallyBasedMergeRLRShader>(program(false));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(value(CPhysicallyBasedMergeRLRShader::vMerge), (std::vector<float>{1, 1, 0.5f, 1}));
    s->SetMergeZ(1.0f);
    EXPECT_EQ(value(CPhysicallyBasedMergeRLRShader::vMerge)[2], 0.9999f);
    s->SetMergeZ(-1.0f);
    EXPECT_EQ(value(CPhysicallyBasedMergeRLRShader::vMerge)[2], 0.0f);
    s->SetMergeX(0.25f);
    s->SetMergeW(2.0f);
    EXPECT_EQ(value(CPhysicallyBasedMergeRLRShader::vMerge), (std::vector<float>{0.25f, 1, 0, 2}));
    drop();
    RigProgram three = program(false);
    three.contentVersion[0] = '3';
    EXPECT_EQ(make<CPhysicallyBasedMergeRLRShader>(three), nullptr);
}

TEST_F(DeferredShadingShaderTest, KeyRules) {
    RigProgram none = program(false);
    none.keys.clear();
    auto* s = make<CPhysicallyBasedDeferredShadingShader>(none);
    ASSERT_NE(s, nullptr);
    const std::uint8_t a[4] = {1, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    EXPECT_TRUE(s->VariantKeyMatches(a, b)) << "a key shorter than 4 bytes: every variant fits";
    s->SetKeyFlag0(true);
    EXPECT_EQ(s->flags & CShader::kFlagVariantDirty, 0u);
    drop();
    auto* keyed = make<CPhysicallyBasedDeferredShadingShader>(program(false));
    ASSERT_NE(keyed, nullptr);
    EXPECT_FALSE(keyed->VariantKeyMatches(a, b));
    keyed->SetKeyFlag0(true);
    EXPECT_EQ(keyWord(0), 1u);
    EXPECT_NE(keyed->flags & CShader::kFlagVariantDirty, 0u);
}

// An accessory that notes the texture kinds handed to it.
struct DeferredKindNotes : CShaderAccessory {
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder, CShader*) override {
        log.push_back({kind, value, holder});
    }
    struct Note {
        std::uint32_t kind;
        std::uint64_t value;
        CResource* holder;
    };
    static inline std::vector<Note> log;
};
struct DeferredKindNotesCreator : CShaderAccessoryCreator {
    DeferredKindNotesCreator() : CShaderAccessoryCreator("DeferredKindNotes") {}
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(DeferredKindNotes); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override {
        return memory ? new (memory) DeferredKindNotes() : nullptr;
    }
};

TEST_F(DeferredShadingShaderTest, DestroyLetsEverythingGoAndHandsOverKind26) {
    static DeferredKindNotesCreator creator;
    for (bool merge : {false, true}) {
        RigProgram p = program(true);
        p.accessories.push_back({"DeferredKindNotes", 0, {}});
        CPhysicallyBasedDeferredShadingShader* s =
            merge ? make<CPhysicallyBasedMergeRLRShader>(p) : make<CPhysicallyBasedDeferredShadingShader>(p);
        ASSERT_NE(s, nullptr) << merge;
        ASSERT_NE(s->FindAccessory("DeferredKindNotes"), nullptr);
        CTexture* depth = device_->CreateRenderTexture(8, 8, 1, 1, 0, false);
        CTexture* colour = device_->CreateRenderTexture(8, 8, 1, 1, 0, false);
        ASSERT_NE(depth, nullptr);
        ASSERT_NE(colour, nullptr);
        CGpuBuffer* table = CreateMaterialTableBuffer(device_, 16, s->program, platform::GpuUsageDefault,
                                                      platform::GpuBindShaderResource);
        ASSERT_NE(table, nullptr);
        s->SetDepthTexture(depth);
        s->SetGBufferTextureHolders(&colour, 1);
        s->SetMaterialTable(table);
        s->SetTexture(2, colour, colour, 1.0f);
        if (merge) s->SetTextureByKind(17, 0x40, depth);
        EXPECT_GT(depth->GetRefCount(), 1);
        DeferredKindNotes::log.clear();
        drop();
        ASSERT_FALSE(DeferredKindNotes::log.empty()) << merge;
        EXPECT_EQ(DeferredKindNotes::log.back().kind, 26u);
        EXPECT_EQ(DeferredKindNotes::log.back().value, 0u);
        EXPECT_EQ(DeferredKindNotes::log.back().holder, nullptr);
        EXPECT_EQ(depth->GetRefCount(), 1) << merge;
        EXPECT_EQ(colour->GetRefCount(), 1) << merge;
        EXPECT_EQ(table->GetRefCount(), 1) << merge;
        depth->Release();
        colour->Release();
        table->Release();
    }
}

}  // namespace
