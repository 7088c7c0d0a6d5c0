#pragma once
// The framework's grass shader: the physically based grass shader with the
// grass material values.
#include "engine/shaders/CEnvironmentShaderBases.h"
#include "framework/shader/QVShaderMaterialSettings.h"

namespace vexa {

class QVPhysicallyBasedGrassShader : public brisal::QVShaderMaterialSettings<CPhysicallyBasedGrassShader> {
public:
    explicit QVPhysicallyBasedGrassShader(CShaderContext* context) : QVShaderMaterialSettings(context) {}
    bool InitializeParameters() override { return CPhysicallyBasedGrassShader::InitializeParameters(); }
};

}  // namespace vexa
