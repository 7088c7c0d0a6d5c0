#include "engine/shaders/CHeightFogAccessory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using ShaderClass::kPS;

struct HeightFogState {
    std::uint8_t enabled[HeightFog::kLayers] = {};
    float colour[HeightFog::kLayers][4] = {};
    float ramp[HeightFog::kLayers][4] = {};
    std::int32_t type[HeightFog::kLayers] = {-1, -1, -1};
    float waveScale[HeightFog::kLayers] = {1.0f, 1.0f, 1.0f};
    float lastTime[4] = {};
    S_HEIGHT_FOG_WAVE waves[HeightFog::kLayers][HeightFog::kWaves] = {};
};
HeightFogState gFog;

const S_SHADER_PARAMETER_DESC kFogOne[] = {
    {"hFogType", kPS, kParamInt, 0},
    {"cHFog", kPS, kParamFloat4, 0},
    {"hFogParam", kPS, kParamFloat4, 0},
    {"hFogFlucPrms", kPS, kParamFloat, 20},
};
const S_SHADER_PARAMETER_DESC kFogTwo[] = {
    {"hFogType", kPS, kParamInt, 2},
    {"cHFog", kPS, kParamFloat4, 2},
    {"hFogParam", kPS, kParamFloat4, 2},
    {"hFogFlucPrms", kPS, kParamFloat, 40},
};
const S_SHADER_PARAMETER_DESC kFogThree[] = {
    {"hFogType", kPS, kParamInt, 3},
    {"cHFog", kPS, kParamFloat4, 3},
    {"hFogParam", kPS, kParamFloat4, 3},
    {"hFogFlucPrms", kPS, kParamFloat, 60},
};

// The fractional part with the sign of the argument.
float fogFrac(float x) {
    float whole;
    return std::modf(x, &whole);
}

float fogSpan(float start, float end) { return end == start ? HeightFog::kMinimumSpan : end - start; }

// The layer's twenty wave values: (a, b, phase 1, d, phase 2) per wave.
void fogWaveValues(std::uint32_t layer, float out[20]) {
    for (std::uint32_t w = 0; w < HeightFog::kWaves; ++w) {
        const S_HEIGHT_FOG_WAVE& v = gFog.waves[layer][w];
        const float values[5] = {v.a, v.b, v.phase1, v.d, v.phase2};
        std::memcpy(out + 5 * w, values, sizeof values);
    }
}

// Marks element e of an array parameter dirty with its range widened.
void fogMark(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first, std::uint32_t count) {
    if (!set || i >= set->parameterCount) return;
    S_SHADER_PARAMETER_RECORD* r = set->record(i);
    const std::uint32_t from = r->dirtyCount ? std::min<std::uint32_t>(r->dirtyFirst, first) : first;
    const std::uint32_t end =
        r->dirtyCount ? std::max<std::uint32_t>(r->dirtyFirst + r->dirtyCount, first + count) : first + count;
    r->dirtyFirst = std::uint16_t(from);
    r->dirtyCount = std::uint16_t(end - from);
    ShaderClass::MarkDirty(set, i);
}

std::uint32_t fogLayersOf(const S_SHADER_ACCESSORY_DESC* desc) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, "LayerNum");
    if (!p) return 1;
    const std::int32_t n = std::int32_t(p->value);
    return n <= 0 ? 0 : std::min<std::int32_t>(n, 3);
}

class CHeightFogAccessoryCreator : public CShaderAccessoryCreator {
public:
    CHeightFogAccessoryCreator() : CShaderAccessoryCreator("HeightFog") {}
    // Nothing is built for a layer count below 1: both queries answer 0.
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) override {
        return fogLayersOf(desc) ? CHeightFogAccessory::kCount : 0;
    }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC* desc) override {
        return fogLayersOf(desc) ? sizeof(CHeightFogAccessory) : 0;
    }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override {
        const std::uint32_t n = fogLayersOf(desc);
        if (!memory || !n) return nullptr;
        auto* a = new (memory) CHeightFogAccessory();
        a->layers = n;
        const S_SHADER_PROGRAM_PROPERTY* f = CShaderPropertyTable::Find(desc, "Fluctuation");
        a->fluctuation = f && f->value >= 1 ? 1 : 0;
        return a;
    }
};

}  // namespace

