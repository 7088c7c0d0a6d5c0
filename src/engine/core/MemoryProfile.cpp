#include "engine/core/MemoryProfile.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vexa {

namespace {

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = 1024 * KiB;

const MemoryProfile kDefaultProfile{
    "default",
    0x20000000,  // engine block
    {
        0x3E8E0000,  // 0 engine-facing framework objects (plus the size-class total)
        0x8000000,   // 1 stage data
        0x2000000,   // 2 scene management
        0x6000000,   // 3 default heap, global new
        0xD700000,   // 4 sound
        0x4000000,   // 5 movies
        0x20000,     // 6 screen layouts
        0x4000000,   // 7 containers <= 64 B
        0x8000000,   // 8 <= 256 B
        0x1000000,   // 9 <= 1 KB
        0x2000000,   // 10 <= 32 KB
        0x2000000,   // 11 <= 128 KB
        0x1000000,   // 12 <= 512 KB
        0x2000000,   // 13 larger
        0x20000000,  // 14 whole-file buffers
    },
};

const MemoryProfile kSmallProfile{
    "small",
    8 * MiB,
    {
        4 * MiB,
        12 * MiB,  // stage data and the first collision object page (7 MB)
        1 * MiB,
        64 * MiB,  // global new: the boot's tables, UI layouts and screen-size targets
        4 * MiB,
        1 * MiB,
        128 * KiB,
        1 * MiB,
        2 * MiB,
        1 * MiB,
        2 * MiB,
        2 * MiB,
        2 * MiB,
        4 * MiB,
        32 * MiB,
    },
};

std::atomic<const MemoryProfile*> active{nullptr};

const MemoryProfile& profileFromEnvironment() {
    const char* v = std::getenv(kMemoryProfileEnvironment);
    if (v && std::strcmp(v, kSmallProfile.name) == 0) return kSmallProfile;
    return kDefaultProfile;
}

}  // namespace

std::uint64_t MemoryProfile::SizeClassTotal() const {
    std::uint64_t sum = 0;
    for (int i = 0; i < kSizeClassCount; ++i) sum += heapSizes[kSizeClassHeapFirst + i];
    return sum;
}

std::uint64_t MemoryProfile::HeapBlockSize(int heap) const {
    if (heap < 0 || heap >= kHeapCount) return 0;
    return heap == 0 ? heapSizes[0] + SizeClassTotal() : heapSizes[heap];
}

const MemoryProfile& GetDefaultMemoryProfile() { return kDefaultProfile; }

const MemoryProfile& GetSmallMemoryProfile() { return kSmallProfile; }

const MemoryProfile& GetMemoryProfile() {
    const MemoryProfile* p = active.load(std::memory_order_acquire);
    if (p) return *p;
    const MemoryProfile* chosen = &profileFromEnvironment();
    active.compare_exchange_strong(p, chosen, std::memory_order_acq_rel);
    return *active.load(std::memory_order_acquire);
}

void SetMemoryProfile(const MemoryProfile& profile) { active.store(&profile, std::memory_order_release); }

bool SelectMemoryProfile(const char* name) {
    if (!name) return false;
    if (std::strcmp(name, kDefaultProfile.name) == 0) {
        SetMemoryProfile(kDefaultProfile);
        return true;
    }
    if (std::strcmp(name, kSmallProfile.name) == 0) {
        SetMemoryProfile(kSmallProfile);
        return true;
    }
    return false;
}

const MemoryProfile& SelectMemoryProfileFromEnvironment() {
    const MemoryProfile& p = profileFromEnvironment();
    SetMemoryProfile(p);
    return p;
}

}  // namespace vexa
