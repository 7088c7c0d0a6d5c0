#include "engine/shaders/CToneMapAccessory.h"

#include <cmath>
#include <mutex>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;

const S_SHADER_PARAMETER_DESC kToneDescs[] = {
    {"vToneMapParams", ShaderClass::kPS, kParamFloat2, 0},
    {"vExposureParams", ShaderClass::kPS, kParamFloat4, 0},
    {"vExposureRange", ShaderClass::kPS, kParamFloat4, 0},
};
const S_SHADER_PARAMETER_BLOCK kToneBlock = {nullptr, 0, 3, kToneDescs};

std::int32_t gToneType = -1;
std::int32_t gExposureMode = -1;
CShaderParameterSet* gShared = nullptr;
std::uint32_t gLiveObjects = 0;
// Stands for the engine's global lock around the shared set and the count.
std::mutex gToneLock;

template <class T>
void holdTexture(T*& slot, T* object) {
    if (object) object->AddRef();
    if (slot) slot->Release();
    slot = object;
}

std::uint64_t bindingOf(const CTexture* t) { return t ? reinterpret_cast<std::uint64_t>(&t->body) : 0; }

class CToneMapAccessory : public CShaderAccessory {
public:
    ~CToneMapAccessory() override {
        holdTexture<CResource>(texture13, nullptr);
        holdTexture<CResource>(texture14, nullptr);
        holdTexture<CResource>(texture15, nullptr);
    }
    CShaderParameterSet* GetSharedParameterSet(IMemoryAllocator* allocator) override {
        return ToneMap::GetSharedParameterSet(allocator);
    }
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader*) override {
        if (gToneType != 4) {
            if (kind != 15 || (gExposureMode != 3 && gExposureMode != 4)) return;
            holdTexture(texture15, texture);
            value15 = value;
        } else if (kind == 13) {
            holdTexture(texture13, texture);
            value13 = value;
        }
    }
    void CommitChanges(CShader* shader) override {
        CToneMapParameter* p = CToneMapParameter::GetDefault();
        auto place = [&](std::uint32_t kind, std::uint64_t own, const CTexture* fallback) {
            const std::uint64_t v = own ? own : bindingOf(fallback);
            if (!v) return;
            shader->pixelTextures[ShaderClass::SlotOfKind(shader, kind)] = v;
        };
        if (gToneType == 4) {
            place(13, value13, p ? p->textureA : nullptr);
            place(14, value14, p ? p->textureB : nullptr);
        }
        if (gExposureMode == 3 || gExposureMode == 4)
            place(15, value15, p ? (gExposureMode == 3 ? p->exposureTexture3 : p->exposureTexture4) : nullptr);
        CToneMapParameter::Apply(p, gToneType, gExposureMode);
    }

    CResource* texture13 = nullptr;
    std::uint64_t value13 = 0;
    CResource* texture14 = nullptr;
    std::uint64_t value14 = 0;
    CResource* texture15 = nullptr;
    std::uint64_t value15 = 0;
};

// The description fixes the class-wide type and mode; a shader that asks
// for another one than the first is refused.
bool applyDescription(const S_SHADER_ACCESSORY_DESC* desc) {
    const S_SHADER_PROGRAM_PROPERTY* type = CShaderPropertyTable::Find(desc, "Type");
    if (!type) return false;
    const std::int32_t t = std::int32_t(type->value);
    if (t != 0) {
        if (gToneType < 0)
            gToneType = t;
        else if (gToneType != t)
            return false;
    }
    const S_SHADER_PROGRAM_PROPERTY* exposure = CShaderPropertyTable::Find(desc, "Exposure");
    if (!exposure) return false;
    const std::int32_t m = std::int32_t(exposure->value);
    if (gExposureMode < 0) {
        gExposureMode = m;
        return true;
    }
    return gExposureMode == m;
}

class CToneMapAccessoryCreator : public CShaderAccessoryCreator {
public:
    using CShaderAccessoryCreator::CShaderAccessoryCreator;
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CToneMapAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override {
        if (!memory) return nullptr;
        auto* a = new (memory) CToneMapAccessory();
        if (applyDescription(desc)) return a;
        a->~CToneMapAccessory();
        return nullptr;
    }
};

}  // namespace

// ---- parameter object ----

CToneMapParameter::CToneMapParameter() {
    std::lock_guard<std::mutex> lock(gToneLock);
    ++gLiveObjects;
}

CToneMapParameter::~CToneMapParameter() {
    for (CTexture** t : {&textureA, &textureB, &exposureTexture3, &exposureTexture4}) holdTexture<CTexture>(*t, nullptr);
    std::lock_guard<std::mutex> lock(gToneLock);
    // The last object takes the shared set with it.
    if (gLiveObjects > 0 && --gLiveObjects == 0 && gShared) {
        PSet::Release(gShared);
        gShared = nullptr;
    }
}

void CToneMapParameter::SetWhite(float w) {
    if (white != w) dirty = 1;
    white = w;
}

float CToneMapParameter::CurveScale(std::int32_t t, float w) {
    switch (t) {
    case 0: return w;
    case 1:
    case 4: return 1.0f / w;
    case 2: return 0.30103f / std::log10(w + 1.0f);
    case 3: return 1.0f / (w * w);
    default: return w;
    }
}

void CToneMapParameter::Apply(CToneMapParameter* p, std::int32_t t, std::int32_t m) {
    if (!p || t < 0 || !p->dirty) return;
    CShaderParameterSet* set = gShared;
    if (set) {
        const float w = p->white;
        const float a = t == 2 ? w + 1.0f : t == 3 ? w * w * 0.5f : w;
        const float tone[2] = {CurveScale(t, w), a};
        PSet::SetFloat2(set, 0, tone);
        float e = m == 1 ? p->manualExposure : p->key / (p->averageLuminance + 1e-5f);
        e = e >= p->maximumExposure ? p->maximumExposure : std::max(p->minimumExposure, e);
        const float exposure[4] = {p->key, e, 1.0f / p->key, 1.0f / e};
        PSet::SetFloat4(set, 1, exposure);
        const float range[4] = {p->minimumExposure, p->maximumExposure, 1.0f / p->minimumExposure,
                                1.0f / p->maximumExposure};
        PSet::SetFloat4(set, 2, range);
    }
    p->dirty = 0;
}

void CToneMapParameter::OnDefaultChange(CToneMapParameter* incoming, CToneMapParameter* outgoing) {
    Apply(incoming, gToneType, gExposureMode);
    if (outgoing) outgoing->dirty = 1;
}

std::uint32_t CToneMapParameter::LiveCount() {
    std::lock_guard<std::mutex> lock(gToneLock);
    return gLiveObjects;
}

namespace ToneMap {
std::int32_t Type() { return gToneType; }
std::int32_t ExposureMode() { return gExposureMode; }
void ResetClassState() { gToneType = gExposureMode = -1; }

CShaderParameterSet* GetSharedParameterSet(IMemoryAllocator* allocator) {
    std::lock_guard<std::mutex> lock(gToneLock);
    if (!gShared) gShared = PSet::Create(allocator, &kToneBlock, 0);
    return gShared;
}

void SetSharedParameterSet(CShaderParameterSet* set) {
    std::lock_guard<std::mutex> lock(gToneLock);
    gShared = set;
}

const S_SHADER_PARAMETER_BLOCK* GetParameterTable() { return &kToneBlock; }

void Register() { static CToneMapAccessoryCreator creator("ToneMap"); }
}  // namespace ToneMap

}  // namespace vexa
