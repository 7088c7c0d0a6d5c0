#include "engine/graphics/CTextureObjects.h"

#include <algorithm>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/EngineFormat.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

struct Access {
    uint32_t cpu, map;
};
Access objectAccessFor(uint32_t mode) {
    switch (mode) {
        case kLockRead:
            return {platform::GpuCpuRead, platform::GpuMapRead};
        case kLockReadWrite:
            return {platform::GpuCpuRead | platform::GpuCpuWrite, platform::GpuMapReadWrite};
        default:
            return {platform::GpuCpuWrite, platform::GpuMapWrite};
    }
}

// Makes, fills (unless write-discard) and maps a staging copy of one
// subresource; null with the failure reported.
platform::GpuTexture* stage(CGraphicsDevice* device, platform::GpuResource* resource, uint32_t sub,
                            const platform::GpuTextureDesc& d, uint32_t mode, platform::GpuMapped* mapped) {
    platform::GpuDevice* gpu = device->gpu();
    platform::GpuContext* ctx = gpu->immediateContext();
    const Access access = objectAccessFor(mode);
    platform::GpuTextureDesc sd = d;
    sd.usage = platform::GpuUsageStaging;
    sd.bindFlags = 0;
    sd.cpuAccess = access.cpu;
    sd.miscFlags = 0;
    platform::GpuTexture* staging = nullptr;
    int32_t hr = gpu->createTexture(sd, nullptr, &staging);
    if (hr == platform::GPU_OK) {
        if (mode != kLockWriteDiscard) ctx->copySubresourceRegion(staging, 0, 0, 0, 0, resource, sub, nullptr);
        hr = ctx->map(staging, 0, access.map, mapped);
    }
    if (hr != platform::GPU_OK) {
        device->ReportError(hr);
        if (staging) staging->release();
        return nullptr;
    }
    return staging;
}

void unstage(CGraphicsDevice* device, platform::GpuResource* resource, uint32_t sub, platform::GpuTexture*& staging,
             uint32_t mode) {
    if (!staging) return;
    platform::GpuContext* ctx = device->gpu()->immediateContext();
    ctx->unmap(staging, 0);
    if (mode != kLockRead) ctx->copySubresourceRegion(resource, sub, 0, 0, 0, staging, 0, nullptr);
    staging->release();
    staging = nullptr;
}

template <class T>
void destroyCounted(CGraphicsDevice* device, T* object, bool counted, bool dynamic) {
    if (device && counted)
        device->AddUsage(dynamic ? DeviceUsage::DynamicTexture : DeviceUsage::StaticTexture,
                         -int64_t(object->GetByteSize()));
    object->~T();
    ::operator delete(object);
}

}  // namespace

// ---- volume ----

CVolumeTexture::CVolumeTexture(CGraphicsDevice* device, platform::GpuTexture* resource, platform::GpuView* linearView,
                               platform::GpuView* srgbView, uint32_t width, uint32_t height, uint32_t depth,
                               uint32_t format, uint32_t mips, bool dynamic)
    : isDynamic(dynamic), device_(device) {
    body.resource = resource;
    body.linearView = linearView;
    body.srgbView = srgbView;
    body.width = uint16_t(width);
    body.height = uint16_t(height);
    body.depth = uint16_t(std::max(1u, depth));
    body.desc = CTextureBody::PackDesc(format, kTextureVolume, mips, false);
    body.sampling = mips < 2 ? kSamplingNoMips : kSamplingMips;
    staging_.resize(std::max(1u, mips));
}

CVolumeTexture::~CVolumeTexture() {
    for (Entry& e : staging_)
        if (e.texture) e.texture->release();
    body.ReleaseAll();
}

void CVolumeTexture::Destroy() { destroyCounted(device_, this, true, CountsAsDynamic()); }

