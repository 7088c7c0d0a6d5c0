#include "engine/screenlayout/LayoutHeap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/CBlockHeap.h"
#include "engine/core/CCriticalSection.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kHeapAllocInfo{kLayoutAllocTag, 0, nullptr};
constexpr std::uint64_t kHeapRecord = 128;
CHeap* gFallback = nullptr;

void hold(CHeap* heap) {
    if (heap) heap->AddRef();
}
void drop(CHeap* heap) {
    if (heap) heap->Release();
}
}  // namespace

CHeap* CHeap::Create(IMemoryAllocator* owner, IMemoryAllocator* allocator) {
    if (!owner) return nullptr;
    void* memory = owner->AllocZero(sizeof(CHeap), &kHeapAllocInfo);
    return memory ? new (memory) CHeap(owner, allocator) : nullptr;
}

CHeap* CHeap::CreateWithBuffer(IMemoryAllocator* owner, std::uint64_t size) {
    if (!owner || size > ~std::uint64_t(0) - 15 - kHeapRecord) return nullptr;
    const std::uint64_t rounded = (size + 15) & ~std::uint64_t(15);
    static_assert(sizeof(CHeap) + sizeof(CBlockHeap) <= kHeapRecord + 256, "heap record");
    const std::uint64_t front = (sizeof(CHeap) + sizeof(CBlockHeap) + 15) & ~std::uint64_t(15);
    auto* memory = static_cast<std::uint8_t*>(owner->AllocZero(front + rounded, &kHeapAllocInfo));
    if (!memory) return nullptr;
    auto* blockHeap = new (memory + sizeof(CHeap)) CBlockHeap();
    blockHeap->Initialize(memory + front, rounded, 4, 4, 16);
    auto* heap = new (memory) CHeap(owner, blockHeap);
    heap->ownHeap_ = blockHeap;
    return heap;
}

CHeap::~CHeap() {
    if (ownHeap_) ownHeap_->~CBlockHeap();
    ownHeap_ = nullptr;
    allocator_ = nullptr;
}

void CHeap::Destroy() {
    IMemoryAllocator* from = owner_;
    this->~CHeap();
    if (from) from->Free(this);
}

IMemoryAllocator* CreatePool(IMemoryAllocator* owner, bool locked, std::uint64_t size, void** block,
                             CCriticalSection** lock) {
    if (block) *block = nullptr;
    if (lock) *lock = nullptr;
    if (!owner) return nullptr;
    void* memory = size ? owner->Alloc(size, &kHeapAllocInfo) : nullptr;
    CCriticalSection* section = nullptr;
    if (locked && CSystem::Get()) section = CSystem::Get()->CreateCriticalSection();
    IMemoryAllocator* pool = nullptr;
    if (section) {
        if (void* at = owner->Alloc(sizeof(CSectionLockedBlockHeap), &kHeapAllocInfo)) {
            auto* heap = new (at) CSectionLockedBlockHeap(section);
            heap->Initialize(memory, memory ? size : 0, 4, 4, 16);
            pool = heap;
        }
    } else if (void* at = owner->Alloc(sizeof(CBlockHeap), &kHeapAllocInfo)) {
        auto* heap = new (at) CBlockHeap();
        heap->Initialize(memory, memory ? size : 0, 4, 4, 16);
        pool = heap;
    }
    if (!pool) {
        if (memory) owner->Free(memory);
        if (section) section->Release();
        return nullptr;
    }
    if (block) *block = memory;
    if (lock) *lock = section;
    return pool;
}

void DestroyPool(IMemoryAllocator* owner, IMemoryAllocator* pool, void* block, CCriticalSection* lock) {
    if (pool) {
        pool->~IMemoryAllocator();
        if (owner) owner->Free(pool);
    }
    if (block && owner) owner->Free(block);
    if (lock) lock->Release();
}

void SetFallbackHeap(CHeap* heap) {
    hold(heap);
    drop(gFallback);
    gFallback = heap;
}

CHeap* GetFallbackHeap() { return gFallback; }

CMemoryHandle& CMemoryHandle::operator=(const CMemoryHandle& other) {
    if (this != &other) {
        CHeap* old = preferred_;
        CopyFrom(other);
        drop(old);
    }
    return *this;
}

void CMemoryHandle::CopyFrom(const CMemoryHandle& other) {
    hold(other.preferred_);
    preferred_ = other.preferred_;
    current_ = other.current_;
}

void CMemoryHandle::SetHeap(CHeap* heap) {
    hold(heap);
    drop(preferred_);
    preferred_ = heap;
    current_ = heap;
}

void CMemoryHandle::Release() {
    drop(preferred_);
    preferred_ = nullptr;
}

void CMemoryHandle::Free(void* block) {
    if (!block || !current_ || !current_->allocator()) return;
    current_->allocator()->Free(block);
}

void* CMemoryHandle::Reallocate(void* block, std::uint64_t size) {
    CHeap* preferred = preferred_;
    CHeap* fallback = gFallback;
    IMemoryAllocator* p = preferred ? preferred->allocator() : nullptr;
    IMemoryAllocator* f = fallback ? fallback->allocator() : nullptr;
    // Moves the block between heaps: contents kept as far as both hold.
    auto move = [&](IMemoryAllocator* from, IMemoryAllocator* to) -> void* {
        void* fresh = to->Alloc(size, &kHeapAllocInfo);
        if (!fresh) return nullptr;
        if (block) {
            std::memcpy(fresh, block, std::min<std::uint64_t>(from->GetBlockSize(block), size));
            from->Free(block);
        }
        return fresh;
    };
    auto grow = [&](IMemoryAllocator* in) {
        return block ? in->Realloc(block, size, &kHeapAllocInfo) : in->Alloc(size, &kHeapAllocInfo);
    };
    void* result = nullptr;
    if (!block && !current_) current_ = preferred;
    if (current_ == preferred && p) {
        result = grow(p);
        if (!result) {
            if (!f) return nullptr;
            result = move(p, f);
            if (!result) return nullptr;
            current_ = fallback;
        }
    } else if (current_ && current_->allocator()) {
        IMemoryAllocator* here = current_->allocator();
        result = p ? move(here, p) : nullptr;
        if (result) {
            current_ = preferred;
        } else {
            result = grow(here);
            if (!result) return nullptr;
        }
    } else if (f) {
        // No preferred heap: the block can live only in the fallback heap.
        result = grow(f);
        if (!result) return nullptr;
        current_ = fallback;
    } else {
        return nullptr;
    }
    if (!block) std::memset(result, 0, size);
    return result;
}

CHeap* PickHeapWithRoom(CHeap* a, CHeap* b, std::uint64_t size) {
    for (CHeap* h : {a, b})
        if (h && h->allocator() && h->allocator()->GetMaxFreeBlockSize() > size) return h;
    return nullptr;
}

}  // namespace vexa::scl
