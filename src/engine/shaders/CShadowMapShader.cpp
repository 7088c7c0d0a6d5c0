#include "engine/shaders/CShadowMapShader.h"

#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/CShadowMapper.h"

namespace vexa {

CShadowMapShader::~CShadowMapShader() {
    if (shadowMapper) shadowMapper->Release();
    shadowMapper = nullptr;
}

void CShadowMapShader::SetShadowMapper(CShadowMapper* mapper) {
    if (mapper) mapper->AddRef();
    if (shadowMapper) shadowMapper->Release();
    shadowMapper = mapper;
}

namespace ShadowMapShaders {

CShaderParameterSet* MapperSet(CShadowMapper* mapper) { return mapper ? mapper->OwnParameters() : nullptr; }

bool AppendSet(S_SHADER_CREATION* args, CShaderParameterSet* set, CShaderParameterSet** storage,
               std::uint32_t capacity) {
    if (!set || args->extraCount + 1 > capacity) return false;
    for (std::uint32_t i = 0; i < args->extraCount; ++i) storage[i] = args->extraSets[i];
    storage[args->extraCount] = set;
    args->extraSets = storage;
    args->extraCount += 1;
    return true;
}

void ReleaseProgram(S_SHADER_CREATION& args) {
    if (args.program) args.program->Release();
    args.program = nullptr;
}

}  // namespace ShadowMapShaders

}  // namespace vexa
