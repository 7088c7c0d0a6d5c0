#include "engine/core/CBlockHeap.h"

#include <algorithm>
#include <cstring>

#include "engine/core/CCriticalSection.h"
#include "engine/core/CResource.h"
#include "engine/core/SystemLock.h"

namespace vexa {

struct CBlockHeap::Header {
    Header* prevBlock;  // neighbour in memory, null for the first block
    std::int64_t size;  // usable bytes; negative while the block is live
    union {
        AllocInfo info;  // live block
        struct {
            Header* prevFree;
            Header* nextFree;
        } link;  // free block
    };
};
static_assert(sizeof(CBlockHeap::Header) == 32, "header words 0-3");

namespace {

using Header = CBlockHeap::Header;

constexpr std::uintptr_t roundUp(std::uintptr_t v, std::uint64_t a) { return (v + a - 1) & ~(a - 1); }

std::uint8_t* bytes(void* p) { return static_cast<std::uint8_t*>(p); }

const AllocInfo kNoInfo{0, 0, nullptr};

}  // namespace

CBlockHeap::CBlockHeap() = default;
CBlockHeap::~CBlockHeap() = default;

int CBlockHeap::BinIndex(std::uint64_t size) const {
    std::uint64_t i = size >> binShift_;
    return i >= static_cast<std::uint64_t>(binCount_) ? binCount_ - 1 : static_cast<int>(i);
}

CBlockHeap::Header* CBlockHeap::Next(Header* block) const {
    std::int64_t s = block->size < 0 ? -block->size : block->size;
    return reinterpret_cast<Header*>(bytes(block) + headerSize_ + s);
}

void CBlockHeap::Unlink(Header* block) {
    Header* prev = block->link.prevFree;
    Header* next = block->link.nextFree;
    if (prev)
        prev->link.nextFree = next;
    else
        bins_[BinIndex(static_cast<std::uint64_t>(block->size))] = next;
    if (next) next->link.prevFree = prev;
    block->link.prevFree = block->link.nextFree = nullptr;
}

void CBlockHeap::Insert(Header* block) {
    int i = BinIndex(static_cast<std::uint64_t>(block->size));
    block->link.prevFree = nullptr;
    block->link.nextFree = bins_[i];
    if (bins_[i]) bins_[i]->link.prevFree = block;
    bins_[i] = block;
    if (i > topBin_) topBin_ = i;
}

bool CBlockHeap::FindTopBin() {
    while (topBin_ >= 0 && !bins_[topBin_]) --topBin_;
    if (topBin_ < 0) {
        topBin_ = 0;
        return false;
    }
    return true;
}

void CBlockHeap::Initialize(void* memory, std::uint64_t size, int alignShift, int binShift, int binCount) {
    align_ = std::uint64_t{1} << alignShift;
    headerSize_ = (align_ + 31) & ~(align_ - 1);
    binShift_ = std::max(binShift, alignShift);
    binCount_ = std::max(binCount, 1);
    used_ = peakUsed_ = 0;
    memory_ = bytes(memory);
    first_ = end_ = nullptr;
    bins_ = nullptr;
    topBin_ = 0;
    totalSize_ = 0;
    if (!memory_) return;
    std::uintptr_t m = reinterpret_cast<std::uintptr_t>(memory_);
    // The list heads are pointers: a block that starts off a pointer boundary
    // keeps them at the next one.
    std::uintptr_t heads = roundUp(m, alignof(Header*));
    std::uintptr_t first = roundUp(heads + static_cast<std::uint64_t>(binCount_) * sizeof(Header*), align_);
    // A block that cannot hold the list heads and one block of one unit
    // would leave a negative area; such a heap has no memory.
    if (size < (first - m) + headerSize_ + align_) {
        memory_ = nullptr;
        return;
    }
    bins_ = reinterpret_cast<Header**>(heads);
    first_ = reinterpret_cast<std::uint8_t*>(first);
    totalSize_ = (size - (first - m)) & ~(align_ - 1);
    end_ = first_ + totalSize_;
    Reset();
}

void CBlockHeap::Reset() {
    if (!memory_) return;
    used_ = peakUsed_ = 0;
    for (int i = 0; i < binCount_; ++i) bins_[i] = nullptr;
    Header* h = reinterpret_cast<Header*>(first_);
    h->prevBlock = nullptr;
    h->size = static_cast<std::int64_t>(totalSize_ - headerSize_);
    topBin_ = 0;
    Insert(h);
    topBin_ = BinIndex(static_cast<std::uint64_t>(h->size));
}

void CBlockHeap::Detach() { memory_ = nullptr; }

// Takes an unlinked free block for a request of k usable bytes: splits off the
// tail when it can hold more than a header, stores the record, counts it.
void CBlockHeap::TakeBlock(Header* block, std::uint64_t k, const AllocInfo* info) {
    std::uint64_t size = static_cast<std::uint64_t>(block->size);
    std::uint64_t need = headerSize_ + k;
    std::uint64_t usable;
    if (need < size) {
        Header* rest = reinterpret_cast<Header*>(bytes(block) + need);
        rest->prevBlock = block;
        rest->size = static_cast<std::int64_t>(size - need);
        Header* after = Next(rest);
        if (reinterpret_cast<std::uint8_t*>(after) < end_) after->prevBlock = rest;
        block->size = -static_cast<std::int64_t>(k);
        Insert(rest);
        usable = k;
    } else {
        block->size = -static_cast<std::int64_t>(size);
        usable = size;
    }
    used_ += usable;
    peakUsed_ = std::max(peakUsed_, used_);
    block->info = info ? *info : kNoInfo;
}

void* CBlockHeap::Alloc(std::uint64_t size, const AllocInfo* info) {
    if (!memory_ || size > totalSize_) {
        ReportFailInAlloc(size, info);
        return nullptr;
    }
    std::uint64_t k = roundUp(size, align_);
    if (k == 0) k = align_;
    if (!FindTopBin()) {
        ReportFailInAlloc(size, info);
        return nullptr;
    }
    for (Header* h = bins_[topBin_]; h; h = h->link.nextFree) {
        if (static_cast<std::uint64_t>(h->size) >= k) {
            Unlink(h);
            TakeBlock(h, k, info);
            return bytes(h) + headerSize_;
        }
    }
    ReportFailInAlloc(size, info);
    return nullptr;
}

void* CBlockHeap::Align(std::uint64_t size, std::uint64_t alignment, const AllocInfo* info) {
    if (!memory_) {
        ReportFailInAlign(size, alignment, info);
        return nullptr;
    }
    if (alignment <= align_) {
        void* p = Alloc(size, info);
        if (!p) ReportFailInAlign(size, alignment, info);
        return p;
    }
    if ((alignment & (alignment - 1)) != 0 || size > totalSize_) {
        ReportFailInAlign(size, alignment, info);
        return nullptr;
    }
    std::uint64_t k = roundUp(size, align_);
    if (k == 0) k = align_;
    std::uint64_t need = headerSize_ + k;
    if (!FindTopBin()) {
        ReportFailInAlign(size, alignment, info);
        return nullptr;
    }
    for (Header* h = bins_[topBin_]; h; h = h->link.nextFree) {
        std::uint64_t blockSize = static_cast<std::uint64_t>(h->size);
        if (blockSize < k) continue;
        std::uintptr_t p = reinterpret_cast<std::uintptr_t>(h) + headerSize_;
        std::uintptr_t q = roundUp(p, alignment);
        std::uint64_t gap = q - p;
        if (gap > 0 && gap < headerSize_) {
            // Too small to hold a free block of its own: move one step on.
            q = roundUp(p + headerSize_, alignment);
            gap = q - p;
        }
        if (gap > blockSize || need > blockSize - gap) continue;
        Unlink(h);
        Header* target = h;
        if (gap > 0) {
            target = reinterpret_cast<Header*>(q - headerSize_);
            target->prevBlock = h;
            target->size = static_cast<std::int64_t>(blockSize - gap);
            Header* after = Next(target);
            if (reinterpret_cast<std::uint8_t*>(after) < end_) after->prevBlock = target;
            h->size = static_cast<std::int64_t>(gap - headerSize_);
            Insert(h);
        }
        TakeBlock(target, k, info);
        return bytes(target) + headerSize_;
    }
    ReportFailInAlign(size, alignment, info);
    return nullptr;
}

void* CBlockHeap::Realloc(void* block, std::uint64_t size, const AllocInfo* info) {
    if (!memory_) {
        ReportFailInRealloc(block, size, info);
        return nullptr;
    }
    if (!block) {
        void* p = Alloc(size, info);
        if (!p) ReportFailInRealloc(nullptr, size, info);
        return p;
    }
    Header* h = reinterpret_cast<Header*>(bytes(block) - headerSize_);
    std::uint64_t usable = static_cast<std::uint64_t>(-h->size);
    if (usable >= size) {
        h->info = info ? *info : kNoInfo;
        return block;
    }
    void* p = Alloc(size, info);
    if (!p) {
        ReportFailInRealloc(block, size, info);
        return nullptr;
    }
    std::memcpy(p, block, usable);
    Free(block);
    return p;
}

void* CBlockHeap::Realign(void* block, std::uint64_t size, std::uint64_t alignment, const AllocInfo* info) {
    if (!memory_) {
        ReportFailInRealign(block, size, alignment, info);
        return nullptr;
    }
    if (!block) {
        void* p = Align(size, alignment, info);
        if (!p) ReportFailInRealign(nullptr, size, alignment, info);
        return p;
    }
    Header* h = reinterpret_cast<Header*>(bytes(block) - headerSize_);
    std::uint64_t usable = static_cast<std::uint64_t>(-h->size);
    if (alignment != 0 && reinterpret_cast<std::uintptr_t>(block) % alignment == 0 && usable >= size) {
        h->info = info ? *info : kNoInfo;
        return block;
    }
    void* p = Align(size, alignment, info);
    if (!p) {
        ReportFailInRealign(block, size, alignment, info);
        return nullptr;
    }
    std::memcpy(p, block, std::min(usable, size));
    Free(block);
    return p;
}

void CBlockHeap::Free(void* block) {
    if (!block || !memory_) return;
    Header* b = reinterpret_cast<Header*>(bytes(block) - headerSize_);
    std::uint64_t s = static_cast<std::uint64_t>(-b->size);
    used_ -= s;
    Header* n = reinterpret_cast<Header*>(bytes(block) + s);
    Header* merged = b;
    Header* pred = b->prevBlock;
    if (pred && pred->size >= 0) {
        Unlink(pred);
        pred->size += static_cast<std::int64_t>(s + headerSize_);
        if (reinterpret_cast<std::uint8_t*>(n) < end_) n->prevBlock = pred;
        merged = pred;
    } else {
        b->size = static_cast<std::int64_t>(s);
    }
    if (reinterpret_cast<std::uint8_t*>(n) < end_ && n->size >= 0) {
        Unlink(n);
        Header* after = Next(n);
        merged->size += n->size + static_cast<std::int64_t>(headerSize_);
        if (reinterpret_cast<std::uint8_t*>(after) < end_) after->prevBlock = merged;
    }
    Insert(merged);
}

std::uint64_t CBlockHeap::GetMaxFreeBlockSize() {
    if (!memory_) return 0;
    for (int i = topBin_; i >= 0; --i) {
        if (!bins_[i]) continue;
        std::uint64_t best = 0;
        for (Header* h = bins_[i]; h; h = h->link.nextFree)
            best = std::max(best, static_cast<std::uint64_t>(h->size));
        return best;
    }
    return 0;
}

std::uint64_t CBlockHeap::GetUsedSizeByTag(std::uint16_t tag) {
    if (!memory_) return 0;
    std::uint64_t sum = 0;
    for (Header* h = reinterpret_cast<Header*>(first_); bytes(h) < end_; h = Next(h)) {
        if (h->size < 0 && h->info.tag == tag) sum += static_cast<std::uint64_t>(-h->size);
    }
    return sum;
}

std::uint64_t CBlockHeap::GetUsedSize() { return memory_ ? used_ : 0; }

std::uint64_t CBlockHeap::GetTotalSize() { return memory_ ? totalSize_ : 0; }

std::uint32_t CBlockHeap::Dump() {
    if (!memory_) return 0xFFFFFFFFu;
    std::uint32_t live = 0;
    for (Header* h = reinterpret_cast<Header*>(first_); bytes(h) < end_; h = Next(h)) {
        if (h->size < 0) ++live;
    }
    return live;
}

std::uint64_t CBlockHeap::GetPeakUsedSize() { return peakUsed_; }

std::uint64_t CBlockHeap::ResetPeakUsedSize() {
    peakUsed_ = used_;
    return peakUsed_;
}

std::uint64_t CBlockHeap::GetBlockSize(const void* block) {
    if (!block) return 0;
    const Header* h = reinterpret_cast<const Header*>(static_cast<const std::uint8_t*>(block) - headerSize_);
    return static_cast<std::uint64_t>(-h->size);
}

bool CBlockHeap::IsThreadSafe() { return false; }

AllocInfo* CBlockHeap::GetAllocInfo(const void* block) {
    if (!block) return nullptr;
    Header* h = reinterpret_cast<Header*>(const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(block)) -
                                          headerSize_);
    return &h->info;
}

