#include "engine/shaders/CWaterShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/CCamera.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTextureBody.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
namespace WaterP = waterparam;

using ShaderClass::kPS;
using ShaderClass::kVS;
const S_SHADER_PARAMETER_DESC kWaterDescs[] = {
    {"wtCol0", kPS, kParamFloat4, 0}, {"wtCol1", kPS, kParamFloat4, 0}, {"wtCol2", kPS, kParamFloat4, 0},
    {"wtFad", kPS, kParamFloat4, 0},  {"wtFDif", kPS, kParamFloat3, 0}, {"wtFAmb", kPS, kParamFloat3, 0},
    {"wtF0", kPS, kParamFloat4, 0},   {"wtF1", kPS, kParamFloat4, 0},   {"wtW2T", kVS | kPS, kParamFloat4, 3},
    {"wtW2E", kVS | kPS, kParamFloat4, 3}, {"wtAmp", kPS, kParamFloat, 0}, {"wtRGBS", kPS, kParamFloat, 0},
    {"wtRfIdx", 0, kParamFloat4, 0}, {"wtDep", 0, kParamFloat, 0},    {"wtRfCol", 0, kParamFloat3, 0},
    // The class parameters carry no name in the engine's table.
    {"", kPS, kParamFloat4, 0},       {"", kPS, kParamFloat4, 0},
};
// The second calm shader's last parameter is a float2.
const S_SHADER_PARAMETER_DESC kCalm2Descs[] = {
    {"wtCol0", kPS, kParamFloat4, 0}, {"wtCol1", kPS, kParamFloat4, 0}, {"wtCol2", kPS, kParamFloat4, 0},
    {"wtFad", kPS, kParamFloat4, 0},  {"wtFDif", kPS, kParamFloat3, 0}, {"wtFAmb", kPS, kParamFloat3, 0},
    {"wtF0", kPS, kParamFloat4, 0},   {"wtF1", kPS, kParamFloat4, 0},   {"wtW2T", kVS | kPS, kParamFloat4, 3},
    {"wtW2E", kVS | kPS, kParamFloat4, 3}, {"wtAmp", kPS, kParamFloat, 0}, {"wtRGBS", kPS, kParamFloat, 0},
    {"wtRfIdx", 0, kParamFloat4, 0}, {"wtDep", 0, kParamFloat, 0},    {"wtRfCol", 0, kParamFloat3, 0},
    {"", kPS, kParamFloat4, 0},       {"", kPS, kParamFloat2, 0},
};
const S_SHADER_PARAMETER_DESC kDepthRangeDescs[] = {{"wtDRange", kVS | kPS, kParamFloat4, 0}};

const S_SHADER_PARAMETER_BLOCK kWaterBlock = {nullptr, 0, 17, kWaterDescs};
const S_SHADER_PARAMETER_BLOCK kCalm2Block = {nullptr, 0, 17, kCalm2Descs};
const S_SHADER_PARAMETER_BLOCK kDepthRangeBlock = {nullptr, 0, 1, kDepthRangeDescs};

const CTextureBody* waterBodyOf(std::uint64_t value) {
    if (value <= 1) return nullptr;
    const auto* body = reinterpret_cast<const CTextureBody*>(value);
    return body->marker == kTextureBodyMarker ? body : nullptr;
}

// Texture property k: a tagged chunk of the texture file.
bool waterTextureProperty(std::uint64_t value, std::uint16_t k, std::uint32_t* out) {
    const CTextureBody* body = waterBodyOf(value);
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (!body || !body->FindChunk(k, &data, &size) || size < 4) return false;
    std::memcpy(out, data, 4);
    return true;
}

std::uint32_t waterFormatClass(std::uint64_t value) {
    std::uint32_t v = 0;
    return waterTextureProperty(value, 3, &v) ? v : 0;
}

}  // namespace

