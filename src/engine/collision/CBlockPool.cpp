#include "engine/collision/CBlockPool.h"

#include <cstring>

#include "engine/core/IMemoryAllocator.h"

namespace vexa {

namespace {

constexpr std::uint16_t kAllocTagCollisionObject = 17;
constexpr std::uint64_t kPageHeader = (sizeof(CBlockPool::Page) + 15) & ~std::uint64_t{15};

}  // namespace

bool CBlockPool::Init(IMemoryAllocator* allocator, std::uint32_t blockSize, std::uint32_t blocksPerPage) {
    Release();
    if (!allocator || blockSize < 4 || blocksPerPage == 0) return false;
    allocator_ = allocator;
    blockSize_ = (blockSize + 15) & ~15u;
    blocksPerPage_ = blocksPerPage;
    first_ = NewPage();
    return first_ != nullptr;
}

void CBlockPool::Release() {
    while (first_) {
        Page* next = first_->next;
        allocator_->Free(first_);
        first_ = next;
    }
}

CBlockPool::Page* CBlockPool::NewPage() {
    const AllocInfo info{kAllocTagCollisionObject, 0, nullptr};
    const std::uint64_t bytes = kPageHeader + std::uint64_t{blockSize_} * blocksPerPage_;
    auto* memory = static_cast<std::uint8_t*>(allocator_->Align(bytes, 16, &info));
    if (!memory) return nullptr;
    auto* page = reinterpret_cast<Page*>(memory);
    *page = Page{nullptr, nullptr, 0, memory + kPageHeader, blocksPerPage_, 0, blocksPerPage_, blockSize_};
    for (std::uint32_t i = 0; i < blocksPerPage_; ++i) {
        const std::uint32_t next = i + 1;
        std::memcpy(page->firstBlock + std::uint64_t{i} * blockSize_, &next, 4);
    }
    return page;
}

void CBlockPool::MoveToFront(Page* page) {
    if (page == first_) return;
    if (page->prev) page->prev->next = page->next;
    if (page->next) page->next->prev = page->prev;
    page->prev = nullptr;
    page->next = first_;
    if (first_) first_->prev = page;
    first_ = page;
}

void* CBlockPool::Alloc() {
    if (!first_) return nullptr;
    Page* page = first_;
    while (page && page->freeCount == 0) page = page->next;
    if (page) {
        MoveToFront(page);
    } else {
        page = NewPage();
        if (!page) return nullptr;
        page->next = first_;
        first_->prev = page;
        first_ = page;
    }
    std::uint8_t* block = page->firstBlock + std::uint64_t{page->freeHead} * page->blockSize;
    std::memcpy(&page->freeHead, block, 4);
    --page->freeCount;
    return block;
}

bool CBlockPool::Free(void* block) {
    const auto* at = static_cast<const std::uint8_t*>(block);
    for (Page* page = first_; page; page = page->next) {
        const std::uint8_t* begin = page->firstBlock;
        const std::uint64_t span = std::uint64_t{page->blockCount} * page->blockSize;
        if (at < begin || at >= begin + span) continue;
        const std::uint64_t offset = static_cast<std::uint64_t>(at - begin);
        if (offset % page->blockSize != 0) return false;
        std::memcpy(static_cast<std::uint8_t*>(block), &page->freeHead, 4);
        page->freeHead = static_cast<std::uint32_t>(offset / page->blockSize);
        ++page->freeCount;
        return true;
    }
    return false;
}

std::uint32_t CBlockPool::PageCount() const {
    std::uint32_t n = 0;
    for (const Page* p = first_; p; p = p->next) ++n;
    return n;
}

}  // namespace vexa
