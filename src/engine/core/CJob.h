#pragma once
// Work handed to a caller's job dispatcher: a job record runs once, on
// whatever thread the dispatcher picks; Wait returns when every job
// submitted since Begin has run. The engine brings only the inline
// dispatcher, which runs the jobs in submission order on the waiting thread.
#include <cstdint>
#include <vector>

namespace vexa {

class CJob {
public:
    virtual ~CJob() = default;
    virtual void Run() = 0;
};

class IJobDispatcher {
public:
    virtual ~IJobDispatcher() = default;
    virtual void Begin(std::uint32_t jobCount, std::uint8_t flag = 0) = 0;
    virtual void Submit(CJob* job) = 0;
    virtual void Wait() = 0;
};

class CInlineJobDispatcher : public IJobDispatcher {
public:
    void Begin(std::uint32_t jobCount, std::uint8_t = 0) override {
        pending_.clear();
        pending_.reserve(jobCount);
    }
    void Submit(CJob* job) override {
        if (job) pending_.push_back(job);
    }
    void Wait() override {
        for (CJob* job : pending_) job->Run();
        pending_.clear();
    }

private:
    std::vector<CJob*> pending_;
};

}  // namespace vexa