const S_SHADER_PARAMETER_BLOCK* CWaterShaderBase::OwnParameters() { return &kWaterBlock; }
const S_SHADER_PARAMETER_BLOCK* CCalmWaterShader2::OwnParameters() { return &kCalm2Block; }
const S_SHADER_PARAMETER_BLOCK* CWaterShaderBase::DepthRangeParameters() { return &kDepthRangeBlock; }

CWaterShaderBase::CWaterShaderBase(CShaderContext* context) : CShader(context) {
    for (int i = 0; i < 16; ++i) environmentMatrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

CWaterShaderBase::~CWaterShaderBase() {
    PSet::Release(depthRange);
    depthRange = nullptr;
    ShaderClass::Hold(surfaceHolder, nullptr);
    ShaderClass::Hold(secondHolder, nullptr);
}

bool CWaterShaderBase::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    if (PSet* found = FindAccessorySetByDescriptor(&kDepthRangeBlock)) {
        PSet::AddRef(found);
        depthRange = found;
    } else {
        PSet* made = PSet::Create(allocator, &kDepthRangeBlock, 0);
        if (!made) return false;
        const float zero[4] = {};
        PSet::SetFloat4(made, 0, zero);
        if (!AddAccessorySet(made)) {
            PSet::Release(made);
            return false;
        }
        depthRange = made;
    }
    rgbScale = 1.0f;
    PSet* p = parameterSet;
    PSet::SetBlock(p, WaterP::wtW2T, textureRows, 48);
    PSet::SetBlock(p, WaterP::wtW2E, environmentMatrix, 48);
    PSet::SetFloat(p, WaterP::wtAmp, 0.1f);
    const float index[4] = {1.33299f, 1.33299f, 1.33299f, 1.0f};
    PSet::SetFloat4(p, WaterP::wtRfIdx, index);
    PSet::SetFloat(p, WaterP::wtDep, 1.0f);
    PSet::SetFloat(p, WaterP::wtRGBS, 1.0f);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    PSet::SetFloat3(p, WaterP::wtRfCol, white);
    return true;
}

std::uint32_t CWaterShaderBase::FirstWaterSlot() const { return std::min<std::uint32_t>(samplerCounts[0], 12); }

void CWaterShaderBase::BindTexture(std::uint32_t slot, std::uint64_t value) {
    if (slot < 16) pixelTextures[slot] = value;
}

bool CWaterShaderBase::FullMode() const { return ShaderClass::KeyWord(this, 1, false) >= 1; }

void CWaterShaderBase::CommitChanges() {
    if (flags & kFlagVariantDirty) SelectVariant(), flags &= ~kFlagVariantDirty;
    const std::uint32_t b = FirstWaterSlot();
    BindTexture(b, surfaceView);
    BindTexture(b + 1, secondHolder ? secondView : 0);
    PSet* p = parameterSet;
    using ShaderClass::IsDirty;
    if (IsDirty(p, WaterP::wtF0) || IsDirty(p, WaterP::wtF1) || IsDirty(p, WaterP::wtRfIdx) || IsDirty(p, WaterP::wtRfCol))
        UpdateFresnel();
    // The optics run again when one of their own values or a context input
    // they read changed.
    std::vector<float> inputs;
    float diffuse[4];
    ShaderClass::ContextFloat4(context, kSlotMaterial, ctxparam::cDiff, diffuse);
    inputs.insert(inputs.end(), diffuse, diffuse + 4);
    if (const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr) {
        inputs.insert(inputs.end(), env->ambient, env->ambient + 4);
        for (std::uint32_t kind : {0u, 3u}) {
            const std::uint32_t n = env->lights[kind] ? env->lightCounts[kind] : 0;
            const std::uint32_t rows = kind == 0 ? 2 : 3;
            inputs.push_back(float(n));
            inputs.insert(inputs.end(), env->lights[kind], env->lights[kind] + 4 * rows * n);
        }
        if (env->camera) {
            inputs.insert(inputs.end(), env->camera->eye, env->camera->eye + 3);
            inputs.insert(inputs.end(), env->camera->target, env->camera->target + 3);
        }
    }
    bool own = IsDirty(p, WaterP::wtDep);
    for (std::uint32_t i = WaterP::wtCol0; i <= WaterP::wtFAmb; ++i) own = own || IsDirty(p, i);
    if (own || inputs != opticsInputs_) {
        opticsInputs_ = inputs;
        UpdateOptics();
    }
    if (ShaderClass::IsUsed(p, WaterP::wtRGBS)) PSet::SetFloat(p, WaterP::wtRGBS, rgbScale);
    CShader::CommitChanges();
}

