#include "engine/shaders/CGaussianGlowShader.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CResource.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::Word;
using ShaderClass::kPS;
using ShaderClass::kVS;
const S_SHADER_PARAMETER_DESC kGlowDescs[] = {
    {"gbDis", 0, kParamFloat3, 0}, {"gbPix", kVS, kParamFloat2, 0}, {"gbOff", kVS, kParamFloat4, 4},
    {"gbW", kPS, kParamFloat4, 8},  {"vLMOf", kPS, kParamFloat2, 0},
};
const S_SHADER_PARAMETER_BLOCK kGlowBlock = {nullptr, 0, 5, kGlowDescs};
constexpr float kGlowTiny = 0.0011920929f;
// Position x, y, z and texture u, v.
constexpr float kGlowQuad[20] = {-1, 1, 0.5f, 0, 0, 1, 1, 0.5f, 1, 0, -1, -1, 0.5f, 0, 1, 1, -1, 0.5f, 1, 1};
constexpr S_VERTEX_ELEMENT kGlowQuadElements[2] = {{0, 0, 2, 0, 0, 0}, {0, 12, 1, 0, 5, 0}};
constexpr std::uint32_t kGlowStrip = 4;

}  // namespace

void ComputeGlowWeights(float rows[32], const float spreads[3], std::uint32_t taps, float width, bool bilinear) {
    const std::uint32_t n = std::min<std::uint32_t>(taps + 1, 8);
    const float k = width > 0.0f ? 256.0f / width : 0.0f;
    const float largest = std::max({spreads[0], spreads[1], spreads[2]});
    for (std::uint32_t c = 0; c < 4; ++c) {
        const float s = c < 3 ? spreads[c] : largest;
        float w[8] = {1.0f};
        if (std::fabs(s) > kGlowTiny) {
            float sum = 0.0f;
            for (std::uint32_t i = 1; i < n; ++i) {
                const float x = bilinear ? (2.0f * float(i - 1) + 1.5f) * k : float(i) * k;
                w[i] = std::exp(-0.5f * x * x / s);
                sum += w[i];
            }
            const float total = 1.0f + 2.0f * sum;
            if (std::fabs(total) > kGlowTiny)
                for (std::uint32_t i = 0; i < n; ++i) w[i] /= total;
        }
        for (std::uint32_t i = 0; i < 8; ++i) rows[4 * i + c] = i < n ? w[i] : 0.0f;
    }
}

const S_SHADER_PARAMETER_BLOCK* CGaussianGlowShader::OwnParameters() { return &kGlowBlock; }

CGaussianGlowShader::CGaussianGlowShader(CShaderContext* context) : CShader(context) { flags |= kFlagPerRecordPasses; }

CGaussianGlowShader::~CGaussianGlowShader() {
    if (declaration) CResource::LockedRelease(declaration);
    if (quad) quad->Release();
    ShaderClass::Hold(source, nullptr);
    ShaderClass::Hold(temporary, nullptr);
    ShaderClass::Hold(result, nullptr);
}

bool CGaussianGlowShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    PSet* p = parameterSet;
    PSet::SetBlock(p, gbOff, offsets[0], 64);
    PSet::SetBlock(p, gbW, weights, 128);
    bilinear = false;
    cachedWidth = 0;
    const float spread[3] = {25.0f, 5.0f, 0.0f};
    PSet::SetFloat3(p, gbDis, spread);
    if (device && !declaration) declaration = device->GetVertexDeclaration(kGlowQuadElements, 2);
    if (device && !quad) quad = device->CreateVertexBuffer(kGlowQuad, sizeof kGlowQuad, false);
    return declaration && quad;
}

std::uint32_t CGaussianGlowShader::GetTapCount() const { return ShaderClass::KeyWord(this, 0); }
void CGaussianGlowShader::SetTapCount(std::uint32_t n) {
    ShaderClass::SetKeyWord(this, 0, std::clamp<std::uint32_t>(n, 1, 7));
}

void CGaussianGlowShader::SetBilinearTaps(bool on) {
    if (on == bilinear) return;
    bilinear = on;
    ShaderClass::MarkDirty(parameterSet, gbDis);
    cachedWidth = 0;
}

bool CGaussianGlowShader::SetTextures(CTexture* s, CTexture* t, CTexture* r) {
    if (t == s || t == r) return false;
    ShaderClass::Hold(source, s);
    ShaderClass::Hold(temporary, t);
    ShaderClass::Hold(result, r);
    for (CTexture* x : {s, t, r})
        if (x) x->body.sampling = std::uint16_t((x->body.sampling & 0x3F0) | 0x1400);
    if (r) {
        const float half[2] = {0.5f / float(r->GetWidth()), 0.5f / float(r->GetHeight())};
        PSet::SetFloat2(parameterSet, vLMOf, half);
    }
    return true;
}

std::uint32_t CGaussianGlowShader::GetPassCount() {
    if (CDisplayList* list = context ? context->List() : nullptr)
        for (std::uint32_t i = 0; i < 16; ++i) list->SetTexture(4, i, nullptr);
    return 2;
}

void CGaussianGlowShader::SwitchStatesOff() {
    CDisplayList* list = context->List();
    list->SetDepthWrite(false);
    list->SetDepthEnable(false);
    list->SetBlendEnable(0, false);
    list->SetAlphaTestEnable(false);
    list->SetCullMode(1);
    list->SetColorWriteMask(0, true, true, true, true);
}

