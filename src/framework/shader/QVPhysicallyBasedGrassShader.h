#pragma once
// The framework's grass shader: the physically based grass shader as it is.
#include "engine/shaders/CEnvironmentShaderBases.h"

namespace vexa {

class QVPhysicallyBasedGrassShader : public CPhysicallyBasedGrassShader {
public:
    explicit QVPhysicallyBasedGrassShader(CShaderContext* context) : CPhysicallyBasedGrassShader(context) {}
    bool InitializeParameters() override { return CPhysicallyBasedGrassShader::InitializeParameters(); }
};

}  // namespace vexa