IMemoryAllocator* CBlockHeap::GetHeap() { return this; }

bool CBlockHeap::IsBlockHeap() { return true; }

bool CBlockHeap::IsOwner(const void* address) {
    auto* p = static_cast<const std::uint8_t*>(address);
    return p && first_ && p >= first_ && p < end_;
}

// ---- CSystemLockedBlockHeap -------------------------------------------------

#define VEXA_HEAP_LOCKED(expr)                        \
    do {                                              \
        CSystemLockGuard guard(SystemLockKind::Heap); \
        return expr;                                  \
    } while (0)

void CSystemLockedBlockHeap::Initialize(void* memory, std::uint64_t size, int alignShift, int binShift,
                                        int binCount) {
    VEXA_HEAP_LOCKED(heap_.Initialize(memory, size, alignShift, binShift, binCount));
}
void CSystemLockedBlockHeap::Reset() { VEXA_HEAP_LOCKED(heap_.Reset()); }
void CSystemLockedBlockHeap::Detach() { VEXA_HEAP_LOCKED(heap_.Detach()); }
std::uint64_t CSystemLockedBlockHeap::GetMaxFreeBlockSize() { VEXA_HEAP_LOCKED(heap_.GetMaxFreeBlockSize()); }
std::uint64_t CSystemLockedBlockHeap::GetUsedSizeByTag(std::uint16_t tag) {
    VEXA_HEAP_LOCKED(heap_.GetUsedSizeByTag(tag));
}
std::uint64_t CSystemLockedBlockHeap::GetUsedSize() { VEXA_HEAP_LOCKED(heap_.GetUsedSize()); }
std::uint64_t CSystemLockedBlockHeap::GetTotalSize() { VEXA_HEAP_LOCKED(heap_.GetTotalSize()); }
void* CSystemLockedBlockHeap::Alloc(std::uint64_t size, const AllocInfo* info) {
    VEXA_HEAP_LOCKED(heap_.Alloc(size, info));
}
void* CSystemLockedBlockHeap::AllocZero(std::uint64_t size, const AllocInfo* info) {
    VEXA_HEAP_LOCKED(heap_.AllocZero(size, info));
}
void* CSystemLockedBlockHeap::Align(std::uint64_t size, std::uint64_t alignment, const AllocInfo* info) {
    VEXA_HEAP_LOCKED(heap_.Align(size, alignment, info));
}
void* CSystemLockedBlockHeap::AlignZero(std::uint64_t size, std::uint64_t alignment, const AllocInfo* info) {
    VEXA_HEAP_LOCKED(heap_.AlignZero(size, alignment, info));
}
void* CSystemLockedBlockHeap::Realloc(void* block, std::uint64_t size, const AllocInfo* info) {
    VEXA_HEAP_LOCKED(heap_.Realloc(block, size, info));
}
void* CSystemLockedBlockHeap::Realign(void* block, std::uint64_t size, std::uint64_t alignment,
                                      const AllocInfo* info) {
    VEXA_HEAP_LOCKED(heap_.Realign(block, size, alignment, info));
}
void CSystemLockedBlockHeap::Free(void* block) { VEXA_HEAP_LOCKED(heap_.Free(block)); }
std::uint32_t CSystemLockedBlockHeap::Dump() { VEXA_HEAP_LOCKED(heap_.Dump()); }
std::uint64_t CSystemLockedBlockHeap::GetPeakUsedSize() { VEXA_HEAP_LOCKED(heap_.GetPeakUsedSize()); }
std::uint64_t CSystemLockedBlockHeap::ResetPeakUsedSize() { VEXA_HEAP_LOCKED(heap_.ResetPeakUsedSize()); }
std::uint64_t CSystemLockedBlockHeap::GetBlockSize(const void* block) {
    VEXA_HEAP_LOCKED(heap_.GetBlockSize(block));
}
bool CSystemLockedBlockHeap::IsThreadSafe() { return true; }
AllocInfo* CSystemLockedBlockHeap::GetAllocInfo(const void* block) {
    VEXA_HEAP_LOCKED(heap_.GetAllocInfo(block));
}
IMemoryAllocator* CSystemLockedBlockHeap::GetHeap() { return &heap_; }
bool CSystemLockedBlockHeap::IsBlockHeap() { return heap_.IsBlockHeap(); }
bool CSystemLockedBlockHeap::IsOwner(const void* address) { return heap_.IsOwner(address); }

