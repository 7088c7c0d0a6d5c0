#include "engine/shaders/CIndexedRampAccessory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/graphics/CTexture.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using ShaderClass::kPS;

constexpr float kRampPi = 3.14159265f;
constexpr float kRampDegrees = 57.29578f;

std::uint32_t gRampModeOverride = IndexedRamp::kNoOverride;
float gRampMaskRotation[2] = {0.70710677f, 0.70710677f};
float gRampMaskScale = 20.0f;

const S_SHADER_PARAMETER_DESC kRampSingle[30] = {
    {"indexedRampMode", kPS, kParamInt, 0},       {"spScale", kPS, kParamFloat2, 0},
    {"rampIndex", kPS, kParamInt, 0},             {"rampTexHeight", kPS, kParamInt, 0},
    {"rampCoeAdj", kPS, kParamFloat2, 0},         {"rampCoordScaler", kPS, kParamFloat2, 0},
    {"rampCoordBias", kPS, kParamFloat2, 0},      {"rampCoordRange", kPS, kParamFloat2, 0},
    {"IRDFade", kPS, kParamFloat, 0},             {"IRAFade", kPS, kParamFloat, 0},
    {"occThresForIRShadow", kPS, kParamFloat, 0}, {"IRShadowFade", kPS, kParamFloat, 0},
    {"IRLocalLightParam", kPS, kParamFloat2, 0},  {"rampSDOccFade", kPS, kParamFloat, 0},
    {"maskRotCS", kPS, kParamFloat2, 0},          {"maskScale", kPS, kParamFloat, 0},
    {"maskFade", kPS, kParamFloat, 0},            {"maskUVOst", kPS, kParamFloat2, 0},
    {"rampRimThres", kPS, kParamFloat, 0},        {"rampRimFade", kPS, kParamFloat, 0},
    {"rampRimColorAdj", 0, kParamFloat3, 0},      {"rampRimPackedParams", kPS, kParamFloat4, 2},
    {"rampSecondaryRimPackedParams", kPS, kParamFloat4, 2}, {"rampHLAdj", kPS, kParamFloat4, 0},
    {"rampHLLtDir", kPS, kParamFloat3, 0},        {"rampHHIndex", kPS, kParamInt, 0},
    {"rampHHScalerAdj", 0, kParamFloat3, 0},      {"rampHHDirAdj", 0, kParamFloat4, 0},
    {"rampHHPkPrms", kPS, kParamFloat3, 5},       {"rampHHLtDir", kPS, kParamFloat3, 0},
};

// The array form: five per-material values become arrays of 26.
const S_SHADER_PARAMETER_DESC* rampArrayTable() {
    static const auto table = [] {
        struct Table {
            S_SHADER_PARAMETER_DESC d[30];
        } t;
        std::copy(kRampSingle, kRampSingle + 30, t.d);
        using A = CIndexedRampAccessory;
        t.d[A::kRampIndex].elementCount = A::kArray;
        t.d[A::kRimThres].elementCount = A::kArray;
        t.d[A::kRimFade].elementCount = A::kArray;
        t.d[A::kRimColorAdj] = {"rampRimColorAdj", kPS, kParamFloat3, A::kArray};
        t.d[A::kHLAdj].elementCount = A::kArray;
        return t;
    }();
    return table.d;
}

std::uint32_t rampProperty(const S_SHADER_ACCESSORY_DESC* desc, const char* name, std::uint32_t fallback) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, name);
    return p ? p->value : fallback;
}

float rampFrac(float x) {
    float whole;
    return std::modf(x, &whole);
}

void rampMarkElements(CShaderParameterSet* set, std::uint32_t i, std::uint32_t n) {
    if (!set || i >= set->parameterCount) return;
    S_SHADER_PARAMETER_RECORD* r = set->record(i);
    const std::uint32_t end = r->dirtyCount ? std::max<std::uint32_t>(r->dirtyFirst + r->dirtyCount, n) : n;
    r->dirtyFirst = 0;
    r->dirtyCount = std::uint16_t(end);
    ShaderClass::MarkDirty(set, i);
}

}  // namespace

namespace IndexedRamp {
void SetModeOverride(std::uint32_t m) { gRampModeOverride = m; }
std::uint32_t ModeOverride() { return gRampModeOverride; }
void Register() { static CIndexedRampAccessoryCreator creator; }
}  // namespace IndexedRamp

