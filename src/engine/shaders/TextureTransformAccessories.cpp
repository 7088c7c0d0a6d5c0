#include "engine/shaders/TextureTransformAccessories.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/CResource.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::kPS;
using ShaderClass::kVS;
constexpr std::uint8_t kDS = 1u << kStageDomain, kGS = 1u << kStageGeometry;

const S_SHADER_PARAMETER_DESC kPatternDescs[] = {
    {"mW2Pt", std::uint8_t(kVS | kPS | kDS | kGS), kParamMatrix, 0},
    {"fPtn", kPS, kParamFloat, 0},
    {"fPtnPlSub", kPS, kParamFloat4, 2},
    {"fPtn1", kPS, kParamFloat2, 0},
};
enum : std::uint32_t { kW2Pt = 0, kPtn, kPtnPlSub, kPtn1 };

const S_SHADER_PARAMETER_DESC kMatrixDescs[] = {
    {"txMat0", kVS, kParamFloat3, 2}, {"txMat1", kVS, kParamFloat3, 2}, {"txMat2", kVS, kParamFloat3, 2},
    {"txRotC0", 0, kParamFloat, 0},   {"txSclC0", 0, kParamFloat2, 0},  {"txTrsC0", 0, kParamFloat2, 0},
    {"txRotC1", 0, kParamFloat, 0},   {"txSclC1", 0, kParamFloat2, 0},  {"txTrsC1", 0, kParamFloat2, 0},
    {"txRotC2", 0, kParamFloat, 0},   {"txSclC2", 0, kParamFloat2, 0},  {"txTrsC2", 0, kParamFloat2, 0},
};

class CPatternMapAccessory : public CShaderAccessory {
public:
    ~CPatternMapAccessory() override {
        if (texture) texture->Release();
    }
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override {
        block.Link(previous, kPatternDescs, 4);
        return &block;
    }
    bool InitializeParameters(CShader* shader) override {
        PSet* p = shader->parameterSet;
        for (int i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
        PSet::SetBlock(p, block.baseIndex + kW2Pt, matrix, 64);
        PSet::SetFloat(p, block.baseIndex + kPtn, 1.0f);
        std::memset(planes, 0, sizeof planes);
        PSet::SetBlock(p, block.baseIndex + kPtnPlSub, planes, 32);
        return true;
    }
    void SetTextureByKind(std::uint32_t kind, std::uint64_t v, CResource* t, CShader*) override {
        if (kind != 7) return;
        if (t) t->AddRef();
        if (texture) texture->Release();
        texture = t;
        value = v;
    }
    void CommitChanges(CShader* shader) override {
        PSet* p = shader->parameterSet;
        const std::uint32_t sub = block.baseIndex + kPtnPlSub, one = block.baseIndex + kPtn1;
        if ((p->boundMask >> one & 1) && ShaderClass::IsDirty(p, sub)) PSet::SetFloat2(p, one, planes);
        const std::uint32_t slot = ShaderClass::SlotOfKind(shader, 7);
        if (slot < 16) shader->pixelTextures[slot] = value;
    }

    S_SHADER_PARAMETER_BLOCK block;
    CResource* texture = nullptr;
    std::uint64_t value = 0;
    alignas(16) float matrix[16] = {};
    alignas(16) float planes[8] = {};
};

class CTextureMatrixAccessory : public CShaderAccessory {
public:
    explicit CTextureMatrixAccessory(bool direct) : direct(direct) {
        for (auto& m : matrices) {
            const float identity[6] = {1, 0, 0, 0, 1, 0};
            std::memcpy(m, identity, sizeof identity);
        }
    }
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override {
        block.Link(previous, kMatrixDescs, direct ? 3 : 12);
        return &block;
    }
    bool InitializeParameters(CShader* shader) override {
        PSet* p = shader->parameterSet;
        for (std::uint32_t n = 0; n < 3; ++n) PSet::SetBlock(p, block.baseIndex + n, matrices[n], 24);
        if (direct) return true;
        const float one[2] = {1, 1}, zero[2] = {0, 0};
        for (std::uint32_t n = 0; n < 3; ++n) {
            PSet::SetFloat(p, block.baseIndex + 3 + 3 * n, 0.0f);
            PSet::SetFloat2(p, block.baseIndex + 4 + 3 * n, one);
            PSet::SetFloat2(p, block.baseIndex + 5 + 3 * n, zero);
        }
        return true;
    }
    void CommitChanges(CShader* shader) override {
        if (direct) return;
        PSet* p = shader->parameterSet;
        for (std::uint32_t n = 0; n < 3; ++n) {
            const float* r = ShaderClass::Floats(p, block.baseIndex + 3 + 3 * n);
            const float* s = ShaderClass::Floats(p, block.baseIndex + 4 + 3 * n);
            const float* t = ShaderClass::Floats(p, block.baseIndex + 5 + 3 * n);
            if (!r || !s || !t || !TextureMatrix::Compose(r[0], s, t, matrices[n])) continue;
            ShaderClass::MarkRows(p, block.baseIndex + n, 2);
        }
    }

