#include "framework/shader/QVPhysicallyBasedMergeRLRShader.h"

#include "engine/graphics/CTexture.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace brisal {

namespace {
const vexa::S_SHADER_PARAMETER_DESC kMergeRLRDescs[] = {
    {"fMaxRLRSlice", vexa::ShaderClass::kPS, vexa::kParamFloat, 0},
};
}  // namespace

const vexa::S_SHADER_PARAMETER_BLOCK* QVPhysicallyBasedMergeRLRShader::OwnParameters() {
    static const vexa::S_SHADER_PARAMETER_BLOCK block = [] {
        vexa::S_SHADER_PARAMETER_BLOCK b;
        b.Link(QVUnderWaterOptionShader::OwnParameters(), kMergeRLRDescs, 1);
        return b;
    }();
    return &block;
}

QVPhysicallyBasedMergeRLRShader::~QVPhysicallyBasedMergeRLRShader() {
    vexa::ShaderClass::Hold(reflectionArray, nullptr);
}

bool QVPhysicallyBasedMergeRLRShader::InitializeParameters() {
    if (!QVUnderWaterOptionShader::InitializeParameters()) return false;
    maxSliceHandle = parameterSet ? vexa::CShaderParameterSet::FindParameter(parameterSet->top, "fMaxRLRSlice") : -1;
    if (maxSliceHandle >= 0) vexa::CShaderParameterSet::SetFloat(parameterSet, std::uint32_t(maxSliceHandle), 0.0f);
    return true;
}

void QVPhysicallyBasedMergeRLRShader::Destroy() {
    vexa::ShaderClass::Hold(reflectionArray, nullptr);
    reflectionView = 0;
    QVUnderWaterOptionShader::Destroy();
}

void QVPhysicallyBasedMergeRLRShader::setReflectionTexture(vexa::CTexture* array) {
    vexa::ShaderClass::Hold(reflectionArray, array);
    reflectionView = array ? reinterpret_cast<std::uint64_t>(&array->body) : 0;
    const float last = array && array->body.depth > 0 ? float(array->body.depth - 1) : 0.0f;
    if (maxSliceHandle >= 0) vexa::CShaderParameterSet::SetFloat(parameterSet, std::uint32_t(maxSliceHandle), last);
}

}  // namespace brisal
