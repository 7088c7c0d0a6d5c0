#pragma once
// Deferred lighting of the G-buffer and the merge of realtime local
// reflections into the lit image, on the physically based standard shader
// (its constructor, key rule and key setters).
#include <cstdint>

#include "engine/shaders/MaterialTableBinding.h"

#include "engine/shader/CPhysicallyBasedShaderBase.h"

namespace vexa {

class CGpuBuffer;
struct S_SHADER_PARAMETER_BLOCK;

class CPhysicallyBasedStandardShader : public CPhysicallyBasedShaderBase<CShader> {
public:
    explicit CPhysicallyBasedStandardShader(CShaderContext* context);
    // vAmbParam, vAmbOccRat, vAmbSpcWgt[2], nAmbSpcNum, vAmbDifScl, vAmbSpcScl:
    // the physically based block at index 0.
    static const S_SHADER_PARAMETER_BLOCK* GetAmbientParameterTable();
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters() { return GetAmbientParameterTable(); }
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    void SetKeyWord0(std::uint8_t value);
    void SetKeyWord2(std::uint32_t value);
    void SetKeyWord4(std::uint8_t value);
    void SetKeyWord5(std::uint32_t value);

    float standardScale = 1.0f;
    std::uint32_t standardCounts[2] = {1, 1};
};

class CPhysicallyBasedDeferredShadingShader : public CPhysicallyBasedStandardShader {
public:
    enum : std::uint32_t { mP2W = 6, mV2W = 7 };
    explicit CPhysicallyBasedDeferredShadingShader(CShaderContext* context) : CPhysicallyBasedStandardShader(context) {}
    ~CPhysicallyBasedDeferredShadingShader() override;
    // Lets the textures and the material table go, hands over texture kind
    // 26 with nothing (so the accessories drop theirs), empties the eight
    // base texture slots, then the base's Destroy.
    void Destroy() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    bool InitializeParameters() override;
    bool Begin() override;
    void End() override;
    void CommitChanges() override;
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    void SetKeyFlag0(bool on);

    void SetDepthTexture(CTexture* holder);
    void SetGBufferTextures(const std::uint64_t* values, CResource* const* holders, std::uint32_t n);
    void SetGBufferTextureHolders(CTexture* const* holders, std::uint32_t n);
    void SetMaterialTable(CGpuBuffer* table);

    // Entry 0 the scene depth, 1 to 8 the G-buffer textures.
    CResource* gbufferHolders[9] = {};
    std::uint64_t gbufferValues[9] = {};
    float projectionToWorld[16] = {};
    float viewToWorld[16] = {};
    SMaterialTableBinding materialTable;
};

class CPhysicallyBasedMergeRLRShader : public CPhysicallyBasedDeferredShadingShader {
public:
    enum : std::uint32_t { vMerge = 8 };
    explicit CPhysicallyBasedMergeRLRShader(CShaderContext* context)
        : CPhysicallyBasedDeferredShadingShader(context) {}
    ~CPhysicallyBasedMergeRLRShader() override;
    // Lets the three merge textures go, then the deferred Destroy.
    void Destroy() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    bool InitializeParameters() override;
    void CommitChanges() override;
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    void SetKeyWord1(std::uint8_t v);
    void SetKeyWord3(std::uint8_t v);
    void SetKeyWord4(std::uint32_t v);
    void SetKeyWord5(std::uint8_t v);

    void SetMergeX(float f);
    void SetMergeY(float f);
    // Clamped to 0..0.9999.
    void SetMergeZ(float f);
    void SetMergeW(float f);

    // Texture kinds 6, 17 and 9.
    std::uint64_t mergeValues[3] = {};
    CResource* mergeHolders[3] = {};

private:
    void SetMerge(std::uint32_t component, float f);
};

}  // namespace vexa
