#include "framework/env/QVEnvDataManager.h"

namespace brisal {

void QVEnvDataManager::changeEnv(std::int32_t field, std::int32_t weatherKind, std::int32_t timeKind) {
    field_ = field;
    weatherKind_ = weatherKind;
    timeKind_ = timeKind;
    hasData_ = true;
    ++changeCount_;
}

void QVEnvDataManager::setLightColor(std::int32_t index, const float rgb[3]) {
    if (index < 0 || index >= 3) return;
    for (int c = 0; c < 3; ++c) lightColor_[index][c] = rgb[c];
}

const float* QVEnvDataManager::getLightColor(std::int32_t index) const {
    return index >= 0 && index < 3 ? lightColor_[index] : nullptr;
}

}  // namespace brisal
