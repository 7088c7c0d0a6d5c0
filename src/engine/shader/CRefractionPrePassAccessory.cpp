#include "engine/shader/CRefractionPrePassAccessory.h"

#include <new>

#include "engine/graphics/CDisplayList.h"
#include "engine/shader/CShader.h"

namespace vexa {

namespace {

// Kept on the CPU only: the stage mask is empty.
const S_SHADER_PARAMETER_DESC kPrePassParameters[] = {{"fRpAlphaThres", 0, kParamFloat, 0}};

bool gRppPrePassActive = false;

CDisplayList* rppListOf(CShader* shader) { return shader && shader->context ? shader->context->List() : nullptr; }

}  // namespace

void CRefractionPrePassAccessory::SetPrePassActive(bool on) { gRppPrePassActive = on; }
bool CRefractionPrePassAccessory::IsPrePassActive() { return gRppPrePassActive; }

std::uint32_t CRefractionPrePassAccessory::ReferenceOf(float threshold) {
    const float r = threshold * 255.0f;
    if (!(r > 0.0f)) return 0;  // NaN too
    if (r >= 255.0f) return 255;
    return static_cast<std::uint32_t>(r);
}

const S_SHADER_PARAMETER_BLOCK* CRefractionPrePassAccessory::LinkParameterTable(
    const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kPrePassParameters, 1);
    return &block;
}

bool CRefractionPrePassAccessory::InitializeParameters(CShader* shader) {
    if (shader && shader->parameterSet)
        CShaderParameterSet::SetFloat(shader->parameterSet, block.baseIndex, kDefaultThreshold);
    savedReference = 0;
    return true;
}

void CRefractionPrePassAccessory::Apply(CShader* shader) {
    CDisplayList* list = rppListOf(shader);
    if (!list || !shader->parameterSet || block.baseIndex >= shader->parameterSet->parameterCount) return;
    const std::uint32_t r = ReferenceOf(shader->parameterSet->record(block.baseIndex)->value.f[0]);
    const CRenderContext::SFixedStates states = list->fixedStates();
    if (r != states.alphaRef) list->SetAlphaFunc(states.alphaFunc, r);
}

bool CRefractionPrePassAccessory::Begin(CShader* shader) {
    if (!gRppPrePassActive) return true;
    if (CDisplayList* list = rppListOf(shader)) savedReference = list->fixedStates().alphaRef;
    Apply(shader);
    return true;
}

void CRefractionPrePassAccessory::End(CShader* shader) {
    if (!gRppPrePassActive) return;
    CDisplayList* list = rppListOf(shader);
    if (!list) return;
    const CRenderContext::SFixedStates states = list->fixedStates();
    if (states.alphaRef != savedReference) list->SetAlphaFunc(states.alphaFunc, savedReference);
}

void CRefractionPrePassAccessory::CommitChanges(CShader* shader) {
    if (gRppPrePassActive) Apply(shader);
}

CShaderAccessory* CRefractionPrePassAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC*,
                                                                CShaderProgram*) {
    return memory ? new (memory) CRefractionPrePassAccessory() : nullptr;
}

void CRefractionPrePassAccessoryCreator::Register() { static CRefractionPrePassAccessoryCreator creator; }

}  // namespace vexa
