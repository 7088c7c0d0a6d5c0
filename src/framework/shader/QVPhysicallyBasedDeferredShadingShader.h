#pragma once
// The deferred shading pass's shader: the engine deferred shading shader
// with the under-water option and two output switches of its variant key
// (word 2 the refraction source as a second output, word 3 the world-normal
// up output).
#include <cstdint>

#include "framework/shader/QVUnderWaterOptionShader.h"

namespace brisal {

class QVPhysicallyBasedDeferredShadingShader
    : public QVUnderWaterOptionShader<vexa::CPhysicallyBasedDeferredShadingShader> {
public:
    explicit QVPhysicallyBasedDeferredShadingShader(vexa::CShaderContext* context)
        : QVUnderWaterOptionShader(context) {}

    // Key words 2 and 3; a change marks the variant for re-selection. Without
    // a key record an assertion and nothing else.
    void SetEnableMRTOutputRefractionSource(bool on);
    void SetEnableWorldNormalUp(bool on);
    // Word 0 where the key holds it, then words 1 to 3.
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
};

}  // namespace brisal
