#pragma once
// Indirect light fed into a material's programs: "AmbientOcc" (occlusion
// parameters chosen by its properties), "LightProbe" (nine colour
// coefficients of a probe with an ambient term) and "PrecomputedPixelLight"
// (two precomputed lighting textures, kinds 22 and 23).
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CAmbientOccAccessory : public CShaderAccessory {
public:
    enum : std::uint16_t { kScaler = 1, kDiffuseOcclusion = 2, kAlbedoScale = 4 };
    // Feature bits of a description; "Pack" as stored (5 when absent or ~0).
    static std::uint16_t FeatureBits(const S_SHADER_ACCESSORY_DESC* desc);
    static std::uint16_t PackOf(const S_SHADER_ACCESSORY_DESC* desc);
    static std::uint32_t CountOf(std::uint16_t bits);

    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;

    S_SHADER_PARAMETER_BLOCK block;
    std::uint16_t pack = 5;
    std::uint16_t features = 0;
    S_SHADER_PARAMETER_DESC descs[3] = {};
};

class CLightProbeAccessory : public CShaderAccessory {
public:
    enum : std::uint32_t { kCoefficients, kAmbient, kIgnoreAlbedo, kCount };

    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    // 27 floats (nine rgb triples) copied in; coeffs is marked dirty over at
    // least its nine elements.
    void SetCoefficients(CShader* shader, const float* source);
    void SetAmbient(CShader* shader, float value);
    void SetAlbedoUse(CShader* shader, bool use);

    S_SHADER_PARAMETER_BLOCK block;
    float coefficients[27] = {};
    float ambient = 0.0f;
    std::uint8_t ignoreAlbedo = 0;
};

class CPrecomputedPixelLightAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kFirstKind = 22, kSecondKind = 23;

    ~CPrecomputedPixelLightAccessory() override;
    void CommitChanges(CShader* shader) override;
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader* shader) override;

    CResource* textures[2] = {};
    std::uint64_t values[2] = {};
};

namespace IndirectLightAccessories {
// Each registers its creator once.
void RegisterAmbientOcc();
void RegisterLightProbe();
void RegisterPrecomputedPixelLight();
}  // namespace IndirectLightAccessories

}  // namespace vexa
