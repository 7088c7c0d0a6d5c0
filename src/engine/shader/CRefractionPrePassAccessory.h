#pragma once
// "RefractionPrePass": while the frame's refraction pre-pass runs, a shader
// carrying this accessory draws with an alpha test whose reference is its
// own "fRpAlphaThres" (0..1 mapped to 0..255). Outside the pre-pass it does
// nothing at draw time. Begin keeps the reference of the surrounding draws
// and End puts it back, so the accessory leaves no state behind.
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CRefractionPrePassAccessory : public CShaderAccessory {
public:
    static constexpr float kDefaultThreshold = 0.75f;

    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    bool Begin(CShader* shader) override;
    void End(CShader* shader) override;
    void CommitChanges(CShader* shader) override;

    // The process-wide pre-pass switch the frame pass sequence flips.
    static void SetPrePassActive(bool on);
    static bool IsPrePassActive();

    // The alpha reference a threshold stands for: x 255, clamped, truncated.
    static std::uint32_t ReferenceOf(float threshold);

    S_SHADER_PARAMETER_BLOCK block;
    std::uint32_t savedReference = 0;

private:
    void Apply(CShader* shader);
};

class CRefractionPrePassAccessoryCreator : public CShaderAccessoryCreator {
public:
    CRefractionPrePassAccessoryCreator() : CShaderAccessoryCreator("RefractionPrePass") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return 1; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override {
        return sizeof(CRefractionPrePassAccessory);
    }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override;

    // Builds and registers the creator on the first call.
    static void Register();
};

}  // namespace vexa
