#pragma once
// Light sets: one block of directional, point, spot and hemisphere light
// records with an optional ambient colour and optional per-light factors,
// the object behind the block in the same allocation.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class IMemoryAllocator;
class CShaderContext;
struct S_SHADER_ENVIRONMENT;

struct S_DIRECTIONAL_LIGHT {
    float direction[4];
    float group1[4];
};
struct S_POINT_LIGHT {
    float position[4];
    float group1[4];
    float group2[4];
    float attenuation[4];  // {1, b, (1 - k) / (r^2 k), r^2}
};
struct S_SPOT_LIGHT {
    float position[4];
    float direction[4];
    float group2[4];
    float group3[4];
    float attenuation[4];
    float cone[4];         // {cone scale, inner angle, outer angle, cone factor}
};
struct S_HEMISPHERE_LIGHT {
    float groups[3][4];
};

void SetPointLightAttenuation(S_POINT_LIGHT* light, float range, float factor);
void SetSpotLightAttenuation(S_SPOT_LIGHT* light, float range, float factor);
void SetSpotLightCone(S_SPOT_LIGHT* light, float inner, float outer);
// Hands an ambient colour to the shaders; an unchanged valid colour only
// marks the context changed.
void SetShaderAmbient(CShaderContext* context, const float colour[4]);

class CLightSet : public CResource {
public:
    // Capacity word: bits 0-3 directional, 4-7 point, 8-11 spot, 12-14
    // hemisphere lights, bit 15 an ambient colour, bit 24 per-light factors.
    static CLightSet* Create(std::uint32_t capacity, IMemoryAllocator* allocator);
    void Destroy() override;

    void SetAmbient(const float colour[4]);
    void SetDirectionalLights(std::uint32_t count, const S_DIRECTIONAL_LIGHT* lights, const float* factors = nullptr);
    void SetPointLights(std::uint32_t count, const S_POINT_LIGHT* lights, const float* factors = nullptr);
    void SetSpotLights(std::uint32_t count, const S_SPOT_LIGHT* lights, const float* factors = nullptr);
    void SetHemisphereLights(std::uint32_t count, const S_HEMISPHERE_LIGHT* lights);

    // Kind of the set (bits 25-31 of the active word): 0 complete, 1 additive.
    std::uint32_t Kind() const { return active >> 25; }
    // Counts, record arrays (at their capacity positions) and the ambient
    // colour (zero when not active) into the environment; the factor form
    // also the three factor arrays (null without factors).
    void FillEnvironment(S_SHADER_ENVIRONMENT* environment) const;
    void FillEnvironmentWithFactors(S_SHADER_ENVIRONMENT* environment) const;
    // An additive set's lights on top of (or taken off) the environment's,
    // and the switch from one complete set to another.
    void AddToShaderContext(S_SHADER_ENVIRONMENT* environment, CShaderContext* context) const;
    void RemoveFromShaderContext(S_SHADER_ENVIRONMENT* environment, CShaderContext* context,
                                 const CLightSet* base) const;
    void SwitchShaderContext(S_SHADER_ENVIRONMENT* environment, CShaderContext* context, const CLightSet* old) const;

    static std::uint32_t BlockSize(std::uint32_t capacity);
    std::uint32_t Capacity(int kind) const { return (capacity >> (4 * kind)) & (kind == 3 ? 7u : 15u); }
    std::uint32_t Active(int kind) const { return (active >> (4 * kind)) & (kind == 3 ? 7u : 15u); }
    bool AmbientActive() const { return (active & 0x8000u) != 0; }

    S_DIRECTIONAL_LIGHT* Directional() const;
    S_POINT_LIGHT* Point() const;
    S_SPOT_LIGHT* Spot() const;
    S_HEMISPHERE_LIGHT* Hemisphere() const;
    float* Ambient() const;       // null without an ambient slot
    float* Factors(int kind) const;  // kinds 0..2; null without factors

    IMemoryAllocator* allocator = nullptr;
    std::uint8_t* block = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t active = 0;

private:
    CLightSet() : CResource(0) {}
    ~CLightSet() override;
    void SetActive(int kind, std::uint32_t n);
};

}  // namespace vexa
