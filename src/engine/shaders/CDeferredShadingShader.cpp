#include "engine/shaders/CDeferredShadingShader.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CTexture.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTypeTable.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::Word;
using ShaderClass::kPS;

#define AMBIENT_DESCS                                                                                    \
    {"vAmbParam", kPS, kParamFloat4, 0}, {"vAmbOccRat", kPS, kParamFloat4, 0},                          \
        {"vAmbSpcWgt", kPS, kParamFloat4, 2}, {"nAmbSpcNum", kPS, kParamInt, 0},                        \
        {"vAmbDifScl", kPS, kParamFloat4, 0}, {"vAmbSpcScl", kPS, kParamFloat4, 0}
const S_SHADER_PARAMETER_DESC kAmbientDescs[] = {AMBIENT_DESCS};
const S_SHADER_PARAMETER_DESC kDeferredDescs[] = {AMBIENT_DESCS, {"mP2W", kPS, kParamMatrix, 0},
                                                  {"mV2W", kPS, kParamMatrix, 0}};
const S_SHADER_PARAMETER_DESC kMergeDescs[] = {AMBIENT_DESCS, {"mP2W", kPS, kParamMatrix, 0},
                                               {"mV2W", kPS, kParamMatrix, 0}, {"vMerge", kPS, kParamFloat4, 0}};
#undef AMBIENT_DESCS
const S_SHADER_PARAMETER_BLOCK kAmbientBlock = {nullptr, 0, 6, kAmbientDescs};
const S_SHADER_PARAMETER_BLOCK kDeferredBlock = {nullptr, 0, 8, kDeferredDescs};
const S_SHADER_PARAMETER_BLOCK kMergeBlock = {nullptr, 0, 9, kMergeDescs};

void invertInto(float out[16], const float in[16]) {
    Matrix4 m, r;
    std::memcpy(m.m, in, 64);
    // A singular camera matrix keeps the previous value.
    if (MatrixInverse(&r, nullptr, &m)) std::memcpy(out, r.m, 64);
}

std::uint64_t deferredViewOf(CTexture* t) { return t ? reinterpret_cast<std::uint64_t>(&t->body) : 0; }

}  // namespace

// ---- standard ----

CPhysicallyBasedStandardShader::CPhysicallyBasedStandardShader(CShaderContext* context)
    : CPhysicallyBasedShaderBase(context) {}

const S_SHADER_PARAMETER_BLOCK* CPhysicallyBasedStandardShader::GetAmbientParameterTable() { return &kAmbientBlock; }

bool CPhysicallyBasedStandardShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    for (std::uint32_t w = 0; w < 4; ++w)
        if (Word(a, w) != Word(b, w)) return false;
    const std::uint32_t size = VariantKeySize();
    if (size >= 20 && Word(a, 4) != Word(b, 4)) return false;
    if (size >= 24 && Word(a, 5) != Word(b, 5)) return false;
    return true;
}

void CPhysicallyBasedStandardShader::SetKeyWord0(std::uint8_t v) { ShaderClass::SetKeyWord(this, 0, v); }
void CPhysicallyBasedStandardShader::SetKeyWord2(std::uint32_t v) { ShaderClass::SetKeyWord(this, 2, v); }
void CPhysicallyBasedStandardShader::SetKeyWord4(std::uint8_t v) { ShaderClass::SetKeyWord(this, 4, v); }
void CPhysicallyBasedStandardShader::SetKeyWord5(std::uint32_t v) { ShaderClass::SetKeyWord(this, 5, v); }

// ---- deferred shading ----

const S_SHADER_PARAMETER_BLOCK* CPhysicallyBasedDeferredShadingShader::OwnParameters() { return &kDeferredBlock; }

CPhysicallyBasedDeferredShadingShader::~CPhysicallyBasedDeferredShadingShader() {
    for (CResource*& h : gbufferHolders) ShaderClass::Hold(h, nullptr);
    materialTable.Release();
}

void CPhysicallyBasedDeferredShadingShader::Destroy() {
    for (std::uint32_t i = 0; i < 9; ++i) {
        ShaderClass::Hold(gbufferHolders[i], nullptr);
        gbufferValues[i] = 0;
    }
    materialTable.Release();
    CPhysicallyBasedStandardShader::Destroy();
}