    bool direct;
    S_SHADER_PARAMETER_BLOCK block;
    float matrices[3][6];
};

class CPatternMapCreator : public CShaderAccessoryCreator {
public:
    using CShaderAccessoryCreator::CShaderAccessoryCreator;
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return 4; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CPatternMapAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override {
        if (!memory || !CShaderPropertyTable::Find(desc, "MapType")) return nullptr;
        return new (memory) CPatternMapAccessory();
    }
};

bool directOf(const S_SHADER_ACCESSORY_DESC* desc) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, "Direct");
    return p && std::int32_t(p->value) >= 1;
}

class CTextureMatrixCreator : public CShaderAccessoryCreator {
public:
    using CShaderAccessoryCreator::CShaderAccessoryCreator;
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) override { return directOf(desc) ? 3 : 12; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CTextureMatrixAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override {
        return memory ? new (memory) CTextureMatrixAccessory(directOf(desc)) : nullptr;
    }
};

void multiply4(const float* a, const float* b, float* out) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
            out[i * 4 + j] = s;
        }
}

}  // namespace

void PatternMap::WorldToPattern(const float p[4], const float v[16], float w, float h, float ou, float ov,
                                float out[16]) {
    float q[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) q[j] += p[i] * v[i * 4 + j];
    const float sign = q[2] < 0.0f ? -1.0f : 1.0f;
    const float a[16] = {-1, 0, 0, 0, 0, -1, 0, 0, q[0] / q[2], q[1] / q[2], sign, 0, 0, 0, 0, 1};
    const float s[16] = {1 / w, 0, 0, 0, 0, 1 / h, 0, 0, 0, 0, 1, 0, ou + 0.5f, ov + 0.5f, 0, 1};
    float va[16];
    multiply4(v, a, va);
    multiply4(va, s, out);
}

bool TextureMatrix::Compose(float r, const float scale[2], const float t[2], float out[6]) {
    // A zero scale has no inverse: the matrix stays as it was.
    if (scale[0] == 0.0f || scale[1] == 0.0f) return false;
    const float c = std::cos(-r), s = std::sin(-r);
    const float csx = c / scale[0], ssx = s / scale[0], nssy = -s / scale[1], csy = c / scale[1];
    const float m[6] = {csx, ssx, -csx * t[0] - (1 - t[1]) * ssx, nssy, csy, 1 - ((1 - t[1]) * csy + nssy * t[0])};
    std::memcpy(out, m, sizeof m);
    return true;
}

void TextureTransformAccessories::RegisterPatternMap() { static CPatternMapCreator pattern("PatternMap"); }
void TextureTransformAccessories::RegisterTextureMatrix() { static CTextureMatrixCreator matrix("TextureMatrix"); }
void TextureTransformAccessories::Register() {
    RegisterPatternMap();
    RegisterTextureMatrix();
}

}  // namespace vexa
