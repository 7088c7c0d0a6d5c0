#pragma once
// The scene manager's HBAO frame pass and the SSAO shader it draws with, and
// the stage values a field writes into it: shadow settings, the light data
// the stage tint scales, point lights and the environment sets.
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace brisal {

class QVEnvDataManager;
class QVField;
struct QVEnvData;

class QVSSAOShader {
public:
    // Draws the horizon-based ambient occlusion for the view inside a GPU
    // profiling scope named "HBAO"; nothing while disabled.
    void drawHBAO(const void* view);

    std::uint8_t enabled = 0;
    std::uint32_t drawCount = 0;
    const void* lastView = nullptr;
    const char* lastScope = nullptr;
};

class QVSceneManager {
public:
    // Body of the HBAO frame pass; render debug switch 2 turns it off.
    void renderHBAO();

    QVSSAOShader* ssaoShader = nullptr;
    const void* view = nullptr;

    // ---- the stage
    struct LightData {
        Vector4 colour[2] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    };
    struct ExtraParam {
        Vector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    };
    struct PointLight {
        float pos[3];
    };

    void clearPointLights() { pointLights.clear(); }
    void addPointLight(const float pos[3]) { pointLights.push_back({{pos[0], pos[1], pos[2]}}); }
    const LightData& getLightData() const { return lightData; }
    void setLightData(const LightData& data) { lightData = data; }
    // The current set of the environment manager; null without either.
    QVEnvData* getCurEnvData() const;
    // The field object drawn as the stage (not owned).
    void setField(QVField* f) { field = f; }
    void removeField(QVField* f) {
        if (field == f) field = nullptr;
    }

    float overallShadow = 0.0f;
    std::uint32_t semiStaticShadowMode = 0;
    Vector4 shadowOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    float shadowRotY = 0.0f;
    bool semiStaticShadowDirty = false;
    float placementParam = 0.0f;
    std::uint8_t stageDimmed = 0;
    LightData lightData;
    ExtraParam* extraParam = nullptr;
    std::vector<PointLight> pointLights;
    QVEnvDataManager* envDataManager = nullptr;
    QVField* field = nullptr;
};

}  // namespace brisal