void CWaterShaderBase::UpdateFresnel() {
    PSet* p = parameterSet;
    const float* n = ShaderClass::Floats(p, WaterP::wtRfIdx);
    const float* c = ShaderClass::Floats(p, WaterP::wtRfCol);
    float f0[4], f1[4];
    for (int i = 0; i < 3; ++i) {
        const float r = (n[i] - 1.0f) / (n[i] + 1.0f);
        f0[i] = r * r * c[i];
        f1[i] = (1.0f - r * r) * c[i];
    }
    if (FullMode()) {
        f0[3] = 3.0f / (n[0] + n[1] + n[2]);
        f1[3] = 1.0f - f0[3];
    } else {
        f0[3] = 1.0f;
        f1[3] = 0.0f;
    }
    PSet::SetFloat4(p, WaterP::wtF0, f0);
    PSet::SetFloat4(p, WaterP::wtF1, f1);
}

void CWaterShaderBase::UpdateOptics() {
    PSet* p = parameterSet;
    const float d = ShaderClass::Floats(p, WaterP::wtDep)[0];
    float D[4];
    ShaderClass::ContextFloat4(context, kSlotMaterial, ctxparam::cDiff, D);
    float k = 0.0f;
    if (std::fabs(d) > ShaderClass::kEpsilon) k = -0.5f * std::log(1.0f - std::min(D[3], 0.9999f)) / d;
    const float sigma[3] = {k + 0.001842068f, k + 0.0011512926f, k + 0.000921034f};
    float s[3];
    for (int i = 0; i < 3; ++i) s[i] = (k / sigma[i]) * D[i];

    const S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
    float C[3] = {}, amb[4] = {};
    float mu = 0.0f;
    bool muFound = false;
    if (env) {
        std::copy(env->ambient, env->ambient + 4, amb);
        if (const float* dir = env->lights[0]) {
            for (std::uint32_t l = 0; l < env->lightCounts[0]; ++l) {
                const float* rec = dir + 8 * l;
                for (int i = 0; i < 3; ++i) C[i] += rec[4 + i];
                if (!muFound && -rec[1] != 0.0f) mu = -rec[1], muFound = true;
            }
        }
        if (const float* hemi = env->lights[3]) {
            for (std::uint32_t l = 0; l < env->lightCounts[3]; ++l) {
                const float* rec = hemi + 12 * l;
                for (int i = 0; i < 3; ++i) C[i] += rec[4 + i] + rec[8 + i];
            }
        }
    }
    float A[3];
    for (int i = 0; i < 3; ++i) A[i] = amb[i] * 0.8267001f;
    float T;
    if (mu <= 0.0f) {
        mu = 0.0001f;
        T = 0.0f;
    } else {
        const float n2 = 1.7768625f;
        const float g = std::sqrt(mu * mu + n2 - 1.0f);
        const float q = ((g + mu) * mu - 1.0f) / ((g - mu) * mu + 1.0f);
        const float F = ((g - mu) * (g - mu) / (2.0f * (g + mu) * (g + mu))) * (1.0f + q * q);
        T = 1.0f - F;
    }
    float e[3], col0[4], col1[4], col2[4];
    for (int i = 0; i < 3; ++i) col0[i] = C[i] * T * s[i];
    col0[3] = 0.0f;
    if (!FullMode()) {
        float V = 1.0f;
        if (env && env->camera) {
            const float v[3] = {env->camera->eye[0] - env->camera->target[0],
                                env->camera->eye[1] - env->camera->target[1],
                                env->camera->eye[2] - env->camera->target[2]};
            const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            const float y = len > 0.0f ? v[1] / len : 0.0f;
            if (y > 0.0f) V = 1.0f / (1.0f + y);
        }
        const float m = 1.0f / mu + 1.0f;
        float E[3];
        for (int i = 0; i < 3; ++i) {
            e[i] = -1.442695f * d * sigma[i];
            E[i] = std::exp2(e[i] * m);
            col1[i] = A[i] * V * s[i];
            col2[i] = A[i] * V * s[i] * E[i];
        }
        col1[3] = 1.0f;
        col2[3] = C[0] + amb[0] > 0.0f ? -(A[0] * E[0] + C[0] * T) / (C[0] + amb[0]) : -1.0f;
    } else {
        float fdif[3], famb[3];
        for (int i = 0; i < 3; ++i) {
            e[i] = -1.442695f * sigma[i];
            col1[i] = A[i] * s[i];
            col2[i] = (C[i] + amb[i]) * s[i];
            fdif[i] = std::log2(C[i] * T / (C[i] + amb[i]));
            famb[i] = std::log2(A[i] / (C[i] + amb[i]));
        }
        col1[3] = col2[3] = 0.0f;
        PSet::SetFloat3(p, WaterP::wtFDif, fdif);
        PSet::SetFloat3(p, WaterP::wtFAmb, famb);
    }
    PSet::SetFloat4(p, WaterP::wtCol0, col0);
    PSet::SetFloat4(p, WaterP::wtCol1, col1);
    PSet::SetFloat4(p, WaterP::wtCol2, col2);
    const float fad[4] = {e[0], e[1], e[2], 1.0f / mu};
    PSet::SetFloat4(p, WaterP::wtFad, fad);
}

