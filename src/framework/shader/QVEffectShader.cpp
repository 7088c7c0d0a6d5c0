#include "framework/shader/QVEffectShader.h"

#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace brisal {

namespace {
const vexa::S_SHADER_PARAMETER_DESC kEffectAlphaDescs[] = {
    {"fOutputAlphaScale", vexa::ShaderClass::kPS, vexa::kParamFloat, 0},
};
}  // namespace

const vexa::S_SHADER_PARAMETER_BLOCK* QVEffectShader::OwnParameters() {
    static const vexa::S_SHADER_PARAMETER_BLOCK block = [] {
        vexa::S_SHADER_PARAMETER_BLOCK b;
        b.Link(vexa::CVEXAPhysicallyBasedEffectShader::OwnParameters(), kEffectAlphaDescs, 1);
        return b;
    }();
    return &block;
}

bool QVEffectShader::InitializeParameters() {
    if (!vexa::CVEXAPhysicallyBasedEffectShader::InitializeParameters()) return false;
    outputAlphaHandle =
        parameterSet ? vexa::CShaderParameterSet::FindParameter(parameterSet->top, "fOutputAlphaScale") : -1;
    SetDisableOutputAlpha(false);
    return true;
}

void QVEffectShader::SetDisableOutputAlpha(bool disable) {
    if (outputAlphaHandle < 0) return;
    vexa::CShaderParameterSet::SetFloat(parameterSet, std::uint32_t(outputAlphaHandle), disable ? 0.0f : 1.0f);
}

}  // namespace brisal
