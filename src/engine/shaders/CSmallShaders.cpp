#include "engine/shaders/CSmallShaders.h"

#include <cmath>
#include <cstring>

#include "engine/math/MathUtil.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/RenderStateKeys.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::Word;
using ShaderClass::kPS;
using ShaderClass::kVS;
constexpr float kTwinkleMaxFloat = 3.4028235e38f;

const S_SHADER_PARAMETER_DESC kSpecularDescs[] = {{"clSp2", kPS, kParamFloat4, 0}, {"spShif", kPS, kParamFloat2, 0}};
const S_SHADER_PARAMETER_BLOCK kSpecularBlock = {nullptr, 0, 2, kSpecularDescs};
const S_SHADER_PARAMETER_DESC kNdfDescs[] = {{"Nsc", kPS, kParamFloat3, 4}, {"NDFNum", kPS, kParamInt, 0}};
const S_SHADER_PARAMETER_BLOCK kNdfBlock = {nullptr, 0, 2, kNdfDescs};
const S_SHADER_PARAMETER_DESC kPulseDescs[] = {
    {"g_fAmplitude", kVS, kParamFloat, 0}, {"alpha_offset", kVS, kParamFloat, 0}, {"threshold", kVS, kParamFloat, 0},
    {"params", 0, kParamFloat2, 0},       {"pulse", 0, kParamInt, 0},
};
const S_SHADER_PARAMETER_BLOCK kPulseBlock = {nullptr, 0, 5, kPulseDescs};
const S_SHADER_PARAMETER_DESC kTwinkleDescs[] = {
    {"mTwinkleW2V", kVS, kParamMatrix, 0}, {"spMax", 0, kParamFloat, 0}, {"prvSpMax", kPS, kParamFloat, 0}};
const S_SHADER_PARAMETER_BLOCK kTwinkleBlock = {nullptr, 0, 3, kTwinkleDescs};
const S_SHADER_PARAMETER_DESC kEyeTranslucenceDescs[] = {
    {"mTwinkleW2V", kVS, kParamMatrix, 0},     {"spMax", 0, kParamFloat, 0},
    {"prvSpMax", kPS, kParamFloat, 0},         {"mTwinkleRGBScale", kPS, kParamFloat, 0},
    {"mTwinkleAlphaScale", kPS, kParamFloat, 0}, {"mTwLtSdEfFade", kPS, kParamFloat2, 0}};
const S_SHADER_PARAMETER_BLOCK kEyeTranslucenceBlock = {nullptr, 0, 6, kEyeTranslucenceDescs};

}  // namespace

// ---- specular shift ----

const S_SHADER_PARAMETER_BLOCK* CSpecularShiftShader::OwnParameters() { return &kSpecularBlock; }

bool CSpecularShiftShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    const float colour[4] = {1.0f, 1.0f, 1.0f, 5.0f}, shift[2] = {0.1f, 0.7f};
    PSet::SetFloat4(parameterSet, 0, colour);
    PSet::SetFloat2(parameterSet, 1, shift);
    return true;
}

// ---- NDF layers ----

const S_SHADER_PARAMETER_BLOCK* CNdfShader::OwnParameters() { return &kNdfBlock; }

bool CNdfShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    for (float& s : scales) s = 1.0f;
    PSet::SetBlock(parameterSet, Nsc, scales, 48);
    PSet::SetInt(parameterSet, NDFNum, 0);
    return true;
}

void CNdfShader::SetLayerCount(std::int32_t n) {
    PSet::SetInt(parameterSet, NDFNum, n);
    ShaderClass::SetKeyWord(this, 0, std::uint32_t(n));
}

void CNdfShader::SetKeyWord1(bool on) { ShaderClass::SetKeyWord(this, 1, on ? 1 : 0); }

void CNdfShader::CommitChanges() {
    if (lit_) ShaderClass::VertexKeyStep(this, 3);
    if (program && program->SelectorCount(6) > 1) {
        // The layer and index inputs are the textures of kinds 129 and 130
        // the current pass registers.
        if (ShaderClass::SlotOfKind(this, 129) < 16) {
            SetLayerCount(ShaderClass::Ints(parameterSet, NDFNum)[0]);
        } else {
            PSet::SetInt(parameterSet, NDFNum, 0);
            ShaderClass::SetKeyWord(this, 0, 0);
        }
        SetKeyWord1(ShaderClass::SlotOfKind(this, 130) < 16);
    }
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    UpdateTechnique();
    CShader::CommitChanges();
}

