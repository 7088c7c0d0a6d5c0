#include "framework/core/QVMultiBlockAllocator.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/CSystem.h"

namespace brisal {

namespace {

vexa::IMemoryAllocator* multiBlockAllocatorSystemAllocator() {
    vexa::CSystem* s = vexa::CSystem::Get();
    return s ? s->GetAllocator() : nullptr;
}

}  // namespace

QVMultiBlockAllocator::~QVMultiBlockAllocator() { releaseTables(); }

void QVMultiBlockAllocator::releaseTables() {
    vexa::IMemoryAllocator* sys = multiBlockAllocatorSystemAllocator();
    if (sys) {
        sys->Free(allocators);
        sys->Free(thresholds);
    }
    allocators = nullptr;
    thresholds = nullptr;
    count = 0;
}

void QVMultiBlockAllocator::setup(int n, QVBlockAllocator* const* children, const std::uint64_t* bounds) {
    releaseTables();
    if (n < 1 || !children || !bounds) return;
    vexa::IMemoryAllocator* sys = multiBlockAllocatorSystemAllocator();
    if (!sys) return;
    const vexa::AllocInfo info{vexa::kAllocTagMemorySystem, 0, nullptr};
    allocators = static_cast<QVBlockAllocator**>(sys->Alloc(sizeof(QVBlockAllocator*) * n, &info));
    thresholds = static_cast<std::uint64_t*>(sys->Alloc(sizeof(std::uint64_t) * n, &info));
    if (!allocators || !thresholds) {
        releaseTables();
        return;
    }
    std::copy(children, children + n, allocators);
    std::copy(bounds, bounds + n, thresholds);
    count = n;
}

QVBlockAllocator* QVMultiBlockAllocator::getAllocatorBySize(std::uint64_t size) {
    if (count < 1) return nullptr;
    for (int i = 0; i < count - 1; ++i)
        if (size <= thresholds[i]) return allocators[i];
    return allocators[count - 1];
}

QVBlockAllocator* QVMultiBlockAllocator::findAllocator(const void* address) {
    auto a = reinterpret_cast<std::uintptr_t>(address);
    for (int i = 0; i < count; ++i) {
        QVBlockAllocator* c = allocators[i];
        if (!c) continue;
        auto start = reinterpret_cast<std::uintptr_t>(c->getMemory());
        if (start && a >= start && a - start < c->getSize()) return c;
    }
    return nullptr;
}

QVBlockAllocator* QVMultiBlockAllocator::getAllocator(const void* address) {
    QVBlockAllocator* c = findAllocator(address);
    if (!c)
        vexa::ReportAssertion("QVMultiBlockAllocator", 138, "brisal::QVMultiBlockAllocator::getAllocator");
    return c;
}

void* QVMultiBlockAllocator::Alloc(std::uint64_t size, const vexa::AllocInfo* info) {
    QVBlockAllocator* c = getAllocatorBySize(size);
    return c ? c->Alloc(size, info) : nullptr;
}

void* QVMultiBlockAllocator::AllocZero(std::uint64_t size, const vexa::AllocInfo* info) {
    QVBlockAllocator* c = getAllocatorBySize(size);
    void* p = c ? c->Alloc(size, info) : nullptr;
    if (p) std::memset(p, 0, size);
    return p;
}

void* QVMultiBlockAllocator::Align(std::uint64_t size, std::uint64_t alignment, const vexa::AllocInfo* info) {
    QVBlockAllocator* c = getAllocatorBySize(size);
    return c ? c->Align(size, alignment, info) : nullptr;
}

void* QVMultiBlockAllocator::AlignZero(std::uint64_t size, std::uint64_t alignment,
                                       const vexa::AllocInfo* info) {
    QVBlockAllocator* c = getAllocatorBySize(size);
    void* p = c ? c->Align(size, alignment, info) : nullptr;
    if (p) std::memset(p, 0, size);
    return p;
}

void* QVMultiBlockAllocator::Realloc(void* block, std::uint64_t size, const vexa::AllocInfo* info) {
    if (!block) {
        QVBlockAllocator* c = getAllocatorBySize(size);
        return c ? c->Alloc(size, info) : nullptr;
    }
    QVBlockAllocator* owner = getAllocator(block);
    if (!owner) return nullptr;
    QVBlockAllocator* target = getAllocatorBySize(size);
    if (target == owner) return owner->Realloc(block, size, info);
    void* p = target->Alloc(size, info);
    if (!p) return nullptr;
    std::memcpy(p, block, std::min(owner->GetBlockSize(block), size));
    owner->Free(block);
    return p;
}

void* QVMultiBlockAllocator::Realign(void* block, std::uint64_t size, std::uint64_t alignment,
                                     const vexa::AllocInfo* info) {
    if (!block) return Align(size, alignment, info);
    QVBlockAllocator* owner = getAllocator(block);
    if (!owner) return nullptr;
    QVBlockAllocator* target = getAllocatorBySize(size);
    if (target == owner) return owner->Realign(block, size, alignment, info);
    void* p = target->Align(size, alignment, info);
    if (!p) return nullptr;
    std::memcpy(p, block, std::min(owner->GetBlockSize(block), size));
    owner->Free(block);
    return p;
}

void QVMultiBlockAllocator::Free(void* block) {
    if (!block) return;
    if (QVBlockAllocator* owner = getAllocator(block)) owner->Free(block);
}

std::uint64_t QVMultiBlockAllocator::GetBlockSize(const void* block) {
    QVBlockAllocator* c = first();
    return c ? c->GetBlockSize(block) : 0;
}

vexa::AllocInfo* QVMultiBlockAllocator::GetAllocInfo(const void* block) {
    QVBlockAllocator* c = first();
    return c ? c->GetAllocInfo(block) : nullptr;
}

// The summary queries describe class 0 only; per-class figures come from the
// heap manager's heaps.
std::uint64_t QVMultiBlockAllocator::GetMaxFreeBlockSize() {
    QVBlockAllocator* c = first();
    return c ? c->GetMaxFreeBlockSize() : 0;
}
std::uint64_t QVMultiBlockAllocator::GetUsedSizeByTag(std::uint16_t tag) {
    QVBlockAllocator* c = first();
    return c ? c->GetUsedSizeByTag(tag) : 0;
}
std::uint64_t QVMultiBlockAllocator::GetUsedSize() {
    QVBlockAllocator* c = first();
    return c ? c->GetUsedSize() : 0;
}
std::uint64_t QVMultiBlockAllocator::GetTotalSize() {
    QVBlockAllocator* c = first();
    return c ? c->GetTotalSize() : 0;
}
std::uint32_t QVMultiBlockAllocator::Dump() {
    QVBlockAllocator* c = first();
    return c ? c->Dump() : 0;
}
std::uint64_t QVMultiBlockAllocator::GetPeakUsedSize() {
    QVBlockAllocator* c = first();
    return c ? c->GetPeakUsedSize() : 0;
}
std::uint64_t QVMultiBlockAllocator::ResetPeakUsedSize() {
    QVBlockAllocator* c = first();
    return c ? c->ResetPeakUsedSize() : 0;
}
bool QVMultiBlockAllocator::IsThreadSafe() {
    QVBlockAllocator* c = first();
    return c ? c->IsThreadSafe() : false;
}
vexa::IMemoryAllocator* QVMultiBlockAllocator::GetHeap() {
    QVBlockAllocator* c = first();
    return c ? c->GetHeap() : nullptr;
}

}  // namespace brisal
