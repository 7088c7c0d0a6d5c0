#include "engine/shaders/CFurShader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
namespace F = furparam;
constexpr std::uint8_t VS = 1, PS = 2;

const S_SHADER_PARAMETER_DESC kFurDescs[] = {
    {"furEm", PS, kParamFloat, 0},     {"furRt", 0, kParamFloat4, 0},    {"furEnd", 0, kParamFloat4, 0},
    {"PoreSc", 0, kParamFloat, 0},     {"PoreIndSR", 0, kParamFloat3, 0}, {"PoreIndT", 0, kParamFloat2, 0},
    {"mIndPore", PS, kParamFloat3, 2}, {"lLen", 0, kParamFloat, 0},     {"nLayer", 0, kParamInt, 0},
    {"bEqInt", 0, kParamInt, 0},       {"RoC", 0, kParamFloat2, 0},      {"vFur", VS, kParamFloat2, 0},
};
const S_SHADER_PARAMETER_BLOCK kFurBlock = {nullptr, 0, 12, kFurDescs};

float curve(float c) { return std::exp(5.5f * c * std::fabs(c)); }

}  // namespace

void ComputeFurShellRecord(float r[12], std::uint32_t shell, const S_FUR_SHELL_DESC& d) {
    const float t = d.shellCount ? float(shell + 1) / float(d.shellCount) : 0.0f;
    const float opacityT = std::pow(t, curve(d.opacityCurve));
    for (int c = 0; c < 3; ++c) {
        r[c] = d.root[c] + (d.tip[c] - d.root[c]) * t;
        r[4 + c] = d.root[4 + c] + (d.tip[4 + c] - d.root[4 + c]) * t;
    }
    r[3] = d.root[3] + (d.tip[3] - d.root[3]) * opacityT;
    r[7] = std::pow(t, curve(d.secondCurve));
    const float droop = -(d.droop[2] * t * t + d.droop[3] * t) * d.length;
    r[8] = droop * d.droop[0];
    r[9] = droop * d.droop[1];
    r[10] = d.length * t;
    r[11] = std::max(t, 0.00001f);
}

CVertexBuffer* CreateFurLayerBuffer(CGraphicsDevice* device, const S_FUR_SHELL_DESC& desc) {
    if (!device || desc.shellCount == 0) return nullptr;
    std::vector<float> records(std::size_t(desc.shellCount) * 12);
    for (std::uint32_t i = 0; i < desc.shellCount; ++i) ComputeFurShellRecord(&records[12 * std::size_t(i)], i, desc);
    return device->CreateVertexBuffer(records.data(), records.size() * sizeof(float), false);
}

const S_SHADER_PARAMETER_BLOCK* CFurShader::OwnParameters() { return &kFurBlock; }

bool CFurShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    PSet* p = parameterSet;
    PSet::SetFloat(p, F::furEm, 20.0f / 255.0f);
    const float root[4] = {0, 0, 0, 48.0f / 255.0f}, tip[4] = {1, 1, 1, 1}, sr[3] = {1, 1, 0}, tr[2] = {0, 0},
                roc[2] = {0.44f, 0.0f};
    PSet::SetFloat4(p, F::furRt, root);
    PSet::SetFloat4(p, F::furEnd, tip);
    PSet::SetFloat(p, F::PoreSc, 1.0f);
    PSet::SetFloat3(p, F::PoreIndSR, sr);
    PSet::SetFloat2(p, F::PoreIndT, tr);
    PSet::SetFloat(p, F::lLen, 1.0f);
    PSet::SetInt(p, F::nLayer, 12);
    PSet::SetInt(p, F::bEqInt, 0);
    PSet::SetFloat2(p, F::RoC, roc);
    const float identity[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(identity, identity + 8, poreBlock);
    PSet::SetBlock(p, F::mIndPore, poreBlock, 32);
    return true;
}

std::uint32_t CFurShader::GetPassCount() {
    CShader::GetPassCount();
    ShaderClass::ClearDirty(parameterSet, F::nLayer);
    return 65535;
}

bool CFurShader::BeginPass(std::uint32_t pass) {
    const std::int32_t layers = ShaderClass::Ints(parameterSet, F::nLayer)[0];
    if (std::int64_t(pass) >= std::int64_t(layers) + 1) return false;
    if (!CShader::BeginPass(std::min<std::uint32_t>(pass, 1))) return false;
    shellPass = pass;
    return true;
}

