#include "engine/shaders/CParallaxMapAccessory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"

namespace vexa {

namespace {

constexpr std::uint8_t kPlxVertex = 0x1, kPlxPixel = 0x2;
const S_SHADER_PARAMETER_DESC kParallaxParameters[] = {
    {"vPlx", kPlxPixel, kParamFloat2, 0},
    {"nPlxExtraSampleNum", kPlxPixel, kParamInt, 0},
};
const S_SHADER_PARAMETER_DESC kParallaxBlendParameters[] = {
    {"vPlx", kPlxPixel, kParamFloat2, 0},
    {"fBW", kPlxVertex | kPlxPixel, kParamFloat4, 16},
};
constexpr float kPlxDefaultScale[2] = {0.02f, 0.04f};

// Both properties are required; false (nothing read) when one is missing.
bool plxReadRequired(const S_SHADER_ACCESSORY_DESC* desc, std::uint32_t* mirror, std::uint32_t* texCoord) {
    const S_SHADER_PROGRAM_PROPERTY* m = CShaderPropertyTable::Find(desc, "Mirror");
    const S_SHADER_PROGRAM_PROPERTY* t = CShaderPropertyTable::Find(desc, "TexCoord");
    if (!m || !t) return false;
    *mirror = m->value;
    *texCoord = t->value;
    return true;
}

template <class A>
CShaderAccessory* plxConstructWithRequired(void* memory, const S_SHADER_ACCESSORY_DESC* desc) {
    std::uint32_t mirror = 0, texCoord = 0;
    if (!memory || !plxReadRequired(desc, &mirror, &texCoord)) return nullptr;
    A* a = new (memory) A();
    a->mirror = mirror;
    a->texCoord = texCoord;
    return a;
}

}  // namespace

const S_SHADER_PARAMETER_BLOCK* CParallaxMapAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kParallaxParameters, 2);
    return &block;
}

bool CParallaxMapAccessory::InitializeParameters(CShader* shader) {
    if (!shader || !shader->parameterSet) return true;
    CShaderParameterSet::SetFloat2(shader->parameterSet, block.baseIndex, kPlxDefaultScale);
    CShaderParameterSet::SetInt(shader->parameterSet, block.baseIndex + 1, 0);
    return true;
}

const S_SHADER_PARAMETER_BLOCK* CParallaxMapBlendAccessory::LinkParameterTable(
    const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kParallaxBlendParameters, 2);
    return &block;
}

bool CParallaxMapBlendAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return true;
    CShaderParameterSet::SetFloat2(set, block.baseIndex, kPlxDefaultScale);
    const std::uint32_t i = block.baseIndex + 1;
    CShaderParameterSet::SetBlock(set, i, blendWeights, sizeof(blendWeights));
    std::memset(blendWeights, 0, sizeof(blendWeights));
    S_SHADER_PARAMETER_RECORD* r = set->record(i);
    const std::uint32_t end = (set->dirtyMask >> i & 1) ? std::max<std::uint32_t>(r->dirtyFirst + r->dirtyCount, 16) : 16;
    r->dirtyFirst = 0;
    r->dirtyCount = static_cast<std::uint16_t>(end);
    set->dirtyMask |= std::uint64_t(1) << i;
    if (r->source == kSourceBlock && r->value.storage.data && r->value.storage.data != blendWeights)
        std::memcpy(r->value.storage.data, blendWeights, std::min<std::uint32_t>(r->value.storage.size, 256));
    return true;
}

void CParallaxMapBlendAccessory::CommitChanges(CShader* shader) {
    if (!shader) return;
    const CShaderTextureKindTable::Entry* e = shader->textureKinds.Primary(kNormalKind);
    const std::uint32_t j = e ? e->textureUnit : CShaderTextureKindTable::kNoTexture;
    if (j < 1 || j > 15) return;
    const S_MATERIAL_DESCRIPTION& d = shader->material;
    const std::uint32_t total = std::min<std::uint32_t>(d.totalCount, 15);
    std::uint32_t found = 0;
    for (std::uint32_t k = d.textureCount; k < total && found < 2; ++k) {
        if (d.entries[k].kind != kNormalKind) continue;
        const std::uint32_t index = d.entries[k].texture;
        const S_MATERIAL_TEXTURE_SET* set = shader->textureSet;
        const std::uint64_t value = set && set->textures && index < set->count ? set->textures[index] : 0;
        shader->pixelTextures[j - 1 + found] = value;
        ++found;
    }
}

CShaderAccessory* CParallaxMapAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                          CShaderProgram*) {
    return plxConstructWithRequired<CParallaxMapAccessory>(memory, desc);
}
void CParallaxMapAccessoryCreator::Register() { static CParallaxMapAccessoryCreator creator; }

CShaderAccessory* CParallaxMapBlendAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                               CShaderProgram*) {
    return plxConstructWithRequired<CParallaxMapBlendAccessory>(memory, desc);
}
void CParallaxMapBlendAccessoryCreator::Register() { static CParallaxMapBlendAccessoryCreator creator; }

}  // namespace vexa
