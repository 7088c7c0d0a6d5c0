#pragma once
// Environment reflection of a material: "EnvMap" adds reflection and
// refraction colours, a Fresnel reflectance computed from a refractive
// index and optionally a world-to-environment matrix, and keeps the
// environment texture (kind 6) it is handed; "WaterDrop" adds a layer of
// water drops with two colours.
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CEnvMapAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kEnvironmentKind = 6;
    enum : std::uint32_t { kReflection, kFresnel, kRefraction, kReciprocalIndex, kIndex, kReflectionInput, kScale,
                           kCount };

    ~CEnvMapAccessory() override;
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader* shader) override;

    // cF0 for a refractive index (rgb per channel, a one index for all when
    // not 1.0); squared unless the old Fresnel is asked for.
    static void Fresnel(const float index[4], bool oldFresnel, float out[4]);

    S_SHADER_PARAMETER_BLOCK block;
    S_SHADER_PARAMETER_BLOCK dropBlock;       // WaterDrop only
    S_SHADER_PARAMETER_BLOCK transformBlock;  // with "Transform"
    CResource* texture = nullptr;
    std::uint64_t textureValue = 0;
    std::uint32_t mapType = 0;
    std::uint32_t reflection = 0;
    std::uint8_t transform = 0;
    std::uint8_t rgbs = 0;
    std::uint8_t oldFresnel = 0;
    // WaterDrop
    std::uint8_t waterDrop = 0;
    std::uint8_t normal = 0;
    std::uint8_t useNormalTexCoord = 0;
    std::uint8_t normalMapEnvMask = 0;
    std::uint32_t mirror = 0;
    std::uint32_t compress = 0;
    float dropAlpha[4] = {1, 1, 1, 1};
    float dropOpaque[4] = {1, 1, 1, 1};
    float worldToEnvironment[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class CEnvMapAccessoryCreator : public CShaderAccessoryCreator {
public:
    CEnvMapAccessoryCreator(const char* name, bool waterDrop) : CShaderAccessoryCreator(name), waterDrop_(waterDrop) {}
    // 7 (WaterDrop 9), one more with "Transform".
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) override;
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CEnvMapAccessory); }
    // Null when a required property is missing.
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    // Registers "EnvMap" and "WaterDrop" (once).
    static void Register();

private:
    bool waterDrop_;
};

}  // namespace vexa
