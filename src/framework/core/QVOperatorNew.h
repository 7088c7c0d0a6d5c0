#pragma once
// Where global operator new and delete take memory from. Until a heap is
// registered every request goes to the C runtime; afterwards requests go to
// the registered heap (the default heap, tag 48). Frees are routed by address:
// inside the registered heap's block to the heap, anything else to the C
// runtime, so blocks from before the registration are freed correctly.
//
// The replacement operators themselves are compiled only into the program
// (and its operator test); they call these functions.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace vexa {
class IMemoryAllocator;
}

namespace brisal {

void registerOperatorNewHeap(vexa::IMemoryAllocator* heap, void* start, std::uint64_t size);
// Moves new and delete back to the C runtime before the heap goes away. Blocks
// still inside the old heap's block are dropped when deleted later: their heap
// no longer exists.
void unregisterOperatorNewHeap();
vexa::IMemoryAllocator* getOperatorNewHeap();

// Null when the request cannot be served (the heap has reported it).
void* operatorNewAllocate(std::size_t size);
// `alignment` is a power of two.
void* operatorNewAllocateAligned(std::size_t size, std::size_t alignment);
void operatorNewFree(void* block);

// The address lies in the registered heap's block.
bool isOperatorNewHeapBlock(const void* block);

// Memory for one object filed under an allocation tag of its own (49 for
// game objects): from the registered heap, or from global new before one is
// registered. The program's delete routes it back by address, so objects
// made with newTagged are deleted as usual. Throws std::bad_alloc when the
// heap cannot serve it (the heap has reported it).
void* operatorNewTagged(std::size_t size, std::uint16_t tag);

template <class T, class... Args>
T* newTagged(std::uint16_t tag, Args&&... args) {
    static_assert(alignof(T) <= 16, "heaps align to 16 bytes");
    void* block = operatorNewTagged(sizeof(T), tag);
    try {
        return ::new (block) T(std::forward<Args>(args)...);
    } catch (...) {
        if (isOperatorNewHeapBlock(block))
            operatorNewFree(block);
        else
            ::operator delete(block);
        throw;
    }
}

}  // namespace brisal
