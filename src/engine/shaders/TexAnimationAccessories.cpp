#include "engine/shaders/TexAnimationAccessories.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::Frac;

const S_SHADER_PARAMETER_DESC kAnimDescs[26] = {
    {"txC0", 0, kParamFloat4, 0}, {"txCrC0", 0, kParamFloat4, 0}, {"txC1", 0, kParamFloat4, 0},
    {"txCrC1", 0, kParamFloat4, 0}, {"txC2", 0, kParamFloat4, 0}, {"txCrC2", 0, kParamFloat4, 0},
    {"txC3", 0, kParamFloat4, 0}, {"txCrC3", 0, kParamFloat4, 0}, {"txNm", 0, kParamFloat4, 0},
    {"txCrNm", 0, kParamFloat4, 0}, {"txS0", 0, kParamFloat4, 0}, {"txCrS0", 0, kParamFloat4, 0},
    {"txS1", 0, kParamFloat4, 0}, {"txCrS1", 0, kParamFloat4, 0}, {"txS2", 0, kParamFloat4, 0},
    {"txCrS2", 0, kParamFloat4, 0}, {"txS3", 0, kParamFloat4, 0}, {"txCrS3", 0, kParamFloat4, 0},
    {"txEm", 0, kParamFloat4, 0}, {"txCrEm", 0, kParamFloat4, 0}, {"txGl", 0, kParamFloat4, 0},
    {"txCrGl", 0, kParamFloat4, 0}, {"txOc", 0, kParamFloat4, 0}, {"txCrOc", 0, kParamFloat4, 0},
    {"txDm", 0, kParamFloat4, 0}, {"txCrDm", 0, kParamFloat4, 0},
};

// The sampler kind that finds each map's target (maps 4..12; map 10 by the
// alternate kind, map 11 by kind 5 or 11).
constexpr std::uint16_t kMapKinds[TexAnimation::kMaps] = {0, 0, 0, 0, 3, 128, 129, 130, 131, 19, 25, 5, 47};

struct SamplerEntry {
    std::uint16_t kind, alternate, third;
    std::int16_t target;
};

// The open pass's sampler entries.
template <class F>
void forEachSampler(const CShader* shader, F&& f) {
    const std::uint8_t* list = shader->samplerList;
    if (!list) return;
    std::uint16_t n;
    std::memcpy(&n, list, 2);
    for (std::uint16_t r = 0; r < n; ++r) {
        SamplerEntry e;
        std::memcpy(&e, list + 4 + 12 * std::size_t(r), sizeof e);
        if (!f(e)) return;
    }
}

bool matchesMap(std::uint32_t map, const SamplerEntry& e, bool viaAlternate) {
    if (map == 11) return e.kind == 5 || e.kind == 11;
    return e.kind == kMapKinds[map] || (viaAlternate && e.alternate == kMapKinds[map]);
}

class CTexAnimationAllAccessory : public CShaderAccessory {
public:
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override {
        block.Link(previous, kAnimDescs, 26);
        return &block;
    }
    bool InitializeParameters(CShader* shader) override {
        const float zero[4] = {};
        for (std::uint32_t i = 0; i < 26; ++i) PSet::SetFloat4(shader->parameterSet, block.baseIndex + i, zero);
        return true;
    }
    void RegisterTextures(CShader* shader) override {
        for (std::int32_t& t : targets) t = -1;
        std::uint32_t flags, stageSamplers;
        std::memcpy(&flags, shader->selector4, 4);
        std::memcpy(&stageSamplers, shader->selector4 + 4, 4);
        std::uint32_t l = std::min<std::uint32_t>(stageSamplers, 8);
        if ((flags & 0xA0) == 0xA0) ++l;
        for (std::uint32_t m = 0; m < l; ++m) targets[m] = std::int32_t(m);
        forEachSampler(shader, [&](const SamplerEntry& e) {
            const std::int32_t map = mapOfKind(e.kind);
            if (map >= 0)
                targets[map] = e.target;
            else if (e.alternate == 25)
                targets[10] = e.target;
            return true;
        });
    }
    void CommitChanges(CShader* shader) override {
        for (std::int32_t map = TexAnimation::kMaps - 1; map >= 0; --map)
            if (targets[map] >= 0) TexAnimation::WriteOffset(shader, block.baseIndex + 2 * std::uint32_t(map), targets[map]);
    }
    static std::int32_t mapOfKind(std::uint16_t kind) {
        switch (kind) {
        case 3: return 4;
        case 128: return 5;
        case 129: return 6;
        case 130: return 7;
        case 131: return 8;
        case 19: return 9;
        case 5:
        case 11: return 11;
        case 47: return 12;
        default: return -1;
        }
    }

