#include "engine/behaviortree/CFixedSizeAllocator.h"

#include <cstring>

#include "engine/core/CSystem.h"
#include "engine/core/DebugPrint.h"

namespace vexa {

namespace {

const AllocInfo kFixedSizeAllocatorBtInfo{kAllocTagBehaviorTree, 0, nullptr};

constexpr std::uint64_t kHeader = sizeof(S_FIXED_SIZE_BLOCK_HEADER);

std::uint64_t alignUp(std::uint64_t v, std::uint64_t a) { return (v + a - 1) / a * a; }

S_FIXED_SIZE_BLOCK_HEADER* headerOf(void* payload) {
    return reinterpret_cast<S_FIXED_SIZE_BLOCK_HEADER*>(static_cast<std::uint8_t*>(payload) - kHeader);
}

// First header address at or after `at` whose payload is aligned.
std::uint64_t firstHeader(std::uint64_t at, std::uint64_t alignment) {
    if (alignment <= 1) return at;
    return alignUp(at + kHeader, alignment) - kHeader;
}

bool isPowerOfTwo(std::uint64_t v) { return v && (v & (v - 1)) == 0; }

struct PoolGuard {
    PoolGuard(platform::CriticalSection& s, bool on) : section(on ? &s : nullptr) {
        if (section) section->enter();
    }
    ~PoolGuard() {
        if (section) section->leave();
    }
    platform::CriticalSection* section;
};

}  // namespace

std::uint64_t CFixedSizePool::MemorySize(const S_FIXED_SIZE_POOL_DESC& desc) {
    const std::uint64_t a = std::uint64_t{1} << desc.alignShift;
    const std::uint64_t s = (a + 15) / a * a;
    return (desc.blockSize + kHeader + s) * static_cast<std::uint64_t>(desc.blockCount) + a;
}

bool CFixedSizePool::Init(void* memory, std::uint64_t size, std::uint64_t count, std::uint32_t alignShift) {
    const std::uint64_t a = std::uint64_t{1} << alignShift;
    if (!memory || size == 0 || a >= size || count == 0) return false;
    base = memory;
    blockSize = size;
    blockCount = count;
    alignment = a;
    usedCount = 0;
    std::uint64_t at = firstHeader(reinterpret_cast<std::uint64_t>(memory), a);
    freeHead = reinterpret_cast<S_FIXED_SIZE_BLOCK_HEADER*>(at);
    for (std::uint64_t i = 0; i < count; ++i) {
        auto* h = reinterpret_cast<S_FIXED_SIZE_BLOCK_HEADER*>(at);
        const std::uint64_t next = firstHeader(at + kHeader + size, a);
        h->size = size;
        h->next = i + 1 < count ? next : 0;
        at = next;
    }
    end = at;
    return true;
}

bool CFixedSizePool::Owns(const void* payload) const {
    const auto p = reinterpret_cast<std::uint64_t>(payload);
    return base && p >= reinterpret_cast<std::uint64_t>(base) + kHeader && p < end;
}

void* CFixedSizePool::Take(std::uint64_t size) {
    if (size > blockSize || !freeHead) return nullptr;
    S_FIXED_SIZE_BLOCK_HEADER* h = freeHead;
    freeHead = reinterpret_cast<S_FIXED_SIZE_BLOCK_HEADER*>(h->next);
    h->next = kInUse;
    ++usedCount;
    return reinterpret_cast<std::uint8_t*>(h) + kHeader;
}

void* CFixedSizePool::TakeAligned(std::uint64_t size, std::uint64_t wanted) {
    if (alignment < 2 || alignment < wanted || !isPowerOfTwo(wanted)) return nullptr;
    return Take(size);
}

bool CFixedSizePool::GiveBack(void* payload) {
    if (!Owns(payload)) return false;
    S_FIXED_SIZE_BLOCK_HEADER* h = headerOf(payload);
    // A block already on the free list is left alone: freeing it twice would
    // hand it out twice later.
    if (h->size != blockSize || h->next != kInUse) return false;
    h->next = reinterpret_cast<std::uint64_t>(freeHead);
    freeHead = h;
    --usedCount;
    return true;
}

CFixedSizeAllocator::~CFixedSizeAllocator() { Terminate(); }

bool CFixedSizeAllocator::Initialize(const S_FIXED_SIZE_POOL_DESC* descs, std::int32_t count,
                                     IMemoryAllocator* backingAllocator, bool fallBackFlag) {
    Terminate();
    if (!backingAllocator) {
        CSystem* system = CSystem::Get();
        backingAllocator = system ? system->GetAllocator() : nullptr;
    }
    if (!backingAllocator || !descs || count < 1) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        const S_FIXED_SIZE_POOL_DESC& d = descs[i];
        if (d.blockSize == 0 || d.blockCount <= 0 || d.alignShift >= 63 ||
            (std::uint64_t{1} << d.alignShift) >= d.blockSize)
            return false;
    }
    backing = backingAllocator;
    pools = static_cast<CFixedSizePool**>(backing->AllocZero(sizeof(CFixedSizePool*) * count, &kFixedSizeAllocatorBtInfo));
    if (!pools) return false;
    poolCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
        void* p = backing->AllocZero(sizeof(CFixedSizePool), &kFixedSizeAllocatorBtInfo);
        if (!p) {
            releasePools();
            return false;
        }
        pools[i] = new (p) CFixedSizePool();
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const S_FIXED_SIZE_POOL_DESC& d = descs[i];
        void* memory = backing->Alloc(CFixedSizePool::MemorySize(d), &kFixedSizeAllocatorBtInfo);
        if (!memory || !pools[i]->Init(memory, d.blockSize, static_cast<std::uint64_t>(d.blockCount), d.alignShift)) {
            if (memory) backing->Free(memory);
            releasePools();
            return false;
        }
    }
    fallBack = fallBackFlag ? 1 : 0;
    locking = 0;
    return true;
}

