#include "engine/shaders/CWindShader.h"

#include <cmath>
#include <cstring>
#include <map>

#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
namespace WindP = windparam;
using ShaderClass::Frac;
using ShaderClass::kVS;

const S_SHADER_PARAMETER_DESC kWindSharedDescs[] = {
    {"waWind", kVS, kParamFloat4, 0}, {"waPhs", kVS, kParamFloat, 0},  {"animF", kVS, kParamFloat4, 16},
    {"osciF", kVS, kParamFloat4, 16}, {"waMask", kVS, kParamFloat4, 4}, {"waCycle", 0, kParamFloat, 0},
};
const S_SHADER_PARAMETER_BLOCK kWindSharedBlock = {nullptr, 0, 6, kWindSharedDescs};

const S_SHADER_PARAMETER_DESC kWindOwnDescs[] = {
    {"waTatt", kVS, kParamFloat4, 0}, {"waLatt", kVS, kParamFloat3, 0}, {"waUV", kVS, kParamFloat4, 0},
    {"waMrg", kVS, kParamFloat2, 0},  {"waWNum", kVS, kParamFloat4, 0}, {"waTrnk", 0, kParamFloat4, 0},
    {"waLeaf", 0, kParamFloat3, 0},  {"waTex", 0, kParamFloat4, 0},
};
const S_SHADER_PARAMETER_BLOCK kWindOwnBlock = {nullptr, 0, 8, kWindOwnDescs};

float kWindIdentityRows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Behind the shared set's records: the two 256-byte tables, then the last
// wind state.
constexpr std::uint32_t kWindSharedExtra = 256 + 256 + 16;

struct SContextWind {
    CShaderParameterSet* set = nullptr;
    float state[4] = {};
};
// Drawing-thread only, like the context itself.
std::map<const CShaderContext*, SContextWind>& windRegistry() {
    static std::map<const CShaderContext*, SContextWind> contexts;
    return contexts;
}

float* windLastState(PSet* set) { return reinterpret_cast<float*>(static_cast<std::uint8_t*>(set->extra()) + 512); }

}  // namespace

namespace WindSets {
CShaderParameterSet* Find(const CShaderContext* context) {
    auto it = windRegistry().find(context);
    return it == windRegistry().end() ? nullptr : it->second.set;
}
void SetState(const CShaderContext* context, const float state[4]) {
    std::memcpy(windRegistry()[context].state, state, 16);
}
void State(const CShaderContext* context, float out[4]) {
    auto it = windRegistry().find(context);
    if (it == windRegistry().end()) {
        std::memset(out, 0, 16);
        return;
    }
    std::memcpy(out, it->second.state, 16);
}
const float* LastState(const CShaderParameterSet* set) { return windLastState(const_cast<PSet*>(set)); }
}  // namespace WindSets

const S_SHADER_PARAMETER_BLOCK* CWindShader::OwnParameters() { return &kWindOwnBlock; }

namespace WindSets {
void Leave(const CShaderContext* context, CShaderParameterSet*& shared) {
    if (!shared) return;
    // The last user takes the set out of the context's registry.
    if (shared->refCount <= 2) {
        auto it = windRegistry().find(context);
        if (it != windRegistry().end() && it->second.set == shared) it->second.set = nullptr;
    }
    PSet::Release(shared);
    shared = nullptr;
}
}  // namespace WindSets

CWindShader::~CWindShader() { WindSets::Leave(context, shared_); }

bool CWindShader::JoinSharedSet(bool mayCreate) { return WindSets::Join(this, mayCreate, &shared_); }

bool WindSets::Join(CShader* shader, bool mayCreate, CShaderParameterSet** out) {
    CShaderContext* context = shader->context;
    PSet* set = WindSets::Find(context);
    if (set) {
        PSet::AddRef(set);
    } else {
        if (!mayCreate) return false;
        set = PSet::Create(shader->allocator, &kWindSharedBlock, kWindSharedExtra);
        if (!set) return false;
        std::memset(set->extra(), 0, kWindSharedExtra);
        auto* tables = static_cast<float*>(set->extra());
        PSet::SetBlock(set, WindP::animF, tables, 256);
        PSet::SetBlock(set, WindP::osciF, tables + 64, 256);
        PSet::SetBlock(set, WindP::waMask, kWindIdentityRows, 64);
        PSet::SetFloat(set, WindP::waCycle, 1.0f);
        windRegistry()[context].set = set;
    }
    *out = set;
    // The shader carries it so that the context uploads it with the others.
    return shader->AddAccessorySet(set);
}

