#pragma once
// The field point lights of the clustered shading: three light buffers
// (positions and ranges, colours and attenuations, cluster bits) that are
// mapped for writing, filled one light at a time and unmapped so that their
// contents go to the GPU.
#include <cstdint>

#include "engine/math/Vector.h"

namespace vexa {
class CDisplayList;
}

namespace brisal {

class QVClusteredShading {
public:
    static constexpr std::uint32_t kMaxFieldPointLights = 128;

    struct LightBuffers {
        Vector4 positionRange[kMaxFieldPointLights];
        Vector4 colourAttenuation[kMaxFieldPointLights];  // w of the colour part unused
        float attenuation[kMaxFieldPointLights][2];
        std::uint32_t clusterBits[kMaxFieldPointLights / 32];
    };

    static void lockFieldPointLights();
    // Zero-fills the mapped buffers; the field point-light count becomes 0.
    static void clearFieldPointLights();
    // Appends one light; beyond 128 lights a super warning and the light is
    // dropped. A negative ratio counts as sqrt(1/6), a negative exponent as 3.
    static void setFieldPointLights(const Vector4& position, float range, const Vector4& colour,
                                    float exponent, float ratio);
    static void unlockFieldPointLights();

    static std::uint32_t fieldPointLightCount();
    static bool isLocked();
    // What the GPU received at the last unlock.
    static const LightBuffers& uploadedBuffers();
    static std::uint32_t uploadCount();

    // The program-wide stencil setting the passes draw under; shaders read
    // it back and re-apply it after a draw that changed the stencil.
    struct StencilTest {
        bool enabled = false;
        std::uint32_t comparison = 7;  // device compare codes: 2 equal, 7 always, ...
        std::uint32_t reference = 0;
        std::uint32_t readMask = 0;
        std::uint32_t passOperation = 0;  // 0 keep, 2 replace
    };
    // Saves the setting and applies it to `list` (null: only saved).
    static void setStencilTest(vexa::CDisplayList* list, bool enabled, std::uint32_t comparison,
                               std::uint32_t reference, std::uint32_t readMask, std::uint32_t passOperation);
    static const StencilTest& getStencilTest();
    // On: test on, write mask 255 with a pass operation (else 0), the
    // function and (keep, keep, pass operation); off: test and writes off.
    // Each device state is recorded only where it differs.
    static void applyStencilTest(vexa::CDisplayList* list, const StencilTest& test);
};

}  // namespace brisal
