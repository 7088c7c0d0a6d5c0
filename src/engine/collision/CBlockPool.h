#pragma once
// Pool of equal blocks carved from pages taken through an allocator. Each
// page keeps its own free list threaded through its free blocks (the index
// of the next free block in a free block's first 32 bits); the page that
// served the last request sits at the front of the page list. Pages go back
// only when the pool is released.
#include <cstdint>

namespace vexa {

class IMemoryAllocator;

class CBlockPool {
public:
    struct Page {
        Page* prev;
        Page* next;
        std::uint64_t zero;
        std::uint8_t* firstBlock;
        std::uint32_t blockCount;
        std::uint32_t freeHead;
        std::uint32_t freeCount;
        std::uint32_t blockSize;
    };

    CBlockPool() = default;
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;
    ~CBlockPool() { Release(); }

    // Sets the sizes and allocates the first page; false when refused.
    bool Init(IMemoryAllocator* allocator, std::uint32_t blockSize, std::uint32_t blocksPerPage);
    // Gives every page back.
    void Release();

    // A block, or null when the pool was never set up or a new page is
    // refused.
    void* Alloc();
    // Returns a block to its page; false (and nothing changed) for an
    // address that is no block of this pool.
    bool Free(void* block);

    const Page* FirstPage() const { return first_; }
    std::uint32_t PageCount() const;

private:
    Page* NewPage();
    void MoveToFront(Page* page);

    IMemoryAllocator* allocator_ = nullptr;
    std::uint32_t blockSize_ = 0;
    std::uint32_t blocksPerPage_ = 0;
    Page* first_ = nullptr;
};

}  // namespace vexa
