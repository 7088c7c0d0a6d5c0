// The shader classes behind the type codes of the shader table, as far as
// they exist: each is built from its program, plain or decorated.
#include "engine/screenlayout/CLayoutShader.h"
#include "engine/shaders/CGBufferEditShader.h"
#include "engine/shaders/CNoiseShader.h"
#include "engine/shaders/COutlineShader.h"
#include "engine/shaders/CShadowMapShader.h"
#include "engine/shaders/CWaterShader.h"
#include "engine/shaders/CWriteDepthShader.h"
#include "framework/resource/QVResourceCreatorShader.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVFrameworkShaderTypes.h"

namespace brisal {

namespace {

template <class T>
QVResourceNode* shaderTypesEnqueue(const char* path, std::uint32_t channel, vexa::CShadowMapper* mapper) {
    return QVResourceCreator::enqCreateShader<T>(path, channel, mapper, 0, nullptr);
}

template <class T>
QVResourceNode* shaderTypesEnqueueShadowMap(const char* path, std::uint32_t channel, vexa::CShadowMapper* mapper) {
    return QVResourceCreator::enqCreateShadowMapShader<T>(path, channel, mapper, 0, nullptr);
}

void shaderTypesAdd(std::uint32_t type, QVShaderCoordinator::ShaderEnqueue enqueue, bool takesMapper) {
    if (!QVShaderCoordinator::isShaderTypeRegistered(type))
        QVShaderCoordinator::registerShaderType(type, enqueue, takesMapper);
}

}  // namespace

void QVShaderCoordinator::registerBuiltInShaderTypes() {
    // The framework's own classes first: its outline class takes the
    // outline files before the engine's.
    registerFrameworkShaderTypes();
    shaderTypesAdd(2, &shaderTypesEnqueue<vexa::CStreamWaterShader>, false);
    shaderTypesAdd(3, &shaderTypesEnqueue<vexa::CCalmWaterShader>, false);
    shaderTypesAdd(4, &shaderTypesEnqueue<vexa::CCalmWaterShader2>, false);
    shaderTypesAdd(5, &shaderTypesEnqueueShadowMap<vexa::CShadowMapShader>, true);
    shaderTypesAdd(6, &shaderTypesEnqueue<vexa::CWriteDepthShader>, false);
    shaderTypesAdd(24, &shaderTypesEnqueue<vexa::CNoiseShader>, false);
    shaderTypesAdd(27, &shaderTypesEnqueue<vexa::scl::CLayoutShader>, false);
    shaderTypesAdd(29, &shaderTypesEnqueue<vexa::CPhysicallyBasedDeferredDecalShader>, false);
    shaderTypesAdd(30, &shaderTypesEnqueue<vexa::CPhysicallyBasedGBufferEditShader>, false);
    // The two outline shaders: the engine's outline class where the
    // framework's is not registered.
    shaderTypesAdd(QVShaderCoordinator::kOutlineShaderClass, &shaderTypesEnqueue<vexa::COutlineShader>, false);
}

}  // namespace brisal
