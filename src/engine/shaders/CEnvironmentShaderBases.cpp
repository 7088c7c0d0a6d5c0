#include "engine/shaders/CEnvironmentShaderBases.h"

#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/CDeferredShadingShader.h"

namespace vexa {

namespace {

// Entries of the river and effect programs' own constants: the
// environment's and the effect system's (CPU side only here).
const S_SHADER_PARAMETER_DESC kRiverOwnDescs[] = {{"vRiver00", 0, kParamFloat4, 0}, {"vRiver01", 0, kParamFloat4, 0}, {"vRiver02", 0, kParamFloat4, 0}, {"vRiver03", 0, kParamFloat4, 0}, {"vRiver04", 0, kParamFloat4, 0}, {"vRiver05", 0, kParamFloat4, 0}, {"vRiver06", 0, kParamFloat4, 0}, {"vRiver07", 0, kParamFloat4, 0}, {"vRiver08", 0, kParamFloat4, 0}, {"vRiver09", 0, kParamFloat4, 0}, {"vRiver10", 0, kParamFloat4, 0}, {"vRiver11", 0, kParamFloat4, 0}, {"vRiver12", 0, kParamFloat4, 0}, {"vRiver13", 0, kParamFloat4, 0}, {"vRiver14", 0, kParamFloat4, 0}, {"vRiver15", 0, kParamFloat4, 0}, {"vRiver16", 0, kParamFloat4, 0}, {"vRiver17", 0, kParamFloat4, 0}, {"vRiver18", 0, kParamFloat4, 0}, {"vRiver19", 0, kParamFloat4, 0}, {"vRiver20", 0, kParamFloat4, 0}, {"vRiver21", 0, kParamFloat4, 0}, {"vRiver22", 0, kParamFloat4, 0}, {"vRiver23", 0, kParamFloat4, 0}, {"vRiver24", 0, kParamFloat4, 0}, {"vRiver25", 0, kParamFloat4, 0}, {"vRiver26", 0, kParamFloat4, 0}, {"vRiver27", 0, kParamFloat4, 0}, {"vRiver28", 0, kParamFloat4, 0}, {"vRiver29", 0, kParamFloat4, 0}, {"vRiver30", 0, kParamFloat4, 0}, {"vRiver31", 0, kParamFloat4, 0}, {"vRiver32", 0, kParamFloat4, 0}, {"vRiver33", 0, kParamFloat4, 0}};
const S_SHADER_PARAMETER_DESC kEffectOwnDescs[] = {{"vEffect00", 0, kParamFloat4, 0}, {"vEffect01", 0, kParamFloat4, 0}, {"vEffect02", 0, kParamFloat4, 0}, {"vEffect03", 0, kParamFloat4, 0}, {"vEffect04", 0, kParamFloat4, 0}, {"vEffect05", 0, kParamFloat4, 0}, {"vEffect06", 0, kParamFloat4, 0}, {"vEffect07", 0, kParamFloat4, 0}, {"vEffect08", 0, kParamFloat4, 0}, {"vEffect09", 0, kParamFloat4, 0}, {"vEffect10", 0, kParamFloat4, 0}, {"vEffect11", 0, kParamFloat4, 0}, {"vEffect12", 0, kParamFloat4, 0}, {"vEffect13", 0, kParamFloat4, 0}, {"vEffect14", 0, kParamFloat4, 0}, {"vEffect15", 0, kParamFloat4, 0}, {"vEffect16", 0, kParamFloat4, 0}, {"vEffect17", 0, kParamFloat4, 0}, {"vEffect18", 0, kParamFloat4, 0}, {"vEffect19", 0, kParamFloat4, 0}, {"vEffect20", 0, kParamFloat4, 0}, {"vEffect21", 0, kParamFloat4, 0}};
static_assert(sizeof(kRiverOwnDescs) / sizeof(kRiverOwnDescs[0]) == CDX11RiverShader::kOwnParameterCount);
static_assert(sizeof(kEffectOwnDescs) / sizeof(kEffectOwnDescs[0]) == CVEXAEffectShader::kOwnParameterCount);

// The physically based block (the standard shader's ambient entries) on
// top of `below`.
S_SHADER_PARAMETER_BLOCK environmentBasesAmbientOn(const S_SHADER_PARAMETER_BLOCK* below) {
    const S_SHADER_PARAMETER_BLOCK* ambient = CPhysicallyBasedStandardShader::GetAmbientParameterTable();
    S_SHADER_PARAMETER_BLOCK b;
    b.Link(below, ambient->descriptors, ambient->count);
    return b;
}

}  // namespace

const S_SHADER_PARAMETER_BLOCK* CDX11RiverShader::OwnParameters() {
    static const S_SHADER_PARAMETER_BLOCK block = [] {
        S_SHADER_PARAMETER_BLOCK b;
        b.Link(nullptr, kRiverOwnDescs, kOwnParameterCount);
        return b;
    }();
    return &block;
}

const S_SHADER_PARAMETER_BLOCK* CPhysicallyBasedRiverShader::OwnParameters() {
    static const S_SHADER_PARAMETER_BLOCK block = environmentBasesAmbientOn(CDX11RiverShader::OwnParameters());
    return &block;
}

const S_SHADER_PARAMETER_BLOCK* CPhysicallyBasedGrassShader::OwnParameters() {
    return CPhysicallyBasedStandardShader::GetAmbientParameterTable();
}

const S_SHADER_PARAMETER_BLOCK* CVEXAEffectShader::OwnParameters() {
    static const S_SHADER_PARAMETER_BLOCK block = [] {
        S_SHADER_PARAMETER_BLOCK b;
        b.Link(nullptr, kEffectOwnDescs, kOwnParameterCount);
        return b;
    }();
    return &block;
}

const S_SHADER_PARAMETER_BLOCK* CVEXAPhysicallyBasedEffectShader::OwnParameters() {
    static const S_SHADER_PARAMETER_BLOCK block = environmentBasesAmbientOn(CVEXAEffectShader::OwnParameters());
    return &block;
}

}  // namespace vexa