void CFurShader::EndPasses() {
    if (ShaderClass::Ints(parameterSet, F::nLayer)[0] > 0) {
        if (CShaderParameterSet* material = context ? context->sets[kSlotMaterial] : nullptr)
            for (std::uint32_t k = 0; k < 3; ++k) PSet::SetFloat4(material, k, savedColours[k]);
    }
    CShader::EndPasses();
}

void CFurShader::UpdateShell() {
    PSet* material = context ? context->sets[kSlotMaterial] : nullptr;
    if (!material) return;
    PSet* p = parameterSet;
    if (shellPass == 0) {
        savedShellCount = ShaderClass::Ints(p, F::nLayer)[0];
        for (std::uint32_t k = 0; k < 3; ++k) {
            const float* c = ShaderClass::Floats(material, k);
            std::copy(c, c + 4, savedColours[k]);
        }
        return;
    }
    const std::int32_t layers = ShaderClass::Ints(p, F::nLayer)[0];
    float t = layers ? float(shellPass) / float(layers) : 1.0f;
    if (!ShaderClass::Ints(p, F::bEqInt)[0]) t = std::pow(t, 0.6f);
    const float* root = ShaderClass::Floats(p, F::furRt);
    const float* tip = ShaderClass::Floats(p, F::furEnd);
    const float* roc = ShaderClass::Floats(p, F::RoC);
    float colour[4];
    for (int c = 0; c < 3; ++c) colour[c] = root[c] * (1.0f - t) + tip[c] * t;
    const float u = std::pow(t, curve(roc[0]));
    colour[3] = root[3] * (1.0f - u) + tip[3] * u;
    PSet::SetFloat4(material, ctxparam::cDiff, colour);
    PSet::SetFloat4(material, ctxparam::cAmb, colour);
    // The fade compounds: each shell scales what the previous one left.
    const float k = 1.0f - std::pow(t, curve(roc[1]));
    const float* spec = ShaderClass::Floats(material, ctxparam::cSpec);
    const float faded[4] = {spec[0] * k, spec[1] * k, spec[2] * k, spec[3]};
    PSet::SetFloat4(material, ctxparam::cSpec, faded);
    const float fur[2] = {t * ShaderClass::Floats(p, F::lLen)[0], ShaderClass::Floats(p, F::PoreSc)[0]};
    PSet::SetFloat2(p, F::vFur, fur);
}

void CFurShader::UpdatePoreTransform() {
    if (!IsPoreMapEnabled()) return;
    PSet* p = parameterSet;
    if (ShaderClass::KeyHas(this, 1) && ShaderClass::KeyWord(this, 1) == 0) {
        const float zero[3] = {};
        PSet::SetFloat3(p, F::PoreIndSR, zero);
        PSet::SetFloat2(p, F::PoreIndT, zero);
    }
    if (!ShaderClass::IsDirty(p, F::PoreIndSR) && !ShaderClass::IsDirty(p, F::PoreIndT)) return;
    const float* sr = ShaderClass::Floats(p, F::PoreIndSR);
    const float* tr = ShaderClass::Floats(p, F::PoreIndT);
    const float angle = sr[2] * 0.017453292f;
    const float c = std::cos(angle), s = std::sin(angle);
    const float rows[6] = {c * sr[0], -s * sr[0], tr[0], s * sr[1], c * sr[1], tr[1]};
    std::copy(rows, rows + 6, poreBlock);
    ShaderClass::ClearDirty(p, F::PoreIndSR);
    ShaderClass::ClearDirty(p, F::PoreIndT);
    ShaderClass::MarkRows(p, F::mIndPore, 2);
}

void CFurShader::CommitChanges() {
    UpdateShell();
    UpdatePoreTransform();
    CShader::CommitChanges();
}

bool CFurShader::IsPoreMapEnabled() const { return ShaderClass::KeyHas(this, 0) && ShaderClass::KeyWord(this, 0) != 0; }

void CFurShader::SetPoreIndexEnabled(bool on) {
    if (ShaderClass::KeyHas(this, 1)) ShaderClass::SetKeyWord(this, 1, on ? 1 : 0);
}

bool CFurShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    using ShaderClass::Word;
    const std::uint32_t words = VariantKeySize() / 4;
    for (std::uint32_t w = 0; w < words; ++w)
        if (w > 0 && Word(a, w) != Word(b, w)) return false;
    // A variant without the pore map cannot serve a request for it.
    if (words >= 1 && Word(a, 0) == 0 && Word(b, 0) != 0) return false;
    return true;
}

}  // namespace vexa
