#pragma once
// The device's five memory totals: what its textures, buffers and shaders
// hold, raised by each creation and lowered by each destroy operation.
#include <atomic>
#include <cstdint>

namespace vexa {

enum class UsageTotal : uint32_t {
    StaticTexture,
    DynamicTexture,
    StaticBuffer,
    DynamicBuffer,
    Shader,
    Count
};

// "S_Texture", "D_Texture", "S_Buffer", "D_Buffer", "Shader".
const char* UsageTotalName(UsageTotal total);

struct SUsageTotals {
    std::atomic<int64_t> bytes[size_t(UsageTotal::Count)] = {};
    void add(UsageTotal t, int64_t n) { bytes[size_t(t)].fetch_add(n, std::memory_order_relaxed); }
    int64_t get(UsageTotal t) const { return bytes[size_t(t)].load(std::memory_order_relaxed); }
};

}  // namespace vexa
