#pragma once
// "AlbedoRetouch": retouch values and up to three light directions the game
// sets for every shader through one process-wide parameter object, and a
// texture of kind 6. Each commit packs the retouch values into five float4
// and turns the light directions into view space (or from angles).
#include <cstdint>

#include "engine/shader/CFeatureParameter.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CAlbedoRetouchParameter : public CFeatureParameter<CAlbedoRetouchParameter> {
public:
    struct Light {
        float direction[4];
        float horizontal, vertical;  // degrees
    };
    // The retouch values and lights the game starts from.
    void SetStartValues();

    float retouch[19];
    Light lights[3];
    Light reference;
    std::uint32_t angleMode[3] = {};

private:
    friend class CFeatureParameter<CAlbedoRetouchParameter>;
    CAlbedoRetouchParameter() { SetStartValues(); }
};

class CAlbedoRetouchAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kTextureKind = 6;
    // The name of the property that adds the third light (writable).
    static const char* gOverpaintTypeName;

    ~CAlbedoRetouchAccessory() override;
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader* shader) override;

    CAlbedoRetouchParameter* parameter = nullptr;
    S_SHADER_PARAMETER_BLOCK block;
    std::uint32_t overpaintType = 0;
    float packed[5][4] = {};
    float lightDirections[3][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    CResource* texture = nullptr;
    std::uint64_t textureValue = 0;
};

class CAlbedoRetouchAccessoryCreator : public CShaderAccessoryCreator {
public:
    CAlbedoRetouchAccessoryCreator() : CShaderAccessoryCreator("AlbedoRetouch") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return 2; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CAlbedoRetouchAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
