#include "framework/core/QVOperatorNew.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/IMemoryAllocator.h"

namespace brisal {

namespace {

struct Range {
    std::uintptr_t start = 0;
    std::uintptr_t size = 0;
    bool contains(const void* p) const {
        auto a = reinterpret_cast<std::uintptr_t>(p);
        return size != 0 && a >= start && a - start < size;
    }
};

// Written before other threads start (and at teardown after they ended).
std::atomic<vexa::IMemoryAllocator*> registeredHeap{nullptr};
Range activeRange;
Range retiredRange;

constexpr vexa::AllocInfo kNewInfo{vexa::kAllocTagNew, 0, nullptr};

}  // namespace

void registerOperatorNewHeap(vexa::IMemoryAllocator* heap, void* start, std::uint64_t size) {
    activeRange.start = reinterpret_cast<std::uintptr_t>(start);
    activeRange.size = heap && start ? size : 0;
    registeredHeap.store(heap, std::memory_order_release);
}

void unregisterOperatorNewHeap() {
    if (!registeredHeap.exchange(nullptr, std::memory_order_acq_rel)) return;
    retiredRange = activeRange;
    activeRange = Range{};
}

vexa::IMemoryAllocator* getOperatorNewHeap() { return registeredHeap.load(std::memory_order_acquire); }

bool isOperatorNewHeapBlock(const void* block) { return getOperatorNewHeap() && activeRange.contains(block); }

void* operatorNewAllocate(std::size_t size) {
    if (vexa::IMemoryAllocator* heap = getOperatorNewHeap()) return heap->Alloc(size, &kNewInfo);
    return std::malloc(size ? size : 1);
}

void* operatorNewAllocateAligned(std::size_t size, std::size_t alignment) {
    if (vexa::IMemoryAllocator* heap = getOperatorNewHeap()) return heap->Align(size, alignment, &kNewInfo);
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size ? size : 1) != 0) return nullptr;
    return p;
}

void* operatorNewTagged(std::size_t size, std::uint16_t tag) {
    if (vexa::IMemoryAllocator* heap = getOperatorNewHeap()) {
        const vexa::AllocInfo info{tag, 0, nullptr};
        if (void* p = heap->Alloc(size ? size : 1, &info)) return p;
        throw std::bad_alloc();
    }
    return ::operator new(size);
}

void operatorNewFree(void* block) {
    if (!block) return;
    if (isOperatorNewHeapBlock(block)) {
        getOperatorNewHeap()->Free(block);
        return;
    }
    if (retiredRange.contains(block)) return;
    std::free(block);
}

}  // namespace brisal
