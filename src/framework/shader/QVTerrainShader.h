#pragma once
// The framework's terrain shaders: the engine blend-map terrain shaders
// with "atColor", white once a program is attached.
#include "engine/shaders/CBlendMapTerrainShader.h"

namespace brisal {

class QVTerrainShader : public vexa::CBlendMapTerrainShader {
public:
    explicit QVTerrainShader(vexa::CShaderContext* context) : vexa::CBlendMapTerrainShader(context) {}
    static const vexa::S_SHADER_PARAMETER_BLOCK* OwnParameters();
    bool InitializeParameters() override;
};

class QVPhysicallyBasedBlendMapTerrainShader : public vexa::CPhysicallyBasedBlendMapTerrainShader {
public:
    explicit QVPhysicallyBasedBlendMapTerrainShader(vexa::CShaderContext* context)
        : vexa::CPhysicallyBasedBlendMapTerrainShader(context) {}
    static const vexa::S_SHADER_PARAMETER_BLOCK* OwnParameters();
    bool InitializeParameters() override;
};

}  // namespace brisal
