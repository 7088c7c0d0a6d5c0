#pragma once
// The physically based material shader of models and map geometry: shadow
// map reference and under-water option over the engine standard shader.
// Materials with an emissive map add 64 to their pixels' stencil class.
#include <cstdint>

#include "framework/shader/QVShadowMapReferenceShader.h"
#include "framework/shader/QVUnderWaterOptionShader.h"

namespace vexa {

class QVPhysicallyBasedStandardShader
    : public brisal::QVUnderWaterOptionShader<brisal::QVShadowMapReferenceShader<CPhysicallyBasedStandardShader>> {
public:
    explicit QVPhysicallyBasedStandardShader(CShaderContext* context) : QVUnderWaterOptionShader(context) {}

    // The base set-up; then the emissive flag from an "EmiMap" accessory.
    bool InitializeParameters() override;
    // With the emissive flag and the program-wide stencil test on, the
    // stencil becomes (always, r | 64, r | 64, replace).
    bool Begin() override;
    // The base End, then the program-wide stencil setting again.
    void End() override;

    std::uint8_t emissive = 0;
};

}  // namespace vexa
