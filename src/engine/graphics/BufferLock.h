#pragma once
// CPU access to a device buffer, shared by vertex, index and GPU buffers:
// a dynamic buffer locked whole for write-discard (and a staging-usage one
// locked whole, where asked) is mapped itself; anything else goes through a
// staging copy, filled from the buffer unless the whole of it is about to be
// overwritten, and copied back on unlock for the write modes.
#include <cstdint>

namespace platform {
class GpuBuffer;
}

namespace vexa {

class CGraphicsDevice;

// Lock modes of every CPU-mappable device object.
enum LockMode : uint32_t { kLockRead = 0, kLockWrite = 1, kLockReadWrite = 2, kLockWriteDiscard = 3 };

struct SBufferLock {
    uint64_t offset = 0;
    uint64_t size = 0;  // 0 when not locked
    uint32_t mode = 0;
    platform::GpuBuffer* staging = nullptr;
};

// The mapped bytes at `offset`, or null (the failure goes to the device's
// error report). A size of 0 means the whole buffer when the offset is 0 and
// nothing otherwise. A lock still open is ended first without copying back.
void* LockDeviceBuffer(CGraphicsDevice& device, platform::GpuBuffer* buffer, SBufferLock& lock, uint32_t mode,
                       uint64_t offset, uint64_t size, bool mapStagingUsage);
void UnlockDeviceBuffer(CGraphicsDevice& device, platform::GpuBuffer* buffer, SBufferLock& lock);

}  // namespace vexa
