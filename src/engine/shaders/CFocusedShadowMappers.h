#pragma once
// The engine's concrete mappers: a focused map (optionally warped in light
// space), an omni map of six cube faces for point and spot lights, and a
// cascade map whose splits are focused the same way.
#include <cstdint>

#include "engine/shaders/CCascadedShadowMapper.h"
#include "engine/shaders/ShadowFocusSplit.h"

namespace vexa {

class CFocusedShadowMapper : public CShadowMapper {
public:
    static CFocusedShadowMapper* Create(IMemoryAllocator* allocator);
    using CShadowMapper::GetCasterSink;

    void PrepareFrame() override;
    void FitProjection() override;
    ShadowCasterSink GetCasterSink(uint32_t kind, IMemoryAllocator* frame, uint32_t boxCount) override;
    ShadowCasterSink GetCasterCallback(uint32_t kind) override { return GetCasterSink(kind, nullptr, 1); }
    ShadowCasterSink GetReceiverTest(uint32_t kind) override;
    bool ResetBounds() override;

    SWarpSettings warp;
    SShadowFocusState focus;
    bool refit = false;

protected:
    CFocusedShadowMapper();
    friend class CShadowMapper;
};

class COmniShadowMapper : public CShadowMapper {
public:
    static CShadowMapper* Create(IMemoryAllocator* allocator);
    using CShadowMapper::GetCasterSink;

    bool SetRenderTarget(CTexture*, CTexture*) override { return false; }
    bool SetRenderTargets(CTexture* const*, CTexture* const*, uint32_t) override { return false; }
    void SetCompareMode(bool on) override;
    void PrepareFrame() override;
    void FitProjection() override;
    ShadowCasterSink GetCasterSink(uint32_t kind, IMemoryAllocator* frame, uint32_t boxCount) override;
    ShadowCasterSink GetCasterCallback(uint32_t kind) override { return GetCasterSink(kind, nullptr, 0); }
    ShadowCasterSink GetReceiverTest(uint32_t kind) override;
    // Face 0..5, or -1 for all six at once.
    uint32_t BeginRender(CDisplayList* list, int32_t face) override;
    void EndRender(CDisplayList* list) override;
    bool ResetBounds() override;
    void UploadShadowParameters(const SShadowReceiver& receiver) override;

    // A cube texture and the depth surface its faces are drawn with.
    bool SetOmniTarget(CTexture* cube, CTexture* depth);
    bool SetOmniTargetSlice(CTexture* cube, int32_t slice, CTexture* depth);
    bool SetOmniTargetKeepMasks(CTexture* cube, int32_t slice, CTexture* depth);

    SCubeRecord cube;
    Matrix4 faceViewProjection[6] = {};
    Matrix4 distance = Matrix4::identity();
    float position[5] = {};
    float projectionBlock[3][4] = {};
    float distanceValue = 1.0f;
    uint32_t modeValue = 12;

protected:
    COmniShadowMapper();
    friend class CShadowMapper;
    bool allFaces_ = false;
    uint32_t pushedFaces_ = 0;
};

class CCascadeShadowMapper : public CCascadedShadowMapper {
public:
    static CCascadeShadowMapper* Create(IMemoryAllocator* allocator);
    using CShadowMapper::GetCasterSink;

    void PrepareFrame() override;
    void FitProjection() override;
    ShadowCasterSink GetCasterSink(uint32_t kind, IMemoryAllocator* frame, uint32_t boxCount) override;
    ShadowCasterSink GetCasterCallback(uint32_t kind) override { return GetCasterSink(kind, nullptr, 1); }
    ShadowCasterSink GetReceiverTest(uint32_t kind) override;
    bool ResetBounds() override;
    void UpdateScaleOffsets() override;
    // Mode 9 after a fit: every cascade's depth block is computed again
    // from its texture matrix first.
    void UploadShadowParameters(const SShadowReceiver& receiver) override;

    bool SetCascadeTargets(CTexture* const* textures, CTexture* const* depths, uint32_t count) {
        return SetRenderTargets(textures, depths, count);
    }
    const Matrix4& GetFaceViewProjection(uint32_t i) const { return GetCascadeMatrix(i); }

    SSplitSet splitSet;
    bool refit = false;

protected:
    CCascadeShadowMapper();
    friend class CShadowMapper;
    void SetCascadeViewport(CDisplayList* list, uint32_t f) override;
};

// By shadow projection type: 0 the base, 1 focused, 2 and 3 omni, 6 to 8
// cascade; null for the others.
CShadowMapper* CreateShadowMapperByType(uint32_t type, IMemoryAllocator* allocator);

}  // namespace vexa
