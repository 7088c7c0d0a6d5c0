#pragma once
// The framework's eye shader: the engine eye translucence shader as it is.
#include "engine/shaders/CSmallShaders.h"

namespace brisal {

class QVEyeTShader : public vexa::CTwinkleEyeTranslucenceShader {
public:
    explicit QVEyeTShader(vexa::CShaderContext* context) : vexa::CTwinkleEyeTranslucenceShader(context) {}
    bool BeginPass(std::uint32_t pass) override { return vexa::CTwinkleEyeTranslucenceShader::BeginPass(pass); }
};

}  // namespace brisal
