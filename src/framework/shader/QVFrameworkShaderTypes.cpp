// Type codes of the shader table whose classes are the framework's own.
#include "framework/shader/QVFrameworkShaderTypes.h"

#include "framework/resource/QVResourceCreatorShader.h"
#include "framework/shader/CVantrelToonShaderFU_2Pass.h"
#include "framework/shader/CWriteIndirectPassShader.h"
#include "framework/shader/IUnderWaterOptionShader.h"
#include "framework/shader/QVEffectShader.h"
#include "framework/shader/QVEyeTShader.h"
#include "framework/shader/QVOutlineShader.h"
#include "framework/shader/QVPhysicallyBasedDeferredShadingShader.h"
#include "framework/shader/QVPhysicallyBasedGrassShader.h"
#include "framework/shader/QVPhysicallyBasedMergeRLRShader.h"
#include "framework/shader/QVPhysicallyBasedRiverShader.h"
#include "framework/shader/QVPhysicallyBasedStandardShader.h"
#include "framework/shader/QVShaderBase.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVTerrainShader.h"

namespace brisal {

namespace {

template <class T>
QVResourceNode* frameworkTypesEnqueue(const char* path, std::uint32_t channel, vexa::CShadowMapper* mapper) {
    return QVResourceCreator::enqCreateShader<T>(path, channel, mapper, 0, nullptr);
}

template <class T>
void frameworkTypesAdd(std::uint32_t type, bool takesMapper) {
    if (!QVShaderCoordinator::isShaderTypeRegistered(type))
        QVShaderCoordinator::registerShaderType(type, &frameworkTypesEnqueue<T>, takesMapper);
}

// The framework's under-water classes answer as themselves.
IUnderWaterOptionShader* frameworkTypesUnderWater(vexa::CShader* shader) {
    return dynamic_cast<IUnderWaterOptionShader*>(shader);
}

}  // namespace

void registerFrameworkShaderTypes() {
    if (!QVShaderCoordinator::getUnderWaterQuery()) QVShaderCoordinator::setUnderWaterQuery(&frameworkTypesUnderWater);
    frameworkTypesAdd<CVantrelToonShaderFU_2Pass>(0, false);
    frameworkTypesAdd<QVEffectShader>(1, false);
    frameworkTypesAdd<QVShaderBase>(7, false);
    frameworkTypesAdd<vexa::QVPhysicallyBasedStandardShader>(8, true);
    frameworkTypesAdd<vexa::CGrassShader>(9, false);
    frameworkTypesAdd<vexa::QVPhysicallyBasedGrassShader>(10, true);
    frameworkTypesAdd<QVPhysicallyBasedRiverShader>(11, true);
    frameworkTypesAdd<QVPhysicallyBasedDeferredShadingShader>(14, true);
    frameworkTypesAdd<QVPhysicallyBasedMergeRLRShader>(16, false);
    frameworkTypesAdd<vexa::CWriteIndirectPassShader>(17, false);
    frameworkTypesAdd<QVPhysicallyBasedBlendMapTerrainShader>(18, false);
    frameworkTypesAdd<vexa::QVPhysicallyBasedStandardShader>(20, false);
    frameworkTypesAdd<QVEyeTShader>(26, false);
    frameworkTypesAdd<QVOutlineShader>(QVShaderCoordinator::kOutlineShaderClass, false);
}

}  // namespace brisal