bool CWindShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    WindSets::WriteOwnDefaults(parameterSet);
    return JoinSharedSet(true);
}

void WindSets::WriteOwnDefaults(CShaderParameterSet* p) {
    const float zero[4] = {}, merge[2] = {1, 1};
    const float trunk[4] = {1.0f, 0.3f, 0.01f, 1.0f}, leaf[3] = {1.0f, 0.3f, 0.01f}, tex[4] = {0, 0, 1, 1};
    PSet::SetFloat4(p, WindP::waTatt, zero);
    PSet::SetFloat3(p, WindP::waLatt, zero);
    PSet::SetFloat4(p, WindP::waUV, zero);
    PSet::SetFloat2(p, WindP::waMrg, merge);
    PSet::SetFloat4(p, WindP::waWNum, zero);
    PSet::SetFloat4(p, WindP::waTrnk, trunk);
    PSet::SetFloat3(p, WindP::waLeaf, leaf);
    PSet::SetFloat4(p, WindP::waTex, tex);
    // The inputs count as changed so the first commit derives from them.
    for (std::uint32_t i : {WindP::waTrnk, WindP::waLeaf, WindP::waTex}) ShaderClass::MarkDirty(p, i);
}

std::uint32_t CWindShader::WindMode() const {
    const std::uint8_t* e = program ? program->SelectorEntry(6, 0) : nullptr;
    return e && VariantKeySize() >= 4 ? ShaderClass::Word(e, 0) : 2;
}

void CWindShader::UpdateSharedSet() {
    if (!shared_) return;
    float s[4];
    WindSets::State(context, s);
    std::memcpy(windLastState(shared_), s, 16);
    const float cycle = ShaderClass::Floats(shared_, WindP::waCycle)[0];
    if (std::fabs(cycle) > ShaderClass::kEpsilon) {
        const float c = 1.0f / cycle;
        PSet::SetFloat(shared_, WindP::waPhs, Frac(s[2] * c) * s[1] + s[0] * c);
    }
}

namespace {
float windCyclePhase(float cycle, const float s[4]) {
    if (std::fabs(cycle) <= ShaderClass::kEpsilon) return cycle;
    return s[0] / cycle + Frac(s[2] / cycle) * s[1];
}
}  // namespace

void CWindShader::UpdateOwnValues(std::uint32_t mode) { WindSets::UpdateOwnValues(parameterSet, shared_, mode); }

void WindSets::UpdateOwnValues(CShaderParameterSet* p, CShaderParameterSet* shared_, std::uint32_t mode) {
    using ShaderClass::IsDirty;
    const float* s = shared_ ? windLastState(shared_) : nullptr;
    float none[4] = {};
    if (!s) s = none;
    if (shared_ && (IsDirty(shared_, WindP::waWind) || IsDirty(shared_, WindP::waCycle))) {
        const float* w = ShaderClass::Floats(shared_, WindP::waWind);
        const float cycle = ShaderClass::Floats(shared_, WindP::waCycle)[0];
        const float l = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
        float out[4] = {};
        if (std::fabs(cycle) > ShaderClass::kEpsilon && std::fabs(l) > ShaderClass::kEpsilon) {
            const float k = 1.0f / (l * cycle);
            for (int i = 0; i < 4; ++i) out[i] = w[i] * k;
        }
        PSet::SetFloat4(p, WindP::waWNum, out);
    }
    if (mode != 0) {
        if (IsDirty(p, WindP::waTex)) {
            const float* t = ShaderClass::Floats(p, WindP::waTex);
            float dx = t[2] - t[0], dy = t[3] - t[1];
            if (std::fabs(dx) <= ShaderClass::kEpsilon && std::fabs(dy) <= ShaderClass::kEpsilon) {
                dx = dy = 0.0f;
            } else {
                const float len = std::sqrt(dx * dx + dy * dy);
                dx /= len, dy /= len;
            }
            const float uv[4] = {t[0], t[1], dx, dy};
            PSet::SetFloat4(p, WindP::waUV, uv);
            ShaderClass::ClearDirty(p, WindP::waTex);
        }
        if (IsDirty(p, WindP::waLeaf)) {
            const float* l = ShaderClass::Floats(p, WindP::waLeaf);
            const float latt[3] = {windCyclePhase(l[0], s), l[1], l[2] * 0.25f};
            PSet::SetFloat3(p, WindP::waLatt, latt);
            ShaderClass::ClearDirty(p, WindP::waLeaf);
        }
    }
    if (mode != 1 && IsDirty(p, WindP::waTrnk)) {
        const float* t = ShaderClass::Floats(p, WindP::waTrnk);
        const float phase = windCyclePhase(t[0], s);
        float att[4] = {phase, t[1], 0.0f, t[3]};
        if (std::fabs(t[3]) > ShaderClass::kEpsilon) {
            const float j = 1.0f / t[3];
            const float pv = t[2] * j * j * 0.5f;
            att[2] = pv;
            att[3] = pv * j / 3.0f;
        }
        PSet::SetFloat4(p, WindP::waTatt, att);
        ShaderClass::ClearDirty(p, WindP::waTrnk);
    }
}

