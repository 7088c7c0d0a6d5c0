#pragma once
// Material features carried by shader accessories, with the per-feature
// parameter objects the game sets once for a whole feature. Each feature
// with an object has one process-wide default that new accessories take
// (drawing thread only, plain counts).
#include <cstdint>

#include "engine/shader/CFeatureParameter.h"

namespace vexa {

class CShader;

class CGlossinessFaderParameter : public CFeatureParameter<CGlossinessFaderParameter> {
public:
    // start' = max(start, 0), end' = max(end, start'), floor clamped to
    // 0..1; the shader value maps start' to 0 and end' to 1.
    void Set(float start, float end, float floor);
    float start = 0.0f, end = 0.0f, floor = 1.0f;
    float shaderValue[4] = {0.0f, -0.0f, 1.0f, 0.0f};  // scale, offset, floor, 0
};

class COccFaderParameter : public CFeatureParameter<COccFaderParameter> {
public:
    float rate[2] = {1.0f, 1.0f};
};

class CShadowBiasParameter : public CFeatureParameter<CShadowBiasParameter> {
public:
    float a = 0.0f, b = 0.0f;
};

// A feature block of three float4 values, all ones at creation; made by
// the scene set-up for the shaders that read it.
class CFeatureScaleParameter : public CFeatureParameter<CFeatureScaleParameter> {
public:
    float values[3][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
};

namespace GlossinessFader {
// The object the shader's "GlossinessFader" accessory holds; null without
// the accessory or an object.
CGlossinessFaderParameter* GetParameter(CShader* shader);
// False (nothing changed) when the shader has no such accessory.
bool SetParameter(CShader* shader, CGlossinessFaderParameter* object);
}  // namespace GlossinessFader

namespace FeatureAccessories {
// The property "HairHighlight" reads; callers may point it at another name
// before shaders are made.
extern const char* gDiffuseControlName;
// Registers the creator of one simple feature by its name ("GlossinessFader",
// "OccFader", "ShadowBias", "VertexDepthBias", "ShadowMask", "SphereNormal",
// "HairHighlight", "LightTransmission"); once per name. False for any other
// name.
bool Register(const char* name);
// All eight.
void RegisterSimple();
}  // namespace FeatureAccessories

}  // namespace vexa
