#include "engine/shaders/CWeatheringAccessory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

const char* CWeatheringAccessory::gIsPBName = "IsPB";
const char* CWeatheringAccessory::gDirtModeName = "DirtMode";
const char* CWeatheringAccessory::gAutoDirtControlName = "AutoDirtControl";
const char* CWeatheringAccessory::gBlendModeName = "BlendMode";
const char* CWeatheringAccessory::gBlendWeightName = "BlendWeight";
const char* CWeatheringAccessory::gHSVAdjustmentName = "HSVAdjustment";

namespace {

using ShaderClass::kPS;
using ShaderClass::kVS;

const S_SHADER_PARAMETER_DESC kWeatherNonPB[] = {
    {"wtWet", 0, kParamFloat, 0},          {"wtPkPrms", kPS, kParamFloat3, 0},     {"wtDtFade", 0, kParamFloat, 32},
    {"wtDtMkFade", 0, kParamFloat4, 0},    {"wtDtPkFdPrms", kPS, kParamFloat, 20}, {"wtDtPkTxPrms", kPS, kParamFloat, 11},
    {"wtDtPrms", kPS, kParamFloat4, 16},   {"wtBldPrms", 0, kParamFloat4, 0},      {"wtBldPkPrms", kPS, kParamFloat2, 0},
    {"wtHSVAdj", kPS, kParamFloat4, 0},    {"wtTBPrms", 0, kParamFloat4, 0},       {"wtAtCnPrms", 0, kParamFloat, 8},
};
const S_SHADER_PARAMETER_DESC kWeatherPB[] = {
    {"wtWet", 0, kParamFloat, 0},          {"wtPkPrms", kPS, kParamFloat3, 0},     {"wtDtFade", 0, kParamFloat, 32},
    {"wtDtMkFade", 0, kParamFloat4, 0},    {"wtDtPkFdPrms", kPS, kParamFloat, 32}, {"wtDtPkTxPrms", kPS, kParamFloat, 11},
    {"wtDtPrms", kPS, kParamFloat4, 16},   {"wtBldPrms", 0, kParamFloat4, 0},      {"wtBldPkPrms", kPS, kParamFloat2, 0},
    {"fBW", kVS, kParamFloat4, 16},        {"wtHSVAdj", kPS, kParamFloat4, 0},     {"wtTBPrms", 0, kParamFloat4, 0},
    {"wtAtCnPrms", 0, kParamFloat, 8},
};

constexpr float kWeatherPi = 3.14159265f;
constexpr float kWeatherDegrees = 0.017453292f;

float weatherClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float weatherWrap(float a) {
    if (a > kWeatherPi) return a - 2.0f * kWeatherPi;
    if (a < -kWeatherPi) return a + 2.0f * kWeatherPi;
    return a;
}

bool weatherFlag(const S_SHADER_ACCESSORY_DESC* desc, const char* name, std::uint32_t atLeast) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, name);
    return p && std::int32_t(p->value) >= std::int32_t(atLeast);
}

bool weatherIsPB(const S_SHADER_ACCESSORY_DESC* desc) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, CWeatheringAccessory::gIsPBName);
    return !p || p->value != 0;
}

// Marks all `n` elements of an array parameter dirty.
void weatherMarkAll(CShaderParameterSet* set, std::uint32_t i, std::uint32_t n) {
    if (!set || i >= set->parameterCount) return;
    S_SHADER_PARAMETER_RECORD* r = set->record(i);
    r->dirtyFirst = 0;
    r->dirtyCount = std::uint16_t(n);
    ShaderClass::MarkDirty(set, i);
}

}  // namespace

std::uint32_t CWeatheringAccessory::CountOf(bool pbClass, bool autoDirt, bool hsv, bool weights, bool blend) {
    if (pbClass) return autoDirt ? 13 : hsv ? 11 : weights ? 10 : blend ? 9 : 7;
    return autoDirt ? 12 : hsv ? 10 : blend ? 9 : 7;
}

void CWeatheringAccessory::ChannelLayout(std::uint32_t mask, float out[7]) {
    std::int32_t running = 0;
    for (std::uint32_t i = 0; i < 6; ++i) out[1 + i] = (mask >> i & 1) ? float(running++) : -1.0f;
    out[0] = float(running);
}

