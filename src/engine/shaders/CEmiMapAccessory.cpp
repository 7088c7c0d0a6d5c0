#include "engine/shaders/CEmiMapAccessory.h"

#include <new>

#include "engine/core/CResource.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/math/MathUtil.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

const S_SHADER_PARAMETER_DESC kEmiMapParameters[] = {
    {"emScl", ShaderClass::kPS, kParamFloat, 0}, {"emFrq", 0, kParamFloat, 0},  {"emRange", 0, kParamFloat2, 0},
    {"emStart", 0, kParamFloat, 0},              {"emGScl", 0, kParamFloat, 0},
};

// The stage and first slot of the extra binding.
constexpr std::uint32_t kEmiExtraStage = 4, kEmiExtraBase = 16;

void emiBindExtra(CShader* shader, std::int32_t slot, std::uint64_t value) {
    CDisplayList* list = shader && shader->context ? shader->context->List() : nullptr;
    if (!list || slot < 0) return;
    list->SetTexture(kEmiExtraStage, kEmiExtraBase + std::uint32_t(slot), reinterpret_cast<const CTextureBody*>(value));
}

}  // namespace

CEmiMapAccessory::~CEmiMapAccessory() { ShaderClass::Hold<CResource>(texture, nullptr); }

const S_SHADER_PARAMETER_BLOCK* CEmiMapAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kEmiMapParameters, kCount);
    return &block;
}

bool CEmiMapAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return true;
    const float range[2] = {1.0f, 1.0f};
    const std::uint32_t b = block.baseIndex;
    CShaderParameterSet::SetFloat(set, b + kScale, 1.0f);
    CShaderParameterSet::SetFloat(set, b + kFrequency, 1.0f);
    CShaderParameterSet::SetFloat2(set, b + kRange, range);
    CShaderParameterSet::SetFloat(set, b + kStart, 0.0f);
    CShaderParameterSet::SetFloat(set, b + kGlobalScale, 1.0f);
    return true;
}

bool CEmiMapAccessory::Begin(CShader* shader) {
    emiBindExtra(shader, extraSlot, textureValue);
    return true;
}

void CEmiMapAccessory::End(CShader* shader) { emiBindExtra(shader, extraSlot, 0); }

float CEmiMapAccessory::PulseValue(float lo, float hi, float frequency, float start, const float timer[4]) {
    if (lo == hi) return lo;
    using ShaderClass::Frac;
    const float phase = Frac(frequency * timer[0] + Frac(timer[2] * timer[1] * frequency) + start);
    const float w = (MathUtil::fastCos(6.2831855f * phase) + 1.0f) * 0.5f;
    return (1.0f - w) * lo + w * hi;
}

void CEmiMapAccessory::CommitChanges(CShader* shader) {
    if (!shader) return;
    if (CShaderParameterSet* set = shader->parameterSet) {
        const std::uint32_t b = block.baseIndex;
        const float* range = ShaderClass::Floats(set, b + kRange);
        float timer[4];
        ShaderClass::Timer(shader->context, timer);
        const float value = PulseValue(range[0], range[1], ShaderClass::Floats(set, b + kFrequency)[0],
                                       ShaderClass::Floats(set, b + kStart)[0], timer);
        CShaderParameterSet::SetFloat(set, b + kScale, value * ShaderClass::Floats(set, b + kGlobalScale)[0]);
    }
    ShaderClass::PutTextureOfKind(shader, kEmissiveKind, textureValue);
}

void CEmiMapAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* held, CShader*) {
    if (kind != kEmissiveKind) return;
    ShaderClass::Hold(texture, held);
    textureValue = value;
}

CShaderAccessory* CEmiMapAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                     CShaderProgram*) {
    if (!memory) return nullptr;
    auto* a = new (memory) CEmiMapAccessory();
    const S_SHADER_PROGRAM_PROPERTY* extra = CShaderPropertyTable::Find(desc, "AutoHDRScaleExposureExtraSampler");
    a->extraSlot = extra ? std::int32_t(extra->value) : -1;
    return a;
}

void CEmiMapAccessoryCreator::Register() { static CEmiMapAccessoryCreator creator; }

}  // namespace vexa
