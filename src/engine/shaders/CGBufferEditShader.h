#pragma once
// Shaders that read and rewrite the deferred renderer's G-buffer after the
// opaque pass: the base keeps the scene depth, up to eight G-buffer
// textures and the material table bound and supplies the camera matrices
// that turn screen positions back into world and view space, optionally for
// a sub-rectangle of the target; the deferred decal shader builds on it.
#include <cstdint>

#include "engine/shaders/MaterialTableBinding.h"

#include "engine/shader/CShader.h"

namespace vexa {

class CGpuBuffer;
class CTexture;
struct S_SHADER_PARAMETER_BLOCK;

class CPhysicallyBasedGBufferEditShader : public CShader {
public:
    enum : std::uint32_t { mP2W = 0, mV2W, mW2V, mL2V, mV2P, fCameraNear, uvOffset, vViewedPortPrm };
    explicit CPhysicallyBasedGBufferEditShader(CShaderContext* context) : CShader(context) {}
    ~CPhysicallyBasedGBufferEditShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    bool InitializeParameters() override;
    bool Begin() override;
    void End() override;
    void CommitChanges() override;
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;

    void SetDepthTexture(CTexture* holder);
    void SetGBufferTextures(const std::uint64_t* values, CResource* const* holders, std::uint32_t n);
    void SetGBufferTextureHolders(CTexture* const* holders, std::uint32_t n);
    void SetMaterialTable(CGpuBuffer* table);
    void SetViewedPort(std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y);
    void UseViewedPort(bool on) { useViewedPort = on; }

    std::uint32_t reserved = 0;  // G-buffer textures the class binds itself
    CResource* holders[9] = {};  // 0 depth, 1-8 G-buffer
    std::uint64_t values[9] = {};
    float matrices[5][16] = {};
    float viewedPort[4] = {};  // w, h, x, y
    bool useViewedPort = false;
    SMaterialTableBinding materialTable;
};

class CPhysicallyBasedDeferredDecalShader : public CPhysicallyBasedGBufferEditShader {
public:
    enum : std::uint32_t { dcFade = 8, emiScale, rcpScreenSize, vGlbTimer };
    struct S_DECAL_MATERIAL {
        float fade;
        float emissiveScale;
        std::uint64_t values[8];
        CResource* holders[8];
    };
    explicit CPhysicallyBasedDeferredDecalShader(CShaderContext* context);
    ~CPhysicallyBasedDeferredDecalShader() override;
    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    void CommitChanges() override;
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
    void SetDecalMaterial(const S_DECAL_MATERIAL& material);
    void SetKeyWord8(std::uint32_t word, std::int8_t value);
    void SetKeyWord32(std::uint32_t word, std::uint32_t value);

    CResource* decalHolders[8] = {};
    std::uint64_t decalValues[8] = {};
    CResource* extraHolder = nullptr;
    std::uint64_t extraValue = 0;
};

}  // namespace vexa
