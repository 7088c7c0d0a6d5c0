#include "engine/graphics/CTexture.h"

#include <algorithm>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/EngineFormat.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

struct LockAccess {
    uint32_t cpuAccess;
    uint32_t map;
};
LockAccess accessFor(uint32_t mode) {
    switch (mode) {
        case kLockRead:
            return {platform::GpuCpuRead, platform::GpuMapRead};
        case kLockReadWrite:
            return {platform::GpuCpuRead | platform::GpuCpuWrite, platform::GpuMapReadWrite};
        default:  // write and write-discard
            return {platform::GpuCpuWrite, platform::GpuMapWrite};
    }
}

}  // namespace

CTexture::CTexture(CGraphicsDevice* device, platform::GpuTexture* resource, platform::GpuView* linearView,
                   platform::GpuView* srgbView, uint32_t width, uint32_t height, uint32_t format, uint32_t mips,
                   bool sRGB, bool dynamic, uint32_t arraySize)
    : isDynamic(dynamic), device_(device) {
    body.resource = resource;
    body.linearView = linearView;
    body.srgbView = srgbView;
    body.width = uint16_t(width);
    body.height = uint16_t(height);
    body.depth = uint16_t(std::max(1u, arraySize));
    body.desc = CTextureBody::PackDesc(format, arraySize ? kTexture2DArray : kTexture2D, mips, sRGB);
    body.sampling = mips < 2 ? kSamplingNoMips : kSamplingMips;
    locks_.resize(size_t(std::max(1u, mips)) * body.depth);
}

CTexture::~CTexture() {
    for (uint32_t i = 0; i < locks_.size(); ++i)
        if (locks_[i].staging) {
            locks_[i].staging->release();
            locks_[i].staging = nullptr;
        }
    surfaces.clear();
    if (readableCopy) readableCopy->release();
    body.ReleaseAll();
}

// CResource's delete does nothing: a device texture goes back through the
// device, which takes its bytes off the usage totals.
void CTexture::Destroy() {
    if (device_) {
        device_->DestroyTexture(this);
        return;
    }
    this->~CTexture();
    ::operator delete(this);
}

platform::GpuTexture* CTexture::Resource() const { return static_cast<platform::GpuTexture*>(body.resource); }

CRenderSurface* CTexture::Surface(uint32_t mip) const { return mip < surfaces.size() ? surfaces[mip].get() : nullptr; }

const void* CTexture::FindUserProperty(uint32_t id, uint32_t* size) const {
    for (const auto& [key, bytes] : userProperties_)
        if (key == id) {
            if (size) *size = uint32_t(bytes.size());
            return bytes.data();
        }
    if (size) *size = 0;
    return nullptr;
}

void CTexture::SetUserProperty(uint32_t id, const void* data, uint32_t size) {
    const auto* from = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> bytes(from, from + (data ? size : 0));
    for (auto& [key, held] : userProperties_)
        if (key == id) {
            held = std::move(bytes);
            return;
        }
    userProperties_.emplace_back(id, std::move(bytes));
}

uint64_t CTexture::GetByteSize() const {
    const CRenderSurface* first = surfaces.empty() ? nullptr : surfaces[0].get();
    const uint64_t size = body.GetByteSize(first ? int32_t(first->sampleShift()) : 0);
    return first && IsDepthEngineFormat(body.Format()) ? size * 2 : size;
}

void CTexture::SetSRGB(bool on) {
    body.SetSRGB(on, device_ ? device_->gpu() : nullptr, device_ && (device_->DeviceDesc().keepBothViews & 1));
}

void CTexture::ReleaseLock(uint32_t mip) {
    LockRecord& r = locks_[mip];
    platform::GpuContext* ctx = device_->gpu()->immediateContext();
    if (r.staging) {
        ctx->unmap(r.staging, 0);
        r.staging->release();
        r.staging = nullptr;
    } else if (r.mode == kLockWriteDiscard) {
        ctx->unmap(body.resource, mip);
    }
    r.mode = 0;
}

uint32_t CTexture::Lock(void** data, uint32_t mip, uint32_t mode) {
    if (data) *data = nullptr;
    if (!data || !body.resource || !device_ || mip >= GetMipLevels() || mode > kLockWriteDiscard) return 0;
    platform::GpuDevice* gpu = device_->gpu();
    platform::GpuContext* ctx = gpu->immediateContext();
    // A second lock of a locked level drops the earlier mapping, so its
    // staging copy does not leak and the level can be mapped again.
    if (locks_[mip].staging || locks_[mip].mode == kLockWriteDiscard) ReleaseLock(mip);
    LockRecord& r = locks_[mip];
    platform::GpuMapped mapped;
    if (isDynamic && mode == kLockWriteDiscard) {
        const int32_t hr = ctx->map(body.resource, mip, platform::GpuMapWriteDiscard, &mapped);
        if (hr != platform::GPU_OK) {
            device_->ReportError(hr);
            return 0;
        }
        r = {nullptr, kLockWriteDiscard};
        *data = mapped.bytes;
        return mapped.rowPitch;
    }
    const platform::GpuTextureDesc& src = Resource()->desc();
    const LockAccess access = accessFor(mode);
    platform::GpuTextureDesc d;
    d.width = std::max(1u, src.width >> mip);
    d.height = std::max(1u, src.height >> mip);
    d.format = src.format;
    d.sampleCount = src.sampleCount;
    d.usage = platform::GpuUsageStaging;
    d.cpuAccess = access.cpuAccess;
    platform::GpuTexture* staging = nullptr;
    int32_t hr = gpu->createTexture(d, nullptr, &staging);
    if (hr == platform::GPU_OK) {
        if (mode != kLockWriteDiscard) ctx->copySubresourceRegion(staging, 0, 0, 0, 0, body.resource, mip, nullptr);
        hr = ctx->map(staging, 0, access.map, &mapped);
    }
    if (hr != platform::GPU_OK) {
        device_->ReportError(hr);
        if (staging) staging->release();
        return 0;
    }
    r = {staging, mode};
    *data = mapped.bytes;
    return mapped.rowPitch;
}

void CTexture::Unlock(uint32_t mip) {
    if (!device_ || mip >= locks_.size()) return;
    LockRecord& r = locks_[mip];
    platform::GpuContext* ctx = device_->gpu()->immediateContext();
    if (r.staging) {
        ctx->unmap(r.staging, 0);
        if (r.mode != kLockRead) ctx->copySubresourceRegion(body.resource, mip, 0, 0, 0, r.staging, 0, nullptr);
        r.staging->release();
        r.staging = nullptr;
    } else if (r.mode == kLockWriteDiscard) {
        ctx->unmap(body.resource, mip);
    }
    r.mode = 0;
}

}  // namespace vexa
