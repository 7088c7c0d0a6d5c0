#include "engine/screenlayout/CDrawJobQueue.h"

#include <new>
#include <thread>

#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CDrawJob.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kDrawJobQueueAllocInfo{kLayoutAllocTag, 0, nullptr};

bool drawJobQueueClaim(std::atomic<std::uint32_t>& flag) {
    std::uint32_t expected = 0;
    return flag.compare_exchange_strong(expected, 1);
}
void drawJobQueueRelease(std::atomic<std::uint32_t>& flag) {
    std::uint32_t expected = 1;
    flag.compare_exchange_strong(expected, 0);
}
void drawJobQueueClaimWaiting(std::atomic<std::uint32_t>& flag) {
    while (!drawJobQueueClaim(flag)) std::this_thread::yield();
}
// 0 equal, 1 a higher, 2 a lower.
int drawJobQueueCompare(std::uint32_t a, std::uint32_t b) { return a == b ? 0 : a > b ? 1 : 2; }
}  // namespace

CDrawJobQueue* CDrawJobQueue::CreateDrawJobQueue(IMemoryAllocator* allocator, CHeap* heap) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(CDrawJobQueue), &kDrawJobQueueAllocInfo);
    if (!memory) return nullptr;
    auto* queue = new (memory) CDrawJobQueue(allocator);
    queue->InitDrawJobQueue(heap, kDefaultCapacity, kDefaultCapacity);
    return queue;
}

CDrawJobQueue::~CDrawJobQueue() { ShutdownDrawJobQueue(); }

void CDrawJobQueue::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CDrawJobQueue();
    if (from) from->Free(this);
}

bool CDrawJobQueue::InitDrawJobQueue(CHeap* heap, std::uint32_t incomingCapacity,
                                     std::uint32_t pendingCapacity) {
    if (heap) heap->AddRef();
    if (heap_) heap_->Release();
    heap_ = heap;
    incoming_.SetHeap(heap);
    pending_.SetHeap(heap);
    done_.SetHeap(heap);
    incoming_.Reserve(incomingCapacity);
    pending_.Reserve(pendingCapacity);
    done_.Reserve((std::uint64_t(incomingCapacity) + pendingCapacity) / 2);
    pendingCapacity_ = pendingCapacity;
    return true;
}

void CDrawJobQueue::DestroyAll(DrawJobList& list) {
    for (std::uint32_t i = 0; i < list.GetCount(); ++i)
        if (CDrawJob* job = *list.At(i)) job->Destroy();
    list.Clear();
    list.Release();
}

void CDrawJobQueue::ShutdownDrawJobQueue() {
    if (!allocator_ || !heap_) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        DestroyAll(incoming_);
    }
    if (drawJobQueueClaim(pendingBusy_)) {
        DestroyAll(pending_);
        drawJobQueueRelease(pendingBusy_);
    }
    if (drawJobQueueClaim(doneBusy_)) {
        DestroyAll(done_);
        drawJobQueueRelease(doneBusy_);
    }
    incoming_.SetHeap(nullptr);
    pending_.SetHeap(nullptr);
    done_.SetHeap(nullptr);
    heap_->Release();
    heap_ = nullptr;
    allocator_ = nullptr;
}

bool CDrawJobQueue::Submit(CDrawJob* job) {
    if (!job) return false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (incoming_.Push(job)) return true;
    }
    // No room could be made: the job is not kept anywhere, so it goes now.
    job->Destroy();
    return false;
}

std::uint32_t CDrawJobQueue::incomingCount() {
    std::lock_guard<std::mutex> hold(lock_);
    return incoming_.GetCount();
}

void CDrawJobQueue::SortRange(DrawJobList& list, std::int64_t l, std::int64_t r) {
    if (l >= r) return;
    auto prio = [&](std::int64_t i) { return (*list.At(std::uint32_t(i)))->GetPriority(); };
    std::int64_t k = l + 1;
    while (k <= r && drawJobQueueCompare(prio(k), prio(l)) == 0) ++k;
    if (k > r) return;  // every job of the range compares equal
    const std::uint32_t pivot = drawJobQueueCompare(prio(l), prio(k)) == 1 ? prio(l) : prio(k);
    std::int64_t i = l, j = r;
    while (i <= j) {
        while (drawJobQueueCompare(prio(i), pivot) == 1) ++i;
        while (drawJobQueueCompare(prio(j), pivot) == 2) --j;
        if (i > j) break;
        list.Swap(std::uint32_t(i), std::uint32_t(j));
        ++i;
        --j;
    }
    SortRange(list, l, j);
    SortRange(list, i, r);
}

