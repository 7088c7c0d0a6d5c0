#include "engine/shaders/CFurLayerShader.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/CFurShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
namespace FurLayerP = furlayerparam;
using ShaderClass::kPS;
using ShaderClass::kVS;

#define BASE_DESCS                                                                                        \
    {"vTF", kVS, kParamFloat3, 0}, {"vOmega", kVS, kParamFloat4, 0}, {"vASp", kVS | kPS, kParamFloat2, 0}, \
        {"FurUV", kPS, kParamFloat, 0}
const S_SHADER_PARAMETER_DESC kFurBaseDescs[] = {BASE_DESCS};
const S_SHADER_PARAMETER_DESC kFurLayerDescs[] = {
    BASE_DESCS,
    {"EndDif", 0, kParamFloat4, 0},      {"EndAmb", 0, kParamFloat4, 0},      {"lLen", 0, kParamFloat, 0},
    {"nLayer", 0, kParamInt, 0},         {"RoC", 0, kParamFloat2, 0},         {"Offset", 0, kParamFloat4, 0},
    {"vOfSc", kVS | kPS, kParamFloat4, 0}, {"curDif", kVS | kPS, kParamFloat4, 0}, {"curSpc", kVS | kPS, kParamFloat4, 0},
    {"curAmb", kVS | kPS, kParamFloat4, 0},
};
#undef BASE_DESCS
const S_SHADER_PARAMETER_BLOCK kFurBaseBlock = {nullptr, 0, 4, kFurBaseDescs};
const S_SHADER_PARAMETER_BLOCK kFurLayerBlock = {nullptr, 0, 14, kFurLayerDescs};

float gFurThreshold = 0.0f;

template <class T>
struct FlagCreator : CShaderAccessoryCreator {
    using CShaderAccessoryCreator::CShaderAccessoryCreator;
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(T); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override {
        if (!memory) return nullptr;
        if constexpr (std::is_same_v<T, CDirAccessory>) {
            const S_SHADER_PROGRAM_PROPERTY* type = CShaderPropertyTable::Find(desc, "Type");
            const S_SHADER_PROGRAM_PROPERTY* base = CShaderPropertyTable::Find(desc, "DrawBase");
            if (!type || !base) return nullptr;
            auto* a = new (memory) CDirAccessory();
            a->typeIs2 = type->value == 2;
            a->drawBase = std::int32_t(base->value) > 0;
            return a;
        } else {
            return new (memory) T();
        }
    }
};

}  // namespace

void FurAccessories::Register() {
    static FlagCreator<CDirAccessory> dir("Dir");
    static FlagCreator<CBlendColorAccessory> blend("BlendColor");
}

CFurRing::~CFurRing() {
    for (CTexture* t : targets)
        if (t) t->Release();
}

// ---- base ----

const S_SHADER_PARAMETER_BLOCK* CFurLayerShaderBase::OwnParameters() { return &kFurBaseBlock; }

void CFurLayerShaderBase::SetOpacityThreshold(float threshold) { gFurThreshold = threshold; }
float CFurLayerShaderBase::GetOpacityThreshold() { return gFurThreshold; }

CFurLayerShaderBase::~CFurLayerShaderBase() { SetRing(nullptr); }

void CFurLayerShaderBase::SetRing(CFurRing* next) {
    if (next == ring) return;
    if (next) next->AddRef();
    if (ring) ring->Release();
    ring = next;
}

bool CFurLayerShaderBase::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    const float tf[3] = {0.0f, -0.4f, 0.0f}, omega[4] = {0, 0, 0, 1};
    PSet::SetFloat3(parameterSet, FurLayerP::vTF, tf);
    PSet::SetFloat4(parameterSet, FurLayerP::vOmega, omega);
    if (const auto* dir = static_cast<const CDirAccessory*>(FindAccessory("Dir"))) {
        if (dir->typeIs2 && dir->drawBase) ringPass = 0, drawBasePass = 1, basePassCount = 2;
        else if (dir->typeIs2) ringPass = 0, basePassCount = 1;
        else if (dir->drawBase) drawBasePass = 0, basePassCount = 1;
        else basePassCount = 0;
    }
    return true;
}

bool CFurLayerShaderBase::PushRingTarget() {
    CDisplayList* list = context ? context->List() : nullptr;
    if (!list || !ring || ring->targets.empty()) return false;
    const std::uint32_t count = std::uint32_t(ring->targets.size());
    // The index always names an entry of the ring.
    ring->current %= count;
    CTexture* current = ring->targets[ring->current];
    if (current && list->TopColor(0) == current->Surface(0)) return true;
    ring->current = ring->current == 0 ? count - 1 : ring->current - 1;
    CTexture* entry = ring->targets[ring->current];
    CRenderSurface* surface = entry ? entry->Surface(0) : nullptr;
    if (!surface || !list->PushColorTargets(&surface, 1, false, 0, 0)) return false;
    ringPushed_ = true;
    return true;
}

bool CFurLayerShaderBase::BeginPass(std::uint32_t pass) {
    if (!CShader::BeginPass(pass)) return false;
    currentLayerPass = std::int32_t(pass);
    if (ringPass >= 0 && std::int32_t(pass) == ringPass) return PushRingTarget();
    return true;
}

void CFurLayerShaderBase::EndPass() {
    if (ringPushed_) {
        if (CDisplayList* list = context ? context->List() : nullptr) list->PopRenderTargets(0);
        ringPushed_ = false;
    }
    CShader::EndPass();
}

void CFurLayerShaderBase::EndPasses() {
    SetRing(nullptr);
    CShader::EndPasses();
}