CIndexedRampAccessory::~CIndexedRampAccessory() {
    for (CResource*& t : textures) ShaderClass::Hold<CResource>(t, nullptr);
    ShaderClass::Hold<CIndexedRampParameter>(parameter, nullptr);
}

const S_SHADER_PARAMETER_BLOCK* CIndexedRampAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, parameterIndex ? rampArrayTable() : kRampSingle, ParameterCount());
    return &block;
}

bool CIndexedRampAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return true;
    using PSet = CShaderParameterSet;
    auto at = [&](std::uint32_t i) { return block.baseIndex + i; };
    const float sp[2] = {10.0f, 0.1f}, zero[4] = {0, 0, 0, 0}, zeroOne[2] = {0, 1}, oneZero[2] = {1, 0},
                ones[4] = {1, 1, 1, 1}, hl[4] = {0, 0, 0, 1}, down[3] = {0, -1, 0};
    PSet::SetFloat2(set, at(kSpScale), sp);
    PSet::SetInt(set, at(kTexHeight), 1);
    PSet::SetFloat2(set, at(kMaskRot), gRampMaskRotation);
    PSet::SetFloat(set, at(kMaskScale), gRampMaskScale);
    PSet::SetFloat(set, at(kMaskFade), 0.0f);
    PSet::SetFloat2(set, at(kMaskUV), zero);
    PSet::SetFloat2(set, at(kCoeAdj), zero);
    PSet::SetFloat(set, at(kDFade), 1.0f);
    PSet::SetFloat(set, at(kOccThres), 1.0f);
    PSet::SetFloat(set, at(kShadowFade), 1.0f);
    PSet::SetFloat2(set, at(kLocalLight), zeroOne);
    PSet::SetFloat(set, at(kAFade), 1.0f);
    PSet::SetFloat2(set, at(kCoordRange), zeroOne);
    if (gRampModeOverride != IndexedRamp::kNoOverride) PSet::SetInt(set, at(kMode), std::int32_t(gRampModeOverride));
    PSet::SetFloat2(set, at(kCoordScaler), oneZero);
    bool ok = PSet::SetBlock(set, at(kRimPacked), rim1, sizeof rim1);
    ok = PSet::SetBlock(set, at(kSecondaryRimPacked), rim2, sizeof rim2) && ok;
    PSet::SetFloat(set, at(kSDOccFade), 0.0f);
    PSet::SetFloat2(set, at(kCoordBias), ones);
    if (!parameterIndex) {
        PSet::SetInt(set, at(kRampIndex), 0);
        PSet::SetFloat(set, at(kRimThres), 1.0f);
        PSet::SetFloat3(set, at(kRimColorAdj), ones);
        PSet::SetFloat(set, at(kRimFade), 0.0f);
        PSet::SetFloat4(set, at(kHLAdj), hl);
    }
    PSet::SetFloat3(set, at(kHLLtDir), down);
    if (hairHighlight) {
        PSet::SetInt(set, at(kHHIndex), 0);
        PSet::SetFloat3(set, at(kHHLtDir), down);
        PSet::SetFloat3(set, at(kHHScalerAdj), ones);
        PSet::SetFloat4(set, at(kHHDirAdj), hl);
        const float start[5][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}};
        std::memcpy(hairBlock, start, sizeof hairBlock);
        ok = PSet::SetBlock(set, at(kHHPacked), hairBlock, sizeof hairBlock) && ok;
    }
    if (parameterIndex) {
        ok = PSet::SetBlock(set, at(kRampIndex), indices, sizeof indices) && ok;
        ok = PSet::SetBlock(set, at(kRimThres), rimThresholds, sizeof rimThresholds) && ok;
        ok = PSet::SetBlock(set, at(kRimColorAdj), rimColourAdjust, sizeof rimColourAdjust) && ok;
        ok = PSet::SetBlock(set, at(kRimFade), rimFades, sizeof rimFades) && ok;
        ok = PSet::SetBlock(set, at(kHLAdj), highlightAdjust, sizeof highlightAdjust) && ok;
    }
    return ok;
}

void CIndexedRampAccessory::MaskPhase(const float speed[2], const float t[4], float out[2]) {
    for (int k = 0; k < 2; ++k) out[k] = rampFrac(speed[k] * t[0] + rampFrac(speed[k] * t[2]) * t[1]);
}

