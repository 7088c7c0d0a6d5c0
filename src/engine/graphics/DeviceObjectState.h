#pragma once
// What the device keeps for the buffers, declarations and shaders it makes:
// the usage totals, the shared declaration and input-signature lists, the
// per-stage constant-buffer sizes, the render contexts that keep constant
// copies of those sizes, the immediate-context lock and the error report.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "engine/graphics/DeviceUsage.h"

namespace platform {
class GpuContext;
}

namespace vexa {

class CGraphicsDevice;
class CRenderContext;
class CVertexDeclaration;
class CInputSignature;
class CTextureBlock;
class CTextureDescArray;

constexpr uint32_t kShaderStageCount = 6;
constexpr uint32_t kConstantSlotCount = 14;

struct SDeviceObjectState {
    SUsageTotals usage;
    std::atomic<int64_t> shaderBytes{0};
    CVertexDeclaration* declarations = nullptr;
    CInputSignature* signatures = nullptr;
    uint32_t constantSizes[kShaderStageCount][kConstantSlotCount] = {};
    std::vector<CRenderContext*> constantContexts;
    // Blocks of loaded texture files, newest first.
    CTextureBlock* textureBlocks = nullptr;
    // Description arrays of texture files still referred to; under the
    // block mutex too.
    std::vector<CTextureDescArray*> descArrays;
    std::mutex blockMutex;
    // Maps, unmaps and copies on the immediate context from outside the
    // executing thread take this lock when the device runs multithreaded.
    std::recursive_mutex contextLock;
    bool lockResourceUpdates = false;
    // Failed GPU calls: the count, the last code and the sink that hears of
    // each one.
    std::mutex errorMutex;
    std::atomic<uint32_t> errorCount{0};
    std::atomic<int32_t> lastError{0};
    void (*errorSink)(void* user, int32_t code) = nullptr;
    void* errorSinkUser = nullptr;
};

// Holds the immediate-context lock for one GPU call when the device asks
// for locked resource updates.
class CContextLockGuard {
public:
    explicit CContextLockGuard(SDeviceObjectState& state)
        : mutex_(state.lockResourceUpdates ? &state.contextLock : nullptr) {
        if (mutex_) mutex_->lock();
    }
    ~CContextLockGuard() {
        if (mutex_) mutex_->unlock();
    }
    CContextLockGuard(const CContextLockGuard&) = delete;
    CContextLockGuard& operator=(const CContextLockGuard&) = delete;

private:
    std::recursive_mutex* mutex_;
};

// Device objects live in one block with what trails them; their memory goes
// back from the destroy operation, never through delete.
template <class T, class... Args>
T* NewDeviceObject(size_t trailingBytes, Args&&... args) {
    void* block = ::operator new(sizeof(T) + trailingBytes, std::align_val_t(16), std::nothrow);
    if (!block) return nullptr;
    return new (block) T(std::forward<Args>(args)...);
}
template <class T>
void DeleteDeviceObject(T* object) {
    if (!object) return;
    object->~T();
    ::operator delete(static_cast<void*>(object), std::align_val_t(16));
}

}  // namespace vexa
