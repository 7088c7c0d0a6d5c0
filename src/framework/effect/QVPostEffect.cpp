#include "framework/effect/QVPostEffect.h"

#include "engine/shaders/CToneMapAccessory.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace brisal {

namespace {
bool g_initialized = false;
bool g_bufferStarted = false;
}  // namespace

void QVPostEffect::clearEffectStateTable() {}
void QVPostEffect::initialize() {
    // The tone-map values every tone-mapped shader reads; white 10.
    if (vexa::CToneMapParameter* toneMap = vexa::CToneMapParameter::Create(nullptr)) {
        toneMap->SetWhite(10.0f);
        vexa::CToneMapParameter::SetDefault(toneMap);
        toneMap->Release();
    }
    g_initialized = true;
}
void QVPostEffect::end() {
    vexa::CToneMapParameter::SetDefault(nullptr);
    g_initialized = false;
}
void QVPostEffect::startUpEffectBuffer() { g_bufferStarted = true; }
void QVPostEffect::endEffectManager() { g_bufferStarted = false; }
void QVPostEffect::releaseScreenResources() {}
void QVPostEffect::createScreenResources() {}
void QVPostEffect::createDependentTargets() {}
void QVPostEffect::releaseEffectScreenBuffers() {}
void QVPostEffect::createEffectScreenBuffers() {}
bool QVPostEffect::isInitialized() { return g_initialized; }

void calcLightDirection(float out[4], float horizontal, float vertical) {
    vexa::ShaderClass::LightDirection(out, horizontal, vertical);
}

}  // namespace brisal