void CIndexedRampAccessory::PackRim(CShader* shader, std::uint32_t target, const float* s, std::uint32_t flag) {
    CShaderParameterSet* set = shader->parameterSet;
    const std::int32_t e = std::int32_t(EffectiveMode());
    if (e < 3 || rimLight == 0) return;
    static const float kNoSet[7] = {};
    if (!s) s = kNoSet;
    float d[3];
    const bool lightDirection = parameter && (e == 4 || e == 5 || (e >= 6 && flag == 1));
    const S_SHADER_CAMERA* cam =
        shader->context && shader->context->environment ? shader->context->environment->camera : nullptr;
    if (lightDirection) {
        std::copy(parameter->highlightDirection, parameter->highlightDirection + 3, d);
    } else {
        for (int c = 0; c < 3; ++c) d[c] = cam ? cam->eye[c] - cam->target[c] : 0.0f;
    }
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length > 0.0f)
        for (float& c : d) c /= length;
    float yaw = std::atan2(d[0], d[2]);
    yaw = yaw > 0.0f ? yaw - kRampPi : yaw + kRampPi;
    const float pitch = std::asin(std::clamp(d[1], -1.0f, 1.0f));
    float l[4];
    ShaderClass::LightDirection(l, s[1] + yaw * kRampDegrees, s[0] - pitch * kRampDegrees);
    float colour[3] = {s[4], s[5], s[6]};
    if (!parameterIndex)
        if (const float* adj = ShaderClass::Floats(set, block.baseIndex + kRimColorAdj))
            for (int c = 0; c < 3; ++c) colour[c] *= adj[c];
    float(*rows)[4] = target == kRimPacked ? rim1 : rim2;
    const float first[4] = {l[0], l[1], l[2], s[3]}, second[4] = {colour[0], colour[1], colour[2], s[2]};
    std::memcpy(rows[0], first, 16);
    std::memcpy(rows[1], second, 16);
    rampMarkElements(set, block.baseIndex + target, 2);
}

void CIndexedRampAccessory::HairHighlight(CShader* shader) {
    CShaderParameterSet* set = shader->parameterSet;
    if (std::int32_t(EffectiveMode()) < 3) return;
    ShaderClass::PutTextureOfKind(shader, kHairKind, values[2]);
    static const float kNoHair[10] = {};
    const float* h = parameter ? parameter->hair : kNoHair;
    const float* q = ShaderClass::Floats(set, block.baseIndex + kHHDirAdj);
    const float* lt = ShaderClass::Floats(set, block.baseIndex + kHHLtDir);
    float l[3] = {-lt[0], -lt[1], -lt[2]};
    const float length = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    if (length > 0.0f)
        for (float& c : l) c /= length;
    constexpr float kToRadians = 0.017453292f;
    const float x = (kRampPi / 2 - std::asin(std::clamp(l[1], -1.0f, 1.0f))) * h[5] + (q[0] + h[2]) * kToRadians;
    const float y = std::atan2(l[0], l[2]) * h[6] + (q[1] + h[3]) * kToRadians;
    const float turn = (h[4] + q[2]) * kToRadians;
    const float c = std::cos(turn), sn = std::sin(turn);
    Matrix4 aroundY = Matrix4::identity();
    aroundY.m[0][0] = c, aroundY.m[0][2] = -sn, aroundY.m[2][0] = sn, aroundY.m[2][2] = c;
    Matrix4 euler;
    euler.setRotationXYZ(x, y, 0.0f);
    Matrix4 r;
    MatrixMultiply(&r, &aroundY, &euler);
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 3; ++k) hairBlock[row][k] = r.m[row][k];
    const float* scaler = ShaderClass::Floats(set, block.baseIndex + kHHScalerAdj);
    for (int k = 0; k < 3; ++k) hairBlock[3][k] = h[7 + k] * scaler[k];
    hairBlock[4][0] = h[0];
    hairBlock[4][1] = h[1] * q[3];
    hairBlock[4][2] = 0.0f;
    rampMarkElements(set, block.baseIndex + kHHPacked, 5);
}

