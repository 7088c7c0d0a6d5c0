#include "framework/shader/QVShaderCoordinator.h"

#include "framework/shader/QVShaderStartUp.h"

namespace brisal {

namespace {
bool g_coordinatorStarted = false;

}  // namespace

void QVShaderCoordinator::startUp() {
    if (!g_coordinatorStarted) initializeShading();
    g_coordinatorStarted = true;
}
void QVShaderCoordinator::end() {
    releaseShadingSettings();
    g_coordinatorStarted = false;
}
void QVShaderCoordinator::releaseSharedResources() {
    releaseShadingSettings();
    g_coordinatorStarted = false;
}
bool QVShaderCoordinator::isStarted() { return g_coordinatorStarted; }

}  // namespace brisal
