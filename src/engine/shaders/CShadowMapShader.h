#pragma once
// The shader that draws casters into a shadow mapper's targets. It holds
// the mapper it renders for (the ShadowBias accessory works on it) and is
// made with the mapper's own parameter set as its last shared set, so the
// casters see the mapper's bias and light values.
#include <cstdint>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderDecorator.h"

namespace vexa {

class CShadowMapper;

class CShadowMapShader : public CShader {
public:
    explicit CShadowMapShader(CShaderContext* context) : CShader(context) { flags |= 0x2; }
    ~CShadowMapShader() override;

    // Keeps `mapper` with a reference (the new one taken before the old one
    // goes).
    void SetShadowMapper(CShadowMapper* mapper);
    CShadowMapper* ShadowMapper() const { return shadowMapper; }

    // Kept first: the mapper the shader renders for.
    CShadowMapper* shadowMapper = nullptr;
};

namespace ShadowMapShaders {
// Decorated creation of a shadow-map shader class T: the mapper's own set
// goes after the caller's shared sets and the new shader keeps the mapper.
// Null without a mapper or when the creation fails (the program is given
// up in every case).
template <class T>
CShader* Create(S_SHADER_CREATION args, CShadowMapper* mapper);
CShaderParameterSet* MapperSet(CShadowMapper* mapper);
bool AppendSet(S_SHADER_CREATION* args, CShaderParameterSet* set, CShaderParameterSet** storage,
               std::uint32_t capacity);
void ReleaseProgram(S_SHADER_CREATION& args);

template <class T>
CShader* Create(S_SHADER_CREATION args, CShadowMapper* mapper) {
    CShaderParameterSet* sets[8] = {};
    if (!mapper || !AppendSet(&args, MapperSet(mapper), sets, 8)) {
        ReleaseProgram(args);
        return nullptr;
    }
    CShader* shader = CShaderDecorator<T>::CreateFromProgram(args);
    if (shader) static_cast<CShadowMapShader*>(static_cast<T*>(shader))->SetShadowMapper(mapper);
    return shader;
}
}  // namespace ShadowMapShaders

}  // namespace vexa
