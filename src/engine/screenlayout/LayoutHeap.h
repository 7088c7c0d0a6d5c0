#pragma once
// Memory of the screen-layout engine: heaps held by reference and the
// handle every container keeps. A handle prefers one heap; when that heap is
// full its block moves to the engine's one fallback heap and moves back once
// the preferred heap has room again.
#include <cstdint>

#include "engine/core/CResource.h"

namespace vexa {

class IMemoryAllocator;
class CBlockHeap;
class CCriticalSection;

namespace scl {

// Allocation tag of every layout allocation: failures are answered, never
// reported.
constexpr std::uint16_t kLayoutAllocTag = 40;

class CHeap : public CResource {
public:
    // A heap object from `owner` serving blocks from `allocator`; null when
    // the owner refuses the object.
    static CHeap* Create(IMemoryAllocator* owner, IMemoryAllocator* allocator);
    // One allocation from `owner` holding the heap object, a block heap and
    // a block of `size` bytes rounded up to 16; null when refused or when
    // the size cannot be represented.
    static CHeap* CreateWithBuffer(IMemoryAllocator* owner, std::uint64_t size);

    ~CHeap() override;
    void Destroy() override;

    IMemoryAllocator* allocator() const { return allocator_; }
    IMemoryAllocator* owner() const { return owner_; }

private:
    CHeap(IMemoryAllocator* owner, IMemoryAllocator* allocator) : owner_(owner), allocator_(allocator) {}
    IMemoryAllocator* owner_;
    IMemoryAllocator* allocator_;
    CBlockHeap* ownHeap_ = nullptr;  // the block heap of CreateWithBuffer
};

// A pool: a block of `size` bytes from `owner` (none for 0) under a block
// heap, locked by a critical section of its own when asked. Null when the
// heap object cannot be allocated; *block and *lock tell what was made.
IMemoryAllocator* CreatePool(IMemoryAllocator* owner, bool locked, std::uint64_t size, void** block,
                             CCriticalSection** lock);
// Gives back what CreatePool made (every argument may be null).
void DestroyPool(IMemoryAllocator* owner, IMemoryAllocator* pool, void* block, CCriticalSection* lock);

// The first of the two heaps whose largest free block exceeds `size`, or
// null.
CHeap* PickHeapWithRoom(CHeap* a, CHeap* b, std::uint64_t size);

// The engine-wide fallback heap (a counted reference; null: none).
void SetFallbackHeap(CHeap* heap);
CHeap* GetFallbackHeap();

class CMemoryHandle {
public:
    CMemoryHandle() = default;
    CMemoryHandle(const CMemoryHandle& other) { CopyFrom(other); }
    CMemoryHandle& operator=(const CMemoryHandle& other);
    ~CMemoryHandle() { Release(); }

    // Takes a reference to the other's preferred heap and both pointers.
    void CopyFrom(const CMemoryHandle& other);
    // The new heap becomes preferred and current (the old one released).
    void SetHeap(CHeap* heap);
    // Drops the preferred heap; the current heap stays for the block.
    void Release();
    void Free(void* block);
    // Grows or makes a block (see the algorithm in the source); null keeps
    // the old block valid and the heaps unchanged.
    void* Reallocate(void* block, std::uint64_t size);

    CHeap* preferred() const { return preferred_; }
    CHeap* current() const { return current_; }

private:
    CHeap* preferred_ = nullptr;
    CHeap* current_ = nullptr;
};

}  // namespace scl
}  // namespace vexa
