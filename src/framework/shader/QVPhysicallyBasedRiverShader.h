#pragma once
// The framework's river shader: the physically based river shader with the
// normal blend rate "fNomalBlendRate" (1.0 once a program is attached),
// which the river object sets.
#include <cstdint>

#include "engine/shaders/CEnvironmentShaderBases.h"

namespace brisal {

class QVPhysicallyBasedRiverShader : public vexa::CPhysicallyBasedRiverShader {
public:
    explicit QVPhysicallyBasedRiverShader(vexa::CShaderContext* context) : vexa::CPhysicallyBasedRiverShader(context) {}
    static const vexa::S_SHADER_PARAMETER_BLOCK* OwnParameters();

    bool InitializeParameters() override;
    // Marks the parameter only on a change.
    void setNormalBlendRate(float rate);

    std::int32_t normalBlendRateHandle = -1;
};

}  // namespace brisal
