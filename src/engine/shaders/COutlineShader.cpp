#include "engine/shaders/COutlineShader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTextureBody.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::kPS;
using ShaderClass::kVS;
const S_SHADER_PARAMETER_DESC kOutlineDescs[] = {
    {"vOLIntensity", kVS, kParamFloat2, 0},  {"fOLZDecayRatio", kVS, kParamFloat, 0},
    {"bOLInvisible", kPS, kParamBool, 0},    {"fOLThicknessConstantRatio", kVS, kParamFloat, 0},
    {"fAdjByAspect", kVS, kParamFloat, 0},   {"fOLLtEfFade", kPS, kParamFloat, 0},
    {"vOLAmbEfScaler", kPS, kParamFloat3, 0}, {"vOLLPVEfScaler", kPS, kParamFloat3, 0},
    {"fOLSSTexScaler", kVS, kParamFloat, 0}, {"vOLColorScaler", kPS, kParamFloat3, 0},
    {"fOLCSatFade", kPS, kParamFloat, 0},    {"vScreenSizeInverse", kVS | kPS, kParamFloat2, 0},
    {"vOLAParams", kVS, kParamFloat2, 0},    {"fOLPtnFade", kPS, kParamFloat, 0},
    {"fOLZScale", kVS, kParamFloat, 0},      {"vOLNearFar", kVS, kParamFloat2, 0},
    {"fOLFadeThick", kVS, kParamFloat, 0},
};
const S_SHADER_PARAMETER_BLOCK kOutlineBlock = {nullptr, 0, 17, kOutlineDescs};

COutlineParameter* gOutlineGlobal = nullptr;

}  // namespace

COutlineParameter* COutlineParameter::Create(IMemoryAllocator* allocator) {
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return nullptr;
    const AllocInfo info{6, 0, nullptr};
    void* memory = allocator->Alloc(sizeof(COutlineParameter), &info);
    if (!memory) return nullptr;
    auto* object = new (memory) COutlineParameter();
    object->allocator = allocator;
    return object;
}

void COutlineParameter::Reset(IMemoryAllocator* owner) {
    allocator = owner;
    intensity[0] = intensity[1] = 0.0f;
    zDecayRatio = thicknessConstantRatio = lightEffectFade = 0.0f;
    for (int i = 0; i < 3; ++i) ambientEffectScaler[i] = lightVolumeEffectScaler[i] = colourScaler[i] = 1.0f;
    screenSpaceTextureScaler = 1.0f;
    colourSaturationFade = 0.0f;
    aParameters[0] = 0.0f;
    aParameters[1] = 350.0f;
    patternFade = zScale = 0.0f;
    nearFar[0] = nearFar[1] = 0.0f;
    fadeThickness = 0.0f;
}

void COutlineParameter::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~COutlineParameter();
    if (owner) owner->Free(this);
}

const S_SHADER_PARAMETER_BLOCK* COutlineShader::OwnParameters() { return &kOutlineBlock; }

void COutlineShader::SetGlobalParameter(COutlineParameter* object) {
    if (object) object->AddRef();
    if (gOutlineGlobal) gOutlineGlobal->Release();
    gOutlineGlobal = object;
}

COutlineParameter* COutlineShader::GetGlobalParameter() { return gOutlineGlobal; }

COutlineShader::~COutlineShader() {
    ShaderClass::Hold(holder128, nullptr);
    ShaderClass::Hold(holder65, nullptr);
}

namespace {

// The parameter object's values into the shader's parameters.
void outlineCopyFrom(PSet* p, const float intensity[2], float zDecay, float thickness, float lightFade,
              const float ambient[3], const float volume[3], float ssTexture, const float colour[3],
              float saturationFade, const float a[2], float patternFade, float zScale, const float nearFar[2],
              float fadeThick) {
    PSet::SetFloat2(p, COutlineShader::vOLIntensity, intensity);
    PSet::SetFloat(p, COutlineShader::fOLZDecayRatio, zDecay);
    PSet::SetFloat(p, COutlineShader::fOLThicknessConstantRatio, thickness);
    PSet::SetFloat(p, COutlineShader::fOLLtEfFade, lightFade);
    PSet::SetFloat3(p, COutlineShader::vOLAmbEfScaler, ambient);
    PSet::SetFloat3(p, COutlineShader::vOLLPVEfScaler, volume);
    PSet::SetFloat(p, COutlineShader::fOLSSTexScaler, ssTexture);
    PSet::SetFloat3(p, COutlineShader::vOLColorScaler, colour);
    PSet::SetFloat(p, COutlineShader::fOLCSatFade, saturationFade);
    PSet::SetFloat2(p, COutlineShader::vOLAParams, a);
    PSet::SetFloat(p, COutlineShader::fOLPtnFade, patternFade);
    PSet::SetFloat(p, COutlineShader::fOLZScale, zScale);
    PSet::SetFloat2(p, COutlineShader::vOLNearFar, nearFar);
    PSet::SetFloat(p, COutlineShader::fOLFadeThick, fadeThick);
}

void outlineCopyObject(PSet* p, const COutlineParameter& o) {
    outlineCopyFrom(p, o.intensity, o.zDecayRatio, o.thicknessConstantRatio, o.lightEffectFade, o.ambientEffectScaler,
             o.lightVolumeEffectScaler, o.screenSpaceTextureScaler, o.colourScaler, o.colourSaturationFade,
             o.aParameters, o.patternFade, o.zScale, o.nearFar, o.fadeThickness);
}

}  // namespace

