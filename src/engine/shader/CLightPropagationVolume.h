#pragma once
// Indirect diffuse light from a light propagation volume: one process-wide
// settings object (the volume texture, its size, up to four cascades placed
// by matrix pairs, blending constants) carried to the programs by one
// parameter set shared by every shader with the "LPV" accessory.
#include <cstdint>

#include "engine/shader/CFeatureParameter.h"
#include "engine/shader/CShaderAccessory.h"

namespace vexa {

class CShaderParameterSet;
class CTexture;
class IMemoryAllocator;

class CLightPropagationVolumeSettings : public CFeatureParameter<CLightPropagationVolumeSettings> {
public:
    static constexpr std::uint32_t kVolumeKind = 40;
    static constexpr float kEpsilon = 1.1920929e-5f;

    // One reference; null when the allocation or the set-up fails (null
    // allocator: the engine's default).
    static CLightPropagationVolumeSettings* Create(IMemoryAllocator* allocator);
    bool Initialize(IMemoryAllocator* allocator);

    void SetTextureA(CTexture* texture);
    void SetTextureB(CTexture* texture);
    void SetVolumeValue(std::uint64_t value) { volumeValue = value; }
    void SetDimensions(std::uint32_t w, std::uint32_t h, std::uint32_t d) {
        width = w;
        height = h;
        depth = d;
    }
    void SetDiffuseScale(float value) { diffuseScale = value; }
    void SetInterreflection(std::uint8_t on) { interreflection = on; }
    void SetViewGIOnly(std::uint8_t on) { viewGIOnly = on; }
    void SetComputeBinding(std::uint8_t on) { computeBinding = on; }
    void SetCascadeLevels(std::uint32_t n) { cascadeLevels = n; }
    void SetNormalDirection(float value) { normalDirection = value; }
    // Each value clamped to kEpsilon .. 1.
    void SetSHBlendRegion(const float values[4]);
    void SetSHBlendRegionUniform(float value);
    // False for a cascade beyond the four.
    bool SetCascadeMatrices(std::uint32_t index, const float first[16], const float second[16]);
    void SetAmbientDiffuseLerp(const std::int32_t* levels, float nearDistance, float farDistance, float weight);

    // The Begin rule: without cascades a merging mode drops the level term.
    void ApplyLerpRule();
    // Writes what changed into the shared set (created when missing).
    void CommitSharedValues();

    // The settings in force are the feature's default (SetDefault and
    // GetDefault). The shared set is created once under the engine system lock.
    static CShaderParameterSet* SharedSet(IMemoryAllocator* allocator);

    float worldToVolume[4][16] = {};
    float secondMatrices[4][16] = {};
    CTexture* textureA = nullptr;
    CTexture* textureB = nullptr;
    std::uint64_t volumeValue = 0;
    std::uint32_t width = 0, height = 0, depth = 0;
    float diffuseScale = 1.0f;
    std::uint32_t interreflection = 0;
    std::uint32_t viewGIOnly = 0;
    std::uint32_t computeBinding = 0;
    float shBlendRegion[4] = {0.3f, 0.3f, 0.3f, 0.3f};
    std::uint32_t cascadeLevels = 0;
    std::uint32_t mergeMode = 0;
    float lerpParameters[3] = {};
    float normalDirection = -1.0f;

protected:
    friend class CFeatureParameter<CLightPropagationVolumeSettings>;
    CLightPropagationVolumeSettings() = default;
    ~CLightPropagationVolumeSettings() override;

private:
    void SetTexture(CTexture** slot, CTexture* texture);
    bool merging() const { return mergeMode == 1 || mergeMode == 2 || mergeMode == 0xFFFFFFFFu; }
};

class CLightPropagationVolumeAccessory : public CShaderAccessory {
public:
    CShaderParameterSet* GetSharedParameterSet(IMemoryAllocator* allocator) override;
    bool BeginCompute(S_SHADER_COMPUTE_CONTEXT*, CShader*) override;
    bool Begin(CShader* shader) override;
    void CommitChangesCompute(S_SHADER_COMPUTE_CONTEXT*, CShader*) override;
    void EndCompute(S_SHADER_COMPUTE_CONTEXT*, CShader* shader) override;
    void End(CShader* shader) override;
    void CommitChanges(CShader* shader) override;

    // The slot the program's vertex (list 0) or compute (list 4) texture
    // list gives the volume's kind; 16 for none.
    static std::uint32_t VolumeSlot(const CShader* shader, std::uint32_t list);

    std::uint32_t applyType = 0;
};

class CLightPropagationVolumeAccessoryCreator : public CShaderAccessoryCreator {
public:
    CLightPropagationVolumeAccessoryCreator() : CShaderAccessoryCreator("LPV") {}
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override {
        return sizeof(CLightPropagationVolumeAccessory);
    }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