void CWaterShaderBase::End() {
    if (CDisplayList* list = context ? context->List() : nullptr) {
        list->SetTexture(4, 0, nullptr);
        list->SetTexture(4, 1, nullptr);
    }
    CShader::End();
}

bool CWaterShaderBase::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    using ShaderClass::Word;
    for (std::uint32_t w = 0; w < 3; ++w)
        if (Word(a, w) != Word(b, w)) return false;
    return (Word(a, 3) != 0) == (Word(b, 3) != 0);
}

void CWaterShaderBase::ReadScale(std::uint64_t value, bool present) {
    std::uint32_t bits = 0;
    float scale = 1.0f;
    if (present && waterTextureProperty(value, 0, &bits)) std::memcpy(&scale, &bits, 4);
    rgbScale = scale;
    ShaderClass::SetKeyWord(this, 3, scale != 1.0f);
}

void CWaterShaderBase::TakeSurface(std::uint64_t value, CResource* holder) {
    surfaceView = value;
    ShaderClass::Hold(surfaceHolder, holder);
    if (value) ReadScale(value, true);
}

void CWaterShaderBase::OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) {
    const bool alternate = UsesAlternateSurfaceTexture();
    if ((kind == 6 && !alternate) || (kind == 27 && alternate)) {
        TakeSurface(value, holder);
        return;
    }
    CShader::OnSetTextureByKind(kind, value, holder);
}

void CWaterShaderBase::SetSecondTexture(std::uint64_t value, CResource* holder) {
    secondView = value;
    ShaderClass::Hold(secondHolder, holder);
}

void CWaterShaderBase::SetSurfaceTextureFromList(CWaterTextureList* list, std::uint32_t index) {
    if (!list) {
        surfaceView = 0;
        ShaderClass::Hold(surfaceHolder, nullptr);
        return;
    }
    const std::uint64_t value = index < list->textures.size() ? list->textures[index] : 0;
    surfaceView = value;
    ReadScale(value, value != 0);
    ShaderClass::Hold(surfaceHolder, list);
}