void CVolumeTexture::Lock(uint32_t pitches[2], void** data, uint32_t mip, const uint32_t origin[3], uint32_t mode) {
    if (pitches) pitches[0] = pitches[1] = 0;
    if (data) *data = nullptr;
    if (!pitches || !data || !body.resource || !device_ || mip >= staging_.size() || mode > kLockWriteDiscard) return;
    // A second lock drops the earlier staging copy.
    unstage(device_, body.resource, mip, staging_[mip].texture, kLockRead);
    const platform::GpuTextureDesc& src = static_cast<platform::GpuTexture*>(body.resource)->desc();
    platform::GpuTextureDesc d;
    d.dimension = platform::GpuTextureDimension::Texture3D;
    d.width = std::max(1u, src.width >> mip);
    d.height = std::max(1u, src.height >> mip);
    d.depth = std::max(1u, src.depth >> mip);
    d.format = src.format;
    const uint32_t x = origin ? origin[0] : 0, y = origin ? origin[1] : 0, z = origin ? origin[2] : 0;
    if (x >= d.width || y >= d.height || z >= d.depth) return;
    platform::GpuMapped mapped;
    platform::GpuTexture* staging = stage(device_, body.resource, mip, d, mode, &mapped);
    if (!staging) return;
    staging_[mip] = {staging, mode};
    const uint32_t bpp = EngineFormatBits(body.Format());
    *data = static_cast<uint8_t*>(mapped.bytes) + size_t(z) * mapped.depthPitch + size_t(y) * mapped.rowPitch +
            size_t(bpp) * x / 8;
    pitches[0] = mapped.rowPitch;
    pitches[1] = mapped.depthPitch;
}

void CVolumeTexture::Unlock(uint32_t mip) {
    if (!device_ || mip >= staging_.size()) return;
    unstage(device_, body.resource, mip, staging_[mip].texture, staging_[mip].mode);
    staging_[mip].mode = 0;
}

// ---- cube ----

CCubeTexture::CCubeTexture(CGraphicsDevice* device, platform::GpuTexture* resource, platform::GpuView* linearView,
                           platform::GpuView* srgbView, uint32_t edge, uint32_t arrayCount, uint32_t format,
                           uint32_t mips)
    : device_(device) {
    body.resource = resource;
    body.linearView = linearView;
    body.srgbView = srgbView;
    body.width = body.height = uint16_t(edge);
    body.depth = uint16_t(std::max(1u, arrayCount));
    body.desc = CTextureBody::PackDesc(format, arrayCount ? kTextureCubeArray : kTextureCube, mips, false);
    body.sampling = mips < 2 ? kSamplingNoMips : kSamplingMips;
    staging_.resize(size_t(std::max(1u, mips)) * 6 * body.depth);
}

CCubeTexture::~CCubeTexture() {
    for (Entry& e : staging_)
        if (e.texture) e.texture->release();
    body.ReleaseAll();
}

void CCubeTexture::Destroy() { destroyCounted(device_, this, !uncounted, renderTarget); }

uint32_t CCubeTexture::LockFace(void** data, uint32_t arrayIndex, uint32_t mip, uint32_t face, uint32_t mode) {
    if (data) *data = nullptr;
    if (!data || !body.resource || !device_ || face >= 6 || mip >= body.MipCount() || arrayIndex >= body.depth ||
        mode > kLockWriteDiscard)
        return 0;
    const uint32_t sub = Subresource(arrayIndex, face, mip);
    unstage(device_, body.resource, sub, staging_[sub].texture, kLockRead);
    const platform::GpuTextureDesc& src = static_cast<platform::GpuTexture*>(body.resource)->desc();
    platform::GpuTextureDesc d;
    d.width = d.height = std::max(1u, src.width >> mip);
    d.format = src.format;
    d.sampleCount = src.sampleCount;
    d.sampleQuality = src.sampleQuality;
    platform::GpuMapped mapped;
    platform::GpuTexture* staging = stage(device_, body.resource, sub, d, mode, &mapped);
    if (!staging) return 0;
    staging_[sub] = {staging, mode};
    *data = mapped.bytes;
    return mapped.rowPitch;
}

void CCubeTexture::UnlockFace(uint32_t arrayIndex, uint32_t mip, uint32_t face) {
    if (!device_ || face >= 6 || mip >= body.MipCount() || arrayIndex >= body.depth) return;
    const uint32_t sub = Subresource(arrayIndex, face, mip);
    unstage(device_, body.resource, sub, staging_[sub].texture, staging_[sub].mode);
    staging_[sub].mode = 0;
}

}  // namespace vexa
