#include "framework/shader/QVTerrainShader.h"

#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace brisal {

namespace {
const vexa::S_SHADER_PARAMETER_DESC kTerrainColourDescs[] = {
    {"atColor", vexa::ShaderClass::kPS, vexa::kParamFloat4, 0},
};

vexa::S_SHADER_PARAMETER_BLOCK terrainColourOn(const vexa::S_SHADER_PARAMETER_BLOCK* below) {
    vexa::S_SHADER_PARAMETER_BLOCK b;
    b.Link(below, kTerrainColourDescs, 1);
    return b;
}

void terrainWhite(vexa::CShader* shader) {
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    shader->SetParameterByName("atColor", vexa::CShader::kParamFloat4, 1, white);
}
}  // namespace

const vexa::S_SHADER_PARAMETER_BLOCK* QVTerrainShader::OwnParameters() {
    static const vexa::S_SHADER_PARAMETER_BLOCK block = terrainColourOn(vexa::CBlendMapTerrainShader::OwnParameters());
    return &block;
}

bool QVTerrainShader::InitializeParameters() {
    if (!vexa::CBlendMapTerrainShader::InitializeParameters()) return false;
    terrainWhite(this);
    return true;
}

const vexa::S_SHADER_PARAMETER_BLOCK* QVPhysicallyBasedBlendMapTerrainShader::OwnParameters() {
    static const vexa::S_SHADER_PARAMETER_BLOCK block =
        terrainColourOn(vexa::CPhysicallyBasedBlendMapTerrainShader::OwnParameters());
    return &block;
}

bool QVPhysicallyBasedBlendMapTerrainShader::InitializeParameters() {
    if (!vexa::CPhysicallyBasedBlendMapTerrainShader::InitializeParameters()) return false;
    terrainWhite(this);
    return true;
}

}  // namespace brisal