bool CPhysicallyBasedDeferredShadingShader::InitializeParameters() {
    if (!CPhysicallyBasedStandardShader::InitializeParameters()) return false;
    PSet::SetBlockDirect(parameterSet, mP2W, projectionToWorld, 64);
    PSet::SetBlockDirect(parameterSet, mV2W, viewToWorld, 64);
    materialTable.ReadSlot(program);
    return true;
}

bool CPhysicallyBasedDeferredShadingShader::Begin() {
    if (!CPhysicallyBasedStandardShader::Begin()) return false;
    std::fill(std::begin(pixelTextures), std::begin(pixelTextures) + 16, kUnsetTexture);
    materialTable.Bind(this);
    return true;
}

void CPhysicallyBasedDeferredShadingShader::End() {
    materialTable.Unbind(this);
    CShader::End();
}

void CPhysicallyBasedDeferredShadingShader::CommitChanges() {
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    UpdateTechnique();
    const std::uint32_t depth = ShaderClass::SlotOfKind(this, 8);
    if (depth < 16) pixelTextures[depth] = gbufferValues[0];
    for (std::uint32_t i = 0; i < 8; ++i) {
        const std::uint32_t slot = ShaderClass::SlotOfKind(this, 128 + i);
        if (slot < 16) pixelTextures[slot] = gbufferValues[1 + i];
    }
    const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
    if (env && env->camera) {
        invertInto(projectionToWorld, env->camera->viewProjection);
        invertInto(viewToWorld, env->camera->view);
        ShaderClass::MarkDirty(parameterSet, mP2W);
        ShaderClass::MarkDirty(parameterSet, mV2W);
    }
    CPhysicallyBasedStandardShader::CommitChanges();
}

void CPhysicallyBasedDeferredShadingShader::OnSetTextureByKind(std::uint32_t kind, std::uint64_t value,
                                                               CResource* holder) {
    std::int32_t entry = -1;
    if (kind == 8) entry = 0;
    else if (kind >= 128 && kind <= 135) entry = std::int32_t(kind - 127);
    if (entry < 0) {
        CPhysicallyBasedStandardShader::OnSetTextureByKind(kind, value, holder);
        return;
    }
    gbufferValues[entry] = value;
    ShaderClass::Hold(gbufferHolders[entry], holder);
}

void CPhysicallyBasedDeferredShadingShader::SetDepthTexture(CTexture* holder) {
    OnSetTextureByKind(8, deferredViewOf(holder), holder);
}

void CPhysicallyBasedDeferredShadingShader::SetGBufferTextures(const std::uint64_t* values, CResource* const* holders,
                                                               std::uint32_t n) {
    for (std::uint32_t i = 0; i < 8; ++i)
        OnSetTextureByKind(128 + i, i < n && values ? values[i] : 0, i < n && holders ? holders[i] : nullptr);
}

void CPhysicallyBasedDeferredShadingShader::SetGBufferTextureHolders(CTexture* const* holders, std::uint32_t n) {
    for (std::uint32_t i = 0; i < 8; ++i) {
        CTexture* t = i < n && holders ? holders[i] : nullptr;
        OnSetTextureByKind(128 + i, deferredViewOf(t), t);
    }
}

void CPhysicallyBasedDeferredShadingShader::SetMaterialTable(CGpuBuffer* table) {
    materialTable.Hold(table);
}

bool CPhysicallyBasedDeferredShadingShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    return VariantKeySize() < 4 || Word(a, 0) == Word(b, 0);
}

void CPhysicallyBasedDeferredShadingShader::SetKeyFlag0(bool on) { ShaderClass::SetKeyWord(this, 0, on ? 1 : 0); }

// ---- reflection merge ----

const S_SHADER_PARAMETER_BLOCK* CPhysicallyBasedMergeRLRShader::OwnParameters() { return &kMergeBlock; }