void CWindShader::CommitChanges() {
    UpdateSharedSet();
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    UpdateOwnValues(WindMode());
    CShader::CommitChanges();
}

bool CWindShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    using ShaderClass::Word;
    return Word(a, 0) == Word(b, 0) && (Word(a, 1) != 0) == (Word(b, 1) != 0);
}

CBlendedWindShader::CBlendedWindShader(CShaderContext* context) : CWindShader(context) {
    flags |= 0x2;
}

std::uint32_t CBlendedWindShader::GetPassCount() {
    if (followBlending) ShaderClass::SetKeyWord(this, 2, blendingOn ? 1 : 0);
    return CWindShader::GetPassCount();
}

void CBlendedWindShader::CommitChanges() {
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    const std::uint8_t* e = program ? program->SelectorEntry(6, 0) : nullptr;
    if (e && VariantKeySize() >= 12 && ShaderClass::Word(e, 2)) UpdateTechnique();
    flags &= ~(0x40u | 0x80u | 0x100u | 0x200u);
    CWindShader::CommitChanges();
}

bool CBlendedWindShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    using ShaderClass::Word;
    return Word(a, 0) == Word(b, 0) && (Word(a, 1) != 0) == (Word(b, 1) != 0) &&
           (Word(a, 2) != 0) == (Word(b, 2) != 0);
}

}  // namespace vexa

namespace vexa {

CWindShadowMapShader::~CWindShadowMapShader() { WindSets::Leave(context, shared_); }

const S_SHADER_PARAMETER_BLOCK* CWindShadowMapShader::OwnParameters() { return &kWindOwnBlock; }

bool CWindShadowMapShader::InitializeParameters() {
    if (!CShadowMapShader::InitializeParameters()) return false;
    WindSets::WriteOwnDefaults(parameterSet);
    return WindSets::Join(this, false, &shared_);
}

std::uint32_t CWindShadowMapShader::WindMode() const {
    const std::uint8_t* e = program ? program->SelectorEntry(6, 0) : nullptr;
    return e && VariantKeySize() >= 16 ? ShaderClass::Word(e, 3) : 2;
}

void CWindShadowMapShader::CommitChanges() {
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    WindSets::UpdateOwnValues(parameterSet, shared_, WindMode());
    CShadowMapShader::CommitChanges();
}

bool CWindShadowMapShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    // Words past a shorter key are not compared.
    const std::uint32_t words = VariantKeySize() / 4;
    auto same = [&](std::uint32_t w) { return w >= words || ShaderClass::Word(a, w) == ShaderClass::Word(b, w); };
    auto sameOn = [&](std::uint32_t w) {
        return w >= words || (ShaderClass::Word(a, w) != 0) == (ShaderClass::Word(b, w) != 0);
    };
    return CShadowMapShader::VariantKeyMatches(a, b) && same(3) && sameOn(4) && sameOn(0) && same(1);
}

}  // namespace vexa
