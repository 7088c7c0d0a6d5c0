#pragma once
// Material features carried by shader accessories, with the per-feature
// parameter objects the game sets once for a whole feature. Each feature
// with an object has one process-wide default that new accessories take
// (drawing thread only, plain counts).
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class CShader;
class IMemoryAllocator;

// Reference counted, allocated with tag 6 from the given allocator (null:
// the engine's default), destroyed into it at count 0.
template <class T>
class CFeatureParameter : public CResource {
public:
    // Count 1; null when the allocation fails.
    static T* Create(IMemoryAllocator* allocator);
    // Takes a reference on the new object before releasing the old one.
    static void SetDefault(T* object);
    // Without a new reference.
    static T* GetDefault() { return defaultObject_; }
    void Destroy() override;

    IMemoryAllocator* allocator = nullptr;

protected:
    CFeatureParameter() : CResource(1) {}

private:
    static inline T* defaultObject_ = nullptr;
};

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
// Registers the creators of the simple features (once; later calls do
// nothing).
void RegisterSimple();
}  // namespace FeatureAccessories

}  // namespace vexa