void CWeatheringAccessory::AutoFade(float phi, const float toEye[3], const float weather[3], const float a[8],
                                    float fade[4]) {
    float d[3] = {toEye[0], toEye[1], toEye[2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len > 0.0f) d[0] /= len, d[2] /= len;
    const float cameraYaw = std::atan2(d[0], d[2]);
    const float weatherYaw = std::atan2(-weather[0], -weather[2]);
    float alpha = weatherWrap(phi - weatherYaw);
    const float beta = weatherWrap(phi - cameraYaw);
    // Camera factor over |beta|, from the lower control angle to the higher.
    float l = a[0], vl = a[1], h = a[2], vh = a[3];
    if (!(a[2] > a[0])) l = a[2], vl = a[3], h = a[0], vh = a[1];
    l *= kWeatherDegrees, h *= kWeatherDegrees;
    const float b = std::fabs(beta);
    float value = b < l ? vl : b > h ? vh : (h == l ? vl : vl + (b - l) * (vh - vl) / (h - l));
    const float cf = weatherClamp01(value);
    // Side fade around the centre angle.
    const float c0 = a[4] * kWeatherDegrees, s = a[5] * kWeatherDegrees, f = weatherClamp01(a[6]);
    float t = 1.0f;
    const bool far = c0 > 0.0f ? (c0 < alpha && alpha < kWeatherPi - c0) : !(-kWeatherPi - c0 < alpha && alpha < c0);
    if (far) {
        if (c0 <= alpha && alpha <= c0 + s) t = 1.0f - (c0 + s - alpha) / s;
        alpha = weatherWrap(alpha + c0);
        if (kWeatherPi - s <= alpha && alpha <= kWeatherPi) t = 1.0f - (alpha - (kWeatherPi - s)) / s;
    } else {
        if (c0 - s <= alpha && alpha <= c0) t = 1.0f - (alpha - (c0 - s)) / s;
        alpha = weatherWrap(alpha + c0);
        if (-kWeatherPi <= alpha && alpha <= s - kWeatherPi) t = 1.0f - (s - kWeatherPi - alpha) / s;
    }
    const float v = std::min((1.0f - f) * weatherClamp01(t) + f, cf);
    fade[0] = far ? 0.0f : v;
    fade[1] = far ? v : 0.0f;
}

CWeatheringAccessory::~CWeatheringAccessory() {
    ShaderClass::Hold<CResource>(dirtTexture, nullptr);
    ShaderClass::Hold<CWeatheringParameter>(parameter, nullptr);
}

const S_SHADER_PARAMETER_BLOCK* CWeatheringAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, pb ? kWeatherPB : kWeatherNonPB, count);
    return &block;
}

bool CWeatheringAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return true;
    using PSet = CShaderParameterSet;
    const float zero[4] = {0, 0, 0, 0};
    PSet::SetFloat(set, Index(kWet), 0.0f);
    PSet::SetFloat3(set, Index(kPacked), zero);
    PSet::SetFloat4(set, Index(kMaskFade), zero);
    bool ok = PSet::SetBlock(set, Index(kDirtFade), dirtFade, sizeof dirtFade);
    ok = PSet::SetBlock(set, Index(kPackedFade), packedFade, pb ? 128 : 80) && ok;
    ok = PSet::SetBlock(set, Index(kPackedTexture), channels, sizeof channels) && ok;
    ok = PSet::SetBlock(set, Index(kDirtLayers), dirtLayers, sizeof dirtLayers) && ok;
    if (autoDirtControl) {
        PSet::SetFloat4(set, AutoIndex(), zero);
        ok = PSet::SetBlock(set, AutoIndex() + 1, autoControl, sizeof autoControl) && ok;
    }
    if (blendMode) {
        PSet::SetFloat4(set, Index(kBlend), zero);
        PSet::SetFloat2(set, Index(kPackedBlend), zero);
    }
    if (pb && blendWeight) ok = PSet::SetBlock(set, Index(9), blendWeights, sizeof blendWeights) && ok;
    if (hsvAdjustment) {
        const float hsv[4] = {0, 0, 1, 0};
        PSet::SetFloat4(set, HsvIndex(), hsv);
    }
    return ok;
}

