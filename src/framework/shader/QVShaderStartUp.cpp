#include "engine/shaders/CToneMapAccessory.h"
#include "engine/shaders/FeatureAccessories.h"
#include "engine/shaders/TexAnimationAccessories.h"
#include "engine/shaders/TextureTransformAccessories.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVShaderStartUp.h"

namespace brisal {

namespace {
vexa::CShadowBiasParameter* g_shadowBias[2] = {};

// Installs a new settings object as its feature's default; the default
// keeps the only reference.
template <class T>
T* installNew(T* object) {
    if (!object) return nullptr;
    T::SetDefault(object);
    object->Release();
    return object;
}
}  // namespace

void QVShaderCoordinator::initializeShading() {
    // Order matters: creators registered under equal names resolve to the
    // last one, and later features build on the settings installed before
    // them. Features not yet part of the engine join at their place.
    vexa::TexAnimation::Register();
    vexa::ToneMap::Register();
    vexa::TextureTransformAccessories::Register();
    vexa::FeatureAccessories::RegisterSimple();

    // Glossiness fader: an empty range with floor 1.
    if (auto* gloss = vexa::CGlossinessFaderParameter::Create(nullptr)) {
        gloss->Set(0.0f, 0.0f, 1.0f);
        installNew(gloss);
    }
    // Shadow bias: two objects kept here; the first is in force until the
    // shader creation picks one per shader.
    for (auto*& bias : g_shadowBias) {
        if (bias) bias->Release();
        bias = vexa::CShadowBiasParameter::Create(nullptr);
    }
    vexa::CShadowBiasParameter::SetDefault(g_shadowBias[0]);
    // Occlusion fader: rates (1, 1).
    installNew(vexa::COccFaderParameter::Create(nullptr));
}

vexa::CShadowBiasParameter* QVShaderCoordinator::getShadowBiasSettings(int which) {
    return which == 0 || which == 1 ? g_shadowBias[which] : nullptr;
}

void releaseShadingSettings() {
    vexa::CGlossinessFaderParameter::SetDefault(nullptr);
    vexa::COccFaderParameter::SetDefault(nullptr);
    vexa::CShadowBiasParameter::SetDefault(nullptr);
    for (auto*& bias : g_shadowBias) {
        if (bias) bias->Release();
        bias = nullptr;
    }
}

}  // namespace brisal
