#include "engine/shaders/CRefractiveShader.h"

#include <cstring>

#include "engine/graphics/CTextureBody.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
using ShaderClass::Word;
using ShaderClass::kVS;
using ShaderClass::kPS;
const S_SHADER_PARAMETER_DESC kRefractiveDescs[] = {
    {"cRefl", 0, kParamFloat4, 0},    {"cF0", kVS | kPS, kParamFloat4, 0},     {"mW2E", kVS | kPS, kParamFloat4, 3},
    {"cRefr", kVS | kPS, kParamFloat4, 0}, {"rRefIdx", kVS | kPS, kParamFloat4, 0}, {"cRefIdx", 0, kParamFloat4, 0},
    {"cRl", kVS | kPS, kParamFloat4, 0},
};
const S_SHADER_PARAMETER_BLOCK kRefractiveBlock = {nullptr, 0, 7, kRefractiveDescs};

bool refractiveBool(const std::uint8_t* k, std::uint32_t w) { return Word(k, w) != 0; }
}  // namespace

bool VertexKeyedMatch(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t first) {
    return Word(a, first) == Word(b, first) && refractiveBool(a, first + 2) == refractiveBool(b, first + 2) &&
           ShaderClass::EqualOrAOne(Word(a, first + 1), Word(b, first + 1));
}

const S_SHADER_PARAMETER_BLOCK* CRefractiveShader::OwnParameters() { return &kRefractiveBlock; }

CRefractiveShader::CRefractiveShader(CShaderContext* context) : CShader(context) {
    for (int i = 0; i < 16; ++i) environmentMatrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

CRefractiveShader::~CRefractiveShader() {
    if (environmentHolder) environmentHolder->Release();
}

bool CRefractiveShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    intensity = 1.0f;
    PSet* p = parameterSet;
    PSet::SetBlockDirect(p, mW2E, environmentMatrix, 48);
    const float one[4] = {1, 1, 1, 1}, index[4] = {1.4f, 1.4f, 1.4f, 1.0f};
    PSet::SetFloat4(p, cRefl, one);
    PSet::SetFloat4(p, cRefr, one);
    PSet::SetFloat4(p, cRefIdx, index);
    PSet::SetFloat4(p, cRl, one);
    ShaderClass::MarkDirty(p, cRefIdx);
    return true;
}

void CRefractiveShader::RefreshIntensity() {
    float value = 1.0f;
    std::uint32_t word = 0;
    const CTextureBody* body = environmentView > 1 ? reinterpret_cast<const CTextureBody*>(environmentView) : nullptr;
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (body && body->marker == kTextureBodyMarker && body->FindChunk(1, &data, &size) && size >= 8) {
        std::uint32_t flags;
        std::memcpy(&flags, data, 4);
        if (flags & 1) {
            std::memcpy(&value, static_cast<const std::uint8_t*>(data) + 4, 4);
            word = 1;
        }
    }
    intensity = value;
    ShaderClass::SetKeyWord(this, IntensityWord(), word);
}

bool CRefractiveShader::Begin() {
    if (intensityFromTexture) RefreshIntensity();
    return CShader::Begin();
}

void CRefractiveShader::OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) {
    if (kind != 6) return;
    if (holder) holder->AddRef();
    if (environmentHolder) environmentHolder->Release();
    environmentHolder = holder;
    environmentView = value;
    RefreshIntensity();
}

void CRefractiveShader::CommitChanges() {
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    PSet* p = parameterSet;
    if (ShaderClass::IsUsed(p, cF0) && ShaderClass::IsDirty(p, cRefIdx)) {
        const float* n = ShaderClass::Floats(p, cRefIdx);
        float f0[4];
        if (n[3] != 1.0f) {
            const float f = (n[3] - 1.0f) / (n[3] + 1.0f);
            f0[0] = f0[1] = f0[2] = f;
            f0[3] = 1.0f / n[3];
        } else {
            for (int i = 0; i < 3; ++i) f0[i] = (n[i] - 1.0f) / (n[i] + 1.0f);
            f0[3] = 3.0f / (n[0] + n[1] + n[2]);
        }
        PSet::SetFloat4(p, cF0, f0);
        if (ShaderClass::IsUsed(p, rRefIdx)) {
            const float r[4] = {1.0f / n[0], 1.0f / n[1], 1.0f / n[2], f0[3]};
            PSet::SetFloat4(p, rRefIdx, r);
        }
        ShaderClass::ClearDirty(p, cRefIdx);
    }
    const float* refl = ShaderClass::Floats(p, cRefl);
    const float rl[4] = {refl[0], refl[1], refl[2], intensity};
    PSet::SetFloat4(p, cRl, rl);
    const std::uint32_t slot = ShaderClass::SlotOfKind(this, 6);
    if (slot < 16) pixelTextures[slot] = environmentView;
    BeforeBaseCommit();
    CShader::CommitChanges();
}

void CLitRefractiveShader::BeforeBaseCommit() { ShaderClass::VertexKeyStep(this, 1); }

void CVertexKeyedShader::CommitChanges() {
    ShaderClass::VertexKeyStep(this, 1);
    CShader::CommitChanges();
}

bool CRefractiveShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    return Word(a, 0) == Word(b, 0) && Word(a, 1) == Word(b, 1) && refractiveBool(a, 2) == refractiveBool(b, 2) &&
           refractiveBool(a, 3) == refractiveBool(b, 3);
}

bool CLitRefractiveShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    return VertexKeyedMatch(a, b, 0) && Word(a, 3) == Word(b, 3) && Word(a, 4) == Word(b, 4) &&
           refractiveBool(a, 5) == refractiveBool(b, 5) && refractiveBool(a, 6) == refractiveBool(b, 6);
}

}  // namespace vexa
