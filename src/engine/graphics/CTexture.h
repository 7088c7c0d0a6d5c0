#pragma once
// The engine's 2D texture: a GPU texture with its shader views (the body),
// optional render surfaces per mip level, and CPU access by locking one mip
// level at a time through a staging copy. The device makes and destroys
// textures and counts their bytes in its usage totals.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/graphics/BufferLock.h"
#include "engine/graphics/CTextureBody.h"

namespace platform {
class GpuTexture;
}

namespace vexa {

class CGraphicsDevice;
class CRenderSurface;

// Lock modes (kLockRead .. kLockWriteDiscard, shared with the buffers): the
// staging copy's CPU access and map follow the mode.
using TextureLockMode = LockMode;

class CTexture : public CResource {
public:
    struct LockRecord {
        platform::GpuTexture* staging = nullptr;
        uint32_t mode = 0;
    };

    // Made by the device around a resource; the body takes over one reference
    // to each of resource, linear and sRGB view.
    CTexture(CGraphicsDevice* device, platform::GpuTexture* resource, platform::GpuView* linearView,
             platform::GpuView* srgbView, uint32_t width, uint32_t height, uint32_t format, uint32_t mips,
             bool sRGB, bool dynamic, uint32_t arraySize);
    ~CTexture() override;
    void Destroy() override;

    // Points `data` at the bytes of mip level `mip` (slice 0) and returns the
    // row pitch; 0 and null on failure.
    uint32_t Lock(void** data, uint32_t mip, uint32_t mode);
    void Unlock(uint32_t mip);
    void SetSRGB(bool on);
    // The body's size; doubled for depth formats with render surfaces (they
    // keep a second, sampleable copy).
    uint64_t GetByteSize() const;
    // Counts as "D_Texture" (dynamic or render surfaces) or "S_Texture".
    bool CountsAsDynamic() const { return isDynamic || !surfaces.empty(); }

    uint32_t GetWidth() const { return body.width; }
    uint32_t GetHeight() const { return body.height; }
    uint32_t GetMipLevels() const { return body.MipCount(); }
    uint32_t GetFormat() const { return body.Format(); }
    bool IsRenderTarget() const { return !surfaces.empty(); }
    platform::GpuTexture* Resource() const;
    // Render surface of a mip level (null when it has none).
    CRenderSurface* Surface(uint32_t mip) const;
    const LockRecord& LockState(uint32_t mip) const { return locks_[mip < locks_.size() ? mip : 0]; }

    // User properties: byte blocks the texture file attached under an id.
    // Null (size 0) when the texture has none of that id.
    const void* FindUserProperty(uint32_t id, uint32_t* size = nullptr) const;
    void SetUserProperty(uint32_t id, const void* data, uint32_t size);

    CTextureBody body;
    std::vector<std::unique_ptr<CRenderSurface>> surfaces;
    // Depth render textures: the sampleable copy the shader views look at.
    platform::GpuTexture* readableCopy = nullptr;
    bool isDynamic = false;
    bool perSliceSurfaces = false;
    bool notCounted = false;

private:
    CGraphicsDevice* device_ = nullptr;
    std::vector<LockRecord> locks_;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> userProperties_;
    void ReleaseLock(uint32_t mip);
};

}  // namespace vexa
