#pragma once
// "EmiMap": a material's emissive map. The accessory keeps the emissive
// texture (kind 65) it is handed, places it each commit, computes an
// emissive scale that pulses between two values over time, and can bind the
// texture to an extra resource slot while the shader is in use.
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CEmiMapAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kEmissiveKind = 65;
    enum : std::uint32_t { kScale, kFrequency, kRange, kStart, kGlobalScale, kCount };

    ~CEmiMapAccessory() override;
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    bool Begin(CShader* shader) override;
    void End(CShader* shader) override;
    void CommitChanges(CShader* shader) override;
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader* shader) override;

    // The scale for a pulse range (lo, hi), frequency, phase offset and the
    // context's vTimer (time within the period, whole periods, period).
    static float PulseValue(float lo, float hi, float frequency, float start, const float timer[4]);

    S_SHADER_PARAMETER_BLOCK block;
    CResource* texture = nullptr;
    std::uint64_t textureValue = 0;
    std::int32_t extraSlot = -1;  // negative: no extra binding
};

class CEmiMapAccessoryCreator : public CShaderAccessoryCreator {
public:
    CEmiMapAccessoryCreator() : CShaderAccessoryCreator("EmiMap") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return CEmiMapAccessory::kCount; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CEmiMapAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
