#include "engine/shader/CPhysicallyBasedShaderBase.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

CPhysicallyBasedMaterial* CPhysicallyBasedMaterial::Create() { return new CPhysicallyBasedMaterial(); }

void CPhysicallyBasedMaterial::Destroy() {
    this->~CPhysicallyBasedMaterial();
    ::operator delete(static_cast<void*>(this));
}

}  // namespace vexa

namespace vexa::PhysicallyBased {

void ReadAmbientMapInfo(const CShaderProgram* program, SState* state) {
    const S_SHADER_ACCESSORY_DESC* group = CShaderPropertyTable::FindGroup(program, "MultiAmbientSpecularMap");
    if (!group) return;
    if (const S_SHADER_PROGRAM_PROPERTY* count = CShaderPropertyTable::Find(group, "Count")) {
        state->mapCount = count->value;
        // Whole groups of four maps; in 64 bits so a huge count cannot wrap
        // to a small one.
        state->mapGroups = static_cast<std::uint32_t>((std::uint64_t{count->value} + 3) / 4);
    }
    if (const S_SHADER_PROGRAM_PROPERTY* branch = CShaderPropertyTable::Find(group, "Branch"))
        state->branch = branch->value != 0;
}

void WriteBlock(CShader* shader, SState* state, const float inverseMip[2], CTexture* const* textures,
                std::uint8_t* dirty) {
    CShaderParameterSet* set = shader->parameterSet;
    const std::uint32_t b = state->blockStart;
    const auto* material = static_cast<const CPhysicallyBasedMaterial*>(state->materialHolder);
    const float scaleX = material ? material->scale[0] : 1.0f;
    const float scaleY = material ? material->scale[1] : 1.0f;
    const float environment[4] = {state->presence * scaleX, state->intensity * scaleY, inverseMip[0], inverseMip[1]};
    CShaderParameterSet::SetFloat4(set, b, environment);
    const float ab[4] = {material ? material->a : 1.0f, material ? 1.0f - material->a : 0.0f,
                         material ? material->b : 1.0f, material ? 1.0f - material->b : 0.0f};
    CShaderParameterSet::SetFloat4(set, b + 1, ab);
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    CShaderParameterSet::SetFloat4(set, b + 4, material ? material->colourC : ones);
    CShaderParameterSet::SetFloat4(set, b + 5, material ? material->colourD : ones);
    if (*dirty & 1) {
        const S_SHADER_PARAMETER_RECORD* r = set && b + 2 < set->parameterCount ? set->record(b + 2) : nullptr;
        if (r && r->source == kSourceBlockDirect) ShaderClass::MarkRows(set, b + 2, state->mapGroups);
        *dirty &= std::uint8_t(~1u);
    }
    if (state->branch) {
        std::int32_t used = 0;
        for (std::uint32_t i = std::min(state->mapCount, kSlots); i > 0; --i)
            if (textures[i - 1]) {
                used = std::int32_t(i);
                break;
            }
        CShaderParameterSet::SetInt(set, b + 3, used);
    }
}

void BindTextures(CShader* shader, const SState& state, CTexture* const* textures) {
    ShaderClass::PutTextureOfKind(shader, kEnvironmentUsage, state.environmentValue);
    const std::uint32_t first = ShaderClass::SlotOfKind(shader, kFirstMapUsage);
    if (first >= 16) return;
    const std::uint32_t n = std::min(state.mapCount, kSlots);
    for (std::uint32_t i = 0; i < n && first + i < 16; ++i) shader->pixelTextures[first + i] = BindingOf(textures[i]);
}

void HoldEnvironment(SState* state, std::uint64_t value, CResource* holder) {
    ShaderClass::Hold(state->environmentHolder, holder);
    state->environmentValue = value;
    state->presence = value != 0 || holder ? 1.0f : 0.0f;
}

std::uint64_t BindingOf(const CTexture* texture) {
    return texture ? reinterpret_cast<std::uint64_t>(&texture->body) : 0;
}

void MipInfo(const CTexture* texture, float out[2]) {
    const std::uint32_t width = texture ? texture->GetWidth() : 0;
    out[0] = texture ? float(texture->GetMipLevels()) - 1.0f : 0.0f;
    out[1] = width ? 1.0f / float(width) : 0.0f;
}

CTexture* TextureOf(CResource* holder) { return dynamic_cast<CTexture*>(holder); }

}  // namespace vexa::PhysicallyBased
