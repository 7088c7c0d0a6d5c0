#pragma once
// "AlbedoRetouch2": a highlight laid over the albedo from a direction the
// game sets for every shader through one process-wide parameter object,
// with a mask transform and a highlight texture placed in the unit next to
// the program's kind-66 texture.
#include <cstdint>

#include "engine/shader/CFeatureParameter.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

// Drawing thread only.
class CAlbedoRetouch2Parameter : public CFeatureParameter<CAlbedoRetouch2Parameter> {
public:
    void Reset();

    float direction[3] = {0.0f, -1.0f, 0.0f};
    float value = 0.0f;
    std::uint64_t texture = 0;  // texture binding value, 0 for none

private:
    friend class CFeatureParameter<CAlbedoRetouch2Parameter>;
    CAlbedoRetouch2Parameter() = default;
};

class CAlbedoRetouch2Accessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kBaseKind = 66;
    enum : std::uint32_t { kDirection, kHighlightAdjust, kMaskAdjust, kPacked, kCount };

    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void RegisterTextures(CShader* shader) override;
    void CommitChanges(CShader* shader) override;

    S_SHADER_PARAMETER_BLOCK block;
    std::uint32_t highlightType = 0;
    std::int16_t textureSlot = -1;
};

class CAlbedoRetouch2AccessoryCreator : public CShaderAccessoryCreator {
public:
    CAlbedoRetouch2AccessoryCreator() : CShaderAccessoryCreator("AlbedoRetouch2") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return CAlbedoRetouch2Accessory::kCount; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CAlbedoRetouch2Accessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
