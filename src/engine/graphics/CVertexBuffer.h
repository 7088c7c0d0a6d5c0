#pragma once
// A vertex buffer of the device: the GPU buffer, its size, the stride the
// last binding used, whether it holds per-vertex or per-instance data, and
// the CPU lock. The last release has the device destroy it at once.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/graphics/BufferLock.h"

namespace platform {
class GpuBuffer;
}

namespace vexa {

class CGraphicsDevice;

class CVertexBuffer : public CResource {
public:
    // Takes a reference of its own to the buffer.
    CVertexBuffer(CGraphicsDevice* device, platform::GpuBuffer* buffer, uint64_t size, bool dynamic,
                  bool uncounted);
    ~CVertexBuffer() override;
    void Destroy() override;

    // The mapped bytes in *data (null on failure); size 0 with offset 0 is
    // the whole buffer.
    void Lock(void** data, uint32_t mode) { Lock(data, mode, 0, 0); }
    void Lock(void** data, uint32_t mode, uint32_t offset, uint32_t size);
    void Unlock();

    platform::GpuBuffer* buffer() const { return buffer_; }
    uint64_t size() const { return size_; }
    bool isDynamic() const { return dynamic_; }
    bool isUncounted() const { return uncounted_; }
    CGraphicsDevice* device() const { return device_; }
    const SBufferLock& lockState() const { return lock_; }

    uint32_t stride = 0;
    // 0 for per-instance data, bound with a step rate of 1.
    uint32_t perVertex = 1;

private:
    CGraphicsDevice* device_;
    platform::GpuBuffer* buffer_;
    uint64_t size_;
    bool dynamic_;
    bool uncounted_;
    SBufferLock lock_;
};

}  // namespace vexa
