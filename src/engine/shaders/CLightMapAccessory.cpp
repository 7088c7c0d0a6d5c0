#include "engine/shaders/CLightMapAccessory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/core/SystemLock.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderTextureKindTable.h"

namespace vexa {

namespace {

constexpr std::uint8_t kLmVertex = 0x1, kLmPixel = 0x2;
// The texture user property holding the light-map record.
constexpr std::uint32_t kLightMapRecordProperty = 17;
const S_SHADER_PARAMETER_DESC kLightMapParameters[] = {
    {"bIgnoreAlbedo", kLmPixel, kParamBool, 0},        {"lmDiffuseScaler0", kLmPixel, kParamFloat3, 0},
    {"lmDiffuseScaler1", kLmPixel, kParamFloat3, 0},   {"lmDiffuseScaler2", kLmPixel, kParamFloat3, 0},
    {"lmDiffuseScaler3", kLmPixel, kParamFloat3, 0},   {"lmDiffuseScaler4", kLmPixel, kParamFloat3, 0},
    {"lmDiffuseScaler5", kLmPixel, kParamFloat3, 0},   {"lmDiffuseScaler6", kLmPixel, kParamFloat3, 0},
    {"lmSpecularScaler0", kLmPixel, kParamFloat3, 0},  {"lmSpecularScaler1", kLmPixel, kParamFloat3, 0},
    {"lmSpecularScaler2", kLmPixel, kParamFloat3, 0},  {"lmShadowScaler", kLmPixel, kParamFloat3, 0},
    {"lmStageSize", kLmVertex, kParamFloat2, 0},       {"lmOwnAmbient", kLmPixel, kParamFloat3, 0},
    {"bSwapLMR2A", kLmPixel, kParamBool, 0},           {"fMaxOcclusion", kLmVertex | kLmPixel, kParamFloat, 0},
    {"fDOFade", kLmPixel, kParamFloat, 0},             {"lmInfo", kLmPixel, kParamFloat4, 0},
    {"lmHDRParam", kLmPixel, kParamFloat, 0},          {"lmAmbientDiffuseScaler", kLmPixel, kParamFloat, 0},
};
enum : std::uint32_t { kIgnoreAlbedo = 0, kDiffuse0 = 1, kSpecular0 = 8, kShadow = 11, kStageSize, kOwnAmbient,
                       kSwap, kMaxOcclusion, kDofFade, kInfo, kHdr, kAmbientDiffuse };

const S_SHADER_PARAMETER_BLOCK* lmLightMapBlock() {
    static const S_SHADER_PARAMETER_BLOCK block = [] {
        S_SHADER_PARAMETER_BLOCK b;
        b.Link(nullptr, kLightMapParameters, 20);
        return b;
    }();
    return &block;
}

CShaderParameterSet* gLmShared = nullptr;
std::uint32_t gLmLive = 0;

void lmSetScaler(float out[4], bool ones) {
    out[0] = out[1] = out[2] = ones ? 1.0f : 0.0f;
    out[3] = 1.0f;
}

void lmPutInKindSlot(CShader* shader, std::uint32_t kind, std::uint64_t value) {
    if (const CShaderTextureKindTable::Entry* e = shader->textureKinds.Primary(kind))
        shader->pixelTextures[std::min<std::uint32_t>(e->textureUnit, 16)] = value;
}

}  // namespace

CLightMapParameter::CLightMapParameter() {
    SetChannelsDefault();
    CSystemLockGuard lock(SystemLockKind::Heap);
    ++gLmLive;
}

CLightMapParameter::~CLightMapParameter() {
    CSystemLockGuard lock(SystemLockKind::Heap);
    if (gLmLive && --gLmLive == 0) {
        CShaderParameterSet::Release(gLmShared);
        gLmShared = nullptr;
    }
}

CShaderParameterSet* CLightMapParameter::GetSharedParameterSet(IMemoryAllocator* allocator) {
    CSystemLockGuard lock(SystemLockKind::Heap);
    if (!gLmShared) gLmShared = CShaderParameterSet::Create(allocator, lmLightMapBlock(), 0);
    return gLmShared;
}

std::uint32_t CLightMapParameter::LiveObjects() { return gLmLive; }

bool CLightMapParameter::SetDiffuseScaler(const float v[4], std::uint32_t i) {
    if (i >= 7 || !v) return false;
    std::copy(v, v + 4, diffuse[i]);
    return true;
}

bool CLightMapParameter::SetSpecularScaler(const float v[4], std::uint32_t i) {
    if (i >= 3 || !v) return false;
    std::copy(v, v + 4, specular[i]);
    return true;
}

void CLightMapParameter::SetChannels(std::uint32_t diffuseMask, std::uint32_t specularMask) {
    for (std::uint32_t i = 0; i < 7; ++i) lmSetScaler(diffuse[i], diffuseMask >> i & 1);
    for (std::uint32_t i = 0; i < 3; ++i) lmSetScaler(specular[i], specularMask >> i & 1);
}

void CLightMapParameter::Apply(CLightMapParameter* p, bool hasLightMap, bool shadowOn) {
    if (!p) return;
    CShaderParameterSet* set = GetSharedParameterSet(p->allocator);
    if (!set) return;
    float d[7][4], s[3][4], sh[4];
    std::memcpy(d, p->diffuse, sizeof(d));
    std::memcpy(s, p->specular, sizeof(s));
    std::memcpy(sh, p->shadow, sizeof(sh));
    if (!((p->lightMapEnabled && hasLightMap) || p->forceLightMap)) {
        for (int i : {0, 1, 3, 5}) lmSetScaler(d[i], false);
        lmSetScaler(s[0], false);
        if (p->info[0] < 1) {
            lmSetScaler(d[2], true);
            lmSetScaler(d[4], false);
            lmSetScaler(d[6], false);
            lmSetScaler(s[1], false);
            lmSetScaler(s[2], true);
            std::fill(sh, sh + 4, 0.0f);
        } else {
            for (int i : {2, 4, 6}) lmSetScaler(d[i], false);
            lmSetScaler(s[1], false);
            lmSetScaler(s[2], false);
            lmSetScaler(sh, false);
        }
    }
    if (!shadowOn) std::fill(sh, sh + 4, 0.0f);
    using Set = CShaderParameterSet;
    Set::SetInt(set, kIgnoreAlbedo, p->useAlbedo == 0 ? 1 : 0);
    for (std::uint32_t i = 0; i < 7; ++i) Set::SetFloat3(set, kDiffuse0 + i, d[i]);
    for (std::uint32_t i = 0; i < 3; ++i) Set::SetFloat3(set, kSpecular0 + i, s[i]);
    Set::SetFloat3(set, kShadow, sh);
    Set::SetFloat2(set, kStageSize, p->stageSize);
    Set::SetFloat3(set, kOwnAmbient, p->ownAmbient);
    Set::SetInt(set, kSwap, p->swapRToA ? 1 : 0);
    Set::SetFloat(set, kMaxOcclusion, p->maxOcclusion);
    Set::SetFloat(set, kDofFade, p->dofFade);
    const float info[4] = {float(p->info[1]), float(p->info[2]), float(p->info[3]), float(p->info[4])};
    Set::SetFloat4(set, kInfo, info);
    Set::SetFloat(set, kHdr, p->hdrParam);
    Set::SetFloat(set, kAmbientDiffuse, p->ambientDiffuseScaler);
}

CLightMapAccessory::~CLightMapAccessory() {
    if (lightMap) lightMap->Release();
    if (companion) companion->Release();
    lightMap = companion = nullptr;
}

CShaderParameterSet* CLightMapAccessory::GetSharedParameterSet(IMemoryAllocator* allocator) {
    return CLightMapParameter::GetSharedParameterSet(allocator);
}

void CLightMapAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader*) {
    CResource** held = kind == kLightMapKind ? &lightMap : kind == kCompanionKind ? &companion : nullptr;
    if (!held) return;
    if (texture) texture->AddRef();
    if (*held) (*held)->Release();
    *held = texture;
    (kind == kLightMapKind ? lightMapValue : companionValue) = value;
}

