#pragma once
// Pools of equal-sized blocks for the many small behaviour-tree objects, with
// a fall-back to a backing allocator for anything no pool can serve.
#include <cstdint>

#include "engine/core/IMemoryAllocator.h"
#include "platform/CriticalSection.h"

namespace vexa {

enum : std::uint16_t { kAllocTagBehaviorTree = 4302 };

struct S_FIXED_SIZE_POOL_DESC {
    std::uint64_t blockSize;
    std::int64_t blockCount;
    std::uint32_t alignShift;  // alignment = 1 << alignShift (4 = 16 bytes)
};

// Every block carries this header in front of its payload.
struct S_FIXED_SIZE_BLOCK_HEADER {
    std::uint64_t size;
    std::uint64_t next;
};

class CFixedSizePool {
public:
    // Marks in a header's next word: a block handed out from a pool, and a
    // block that came from the backing allocator. Any other value is a free
    // pool block (the address of the next free header, or 0).
    static constexpr std::uint64_t kInUse = ~std::uint64_t{1};
    static constexpr std::uint64_t kFallBack = ~std::uint64_t{0};

    static std::uint64_t MemorySize(const S_FIXED_SIZE_POOL_DESC& desc);
    bool Init(void* memory, std::uint64_t blockSize, std::uint64_t count, std::uint32_t alignShift);
    void* Take(std::uint64_t size);
    void* TakeAligned(std::uint64_t size, std::uint64_t alignment);
    // False when the block is not one of this pool's handed-out blocks
    // (foreign, or already free).
    bool GiveBack(void* payload);
    bool Owns(const void* payload) const;

    std::uint64_t GetBlockSize() const { return blockSize; }
    std::uint64_t GetBlockCount() const { return blockCount; }
    std::uint64_t GetAlignment() const { return alignment; }
    std::uint64_t GetUsedCount() const { return usedCount; }
    void* GetBase() const { return base; }

private:
    void* base = nullptr;
    std::uint64_t blockSize = 0;
    std::uint64_t blockCount = 0;
    std::uint64_t alignment = 0;
    S_FIXED_SIZE_BLOCK_HEADER* freeHead = nullptr;
    std::uint64_t usedCount = 0;
    std::uint64_t end = 0;  // one past the last block, for ownership tests
};

class CFixedSizeAllocator : public IMemoryAllocator {
public:
    CFixedSizeAllocator() = default;
    ~CFixedSizeAllocator() override;

    bool Initialize(const S_FIXED_SIZE_POOL_DESC* pools, std::int32_t count, IMemoryAllocator* backing,
                    bool fallBack);
    void Terminate();
    bool IsInitialized() const { return poolCount > 0; }

    void* Alloc(std::uint64_t size, const AllocInfo* info) override;
    void* Align(std::uint64_t size, std::uint64_t alignment, const AllocInfo* info) override;
    void* Realloc(void* block, std::uint64_t size, const AllocInfo* info) override;
    void Free(void* block) override;
    std::uint32_t Dump() override;

    void SetLocking(bool on) { locking = on ? 1 : 0; }
    bool IsLocking() const { return locking != 0; }
    void SetFallBack(bool on) { fallBack = on ? 1 : 0; }

    std::int32_t GetPoolCount() const { return poolCount; }
    CFixedSizePool* GetPool(std::int32_t index) const;

private:
    void* allocUnlocked(std::uint64_t size, std::uint64_t alignment);
    void freeUnlocked(void* block);
    void releasePools();

    std::uint8_t fallBack = 1;
    IMemoryAllocator* backing = nullptr;
    std::int32_t poolCount = 0;
    CFixedSizePool** pools = nullptr;
    platform::CriticalSection lock;
    std::uint8_t locking = 0;
};

}  // namespace vexa
