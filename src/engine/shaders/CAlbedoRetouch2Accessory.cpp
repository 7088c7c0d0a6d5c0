#include "engine/shaders/CAlbedoRetouch2Accessory.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"

namespace vexa {

namespace {

constexpr std::uint8_t kAlr2Pixel = 0x2;
const S_SHADER_PARAMETER_DESC kRetouch2Parameters[] = {
    {"alr2HDir", kAlr2Pixel, kParamFloat4, 0},
    {"alr2HAdj", kAlr2Pixel, kParamFloat4, 0},
    {"alr2MAdj", kAlr2Pixel, kParamFloat4, 0},
    {"alr2PkPrm", kAlr2Pixel, kParamFloat4, 0},
};

bool alr2PlacesTexture(std::uint32_t type) { return type >= 4 && type <= 6; }

}  // namespace

void CAlbedoRetouch2Parameter::Reset() {
    direction[0] = 0.0f;
    direction[1] = -1.0f;
    direction[2] = 0.0f;
    value = 0.0f;
    texture = 0;
}

const S_SHADER_PARAMETER_BLOCK* CAlbedoRetouch2Accessory::LinkParameterTable(
    const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kRetouch2Parameters, kCount);
    return &block;
}

bool CAlbedoRetouch2Accessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return false;
    const float up[4] = {0, 1, 0, 0}, zero[4] = {0, 0, 0, 0};
    const std::uint32_t b = block.baseIndex;
    return CShaderParameterSet::SetFloat4(set, b + kDirection, up) &&
           CShaderParameterSet::SetFloat4(set, b + kHighlightAdjust, zero) &&
           CShaderParameterSet::SetFloat4(set, b + kMaskAdjust, zero) &&
           CShaderParameterSet::SetFloat4(set, b + kPacked, zero);
}

void CAlbedoRetouch2Accessory::RegisterTextures(CShader* shader) {
    textureSlot = -1;
    if (!alr2PlacesTexture(highlightType) || !shader || !shader->samplerList) return;
    const std::uint8_t* list = shader->samplerList;
    std::uint16_t n;
    std::memcpy(&n, list, 2);
    auto field = [&](std::uint32_t r, std::uint32_t at) {
        std::uint16_t v;
        std::memcpy(&v, list + 4 + r * ShaderProgramHeader::kSamplerRecordSize + at, 2);
        return v;
    };
    std::int32_t base = -1;
    for (std::uint32_t r = 0; r < n && base < 0; ++r)
        if (field(r, 0) == kBaseKind) base = std::int16_t(field(r, 4));
    if (base < 0) return;
    for (std::uint32_t r = 0; r < n; ++r)
        if (std::int16_t(field(r, 4)) == base + 1) return;  // the next unit is taken
    if (base + 1 < 16) textureSlot = std::int16_t(base + 1);
}

void CAlbedoRetouch2Accessory::CommitChanges(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return;
    const std::uint32_t b = block.baseIndex;
    const CAlbedoRetouch2Parameter* p = CAlbedoRetouch2Parameter::GetDefault();
    if (p) {
        if (highlightType >= 3 && highlightType <= 7) {
            const float direction[4] = {p->direction[0], p->direction[1], p->direction[2], 0.0f};
            CShaderParameterSet::SetFloat4(set, b + kDirection, direction);
        }
        if (alr2PlacesTexture(highlightType) && textureSlot >= 0) shader->pixelTextures[textureSlot] = p->texture;
    }
    if (highlightType == 4 || highlightType == 6) {
        const float* m = set->record(b + kMaskAdjust)->value.f;
        const float c = std::cos(m[2]), s = std::sin(m[2]);
        const float packed[4] = {c * m[0], -s * m[0], s * m[1], c * m[1]};
        CShaderParameterSet::SetFloat4(set, b + kPacked, packed);
    } else if (highlightType == 7) {
        const float packed[4] = {p ? p->value : 0.0f, 0.0f, 0.0f, 0.0f};
        CShaderParameterSet::SetFloat4(set, b + kPacked, packed);
    }
}

CShaderAccessory* CAlbedoRetouch2AccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                             CShaderProgram*) {
    if (!memory) return nullptr;
    auto* a = new (memory) CAlbedoRetouch2Accessory();
    const S_SHADER_PROGRAM_PROPERTY* type = CShaderPropertyTable::Find(desc, "HighlightType");
    a->highlightType = type ? type->value : 0;
    return a;
}

void CAlbedoRetouch2AccessoryCreator::Register() { static CAlbedoRetouch2AccessoryCreator creator; }

}  // namespace vexa
