#pragma once
// Job dispatchers for collision tests: one that runs the jobs in submission
// order when waited on and keeps what it was given, and one that runs every
// job on its own thread.
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/core/CJob.h"
#include "engine/collision/CParallelTaskList.h"

namespace collisiontest {

class OrderedDispatcher : public vexa::IJobDispatcher {
public:
    void Begin(std::uint32_t jobCount, std::uint8_t = 0) override {
        begun.push_back(jobCount);
        pending.clear();
    }
    void Submit(vexa::CJob* job) override {
        pending.push_back(job);
        if (auto* chunk = dynamic_cast<vexa::CTaskChunkJob*>(job)) chunkSizes.push_back(chunk->Count());
    }
    void Wait() override {
        for (vexa::CJob* job : pending) job->Run();
        pending.clear();
    }
    std::vector<std::uint32_t> begun;
    std::vector<std::uint32_t> chunkSizes;
    std::vector<vexa::CJob*> pending;
};

class ThreadDispatcher : public vexa::IJobDispatcher {
public:
    void Begin(std::uint32_t, std::uint8_t = 0) override { pending.clear(); }
    void Submit(vexa::CJob* job) override { pending.push_back(job); }
    void Wait() override {
        std::vector<std::thread> threads;
        for (vexa::CJob* job : pending) threads.emplace_back([job] { job->Run(); });
        for (std::thread& t : threads) t.join();
        pending.clear();
    }
    std::vector<vexa::CJob*> pending;
};

}  // namespace collisiontest
