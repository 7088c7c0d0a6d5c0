#pragma once
// "Illustration": the painted-look centre of a character projected to the
// screen, so that a global mask texture (kind 60) can be laid over it.
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CIllustrationAccessory : public CShaderAccessory {
public:
    static constexpr std::uint32_t kMaskKind = 60;
    // Positions in the accessory's block.
    enum : std::uint32_t { kParams, kCenter, kScale, kFogColor, kGlobalMaskParam, kGlobalMaskOffsetScale, kCount };

    ~CIllustrationAccessory() override;
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader* shader) override;

    S_SHADER_PARAMETER_BLOCK block;
    std::uint8_t ambientDiffuseControl = 0;  // recorded only: the programs pick by it
    std::uint8_t globalMask = 0;
    CResource* maskTexture = nullptr;  // holds a reference
    std::uint64_t maskValue = 0;
};

class CIllustrationAccessoryCreator : public CShaderAccessoryCreator {
public:
    CIllustrationAccessoryCreator() : CShaderAccessoryCreator("Illustration") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return CIllustrationAccessory::kCount; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CIllustrationAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    static void Register();
};

namespace IllustrationAccessory {
// The property names the creator reads; callers may point them elsewhere
// before shaders are made.
extern const char* gAmbientDiffuseControlName;
extern const char* gGlobalMaskName;
}  // namespace IllustrationAccessory

}  // namespace vexa
