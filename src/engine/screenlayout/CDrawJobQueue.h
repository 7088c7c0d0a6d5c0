#pragma once
// Carries draw jobs from the threads that make them to the layout renderer
// that runs them and back to the recording side that destroys them:
// `incoming` (producers, under the lock), `pending` (sorted at each frame
// end, run by the renderer) and `done` (finished jobs, destroyed when the
// next draw list opens). `pending` and `done` belong to whoever set their
// claim flag.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/core/CResource.h"
#include "engine/screenlayout/CStack.h"

namespace vexa {
class IMemoryAllocator;
}

namespace vexa::scl {

class CDrawJob;
class CDrawList;
class IDrawJobContext;

using DrawJobList = CQueue<CDrawJob*>;

// A finished job with the draw list it ran for.
struct SFinishedDrawJob {
    CDrawList* list;
    CDrawJob* job;
};

class CDrawJobQueue : public CResource {
public:
    static constexpr std::uint32_t kDefaultCapacity = 512;
    static constexpr std::uint32_t kGroupCount = 6;

    static CDrawJobQueue* CreateDrawJobQueue(IMemoryAllocator* allocator, CHeap* heap);
    ~CDrawJobQueue() override;
    void Destroy() override;
    bool InitDrawJobQueue(CHeap* heap, std::uint32_t incomingCapacity, std::uint32_t pendingCapacity);
    void ShutdownDrawJobQueue();

    // Any thread. False when `incoming` could not grow: the job is then
    // destroyed.
    bool Submit(CDrawJob* job);
    // Frame end: incoming jobs move to `pending` up to its capacity, then
    // `pending` is sorted by priority, highest first.
    void SortPendingJobs();
    DrawJobList* ClaimPending();
    void ReleasePending();
    DrawJobList* ClaimDone();
    void ReleaseDone();
    void DiscardPendingGroup(std::uint32_t group);
    void DiscardAllPending();
    void DiscardIncomingGroup(std::uint32_t group);
    void DiscardAllIncoming();
    // Destroys every job in `done` unless it is claimed elsewhere.
    void FlushDoneJobs();

    std::uint32_t incomingCount();
    std::uint32_t pendingCount() const { return pending_.GetCount(); }
    std::uint32_t doneCount() const { return done_.GetCount(); }
    std::uint32_t pendingCapacity() const { return pendingCapacity_; }
    DrawJobList& pending() { return pending_; }

private:
    explicit CDrawJobQueue(IMemoryAllocator* allocator) : allocator_(allocator) {}
    static void DiscardGroup(DrawJobList& list, std::uint32_t group, bool all);
    static void DestroyAll(DrawJobList& list);
    static void SortRange(DrawJobList& list, std::int64_t l, std::int64_t r);

    IMemoryAllocator* allocator_ = nullptr;
    CHeap* heap_ = nullptr;
    std::atomic<std::uint32_t> pendingBusy_{0};
    std::atomic<std::uint32_t> doneBusy_{0};
    std::mutex lock_;
    std::uint32_t pendingCapacity_ = 0;
    DrawJobList incoming_;
    DrawJobList pending_;
    DrawJobList done_;
};

// The renderer's job runner: visits every pending job once, at the front;
// jobs for another renderer and jobs that ask to run again go to the end,
// finished ones to `finished` with the draw list.
void RunPendingJobs(DrawJobList& pending, IDrawJobContext& context, std::uint32_t rendererId, CDrawList* list,
                    CQueue<SFinishedDrawJob>& finished);
// Moves the finished jobs into `done` when it can be claimed.
void ReturnFinishedJobs(CQueue<SFinishedDrawJob>& finished, CDrawJobQueue& queue);

}  // namespace vexa::scl
