#pragma once
// The shader class of programs that carry their own material: a block of
// named constants with defaults and of textures. The block becomes an extra
// descriptor block on top of the shader's own and accessory parameters, with
// storage for its arrays and matrices; its textures are set by name or by
// kind and put into the pixel texture table at every commit.
#include <cstdint>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CRenderTextureArray;
class CTexture;

class CGeneralShader : public CShader {
public:
    explicit CGeneralShader(CShaderContext* context, std::uint32_t passCount = 1, std::uint32_t flags = 0)
        : CShader(context, passCount, flags) {}
    // Releases the held material textures and the material memory.
    ~CGeneralShader() override;

    bool InitializeParameters() override;
    void CommitChanges() override;
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture) override;

    // Index of the material texture of that name (the value stored for it),
    // or -1.
    std::int32_t FindMaterialTexture(const char* name, std::uint64_t value);
    // Binds the texture's view to the material texture of that name; false
    // (nothing changed) when there is none.
    bool SetMaterialTexture(const char* name, CTexture* texture);
    // The same with texture i of the array (none when the array is null or
    // i lies outside it); the array is what the shader holds.
    bool SetMaterialTextureFromArray(const char* name, CRenderTextureArray* array, std::int32_t i);

    // The program's material block when it is one of the versions read here.
    const std::uint8_t* MaterialBlock() const;
    std::uint32_t MaterialTextureCount() const;

    S_SHADER_PARAMETER_BLOCK materialBlock;
    void* materialMemory = nullptr;
    CResource** materialTextures = nullptr;
    std::uint64_t* materialValues = nullptr;
    std::uint32_t textureSlotCount = 0;

private:
    const std::uint8_t* TextureRecord(std::uint32_t i) const;
    void HoldTexture(std::uint32_t i, CResource* texture);
};

}  // namespace vexa
