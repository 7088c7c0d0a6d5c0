#include "engine/screenlayout/CDrawListRing.h"

#include <new>
#include <thread>

#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/screenlayout/CDrawJob.h"
#include "engine/screenlayout/CDrawJobQueue.h"
#include "engine/screenlayout/CDrawList.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kDrawListRingAllocInfo{kLayoutAllocTag, 0, nullptr};
// Spacing between atlas rectangles at every write claim.
constexpr std::uint32_t kDrawListRingAtlasSpacing = 4;
constexpr std::uint32_t kDrawListRingIndexFormat16 = 1;
}  // namespace

CDrawListRing* CDrawListRing::CreateRing(IMemoryAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(CDrawListRing), &kDrawListRingAllocInfo);
    return memory ? new (memory) CDrawListRing(allocator) : nullptr;
}

CDrawListRing::~CDrawListRing() { ReleaseRing(); }

void CDrawListRing::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CDrawListRing();
    if (from) from->Free(this);
}

bool CDrawListRing::InitRing(std::uint32_t listCount, const SDrawListSizes& sizes,
                             IMemoryAllocator* atlasAllocator, std::uint32_t atlasWidth,
                             std::uint32_t atlasHeight, CGraphicsDevice* device) {
    ReleaseRing();
    if (listCount == 0 || listCount > kMaxLists) return false;
    for (std::uint32_t i = 0; i < listCount; ++i) {
        CDrawList* list = CDrawList::CreateDrawList(allocator_);
        if (list) list->AddRef();
        if (list && !list->InitDrawList(this, sizes.commandCapacity, sizes.commandCopyBytes,
                                        sizes.resourceSlots, sizes.textDataBytes, sizes.textRecordCapacity)) {
            list->Release();
            list = nullptr;
        }
        if (!list) {
            // A ring with a missing list would hand out null or skip frames
            // for ever: nothing of it is kept.
            ReleaseRing();
            return false;
        }
        lists_[count_++] = list;
        if (i > 0) {
            CDrawList* prev = lists_[i - 1];
            list->next = prev->next;
            list->previous = prev;
            prev->next = list;
            list->next->previous = list;
        }
    }
    if (device) {
        for (std::uint32_t i = 0; i < listCount; ++i) {
            SBufferRecord& r = buffers_[i];
            r.vertices = device->CreateVertexBuffer(nullptr, sizes.vertexBytes, true);
            r.indices = device->CreateIndexBuffer(nullptr, sizes.indexBytes, kDrawListRingIndexFormat16, 1);
            ++bufferCount_;
            if (!r.vertices || !r.indices) {
                ReleaseRing();
                return false;
            }
            if (i > 0) buffers_[i - 1].next = &r;
            r.next = &buffers_[0];
        }
        vertexBytes_ = sizes.vertexBytes;
        indexBytes_ = sizes.indexBytes;
    }
    atlasAllocator_ = atlasAllocator;
    atlasWidth_ = atlasWidth;
    atlasHeight_ = atlasHeight;
    write_ = lists_[0];
    return true;
}

void CDrawListRing::ReleaseRing() {
    std::lock_guard<std::mutex> hold(lock_);
    for (std::uint32_t i = 0; i < count_; ++i) lists_[i]->Release();
    for (auto& l : lists_) l = nullptr;
    count_ = 0;
    for (std::uint32_t i = 0; i < bufferCount_; ++i) {
        if (buffers_[i].vertices) buffers_[i].vertices->Release();
        if (buffers_[i].indices) buffers_[i].indices->Release();
        buffers_[i] = SBufferRecord{};
    }
    bufferCount_ = 0;
    currentBuffers_ = nullptr;
    vertexBytes_ = indexBytes_ = 0;
    atlas_.ClearAtlas();
    atlasAllocator_ = nullptr;
    atlasWidth_ = atlasHeight_ = 0;
    write_ = lastRendered_ = renderClaimed_ = writeClaimed_ = nullptr;
    sharedFont_ = nullptr;
    if (jobs_) jobs_->Release();
    jobs_ = nullptr;
}

void CDrawListRing::SetSharedFont(const CLayoutFont* font) {
    std::lock_guard<std::mutex> hold(lock_);
    sharedFont_ = font;
}

const CLayoutFont* CDrawListRing::sharedFont() {
    std::lock_guard<std::mutex> hold(lock_);
    return sharedFont_;
}