bool CNdfShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    return Word(a, 0) == Word(b, 0) && Word(a, 1) == Word(b, 1);
}

bool CLitNdfShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    return Word(a, 0) == Word(b, 0) && Word(a, 1) == Word(b, 1) && Word(a, 2) == Word(b, 2) &&
           (Word(a, 4) != 0) == (Word(b, 4) != 0) && ShaderClass::EqualOrAOne(Word(a, 3), Word(b, 3));
}

// ---- pulse ----

const S_SHADER_PARAMETER_BLOCK* CPulseShader::OwnParameters() { return &kPulseBlock; }

bool CPulseShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    setCullMode = 1;
    seconds = 0.0f;
    cullMode = 2;
    return true;
}

bool CPulseShader::Begin() {
    if (!CShader::Begin()) return false;
    CDisplayList* list = context ? context->List() : nullptr;
    if (setCullMode && list) {
        savedCullMode = list->cullMode();
        if (savedCullMode != cullMode) list->SetCullMode(cullMode);
    }
    return true;
}

void CPulseShader::End() {
    CDisplayList* list = context ? context->List() : nullptr;
    if (setCullMode && list) list->SetCullMode(savedCullMode);
    CShader::End();
}

void CPulseShader::CommitChanges() {
    const float t = float(hours) * 3600.0f + seconds;
    const float* ab = ShaderClass::Floats(parameterSet, params);
    const std::int32_t p = ShaderClass::Ints(parameterSet, pulse)[0];
    const float angle = 3.14159265f * float(p) * ShaderClass::Frac(t);
    PSet::SetFloat(parameterSet, g_fAmplitude, ab[0] + ab[1] * MathUtil::fastSin(angle));
    CShader::CommitChanges();
}

// ---- twinkle ----

const S_SHADER_PARAMETER_BLOCK* CTwinkleShader::OwnParameters() { return &kTwinkleBlock; }

bool CTwinkleShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    PSet::SetFloat(parameterSet, spMax, 0.0f);
    PSet::SetFloat(parameterSet, prvSpMax, kTwinkleMaxFloat);
    for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    PSet::SetBlockDirect(parameterSet, mTwinkleW2V, matrix, 64);
    return true;
}

void CTwinkleShader::CommitTwinkle(CShader* shader, float* matrix, std::uint32_t matrixIndex,
                                   std::uint32_t spMaxIndex, std::uint32_t prvIndex) {
    PSet* p = shader->parameterSet;
    const S_SHADER_ENVIRONMENT* env = shader->context ? shader->context->environment : nullptr;
    if (ShaderClass::IsUsed(p, matrixIndex) && env && env->camera && matrix) {
        if (std::memcmp(matrix, env->camera->view, 64) != 0) {
            std::memcpy(matrix, env->camera->view, 64);
            ShaderClass::MarkDirty(p, matrixIndex);
        }
    }
    if (ShaderClass::IsDirty(p, spMaxIndex)) {
        const float s = ShaderClass::Floats(p, spMaxIndex)[0];
        PSet::SetFloat(p, prvIndex, s == 0.0f ? kTwinkleMaxFloat : s);
        ShaderClass::ClearDirty(p, spMaxIndex);
    }
}

void CTwinkleShader::CommitChanges() {
    CommitTwinkle(this, matrix, mTwinkleW2V, spMax, prvSpMax);
    CShader::CommitChanges();
}

// ---- eye translucence ----

const S_SHADER_PARAMETER_BLOCK* CTwinkleEyeTranslucenceShader::OwnParameters() { return &kEyeTranslucenceBlock; }

bool CTwinkleEyeTranslucenceShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    PSet::SetFloat(parameterSet, spMax, 0.0f);
    PSet::SetFloat(parameterSet, prvSpMax, kTwinkleMaxFloat);
    PSet::SetFloat(parameterSet, mTwinkleRGBScale, 1.0f);
    PSet::SetFloat(parameterSet, mTwinkleAlphaScale, 1.0f);
    const float fade[2] = {1.0f, 1.0f};
    PSet::SetFloat2(parameterSet, mTwLtSdEfFade, fade);
    for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    PSet::SetBlock(parameterSet, mTwinkleW2V, matrix, 64);
    return true;
}

void CTwinkleEyeTranslucenceShader::CommitChanges() {
    CTwinkleShader::CommitTwinkle(this, matrix, mTwinkleW2V, spMax, prvSpMax);
    CShader::CommitChanges();
}

}  // namespace vexa