void CWeatheringAccessory::CommitChanges(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    const CWeatheringParameter* p = parameter;
    if (!set || !p) return;
    using PSet = CShaderParameterSet;
    using ShaderClass::Floats;
    // 1. Wetness tint.
    const float w = p->wetnessFixed == 1 ? p->wetness : std::max(p->wetness, Floats(set, Index(kWet))[0]);
    const float k = weatherClamp01(weatherClamp01(w) * p->tint[3]);
    const float packed[3] = {weatherClamp01(p->tint[0] * k), weatherClamp01(p->tint[1] * k),
                             weatherClamp01(p->tint[2] * k)};
    PSet::SetFloat3(set, Index(kPacked), packed);
    // 2. Blend.
    if (blendMode) {
        const float* bld = Floats(set, Index(kBlend));
        const float pair[2] = {p->blendOverride != 0 ? float(p->blendOverride) : bld[0],
                               weatherClamp01(std::max(bld[1], p->minimumBlend))};
        PSet::SetFloat2(set, Index(kPackedBlend), pair);
    }
    if (dirtMode == 0) return;
    // 3. Fades per dirt layer.
    float fade[4];
    std::memcpy(fade, Floats(set, Index(kMaskFade)), sizeof fade);
    if (autoDirtControl) {
        const CShaderContext* ctx = shader->context;
        const S_SHADER_CAMERA* cam = ctx && ctx->environment ? ctx->environment->camera : nullptr;
        const float toEye[3] = {cam ? cam->eye[0] - cam->target[0] : 0.0f, cam ? cam->eye[1] - cam->target[1] : 0.0f,
                                cam ? cam->eye[2] - cam->target[2] : 1.0f};
        AutoFade(Floats(set, AutoIndex())[2], toEye, p->direction, autoControl, fade);
    }
    static constexpr std::uint32_t kNonPBColumns[5] = {0, 2, 4, 5, 6};
    std::uint32_t n = 0;
    for (std::uint32_t g = 0; g < 4; ++g) {
        const float m = std::max(fade[g], p->minimumDirtFade[g]);
        if (pb) {
            for (std::uint32_t j = 0; j < 7; ++j) packedFade[n++] = weatherClamp01(dirtFade[8 * g + j]) * m;
            packedFade[n++] = 0.0f;
        } else {
            for (std::uint32_t j : kNonPBColumns) packedFade[n++] = weatherClamp01(dirtFade[8 * g + j]) * m;
        }
    }
    weatherMarkAll(set, Index(kPackedFade), n);
    if (dirtMode != 1) return;
    // 4. Dirt texture and its channel layout.
    ShaderClass::PutTextureOfKind(shader, kDirtKind, dirtValue);
    const float start[11] = {p->channelDefault[0], p->channelDefault[1], p->channelDefault[2], p->channelDefault[3],
                             5, 0, 1, 2, 3, 4, -1};
    std::memcpy(channels, start, sizeof channels);
    if (const auto* t = dynamic_cast<const CTexture*>(dirtTexture)) {
        std::uint32_t size = 0;
        const auto* bytes = static_cast<const std::uint8_t*>(t->FindUserProperty(kChannelProperty, &size));
        std::uint32_t words[2] = {};
        if (bytes && size >= 8) std::memcpy(words, bytes, 8);
        if (words[0] & 1) ChannelLayout(words[1], channels + 4);
    }
    weatherMarkAll(set, Index(kPackedTexture), 11);
}

void CWeatheringAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* held, CShader*) {
    if (kind != kDirtKind) return;
    ShaderClass::Hold(dirtTexture, held);
    dirtValue = value;
}

std::uint32_t CWeatheringAccessoryCreator::GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) {
    using W = CWeatheringAccessory;
    return W::CountOf(weatherIsPB(desc), weatherFlag(desc, W::gAutoDirtControlName, 1),
                      weatherFlag(desc, W::gHSVAdjustmentName, 1), weatherFlag(desc, W::gBlendWeightName, 1),
                      weatherFlag(desc, W::gBlendModeName, 1));
}

CShaderAccessory* CWeatheringAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                         CShaderProgram*) {
    if (!memory) return nullptr;
    using W = CWeatheringAccessory;
    auto* a = new (memory) W();
    a->pb = weatherIsPB(desc) ? 1 : 0;
    const S_SHADER_PROGRAM_PROPERTY* mode = CShaderPropertyTable::Find(desc, W::gDirtModeName);
    a->dirtMode = mode ? mode->value : 0;
    a->autoDirtControl = weatherFlag(desc, W::gAutoDirtControlName, 1);
    a->blendMode = weatherFlag(desc, W::gBlendModeName, 1);
    a->blendWeight = weatherFlag(desc, W::gBlendWeightName, 1);
    a->hsvAdjustment = weatherFlag(desc, W::gHSVAdjustmentName, 1);
    a->count = GetParameterCount(desc);
    for (std::uint32_t layer = 0; layer < 4; ++layer) {
        float* rows = a->dirtLayers[4 * layer];
        rows[3] = 1.0f;        // (0, 0, 0, 1)
        rows[4 + 2] = 1.0f;    // (0, -, 1, -)
        rows[8] = rows[9] = 0.5f;
        rows[8 + 2] = 1.0f;    // (0.5, 0.5, 1, -)
    }
    ShaderClass::Hold(a->parameter, CWeatheringParameter::GetDefault());
    return a;
}

void CWeatheringAccessoryCreator::Register() { static CWeatheringAccessoryCreator creator; }

}  // namespace vexa
