#include "engine/shader/CFeatureParameter.h"

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"

namespace vexa {

namespace FeatureParameterMemory {

void* Allocate(std::size_t size, IMemoryAllocator** allocator) {
    if (!*allocator && CSystem::Get()) *allocator = CSystem::Get()->GetAllocator();
    if (!*allocator) return nullptr;
    const AllocInfo info{6, 0, nullptr};
    return (*allocator)->Alloc(size, &info);
}

void Free(IMemoryAllocator* allocator, void* memory) {
    if (allocator && memory) allocator->Free(memory);
}

}  // namespace FeatureParameterMemory

}  // namespace vexa
