#pragma once
// A batch of independent work items of one size, each with its own function:
// appended from any thread, then run serially, as an OpenMP loop or as chunk
// jobs on a caller's dispatcher, and read back in order. Items live in one
// block (items, then the function pointers) and are copied in; they have no
// destructor.
#include <atomic>
#include <cstdint>

#include "engine/core/CJob.h"

namespace vexa {

class IMemoryAllocator;

using TaskFunction = void (*)(void* item);

struct S_CE_TASK_DESC {
    const void* item;
    TaskFunction function;
    std::uint32_t user[2];
    std::uint64_t initialCapacity;
    std::uint64_t growth;
};

// A consecutive run of a list's items.
class CTaskChunkJob : public CJob {
public:
    void Set(unsigned char* firstItem, TaskFunction* firstFunction, std::uint32_t count, std::uint32_t itemSize);
    void Run() override;
    std::uint32_t Count() const { return count_; }

private:
    std::uint32_t count_ = 0;
    unsigned char* items_ = nullptr;
    std::uint32_t itemSize_ = 0;
    TaskFunction* functions_ = nullptr;
};

class CParallelTaskList {
public:
    static constexpr std::uint32_t kMaxJobs = 12;

    CParallelTaskList() = default;
    ~CParallelTaskList() { Release(); }
    CParallelTaskList(const CParallelTaskList&) = delete;
    CParallelTaskList& operator=(const CParallelTaskList&) = delete;

    bool Initialize(IMemoryAllocator* storage, IMemoryAllocator* jobRecords);
    void SetItemSize(std::uint64_t bytes) { itemSize_ = bytes; }
    std::uint64_t GetItemSize() const { return itemSize_; }

    // False (nothing added) when the list cannot grow or the item has no
    // function.
    bool Add(const S_CE_TASK_DESC& desc, float growthFactor = 1.0f);
    void RunSerial();
    // An OpenMP loop when the engine is built with it; the calling thread
    // otherwise.
    bool RunParallel();
    // At most 12 contiguous chunk jobs; false (finished count left at 0)
    // when the job records cannot be allocated.
    bool RunOnDispatcher(IJobDispatcher& dispatcher);
    // The next finished item, or null before a run and after the last one.
    void* NextResult();
    bool Rewind();
    // Element count 0 under the list lock; storage is kept.
    void Clear();
    void Release();

    std::uint64_t Count() const { return count_.load(std::memory_order_acquire); }
    std::uint64_t Finished() const { return finished_.load(std::memory_order_acquire); }
    bool IsFinished() const { return Finished() >= Count(); }
    std::uint64_t Capacity() const { return capacity_; }
    std::uint32_t ThreadCount() const { return threads_; }
    void* Item(std::uint64_t i) const { return items_ + i * itemSize_; }
    TaskFunction Function(std::uint64_t i) const { return functions_[i]; }

private:
    bool Reserve(std::uint64_t requested, std::uint64_t step);

    std::atomic<std::uint64_t> count_{0};
    std::atomic<std::uint64_t> finished_{0};
    std::uint64_t cursor_ = 0;
    std::uint64_t itemSize_ = 0;
    std::uint64_t capacity_ = 0;
    std::uint32_t threads_ = 1;
    TaskFunction* functions_ = nullptr;
    unsigned char* items_ = nullptr;
    IMemoryAllocator* storage_ = nullptr;
    IMemoryAllocator* jobRecords_ = nullptr;
    std::atomic<std::uint32_t> lock_{0};
};

}  // namespace vexa
