#pragma once
// The material values of the grass and eye shaders kept beside their
// parameter sets: three floats and one integer option. A setter that changes
// a value marks the shader's material block changed; an equal value leaves
// the block as it is.
#include <cstdint>

#include "engine/shader/CShader.h"
#include "framework/shader/IShaderMaterialSettings.h"
#include "engine/core/DebugPrint.h"

namespace brisal {

template <class T>
class QVShaderMaterialSettings : public T, public IShaderMaterialSettings {
public:
    static constexpr std::uint32_t kMaterialFloats = 3;

    explicit QVShaderMaterialSettings(vexa::CShaderContext* context) : T(context) {}

    void SetMaterialFloat(std::uint32_t index, float value) override {
        if (index >= kMaterialFloats) {
            vexa::DebugPrint("brisal::QVShaderMaterialSettings::SetMaterialFloat: no material value %u\n", index);
            return;
        }
        if (materialFloat[index] == value) return;
        materialFloat[index] = value;
        this->flags |= vexa::CShader::kFlagMaterialChanged;
    }
    void SetMaterialOption(std::int32_t value) override {
        if (materialOption == value) return;
        materialOption = value;
        this->flags |= vexa::CShader::kFlagMaterialChanged;
    }

    float materialFloat[kMaterialFloats] = {};
    std::int32_t materialOption = 0;
};

}  // namespace brisal