bool CGaussianGlowShader::BeginPass(std::uint32_t pass) {
    CDisplayList* list = context ? context->List() : nullptr;
    if (pass == 0) {
        CRenderSurface* surface = source ? source->Surface(0) : nullptr;
        if (!list || !surface || !list->PushColorTargets(&surface, 1, true, 15, 0)) return false;
        if (!CShader::BeginPass(0)) {
            list->PopRenderTargets(0);
            return false;
        }
        saved_ = list->fixedStates();
        SwitchStatesOff();
        glowPass = 0;
        return true;
    }
    if (pass == 1 && CShader::BeginPass(3)) {
        glowPass = 1;
        return true;
    }
    return false;
}

void CGaussianGlowShader::RefreshOffsets() {
    if (!source) return;
    const std::uint32_t W = source->GetWidth(), H = source->GetHeight();
    if (W == 0 || H == 0 || (W == cachedWidth && H == cachedHeight)) return;
    cachedWidth = W;
    cachedHeight = H;
    const float pix[2] = {0.5f / float(W), 0.5f / float(H)};
    PSet::SetFloat2(parameterSet, gbPix, pix);
    const std::uint32_t n = GetTapCount() + 1;
    for (int axis = 0; axis < 2; ++axis) {
        const float d = 1.0f / float(axis == 0 ? W : H);
        const float start = bilinear ? d * 1.5f : d, step = bilinear ? 2.0f * d : d;
        std::fill(offsets[axis], offsets[axis] + 16, 0.0f);
        for (std::uint32_t i = 0; i + 2 <= n && i < 8; ++i) offsets[axis][2 * i + axis] = start + float(i) * step;
    }
}

void CGaussianGlowShader::Blur() {
    CDisplayList* list = context->List();
    const std::uint32_t rows = (GetTapCount() + 1) / 2;
    list->SetVertexDeclaration(declaration);
    list->SetVertexBuffer(0, quad, 20, 0);
    CTexture* const from[2] = {source, temporary};
    CTexture* const into[2] = {temporary, result};
    for (std::uint32_t axis = 0; axis < 2; ++axis) {
        CRenderSurface* surface = into[axis] ? into[axis]->Surface(0) : nullptr;
        if (!surface || !from[axis] || !CShader::BeginPass(1 + axis)) continue;
        if (!list->PushColorTargets(&surface, 1, true, 0, 0)) continue;
        pixelTextures[0] = reinterpret_cast<std::uint64_t>(&from[axis]->body);
        const std::uint32_t slot = ShaderClass::SlotOfKind(this, 128);
        if (slot < 16) pixelTextures[slot] = pixelTextures[0];
        RefreshOffsets();
        SwitchStatesOff();
        PSet::SetBlock(parameterSet, gbOff, offsets[axis], 64);
        ShaderClass::MarkRows(parameterSet, gbOff, rows);
        CShader::CommitChanges();
        list->Draw(kGlowStrip, 0, 4);
        list->PopRenderTargets(0);
    }
    PSet::SetBlock(parameterSet, gbOff, offsets[0], 64);
}

void CGaussianGlowShader::EndPass() {
    CDisplayList* list = context ? context->List() : nullptr;
    if (glowPass == 0 && list) {
        list->PopRenderTargets(0);
        Blur();
        list->SetDepthWrite(saved_.depthWrite);
        list->SetDepthEnable(saved_.depthEnable);
        list->SetBlendEnable(0, saved_.blendEnable[0]);
        list->SetAlphaTestEnable(saved_.alphaTestEnable);
        list->SetCullMode(saved_.cullMode);
        list->SetColorWriteMask(0, saved_.colorWrite[0] & 1, saved_.colorWrite[0] & 2, saved_.colorWrite[0] & 4,
                                saved_.alphaWrite[0]);
    }
    glowPass = 2;
    CShader::EndPass();
}

void CGaussianGlowShader::CommitChanges() {
    if (lit_) ShaderClass::VertexKeyStep(this, 4);
    if (program && program->SelectorCount(6) > 1) {
        // Key word 2 follows the material's float switch; the program's
        // default key decides whether the word is left as it stands.
        const bool defaultHas = ShaderClass::Word(program->SelectorEntry(6, 0), 2) == 1;
        if (selector4Value != 0.0) {
            if (!defaultHas) ShaderClass::SetKeyWord(this, 2, 1);
        } else if (!(defaultHas && KeepsInputKeys())) {
            ShaderClass::SetKeyWord(this, 2, 0);
        }
    }
    if (ShaderClass::IsDirty(parameterSet, gbDis)) {
        ComputeGlowWeights(weights, ShaderClass::Floats(parameterSet, gbDis), GetTapCount(),
                           source ? float(source->GetWidth()) : 0.0f, bilinear);
        ShaderClass::ClearDirty(parameterSet, gbDis);
        ShaderClass::MarkRows(parameterSet, gbW, 8);
    }
    if (glowPass == 1 && result) pixelTextures[0] = reinterpret_cast<std::uint64_t>(&result->body);
    CShader::CommitChanges();
}

bool CGaussianGlowShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    if (Word(a, 0) != Word(b, 0) || (Word(a, 1) != 0) != (Word(b, 1) != 0) || !ShaderClass::EqualOrAOne(Word(a, 2), Word(b, 2)))
        return false;
    if (!lit_) return true;
    return Word(a, 3) == Word(b, 3) && (Word(a, 5) != 0) == (Word(b, 5) != 0) && ShaderClass::EqualOrAOne(Word(a, 4), Word(b, 4));
}

}  // namespace vexa
