#include "framework/shader/QVOutlineShader.h"

#include "engine/graphics/CDisplayList.h"

namespace brisal {

namespace {
constexpr std::uint32_t kOutlineCullNone = 1, kOutlineCullBack = 2, kOutlineCullFront = 3;
}

bool QVOutlineShader::BeginPass(std::uint32_t pass) {
    vexa::CDisplayList* list = context ? context->List() : nullptr;
    if (list) {
        recordedCullMode = list->cullMode();
        if (recordedCullMode == kOutlineCullNone) return false;
        list->SetCullMode(recordedCullMode == kOutlineCullBack ? kOutlineCullFront : kOutlineCullBack);
    }
    return vexa::COutlineShader::BeginPass(pass);
}

void QVOutlineShader::EndPass() {
    vexa::CDisplayList* list = context ? context->List() : nullptr;
    if (list && recordedCullMode != kOutlineCullNone && recordedCullMode != 0) list->SetCullMode(recordedCullMode);
    vexa::COutlineShader::EndPass();
}

bool QVOutlineShader::InitializeParameters() {
    if (!vexa::COutlineShader::InitializeParameters()) return false;
    ApplyMaterialDefaults();
    setOutlineParameters(nullptr);
    return true;
}

bool QVOutlineShader::setOutlineParameters(const QVOutlineSettings* s) {
    const float neutralIntensity[2] = {0.0f, 1.0f};
    const float zero = 0.0f;
    const float zeros[3] = {0.0f, 0.0f, 0.0f};
    const float probe[3] = {0.0f, 0.0f, 1.0f};
    SetParameterByName("vOLIntensity", kParamFloat2, 1, s ? s->intensity : neutralIntensity);
    SetParameterByName("fOLThicknessConstantRatio", kParamFloat1, 1, s ? &s->thicknessConstantRatio : &zero);
    SetParameterByName("fOLZDecayRatio", kParamFloat1, 1, s ? &s->zDecayRatio : &zero);
    SetParameterByName("fOLLtEfFade", kParamFloat1, 1, s ? &s->lightEffectFade : &zero);
    SetParameterByName("vOLAmbEfScaler", kParamFloat3, 1, s ? s->ambientEffectScaler : zeros);
    SetParameterByName("vOLLPVEfScaler", kParamFloat3, 1, s ? s->lightProbeEffectScaler : probe);
    if (s) {
        SetParameterByName("vOLColorScaler", kParamFloat3, 1, s->colourScaler);
        SetParameterByName("fOLCSatFade", kParamFloat1, 1, &s->colourSaturationFade);
    }
    SetParameterByName("fOLZScale", kParamFloat1, 1, s ? &s->zScale : &zero);
    const std::int32_t visible = 0;
    return SetParameterByName("bOLInvisible", kParamBool, 1, &visible);
}

}  // namespace brisal
