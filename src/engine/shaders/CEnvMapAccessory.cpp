#include "engine/shaders/CEnvMapAccessory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using ShaderClass::kPS;
using ShaderClass::kVS;

const S_SHADER_PARAMETER_DESC kEnvParameters[] = {
    {"cRl", kVS | kPS, kParamFloat4, 0},     {"cF0", kVS | kPS, kParamFloat4, 0}, {"cRefr", kVS | kPS, kParamFloat4, 0},
    {"rRefIdx", kVS | kPS, kParamFloat4, 0}, {"cRefIdx", 0, kParamFloat4, 0},     {"cRefl", 0, kParamFloat4, 0},
    {"cScl", kPS, kParamFloat3, 0},
};
const S_SHADER_PARAMETER_DESC kEnvDropParameters[] = {
    {"clDropAlpha", kVS | kPS, kParamFloat4, 0},
    {"clDropOpaque", kVS | kPS, kParamFloat4, 0},
};
const S_SHADER_PARAMETER_DESC kEnvTransformParameters[] = {{"mW2E", kVS | kPS, kParamFloat4, 3}};

// The user property of an environment texture that carries its scale.
constexpr std::uint32_t kEnvScaleProperty = 0;

const S_SHADER_PROGRAM_PROPERTY* envFind(const S_SHADER_ACCESSORY_DESC* desc, const char* name) {
    return CShaderPropertyTable::Find(desc, name);
}

}  // namespace

CEnvMapAccessory::~CEnvMapAccessory() { ShaderClass::Hold<CResource>(texture, nullptr); }

const S_SHADER_PARAMETER_BLOCK* CEnvMapAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kEnvParameters, kCount);
    const S_SHADER_PARAMETER_BLOCK* top = &block;
    if (waterDrop) {
        dropBlock.Link(top, kEnvDropParameters, 2);
        top = &dropBlock;
    }
    if (transform) {
        transformBlock.Link(top, kEnvTransformParameters, 1);
        top = &transformBlock;
    }
    return top;
}

bool CEnvMapAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return true;
    using PSet = CShaderParameterSet;
    const std::uint32_t b = block.baseIndex;
    const float index[4] = {1.4f, 1.4f, 1.4f, 1.0f}, one[4] = {1, 1, 1, 1};
    if (waterDrop) {
        std::fill(dropAlpha, dropAlpha + 4, 1.0f);
        std::fill(dropOpaque, dropOpaque + 4, 1.0f);
    }
    PSet::SetFloat4(set, b + kReflection, index);
    PSet::SetFloat4(set, b + kRefraction, one);
    PSet::SetFloat4(set, b + kIndex, index);
    PSet::SetFloat4(set, b + kReflectionInput, one);
    PSet::SetFloat3(set, b + kScale, one);
    if (waterDrop) {
        PSet::SetFloat4(set, dropBlock.baseIndex, dropAlpha);
        PSet::SetFloat4(set, dropBlock.baseIndex + 1, dropOpaque);
    }
    if (transform) {
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(worldToEnvironment, kIdentity, sizeof kIdentity);
        PSet::SetBlock(set, transformBlock.baseIndex, worldToEnvironment, 64);
    }
    return true;
}

void CEnvMapAccessory::Fresnel(const float n[4], bool old, float out[4]) {
    if (n[3] != 1.0f) {
        float f = (n[3] - 1.0f) / (n[3] + 1.0f);
        if (!old) f *= f;
        out[0] = out[1] = out[2] = f;
        out[3] = 1.0f / n[3];
        return;
    }
    for (int c = 0; c < 3; ++c) {
        float f = (n[c] - 1.0f) * (1.0f / (n[c] + 1.0f));
        if (!old) f *= f;
        out[c] = f;
    }
    out[3] = 3.0f / (n[0] + n[1] + n[2]);
}

