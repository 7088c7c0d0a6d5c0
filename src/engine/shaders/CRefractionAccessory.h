#pragma once
// "Refraction": the camera values a screen-space refraction needs (eye,
// view direction and screen axes, the constants that turn a stored depth
// into view depth, a world-to-screen-texture matrix), computed at Begin from
// the shader context's camera, and the two scene textures it samples
// (kinds 34 and 35).
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CRefractionAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kSceneKind = 34, kDepthKind = 35;
    enum : std::uint32_t { kPosition, kDirection, kViewX, kViewY, kDepthToZ, kWorldToTexture, kIndex, kTransparency,
                           kCount };

    ~CRefractionAccessory() override;
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    bool Begin(CShader* shader) override;
    void CommitChanges(CShader* shader) override;
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader* shader) override;

    // vD2Z for near and far, the reversed-depth switch and the viewport's
    // depth range: 1 / view depth = x + depth * y.
    static void DepthToViewZ(float nearZ, float farZ, bool reversed, float zMin, float zMax, float out[2]);

    S_SHADER_PARAMETER_BLOCK block;
    CResource* textures[2] = {};
    std::uint64_t values[2] = {};
    float worldToTexture[3][4] = {};
};

class CRefractionAccessoryCreator : public CShaderAccessoryCreator {
public:
    CRefractionAccessoryCreator() : CShaderAccessoryCreator("Refraction") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return CRefractionAccessory::kCount; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CRefractionAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
