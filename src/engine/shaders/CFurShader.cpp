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
namespace FurP = furparam;
using ShaderClass::kPS;
using ShaderClass::kVS;

const S_SHADER_PARAMETER_DESC kFurDescs[] = {
    {"furEm", kPS, kParamFloat, 0},     {"furRt", 0, kParamFloat4, 0},    {"furEnd", 0, kParamFloat4, 0},
    {"PoreSc", 0, kParamFloat, 0},     {"PoreIndSR", 0, kParamFloat3, 0}, {"PoreIndT", 0, kParamFloat2, 0},
    {"mIndPore", kPS, kParamFloat3, 2}, {"lLen", 0, kParamFloat, 0},     {"nLayer", 0, kParamInt, 0},
    {"bEqInt", 0, kParamInt, 0},       {"RoC", 0, kParamFloat2, 0},      {"vFur", kVS, kParamFloat2, 0},
};
const S_SHADER_PARAMETER_BLOCK kFurBlock = {nullptr, 0, 12, kFurDescs};

float furCurve(float c) { return std::exp(5.5f * c * std::fabs(c)); }

}  // namespace

void ComputeFurShellRecord(float r[12], std::uint32_t shell, const S_FUR_SHELL_DESC& d) {
    const float t = d.shellCount ? float(shell + 1) / float(d.shellCount) : 0.0f;
    const float opacityT = std::pow(t, furCurve(d.opacityCurve));
    for (int c = 0; c < 3; ++c) {
        r[c] = d.root[c] + (d.tip[c] - d.root[c]) * t;
        r[4 + c] = d.root[4 + c] + (d.tip[4 + c] - d.root[4 + c]) * t;
    }
    r[3] = d.root[3] + (d.tip[3] - d.root[3]) * opacityT;
    r[7] = std::pow(t, furCurve(d.secondCurve));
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
    PSet::SetFloat(p, FurP::furEm, 20.0f / 255.0f);
    const float root[4] = {0, 0, 0, 48.0f / 255.0f}, tip[4] = {1, 1, 1, 1}, sr[3] = {1, 1, 0}, tr[2] = {0, 0},
                roc[2] = {0.44f, 0.0f};
    PSet::SetFloat4(p, FurP::furRt, root);
    PSet::SetFloat4(p, FurP::furEnd, tip);
    PSet::SetFloat(p, FurP::PoreSc, 1.0f);
    PSet::SetFloat3(p, FurP::PoreIndSR, sr);
    PSet::SetFloat2(p, FurP::PoreIndT, tr);
    PSet::SetFloat(p, FurP::lLen, 1.0f);
    PSet::SetInt(p, FurP::nLayer, 12);
    PSet::SetInt(p, FurP::bEqInt, 0);
    PSet::SetFloat2(p, FurP::RoC, roc);
    const float identity[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(identity, identity + 8, poreBlock);
    PSet::SetBlock(p, FurP::mIndPore, poreBlock, 32);
    return true;
}

std::uint32_t CFurShader::GetPassCount() {
    CShader::GetPassCount();
    ShaderClass::ClearDirty(parameterSet, FurP::nLayer);
    return 65535;
}

bool CFurShader::BeginPass(std::uint32_t pass) {
    const std::int32_t layers = ShaderClass::Ints(parameterSet, FurP::nLayer)[0];
    if (std::int64_t(pass) >= std::int64_t(layers) + 1) return false;
    if (!CShader::BeginPass(std::min<std::uint32_t>(pass, 1))) return false;
    shellPass = pass;
    return true;
}

void CFurShader::EndPasses() {
    if (ShaderClass::Ints(parameterSet, FurP::nLayer)[0] > 0) {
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
        savedShellCount = ShaderClass::Ints(p, FurP::nLayer)[0];
        for (std::uint32_t k = 0; k < 3; ++k) {
            const float* c = ShaderClass::Floats(material, k);
            std::copy(c, c + 4, savedColours[k]);
        }
        return;
    }
    const std::int32_t layers = ShaderClass::Ints(p, FurP::nLayer)[0];
    float t = layers ? float(shellPass) / float(layers) : 1.0f;
    if (!ShaderClass::Ints(p, FurP::bEqInt)[0]) t = std::pow(t, 0.6f);
    const float* root = ShaderClass::Floats(p, FurP::furRt);
    const float* tip = ShaderClass::Floats(p, FurP::furEnd);
    const float* roc = ShaderClass::Floats(p, FurP::RoC);
    float colour[4];
    for (int c = 0; c < 3; ++c) colour[c] = root[c] * (1.0f - t) + tip[c] * t;
    const float u = std::pow(t, furCurve(roc[0]));
    colour[3] = root[3] * (1.0f - u) + tip[3] * u;
    PSet::SetFloat4(material, ctxparam::cDiff, colour);
    PSet::SetFloat4(material, ctxparam::cAmb, colour);
    // The fade compounds: each shell scales what the previous one left.
    const float k = 1.0f - std::pow(t, furCurve(roc[1]));
    const float* specular = ShaderClass::Floats(material, ctxparam::cSpec);
    const float faded[4] = {specular[0] * k, specular[1] * k, specular[2] * k, specular[3]};
    PSet::SetFloat4(material, ctxparam::cSpec, faded);
    const float fur[2] = {t * ShaderClass::Floats(p, FurP::lLen)[0], ShaderClass::Floats(p, FurP::PoreSc)[0]};
    PSet::SetFloat2(p, FurP::vFur, fur);
}

void CFurShader::UpdatePoreTransform() {
    if (!IsPoreMapEnabled()) return;
    PSet* p = parameterSet;
    if (ShaderClass::KeyHas(this, 1) && ShaderClass::KeyWord(this, 1) == 0) {
        const float zero[3] = {};
        PSet::SetFloat3(p, FurP::PoreIndSR, zero);
        PSet::SetFloat2(p, FurP::PoreIndT, zero);
    }
    if (!ShaderClass::IsDirty(p, FurP::PoreIndSR) && !ShaderClass::IsDirty(p, FurP::PoreIndT)) return;
    const float* sr = ShaderClass::Floats(p, FurP::PoreIndSR);
    const float* tr = ShaderClass::Floats(p, FurP::PoreIndT);
    const float angle = sr[2] * 0.017453292f;
    const float c = std::cos(angle), s = std::sin(angle);
    const float rows[6] = {c * sr[0], -s * sr[0], tr[0], s * sr[1], c * sr[1], tr[1]};
    std::copy(rows, rows + 6, poreBlock);
    ShaderClass::ClearDirty(p, FurP::PoreIndSR);
    ShaderClass::ClearDirty(p, FurP::PoreIndT);
    ShaderClass::MarkRows(p, FurP::mIndPore, 2);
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