    S_SHADER_PARAMETER_BLOCK block;
    std::int32_t targets[TexAnimation::kMaps] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

class CTexAnimationAccessory : public CShaderAccessory {
public:
    explicit CTexAnimationAccessory(std::uint32_t map) : map(map), target(map < 4 ? std::int32_t(map) : -1) {}
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override {
        block.Link(previous, kAnimDescs + 2 * map, 2);
        return &block;
    }
    bool InitializeParameters(CShader* shader) override {
        const float zero[4] = {};
        PSet::SetFloat4(shader->parameterSet, block.baseIndex, zero);
        if (map < 4) PSet::SetFloat4(shader->parameterSet, block.baseIndex + 1, zero);
        return true;
    }
    void RegisterTextures(CShader* shader) override {
        if (map < 4) return;
        // No matching sampler: the target found before stays.
        forEachSampler(shader, [&](const SamplerEntry& e) {
            if (!matchesMap(map, e, true)) return true;
            target = e.target;
            return false;
        });
    }
    void CommitChanges(CShader* shader) override {
        // Until its sampler is found the map has no target to write.
        if (target >= 0) TexAnimation::WriteOffset(shader, block.baseIndex, target);
    }

    std::uint32_t map;
    std::int32_t target;
    S_SHADER_PARAMETER_BLOCK block;
};

class CTexAnimationAllCreator : public CShaderAccessoryCreator {
public:
    using CShaderAccessoryCreator::CShaderAccessoryCreator;
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return 26; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CTexAnimationAllAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override {
        return memory ? new (memory) CTexAnimationAllAccessory() : nullptr;
    }
};

class CTexAnimationCreator : public CShaderAccessoryCreator {
public:
    CTexAnimationCreator(const char* name, std::uint32_t map) : CShaderAccessoryCreator(name), map(map) {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return 2; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CTexAnimationAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override {
        if (!memory || map >= TexAnimation::kMaps) return nullptr;
        return new (memory) CTexAnimationAccessory(map);
    }
    std::uint32_t map;
};

bool flipBookOn(const float cells[4]) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(cells[i]) <= ShaderClass::kEpsilon) return false;
    return true;
}

}  // namespace

namespace TexAnimation {

const char* gMapNames[kMaps] = {
    "TexAnimationColor0",        "TexAnimationColor1",      "TexAnimationColor2",
    "TexAnimationColor3",        "TexAnimationNormalMap",   "TexAnimationShader0",
    "TexAnimationShader1",       "TexAnimationShader2",     "TexAnimationShader3",
    "TexAnimationEmissiveMap",   "TexAnimationGlossinessMap", "TexAnimationOcclusionMap",
    "TexAnimationDirtMaskMap",
};

void ComputeOffset(const float s[4], const float cells[4], const float timer[3], float out[2]) {
    const float x = timer[0], y = timer[1], z = timer[2];
    float u = Frac(Frac(s[0] * z) * y + s[0] * x + s[2]);
    float v = Frac(Frac(s[1] * z) * y + s[1] * x + s[3]);
    if (flipBookOn(cells)) {
        const float e = cells[0], f = cells[1], g = cells[2], h = cells[3];
        const std::int64_t n = std::int64_t(e * f);
        const std::int64_t across = std::int64_t(e);
        // Cell counts below one would divide by zero: scrolling only then.
        if (n != 0 && across != 0) {
            const std::int64_t k = std::int64_t(z / g * y + h + x / g) % n;
            u += float(k % across) / e;
            v += float(k / across) / f;
        }
    }
    out[0] = u;
    out[1] = v;
}

void WriteOffset(CShader* shader, std::uint32_t index, std::int32_t target) {
    if (target < 0 || target > 7 || !shader->context) return;
    PSet* system = shader->context->ParameterSet(kSlotSystem);
    if (!system) return;
    const std::uint32_t s = ctxparam::txTrs01 + std::uint32_t(target) / 2;
    if (!(system->boundMask & (std::uint64_t(1) << s))) return;
    const float* scroll = ShaderClass::Floats(shader->parameterSet, index);
    const float* cells = ShaderClass::Floats(shader->parameterSet, index + 1);
    const float* timer = ShaderClass::Floats(system, ctxparam::vTimer);
    if (!scroll || !cells || !timer) return;
    float uv[2];
    ComputeOffset(scroll, cells, timer, uv);
    const float* old = ShaderClass::Floats(system, s);
    float v[4] = {0, 0, 0, 0};
    if (old) std::memcpy(v, old, sizeof v);
    const std::uint32_t half = (std::uint32_t(target) & 1) * 2;
    v[half] = uv[0];
    v[half + 1] = uv[1];
    PSet::SetFloat4(system, s, v);
}

void Register() {
    static CTexAnimationAllCreator all("TexAnimationAll");
    static CTexAnimationCreator c0(gMapNames[0], 0), c1(gMapNames[1], 1), c2(gMapNames[2], 2), c3(gMapNames[3], 3),
        c4(gMapNames[4], 4), c5(gMapNames[5], 5), c6(gMapNames[6], 6), c7(gMapNames[7], 7), c8(gMapNames[8], 8),
        c9(gMapNames[9], 9), c10(gMapNames[10], 10), c11(gMapNames[11], 11), c12(gMapNames[12], 12);
}

}  // namespace TexAnimation

}  // namespace vexa
