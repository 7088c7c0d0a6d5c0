#include "engine/graphics/BufferLock.h"

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/DeviceObjectState.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

constexpr uint32_t kMapOfMode[4] = {platform::GpuMapRead, platform::GpuMapWrite, platform::GpuMapReadWrite,
                                    platform::GpuMapWrite};
constexpr uint32_t kCpuOfMode[4] = {platform::GpuCpuRead, platform::GpuCpuWrite,
                                    platform::GpuCpuRead | platform::GpuCpuWrite, platform::GpuCpuWrite};

void endWithoutCopy(CGraphicsDevice& device, platform::GpuBuffer* buffer, SBufferLock& lock) {
    platform::GpuContext* context = device.gpu()->immediateContext();
    CContextLockGuard guard(device.ObjectState());
    if (lock.staging) {
        context->unmap(lock.staging, 0);
        lock.staging->release();
        lock.staging = nullptr;
    } else {
        context->unmap(buffer, 0);
    }
    lock.offset = lock.size = 0;
}

}  // namespace

void* LockDeviceBuffer(CGraphicsDevice& device, platform::GpuBuffer* buffer, SBufferLock& lock, uint32_t mode,
                       uint64_t offset, uint64_t size, bool mapStagingUsage) {
    if (!buffer || mode > kLockWriteDiscard) return nullptr;
    const uint64_t total = buffer->desc().byteWidth;
    if (size == 0) {
        if (offset != 0) return nullptr;
        size = total;
    }
    if (offset > total || size > total - offset) return nullptr;
    // A second lock before the unlock would leave the first staging copy
    // (and a mapping) behind.
    if (lock.size != 0) endWithoutCopy(device, buffer, lock);
    const bool whole = offset == 0 && size == total;
    platform::GpuContext* context = device.gpu()->immediateContext();
    SDeviceObjectState& state = device.ObjectState();
    platform::GpuMapped mapped;
    const uint32_t usage = buffer->desc().usage;
    if ((usage == platform::GpuUsageDynamic && whole && mode == kLockWriteDiscard) ||
        (mapStagingUsage && usage == platform::GpuUsageStaging && whole)) {
        const uint32_t type =
            usage == platform::GpuUsageDynamic ? uint32_t(platform::GpuMapWriteDiscard) : kMapOfMode[mode];
        int32_t result;
        {
            CContextLockGuard guard(state);
            result = context->map(buffer, 0, type, &mapped);
        }
        if (result != platform::GPU_OK) {
            device.ReportError(result);
            return nullptr;
        }
        lock = SBufferLock{offset, size, mode, nullptr};
        return mapped.bytes;
    }
    platform::GpuBufferDesc desc;
    desc.byteWidth = uint32_t(total);
    desc.usage = platform::GpuUsageStaging;
    desc.cpuAccess = kCpuOfMode[mode];
    platform::GpuBuffer* staging = nullptr;
    int32_t result = device.gpu()->createBuffer(desc, nullptr, &staging);
    if (result != platform::GPU_OK) {
        device.ReportError(result);
        return nullptr;
    }
    {
        CContextLockGuard guard(state);
        if (!(whole && mode == kLockWriteDiscard)) context->copyResource(staging, buffer);
        result = context->map(staging, 0, kMapOfMode[mode], &mapped);
    }
    if (result != platform::GPU_OK) {
        staging->release();
        device.ReportError(result);
        return nullptr;
    }
    lock = SBufferLock{offset, size, mode, staging};
    return static_cast<uint8_t*>(mapped.bytes) + offset;
}

void UnlockDeviceBuffer(CGraphicsDevice& device, platform::GpuBuffer* buffer, SBufferLock& lock) {
    if (lock.size == 0) return;
    platform::GpuContext* context = device.gpu()->immediateContext();
    CContextLockGuard guard(device.ObjectState());
    if (lock.staging) {
        context->unmap(lock.staging, 0);
        if (lock.mode != kLockRead) {
            platform::GpuBox box;
            box.left = uint32_t(lock.offset);
            box.right = uint32_t(lock.offset + lock.size);
            box.top = 0;
            box.bottom = 1;
            box.front = 0;
            box.back = 1;
            context->copySubresourceRegion(buffer, 0, uint32_t(lock.offset), 0, 0, lock.staging, 0, &box);
        }
        lock.staging->release();
        lock.staging = nullptr;
    } else {
        context->unmap(buffer, 0);
    }
    lock.offset = lock.size = 0;
}

}  // namespace vexa
