#include "engine/shaders/IndirectLightAccessories.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/core/CResource.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using ShaderClass::kPS;
using ShaderClass::kVS;

const S_SHADER_PARAMETER_DESC kAoAll[3] = {
    {"fOccScaler", kPS, kParamFloat, 0},
    {"fDiffuseOcclusion", kPS, kParamFloat2, 0},
    {"fOccAlbScl", kPS, kParamFloat, 0},
};
const S_SHADER_PARAMETER_DESC kProbeParameters[] = {
    {"coeffs", kVS | kPS, kParamFloat3, 9},
    {"lpAmbient", kVS | kPS, kParamFloat, 0},
    {"lpIgnoreAlbedo", kVS | kPS, kParamInt, 0},
};

const S_SHADER_PROGRAM_PROPERTY* indFind(const S_SHADER_ACCESSORY_DESC* desc, const char* name) {
    return CShaderPropertyTable::Find(desc, name);
}

template <class T>
class CIndirectCreator : public CShaderAccessoryCreator {
public:
    using CShaderAccessoryCreator::CShaderAccessoryCreator;
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) override {
        if constexpr (std::is_same_v<T, CAmbientOccAccessory>)
            return CAmbientOccAccessory::CountOf(CAmbientOccAccessory::FeatureBits(desc));
        else if constexpr (std::is_same_v<T, CLightProbeAccessory>)
            return CLightProbeAccessory::kCount;
        else
            return 0;
    }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(T); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override {
        if (!memory) return nullptr;
        T* a = new (memory) T();
        if constexpr (std::is_same_v<T, CAmbientOccAccessory>) {
            a->features = CAmbientOccAccessory::FeatureBits(desc);
            a->pack = CAmbientOccAccessory::PackOf(desc);
        }
        return a;
    }
};

}  // namespace

// ---- ambient occlusion ----

std::uint16_t CAmbientOccAccessory::FeatureBits(const S_SHADER_ACCESSORY_DESC* desc) {
    std::uint16_t bits = 0;
    if (const auto* p = indFind(desc, "Scaler"); p && p->value != 0) bits |= kScaler;
    const auto* main = indFind(desc, "DiffuseOcclusionMain");
    const auto* sub = indFind(desc, "DiffuseOcclusionSub");
    if ((main && main->value == 2) || (sub && sub->value == 2)) bits |= kDiffuseOcclusion;
    if (const auto* p = indFind(desc, "ApplyType"); p && p->value == 1) bits |= kAlbedoScale;
    return bits;
}

std::uint16_t CAmbientOccAccessory::PackOf(const S_SHADER_ACCESSORY_DESC* desc) {
    const auto* p = indFind(desc, "Pack");
    return !p || p->value == 0xFFFFFFFFu ? 5 : std::uint16_t(p->value);
}

std::uint32_t CAmbientOccAccessory::CountOf(std::uint16_t bits) {
    return (bits & kScaler ? 1 : 0) + (bits & kDiffuseOcclusion ? 1 : 0) + (bits & kAlbedoScale ? 1 : 0);
}

const S_SHADER_PARAMETER_BLOCK* CAmbientOccAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    std::uint32_t n = 0;
    for (std::uint32_t k = 0; k < 3; ++k)
        if (features >> k & 1) descs[n++] = kAoAll[k];
    if (!n) return previous;
    block.Link(previous, descs, n);
    return &block;
}

bool CAmbientOccAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return true;
    std::uint32_t i = block.baseIndex;
    const float zero[2] = {0, 0};
    if (features & kScaler) CShaderParameterSet::SetFloat(set, i++, 1.0f);
    if (features & kDiffuseOcclusion) CShaderParameterSet::SetFloat2(set, i++, zero);
    if (features & kAlbedoScale) CShaderParameterSet::SetFloat(set, i++, 0.0f);
    return true;
}

// ---- light probe ----

const S_SHADER_PARAMETER_BLOCK* CLightProbeAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kProbeParameters, kCount);
    return &block;
}

bool CLightProbeAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return true;
    CShaderParameterSet::SetBlockDirect(set, block.baseIndex + kCoefficients, coefficients, sizeof coefficients);
    CShaderParameterSet::SetFloat(set, block.baseIndex + kAmbient, ambient);
    return true;
}

void CLightProbeAccessory::SetCoefficients(CShader* shader, const float* source) {
    if (!source) return;
    std::memcpy(coefficients, source, sizeof coefficients);
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    const std::uint32_t i = block.baseIndex + kCoefficients;
    if (!set || i >= set->parameterCount) return;
    S_SHADER_PARAMETER_RECORD* r = set->record(i);
    r->dirtyFirst = 0;
    r->dirtyCount = std::max<std::uint16_t>(r->dirtyCount, 9);
    ShaderClass::MarkDirty(set, i);
}

void CLightProbeAccessory::SetAmbient(CShader* shader, float value) {
    ambient = value;
    if (CShaderParameterSet* set = shader ? shader->parameterSet : nullptr)
        CShaderParameterSet::SetFloat(set, block.baseIndex + kAmbient, value);
}

void CLightProbeAccessory::SetAlbedoUse(CShader* shader, bool use) {
    ignoreAlbedo = use ? 0 : 1;
    if (CShaderParameterSet* set = shader ? shader->parameterSet : nullptr)
        CShaderParameterSet::SetInt(set, block.baseIndex + kIgnoreAlbedo, ignoreAlbedo);
}

// ---- precomputed pixel light ----

CPrecomputedPixelLightAccessory::~CPrecomputedPixelLightAccessory() {
    for (CResource*& t : textures) ShaderClass::Hold<CResource>(t, nullptr);
}

void CPrecomputedPixelLightAccessory::CommitChanges(CShader* shader) {
    if (!shader) return;
    ShaderClass::PutTextureOfKind(shader, kFirstKind, values[0]);
    ShaderClass::PutTextureOfKind(shader, kSecondKind, values[1]);
}

void CPrecomputedPixelLightAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* held,
                                                       CShader*) {
    if (kind != kFirstKind && kind != kSecondKind) return;
    const std::uint32_t pair = kind - kFirstKind;
    ShaderClass::Hold(textures[pair], held);
    values[pair] = value;
}

namespace IndirectLightAccessories {
void RegisterAmbientOcc() { static CIndirectCreator<CAmbientOccAccessory> creator("AmbientOcc"); }
void RegisterLightProbe() { static CIndirectCreator<CLightProbeAccessory> creator("LightProbe"); }
void RegisterPrecomputedPixelLight() {
    static CIndirectCreator<CPrecomputedPixelLightAccessory> creator("PrecomputedPixelLight");
}
}  // namespace IndirectLightAccessories

}  // namespace vexa
