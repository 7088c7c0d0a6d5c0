#include "framework/scene/QVSceneManager.h"

#include "framework/effect/RenderDebugFlag.h"
#include "framework/env/QVEnvDataManager.h"

namespace brisal {

namespace {
constexpr char kHBAOScope[] = "HBAO";
}

void QVSSAOShader::drawHBAO(const void* viewObject) {
    if (!enabled) return;
    lastScope = kHBAOScope;
    lastView = viewObject;
    ++drawCount;
}

QVEnvData* QVSceneManager::getCurEnvData() const {
    return envDataManager ? envDataManager->getCurEnvData() : nullptr;
}

void QVSceneManager::renderHBAO() {
    if (getRenderDebugFlag(kRenderDebugFlagNoHBAO)) return;
    if (ssaoShader) ssaoShader->drawHBAO(view);
}

}  // namespace brisal
