#pragma once
// The framework field object: the models of a field map with its sky dome,
// lights and environment pair. Headless: loading keeps what it was given
// and the draw state is kept as values for whoever shows the stage.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace brisal {

class QVSceneManager;

// The sky dome model of a field, reloaded for an environment pair.
class QVSkyDome {
public:
    void reloadSkyDome(std::int32_t weatherKind, std::int32_t timeKind, QVSceneManager* scene);

    std::int32_t weatherKind = -1;
    std::int32_t timeKind = -1;
    std::int32_t reloadCount = 0;
};

class QVField {
public:
    struct LightPoint {
        std::int32_t kind = 0;  // 0 always lit, 1 by day, 2 by night
        float pos[3] = {0.0f, 0.0f, 0.0f};
    };
    static constexpr int kMapSizeValues = 8;

    QVField(std::int32_t a, std::int32_t b, std::int32_t c);
    virtual ~QVField();
    QVField(const QVField&) = delete;
    QVField& operator=(const QVField&) = delete;

    bool load(const char* name, QVSceneManager* scene, const void* camera, const void* engineContext,
              const void* shadowSet);
    void setEnvPair(std::int32_t weatherKind, std::int32_t timeKind);
    void update(QVSceneManager* scene);
    // Also the alpha the stage is drawn with.
    void setColor(const Vector4& c) { color = c; }
    void setPosition(const Vector4& p) { position = p; }
    void setRotationY(float r) { rotationY = r; }
    // Null when the map has no light points.
    const std::vector<LightPoint>* getLightPointData() const {
        return hasLightPoints ? &lightPoints : nullptr;
    }
    QVSkyDome& getSkyDome() { return skyDome; }

    std::int32_t createArgs[3];
    std::string name;
    bool loaded = false;
    QVSceneManager* loadScene = nullptr;
    const void* loadCamera = nullptr;
    const void* loadShadowSet = nullptr;
    std::int32_t envWeatherKind = -1;
    std::int32_t envTimeKind = -1;
    std::int32_t updateCount = 0;
    Vector4 color = {1.0f, 1.0f, 1.0f, 1.0f};
    bool display = true;
    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
    float rotationY = 0.0f;
    bool skySkip[2] = {false, false};
    bool hasLightPoints = false;
    std::vector<LightPoint> lightPoints;
    // The loaded map-size record; its seventh value is the map's width.
    float mapSize[kMapSizeValues] = {};
    Vector4 extent = {0.0f, 0.0f, 0.0f, 0.0f};
    // The time-dependent parameter: the base value and the one in use.
    float timeParamBase = 0.0f;
    float timeParam = 0.0f;
    float timeFactor = 0.0f;
    QVSkyDome skyDome;
};

}  // namespace brisal
