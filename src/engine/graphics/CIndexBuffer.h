#pragma once
// An index buffer of the device (16- or 32-bit indices) with CPU access by
// mapping and a cached index range.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/graphics/BufferLock.h"

namespace platform {
class GpuBuffer;
}

namespace vexa {

class CGraphicsDevice;

// Engine index-format codes.
enum IndexFormat : uint32_t { kIndex16 = 1, kIndex32 = 2 };

class CIndexBuffer : public CResource {
public:
    // `format` is 1 (16-bit) or 2 (32-bit); takes a reference to the buffer.
    CIndexBuffer(CGraphicsDevice* device, platform::GpuBuffer* buffer, uint32_t byteSize, uint32_t format,
                 bool dynamic);
    ~CIndexBuffer() override;
    void Destroy() override;

    void Lock(void** data, uint32_t mode) { LockRange(data, mode, 0, 0); }
    void LockRange(void** data, uint32_t mode, uint32_t offset, uint32_t size);
    void Unlock();
    // Reads every index; false when the buffer cannot be read.
    bool UpdateIndexRange(uint32_t stamp);
    uint32_t GetMaxRepeatCount() const { return count_ ? 4294967295u / count_ : 0; }
    static void ComputeIndexRange16(const uint16_t* indices, uint32_t count, uint32_t* minimum,
                                    uint32_t* maximum);
    static void ComputeIndexRange32(const uint32_t* indices, uint32_t count, uint32_t* minimum,
                                    uint32_t* maximum);

    platform::GpuBuffer* buffer() const { return buffer_; }
    // The GPU format: R16_UINT or R32_UINT.
    uint32_t gpuFormat() const { return gpuFormat_; }
    uint32_t indexSize() const { return gpuFormat_ == 57 ? 2u : 4u; }
    uint32_t count() const { return count_; }
    uint32_t byteSize() const { return count_ * indexSize(); }
    bool isDynamic() const { return dynamic_; }
    uint32_t rangeStamp() const { return stamp_; }
    uint32_t minimumIndex() const { return minimum_; }
    uint32_t indexRange() const { return range_; }
    const SBufferLock& lockState() const { return lock_; }

private:
    CGraphicsDevice* device_;
    platform::GpuBuffer* buffer_;
    uint32_t gpuFormat_;
    uint32_t count_;
    uint32_t stamp_ = 1, minimum_ = 0, range_ = 0;
    SBufferLock lock_;
    bool dynamic_;
};

}  // namespace vexa
