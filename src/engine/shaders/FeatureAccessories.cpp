#include "engine/shaders/FeatureAccessories.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <type_traits>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/CShadowMapShader.h"
#include "engine/shaders/CShadowMapper.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

using PSet = CShaderParameterSet;

// ---- parameter objects ----

void CGlossinessFaderParameter::Set(float s, float e, float f) {
    const float s2 = std::max(s, 0.0f);
    const float e2 = std::max(e, s2);
    const float f2 = std::clamp(f, 0.0f, 1.0f);
    start = s2, end = e2, floor = f2;
    const float scale = e2 - s2 == 0.0f ? 0.0f : 1.0f / (e2 - s2);
    shaderValue[0] = scale;
    shaderValue[1] = -(scale * s2);
    shaderValue[2] = f2;
    shaderValue[3] = 0.0f;
}

namespace {

using ShaderClass::kPS;
using ShaderClass::kVS;

// Swaps the held object: the new reference first.
template <class T>
void holdObject(T*& slot, T* object) {
    if (object) object->AddRef();
    if (slot) slot->Release();
    slot = object;
}

// An accessory with a block of `N` parameters stacked on the shader's own.
template <std::uint32_t N>
class CBlockAccessory : public CShaderAccessory {
public:
    explicit CBlockAccessory(const S_SHADER_PARAMETER_DESC* descs, std::uint32_t count = N)
        : descs_(descs), count_(count) {}
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override {
        block.Link(previous, descs_, count_);
        return &block;
    }
    std::uint32_t Index(std::uint32_t i) const { return block.baseIndex + i; }

    S_SHADER_PARAMETER_BLOCK block;

private:
    const S_SHADER_PARAMETER_DESC* descs_;
    std::uint32_t count_;
};

const S_SHADER_PARAMETER_DESC kGlossDescs[] = {{"vGfPrm", kPS, kParamFloat4, 0}};
const S_SHADER_PARAMETER_DESC kOccDescs[] = {{"vOccRate", kPS, kParamFloat2, 0}};
const S_SHADER_PARAMETER_DESC kVertexBiasDescs[] = {{"vDepthBiasParams", kVS, kParamFloat4, 0}};
const S_SHADER_PARAMETER_DESC kShadowMaskDescs[] = {{"fSdmFade", kPS, kParamFloat, 0}};
const S_SHADER_PARAMETER_DESC kSphereNormalDescs[] = {{"snCenter", kVS, kParamFloat4, 0}};
const S_SHADER_PARAMETER_DESC kHairDescs[] = {
    {"v2ndRefColor", kPS, kParamFloat4, 0}, {"vRefShift", kPS, kParamFloat2, 0}, {"vHDifCtl", kPS, kParamFloat4, 0}};

}  // namespace

class CGlossinessFaderAccessory : public CBlockAccessory<1> {
public:
    CGlossinessFaderAccessory() : CBlockAccessory<1>(kGlossDescs) {}
    ~CGlossinessFaderAccessory() override { holdObject<CGlossinessFaderParameter>(parameter, nullptr); }
    void CommitChanges(CShader* shader) override {
        // The default is read at every commit, so a replaced one counts at once.
        const CGlossinessFaderParameter* p = parameter ? parameter : CGlossinessFaderParameter::GetDefault();
        if (p && shader->parameterSet) PSet::SetFloat4(shader->parameterSet, Index(0), p->shaderValue);
    }
    void SetParameter(CGlossinessFaderParameter* object) { holdObject(parameter, object); }
    CGlossinessFaderParameter* parameter = nullptr;
};