void CDrawListRing::SetJobQueue(CDrawJobQueue* queue) {
    std::lock_guard<std::mutex> hold(lock_);
    if (queue) queue->AddRef();
    if (jobs_) jobs_->Release();
    jobs_ = queue;
}

CQueue<CDrawJob*>* CDrawListRing::ClaimRecordJobs() {
    std::lock_guard<std::mutex> hold(lock_);
    return jobs_ ? jobs_->ClaimDone() : nullptr;
}

void CDrawListRing::ReleaseRecordJobs() {
    std::lock_guard<std::mutex> hold(lock_);
    if (jobs_) jobs_->ReleaseDone();
}

CQueue<CDrawJob*>* CDrawListRing::ClaimRenderJobs() {
    std::lock_guard<std::mutex> hold(lock_);
    return jobs_ ? jobs_->ClaimPending() : nullptr;
}

void CDrawListRing::ReleaseRenderJobs() {
    std::lock_guard<std::mutex> hold(lock_);
    if (jobs_) jobs_->ReleasePending();
}

bool CDrawListRing::IsActive() {
    std::lock_guard<std::mutex> hold(lock_);
    return count_ > 0;
}

CDrawList* CDrawListRing::AcquireWriteList() {
    std::lock_guard<std::mutex> hold(lock_);
    if (writeClaimed_ || !write_ || !write_->TryLockDrawList()) return nullptr;
    writeClaimed_ = write_;
    if (atlasAllocator_)
        atlas_.BeginAtlasFrame(atlasAllocator_, atlasWidth_, atlasHeight_, kDrawListRingAtlasSpacing);
    return write_;
}

void CDrawListRing::ReleaseWriteList(bool advance) {
    std::lock_guard<std::mutex> hold(lock_);
    atlas_.ClearAtlas();
    if (advance && write_) {
        const bool atLast = write_->next == lastRendered_;
        if (atLast && !renderClaimed_) lastRendered_ = nullptr;
        if (!(atLast && renderClaimed_)) {
            CDrawList* n = write_->next;
            if (n != write_ && n->TryLockDrawList()) {
                write_ = n;
                n->UnlockDrawList();
            }
        }
    }
    if (jobs_) jobs_->SortPendingJobs();
    if (writeClaimed_) writeClaimed_->UnlockDrawList();
    writeClaimed_ = nullptr;
}

CDrawList* CDrawListRing::AcquireRenderList(bool latest) {
    std::lock_guard<std::mutex> hold(lock_);
    if (renderClaimed_ || !write_) return nullptr;
    if (!latest && lastRendered_ && count_ >= 3) {
        CDrawList* n = lastRendered_->next;
        if (n == write_) {
            if (!lastRendered_->TryLockDrawList()) return nullptr;
            renderClaimed_ = lastRendered_;
            return lastRendered_;
        }
        if (!n->TryLockDrawList()) return nullptr;
        renderClaimed_ = lastRendered_ = n;
        return n;
    }
    CDrawList* done = write_->previous;
    if (!done->TryLockDrawList()) return nullptr;
    renderClaimed_ = lastRendered_ = done;
    return done;
}

void CDrawListRing::ReleaseRenderList() {
    std::lock_guard<std::mutex> hold(lock_);
    if (renderClaimed_) renderClaimed_->UnlockDrawList();
    renderClaimed_ = nullptr;
}

void CDrawListRing::ResetAllLists() {
    std::uint32_t n;
    {
        std::lock_guard<std::mutex> hold(lock_);
        n = count_;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        CDrawList* list = lists_[i];
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (list->TryLockDrawList()) break;
            }
            std::this_thread::yield();
        }
        list->ResetDrawList();
        std::lock_guard<std::mutex> hold(lock_);
        list->UnlockDrawList();
    }
}

CDrawListRing::SBufferRecord* CDrawListRing::NextBufferRecord() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!bufferCount_) return nullptr;
    if (!currentBuffers_)
        currentBuffers_ = &buffers_[0];
    else if (bufferCount_ > 1)
        currentBuffers_ = currentBuffers_->next;
    return currentBuffers_;
}

CDrawList* CDrawListRing::writeList() {
    std::lock_guard<std::mutex> hold(lock_);
    return write_;
}

CDrawList* CDrawListRing::lastCompleted() {
    std::lock_guard<std::mutex> hold(lock_);
    return write_ ? write_->previous : nullptr;
}

}  // namespace vexa::scl
