#pragma once
// Light sets: one block of directional, point, spot and hemisphere light
// records with an optional ambient colour and optional per-light factors,
// the object behind the block in the same allocation.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class IMemoryAllocator;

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
