#pragma once
// "SSSTransmit": light transmitted through thin parts of a material. The
// scene's shadow set-up hands the light, the cascades' world-to-shadow
// matrices and depth conversions and the shadow depth textures to the
// accessory's setters; every commit uploads them.
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CSSSTransmitAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kDepthKind = 28;
    enum : std::uint32_t {
        kMatrices, kScale, kLightDir, kLightColour, kDepthToViewZ, kDepthToLightZ, kCascadeDepth, kCascadeOffset,
        kScreenScale, kThreshold, kCount
    };

    // Cascades and depth textures a depth-map type stands for.
    static std::uint32_t CascadeCount(std::uint32_t depthMapType);
    static std::uint32_t DepthTextureCount(std::uint32_t depthMapType);

    ~CSSSTransmitAccessory() override;
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader* shader) override;

    void SetLight(const float direction[4], const float colour[4]);
    void SetDepthToViewZ(const float v[4]);
    // False for a cascade beyond the four.
    bool SetDepthToLightZ(std::uint32_t cascade, const float rows[8]);
    void SetCascadeDepth(const float v[4]);
    bool SetCascadeOffset(std::uint32_t cascade, const float row[4]);
    bool SetCascadeMatrix(std::uint32_t cascade, const float m[16]);
    void SetScreenScale(float s) { screenScale = s; }
    void SetScatteringA(float v) { scatterA = v; }
    void SetScatteringB(float v) { scatterB = v; }
    bool SetDepthTexture(std::uint32_t i, std::uint64_t value, CResource* texture);

    S_SHADER_PARAMETER_BLOCK block;
    CResource* depthTextures[4] = {};
    std::uint64_t depthValues[4] = {};
    std::uint32_t depthTextureCount = 1;
    std::uint8_t separateSpec = 0, depthInMRT = 0, transmit = 0;
    std::uint32_t depthMapType = 0;
    alignas(16) float matrices[4][16] = {};
    float scatterA = 0.83f, scatterB = 0.012f;
    float lightDir[4] = {};
    float lightColour[4] = {};
    float depthToViewZ[4] = {0, 0, 0, -1};
    alignas(16) float depthToLightZ[8][4] = {};
    float cascadeDepth[4] = {};
    alignas(16) float cascadeOffset[4][4] = {};
    float screenScale = 1.0f;
    float threshold = 0.0f;  // written by the scene directly
};

class CSSSTransmitAccessoryCreator : public CShaderAccessoryCreator {
public:
    CSSSTransmitAccessoryCreator() : CShaderAccessoryCreator("SSSTransmit") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return CSSSTransmitAccessory::kCount; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CSSSTransmitAccessory); }
    // Null when one of the four properties is missing.
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
