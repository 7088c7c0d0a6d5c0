#pragma once
// A parallel light's shadows as up to four cascades, each with its own light
// view-projection fitted to a slice of the camera's view depth. The
// cascades are tiles of one texture (the atlas) or one texture each.
#include <cstdint>

#include "engine/shaders/CShadowMapper.h"

namespace vexa {

struct SShadowTile {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SShadowTile&) const = default;
};

// Atlas tiles of n cascades in a W x H texture, one texel of border each;
// false (nothing written) for an empty texture.
bool ComputeShadowTiles(uint32_t width, uint32_t height, uint32_t n, SShadowTile* tiles);
// Cascades a receiving shader expects by its cascade-variant field.
uint32_t ShadowCascadesOfVariant(uint32_t variant);

class CCascadedShadowMapper : public CShadowMapper {
public:
    static constexpr uint32_t kMaxCascades = 4;
    static CCascadedShadowMapper* Create(IMemoryAllocator* allocator);

    bool SetRenderTarget(CTexture* target, CTexture* second) override;
    bool SetRenderTargetSlice(CTexture*, int32_t, CTexture*, bool) override { return false; }
    bool SetRenderTargetSliceKeepMasks(CTexture*, int32_t, CTexture*, bool) override { return false; }
    void PrepareFrame() override;
    void FitProjection() override;
    ShadowCasterSink GetCasterCallback(uint32_t kind) override;
    ShadowCasterSink GetReceiverTest(uint32_t kind) override;
    uint32_t BeginRender(CDisplayList* list, int32_t cascade) override;
    void EndRender(CDisplayList* list) override;
    bool ResetBounds() override;
    void UploadShadowParameters(const SShadowReceiver& receiver) override;

    // One texture per cascade.
    bool SetRenderTargets(CTexture* const* targets, CTexture* const* seconds, uint32_t count) override;
    void SetCascadeCount(uint32_t n);
    const Matrix4& GetCascadeMatrix(uint32_t i) const;
    // Per-target mode: every cascade (1, 1, its size - 2); atlas: the tiles
    // of ComputeShadowTiles.
    bool ComputeTiles(uint32_t n, SShadowTile* tiles) const;
    void UpdateLayout();
    virtual void UpdateScaleOffsets();

    uint32_t cascadeCount = 2;
    float splits[kMaxCascades] = {10.0f, 100.0f, 100.0f, 100.0f};
    Matrix4 cascadeViewProjection[kMaxCascades] = {};
    float s2vz[4] = {};  // "vS2VZ" source
    float smdf[4] = {};  // "vSMDF" source
    float scaleOffsets[kMaxCascades][4] = {};
    float texelSizes[2][kMaxCascades][4] = {};  // "scSMD", "scSM2D"
    Vector4 planeBlock[12] = {};
    float cascadeDepth[kMaxCascades][8] = {};
    SShadowParallelBlock entries[kMaxCascades];
    uint32_t enableMask = 0;
    uint32_t receivedMask = 0;
    Matrix4 cascadeLightView[kMaxCascades] = {};
    SShadowTile tiles[kMaxCascades];
    bool sequential = false;
    bool noHalfTexel = true;
    int16_t lastRendered = -1;
    bool perTarget = false;
    bool fixedLayout = false;

protected:
    CCascadedShadowMapper();
    friend class CShadowMapper;
    uint32_t AllCascades() const { return (1u << cascadeCount) - 1u; }
    void ResetMasksAndLayout(bool perTargetMode);
    // The viewport and scissor of cascade f's draws.
    virtual void SetCascadeViewport(CDisplayList* list, uint32_t f);
    void ComputeCascadeTextureMatrices(Matrix4* out) const;
};

}  // namespace vexa