void CDrawJobQueue::SortPendingJobs() {
    if (!drawJobQueueClaim(pendingBusy_)) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        const std::uint32_t n = incoming_.GetCount();
        for (std::uint32_t k = 0; k < n && pending_.GetCount() < pendingCapacity_; ++k) {
            CDrawJob* job = nullptr;
            incoming_.Take(job);
            pending_.Push(job);
        }
    }
    SortRange(pending_, 0, std::int64_t(pending_.GetCount()) - 1);
    drawJobQueueRelease(pendingBusy_);
}

DrawJobList* CDrawJobQueue::ClaimPending() { return drawJobQueueClaim(pendingBusy_) ? &pending_ : nullptr; }
void CDrawJobQueue::ReleasePending() { drawJobQueueRelease(pendingBusy_); }
DrawJobList* CDrawJobQueue::ClaimDone() { return drawJobQueueClaim(doneBusy_) ? &done_ : nullptr; }
void CDrawJobQueue::ReleaseDone() { drawJobQueueRelease(doneBusy_); }

void CDrawJobQueue::DiscardGroup(DrawJobList& list, std::uint32_t group, bool all) {
    const std::uint32_t n = list.GetCount();
    for (std::uint32_t k = 0; k < n; ++k) {
        CDrawJob* job = nullptr;
        list.Take(job);
        if (job && (all || job->GetGroup() == group))
            job->Destroy();
        else
            list.Push(job);
    }
}

void CDrawJobQueue::DiscardPendingGroup(std::uint32_t group) {
    drawJobQueueClaimWaiting(pendingBusy_);
    DiscardGroup(pending_, group, false);
    drawJobQueueRelease(pendingBusy_);
}

void CDrawJobQueue::DiscardAllPending() {
    drawJobQueueClaimWaiting(pendingBusy_);
    DiscardGroup(pending_, 0, true);
    drawJobQueueRelease(pendingBusy_);
}

void CDrawJobQueue::DiscardIncomingGroup(std::uint32_t group) {
    std::lock_guard<std::mutex> hold(lock_);
    DiscardGroup(incoming_, group, false);
}

void CDrawJobQueue::DiscardAllIncoming() {
    std::lock_guard<std::mutex> hold(lock_);
    DiscardGroup(incoming_, 0, true);
}

void CDrawJobQueue::FlushDoneJobs() {
    if (!drawJobQueueClaim(doneBusy_)) return;
    CDrawJob* job = nullptr;
    while (!done_.IsEmpty()) {
        done_.Take(job);
        if (job) job->Destroy();
    }
    drawJobQueueRelease(doneBusy_);
}

void RunPendingJobs(DrawJobList& pending, IDrawJobContext& context, std::uint32_t rendererId, CDrawList* list,
                    CQueue<SFinishedDrawJob>& finished) {
    const std::uint32_t n = pending.GetCount();
    for (std::uint32_t k = 0; k < n; ++k) {
        CDrawJob* job = nullptr;
        pending.Take(job);
        if (!job) continue;
        const std::uint32_t target = job->GetTargetRenderer();
        if (target != kAnyRenderer && target != rendererId) {
            pending.Push(job);
            continue;
        }
        if (job->Run(context) == kJobRunAgain)
            pending.Push(job);
        else
            finished.Push(SFinishedDrawJob{list, job});
    }
}

void ReturnFinishedJobs(CQueue<SFinishedDrawJob>& finished, CDrawJobQueue& queue) {
    if (finished.IsEmpty()) return;
    DrawJobList* done = queue.ClaimDone();
    if (!done) return;
    SFinishedDrawJob record{};
    while (!finished.IsEmpty()) {
        finished.Take(record);
        done->Push(record.job);
    }
    queue.ReleaseDone();
}

}  // namespace vexa::scl
