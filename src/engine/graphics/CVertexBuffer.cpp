#include "engine/graphics/CVertexBuffer.h"

#include "engine/graphics/CGraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

CVertexBuffer::CVertexBuffer(CGraphicsDevice* device, platform::GpuBuffer* buffer, uint64_t size,
                             bool dynamic, bool uncounted)
    : device_(device), buffer_(buffer), size_(size), dynamic_(dynamic), uncounted_(uncounted) {
    if (buffer_) buffer_->addRef();
}

CVertexBuffer::~CVertexBuffer() {
    if (lock_.staging) lock_.staging->release();
    if (buffer_) buffer_->release();
}

void CVertexBuffer::Destroy() { device_->DestroyVertexBuffer(this); }

void CVertexBuffer::Lock(void** data, uint32_t mode, uint32_t offset, uint32_t size) {
    *data = nullptr;
    if (size == 0 && offset != 0) return;
    *data = LockDeviceBuffer(*device_, buffer_, lock_, mode, offset, size, false);
}

void CVertexBuffer::Unlock() { UnlockDeviceBuffer(*device_, buffer_, lock_); }

}  // namespace vexa
