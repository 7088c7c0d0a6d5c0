#pragma once
// The material values the grass and eye shaders keep outside their
// parameter sets: three floats and one integer option. Each setter marks
// the material block changed only when the value differs.
#include <cstdint>

namespace brisal {

class IShaderMaterialSettings {
public:
    virtual ~IShaderMaterialSettings() = default;
    // index 0, 1 or 2.
    virtual void SetMaterialFloat(std::uint32_t index, float value) = 0;
    virtual void SetMaterialOption(std::int32_t value) = 0;
};

}  // namespace brisal
