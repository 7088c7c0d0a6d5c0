#include "engine/shaders/CWriteDepthShader.h"

#include "engine/graphics/CDisplayList.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {
// The own parameter carries no name in the engine's table.
const S_SHADER_PARAMETER_DESC kDepthDescs[] = {{"", 2, kParamFloat, 0}};
const S_SHADER_PARAMETER_BLOCK kDepthBlock = {nullptr, 0, 1, kDepthDescs};
}  // namespace

const S_SHADER_PARAMETER_BLOCK* CWriteDepthShader::OwnParameters() { return &kDepthBlock; }

bool CWriteDepthShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    CShaderParameterSet::SetFloat(parameterSet, 0, 0.9f);
    return true;
}

std::uint32_t CWriteDepthShader::GetPassCount() {
    if (trackDepthState)
        if (CDisplayList* list = context ? context->List() : nullptr) {
            const CRenderContext::SFixedStates states = list->fixedStates();
            ShaderClass::SetKeyWord(this, 0, states.blendEnable[0] || states.alphaTestEnable ? 1 : 0);
        }
    return CShader::GetPassCount();
}

void CWriteDepthShader::CommitChanges() {
    ReselectVariant();
    // The alpha-tested variant reads the material's textures.
    if (ShaderClass::KeyWord(this, 0, false) != 0) UpdateLightLayout();
    flags &= ~(kFlagMaterialTextures | kFlagMaterialChanged | kFlagSamplersChanged | kFlagLayers);
    CShader::CommitChanges();
}

bool CWriteDepthShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    return (ShaderClass::Word(a, 0) != 0) == (ShaderClass::Word(b, 0) != 0);
}

}  // namespace vexa
