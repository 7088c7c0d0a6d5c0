#pragma once
// The small-record pool of a navigation mesh: a buffer cut into equal
// blocks, each block in use cut into equal slots of one element size, with
// bitmaps of what is taken. Path records, path points and obstacles come
// from here, so path requests never touch the heaps.
#include <cstdint>

namespace vexa {

struct S_NAVI_BLOCK_RECORD {
    S_NAVI_BLOCK_RECORD* next;
    std::uint64_t elementSize;
    std::uint32_t capacity;
    std::uint32_t used;
    // ceil(capacity / 32) bitmap words follow the record's fixed fields
    // (see CNaviBlockPool::RecordSize).
    std::uint32_t* Bits() { return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(this) + 24); }

    void Init(std::uint32_t count, std::uint64_t size);
    // Lowest free slot, marked taken; -1 when full.
    std::int32_t TakeSlot();
    void FreeSlot(std::uint32_t i);
};

class CNaviBlockPool {
public:
    CNaviBlockPool() = default;
    virtual ~CNaviBlockPool() = default;

    // Bytes of a block record managing n elements.
    static std::uint64_t RecordSize(std::uint32_t n) { return (static_cast<std::uint64_t>((n + 31) / 32) - 1) * 4 + 32; }
    static std::uint64_t BlocksNeeded(std::uint64_t elementSize, std::uint64_t count, std::uint64_t blockData,
                                      std::uint32_t slotsPerBlock);
    static std::uint64_t PoolBytes(std::uint64_t blockData, std::uint32_t blockCount) {
        return blockCount * blockData + RecordSize(blockCount);
    }
    static std::int32_t LowestSetBit(std::uint32_t v);

    bool Init(void* buffer, std::uint64_t size, std::uint64_t blockData, std::uint32_t slotsPerBlock);
    void* Allocate(std::uint64_t elementSize);
    void Free(void* element);
    void ReleaseAll();

    std::uint32_t GetBlockCount() const { return master ? master->capacity : 0; }
    std::uint32_t GetBlocksInUse() const { return master ? master->used : 0; }

private:
    S_NAVI_BLOCK_RECORD* blockAt(std::uint32_t j) const {
        return reinterpret_cast<S_NAVI_BLOCK_RECORD*>(firstBlock + j * blockTotal);
    }
    void freeBlock(S_NAVI_BLOCK_RECORD* block);

    S_NAVI_BLOCK_RECORD* master = nullptr;
    std::uint8_t* firstBlock = nullptr;
    S_NAVI_BLOCK_RECORD* list = nullptr;
    std::uint64_t headerSize = 0;
    std::uint64_t blockData = 0;
    std::uint32_t slotsPerBlock = 0;
    std::uint64_t blockTotal = 0;
};

}  // namespace vexa
