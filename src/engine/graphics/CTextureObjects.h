#pragma once
// Texture-like objects over a texture body: the volume texture and the cube
// texture (or cube array), each locked per subresource through a staging
// copy.
#include <cstdint>
#include <vector>

#include "engine/core/CResource.h"
#include "engine/graphics/CTextureBody.h"

namespace platform {
class GpuTexture;
}

namespace vexa {

class CGraphicsDevice;

class CVolumeTexture : public CResource {
public:
    // Takes over one reference to each of resource and views.
    CVolumeTexture(CGraphicsDevice* device, platform::GpuTexture* resource, platform::GpuView* linearView,
                   platform::GpuView* srgbView, uint32_t width, uint32_t height, uint32_t depth, uint32_t format,
                   uint32_t mips, bool dynamic);
    ~CVolumeTexture() override;
    void Destroy() override;

    // `pitches` gets (row pitch, depth pitch), `data` the address of the
    // texel at `origin`; both 0 on failure.
    void Lock(uint32_t pitches[2], void** data, uint32_t mip, const uint32_t origin[3], uint32_t mode);
    void Unlock(uint32_t mip);
    uint64_t GetByteSize() const { return body.GetByteSize(0); }
    bool CountsAsDynamic() const { return renderTarget || isDynamic; }
    platform::GpuTexture* Staging(uint32_t mip) const { return mip < staging_.size() ? staging_[mip].texture : nullptr; }

    CTextureBody body;
    bool renderTarget = false;
    bool isDynamic = false;

private:
    struct Entry {
        platform::GpuTexture* texture = nullptr;
        uint32_t mode = 0;
    };
    CGraphicsDevice* device_;
    std::vector<Entry> staging_;
};

class CCubeTexture : public CResource {
public:
    // `arrayCount` 0 makes a cube, 1 or more a cube array of that many.
    CCubeTexture(CGraphicsDevice* device, platform::GpuTexture* resource, platform::GpuView* linearView,
                 platform::GpuView* srgbView, uint32_t edge, uint32_t arrayCount, uint32_t format, uint32_t mips);
    ~CCubeTexture() override;
    void Destroy() override;

    // The row pitch, 0 on failure.
    uint32_t LockFace(void** data, uint32_t arrayIndex, uint32_t mip, uint32_t face, uint32_t mode);
    uint32_t Lock(void** data, uint32_t mip, uint32_t face, uint32_t mode) { return LockFace(data, 0, mip, face, mode); }
    void UnlockFace(uint32_t arrayIndex, uint32_t mip, uint32_t face);
    uint32_t Subresource(uint32_t arrayIndex, uint32_t face, uint32_t mip) const {
        return body.MipCount() * (arrayIndex * 6 + face) + mip;
    }
    uint64_t GetByteSize() const { return body.GetByteSize(0); }
    platform::GpuTexture* Staging(uint32_t sub) const { return sub < staging_.size() ? staging_[sub].texture : nullptr; }

    CTextureBody body;
    bool renderTarget = false;
    bool uncounted = false;

private:
    struct Entry {
        platform::GpuTexture* texture = nullptr;
        uint32_t mode = 0;
    };
    CGraphicsDevice* device_;
    std::vector<Entry> staging_;
};

}  // namespace vexa