void CFixedSizeAllocator::releasePools() {
    if (pools) {
        for (std::int32_t i = 0; i < poolCount; ++i) {
            if (!pools[i]) continue;
            if (pools[i]->GetBase()) backing->Free(pools[i]->GetBase());
            pools[i]->~CFixedSizePool();
            backing->Free(pools[i]);
        }
        backing->Free(pools);
    }
    pools = nullptr;
    poolCount = 0;
}

void CFixedSizeAllocator::Terminate() {
    releasePools();
    locking = 0;
}

CFixedSizePool* CFixedSizeAllocator::GetPool(std::int32_t index) const {
    return index >= 0 && index < poolCount ? pools[index] : nullptr;
}

void* CFixedSizeAllocator::allocUnlocked(std::uint64_t size, std::uint64_t alignment) {
    for (std::int32_t i = 0; i < poolCount; ++i) {
        void* p = alignment ? pools[i]->TakeAligned(size, alignment) : pools[i]->Take(size);
        if (p) return p;
    }
    if (!fallBack || !backing) return nullptr;
    // The header sits right before the payload, so a fall-back block can
    // promise no more than the header's own alignment.
    if (alignment > kHeader) return nullptr;
    void* raw = alignment ? backing->Align(size + kHeader, kHeader, &kFixedSizeAllocatorBtInfo) : backing->Alloc(size + kHeader, &kFixedSizeAllocatorBtInfo);
    if (!raw) return nullptr;
    auto* h = static_cast<S_FIXED_SIZE_BLOCK_HEADER*>(raw);
    h->size = size;
    h->next = CFixedSizePool::kFallBack;
    return static_cast<std::uint8_t*>(raw) + kHeader;
}

void* CFixedSizeAllocator::Alloc(std::uint64_t size, const AllocInfo*) {
    PoolGuard g(lock, locking != 0);
    return allocUnlocked(size, 0);
}

void* CFixedSizeAllocator::Align(std::uint64_t size, std::uint64_t alignment, const AllocInfo*) {
    PoolGuard g(lock, locking != 0);
    return allocUnlocked(size, alignment ? alignment : 1);
}

void CFixedSizeAllocator::freeUnlocked(void* block) {
    if (!block) return;
    for (std::int32_t i = 0; i < poolCount; ++i)
        if (pools[i]->Owns(block)) {
            pools[i]->GiveBack(block);  // refuses a block that is already free
            return;
        }
    S_FIXED_SIZE_BLOCK_HEADER* h = headerOf(block);
    if (fallBack && backing && h->next == CFixedSizePool::kFallBack) backing->Free(h);
}

void CFixedSizeAllocator::Free(void* block) {
    PoolGuard g(lock, locking != 0);
    freeUnlocked(block);
}

void* CFixedSizeAllocator::Realloc(void* block, std::uint64_t size, const AllocInfo*) {
    PoolGuard g(lock, locking != 0);
    if (!block) return allocUnlocked(size, 0);
    S_FIXED_SIZE_BLOCK_HEADER* h = headerOf(block);
    if (h->size >= size) return block;
    void* fresh = allocUnlocked(size, 0);
    if (!fresh) return nullptr;
    std::memcpy(fresh, block, h->size);
    freeUnlocked(block);
    return fresh;
}

std::uint32_t CFixedSizeAllocator::Dump() {
    DebugPrint("----- Dump FixedSizeAllocator -----\n");
    for (std::int32_t i = 0; i < poolCount; ++i)
        DebugPrint(" + BlockSize[%d] Alignment[%d], Use[%d/%d]\n", static_cast<int>(pools[i]->GetBlockSize()),
                   static_cast<int>(pools[i]->GetAlignment()), static_cast<int>(pools[i]->GetUsedCount()),
                   static_cast<int>(pools[i]->GetBlockCount()));
    return 0;
}

}  // namespace vexa
