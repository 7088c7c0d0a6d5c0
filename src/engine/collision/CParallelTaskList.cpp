#include "engine/collision/CParallelTaskList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "engine/collision/SpinWord.h"
#include "engine/core/IMemoryAllocator.h"

#if defined(_OPENMP)
#include <omp.h>
#endif

namespace vexa {

namespace {
constexpr std::uint16_t kTaskListAllocTag = 17;

std::uint32_t ProcessorCount() {
#if defined(_OPENMP)
    return static_cast<std::uint32_t>(omp_get_num_procs());
#else
    const unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
#endif
}
}  // namespace

void CTaskChunkJob::Set(unsigned char* firstItem, TaskFunction* firstFunction, std::uint32_t count,
                        std::uint32_t itemSize) {
    items_ = firstItem;
    functions_ = firstFunction;
    count_ = count;
    itemSize_ = itemSize;
}

void CTaskChunkJob::Run() {
    for (std::uint32_t i = 0; i < count_; ++i) functions_[i](items_ + static_cast<std::uint64_t>(i) * itemSize_);
}

bool CParallelTaskList::Initialize(IMemoryAllocator* storage, IMemoryAllocator* jobRecords) {
    storage_ = storage;
    jobRecords_ = jobRecords;
    threads_ = ProcessorCount();
    return true;
}

bool CParallelTaskList::Reserve(std::uint64_t requested, std::uint64_t step) {
    if (!storage_ || itemSize_ == 0) return false;
    const std::uint64_t count = count_.load(std::memory_order_relaxed);
    std::uint64_t capacity = capacity_ ? capacity_ : std::max(requested, step);
    if (step == 0 && capacity <= count) step = std::max<std::uint64_t>(capacity, 1);
    while (capacity < count + 1) capacity += step;
    const std::uint64_t itemBytes = (capacity * itemSize_ + 15) & ~15ull;
    const AllocInfo info{kTaskListAllocTag, 0, nullptr};
    auto* block = static_cast<unsigned char*>(
        storage_->Align(itemBytes + capacity * sizeof(TaskFunction), 16, &info));
    if (!block) return false;
    auto* functions = reinterpret_cast<TaskFunction*>(block + itemBytes);
    if (items_) {
        std::memcpy(block, items_, capacity_ * itemSize_);
        std::memcpy(functions, functions_, capacity_ * sizeof(TaskFunction));
        storage_->Free(items_);
    }
    items_ = block;
    functions_ = functions;
    capacity_ = capacity;
    return true;
}

bool CParallelTaskList::Add(const S_CE_TASK_DESC& desc, float growthFactor) {
    if (!desc.function || !desc.item) return false;
    SpinWordGuard guard(lock_);
    const std::uint64_t count = count_.load(std::memory_order_relaxed);
    if (count >= capacity_) {
        const auto requested = static_cast<std::uint64_t>(static_cast<float>(desc.initialCapacity) * growthFactor);
        if (!Reserve(requested, desc.growth)) return false;
    }
    std::memcpy(items_ + count * itemSize_, desc.item, itemSize_);
    functions_[count] = desc.function;
    count_.store(count + 1, std::memory_order_release);
    return true;
}

void CParallelTaskList::RunSerial() {
    finished_.store(0, std::memory_order_release);
    if (!functions_) return;
    const std::uint64_t count = Count();
    for (std::uint64_t i = 0; i < count; ++i) functions_[i](items_ + i * itemSize_);
    finished_.store(count, std::memory_order_release);
}

bool CParallelTaskList::RunParallel() {
    SpinWordGuard guard(lock_);
    finished_.store(0, std::memory_order_release);
    const auto count = static_cast<std::int64_t>(Count());
#if defined(_OPENMP)
    omp_set_num_threads(static_cast<int>(threads_));
    unsigned char* items = items_;
    TaskFunction* functions = functions_;
    const std::uint64_t size = itemSize_;
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t i = 0; i < count; ++i) functions[i](items + static_cast<std::uint64_t>(i) * size);
#else
    for (std::int64_t i = 0; i < count; ++i) functions_[i](items_ + static_cast<std::uint64_t>(i) * itemSize_);
#endif
    finished_.store(static_cast<std::uint64_t>(count), std::memory_order_release);
    return true;
}

bool CParallelTaskList::RunOnDispatcher(IJobDispatcher& dispatcher) {
    SpinWordGuard guard(lock_);
    finished_.store(0, std::memory_order_release);
    if (!functions_) return true;
    const std::uint64_t count = Count();
    const auto jobs = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, kMaxJobs));
    if (jobs == 0) return true;
    const std::uint64_t chunk = (count + kMaxJobs - 1) / kMaxJobs;
    IMemoryAllocator* allocator = jobRecords_ ? jobRecords_ : storage_;
    const AllocInfo info{kTaskListAllocTag, 0, nullptr};
    void* memory = allocator ? allocator->Align(jobs * sizeof(CTaskChunkJob), 16, &info) : nullptr;
    if (!memory) return false;
    auto* records = static_cast<CTaskChunkJob*>(memory);
    dispatcher.Begin(jobs);
    for (std::uint32_t k = 0; k < jobs; ++k) {
        const std::uint64_t first = std::min(count, k * chunk);
        const std::uint64_t last = std::min(count, first + chunk);
        CTaskChunkJob* job = new (&records[k]) CTaskChunkJob();
        job->Set(items_ + first * itemSize_, functions_ + first, static_cast<std::uint32_t>(last - first),
                 static_cast<std::uint32_t>(itemSize_));
        dispatcher.Submit(job);
    }
    dispatcher.Wait();
    finished_.store(count, std::memory_order_release);
    for (std::uint32_t k = 0; k < jobs; ++k) records[k].~CTaskChunkJob();
    allocator->Free(memory);
    return true;
}

void* CParallelTaskList::NextResult() {
    if (Finished() < Count()) return nullptr;
    SpinWordGuard guard(lock_);
    if (cursor_ >= Count()) return nullptr;
    return items_ + (cursor_++) * itemSize_;
}

bool CParallelTaskList::Rewind() {
    SpinWordGuard guard(lock_);
    cursor_ = 0;
    return true;
}

void CParallelTaskList::Clear() {
    SpinWordGuard guard(lock_);
    count_.store(0, std::memory_order_release);
    finished_.store(0, std::memory_order_release);
    cursor_ = 0;
}

void CParallelTaskList::Release() {
    if (items_ && storage_) storage_->Free(items_);
    items_ = nullptr;
    functions_ = nullptr;
    capacity_ = 0;
    count_.store(0);
    finished_.store(0);
    cursor_ = 0;
}

}  // namespace vexa