CPhysicallyBasedMergeRLRShader::~CPhysicallyBasedMergeRLRShader() {
    for (CResource*& h : mergeHolders) ShaderClass::Hold(h, nullptr);
}

void CPhysicallyBasedMergeRLRShader::Destroy() {
    for (std::uint32_t i = 0; i < 3; ++i) {
        ShaderClass::Hold(mergeHolders[i], nullptr);
        mergeValues[i] = 0;
    }
    CPhysicallyBasedDeferredShadingShader::Destroy();
}

bool CPhysicallyBasedMergeRLRShader::InitializeParameters() {
    if (!CPhysicallyBasedDeferredShadingShader::InitializeParameters()) return false;
    // The program's own format version tag.
    const std::uint32_t version = program ? program->Word(ShaderProgramHeader::kContentVersion) : 0;
    if (version != ShaderProgramHeader::kVersion1000 && version != ShaderProgramHeader::kVersion2000) return false;
    SetMergeX(1.0f);
    SetMergeY(1.0f);
    SetMergeZ(0.5f);
    SetMergeW(1.0f);
    return true;
}

void CPhysicallyBasedMergeRLRShader::SetMerge(std::uint32_t component, float f) {
    float v[4];
    std::copy(ShaderClass::Floats(parameterSet, vMerge), ShaderClass::Floats(parameterSet, vMerge) + 4, v);
    v[component] = f;
    PSet::SetFloat4(parameterSet, vMerge, v);
}
void CPhysicallyBasedMergeRLRShader::SetMergeX(float f) { SetMerge(0, f); }
void CPhysicallyBasedMergeRLRShader::SetMergeY(float f) { SetMerge(1, f); }
void CPhysicallyBasedMergeRLRShader::SetMergeZ(float f) { SetMerge(2, std::clamp(f, 0.0f, 0.9999f)); }
void CPhysicallyBasedMergeRLRShader::SetMergeW(float f) { SetMerge(3, f); }

void CPhysicallyBasedMergeRLRShader::OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) {
    const std::int32_t entry = kind == 6 ? 0 : kind == 17 ? 1 : kind == 9 ? 2 : -1;
    if (entry < 0) {
        CPhysicallyBasedDeferredShadingShader::OnSetTextureByKind(kind, value, holder);
        return;
    }
    mergeValues[entry] = value;
    ShaderClass::Hold(mergeHolders[entry], holder);
}

void CPhysicallyBasedMergeRLRShader::CommitChanges() {
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    UpdateTechnique();
    auto bind = [&](std::uint32_t kind, std::uint64_t value, std::uint16_t sampling) {
        if (sampling && value > 1) {
            auto* body = reinterpret_cast<CTextureBody*>(value);
            body->sampling = std::uint16_t((body->sampling & 0x3FF) | sampling);
        }
        const std::uint32_t slot = ShaderClass::SlotOfKind(this, kind);
        if (slot < 16) pixelTextures[slot] = value;
    };
    bind(17, mergeValues[1], 0);
    bind(6, mergeValues[0], 0x9400);
    bind(9, mergeValues[2], 0x1400);
    CPhysicallyBasedDeferredShadingShader::CommitChanges();
}

bool CPhysicallyBasedMergeRLRShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    if (!CPhysicallyBasedDeferredShadingShader::VariantKeyMatches(a, b)) return false;
    for (std::uint32_t w = 1; w <= 4; ++w)
        if (Word(a, w) != Word(b, w)) return false;
    return VariantKeySize() < 24 || Word(a, 5) == Word(b, 5);
}

void CPhysicallyBasedMergeRLRShader::SetKeyWord1(std::uint8_t v) { ShaderClass::SetKeyWord(this, 1, v); }
void CPhysicallyBasedMergeRLRShader::SetKeyWord3(std::uint8_t v) { ShaderClass::SetKeyWord(this, 3, v); }
void CPhysicallyBasedMergeRLRShader::SetKeyWord4(std::uint32_t v) { ShaderClass::SetKeyWord(this, 4, v); }
void CPhysicallyBasedMergeRLRShader::SetKeyWord5(std::uint8_t v) { ShaderClass::SetKeyWord(this, 5, v); }

}  // namespace vexa
