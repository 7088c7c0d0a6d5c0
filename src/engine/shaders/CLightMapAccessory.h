#pragma once
// Baked light maps: the "LightMap" accessory places a shader's light map
// (kind 17) and its companion (kind 67) and keeps twenty process-wide
// light-map parameters current in one parameter set shared by every
// light-mapped shader, from the current light-map parameter object.
#include <cstdint>

#include "engine/shader/CFeatureParameter.h"
#include "engine/shader/CShaderAccessory.h"

namespace vexa {

class CShaderParameterSet;
class IMemoryAllocator;

// Made with Create and installed with SetDefault (the object the light-mapped
// shaders read).
class CLightMapParameter : public CFeatureParameter<CLightMapParameter> {
public:
    // The shared set, created on first use under the engine system lock;
    // released when the last parameter object goes.
    static CShaderParameterSet* GetSharedParameterSet(IMemoryAllocator* allocator);
    static std::uint32_t LiveObjects();

    bool SetDiffuseScaler(const float v[4], std::uint32_t i);
    bool SetSpecularScaler(const float v[4], std::uint32_t i);
    void SetChannelsDefault() { SetChannels(0x09, 0x1); }
    void SetChannelsA() { SetChannels(0x01, 0x1); }
    void SetChannelsB() { SetChannels(0x02, 0x2); }
    void SetChannelsC() { SetChannels(0x0A, 0x2); }
    void SetChannelsD() { SetChannels(0x72, 0x2); }

    // The refresh of the shared set: without a light map (and unforced) the
    // light-map terms go dark, without shadow the shadow scaler is zero.
    static void Apply(CLightMapParameter* p, bool hasLightMap, bool shadowOn);

    float diffuse[7][4];
    float specular[3][4];
    float shadow[4] = {0, 0, 0, 0};
    float ownAmbient[4] = {0, 0, 0, 1};
    float stageSize[2] = {1.0f, 1.0f};
    std::uint8_t useAlbedo = 1;
    std::uint8_t lightMapEnabled = 1;
    std::uint8_t swapRToA = 0;
    float maxOcclusion = 0.0f;
    float dofFade = 1.0f;
    std::uint8_t forceLightMap = 0;
    std::int32_t info[5] = {};  // word 0 the layer count
    float hdrParam = 1.0f;
    float ambientDiffuseScaler = 0.0f;

private:
    friend class CFeatureParameter<CLightMapParameter>;
    CLightMapParameter();
    ~CLightMapParameter() override;
    // Bit i of a mask: scaler i is all ones, else (0, 0, 0, 1).
    void SetChannels(std::uint32_t diffuseMask, std::uint32_t specularMask);
};

class CLightMapAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kLightMapKind = 17, kCompanionKind = 67;

    ~CLightMapAccessory() override;
    CShaderParameterSet* GetSharedParameterSet(IMemoryAllocator* allocator) override;
    void CommitChanges(CShader* shader) override;
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader* shader) override;

    CResource* lightMap = nullptr;
    CResource* companion = nullptr;
    std::uint64_t lightMapValue = 0;
    std::uint64_t companionValue = 0;
};

class CLightMapAccessoryCreator : public CShaderAccessoryCreator {
public:
    CLightMapAccessoryCreator() : CShaderAccessoryCreator("LightMap") {}
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CLightMapAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
