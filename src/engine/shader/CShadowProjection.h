#pragma once
// The engine's shared shadow projection: one process-wide object holding the
// shadow range (near, far) and the depth mapping derived from it, which the
// shadow receivers read. Made on first need; reference counted, the last
// release (under the system lock) ends it.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class CGraphicsDevice;

class CShadowProjection : public CResource {
public:
    // The shared object with one more reference for the caller; made (count
    // 1, held by the caller) when there is none. Null only when it cannot be
    // allocated.
    static CShadowProjection* Acquire(CGraphicsDevice* device);
    // The shared object without a reference; null when there is none.
    static CShadowProjection* Get();

    float GetNear() const { return near_; }
    float GetFar() const { return far_; }
    // Sets the range and recomputes the depth mapping, only when it differs.
    void SetRange(float nearValue, float farValue);
    // View depth d maps to d * scale + offset: near to 0, far to 1 (a range
    // of no depth maps everything to 0).
    float DepthScale() const { return scale_; }
    float DepthOffset() const { return offset_; }
    // How often the mapping was computed.
    std::uint32_t RecomputeCount() const { return recomputed_; }
    CGraphicsDevice* Device() const { return device_; }

    void Destroy() override;

private:
    explicit CShadowProjection(CGraphicsDevice* device);
    ~CShadowProjection() override;
    void Recompute();

    CGraphicsDevice* device_ = nullptr;
    float near_ = 1.0f;
    float far_ = 1000.0f;
    float scale_ = 0.0f;
    float offset_ = 0.0f;
    std::uint32_t recomputed_ = 0;
};

}  // namespace vexa