#undef VEXA_HEAP_LOCKED

// ---- CSectionLockedBlockHeap ------------------------------------------------

namespace {
class SectionGuard {
public:
    explicit SectionGuard(CCriticalSection* s) : s_(s) {
        if (s_) s_->Enter();
    }
    ~SectionGuard() {
        if (s_) s_->Leave();
    }

private:
    CCriticalSection* s_;
};
}  // namespace

#define VEXA_SECTION_LOCKED(expr)     \
    do {                              \
        SectionGuard guard(section_); \
        return expr;                  \
    } while (0)

CSectionLockedBlockHeap::CSectionLockedBlockHeap(CCriticalSection* section) : section_(section) {
    if (section_) CResource::LockedAddRef(section_);
}

CSectionLockedBlockHeap::~CSectionLockedBlockHeap() {
    if (section_) CResource::LockedRelease(section_);
}

void CSectionLockedBlockHeap::Initialize(void* memory, std::uint64_t size, int alignShift, int binShift,
                                         int binCount) {
    VEXA_SECTION_LOCKED(heap_.Initialize(memory, size, alignShift, binShift, binCount));
}
void CSectionLockedBlockHeap::Reset() { VEXA_SECTION_LOCKED(heap_.Reset()); }
void CSectionLockedBlockHeap::Detach() { VEXA_SECTION_LOCKED(heap_.Detach()); }
std::uint64_t CSectionLockedBlockHeap::GetMaxFreeBlockSize() {
    VEXA_SECTION_LOCKED(heap_.GetMaxFreeBlockSize());
}
std::uint64_t CSectionLockedBlockHeap::GetUsedSizeByTag(std::uint16_t tag) {
    VEXA_SECTION_LOCKED(heap_.GetUsedSizeByTag(tag));
}
std::uint64_t CSectionLockedBlockHeap::GetUsedSize() { VEXA_SECTION_LOCKED(heap_.GetUsedSize()); }
std::uint64_t CSectionLockedBlockHeap::GetTotalSize() { VEXA_SECTION_LOCKED(heap_.GetTotalSize()); }
void* CSectionLockedBlockHeap::Alloc(std::uint64_t size, const AllocInfo* info) {
    VEXA_SECTION_LOCKED(heap_.Alloc(size, info));
}
void* CSectionLockedBlockHeap::AllocZero(std::uint64_t size, const AllocInfo* info) {
    VEXA_SECTION_LOCKED(heap_.AllocZero(size, info));
}
void* CSectionLockedBlockHeap::Align(std::uint64_t size, std::uint64_t alignment, const AllocInfo* info) {
    VEXA_SECTION_LOCKED(heap_.Align(size, alignment, info));
}
void* CSectionLockedBlockHeap::AlignZero(std::uint64_t size, std::uint64_t alignment, const AllocInfo* info) {
    VEXA_SECTION_LOCKED(heap_.AlignZero(size, alignment, info));
}
void* CSectionLockedBlockHeap::Realloc(void* block, std::uint64_t size, const AllocInfo* info) {
    VEXA_SECTION_LOCKED(heap_.Realloc(block, size, info));
}
void* CSectionLockedBlockHeap::Realign(void* block, std::uint64_t size, std::uint64_t alignment,
                                       const AllocInfo* info) {
    VEXA_SECTION_LOCKED(heap_.Realign(block, size, alignment, info));
}
void CSectionLockedBlockHeap::Free(void* block) { VEXA_SECTION_LOCKED(heap_.Free(block)); }
std::uint32_t CSectionLockedBlockHeap::Dump() { VEXA_SECTION_LOCKED(heap_.Dump()); }
std::uint64_t CSectionLockedBlockHeap::GetPeakUsedSize() { VEXA_SECTION_LOCKED(heap_.GetPeakUsedSize()); }
std::uint64_t CSectionLockedBlockHeap::ResetPeakUsedSize() { VEXA_SECTION_LOCKED(heap_.ResetPeakUsedSize()); }
std::uint64_t CSectionLockedBlockHeap::GetBlockSize(const void* block) {
    VEXA_SECTION_LOCKED(heap_.GetBlockSize(block));
}
bool CSectionLockedBlockHeap::IsThreadSafe() { return true; }
AllocInfo* CSectionLockedBlockHeap::GetAllocInfo(const void* block) {
    VEXA_SECTION_LOCKED(heap_.GetAllocInfo(block));
}
IMemoryAllocator* CSectionLockedBlockHeap::GetHeap() { return &heap_; }
bool CSectionLockedBlockHeap::IsBlockHeap() { return heap_.IsBlockHeap(); }
bool CSectionLockedBlockHeap::IsOwner(const void* address) { return heap_.IsOwner(address); }

#undef VEXA_SECTION_LOCKED

}  // namespace vexa