void CWaterShaderBase::SetSurfaceTextureFromMaterial(const S_WATER_MATERIAL& material, std::uint32_t index) {
    if (material.entries && index < material.entryCount) {
        const std::uint32_t* entry = material.entries + 4 * index;
        float x;
        std::memcpy(&x, entry, 4);
        ShaderClass::SetKeyWord(this, 3, x > 0.0f);
        rgbScale = x > 0.0f ? x : 1.0f;
        ShaderClass::SetKeyWord(this, 0, entry[1]);
    }
    SetSurfaceTextureFromList(material.list, index);
}

bool CWaterShaderBase::MatchesTexturePair(std::uint64_t a, std::uint64_t b) const {
    const std::uint32_t want = ShaderClass::KeyWord(this, 2, false);
    return waterBodyOf(a) && waterBodyOf(b) && waterFormatClass(a) == want && waterFormatClass(b) == want;
}

bool CWaterShaderBase::MatchesTexturePairOrAny(std::uint64_t a, std::uint64_t b) const {
    return ShaderClass::KeyWord(this, 2, false) == 4 || MatchesTexturePair(a, b);
}

bool CWaterShaderBase::MatchesTextureList(const CWaterTextureList* list) const {
    const std::uint32_t want = ShaderClass::KeyWord(this, 2, false);
    if (want == 4) return true;
    if (!list) return false;
    for (std::uint64_t t : list->textures)
        if (waterFormatClass(t) != want) return false;
    return true;
}

bool CWaterShaderBase::MatchesTextureListPair(const CWaterTextureList* list, std::uint32_t i,
                                              std::uint32_t j) const {
    if (ShaderClass::KeyWord(this, 2, false) == 4) return true;
    if (!list || i >= list->textures.size() || j >= list->textures.size()) return false;
    return MatchesTexturePair(list->textures[i], list->textures[j]);
}

// ---- reflection and refraction cameras ----

namespace {

float waterPlaneDot(const float plane[4], const Vector4& p) {
    return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3] * p.w;
}

void waterCameraFrom(CCamera* out, const CCamera& source, const Vector4& eye, const Vector4& at, float roll, float s) {
    out->Set(eye, at, source.up, roll, source.fovY * s, source.nearClip, source.farClip, source.aspect, 1.0f);
}

}  // namespace

void CWaterShaderBase::SetReflectionCamera(CCamera* out, const CCamera& source, const float plane[4], float s) {
    if (!out || !plane) return;
    auto mirror = [&](const Vector4& p) {
        const float d = 2.0f * waterPlaneDot(plane, p);
        return Vector4{p.x - d * plane[0], p.y - d * plane[1], p.z - d * plane[2], p.w};
    };
    waterCameraFrom(out, source, mirror(source.eye), mirror(source.at), -source.roll, s);
}

void CWaterShaderBase::SetReflectionCameraAtHeight(CCamera* out, const CCamera& source, float h, float s) {
    if (!out) return;
    Vector4 eye = source.eye, at = source.at;
    eye.y = 2.0f * h - eye.y;
    at.y = 2.0f * h - at.y;
    waterCameraFrom(out, source, eye, at, -source.roll, s);
}

void CWaterShaderBase::SetRefractionCamera(CCamera* out, const CCamera& source, const float plane[4], float s) {
    if (!out || !plane) return;
    auto bend = [&](const Vector4& p) {
        const float d = waterPlaneDot(plane, p) * 0.33299005f;
        return Vector4{p.x + d * plane[0], p.y + d * plane[1], p.z + d * plane[2], p.w};
    };
    waterCameraFrom(out, source, bend(source.eye), bend(source.at), source.roll, s);
}

void CWaterShaderBase::SetRefractionCameraAtHeight(CCamera* out, const CCamera& source, float h, float s) {
    if (!out) return;
    Vector4 eye = source.eye, at = source.at;
    eye.y = (eye.y - h) * 1.33299f + h;
    at.y = (at.y - h) * 1.33299f + h;
    waterCameraFrom(out, source, eye, at, source.roll, s);
}

// ---- still water with a flip-book ----

CCalmWaterShader::~CCalmWaterShader() {
    if (flipBook) flipBook->Release();
}

