#include "framework/scene/CSceneCoordinatorTemplate.h"

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shader/CShader.h"
#include "framework/env/QVGrassTint.h"

namespace vexa {

namespace {
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Cull code 1: no faces are culled.
constexpr std::uint32_t kNoCull = 1;
// Draws of model meshes are indexed triangle lists.
constexpr std::uint32_t kTriangleList = 3;

std::uint32_t recordedCull(CGraphicsDevice* device) {
    const CDisplayList* list = device ? device->DisplayList() : nullptr;
    return list ? list->cullMode() : kNoCull;
}
void recordCull(CGraphicsDevice* device, std::uint32_t cull) {
    if (CDisplayList* list = device ? device->DisplayList() : nullptr) list->SetCullMode(cull);
}
}  // namespace

CShader* CSceneCoordinatorTemplate::ShaderFor(const CModelDrawContext& context,
                                              const S_SG_PRIMITIVE* primitive, const S_SG_MESH* mesh) {
    const std::int32_t index = static_cast<std::int32_t>(mesh->shaderIndex) + primitive->shaderOffset;
    const std::int64_t entry = static_cast<std::int64_t>(index) * context.shaderStride + context.shaderBase;
    if (entry < 0 || entry > CModelDrawContext::kOverrideEntry) return nullptr;
    return context.shaders[entry];
}

void CSceneCoordinatorTemplate::EnterLoop(CModelDrawContext& context) {
    context.entryCullMode = recordedCull(context.device);
}

void CSceneCoordinatorTemplate::RestoreCull(CModelDrawContext& context) {
    if (recordedCull(context.device) != context.entryCullMode) recordCull(context.device, context.entryCullMode);
}

bool CSceneCoordinatorTemplate::BeginRunShader(CModelDrawContext& context, CShader* shader) {
    if (shader == context.currentShader) return true;
    if (context.currentShader) context.currentShader->End();
    context.currentShader = shader;
    return shader->Begin();
}

std::uint32_t CSceneCoordinatorTemplate::PassCount(CShader* shader) { return shader->GetPassCount(); }
bool CSceneCoordinatorTemplate::PerRecordPasses(const CShader* shader) {
    return (shader->flags & CShader::kFlagPerRecordPasses) != 0;
}
bool CSceneCoordinatorTemplate::BeginPass(CShader* shader, std::uint32_t pass) {
    return shader->BeginPass(pass);
}
void CSceneCoordinatorTemplate::EndPass(CShader* shader) { shader->EndPass(); }
void CSceneCoordinatorTemplate::EndPasses(CShader* shader) { shader->EndPasses(); }

void CSceneCoordinatorTemplate::Setup(CModelDrawContext& context, const S_SG_PRIMITIVE* primitive,
                                      const S_SG_MESH* mesh, DrawState& state) {
    if (context.materialOverride == 0) {
        const S_MATERIAL_BLOCK* block = mesh->owner ? mesh->owner->materialBlock : nullptr;
        context.SetMaterialBlock(block ? block : context.defaultMaterialBlock);
    }
    CShaderContext* sc = context.shaderContext;
    if (sc && !context.skipTint) brisal::setGrassTint(sc->tint, mesh->tint ? mesh->tint : kWhite);
    if (sc && !context.skipFogAndShadingMode) {
        const bool fogged = !(mesh->drawFlags & S_SG_MESH::kNotFogged) && context.fogMode != 0;
        if (fogged != (sc->fogFlag != 0)) {
            sc->fogFlag = fogged ? 1 : 0;
            sc->SetFog(sc->environment ? &sc->environment->fog : nullptr);
        }
        const std::uint32_t mode = mesh->drawFlags & S_SG_MESH::kShadingModeMask;
        if (mode != sc->shadingMode) {
            sc->shadingMode = mode;
            auto& entry = sc->constants.modeParameter;
            if (entry.value != sc->defaultModeParameter || entry.marker != 1) {
                entry.value = sc->defaultModeParameter;
                entry.marker = 1;
                sc->constants.changedMask |= S_SHADER_CONSTANTS::kModeParameterChanged;
            }
            sc->ApplyShadingMode();
        }
    }
    std::uint32_t cull;
    if ((state.listKind == 0 && (mesh->drawFlags & S_SG_MESH::kNoCullFirstList)) ||
        (state.listKind == 1 && (mesh->drawFlags & S_SG_MESH::kNoCullSecondList)))
        cull = kNoCull;
    else
        cull = primitive->cullMode ? primitive->cullMode : context.entryCullMode;
    recordCull(context.device, cull);
}

void CSceneCoordinatorTemplate::DrawPrimSet(const Record& record, DrawState& state, CGraphicsDevice* device,
                                            CShader* shader) {
    const S_SG_PRIMITIVE* p = record.primitive;
    state.previousMesh = state.currentMesh;
    state.currentPrimitive = p;
    state.currentMesh = record.mesh;
    state.currentDrawData = record.mesh->owner;
    switch (p->drawKind) {
        case 1:
            if (state.currentDrawData) ++state.currentDrawData->prepareCount;
            [[fallthrough]];
        case 0:
        case 2:
        case 4:
            break;
        default:
            return;
    }
    if (state.lastShader != shader) state.lastShader = shader;
    if (state.lastVertexLayout != p) state.lastVertexLayout = p;
    if (state.lastMaterialParam != state.currentDrawData) state.lastMaterialParam = state.currentDrawData;
    state.lastVertexBase = p->baseVertex;
    // The base vertex travels in the vertex-buffer offsets the shader binds.
    if (CDisplayList* list = device ? device->DisplayList() : nullptr)
        list->DrawIndexed(kTriangleList, p->firstIndex, p->indexCount);
}

}  // namespace vexa
