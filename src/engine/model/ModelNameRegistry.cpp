#include "engine/model/ModelNameRegistry.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/core/SystemLock.h"

namespace vexa {

namespace {

struct ModelNameEntry {
    std::uint32_t hash;
    char name[32];
};

struct ModelNameTable {
    IMemoryAllocator* allocator;
    std::uint32_t capacity;
    std::uint32_t count;
    ModelNameEntry entries[1];
};

ModelNameTable* gModelNames = nullptr;

}  // namespace

std::uint32_t HashName(const char* name, std::uint32_t limit) {
    if (!name) return 0;
    std::uint32_t h = std::uint32_t(std::int32_t(static_cast<signed char>(name[0])));
    std::uint32_t m = 1;
    for (std::uint32_t i = 0; i < limit; ++i) {
        const auto c = std::uint32_t(std::int32_t(static_cast<signed char>(name[i])));
        m *= 31;
        h += c * m;
        if (name[i] == '\0') break;
    }
    return h;
}

std::uint32_t HashNameOrHexId(const char* name, std::uint32_t limit) {
    if (name && limit > 0 && name[0] == '@') return std::uint32_t(std::strtoul(name + 1, nullptr, 16));
    return HashName(name, limit);
}

std::int32_t EnableModelNameRegistry(bool enable, std::uint32_t capacity, IMemoryAllocator* allocator) {
    CSystemLockGuard lock(SystemLockKind::Reference);
    if (!enable) {
        if (gModelNames) {
            ModelNameTable* t = gModelNames;
            gModelNames = nullptr;
            t->allocator->Free(t);
        }
        return 1;
    }
    if (gModelNames) return 0;
    if (!allocator) {
        CSystem* system = CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!allocator) return 0;
    if (capacity == 0) capacity = 1;
    const AllocInfo info{7, 0, nullptr};
    auto* t = static_cast<ModelNameTable*>(
        allocator->AllocZero(sizeof(ModelNameTable) + sizeof(ModelNameEntry) * (capacity - 1), &info));
    if (!t) return 0;
    t->allocator = allocator;
    t->capacity = capacity;
    gModelNames = t;
    return 1;
}

void RegisterModelName(std::uint32_t hash, const char* name) {
    CSystemLockGuard lock(SystemLockKind::Reference);
    ModelNameTable* t = gModelNames;
    if (!t || !name || t->count >= t->capacity) return;
    for (std::uint32_t i = 0; i < t->count; ++i)
        if (t->entries[i].hash == hash) return;
    ModelNameEntry& e = t->entries[t->count++];
    e.hash = hash;
    std::strncpy(e.name, name, 31);
    e.name[31] = '\0';
}

const char* FindModelName(std::uint32_t hash) {
    CSystemLockGuard lock(SystemLockKind::Reference);
    ModelNameTable* t = gModelNames;
    if (!t) return nullptr;
    for (std::uint32_t i = 0; i < t->count; ++i)
        if (t->entries[i].hash == hash) return t->entries[i].name;
    return nullptr;
}

}  // namespace vexa
