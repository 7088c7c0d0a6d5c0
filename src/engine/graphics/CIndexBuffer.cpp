#include "engine/graphics/CIndexBuffer.h"

#include "engine/graphics/CGraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

CIndexBuffer::CIndexBuffer(CGraphicsDevice* device, platform::GpuBuffer* buffer, uint32_t byteSize,
                           uint32_t format, bool dynamic)
    : device_(device),
      buffer_(buffer),
      gpuFormat_(format == kIndex16 ? platform::gpufmt::R16_UINT : platform::gpufmt::R32_UINT),
      count_(byteSize / (format == kIndex16 ? 2u : 4u)),
      dynamic_(dynamic) {
    if (buffer_) buffer_->addRef();
}

CIndexBuffer::~CIndexBuffer() {
    if (lock_.staging) lock_.staging->release();
    if (buffer_) buffer_->release();
}

void CIndexBuffer::Destroy() { device_->DestroyIndexBuffer(this); }

void CIndexBuffer::LockRange(void** data, uint32_t mode, uint32_t offset, uint32_t size) {
    *data = nullptr;
    if (size == 0 && offset != 0) return;
    *data = LockDeviceBuffer(*device_, buffer_, lock_, mode, offset, size, false);
}

void CIndexBuffer::Unlock() { UnlockDeviceBuffer(*device_, buffer_, lock_); }

void CIndexBuffer::ComputeIndexRange16(const uint16_t* indices, uint32_t count, uint32_t* minimum,
                                       uint32_t* maximum) {
    uint32_t lo = 4294967295u, hi = 0;
    for (uint32_t i = 0; i < count; ++i) {
        lo = indices[i] < lo ? indices[i] : lo;
        hi = indices[i] > hi ? indices[i] : hi;
    }
    *minimum = lo;
    *maximum = hi;
}

void CIndexBuffer::ComputeIndexRange32(const uint32_t* indices, uint32_t count, uint32_t* minimum,
                                       uint32_t* maximum) {
    uint32_t lo = 4294967295u, hi = 0;
    for (uint32_t i = 0; i < count; ++i) {
        lo = indices[i] < lo ? indices[i] : lo;
        hi = indices[i] > hi ? indices[i] : hi;
    }
    *minimum = lo;
    *maximum = hi;
}

bool CIndexBuffer::UpdateIndexRange(uint32_t stamp) {
    void* data = nullptr;
    Lock(&data, kLockRead);
    if (!data) return false;
    uint32_t lo = 0, hi = 0;
    if (indexSize() == 2)
        ComputeIndexRange16(static_cast<const uint16_t*>(data), count_, &lo, &hi);
    else
        ComputeIndexRange32(static_cast<const uint32_t*>(data), count_, &lo, &hi);
    Unlock();
    minimum_ = lo;
    range_ = hi - lo + 1;
    stamp_ = stamp;
    return true;
}

}  // namespace vexa