bool CCalmWaterShader::InitializeParameters() {
    if (!CWaterShaderBase::InitializeParameters()) return false;
    const float zero[4] = {};
    PSet::SetFloat4(parameterSet, WaterP::Class0, zero);
    return true;
}

void CCalmWaterShader::SetFlipBook(CWaterTextureList* list, float speed) {
    if (list) list->AddRef();
    if (flipBook) flipBook->Release();
    flipBook = list;
    flipSpeed = speed;
}

std::uint64_t CCalmWaterShader::CurrentFrameTexture() const {
    if (!flipBook) return 0;
    float t[4];
    ShaderClass::Timer(context, t);
    const float f = ShaderClass::TimerPhase(flipSpeed, t);
    const float count = float(flipBook->textures.size());
    const float frame = std::trunc(f * count);
    return frame >= 0.0f && frame < count ? flipBook->textures[std::size_t(frame)] : 0;
}

void CCalmWaterShader::CommitChanges() {
    BindTexture(FirstWaterSlot() + 2, CurrentFrameTexture());
    CWaterShaderBase::CommitChanges();
}

// ---- the two class textures ----

CWaterShaderWithExtras::~CWaterShaderWithExtras() {
    for (int i = 0; i < 2; ++i) SetExtraTexture(i, 0, nullptr);
}

void CWaterShaderWithExtras::SetExtraTexture(std::uint32_t i, std::uint64_t value, CResource* holder) {
    if (i >= 2) return;
    extraViews[i] = value;
    ShaderClass::Hold(extraHolders[i], holder);
}

void CWaterShaderWithExtras::BindExtras() {
    if (!(flags & (kFlagMaterialTextures | kFlagSamplersChanged))) return;
    const std::uint32_t b = FirstWaterSlot();
    BindTexture(b + 2, extraViews[0]);
    BindTexture(b + 3, extraViews[1]);
}

bool CCalmWaterShader2::InitializeParameters() {
    if (!CWaterShaderBase::InitializeParameters()) return false;
    const float c0[4] = {0.01f, 0.0f, 0.0f, 0.0f}, c1[2] = {100.0f, 0.0f};
    PSet::SetFloat4(parameterSet, WaterP::Class0, c0);
    PSet::SetFloat2(parameterSet, WaterP::Class1, c1);
    return true;
}

void CCalmWaterShader2::CommitChanges() {
    PSet* p = parameterSet;
    if (ShaderClass::IsDirty(p, WaterP::Class1)) {
        float t[4];
        ShaderClass::Timer(context, t);
        const float* P = ShaderClass::Floats(p, WaterP::Class1);
        const float iy = std::fabs(P[1]) > ShaderClass::kEpsilon ? 1.0f / P[1] : 0.0f;
        const float ix = std::fabs(P[0]) > ShaderClass::kEpsilon ? 1.0f / P[0] : 0.001f;
        const float phi = ShaderClass::TimerPhase(iy, t);
        const float c0[4] = {ix, phi, -phi, 0.0f};
        PSet::SetFloat4(p, WaterP::Class0, c0);
    }
    BindExtras();
    CWaterShaderBase::CommitChanges();
}

bool CStreamWaterShader::InitializeParameters() {
    if (!CWaterShaderBase::InitializeParameters()) return false;
    const float zero[4] = {};
    PSet::SetFloat4(parameterSet, WaterP::Class0, zero);
    PSet::SetFloat4(parameterSet, WaterP::Class1, zero);
    return true;
}

void CStreamWaterShader::CommitChanges() {
    PSet* p = parameterSet;
    if (ShaderClass::IsDirty(p, WaterP::Class1)) {
        float t[4];
        ShaderClass::Timer(context, t);
        const float* P = ShaderClass::Floats(p, WaterP::Class1);
        const float c0[4] = {P[0], P[1], ShaderClass::TimerPhase(P[2], t), ShaderClass::TimerPhase(P[3], t)};
        PSet::SetFloat4(p, WaterP::Class0, c0);
    }
    BindExtras();
    CWaterShaderBase::CommitChanges();
}

}  // namespace vexa
