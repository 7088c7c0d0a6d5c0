// The model draw context: named shader slots and a model's binding against
// them, shader replacement, and the lit pass with complete and additive
// light sets in the environment the shader context reads.
#include <gtest/gtest.h>

#include "ModelDataFixture.h"
#include "engine/graphics/CCamera.h"
#include "engine/model/CLightSet.h"
#include "engine/model/CModelDrawContext.h"
#include "engine/model/ModelNameRegistry.h"
#include "engine/shader/CShader.h"
#include "support/HeapResource.h"

namespace {

using vexa::CLightSet;
using vexa::CModelDrawContext;

struct DrawContextShader : vexa::CShader {
    void End() override { ++ends; }
    int ends = 0;
};

class ModelDrawContextTest : public ModelDataTest {
protected:
    void TearDown() override {
        if (context) context->Release();
        if (model) model->Release();
        ModelDataTest::TearDown();
    }
    testsupport::HeapResource<DrawContextShader> shaderA = testsupport::makeHeapResource<DrawContextShader>();
    testsupport::HeapResource<DrawContextShader> shaderB = testsupport::makeHeapResource<DrawContextShader>();
    CModelDrawContext* context = nullptr;
    vexa::CModelData* model = nullptr;
};

struct RegisterOnDemand {
    CModelDrawContext* context;
    vexa::CShader* shader;
    std::vector<std::uint32_t> asked;
    static void callback(std::uint32_t hash, std::uint32_t kind, void* user) {
        auto* self = static_cast<RegisterOnDemand*>(user);
        self->asked.push_back(hash);
        EXPECT_EQ(kind, 0u);
        self->context->SetShaderSlotName(7, "body");
        self->context->SetShader(7, self->shader);
    }
};

TEST_F(ModelDrawContextTest, ModelsBindTheirShaderNamesToSlotsOrAskForThem) {
    context = CModelDrawContext::Create(nullptr, &heap_);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(heap_.lastTag, 7);
    model = load(testsupport::oneTriangleG1m());
    ASSERT_NE(model, nullptr);
    vexa::S_G1M_SUBUNIT_ITEM& body = model->subUnits.units[0].items[0];

    // Named but empty: the slot is found, the binding reports the gap.
    context->SetShaderSlotName(3, "body");
    EXPECT_FALSE(context->BindMaterialShaders(model, false));
    EXPECT_EQ(body.handle, 3);
    context->SetShader(3, shaderA.get());
    EXPECT_TRUE(context->BindMaterialShaders(model, false));
    EXPECT_EQ(shaderA->GetRefCount(), 2);

    // Not named at all: without a callback -1, with one the second search.
    context->SetShaderSlotName(3, "other");
    EXPECT_FALSE(context->BindMaterialShaders(model, false));
    EXPECT_EQ(body.handle, 0xFFFF);
    RegisterOnDemand demand{context, shaderB.get(), {}};
    context->missingShader = &RegisterOnDemand::callback;
    context->missingShaderUser = &demand;
    EXPECT_TRUE(context->BindMaterialShaders(model, false));
    EXPECT_EQ(body.handle, 7);
    EXPECT_EQ(demand.asked, (std::vector<std::uint32_t>{vexa::HashName("body")}));
}

TEST_F(ModelDrawContextTest, ReplacingAShaderEndsTheBoundOneAndMovesTheReferences) {
    context = CModelDrawContext::Create(nullptr, &heap_);
    ASSERT_NE(context, nullptr);
    context->SetShader(0, shaderA.get());
    context->currentShader = shaderA.get();
    context->SetShader(0, shaderB.get());
    EXPECT_EQ(shaderA->ends, 1);
    EXPECT_EQ(context->currentShader, nullptr);
    EXPECT_EQ(shaderA->GetRefCount(), 1);
    EXPECT_EQ(shaderB->GetRefCount(), 2);
    EXPECT_EQ(context->ShaderAt(0), shaderB.get());
    context->SetShader(0, nullptr);
    EXPECT_EQ(shaderB->GetRefCount(), 1);
}

TEST_F(ModelDrawContextTest, TheLitPassFillsTheEnvironmentAndAdditiveSetsComeAndGo) {
    vexa::CShaderContext* shaders = vexa::CShaderContext::GetDefault(nullptr, &heap_);
    ASSERT_NE(shaders, nullptr);
    context = CModelDrawContext::Create(nullptr, &heap_);
    ASSERT_NE(context, nullptr);

    // Capacity: one directional light and an ambient colour.
    CLightSet* base = CLightSet::Create(0x8001, &heap_);
    CLightSet* extra = CLightSet::Create(0x8010, &heap_);
    ASSERT_TRUE(base && extra);
    const float baseAmbient[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    const float extraAmbient[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    base->SetAmbient(baseAmbient);
    extra->SetAmbient(extraAmbient);
    vexa::S_DIRECTIONAL_LIGHT sun{};
    base->SetDirectionalLights(1, &sun);
    vexa::S_POINT_LIGHT lamp{};
    extra->SetPointLights(1, &lamp);
    extra->active |= 1u << 25;  // additive

    vexa::S_CAMERA camera;
    camera.nearClip = 0.5f;
    EXPECT_FALSE(context->Begin(camera, nullptr, extra)) << "an additive set cannot start a pass";
    ASSERT_TRUE(context->Begin(camera, nullptr, base));
    EXPECT_FALSE(context->Begin(camera, nullptr, base)) << "a pass is already open";
    EXPECT_EQ(context->camera->nearClip, 0.5f);
    EXPECT_EQ(shaders->environment, &context->environment);
    EXPECT_EQ(shaders->refCount, 2u);
    EXPECT_EQ(base->GetRefCount(), 2);
    EXPECT_EQ(context->environment.lightCounts[0], 1u);
    EXPECT_EQ(context->environment.lights[0], reinterpret_cast<const float*>(base->Directional()));
    EXPECT_EQ(context->environment.ambient[2], 0.3f);
    EXPECT_EQ(context->environment.fog.kind, 0u);

    context->SetLightSet(extra);
    EXPECT_EQ(shaders->contextLightCounts[1], 1u);
    EXPECT_FLOAT_EQ(context->environment.ambient[0], 0.6f);
    EXPECT_FLOAT_EQ(shaders->ambientColour[1], 0.7f);
    EXPECT_TRUE(shaders->ambientValid);

    context->End();
    EXPECT_EQ(shaders->contextLightCounts[1], 0u) << "the additive lights are taken out";
    EXPECT_FLOAT_EQ(shaders->ambientColour[0], 0.1f);
    EXPECT_EQ(base->GetRefCount(), 1);
    EXPECT_EQ(shaders->refCount, 1u);
    EXPECT_NE(shaders->environment, &context->environment);
    base->Release();
    extra->Release();
    shaders->Release();
}

}  // namespace
