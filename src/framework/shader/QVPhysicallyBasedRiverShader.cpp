#include "framework/shader/QVPhysicallyBasedRiverShader.h"

#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace brisal {

namespace {
const vexa::S_SHADER_PARAMETER_DESC kRiverBlendDescs[] = {
    {"fNomalBlendRate", vexa::ShaderClass::kPS, vexa::kParamFloat, 0},
};
}  // namespace

const vexa::S_SHADER_PARAMETER_BLOCK* QVPhysicallyBasedRiverShader::OwnParameters() {
    static const vexa::S_SHADER_PARAMETER_BLOCK block = [] {
        vexa::S_SHADER_PARAMETER_BLOCK b;
        b.Link(vexa::CPhysicallyBasedRiverShader::OwnParameters(), kRiverBlendDescs, 1);
        return b;
    }();
    return &block;
}

bool QVPhysicallyBasedRiverShader::InitializeParameters() {
    if (!vexa::CPhysicallyBasedRiverShader::InitializeParameters()) return false;
    normalBlendRateHandle =
        parameterSet ? vexa::CShaderParameterSet::FindParameter(parameterSet->top, "fNomalBlendRate") : -1;
    setNormalBlendRate(1.0f);
    return true;
}

void QVPhysicallyBasedRiverShader::setNormalBlendRate(float rate) {
    if (normalBlendRateHandle < 0) return;
    vexa::CShaderParameterSet::SetFloat(parameterSet, std::uint32_t(normalBlendRateHandle), rate);
}

}  // namespace brisal
