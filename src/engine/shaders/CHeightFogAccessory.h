#pragma once
// Height fog: up to three process-wide fog layers (colour, a linear ramp
// with an optional second ramp, a fog type and four fluctuation waves). The
// scene sets the layers; each shader's "HeightFog" accessory copies the
// layers its program was compiled for ("LayerNum") into its parameters at
// every commit. Wave phases are computed once per time value for all
// shaders. Drawing thread only.
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

struct S_HEIGHT_FOG_WAVE {
    float a, b, phase1, frequency1, d, phase2, frequency2;
};

namespace HeightFog {
constexpr std::uint32_t kLayers = 3, kWaves = 4;
// The span used for a ramp whose start equals its end.
constexpr float kMinimumSpan = 1.1920929e-5f;

// Layers 3 and above are ignored by every setter.
void SetLayer(std::uint32_t layer, const float colour[4], float start, float end, bool second, float secondStart,
              float secondEnd);
void SetFogType(std::int32_t type, std::uint32_t layer);
void SetWaveScale(std::int32_t layer, float scale);
void SetWave(std::uint32_t layer, std::uint32_t wave, float a, float b, float frequency1, float d, float frequency2);
// Recomputes the wave phases for a new vTimer value (nothing for the value
// of the last update); answers whether it did.
bool UpdateWaves(const float timer[4]);
// The state, for the accessories and the tests.
bool LayerEnabled(std::uint32_t layer);
const float* LayerColour(std::uint32_t layer);
const float* LayerRamp(std::uint32_t layer);
std::int32_t FogType(std::uint32_t layer);
const S_HEIGHT_FOG_WAVE& Wave(std::uint32_t layer, std::uint32_t wave);
// Back to the start state (no layer, types -1, wave scales 1).
void Reset();
void Register();
}  // namespace HeightFog

class CHeightFogAccessory : public CShaderAccessory {
public:
    enum : std::uint32_t { kType, kColour, kRamp, kFluctuation, kCount };

    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;

    S_SHADER_PARAMETER_BLOCK block;
    std::uint32_t layers = 1;
    std::uint8_t fluctuation = 0;
    float colours[HeightFog::kLayers][4] = {};
    float ramps[HeightFog::kLayers][4] = {};
    float waves[HeightFog::kLayers * 20] = {};
};

}  // namespace vexa
