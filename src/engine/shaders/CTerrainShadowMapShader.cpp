#include "engine/shaders/CTerrainShadowMapShader.h"

#include "engine/graphics/CDisplayList.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

CBlendMapTerrainShadowMapShader::~CBlendMapTerrainShadowMapShader() {
    if (terrain_ && ownsReference_) terrain_->Release();
    terrain_ = nullptr;
}

std::uint32_t CBlendMapTerrainShadowMapShader::GetPassCount() {
    if (CDisplayList* list = context ? context->List() : nullptr) {
        const CRenderContext::SFixedStates states = list->fixedStates();
        ShaderClass::SetKeyWord(this, 0, states.blendEnable[0] || states.alphaTestEnable ? 1 : 0);
        // Terrain casters never blend: switch it off for the draws to come.
        if (states.blendEnable[0]) list->SetBlendEnable(0, false);
    }
    return CShadowMapShader::GetPassCount();
}

int CBlendMapTerrainShadowMapShader::SlotOf(const CShaderParameterSet* set) const {
    for (int i = 0; i < 4; ++i)
        if (accessorySets[i] == set) return i;
    return -1;
}

void CBlendMapTerrainShadowMapShader::UnbindFromContext() {
    if (!context || context->boundShader != this) return;
    context->boundShader = nullptr;
    for (auto*& stage : context->stageShaders) stage = nullptr;
}

void CBlendMapTerrainShadowMapShader::SwapTerrainSet(ITerrainShadowBlock* old, ITerrainShadowBlock* next) {
    const int slot = SlotOf(old ? old->ParameterSet() : nullptr);
    if (slot < 0) return;
    CShaderParameterSet* set = next ? next->ParameterSet() : nullptr;
    if (set) {
        SetAccessorySet(std::uint32_t(slot), set);
    } else {
        CShaderParameterSet::Release(accessorySets[slot]);
        accessorySets[slot] = nullptr;
    }
    UnbindFromContext();
}

void CBlendMapTerrainShadowMapShader::SetTerrain(ITerrainShadowBlock* terrain) {
    if (terrain == terrain_) return;
    ITerrainShadowBlock* old = terrain_;
    if (terrain) terrain->AddRef();
    SwapTerrainSet(old, terrain);
    terrain_ = terrain;
    const bool heldOld = ownsReference_;
    ownsReference_ = terrain != nullptr;
    if (old && heldOld) old->Release();
}

void CBlendMapTerrainShadowMapShader::SetTerrainNoReference(ITerrainShadowBlock* terrain) {
    if (terrain == terrain_) return;
    if (!terrain) {
        // Empties the first slot.
        CShaderParameterSet::Release(accessorySets[0]);
        accessorySets[0] = nullptr;
        UnbindFromContext();
    } else {
        SwapTerrainSet(terrain_, terrain);
    }
    if (terrain_ && ownsReference_) terrain_->Release();
    terrain_ = terrain;
    ownsReference_ = false;
}

void CBlendMapTerrainShadowMapShader::AttachTerrain(ITerrainShadowBlock* terrain) {
    if (terrain) terrain->AddRef();
    if (terrain_ && ownsReference_) terrain_->Release();
    terrain_ = terrain;
    ownsReference_ = terrain != nullptr;
}

bool CBlendMapTerrainShadowMapShader::Begin() {
    ITerrainShadowBlock* head = terrain_ ? terrain_->GroupHead() : nullptr;
    if (!head) return false;
    ShaderClass::SetKeyWord(this, 1, terrain_->GroupLayer());
    int swapped = -1;
    if (head != terrain_) {
        swapped = SlotOf(terrain_->ParameterSet());
        if (swapped >= 0 && head->ParameterSet()) {
            UnbindFromContext();
            SetAccessorySet(std::uint32_t(swapped), head->ParameterSet());
        } else {
            swapped = -1;
        }
    }
    // The context binds the head's set, so every block of the group shares
    // one binding; the shader then takes its own block's set back.
    const bool bound = CShadowMapShader::Begin();
    if (swapped >= 0) SetAccessorySet(std::uint32_t(swapped), terrain_->ParameterSet());
    return bound;
}

void CBlendMapTerrainShadowMapShader::CommitChanges() {
    // Word 2: the kind bits of the first bound texture's description.
    if (samplerCounts[0] != 0) ShaderClass::SetKeyWord(this, 2, (BoundTextureDescription(0) >> 7) & 7u);
    ReselectVariant();
    if (ShaderClass::KeyWord(this, 0, false) != 0) UpdateLightLayout();
    if (program && (flags & kFlagPassDirty) && currentPass >= 0) ApplyPass(std::uint32_t(currentPass));
    if (context && context->storage) context->Flush(context->List());
}

bool CBlendMapTerrainShadowMapShader::InitializeParameters() {
    if (!CShadowMapShader::InitializeParameters()) return false;
    const std::uint32_t version = program ? program->Word(ShaderProgramHeader::kContentVersion) : 0;
    return version >= ShaderProgramHeader::kVersion2000;
}

bool CBlendMapTerrainShadowMapShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    using ShaderClass::Word;
    const std::uint32_t words = VariantKeySize() / 4;
    const bool on = words > 0 && Word(a, 0) != 0;
    if (words > 0 && on != (Word(b, 0) != 0)) return false;
    if (words > 1 && Word(a, 1) != Word(b, 1)) return false;
    return !on || words <= 2 || Word(a, 2) == Word(b, 2);
}

}  // namespace vexa
