#pragma once
// The framework's eye shader: the engine eye translucence shader with the
// material values it shares with the grass shaders.
#include "engine/shaders/CSmallShaders.h"
#include "framework/shader/QVShaderMaterialSettings.h"

namespace brisal {

class QVEyeTShader : public QVShaderMaterialSettings<vexa::CTwinkleEyeTranslucenceShader> {
public:
    explicit QVEyeTShader(vexa::CShaderContext* context) : QVShaderMaterialSettings(context) {}
    bool BeginPass(std::uint32_t pass) override { return vexa::CTwinkleEyeTranslucenceShader::BeginPass(pass); }
};

}  // namespace brisal
