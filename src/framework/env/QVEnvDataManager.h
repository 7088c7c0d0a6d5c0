#pragma once
// The environment sets of a field: the manager switches the current set by
// (field, weather kind, time kind) and hands out the current set's data, whose
// base light colours, height entries and weather-effect values the battle
// stage reads and writes. Headless: the data block is kept as plain values.
#include <cstdint>

namespace brisal {

struct QVEnvData {
    struct Height {
        bool enabled = false;
        float value[2] = {0.0f, 0.0f};
    };
    // The three base light colours (r, g, b).
    float baseLightColor[3][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    Height heights[2];
    float weatherEffectValue = 0.0f;
    bool weatherEffectFlag[2] = {false, false};
};

class QVEnvDataManager {
public:
    void changeEnv(std::int32_t field, std::int32_t weatherKind, std::int32_t timeKind);
    // Null until the first change.
    QVEnvData* getCurEnvData() { return hasData_ ? &data_ : nullptr; }
    // The colours the lights draw with (the base colours scaled by the stage).
    void setLightColor(std::int32_t index, const float rgb[3]);
    const float* getLightColor(std::int32_t index) const;

    std::int32_t getChangeCount() const { return changeCount_; }
    std::int32_t getField() const { return field_; }
    std::int32_t getWeatherKind() const { return weatherKind_; }
    std::int32_t getTimeKind() const { return timeKind_; }

private:
    QVEnvData data_;
    bool hasData_ = false;
    float lightColor_[3][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    std::int32_t changeCount_ = 0;
    std::int32_t field_ = -1;
    std::int32_t weatherKind_ = -1;
    std::int32_t timeKind_ = -1;
};

}  // namespace brisal
