#include "framework/shader/QVUnderWaterOptionShader.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace brisal::UnderWaterOption {

namespace {
using PSet = vexa::CShaderParameterSet;
const vexa::S_SHADER_PARAMETER_DESC kUnderWaterDescs[] = {
    {"vTransparencyParam0", vexa::ShaderClass::kPS, vexa::kParamFloat3, 0},
    {"vTransparencyParam1", vexa::ShaderClass::kPS, vexa::kParamFloat3, 0},
};
}  // namespace

void LinkBlock(vexa::S_SHADER_PARAMETER_BLOCK* block, const vexa::S_SHADER_PARAMETER_BLOCK* below) {
    block->Link(below, kUnderWaterDescs, 2);
}

void FindHandles(const vexa::CShader* shader, std::int32_t handles[2]) {
    const vexa::CShaderParameterSet* set = shader->parameterSet;
    handles[0] = set ? PSet::FindParameter(set->top, "vTransparencyParam0") : -1;
    handles[1] = set ? PSet::FindParameter(set->top, "vTransparencyParam1") : -1;
}

void Apply(vexa::CShader* shader, const std::int32_t handles[2], std::uint32_t word,
           const QVUnderWaterTransparency* record, const char* function) {
    if (handles[0] < 0 || handles[1] < 0 || !record) return;
    const bool on = record->enabled != 0;
    float d[3];
    for (int k = 0; k < 3; ++k) d[k] = on ? std::max(0.1f, record->t[k]) : -1.0f;
    const float p0[3] = {8.0f * d[0], 8.0f * d[1], 8.0f * d[2]};
    const float p1[3] = {-1.0f / d[0], -1.0f / d[1], -1.0f / d[2]};
    PSet::SetFloat3(shader->parameterSet, std::uint32_t(handles[0]), p0);
    PSet::SetFloat3(shader->parameterSet, std::uint32_t(handles[1]), p1);
    if (!shader->requestedKey || shader->VariantKeySize() == 0) {
        vexa::ReportAssertion("include/framework/QVUnderWaterOptionShader", 127, function);
        return;
    }
    vexa::ShaderClass::SetKeyWord(shader, word, on ? 1 : 0);
}

bool SameWord(const vexa::CShader* shader, const std::uint8_t* a, const std::uint8_t* b, std::uint32_t w) {
    if (!vexa::ShaderClass::KeyHas(shader, w)) return true;
    return vexa::ShaderClass::Word(a, w) == vexa::ShaderClass::Word(b, w);
}

}  // namespace brisal::UnderWaterOption