void CFurLayerShaderBase::CommitChanges() {
    if (ring && ringPass >= 0 && !ring->targets.empty()) {
        UpdateTechnique();
        const bool isRingPass = currentLayerPass == ringPass;
        const bool isBasePass = currentLayerPass >= 0 && std::uint32_t(currentLayerPass) < basePassCount;
        if (isRingPass || !isBasePass) {
            const std::uint32_t step = isRingPass ? 2 : 1;
            // Counted from the ring's first entry, independent of its index.
            CTexture* entry = ring->targets[step % ring->targets.size()];
            pixelTextures[1] = entry ? reinterpret_cast<std::uint64_t>(&entry->body) : 0;
        }
    }
    CShader::CommitChanges();
}

// ---- layers ----

const S_SHADER_PARAMETER_BLOCK* CFurLayerShader::OwnParameters() { return &kFurLayerBlock; }

bool CFurLayerShader::InitializeParameters() {
    if (!CFurLayerShaderBase::InitializeParameters()) return false;
    PSet* p = parameterSet;
    const float endDif[4] = {1, 1, 1, 0}, endAmb[4] = {1, 1, 1, 1}, roc[2] = {0.44f, 0.0f},
                offset[4] = {0.405105f, 0.868689f, 1.0f, 0.4f};
    PSet::SetFloat4(p, FurLayerP::EndDif, endDif);
    PSet::SetFloat4(p, FurLayerP::EndAmb, endAmb);
    PSet::SetFloat(p, FurLayerP::lLen, 1.0f);
    PSet::SetInt(p, FurLayerP::nLayer, 12);
    PSet::SetFloat2(p, FurLayerP::RoC, roc);
    PSet::SetFloat4(p, FurLayerP::Offset, offset);
    blendColourFlag = FindAccessory("BlendColor") != nullptr;
    return true;
}

std::uint32_t CFurLayerShader::GetPassCount() {
    CShader::GetPassCount();
    ShaderClass::ClearDirty(parameterSet, FurLayerP::nLayer);
    return 65535;
}

bool CFurLayerShader::BeginPass(std::uint32_t pass) {
    const std::int64_t layers = ShaderClass::Ints(parameterSet, FurLayerP::nLayer)[0];
    if (std::int64_t(pass) >= layers + std::int64_t(basePassCount)) return false;
    layerPass = pass;
    return CFurLayerShaderBase::BeginPass(std::min(basePassCount, pass));
}

void CFurLayerShader::EndPasses() {
    CDisplayList* list = context ? context->List() : nullptr;
    if (ShaderClass::Ints(parameterSet, FurLayerP::nLayer)[0] > 0 && list) {
        list->SetBlendEnable(0, savedBlend);
        list->SetDepthWrite(savedDepthWrite);
        list->SetStencilWriteMask(savedStencilMask);
    }
    CFurLayerShaderBase::EndPasses();
}

void CFurLayerShader::CommitChanges() {
    PSet* p = parameterSet;
    CDisplayList* list = context ? context->List() : nullptr;
    PSet* material = context ? context->sets[kSlotMaterial] : nullptr;
    if (layerPass == 0) shellCount = ShaderClass::Ints(p, FurLayerP::nLayer)[0];
    if (layerPass == basePassCount && list) {
        const CRenderContext::SFixedStates states = list->fixedStates();
        savedBlend = states.blendEnable[0];
        savedDepthWrite = states.depthWrite;
        savedStencilMask = states.stencilWriteMask;
    }
    if (layerPass >= basePassCount && material) {
        if (list) list->SetBlendEnable(0, true);
        S_FUR_SHELL_DESC d;
        const float* diffuse = ShaderClass::Floats(material, ctxparam::cDiff);
        const float* ambient = ShaderClass::Floats(material, ctxparam::cAmb);
        const float* tip1 = ShaderClass::Floats(p, FurLayerP::EndDif);
        const float* tip2 = ShaderClass::Floats(p, FurLayerP::EndAmb);
        for (int c = 0; c < 4; ++c) d.root[c] = diffuse[c];
        for (int c = 0; c < 3; ++c) d.root[4 + c] = ambient[c];
        for (int c = 0; c < 4; ++c) d.tip[c] = tip1[c] * (blendColourFlag ? blendColour[c] : 1.0f);
        for (int c = 0; c < 3; ++c) d.tip[4 + c] = tip2[c] * (blendColourFlag ? blendColour[c] : 1.0f);
        std::copy(ShaderClass::Floats(p, FurLayerP::Offset), ShaderClass::Floats(p, FurLayerP::Offset) + 4, d.droop);
        d.shellCount = std::uint32_t(std::max(shellCount, 0));
        d.length = ShaderClass::Floats(p, FurLayerP::lLen)[0];
        d.opacityCurve = ShaderClass::Floats(p, FurLayerP::RoC)[0];
        d.secondCurve = ShaderClass::Floats(p, FurLayerP::RoC)[1];
        float r[12];
        ComputeFurShellRecord(r, layerPass, d);
        const float* specular = ShaderClass::Floats(material, ctxparam::cSpec);
        const float curSpc[4] = {r[7] * specular[0], r[7] * specular[1], r[7] * specular[2], specular[3]};
        PSet::SetFloat4(p, FurLayerP::curDif, r);
        PSet::SetFloat4(p, FurLayerP::curAmb, r + 4);
        PSet::SetFloat4(p, FurLayerP::curSpc, curSpc);
        PSet::SetFloat4(p, FurLayerP::vOfSc, r + 8);
        if (gFurThreshold > 0.0f && list) {
            if (r[3] >= gFurThreshold) {
                list->SetDepthWrite(savedDepthWrite);
                list->SetStencilWriteMask(savedStencilMask);
            } else {
                list->SetDepthWrite(false);
                list->SetStencilWriteMask(0);
            }
        }
    }
    CFurLayerShaderBase::CommitChanges();
}

}  // namespace vexa
