#include "engine/shaders/EngineShaderClasses.h"

#include <cstring>

#include "engine/shader/CShaderDecorator.h"
#include "engine/shaders/CDeferredShadingShader.h"
#include "engine/shaders/CFurLayerShader.h"
#include "engine/shaders/CFurShader.h"
#include "engine/shaders/CGBufferEditShader.h"
#include "engine/shaders/CGaussianGlowShader.h"
#include "engine/shaders/CGaussianMipChainShader.h"
#include "engine/shaders/CMaterialBankShader.h"
#include "engine/shaders/CNoiseShader.h"
#include "engine/shaders/COutlineShader.h"
#include "engine/shaders/CRefractiveShader.h"
#include "engine/shaders/CSmallShaders.h"
#include "engine/shaders/CWaterShader.h"
#include "engine/shaders/CWindShader.h"
#include "engine/shaders/CWriteDepthShader.h"

namespace vexa::EngineShaderClasses {

namespace {

template <class T>
CShader* create(const S_SHADER_CREATION& args) {
    return CShaderDecorator<T>::CreateFromProgram(args);
}

struct Entry {
    const char* name;
    CreateFunction create;
};

const Entry kClasses[] = {
    {"CCalmWaterShader", create<CCalmWaterShader>},
    {"CCalmWaterShader2", create<CCalmWaterShader2>},
    {"CStreamWaterShader", create<CStreamWaterShader>},
    {"CWriteDepthShader", create<CWriteDepthShader>},
    {"CPhysicallyBasedGBufferEditShader", create<CPhysicallyBasedGBufferEditShader>},
    {"CPhysicallyBasedDeferredDecalShader", create<CPhysicallyBasedDeferredDecalShader>},
    {"CNoiseShader", create<CNoiseShader>},
    {"CPhysicallyBasedDeferredShadingShader", create<CPhysicallyBasedDeferredShadingShader>},
    {"CPhysicallyBasedMergeRLRShader", create<CPhysicallyBasedMergeRLRShader>},
    {"COutlineShader", create<COutlineShader>},
    {"CRefractiveShader", create<CRefractiveShader>},
    {"CLitRefractiveShader", create<CLitRefractiveShader>},
    {"CVertexKeyedShader", create<CVertexKeyedShader>},
    {"CGaussianGlowShader", create<CGaussianGlowShader>},
    {"CLitGaussianGlowShader", create<CLitGaussianGlowShader>},
    {"CMaterialBankShader", create<CMaterialBankShader>},
    {"CLitMaterialBankShader", create<CLitMaterialBankShader>},
    {"CWindShader", create<CWindShader>},
    {"CBlendedWindShader", create<CBlendedWindShader>},
    {"CSpecularShiftShader", create<CSpecularShiftShader>},
    {"CNdfShader", create<CNdfShader>},
    {"CLitNdfShader", create<CLitNdfShader>},
    {"CPulseShader", create<CPulseShader>},
    {"CTwinkleShader", create<CTwinkleShader>},
    {"CFurLayerShader", create<CFurLayerShader>},
    {"CFurShader", create<CFurShader>},
    {"CGaussianMipChainShader", create<CGaussianMipChainShader>},
};

}  // namespace

CreateFunction FindByTypeCode(std::uint32_t code) { return code == CFurShader::kTypeCode ? create<CFurShader> : nullptr; }

CreateFunction FindByName(const char* name) {
    if (!name) return nullptr;
    for (const Entry& e : kClasses)
        if (std::strcmp(e.name, name) == 0) return e.create;
    return nullptr;
}

}  // namespace vexa::EngineShaderClasses
