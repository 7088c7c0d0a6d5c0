#include "engine/shaders/CNoiseShader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::kPS;
using ShaderClass::kVS;
const S_SHADER_PARAMETER_DESC kNoiseDescs[] = {
    {"vSamplingRangeU", kVS, kParamFloat4, 0}, {"vSamplingRangeV", kVS, kParamFloat4, 0},
    {"vSamplingOffset", kPS, kParamFloat4, 0}, {"nOctave", kPS, kParamInt, 4},
    {"vPersistence", kPS, kParamFloat4, 0},    {"vNoiseScale", kPS, kParamFloat4, 0},
};
const S_SHADER_PARAMETER_BLOCK kNoiseBlock = {nullptr, 0, 6, kNoiseDescs};
// Two floats of position.
constexpr S_VERTEX_ELEMENT kNoiseQuadElement[1] = {{0, 0, 1, 0, 0, 0}};
constexpr float kNoiseQuad[8] = {0, 0, 1, 0, 0, 1, 1, 1};
constexpr std::uint32_t kNoiseStrip = 4;

}  // namespace

void BuildNoisePermutation(std::uint32_t seed, std::uint8_t out[256]) {
    for (int i = 0; i < 256; ++i) out[i] = std::uint8_t(i);
    std::uint32_t s = seed;
    for (int i = 0; i < 256; ++i) {
        s = s * 69069u + 1u;
        std::swap(out[i], out[(s >> 16) & 255]);
    }
}

const S_SHADER_PARAMETER_BLOCK* CNoiseShader::OwnParameters() { return &kNoiseBlock; }

CNoiseShader::~CNoiseShader() {
    if (declaration) CResource::LockedRelease(declaration);
    if (quad) quad->Release();
    if (permutation) permutation->Release();
}

bool CNoiseShader::InitializeParameters() {
    if (!CShader::InitializeParameters() || !device) return false;
    declaration = device->GetVertexDeclaration(kNoiseQuadElement, 1);
    quad = device->CreateVertexBuffer(kNoiseQuad, sizeof kNoiseQuad, false);
    return declaration && quad && BuildTexture();
}

bool CNoiseShader::BuildTexture() {
    if (!device) return false;
    if (!permutation) {
        for (std::uint32_t format : {0u, 1u, 33u}) {
            permutation = device->CreateTexture2D(256, 1, 1, format, 0);
            if (permutation) break;
        }
        if (!permutation) return false;
        permutation->body.flags = std::uint16_t((permutation->body.flags | 0x5) & ~0xFC0Au);
    }
    std::uint8_t p[256];
    BuildNoisePermutation(appliedSeed, p);
    void* data = nullptr;
    if (!permutation->Lock(&data, 0, kLockWrite) || !data) return false;
    auto* texels = static_cast<std::uint8_t*>(data);
    for (int i = 0; i < 256; ++i) std::memset(texels + 4 * i, p[i], 4);
    permutation->Unlock(0);
    return true;
}

bool CNoiseShader::BeginDraw() {
    if (!Begin()) return false;
    GetPassCount();
    return BeginPass(0);
}

void CNoiseShader::EndDraw() {
    if (currentPass == 0) EndPass();
    EndPasses();
    End();
}

bool CNoiseShader::Draw(const SNoiseParams& params) {
    if (requestedSeed != appliedSeed) {
        appliedSeed = requestedSeed;
        if (!BuildTexture()) return false;
    }
    std::fill(std::begin(pixelTextures), std::begin(pixelTextures) + 16, kUnsetTexture);
    const std::uint32_t slot = ShaderClass::SlotOfKind(this, 128);
    if (slot < 16 && permutation) pixelTextures[slot] = reinterpret_cast<std::uint64_t>(&permutation->body);
    CDisplayList* list = context ? context->List() : nullptr;
    const CRenderSurface* target = list ? list->TopColor(0) : nullptr;
    const float W = target ? float(target->width()) : 0.0f, H = target ? float(target->height()) : 0.0f;
    float u[4], v[4];
    std::int32_t octaves[4];
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t shift = params.octaves[c] ? params.octaves[c] - 1 : 0;
        const float f = 1.0f / float(std::uint32_t(1) << (shift & 31));
        u[c] = W * f * params.rangeU[c];
        v[c] = H * f * params.rangeV[c];
        octaves[c] = std::int32_t(params.octaves[c]);
    }
    PSet* p = parameterSet;
    PSet::SetFloat4(p, vSamplingRangeU, u);
    PSet::SetFloat4(p, vSamplingRangeV, v);
    PSet::SetFloat4(p, vSamplingOffset, params.offset);
    PSet::SetIntArray(p, nOctave, 0, 4, octaves);
    PSet::SetFloat4(p, vPersistence, params.persistence);
    PSet::SetFloat4(p, vNoiseScale, params.scale);
    CommitChanges();
    if (!list) return true;
    const CRenderContext::SFixedStates saved = list->fixedStates();
    list->SetCullMode(1);
    list->SetDepthWrite(false);
    list->SetBlendEnable(0, false);
    list->SetDepthEnable(false);
    list->SetAlphaTestEnable(false);
    list->SetVertexDeclaration(declaration);
    list->SetVertexBuffer(0, quad, 8, 0);
    list->Draw(kNoiseStrip, 0, 4);
    list->SetCullMode(saved.cullMode);
    list->SetDepthWrite(saved.depthWrite);
    list->SetBlendEnable(0, saved.blendEnable[0]);
    list->SetDepthEnable(saved.depthEnable);
    list->SetAlphaTestEnable(saved.alphaTestEnable);
    return true;
}

bool CNoiseShader::DrawSimple(const SNoiseDesc& desc) {
    SNoiseParams params;
    for (int c = 0; c < 4; ++c) {
        params.octaves[c] = desc.octaves;
        params.persistence[c] = desc.persistence;
        params.rangeU[c] = desc.rangeU;
        params.rangeV[c] = desc.rangeV;
        params.scale[c] = desc.scale;
        params.offset[c] = desc.offset[c];
    }
    return Draw(params);
}

bool CNoiseShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    using ShaderClass::Word;
    const std::uint32_t size = VariantKeySize();
    for (std::uint32_t w = 0; w < 3; ++w)
        if (Word(a, w) != Word(b, w)) return false;
    if (size >= 16 && Word(a, 3) != Word(b, 3)) return false;
    if (size >= 20 && Word(a, 4) != Word(b, 4)) return false;
    return true;
}

}  // namespace vexa
