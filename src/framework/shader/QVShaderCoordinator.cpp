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
    releaseSharedAccessoryObjects();
    g_coordinatorStarted = false;
}
void QVShaderCoordinator::releaseSharedResources() {
    releaseSharedAccessoryObjects();
    g_coordinatorStarted = false;
}
void QVShaderCoordinator::releaseSharedAccessoryObjects() { releaseShadingSettings(); }
bool QVShaderCoordinator::isStarted() { return g_coordinatorStarted; }

}  // namespace brisal
