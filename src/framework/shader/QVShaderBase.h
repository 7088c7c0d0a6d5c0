#pragma once
// The framework's general shader: the engine general shader that can force
// the blend enable of render target 0 and the blend word of all targets
// while it draws.
#include <cstdint>

#include "engine/shader/CGeneralShader.h"

namespace brisal {

class QVShaderBase : public vexa::CGeneralShader {
public:
    explicit QVShaderBase(vexa::CShaderContext* context);

    // With the override on, the blend enable of target 0 and the blend word
    // are put on the render context first (each only when it differs).
    bool Begin() override;

    std::uint32_t overrideOutputState = 0;
    std::uint32_t blendWord = 0x554400;
    std::uint8_t blendEnable0 = 1;
    std::uint32_t outputValue0 = 2;
    std::uint32_t outputValue1 = 3;
    std::uint8_t outputByte = 0;
};

}  // namespace brisal