void CEnvMapAccessory::CommitChanges(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return;
    using PSet = CShaderParameterSet;
    const std::uint32_t b = block.baseIndex;
    // 1. Fresnel from the refractive index, only when the index changed.
    if (ShaderClass::IsUsed(set, b + kFresnel) && ShaderClass::IsDirty(set, b + kIndex)) {
        const float* n = ShaderClass::Floats(set, b + kIndex);
        float f0[4];
        Fresnel(n, oldFresnel != 0, f0);
        PSet::SetFloat4(set, b + kFresnel, f0);
        if (ShaderClass::IsUsed(set, b + kReciprocalIndex)) {
            const float reciprocal[4] = {1.0f / n[0], 1.0f / n[1], 1.0f / n[2], f0[3]};
            PSet::SetFloat4(set, b + kReciprocalIndex, reciprocal);
        }
    }
    // 2. The material's own kind-6 texture wins over the accessory's; the
    //    last such entry counts.
    std::uint64_t value = 0;
    bool fromMaterial = false;
    const S_MATERIAL_DESCRIPTION& m = shader->material;
    const S_MATERIAL_TEXTURE_SET* textures = shader->textureSet;
    if (textures) {
        const std::uint32_t total = std::min<std::uint32_t>(m.totalCount, 15);
        for (std::uint32_t k = m.textureCount; k < total; ++k) {
            if (m.entries[k].kind != kEnvironmentKind) continue;
            fromMaterial = true;
            value = textures->textures && m.entries[k].texture < textures->count ? textures->textures[m.entries[k].texture]
                                                                                 : 0;
        }
    }
    if (!fromMaterial) {
        value = textureValue;
        ShaderClass::PutTextureOfKind(shader, kEnvironmentKind, value);
    }
    if (!value) return;
    // 3. The texture's scale: user property 0, {flags, scale}, bit 0 set.
    float scale = 1.0f;
    if (const auto* t = dynamic_cast<const CTexture*>(texture); t && !fromMaterial) {
        std::uint32_t size = 0;
        if (const auto* p = static_cast<const std::uint8_t*>(t->FindUserProperty(kEnvScaleProperty, &size));
            p && size >= 8) {
            std::uint32_t flags;
            std::memcpy(&flags, p, 4);
            if (flags & 1) std::memcpy(&scale, p + 4, 4);
        }
    }
    const float* refl = ShaderClass::Floats(set, b + kReflectionInput);
    const float* scl = ShaderClass::Floats(set, b + kScale);
    const float rl[4] = {refl[0] * scl[0], refl[1] * scl[1], refl[2] * scl[2], scale};
    PSet::SetFloat4(set, b + kReflection, rl);
    if (!waterDrop) return;
    // The drop colours are set again from what they hold.
    for (std::uint32_t i = 0; i < 2; ++i) {
        const std::uint32_t index = dropBlock.baseIndex + i;
        if (!ShaderClass::IsUsed(set, index)) continue;
        float v[4];
        std::memcpy(v, ShaderClass::Floats(set, index), sizeof v);
        PSet::SetFloat4(set, index, v);
    }
}

void CEnvMapAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* held, CShader*) {
    if (kind != kEnvironmentKind) return;
    ShaderClass::Hold(texture, held);
    textureValue = value;
}

std::uint32_t CEnvMapAccessoryCreator::GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) {
    const S_SHADER_PROGRAM_PROPERTY* t = envFind(desc, "Transform");
    return (waterDrop_ ? 9 : 7) + (t && t->value != 0 ? 1 : 0);
}

CShaderAccessory* CEnvMapAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                     CShaderProgram*) {
    if (!memory) return nullptr;
    const S_SHADER_PROGRAM_PROPERTY* transform = envFind(desc, "Transform");
    const S_SHADER_PROGRAM_PROPERTY* mapType = envFind(desc, "MapType");
    const S_SHADER_PROGRAM_PROPERTY* reflection = envFind(desc, "Reflection");
    const S_SHADER_PROGRAM_PROPERTY* rgbs = envFind(desc, "RGBS");
    if (!transform || !mapType || !reflection || !rgbs) return nullptr;
    const S_SHADER_PROGRAM_PROPERTY *normal = nullptr, *texCoord = nullptr, *mask = nullptr, *mirror = nullptr,
                                    *compress = nullptr;
    if (waterDrop_) {
        normal = envFind(desc, "Normal");
        texCoord = envFind(desc, "UseNormalTexCoord");
        mask = envFind(desc, "NormalMapEnvMask");
        mirror = envFind(desc, "Mirror");
        compress = envFind(desc, "Compress");
        if (!normal || !texCoord || !mask || !mirror || !compress) return nullptr;
    }
    auto* a = new (memory) CEnvMapAccessory();
    a->transform = transform->value != 0;
    a->mapType = mapType->value;
    a->reflection = reflection->value;
    a->rgbs = rgbs->value != 0;
    const S_SHADER_PROGRAM_PROPERTY* old = envFind(desc, "OldFresnel");
    a->oldFresnel = old && old->value != 0;
    if (waterDrop_) {
        a->waterDrop = 1;
        a->normal = normal->value != 0;
        a->useNormalTexCoord = texCoord->value != 0;
        a->normalMapEnvMask = mask->value != 0;
        a->mirror = mirror->value;
        a->compress = compress->value;
    }
    return a;
}

void CEnvMapAccessoryCreator::Register() {
    static CEnvMapAccessoryCreator envMap("EnvMap", false);
    static CEnvMapAccessoryCreator waterDrop("WaterDrop", true);
}

}  // namespace vexa
