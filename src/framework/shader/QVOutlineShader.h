#pragma once
// The framework's outline shader: the engine outline shader drawn with the
// inverted cull mode (nothing while the context draws without culling) and
// set from the outline pass's settings record.
#include <cstdint>

#include "engine/shaders/COutlineShader.h"

namespace brisal {

// The outline pass's settings, in the order the pass hands them over.
struct QVOutlineSettings {
    float intensity[2] = {};
    float zDecayRatio = 0.0f;
    float thicknessConstantRatio = 0.0f;
    float colourScaler[3] = {};
    float colourSaturationFade = 0.0f;
    float lightEffectFade = 0.0f;
    float ambientEffectScaler[3] = {};
    float lightProbeEffectScaler[3] = {};
    float zScale = 0.0f;
};

class QVOutlineShader : public vexa::COutlineShader {
public:
    explicit QVOutlineShader(vexa::CShaderContext* context) : vexa::COutlineShader(context) {}

    // Records the context's cull mode; with no culling the outline is not
    // drawn (false), otherwise the opposite cull mode is set first.
    bool BeginPass(std::uint32_t pass) override;
    void EndPass() override;
    // The engine set-up (its result answered), then the program's defaults
    // and setOutlineParameters(none).
    bool InitializeParameters() override;
    // By name from the record, or the neutral values without one (colour
    // scaler and saturation fade then keep theirs); "bOLInvisible" false.
    // The result of the last write.
    bool setOutlineParameters(const QVOutlineSettings* settings);

    std::uint32_t recordedCullMode = 0;
};

}  // namespace brisal
