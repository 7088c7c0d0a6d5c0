#pragma once
// The device's five memory totals: what its textures, buffers and shaders
// hold, raised by each creation and lowered by each destroy operation.
#include <atomic>
#include <cstdint>

namespace vexa {

enum class DeviceUsage : uint32_t {
    StaticTexture,
    DynamicTexture,
    StaticBuffer,
    DynamicBuffer,
    Shader,
    Count
};
constexpr uint32_t kDeviceUsageKinds = uint32_t(DeviceUsage::Count);

// "S_Texture", "D_Texture", "S_Buffer", "D_Buffer", "Shader".
const char* DeviceUsageName(DeviceUsage usage);

struct SUsageTotals {
    std::atomic<int64_t> bytes[kDeviceUsageKinds] = {};
    void add(DeviceUsage t, int64_t n) {
        if (uint32_t(t) < kDeviceUsageKinds) bytes[size_t(t)].fetch_add(n, std::memory_order_relaxed);
    }
    int64_t get(DeviceUsage t) const {
        return uint32_t(t) < kDeviceUsageKinds ? bytes[size_t(t)].load(std::memory_order_relaxed) : 0;
    }
};

}  // namespace vexa