namespace {

class COccFaderAccessory : public CBlockAccessory<1> {
public:
    COccFaderAccessory() : CBlockAccessory<1>(kOccDescs) { holdObject(parameter, COccFaderParameter::GetDefault()); }
    ~COccFaderAccessory() override { holdObject<COccFaderParameter>(parameter, nullptr); }
    bool Begin(CShader* shader) override {
        if (parameter && shader->parameterSet) PSet::SetFloat2(shader->parameterSet, Index(0), parameter->rate);
        return true;
    }
    COccFaderParameter* parameter = nullptr;
};

class CShadowBiasAccessory : public CShaderAccessory {
public:
    CShadowBiasAccessory() { holdObject(parameter, CShadowBiasParameter::GetDefault()); }
    ~CShadowBiasAccessory() override { holdObject<CShadowBiasParameter>(parameter, nullptr); }
    static CShadowMapper* MapperOf(CShader* shader) {
        auto* s = dynamic_cast<CShadowMapShader*>(shader);
        return s ? s->shadowMapper : nullptr;
    }
    static CDisplayList* ListOf(CShader* shader) { return shader->context ? shader->context->List() : nullptr; }
    bool Begin(CShader* shader) override {
        CShadowMapper* m = MapperOf(shader);
        if (!m) return true;
        saved[0] = m->biasA, saved[1] = m->biasB, saved[2] = m->biasC;
        m->ApplyBiasValues(parameter ? parameter->a : 0.0f, parameter ? parameter->b : 0.0f, -1.0f, ListOf(shader));
        return true;
    }
    void End(CShader* shader) override {
        if (CShadowMapper* m = MapperOf(shader)) m->ApplyBiasValues(saved[0], saved[1], saved[2], ListOf(shader));
    }
    CShadowBiasParameter* parameter = nullptr;
    float saved[3] = {};
};

class CVertexDepthBiasAccessory : public CBlockAccessory<1> {
public:
    CVertexDepthBiasAccessory() : CBlockAccessory<1>(kVertexBiasDescs) {}
    bool InitializeParameters(CShader* shader) override {
        const float v[4] = {0.0f, 0.0f, 0.5f, 0.0f};
        if (shader->parameterSet) PSet::SetFloat4(shader->parameterSet, Index(0), v);
        return true;
    }
    // The switch is depth writing: the biased draw must not hide what lies
    // behind it.
    bool Begin(CShader* shader) override {
        CDisplayList* list = shader->context ? shader->context->List() : nullptr;
        if (!list) return true;
        saved = list->fixedStates().depthWrite ? 1 : 0;
        if (saved) list->SetDepthWrite(false);
        return true;
    }
    void End(CShader* shader) override {
        CDisplayList* list = shader->context ? shader->context->List() : nullptr;
        if (list && list->fixedStates().depthWrite != (saved != 0)) list->SetDepthWrite(saved != 0);
    }
    std::uint8_t saved = 0;
};

class CShadowMaskAccessory : public CBlockAccessory<1> {
public:
    CShadowMaskAccessory() : CBlockAccessory<1>(kShadowMaskDescs) {}
    bool InitializeParameters(CShader* shader) override {
        if (shader->parameterSet) PSet::SetFloat(shader->parameterSet, Index(0), 0.0f);
        return true;
    }
};

class CSphereNormalAccessory : public CBlockAccessory<1> {
public:
    CSphereNormalAccessory() : CBlockAccessory<1>(kSphereNormalDescs) {}
    bool InitializeParameters(CShader* shader) override {
        const float v[4] = {0.0f, 0.0f, 0.0f, -1.0f};
        if (shader->parameterSet) PSet::SetFloat4(shader->parameterSet, Index(0), v);
        return true;
    }
};

class CHairHighlightAccessory : public CBlockAccessory<3> {
public:
    explicit CHairHighlightAccessory(bool diffuseControl)
        : CBlockAccessory<3>(kHairDescs, diffuseControl ? 3 : 2), diffuseControl(diffuseControl) {}
    bool InitializeParameters(CShader* shader) override {
        const float zero[4] = {};
        if (!shader->parameterSet) return true;
        PSet::SetFloat4(shader->parameterSet, Index(0), zero);
        PSet::SetFloat2(shader->parameterSet, Index(1), zero);
        if (diffuseControl) PSet::SetFloat4(shader->parameterSet, Index(2), zero);
        return true;
    }
    bool diffuseControl;
};

class CLightTransmissionAccessory : public CShaderAccessory {};

bool diffuseControlOn(const S_SHADER_ACCESSORY_DESC* desc) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, FeatureAccessories::gDiffuseControlName);
    return p && p->value >= 1;
}

template <class T, std::uint32_t Count>
class CSimpleCreator : public CShaderAccessoryCreator {
public:
    using CShaderAccessoryCreator::CShaderAccessoryCreator;
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) override {
        if constexpr (std::is_same_v<T, CHairHighlightAccessory>) return diffuseControlOn(desc) ? 3 : 2;
        return Count;
    }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(T); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override {
        if (!memory) return nullptr;
        if constexpr (std::is_same_v<T, CHairHighlightAccessory>)
            return new (memory) T(diffuseControlOn(desc));
        else
            return new (memory) T();
    }
};

CGlossinessFaderAccessory* glossOf(CShader* shader) {
    return shader ? static_cast<CGlossinessFaderAccessory*>(shader->FindAccessory("GlossinessFader")) : nullptr;
}

}  // namespace

namespace GlossinessFader {
CGlossinessFaderParameter* GetParameter(CShader* shader) {
    CGlossinessFaderAccessory* a = glossOf(shader);
    return a ? a->parameter : nullptr;
}
bool SetParameter(CShader* shader, CGlossinessFaderParameter* object) {
    CGlossinessFaderAccessory* a = glossOf(shader);
    if (!a) return false;
    a->SetParameter(object);
    return true;
}
}  // namespace GlossinessFader

namespace FeatureAccessories {
const char* gDiffuseControlName = "DiffuseControl";

bool Register(const char* name) {
    const std::string_view n(name ? name : "");
    if (n == "GlossinessFader") {
        static CSimpleCreator<CGlossinessFaderAccessory, 1> gloss("GlossinessFader");
    } else if (n == "OccFader") {
        static CSimpleCreator<COccFaderAccessory, 1> occ("OccFader");
    } else if (n == "ShadowBias") {
        static CSimpleCreator<CShadowBiasAccessory, 0> bias("ShadowBias");
    } else if (n == "VertexDepthBias") {
        static CSimpleCreator<CVertexDepthBiasAccessory, 1> vertexBias("VertexDepthBias");
    } else if (n == "ShadowMask") {
        static CSimpleCreator<CShadowMaskAccessory, 1> mask("ShadowMask");
    } else if (n == "SphereNormal") {
        static CSimpleCreator<CSphereNormalAccessory, 1> sphere("SphereNormal");
    } else if (n == "HairHighlight") {
        static CSimpleCreator<CHairHighlightAccessory, 2> hair("HairHighlight");
    } else if (n == "LightTransmission") {
        static CSimpleCreator<CLightTransmissionAccessory, 0> transmission("LightTransmission");
    } else {
        return false;
    }
    return true;
}

void RegisterSimple() {
    for (const char* name : {"GlossinessFader", "OccFader", "ShadowBias", "VertexDepthBias", "ShadowMask",
                             "SphereNormal", "HairHighlight", "LightTransmission"})
        Register(name);
}
}  // namespace FeatureAccessories

}  // namespace vexa
