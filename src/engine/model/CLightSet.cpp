#include "engine/model/CLightSet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/math/MathUtil.h"
#include "engine/model/CModelData.h"
#include "engine/shader/CShader.h"

namespace vexa {

namespace {

void lightAttenuation(float* a, float range, float factor) {
    const float r2 = range * range;
    a[0] = 1.0f;
    a[2] = (1.0f - factor) / (r2 * factor);
    a[3] = r2;
}

}  // namespace

void SetPointLightAttenuation(S_POINT_LIGHT* light, float range, float factor) {
    lightAttenuation(light->attenuation, range, factor);
}
void SetSpotLightAttenuation(S_SPOT_LIGHT* light, float range, float factor) {
    lightAttenuation(light->attenuation, range, factor);
}
void SetSpotLightCone(S_SPOT_LIGHT* light, float inner, float outer) {
    const float cosOuter = MathUtil::fastCos(outer * 0.5f);
    const float factor = 1.0f / (cosOuter - MathUtil::fastCos(inner * 0.5f));
    light->cone[0] = factor * cosOuter;
    light->cone[1] = inner;
    light->cone[2] = outer;
    light->cone[3] = factor;
}

std::uint32_t CLightSet::BlockSize(std::uint32_t c) {
    const std::uint32_t d = c & 15, p = (c >> 4) & 15, s = (c >> 8) & 15, h = (c >> 12) & 7;
    std::uint32_t b = 32 * d + 64 * p + 96 * s + 48 * h + ((c & 0x8000u) ? 16 : 0);
    if (c & 0x1000000u) b += (4 * (d + p + s) + 15) & ~15u;
    return b;
}

CLightSet* CLightSet::Create(std::uint32_t capacity, IMemoryAllocator* allocator) {
    if (!allocator) {
        CSystem* system = CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!allocator) return nullptr;
    const std::uint32_t size = (BlockSize(capacity) + 15) & ~15u;
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    auto* block = static_cast<std::uint8_t*>(allocator->AlignZero(size + sizeof(CLightSet), 16, &info));
    if (!block) return nullptr;
    auto* set = new (block + size) CLightSet();
    set->allocator = allocator;
    set->block = block;
    set->capacity = capacity;
    if (capacity & 0x1000000u) {
        const std::uint32_t n = (capacity & 15) + ((capacity >> 4) & 15) + ((capacity >> 8) & 15);
        float* f = set->Factors(0);
        std::fill(f, f + ((4 * n + 15) & ~15u) / 4, 1.0f);
    }
    set->AddRef();
    return set;
}

CLightSet::~CLightSet() = default;

void CLightSet::Destroy() {
    IMemoryAllocator* owner = allocator;
    std::uint8_t* memory = block;
    this->~CLightSet();
    owner->Free(memory);
}

S_DIRECTIONAL_LIGHT* CLightSet::Directional() const { return reinterpret_cast<S_DIRECTIONAL_LIGHT*>(block); }
S_POINT_LIGHT* CLightSet::Point() const {
    return reinterpret_cast<S_POINT_LIGHT*>(block + 32 * Capacity(0));
}
S_SPOT_LIGHT* CLightSet::Spot() const {
    return reinterpret_cast<S_SPOT_LIGHT*>(block + 32 * Capacity(0) + 64 * Capacity(1));
}
S_HEMISPHERE_LIGHT* CLightSet::Hemisphere() const {
    return reinterpret_cast<S_HEMISPHERE_LIGHT*>(block + 32 * Capacity(0) + 64 * Capacity(1) + 96 * Capacity(2));
}
float* CLightSet::Ambient() const {
    if (!(capacity & 0x8000u)) return nullptr;
    return reinterpret_cast<float*>(block + 32 * Capacity(0) + 64 * Capacity(1) + 96 * Capacity(2) + 48 * Capacity(3));
}
float* CLightSet::Factors(int kind) const {
    if (!(capacity & 0x1000000u) || kind < 0 || kind > 2) return nullptr;
    std::uint32_t at = 32 * Capacity(0) + 64 * Capacity(1) + 96 * Capacity(2) + 48 * Capacity(3) +
                       ((capacity & 0x8000u) ? 16 : 0);
    for (int k = 0; k < kind; ++k) at += 4 * Capacity(k);
    return reinterpret_cast<float*>(block + at);
}

void CLightSet::SetActive(int kind, std::uint32_t n) {
    const std::uint32_t mask = (kind == 3 ? 7u : 15u) << (4 * kind);
    active = (active & ~mask) | (n << (4 * kind));
}

void CLightSet::SetAmbient(const float colour[4]) {
    float* a = Ambient();
    if (!a) return;
    std::memcpy(a, colour, 16);
    active |= 0x8000u;
}

void CLightSet::SetDirectionalLights(std::uint32_t count, const S_DIRECTIONAL_LIGHT* lights, const float* factors) {
    const std::uint32_t n = std::min(count, Capacity(0));
    SetActive(0, n);
    if (n) std::memcpy(Directional(), lights, sizeof(S_DIRECTIONAL_LIGHT) * n);
    if (factors && Factors(0) && n) std::memcpy(Factors(0), factors, 4 * n);
}
void CLightSet::SetPointLights(std::uint32_t count, const S_POINT_LIGHT* lights, const float* factors) {
    const std::uint32_t n = std::min(count, Capacity(1));
    SetActive(1, n);
    if (n) std::memcpy(Point(), lights, sizeof(S_POINT_LIGHT) * n);
    if (factors && Factors(1) && n) std::memcpy(Factors(1), factors, 4 * n);
}
void CLightSet::SetSpotLights(std::uint32_t count, const S_SPOT_LIGHT* lights, const float* factors) {
    const std::uint32_t n = std::min(count, Capacity(2));
    SetActive(2, n);
    if (n) std::memcpy(Spot(), lights, sizeof(S_SPOT_LIGHT) * n);
    if (factors && Factors(2) && n) std::memcpy(Factors(2), factors, 4 * n);
}
void CLightSet::SetHemisphereLights(std::uint32_t count, const S_HEMISPHERE_LIGHT* lights) {
    const std::uint32_t n = std::min(count, Capacity(3));
    SetActive(3, n);
    if (n) std::memcpy(Hemisphere(), lights, sizeof(S_HEMISPHERE_LIGHT) * n);
}


void SetShaderAmbient(CShaderContext* context, const float colour[4]) {
    if (!context) return;
    if (!(context->ambientValid && std::equal(colour, colour + 4, context->ambientColour))) {
        context->ambientDirty |= 1u;
        context->ambientValid = true;
        std::copy(colour, colour + 4, context->ambientColour);
    }
    ++context->ambientChanges;
}

namespace {

const float* lightSetRecords(const CLightSet* set, int kind) {
    switch (kind) {
    case 0: return reinterpret_cast<const float*>(set->Directional());
    case 1: return reinterpret_cast<const float*>(set->Point());
    case 2: return reinterpret_cast<const float*>(set->Spot());
    default: return reinterpret_cast<const float*>(set->Hemisphere());
    }
}

void lightSetContextLights(CShaderContext* context, int kind, std::uint32_t count, const float* records) {
    if (!context) return;
    switch (kind) {
    case 0: context->SetDirLights(count, records); break;
    case 1: context->SetPointLights(count, records); break;
    case 2: context->SetSpotLights(count, records); break;
    default: context->SetHemiLights(count, records); break;
    }
}

}  // namespace

void CLightSet::FillEnvironment(S_SHADER_ENVIRONMENT* env) const {
    for (int k = 0; k < 4; ++k) {
        env->lightCounts[k] = Active(k);
        env->lights[k] = lightSetRecords(this, k);
    }
    const float* a = Ambient();
    for (int i = 0; i < 4; ++i) env->ambient[i] = (a && AmbientActive()) ? a[i] : 0.0f;
}

void CLightSet::FillEnvironmentWithFactors(S_SHADER_ENVIRONMENT* env) const {
    FillEnvironment(env);
    for (int k = 0; k < 3; ++k) env->occlusion[k] = Factors(k);
}

void CLightSet::AddToShaderContext(S_SHADER_ENVIRONMENT* env, CShaderContext* context) const {
    for (int k = 0; k < 4; ++k)
        if (Active(k)) lightSetContextLights(context, k, Active(k), lightSetRecords(this, k));
    if (AmbientActive() && Ambient()) {
        for (int i = 0; i < 4; ++i) env->ambient[i] += Ambient()[i];
        SetShaderAmbient(context, env->ambient);
    }
}

void CLightSet::RemoveFromShaderContext(S_SHADER_ENVIRONMENT* env, CShaderContext* context,
                                        const CLightSet* base) const {
    for (int k = 0; k < 4; ++k)
        if (Active(k)) lightSetContextLights(context, k, 0, nullptr);
    if (AmbientActive()) {
        const float* b = base ? base->Ambient() : nullptr;
        for (int i = 0; i < 4; ++i) env->ambient[i] = b ? b[i] : 0.0f;
        SetShaderAmbient(context, env->ambient);
    }
}

void CLightSet::SwitchShaderContext(S_SHADER_ENVIRONMENT* env, CShaderContext* context, const CLightSet* old) const {
    for (int k = 0; k < 4; ++k) {
        if (Active(k) + (old ? old->Active(k) : 0) == 0) continue;
        env->lightCounts[k] = Active(k);
        env->lights[k] = lightSetRecords(this, k);
        // The context's count follows the environment's new count; its own
        // additive lights stay.
        if (context) lightSetContextLights(context, k, context->contextLightCounts[k], context->contextLights[k]);
    }
    if (AmbientActive() || (old && old->AmbientActive())) {
        const float* a = Ambient();
        for (int i = 0; i < 4; ++i) env->ambient[i] = (a && AmbientActive()) ? a[i] : 0.0f;
        SetShaderAmbient(context, env->ambient);
    }
}

}  // namespace vexa
