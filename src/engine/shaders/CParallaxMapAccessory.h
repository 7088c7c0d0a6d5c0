#pragma once
// Parallax mapping: "ParallaxMap" gives the programs the parallax scale pair
// and an extra sample count; "ParallaxMapBlend" the scale pair and sixteen
// blend-weight rows, and places the material's first two normal maps. Both
// need the "Mirror" and "TexCoord" properties, which pick program variants.
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CParallaxMapAccessory : public CShaderAccessory {
public:
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;

    std::uint32_t mirror = 0;
    std::uint32_t texCoord = 0;
    S_SHADER_PARAMETER_BLOCK block;
};

class CParallaxMapBlendAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kNormalKind = 3;

    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;

    std::uint32_t mirror = 0;
    std::uint32_t texCoord = 0;
    S_SHADER_PARAMETER_BLOCK block;
    alignas(16) float blendWeights[16][4] = {};
};

class CParallaxMapAccessoryCreator : public CShaderAccessoryCreator {
public:
    CParallaxMapAccessoryCreator() : CShaderAccessoryCreator("ParallaxMap") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return 2; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CParallaxMapAccessory); }
    // Null without "Mirror" or "TexCoord".
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

class CParallaxMapBlendAccessoryCreator : public CShaderAccessoryCreator {
public:
    CParallaxMapBlendAccessoryCreator() : CShaderAccessoryCreator("ParallaxMapBlend") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return 2; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CParallaxMapBlendAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