namespace HeightFog {

void SetLayer(std::uint32_t layer, const float colour[4], float start, float end, bool second, float secondStart,
              float secondEnd) {
    if (layer >= kLayers || !colour) return;
    gFog.enabled[layer] = 1;
    std::memcpy(gFog.colour[layer], colour, 16);
    const float span = fogSpan(start, end);
    float* r = gFog.ramp[layer];
    r[0] = 1.0f / span;
    r[1] = -start / span;
    if (second && secondEnd != secondStart) {
        const float span2 = secondEnd - secondStart;
        r[2] = 1.0f / span2;
        r[3] = -secondStart / span2;
    } else {
        r[2] = 0.0f;
        r[3] = 1.0f;
    }
}

void SetFogType(std::int32_t type, std::uint32_t layer) {
    if (layer < kLayers) gFog.type[layer] = type;
}

void SetWaveScale(std::int32_t layer, float scale) {
    if (layer >= 0 && layer < std::int32_t(kLayers)) gFog.waveScale[layer] = scale;
}

void SetWave(std::uint32_t layer, std::uint32_t wave, float a, float b, float frequency1, float d, float frequency2) {
    if (layer >= kLayers || wave >= kWaves) return;
    S_HEIGHT_FOG_WAVE& w = gFog.waves[layer][wave];
    w.a = a, w.b = b, w.frequency1 = frequency1, w.d = d, w.frequency2 = frequency2;
}

bool UpdateWaves(const float t[4]) {
    if (std::memcmp(t, gFog.lastTime, 16) == 0) return false;
    std::memcpy(gFog.lastTime, t, 16);
    for (std::uint32_t l = 0; l < kLayers; ++l) {
        const float k = gFog.waveScale[l];
        for (S_HEIGHT_FOG_WAVE& w : gFog.waves[l]) {
            w.phase1 = fogFrac(k * w.frequency1 * t[0] + fogFrac(k * w.frequency1 * t[2]) * t[1]);
            w.phase2 = fogFrac(k * w.frequency2 * t[0] + fogFrac(k * w.frequency2 * t[2]) * t[1]);
        }
    }
    return true;
}

bool LayerEnabled(std::uint32_t layer) { return layer < kLayers && gFog.enabled[layer]; }
const float* LayerColour(std::uint32_t layer) { return layer < kLayers ? gFog.colour[layer] : nullptr; }
const float* LayerRamp(std::uint32_t layer) { return layer < kLayers ? gFog.ramp[layer] : nullptr; }
std::int32_t FogType(std::uint32_t layer) { return layer < kLayers ? gFog.type[layer] : -1; }
const S_HEIGHT_FOG_WAVE& Wave(std::uint32_t layer, std::uint32_t wave) {
    return gFog.waves[std::min(layer, kLayers - 1)][std::min(wave, kWaves - 1)];
}

void Reset() { gFog = HeightFogState{}; }

void Register() { static CHeightFogAccessoryCreator creator; }

}  // namespace HeightFog

const S_SHADER_PARAMETER_BLOCK* CHeightFogAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, layers == 1 ? kFogOne : layers == 2 ? kFogTwo : kFogThree, kCount);
    return &block;
}

bool CHeightFogAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return true;
    using PSet = CShaderParameterSet;
    const std::uint32_t b = block.baseIndex;
    std::memset(waves, 0, sizeof waves);
    if (layers == 1) {
        PSet::SetInt(set, b + kType, -1);
        return PSet::SetBlock(set, b + kFluctuation, waves, 80);
    }
    const std::int32_t none[3] = {-1, -1, -1};
    PSet::SetIntArray(set, b + kType, 0, layers, none);
    std::memset(colours, 0, sizeof colours);
    std::memset(ramps, 0, sizeof ramps);
    const bool c = PSet::SetBlock(set, b + kColour, colours, 16 * layers);
    const bool r = PSet::SetBlock(set, b + kRamp, ramps, 16 * layers);
    const bool w = PSet::SetBlock(set, b + kFluctuation, waves, 80 * layers);
    return c && r && w;
}

void CHeightFogAccessory::CommitChanges(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return;
    using PSet = CShaderParameterSet;
    const std::uint32_t b = block.baseIndex;
    float timer[4];
    ShaderClass::Timer(shader->context, timer);
    if (layers == 1) {
        PSet::SetInt(set, b + kType, gFog.type[0]);
        if (!gFog.enabled[0]) return;
        PSet::SetFloat4(set, b + kColour, gFog.colour[0]);
        PSet::SetFloat4(set, b + kRamp, gFog.ramp[0]);
        if (fluctuation) {
            HeightFog::UpdateWaves(timer);
            fogWaveValues(0, waves);
            fogMark(set, b + kFluctuation, 0, 20);
        }
        return;
    }
    if (fluctuation) HeightFog::UpdateWaves(timer);
    PSet::SetIntArray(set, b + kType, 0, layers, gFog.type);
    for (std::uint32_t l = 0; l < layers; ++l) {
        if (!gFog.enabled[l]) continue;
        std::memcpy(colours[l], gFog.colour[l], 16);
        fogMark(set, b + kColour, l, 1);
        std::memcpy(ramps[l], gFog.ramp[l], 16);
        fogMark(set, b + kRamp, l, 1);
        if (fluctuation) {
            fogWaveValues(l, waves + 20 * l);
            fogMark(set, b + kFluctuation, 20 * l, 20);
        }
    }
}

}  // namespace vexa
