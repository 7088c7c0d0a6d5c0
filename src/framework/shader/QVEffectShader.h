#pragma once
// The effect front-end's shader: the physically based effect shader with
// "fOutputAlphaScale", which the first of an effect layer's three drawing
// steps turns to 0 so that it writes no alpha.
#include <cstdint>

#include "engine/shaders/CEnvironmentShaderBases.h"

namespace brisal {

class QVEffectShader : public vexa::CVEXAPhysicallyBasedEffectShader {
public:
    explicit QVEffectShader(vexa::CShaderContext* context) : vexa::CVEXAPhysicallyBasedEffectShader(context) {}
    static const vexa::S_SHADER_PARAMETER_BLOCK* OwnParameters();

    // The base set-up; then "fOutputAlphaScale" = 1.0 where the table has it.
    bool InitializeParameters() override;
    // "fOutputAlphaScale" = 0.0 with the flag, 1.0 without; nothing when the
    // parameter is absent.
    void SetDisableOutputAlpha(bool disable);

    std::int32_t outputAlphaHandle = -1;
};

}  // namespace brisal
