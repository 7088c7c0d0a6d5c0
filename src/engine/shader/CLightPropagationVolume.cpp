#include "engine/shader/CLightPropagationVolume.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/core/SystemLock.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"

namespace vexa {

namespace {

constexpr std::uint8_t kLpvLpvStages = 0x23;  // vertex, pixel, compute
const S_SHADER_PARAMETER_DESC kLpvParameters[] = {
    {"mTrsW2LPV", kLpvLpvStages, kParamMatrix, 4},   {"mTrsW2LPVSR", kLpvLpvStages, kParamMatrix, 4},
    {"nLPV3DWidth", kLpvLpvStages, kParamInt, 0},    {"nLPV3DHeight", kLpvLpvStages, kParamInt, 0},
    {"nLPV3DDepth", kLpvLpvStages, kParamInt, 0},    {"fDiffuseScale", kLpvLpvStages, kParamFloat, 0},
    {"bUseDiffuseInterreflection", kLpvLpvStages, kParamBool, 0},
    {"nNumCascadeLevels", kLpvLpvStages, kParamInt, 0},
    {"fSHBlendRegion", kLpvLpvStages, kParamFloat4, 0},
    {"vAmdLerpParam", kLpvLpvStages, kParamFloat3, 0},
    {"bViewGIOnly", kLpvLpvStages, kParamBool, 0},   {"fNormalDir", kLpvLpvStages, kParamFloat, 0},
};
constexpr float kLpvInversePi = 0.31830987f;

const S_SHADER_PARAMETER_BLOCK* lpvLpvBlock() {
    static const S_SHADER_PARAMETER_BLOCK block = [] {
        S_SHADER_PARAMETER_BLOCK b;
        b.Link(nullptr, kLpvParameters, 12);
        return b;
    }();
    return &block;
}

CShaderParameterSet* gLpvSharedSet = nullptr;

float lpvClampRegion(float v) { return std::clamp(v, CLightPropagationVolumeSettings::kEpsilon, 1.0f); }

void lpvIdentity(float m[16]) {
    std::memset(m, 0, 64);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// The block is the settings' own: the set only gets told which rows to send.
void lpvMarkBlock(CShaderParameterSet* set, std::uint32_t i, const void* data) {
    S_SHADER_PARAMETER_RECORD* r = set->record(i);
    if (r->source != kSourceBlock || r->value.storage.data != data) return;
    const std::uint32_t end = std::max<std::uint32_t>(r->dirtyFirst + r->dirtyCount, 4);
    if (!(set->dirtyMask & (std::uint64_t(1) << i))) {
        r->dirtyFirst = 0;
        r->dirtyCount = 4;
    } else {
        r->dirtyFirst = 0;
        r->dirtyCount = static_cast<std::uint16_t>(end);
    }
    set->dirtyMask |= std::uint64_t(1) << i;
}

}  // namespace

CShaderParameterSet* CLightPropagationVolumeSettings::SharedSet(IMemoryAllocator* allocator) {
    CSystemLockGuard lock(SystemLockKind::Heap);
    if (!gLpvSharedSet) gLpvSharedSet = CShaderParameterSet::Create(allocator, lpvLpvBlock(), 0);
    return gLpvSharedSet;
}

CLightPropagationVolumeSettings* CLightPropagationVolumeSettings::Create(IMemoryAllocator* from) {
    CLightPropagationVolumeSettings* settings = CFeatureParameter::Create(from);
    if (settings && !settings->Initialize(settings->allocator)) {
        settings->Release();
        return nullptr;
    }
    return settings;
}

bool CLightPropagationVolumeSettings::Initialize(IMemoryAllocator* from) {
    allocator = from;
    CShaderParameterSet* set = SharedSet(from);
    if (!set) return false;
    for (int c = 0; c < 4; ++c) {
        lpvIdentity(worldToVolume[c]);
        lpvIdentity(secondMatrices[c]);
    }
    CShaderParameterSet::SetBlock(set, 0, worldToVolume, sizeof(worldToVolume));
    CShaderParameterSet::SetBlock(set, 1, secondMatrices, sizeof(secondMatrices));
    SetTexture(&textureA, nullptr);
    SetTexture(&textureB, nullptr);
    volumeValue = 0;
    width = height = depth = 0;
    diffuseScale = 1.0f;
    interreflection = viewGIOnly = computeBinding = 0;
    cascadeLevels = 0;
    std::fill(shBlendRegion, shBlendRegion + 4, 0.3f);
    std::fill(lerpParameters, lerpParameters + 3, 0.0f);
    normalDirection = -1.0f;
    CShaderParameterSet::SetInt(set, 2, 0);
    CShaderParameterSet::SetInt(set, 3, 0);
    CShaderParameterSet::SetInt(set, 4, 0);
    CShaderParameterSet::SetFloat(set, 5, 1.0f);
    CShaderParameterSet::SetValue(set, 6, kParamBool, &interreflection);
    CShaderParameterSet::SetInt(set, 7, 0);
    CShaderParameterSet::SetFloat4(set, 8, shBlendRegion);
    CShaderParameterSet::SetFloat3(set, 9, lerpParameters);
    CShaderParameterSet::SetValue(set, 10, kParamBool, &viewGIOnly);
    CShaderParameterSet::SetFloat(set, 11, -1.0f);
    return true;
}

CLightPropagationVolumeSettings::~CLightPropagationVolumeSettings() {
    // The shared set points at this object's matrices: it goes with it.
    {
        CSystemLockGuard lock(SystemLockKind::Heap);
        CShaderParameterSet* set = gLpvSharedSet;
        gLpvSharedSet = nullptr;
        CShaderParameterSet::Release(set);
    }
    SetTexture(&textureA, nullptr);
    SetTexture(&textureB, nullptr);
}

void CLightPropagationVolumeSettings::SetTexture(CTexture** slot, CTexture* texture) {
    if (texture) texture->AddRef();
    if (*slot) (*slot)->Release();
    *slot = texture;
    if (!texture) return;
    texture->body.sampling = static_cast<std::uint16_t>((texture->body.sampling & 0x3FF) | 0x9400);
    volumeValue = reinterpret_cast<std::uint64_t>(&texture->body);
}

void CLightPropagationVolumeSettings::SetTextureA(CTexture* texture) { SetTexture(&textureA, texture); }
void CLightPropagationVolumeSettings::SetTextureB(CTexture* texture) { SetTexture(&textureB, texture); }

void CLightPropagationVolumeSettings::SetSHBlendRegion(const float values[4]) {
    for (int i = 0; i < 4; ++i) shBlendRegion[i] = lpvClampRegion(values[i]);
}
void CLightPropagationVolumeSettings::SetSHBlendRegionUniform(float value) {
    std::fill(shBlendRegion, shBlendRegion + 4, lpvClampRegion(value));
}

bool CLightPropagationVolumeSettings::SetCascadeMatrices(std::uint32_t index, const float first[16],
                                                         const float second[16]) {
    if (index >= 4 || !first || !second) return false;
    std::memcpy(worldToVolume[index], first, 64);
    std::memcpy(secondMatrices[index], second, 64);
    return true;
}

void CLightPropagationVolumeSettings::SetAmbientDiffuseLerp(const std::int32_t* levels, float nearDistance,
                                                            float farDistance, float weight) {
    const float t = std::clamp(weight, 0.0f, 1.0f);
    const float u = 1.0f - t;
    const float d = std::max(farDistance - nearDistance, kEpsilon);
    lerpParameters[0] = 2.0f * u / d;
    lerpParameters[1] = u * nearDistance / d - t;
    lerpParameters[2] = static_cast<float>(levels ? *levels : 0) - 0.1f;
}

void CLightPropagationVolumeSettings::ApplyLerpRule() {
    if (cascadeLevels < 1 && merging()) lerpParameters[2] = -0.1f;
}

void CLightPropagationVolumeSettings::CommitSharedValues() {
    CShaderParameterSet* set = SharedSet(allocator);
    if (!set) return;
    lpvMarkBlock(set, 0, worldToVolume);
    lpvMarkBlock(set, 1, secondMatrices);
    CShaderParameterSet::SetInt(set, 2, static_cast<std::int32_t>(width));
    CShaderParameterSet::SetInt(set, 3, static_cast<std::int32_t>(height));
    CShaderParameterSet::SetInt(set, 4, static_cast<std::int32_t>(depth));
    CShaderParameterSet::SetFloat(set, 5, diffuseScale * kLpvInversePi);
    CShaderParameterSet::SetValue(set, 6, kParamBool, &interreflection);
    CShaderParameterSet::SetInt(set, 7, static_cast<std::int32_t>(cascadeLevels));
    CShaderParameterSet::SetFloat4(set, 8, shBlendRegion);
    if (merging()) CShaderParameterSet::SetFloat3(set, 9, lerpParameters);
    CShaderParameterSet::SetValue(set, 10, kParamBool, &viewGIOnly);
    CShaderParameterSet::SetFloat(set, 11, normalDirection);
}

CShaderParameterSet* CLightPropagationVolumeAccessory::GetSharedParameterSet(IMemoryAllocator* allocator) {
    return CLightPropagationVolumeSettings::SharedSet(allocator);
}

bool CLightPropagationVolumeAccessory::BeginCompute(S_SHADER_COMPUTE_CONTEXT*, CShader*) {
    if (CLightPropagationVolumeSettings* s = CLightPropagationVolumeSettings::GetDefault()) s->ApplyLerpRule();
    return true;
}

namespace {

constexpr std::uint32_t kLpvVertexList = 0, kLpvComputeList = 4;
constexpr std::uint32_t kLpvNoSlot = 16;

// Display-list stage of a texture list: vertex 0, compute 5.
std::uint32_t lpvListStage(std::uint32_t list) { return list == kLpvComputeList ? 5 : 0; }

void lpvBindVolume(CShader* shader, std::uint32_t list, std::uint64_t value) {
    const std::uint32_t slot = CLightPropagationVolumeAccessory::VolumeSlot(shader, list);
    CDisplayList* dl = shader && shader->context ? shader->context->List() : nullptr;
    if (slot == kLpvNoSlot || !dl) return;
    dl->SetTexture(lpvListStage(list), slot, reinterpret_cast<const CTextureBody*>(value));
}

}  // namespace

std::uint32_t CLightPropagationVolumeAccessory::VolumeSlot(const CShader* shader, std::uint32_t list) {
    if (!shader || !shader->program || list > 4) return kLpvNoSlot;
    const std::uint32_t at = shader->program->Word(ShaderProgramHeader::kStageTextureLists + 4 * list);
    if (at == 0 || (at & 0x80000000u)) return kLpvNoSlot;
    const auto* records = static_cast<const std::uint8_t*>(shader->program->At(at));
    if (!records) return kLpvNoSlot;
    std::uint16_t n;
    std::memcpy(&n, records, 2);
    for (std::uint32_t r = 0; r < n; ++r) {
        const std::uint8_t* rec = records + 4 + r * ShaderProgramHeader::kSamplerRecordSize;
        std::uint16_t kind, slot;
        std::memcpy(&kind, rec, 2);
        std::memcpy(&slot, rec + 4, 2);
        if (kind == CLightPropagationVolumeSettings::kVolumeKind) return std::min<std::uint32_t>(slot, kLpvNoSlot);
    }
    return kLpvNoSlot;
}

bool CLightPropagationVolumeAccessory::Begin(CShader* shader) {
    CLightPropagationVolumeSettings* s = CLightPropagationVolumeSettings::GetDefault();
    if (!s) return true;
    if (s->computeBinding)
        lpvBindVolume(shader, kLpvComputeList, s->volumeValue);
    else if (applyType != 0)
        lpvBindVolume(shader, kLpvVertexList, s->volumeValue);
    s->ApplyLerpRule();
    return true;
}

void CLightPropagationVolumeAccessory::EndCompute(S_SHADER_COMPUTE_CONTEXT*, CShader* shader) {
    lpvBindVolume(shader, kLpvComputeList, 0);
}

void CLightPropagationVolumeAccessory::End(CShader* shader) {
    CLightPropagationVolumeSettings* s = CLightPropagationVolumeSettings::GetDefault();
    if (!s) return;
    if (s->computeBinding)
        lpvBindVolume(shader, kLpvComputeList, 0);
    else if (applyType != 0)
        lpvBindVolume(shader, kLpvVertexList, 0);
}

void CLightPropagationVolumeAccessory::CommitChangesCompute(S_SHADER_COMPUTE_CONTEXT*, CShader*) {
    if (CLightPropagationVolumeSettings* s = CLightPropagationVolumeSettings::GetDefault()) s->CommitSharedValues();
}

void CLightPropagationVolumeAccessory::CommitChanges(CShader* shader) {
    CLightPropagationVolumeSettings* s = CLightPropagationVolumeSettings::GetDefault();
    if (!s) return;
    if (!s->computeBinding && shader) {
        if (const CShaderTextureKindTable::Entry* e =
                shader->textureKinds.Primary(CLightPropagationVolumeSettings::kVolumeKind)) {
            // Unit 16 is the spare entry behind the sixteen units.
            shader->pixelTextures[std::min<std::uint32_t>(e->textureUnit, 16)] = s->volumeValue;
        }
    }
    s->CommitSharedValues();
}

CShaderAccessory* CLightPropagationVolumeAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                                     CShaderProgram*) {
    if (!memory) return nullptr;
    auto* a = new (memory) CLightPropagationVolumeAccessory();
    if (const S_SHADER_PROGRAM_PROPERTY* merge = CShaderPropertyTable::Find(desc, "AmbDifMerge")) {
        if (CLightPropagationVolumeSettings* s = CLightPropagationVolumeSettings::GetDefault())
            s->mergeMode = merge->value;
    }
    const S_SHADER_PROGRAM_PROPERTY* apply = CShaderPropertyTable::Find(desc, "ApplyType");
    a->applyType = apply ? apply->value : 0;
    return a;
}

void CLightPropagationVolumeAccessoryCreator::Register() { static CLightPropagationVolumeAccessoryCreator creator; }

}  // namespace vexa
