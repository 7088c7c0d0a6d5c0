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
namespace Wn = windparam;
using ShaderClass::Frac;
using ShaderClass::kEpsilon;
constexpr std::uint8_t VS = 1;

const S_SHADER_PARAMETER_DESC kSharedDescs[] = {
    {"waWind", VS, kParamFloat4, 0}, {"waPhs", VS, kParamFloat, 0},  {"animF", VS, kParamFloat4, 16},
    {"osciF", VS, kParamFloat4, 16}, {"waMask", VS, kParamFloat4, 4}, {"waCycle", 0, kParamFloat, 0},
};
const S_SHADER_PARAMETER_BLOCK kSharedBlock = {nullptr, 0, 6, kSharedDescs};

const S_SHADER_PARAMETER_DESC kOwnDescs[] = {
    {"waTatt", VS, kParamFloat4, 0}, {"waLatt", VS, kParamFloat3, 0}, {"waUV", VS, kParamFloat4, 0},
    {"waMrg", VS, kParamFloat2, 0},  {"waWNum", VS, kParamFloat4, 0}, {"waTrnk", 0, kParamFloat4, 0},
    {"waLeaf", 0, kParamFloat3, 0},  {"waTex", 0, kParamFloat4, 0},
};
const S_SHADER_PARAMETER_BLOCK kOwnBlock = {nullptr, 0, 8, kOwnDescs};

float kIdentityRows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Behind the shared set's records: the two 256-byte tables, then the last
// wind state.
constexpr std::uint32_t kSharedExtra = 256 + 256 + 16;

struct ContextWind {
    CShaderParameterSet* set = nullptr;
    float state[4] = {};
};
// Drawing-thread only, like the context itself.
std::map<const CShaderContext*, ContextWind>& registry() {
    static std::map<const CShaderContext*, ContextWind> contexts;
    return contexts;
}

float* lastState(PSet* set) { return reinterpret_cast<float*>(static_cast<std::uint8_t*>(set->extra()) + 512); }

}  // namespace

namespace WindSets {
CShaderParameterSet* Find(const CShaderContext* context) {
    auto it = registry().find(context);
    return it == registry().end() ? nullptr : it->second.set;
}
void SetState(const CShaderContext* context, const float state[4]) {
    std::memcpy(registry()[context].state, state, 16);
}
void State(const CShaderContext* context, float out[4]) {
    auto it = registry().find(context);
    if (it == registry().end()) {
        std::memset(out, 0, 16);
        return;
    }
    std::memcpy(out, it->second.state, 16);
}
const float* LastState(const CShaderParameterSet* set) { return lastState(const_cast<PSet*>(set)); }
}  // namespace WindSets

const S_SHADER_PARAMETER_BLOCK* CWindShader::OwnParameters() { return &kOwnBlock; }

CWindShader::~CWindShader() {
    if (!shared_) return;
    // The last user takes the set out of the context's registry.
    if (shared_->refCount <= 2) {
        auto it = registry().find(context);
        if (it != registry().end() && it->second.set == shared_) it->second.set = nullptr;
    }
    PSet::Release(shared_);
    shared_ = nullptr;
}

bool CWindShader::JoinSharedSet(bool mayCreate) {
    PSet* set = WindSets::Find(context);
    if (set) {
        PSet::AddRef(set);
    } else {
        if (!mayCreate) return false;
        set = PSet::Create(allocator, &kSharedBlock, kSharedExtra);
        if (!set) return false;
        std::memset(set->extra(), 0, kSharedExtra);
        auto* tables = static_cast<float*>(set->extra());
        PSet::SetBlock(set, Wn::animF, tables, 256);
        PSet::SetBlock(set, Wn::osciF, tables + 64, 256);
        PSet::SetBlock(set, Wn::waMask, kIdentityRows, 64);
        PSet::SetFloat(set, Wn::waCycle, 1.0f);
        registry()[context].set = set;
    }
    shared_ = set;
    // The shader carries it so that the context uploads it with the others.
    return AddAccessorySet(set);
}