bool COutlineShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    PSet* p = parameterSet;
    const float zero2[2] = {}, one3[3] = {1, 1, 1}, a[2] = {0.0f, 350.0f}, one2[2] = {1, 1};
    outlineCopyFrom(p, zero2, 0.0f, 0.0f, 0.0f, one3, one3, 1.0f, one3, 0.0f, a, 0.0f, 0.0f, zero2, 0.0f);
    PSet::SetInt(p, bOLInvisible, 0);
    PSet::SetFloat(p, fAdjByAspect, 1.0f);
    PSet::SetFloat2(p, vScreenSizeInverse, one2);
    patternSlot = ShaderClass::ProgramSamplerSlot(program, 61);
    return true;
}

bool COutlineShader::Begin() {
    if (!CShader::Begin()) return false;
    const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
    const bool reversed = env && env->camera && (env->camera->modeFlags & S_SHADER_CAMERA::kReversedDepth);
    ShaderClass::SetKeyWord(this, 4, reversed ? 1 : 0);
    return true;
}

void COutlineShader::CommitChanges() {
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    UpdateTechnique();
    PSet* p = parameterSet;
    CDisplayList* list = context ? context->List() : nullptr;
    if (device && list) {
        const SViewport v = list->GetViewport(0);
        if (v.width > 0 && v.height > 0) {
            const float inverse[2] = {1.0f / float(v.width), 1.0f / float(v.height)};
            PSet::SetFloat2(p, vScreenSizeInverse, inverse);
        }
    }
    if (requestedKey) {
        float adjust = 1.0f;
        const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
        if (ShaderClass::KeyWord(this, 5) < 2 && env && env->camera && env->camera->aspect > 0.0f)
            adjust = 1.7777778f / env->camera->aspect;
        PSet::SetFloat(p, fAdjByAspect, adjust);
    }
    if (ShaderClass::KeyWord(this, 9) == 1 && patternSlot < 16 && samplerList && textureSet && list) {
        // The pattern is the bound texture list's entry at the position of
        // the pass's first sampler of kind 61.
        std::uint16_t n;
        std::memcpy(&n, samplerList, 2);
        for (std::uint16_t r = 0; r < n; ++r) {
            std::uint16_t kind;
            std::memcpy(&kind, samplerList + 4 + 12 * std::size_t(r), 2);
            if (kind != 61) continue;
            const std::uint64_t value = r < textureSet->count && textureSet->textures ? textureSet->textures[r] : 0;
            list->SetTextureWithSampler(0, patternSlot, value > 1 ? reinterpret_cast<const CTextureBody*>(value) : nullptr);
            break;
        }
    }
    if (gOutlineGlobal) outlineCopyObject(p, *gOutlineGlobal);
    const std::uint32_t slot128 = ShaderClass::SlotOfKind(this, 128), slot65 = ShaderClass::SlotOfKind(this, 65);
    if (slot128 < 16) pixelTextures[slot128] = value128;
    if (slot65 < 16) pixelTextures[slot65] = value65;
    CShader::CommitChanges();
}

void COutlineShader::OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) {
    if (kind == 128) {
        value128 = value;
        ShaderClass::Hold(holder128, holder);
    } else if (kind == 65) {
        value65 = value;
        ShaderClass::Hold(holder65, holder);
    }
}

bool COutlineShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    const std::uint32_t words = std::min<std::uint32_t>(VariantKeySize() / 4, 13);
    for (std::uint32_t w = 0; w < words; ++w)
        if (ShaderClass::Word(a, w) != ShaderClass::Word(b, w)) return false;
    return true;
}

void COutlineShader::SetKeyFlag(std::uint32_t word, bool on) {
    const bool allowed = word <= 4 || word == 8 || word == 11 || word == 12;
    if (allowed) ShaderClass::SetKeyWord(this, word, on ? 1 : 0);
}

void COutlineShader::SetKeyValue(std::uint32_t word, std::uint32_t value) {
    if (word >= 5 && word <= 7) ShaderClass::SetKeyWord(this, word, value);
}

}  // namespace vexa