void CIndexedRampAccessory::CommitChanges(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return;
    using PSet = CShaderParameterSet;
    const std::uint32_t b = block.baseIndex;
    ShaderClass::PutTextureOfKind(shader, kRampKind, values[0]);
    if (additionalMask == 1) ShaderClass::PutTextureOfKind(shader, kMaskKind, values[1]);
    // The ramp's height: the held texture, else the material's last ramp.
    std::int32_t height = 1;
    if (const auto* t = dynamic_cast<const CTexture*>(textures[0])) {
        height = std::int32_t(t->GetHeight());
    } else if (const S_MATERIAL_TEXTURE_SET* ts = shader->textureSet) {
        const S_MATERIAL_DESCRIPTION& m = shader->material;
        for (std::uint32_t k = 0; k < std::min<std::uint32_t>(m.totalCount, 15); ++k) {
            if (m.entries[k].kind != kRampKind || !ts->textures || m.entries[k].texture >= ts->count) continue;
            const std::uint64_t v = ts->textures[m.entries[k].texture];
            if (v > CShader::kUnsetTexture) height = std::int32_t(reinterpret_cast<const CTextureBody*>(v)->height);
        }
    }
    PSet::SetInt(set, b + kTexHeight, height);
    if (gRampModeOverride != IndexedRamp::kNoOverride) PSet::SetInt(set, b + kMode, std::int32_t(gRampModeOverride));
    if (maskAnimation && parameter) {
        float t[4];
        ShaderClass::Timer(shader->context, t);
        const float period = parameter->maskStepPeriod;
        const float* used = t;
        if (period > 0.0f) {
            const float e = (t[0] - maskClock[0]) + (t[1] - maskClock[1]) * t[2];
            if (std::fabs(e) > period) {
                std::copy(t, t + 4, maskClock);
                maskClock[0] -= std::fmod(e, period);
            }
            used = maskClock;
        }
        float uv[2];
        MaskPhase(parameter->maskSpeed, used, uv);
        PSet::SetFloat2(set, b + kMaskUV, uv);
    }
    if (parameter) PSet::SetFloat3(set, b + kHLLtDir, parameter->highlightDirection);
    const std::uint32_t flag = parameter ? parameter->useLightDirection : 0;
    const CIndexedRampParameter* p = parameter;
    if (hairHighlight) {
        PackRim(shader, kRimPacked, p ? p->rimH1 : nullptr, flag);
        if (secondaryRim) PackRim(shader, kSecondaryRimPacked, p ? p->rimH2 : nullptr, flag);
        HairHighlight(shader);
    } else {
        PackRim(shader, kRimPacked, p ? p->rimA1 : nullptr, flag);
        if (secondaryRim) PackRim(shader, kSecondaryRimPacked, p ? p->rimA2 : nullptr, flag);
    }
}

void CIndexedRampAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* held, CShader*) {
    const int k = kind == kRampKind ? 0 : kind == kMaskKind ? 1 : kind == kHairKind ? 2 : -1;
    if (k < 0) return;
    ShaderClass::Hold(textures[k], held);
    values[k] = value;
}

std::uint32_t CIndexedRampAccessoryCreator::GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) {
    return rampProperty(desc, "HairHighlight", 0) ? 30 : 25;
}

CShaderAccessory* CIndexedRampAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                          CShaderProgram*) {
    const S_SHADER_PROGRAM_PROPERTY* mode = CShaderPropertyTable::Find(desc, "Mode");
    if (!memory || !mode) return nullptr;
    auto* a = new (memory) CIndexedRampAccessory();
    a->mode = mode->value;
    a->additionalMask = rampProperty(desc, "AdditionalMask", 0);
    a->maskAnimation = rampProperty(desc, "AdditionalMaskUVAnimation", 0);
    a->hairHighlight = rampProperty(desc, "HairHighlight", 0);
    a->rimLight = rampProperty(desc, "RimLightEffect", 0xFFFFFFFFu);
    a->secondaryRim = rampProperty(desc, "SecondaryRimLightEffect", 0);
    a->parameterIndex = rampProperty(desc, "ParameterIndex", 0);
    for (std::uint32_t i = 0; i < CIndexedRampAccessory::kArray; ++i) {
        a->rimThresholds[i] = 1.0f;
        std::fill(a->rimColourAdjust[i], a->rimColourAdjust[i] + 3, 1.0f);
        const float hl[4] = {0, 0, 0, 1};
        std::copy(hl, hl + 4, a->highlightAdjust[i]);
    }
    ShaderClass::Hold(a->parameter, CIndexedRampParameter::GetDefault());
    return a;
}

}  // namespace vexa