void CLightMapAccessory::CommitChanges(CShader* shader) {
    if (!shader) return;
    // The accessory's own light map, else the material's first kind-17 entry.
    std::uint64_t value = lightMapValue;
    bool has = value != 0;
    if (!has && shader->textureSet) {
        const S_MATERIAL_DESCRIPTION& d = shader->material;
        const std::uint32_t total = std::min<std::uint32_t>(d.totalCount, 15);
        for (std::uint32_t k = 0; k < total; ++k) {
            if (d.entries[k].kind != kLightMapKind) continue;
            const S_MATERIAL_TEXTURE_SET* set = shader->textureSet;
            if (set->textures && d.entries[k].texture < set->count) {
                value = set->textures[d.entries[k].texture];
                has = true;
            }
            break;
        }
    }
    if (has) {
        lmPutInKindSlot(shader, kLightMapKind, value);
        if (companionValue) lmPutInKindSlot(shader, kCompanionKind, companionValue);
    }
    const S_SHADER_ENVIRONMENT* env = shader->context ? shader->context->environment : nullptr;
    const bool shadowOn = env && env->shadowProvider;
    CLightMapParameter* p = CLightMapParameter::GetDefault();
    if (!p) return;
    // The texture's light-map record (user property 17: two words and the
    // HDR parameter) fills info words 3-4; without one they are 0, 0 and 1.0.
    if (const auto* texture = dynamic_cast<const CTexture*>(lightMap); texture && lightMapValue) {
        p->info[1] = std::int32_t(texture->GetWidth());
        p->info[2] = std::int32_t(texture->GetHeight());
        p->info[3] = 0;
        p->info[4] = 0;
        p->hdrParam = 1.0f;
        std::uint32_t size = 0;
        const void* record = texture->FindUserProperty(kLightMapRecordProperty, &size);
        if (record && size >= 12) {
            std::memcpy(&p->info[3], record, 4);
            std::memcpy(&p->info[4], static_cast<const std::uint8_t*>(record) + 4, 4);
            std::memcpy(&p->hdrParam, static_cast<const std::uint8_t*>(record) + 8, 4);
        }
    }
    CLightMapParameter::Apply(p, has, shadowOn);
}

CShaderAccessory* CLightMapAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) {
    return memory ? new (memory) CLightMapAccessory() : nullptr;
}

void CLightMapAccessoryCreator::Register() { static CLightMapAccessoryCreator creator; }

}  // namespace vexa
