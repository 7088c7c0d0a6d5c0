#pragma once
// The shader of the deferred indirect (write) pass: the shadow map
// reference standard shader with seven indirect inputs (usages 128 to 134),
// a lighting texture (usage 8), two pass switches in key words 0 and 1, and
// the inverse camera view-projection and view matrices (parameters 10, 11).
#include <cstdint>

#include "framework/shader/QVShadowMapReferenceShader.h"
#include "engine/shaders/CDeferredShadingShader.h"

namespace vexa {

class CWriteIndirectPassShader : public brisal::QVShadowMapReferenceShader<CPhysicallyBasedStandardShader> {
public:
    static constexpr std::uint32_t kIndirectInputs = 7;
    static constexpr std::uint32_t kFirstIndirectUsage = 128;
    static constexpr std::uint32_t kLightingUsage = 8;
    enum : std::uint32_t { mInverseViewProjection = 10, mInverseView = 11 };

    explicit CWriteIndirectPassShader(CShaderContext* context) : QVShadowMapReferenceShader(context) {}
    ~CWriteIndirectPassShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    // Usages 128..134 and 8 fill their slots (the new holder taken, the old
    // released); every other usage goes to the physically based base.
    void OnSetTextureByKind(std::uint32_t usage, std::uint64_t value, CResource* holder) override;
    void SetIndirectTexture(CTexture* texture, std::uint32_t n);
    void SetLightingTexture(CTexture* texture);
    // Only for programs whose key is at most 8 bytes; a change marks the
    // variant for re-selection.
    void SetVariantWord0(std::uint8_t value);
    void SetVariantWord1(std::uint8_t value);
    // The first min(key size, 8) bytes; false without a key.
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    bool InitializeParameters() override;
    void CommitChanges() override;
    void Destroy() override;

    CResource* indirectHolders[kIndirectInputs] = {};
    std::uint64_t indirectViews[kIndirectInputs] = {};
    CResource* lightingHolder = nullptr;
    std::uint64_t lightingView = 0;
    alignas(16) float inverseViewProjection[16] = {};
    alignas(16) float inverseView[16] = {};

private:
    void ReleaseInputs();
    void SetVariantWord(std::uint32_t w, std::uint8_t value);
};

}  // namespace vexa
