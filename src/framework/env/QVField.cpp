#include "framework/env/QVField.h"

namespace brisal {

void QVSkyDome::reloadSkyDome(std::int32_t weather, std::int32_t time, QVSceneManager* scene) {
    (void)scene;
    weatherKind = weather;
    timeKind = time;
    ++reloadCount;
}

QVField::QVField(std::int32_t a, std::int32_t b, std::int32_t c) : createArgs{a, b, c} {}

QVField::~QVField() = default;

bool QVField::load(const char* fieldName, QVSceneManager* scene, const void* camera,
                   const void* engineContext, const void* shadowSet) {
    (void)engineContext;
    name = fieldName ? fieldName : "";
    loadScene = scene;
    loadCamera = camera;
    loadShadowSet = shadowSet;
    loaded = true;
    return true;
}

void QVField::setEnvPair(std::int32_t weatherKind, std::int32_t timeKind) {
    envWeatherKind = weatherKind;
    envTimeKind = timeKind;
}

void QVField::update(QVSceneManager* scene) {
    (void)scene;
    ++updateCount;
}

}  // namespace brisal
