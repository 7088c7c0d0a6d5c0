#include "framework/shader/CWriteIndirectPassShader.h"

#include <cstring>

#include "engine/graphics/CTexture.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {
const S_SHADER_PARAMETER_DESC kWriteIndirectDescs[] = {
    {"mInvVP", ShaderClass::kPS, kParamMatrix, 0},
    {"mInvV", ShaderClass::kPS, kParamMatrix, 0},
};

// A singular camera matrix keeps the previous inverse.
void writeIndirectInvert(float out[16], const float in[16]) {
    Matrix4 m, r;
    std::memcpy(m.m, in, 64);
    if (MatrixInverse(&r, nullptr, &m)) std::memcpy(out, r.m, 64);
}

std::uint64_t writeIndirectViewOf(CTexture* t) { return t ? reinterpret_cast<std::uint64_t>(&t->body) : 0; }
}  // namespace

const S_SHADER_PARAMETER_BLOCK* CWriteIndirectPassShader::OwnParameters() {
    static const S_SHADER_PARAMETER_BLOCK block = [] {
        S_SHADER_PARAMETER_BLOCK b;
        b.Link(QVShadowMapReferenceShader::OwnParameters(), kWriteIndirectDescs, 2);
        return b;
    }();
    return &block;
}

CWriteIndirectPassShader::~CWriteIndirectPassShader() { ReleaseInputs(); }

void CWriteIndirectPassShader::ReleaseInputs() {
    for (std::uint32_t i = 0; i < kIndirectInputs; ++i) {
        ShaderClass::Hold(indirectHolders[i], nullptr);
        indirectViews[i] = 0;
    }
    ShaderClass::Hold(lightingHolder, nullptr);
    lightingView = 0;
}

void CWriteIndirectPassShader::OnSetTextureByKind(std::uint32_t usage, std::uint64_t value, CResource* holder) {
    if (usage >= kFirstIndirectUsage && usage < kFirstIndirectUsage + kIndirectInputs) {
        ShaderClass::Hold(indirectHolders[usage - kFirstIndirectUsage], holder);
        indirectViews[usage - kFirstIndirectUsage] = value;
    } else if (usage == kLightingUsage) {
        ShaderClass::Hold(lightingHolder, holder);
        lightingView = value;
    } else {
        QVShadowMapReferenceShader::OnSetTextureByKind(usage, value, holder);
    }
}

void CWriteIndirectPassShader::SetIndirectTexture(CTexture* texture, std::uint32_t n) {
    OnSetTextureByKind(kFirstIndirectUsage + n, writeIndirectViewOf(texture), texture);
}

void CWriteIndirectPassShader::SetLightingTexture(CTexture* texture) {
    OnSetTextureByKind(kLightingUsage, writeIndirectViewOf(texture), texture);
}

void CWriteIndirectPassShader::SetVariantWord(std::uint32_t w, std::uint8_t value) {
    if (VariantKeySize() > 8) return;
    ShaderClass::SetKeyWord(this, w, value);
}
void CWriteIndirectPassShader::SetVariantWord0(std::uint8_t value) { SetVariantWord(0, value); }
void CWriteIndirectPassShader::SetVariantWord1(std::uint8_t value) { SetVariantWord(1, value); }

bool CWriteIndirectPassShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    const std::uint32_t size = VariantKeySize();
    if (size == 0) return false;
    return std::memcmp(a, b, size < 8 ? size : 8) == 0;
}

bool CWriteIndirectPassShader::InitializeParameters() {
    if (!QVShadowMapReferenceShader::InitializeParameters()) return false;
    CShaderParameterSet::SetBlockDirect(parameterSet, mInverseViewProjection, inverseViewProjection, 64);
    CShaderParameterSet::SetBlockDirect(parameterSet, mInverseView, inverseView, 64);
    return true;
}

void CWriteIndirectPassShader::CommitChanges() {
    ReselectVariant();
    UpdateTechnique();
    // An empty slot leaves its unit as it is.
    for (std::uint32_t n = 0; n < kIndirectInputs; ++n)
        if (indirectHolders[n] || indirectViews[n]) ShaderClass::PutTextureOfKind(this, kFirstIndirectUsage + n, indirectViews[n]);
    if (lightingHolder || lightingView) ShaderClass::PutTextureOfKind(this, kLightingUsage, lightingView);
    const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
    if (env && env->camera) {
        writeIndirectInvert(inverseViewProjection, env->camera->viewProjection);
        writeIndirectInvert(inverseView, env->camera->view);
        for (std::uint32_t i : {std::uint32_t(mInverseViewProjection), std::uint32_t(mInverseView)})
            if (parameterSet && i < parameterSet->parameterCount &&
                parameterSet->record(i)->source == kSourceBlockDirect)
                ShaderClass::MarkDirty(parameterSet, i);
    }
    QVShadowMapReferenceShader::CommitChanges();
}

void CWriteIndirectPassShader::Destroy() {
    ReleaseInputs();
    QVShadowMapReferenceShader::Destroy();
}

}  // namespace vexa
