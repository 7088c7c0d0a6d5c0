#include "framework/shader/QVShadowMapReferenceShader.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/CTexture.h"
#include "engine/shaders/CShadowMapper.h"
#include "engine/shaders/ShaderClassUtil.h"
#include "engine/shaders/ShadowFocus.h"

namespace brisal::ShadowReference {

namespace {
using PSet = vexa::CShaderParameterSet;
// Texture usage of the shadow map.
constexpr std::uint32_t kShadowMapUsage = 33;
constexpr std::uint16_t kComparisonSampling = 0x1400;
constexpr std::uint16_t kComparisonFlag = 8;
const vexa::S_SHADER_PARAMETER_DESC kShadowReferenceDescs[] = {
    {"fOverallShadow", vexa::ShaderClass::kPS, vexa::kParamFloat, 0},
    {"vShadowMapSize", vexa::ShaderClass::kPS, vexa::kParamFloat4, 0},
    {"mShadowMapTex", vexa::ShaderClass::kVS | vexa::ShaderClass::kPS, vexa::kParamMatrix, 0},
    {"nShadowMode", vexa::ShaderClass::kPS, vexa::kParamInt, 0},
};
}  // namespace

void LinkBlock(vexa::S_SHADER_PARAMETER_BLOCK* block, const vexa::S_SHADER_PARAMETER_BLOCK* below) {
    block->Link(below, kShadowReferenceDescs, 4);
}

void SetOverallShadow(vexa::CShader* shader, const SState& state, float value) {
    if (state.handle < 0) return;
    PSet::SetFloat(shader->parameterSet, std::uint32_t(state.handle), std::clamp(value, 0.0f, 1.0f));
}

void SetShadowMap(vexa::CShader* shader, SState* state, vexa::CTexture* texture, vexa::CShadowMapper* source,
                  vexa::CShadowMapper* cascade) {
    state->source = source;
    state->textureState = texture ? &texture->body : nullptr;
    if (texture && state->handle >= 0) {
        const float w = float(texture->body.width), h = float(texture->body.height);
        const float size[4] = {w ? 1.0f / w : 0.0f, h ? 1.0f / h : 0.0f, w, h};
        PSet::SetFloat4(shader->parameterSet, std::uint32_t(state->handle) + 1, size);
    }
    // The cascade mapper's two switches: comparison wanted, or depth-format
    // targets (which are only ever read by comparison).
    state->comparison =
        cascade && (cascade->compareMode || cascade->formatClass == vexa::ShadowTargetFormatClass(78));
}

void SetShadowMode(vexa::CShader* shader, const SState& state, std::uint32_t mode) {
    if (state.handle < 0) return;
    PSet::SetInt(shader->parameterSet, std::uint32_t(state.handle) + 3, std::int32_t(mode));
}

void InitializeParameters(vexa::CShader* shader, SState* state) {
    vexa::CShaderParameterSet* set = shader->parameterSet;
    state->handle = set ? PSet::FindParameter(set->top, "fOverallShadow") : -1;
    if (state->handle >= 0) PSet::SetBlockDirect(set, std::uint32_t(state->handle) + 2, state->matrix, 64);
}

void BeforeBegin(SState* state) {
    if (state->source) {
        const Matrix4 m = vexa::ShadowTextureMatrix(state->source->lightViewProjection);
        std::memcpy(state->matrix, m.m, 64);
    }
    if (state->textureState && state->comparison) {
        vexa::CTextureBody* t = state->textureState;
        t->sampling = std::uint16_t((t->sampling & 0x3FF) | kComparisonSampling);
        t->flags = std::uint16_t(t->flags | kComparisonFlag);
    }
}

void AfterDraw(const SState& state) {
    if (state.textureState) state.textureState->flags = std::uint16_t(state.textureState->flags & ~kComparisonFlag);
}

void Commit(vexa::CShader* shader, const SState& state) {
    vexa::CShaderParameterSet* set = shader->parameterSet;
    if (state.handle >= 0 && set && std::uint32_t(state.handle) + 2 < set->parameterCount &&
        set->record(std::uint32_t(state.handle) + 2)->source == vexa::kSourceBlockDirect)
        vexa::ShaderClass::MarkDirty(set, std::uint32_t(state.handle) + 2);
    if (state.textureState)
        vexa::ShaderClass::PutTextureOfKind(shader, kShadowMapUsage, reinterpret_cast<std::uint64_t>(state.textureState));
}

}  // namespace brisal::ShadowReference
