#include "engine/graphics/CGpuBuffer.h"

#include <cstring>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/DeviceObjectState.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

// ---- CGpuBuffer ----

CGpuBuffer::CGpuBuffer(CGraphicsDevice* device, uint64_t size, uint32_t usage, platform::GpuBuffer* buffer,
                       platform::GpuView* view, platform::GpuView* accessView, bool uncounted)
    : device_(device),
      size_(size),
      buffer_(buffer),
      view_(view),
      accessView_(accessView),
      usage_(usage),
      uncounted_(uncounted) {}

CGpuBuffer::~CGpuBuffer() {
    if (lock_.staging) lock_.staging->release();
    if (attached) attached->Release();
    if (accessView_) accessView_->release();
    if (view_) view_->release();
    if (buffer_) buffer_->release();
}

void CGpuBuffer::Destroy() { device_->DestroyGpuBuffer(this); }

uint32_t CGpuBuffer::LockRange(void** data, uint32_t mode, uint64_t offset, uint64_t size) {
    *data = nullptr;
    if (size == 0) {
        if (offset != 0 || size_ == 0) return 0;
        size = size_;
    }
    void* p = LockDeviceBuffer(*device_, buffer_, lock_, mode, offset, size, true);
    if (!p) return 0;
    *data = p;
    return uint32_t(size);
}

void CGpuBuffer::Unlock() { UnlockDeviceBuffer(*device_, buffer_, lock_); }

// ---- CConstantBuffer ----

CConstantBuffer::CConstantBuffer(CGraphicsDevice* device, uint64_t size, platform::GpuBuffer* buffer,
                                 void* copy)
    : device_(device), size_(size), buffer_(buffer), copy_(copy) {}

CConstantBuffer::~CConstantBuffer() {
    if (second) second->Release();
    if (buffer_) buffer_->release();
}

void CConstantBuffer::Destroy() { device_->DestroyConstantBuffer(this); }

uint32_t CConstantBuffer::Map(void** data, uint32_t mode) {
    *data = copy_;
    ++updateCount_;
    mapMode_ = mode;
    return uint32_t(size_);
}

// ---- CVertexList ----

CVertexList::CVertexList(CGraphicsDevice* device, CVertexBuffer* vertices, uint32_t capacity, uint32_t value,
                         uint32_t kind)
    : device_(device), vertices_(vertices), capacity_(capacity), value_(value), kind_(kind) {}

CVertexList::~CVertexList() {
    if (staging_) staging_->release();
    if (vertices_) vertices_->Release();
}

void CVertexList::Destroy() { device_->DestroyVertexList(this); }

bool CVertexList::Lock(uint32_t first) {
    if (!vertices_ || mapped_) return false;
    platform::GpuContext* context = device_->gpu()->immediateContext();
    platform::GpuBuffer* buffer = vertices_->buffer();
    platform::GpuMapped m;
    int32_t result = platform::GPU_E_INVALIDARG;
    if (kind_ == 0) {
        platform::GpuBufferDesc desc;
        desc.byteWidth = buffer->desc().byteWidth;
        desc.usage = platform::GpuUsageStaging;
        desc.cpuAccess = platform::GpuCpuWrite;
        result = device_->gpu()->createBuffer(desc, nullptr, &staging_);
        if (result == platform::GPU_OK) {
            {
                CContextLockGuard guard(device_->ObjectState());
                result = context->map(staging_, 0, platform::GpuMapWrite, &m);
            }
            if (result != platform::GPU_OK) {
                staging_->release();
                staging_ = nullptr;
            }
        }
    } else if (kind_ == 1) {
        CContextLockGuard guard(device_->ObjectState());
        result = context->map(
            buffer, 0, first != 0 ? platform::GpuMapWriteNoOverwrite : platform::GpuMapWriteDiscard, &m);
    } else {
        return false;
    }
    if (result != platform::GPU_OK) {
        device_->ReportError(result);
        return false;
    }
    mapped_ = static_cast<uint8_t*>(m.bytes);
    first_ = next_ = first;
    return true;
}

void CVertexList::AddVertex(float a, float b, float c, uint32_t d, uint32_t e, uint32_t f) {
    if (!mapped_) return;
    uint8_t* v = mapped_ + size_t(next_) * 24;
    std::memcpy(v, &a, 4);
    std::memcpy(v + 4, &b, 4);
    std::memcpy(v + 8, &f, 4);
    std::memcpy(v + 12, &e, 4);
    std::memcpy(v + 16, &c, 4);
    std::memcpy(v + 20, &d, 4);
    ++next_;
}

void CVertexList::Unlock() {
    if (!mapped_) return;
    platform::GpuContext* context = device_->gpu()->immediateContext();
    CContextLockGuard guard(device_->ObjectState());
    if (kind_ == 0) {
        context->unmap(staging_, 0);
        if (next_ > first_) {
            platform::GpuBox box;
            box.left = first_ * 24;
            box.right = next_ * 24;
            box.bottom = 1;
            box.back = 1;
            context->copySubresourceRegion(vertices_->buffer(), 0, first_ * 24, 0, 0, staging_, 0, &box);
        }
        staging_->release();
        staging_ = nullptr;
    } else {
        context->unmap(vertices_->buffer(), 0);
    }
    mapped_ = nullptr;
    first_ = next_ = 0xFFFFFFFFu;
}

}  // namespace vexa