bool CWindShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    PSet* p = parameterSet;
    const float zero[4] = {}, merge[2] = {1, 1};
    const float trunk[4] = {1.0f, 0.3f, 0.01f, 1.0f}, leaf[3] = {1.0f, 0.3f, 0.01f}, tex[4] = {0, 0, 1, 1};
    PSet::SetFloat4(p, Wn::waTatt, zero);
    PSet::SetFloat3(p, Wn::waLatt, zero);
    PSet::SetFloat4(p, Wn::waUV, zero);
    PSet::SetFloat2(p, Wn::waMrg, merge);
    PSet::SetFloat4(p, Wn::waWNum, zero);
    PSet::SetFloat4(p, Wn::waTrnk, trunk);
    PSet::SetFloat3(p, Wn::waLeaf, leaf);
    PSet::SetFloat4(p, Wn::waTex, tex);
    // The inputs count as changed so the first commit derives from them.
    for (std::uint32_t i : {Wn::waTrnk, Wn::waLeaf, Wn::waTex}) ShaderClass::MarkDirty(p, i);
    return JoinSharedSet(true);
}

std::uint32_t CWindShader::WindMode() const {
    const std::uint8_t* e = program ? program->SelectorEntry(6, 0) : nullptr;
    return e && VariantKeySize() >= 4 ? ShaderClass::Word(e, 0) : 2;
}

void CWindShader::UpdateSharedSet() {
    if (!shared_) return;
    float s[4];
    WindSets::State(context, s);
    std::memcpy(lastState(shared_), s, 16);
    const float cycle = ShaderClass::Floats(shared_, Wn::waCycle)[0];
    if (std::fabs(cycle) > kEpsilon) {
        const float c = 1.0f / cycle;
        PSet::SetFloat(shared_, Wn::waPhs, Frac(s[2] * c) * s[1] + s[0] * c);
    }
}

namespace {
float cyclePhase(float cycle, const float s[4]) {
    if (std::fabs(cycle) <= kEpsilon) return cycle;
    return s[0] / cycle + Frac(s[2] / cycle) * s[1];
}
}  // namespace

void CWindShader::UpdateOwnValues(std::uint32_t mode) {
    PSet* p = parameterSet;
    using ShaderClass::IsDirty;
    const float* s = shared_ ? lastState(shared_) : nullptr;
    float none[4] = {};
    if (!s) s = none;
    if (shared_ && (IsDirty(shared_, Wn::waWind) || IsDirty(shared_, Wn::waCycle))) {
        const float* w = ShaderClass::Floats(shared_, Wn::waWind);
        const float cycle = ShaderClass::Floats(shared_, Wn::waCycle)[0];
        const float l = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
        float out[4] = {};
        if (std::fabs(cycle) > kEpsilon && std::fabs(l) > kEpsilon) {
            const float k = 1.0f / (l * cycle);
            for (int i = 0; i < 4; ++i) out[i] = w[i] * k;
        }
        PSet::SetFloat4(p, Wn::waWNum, out);
    }
    if (mode != 0) {
        if (IsDirty(p, Wn::waTex)) {
            const float* t = ShaderClass::Floats(p, Wn::waTex);
            float dx = t[2] - t[0], dy = t[3] - t[1];
            if (std::fabs(dx) <= kEpsilon && std::fabs(dy) <= kEpsilon) {
                dx = dy = 0.0f;
            } else {
                const float len = std::sqrt(dx * dx + dy * dy);
                dx /= len, dy /= len;
            }
            const float uv[4] = {t[0], t[1], dx, dy};
            PSet::SetFloat4(p, Wn::waUV, uv);
            ShaderClass::ClearDirty(p, Wn::waTex);
        }
        if (IsDirty(p, Wn::waLeaf)) {
            const float* l = ShaderClass::Floats(p, Wn::waLeaf);
            const float latt[3] = {cyclePhase(l[0], s), l[1], l[2] * 0.25f};
            PSet::SetFloat3(p, Wn::waLatt, latt);
            ShaderClass::ClearDirty(p, Wn::waLeaf);
        }
    }
    if (mode != 1 && IsDirty(p, Wn::waTrnk)) {
        const float* t = ShaderClass::Floats(p, Wn::waTrnk);
        const float phase = cyclePhase(t[0], s);
        float att[4] = {phase, t[1], 0.0f, t[3]};
        if (std::fabs(t[3]) > kEpsilon) {
            const float j = 1.0f / t[3];
            const float pv = t[2] * j * j * 0.5f;
            att[2] = pv;
            att[3] = pv * j / 3.0f;
        }
        PSet::SetFloat4(p, Wn::waTatt, att);
        ShaderClass::ClearDirty(p, Wn::waTrnk);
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
