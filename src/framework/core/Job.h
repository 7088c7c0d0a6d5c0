#pragma once
// Job system: an owner's per-frame work spread over a fixed pool of worker
// threads. Work is grouped in named sections run one after the other; the
// jobs of one section run in parallel, each worker taking the next job from a
// shared cursor. A job returns true when it is finished for good.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class CriticalSection;
}

namespace vexa {
class CThread;
}

namespace brisal {

class IJobSection;

class Job {
public:
    struct Arg {
        IJobSection* section;
        Job* job;
        uint64_t argument;
        uint32_t workerIndex;
        float timeStep;
    };
    using Function = std::function<bool(const Arg&)>;

    Job(Function function, uint64_t argument);

    uint64_t id;
    Function function;
    uint64_t argument;
    std::atomic<uint8_t> enabled{1};
    std::atomic<uint8_t> finished{0};
};

class IJobSection {
public:
    virtual ~IJobSection() = default;
    virtual uint32_t getJobCount() { return 0; }
    virtual void beginRun(bool dump) {}
    virtual void run(uint32_t workerIndex, float seconds) {}
    virtual void collectFinished() {}
    virtual void pushBack(Job* job) {}
    virtual void pushFront(Job* job) {}
    virtual void removeJob(Job* job) {}
    virtual uint32_t getOrder() { return 0; }
    virtual const char* getName() { return nullptr; }
};

class JobSection : public IJobSection {
public:
    static constexpr size_t kMaxName = 30;

    JobSection(const char* name, uint32_t order);
    ~JobSection() override;

    uint32_t getJobCount() override;
    void beginRun(bool dump) override;
    void run(uint32_t workerIndex, float seconds) override;
    void collectFinished() override;
    void pushBack(Job* job) override;
    void pushFront(Job* job) override;
    void removeJob(Job* job) override;
    uint32_t getOrder() override { return order_; }
    const char* getName() override { return name_.c_str(); }

private:
    std::string name_;
    uint32_t order_;
    std::list<Job*> jobs_;
    std::vector<Job*> runList_;
    std::list<Job*> pendingDelete_;
    size_t cursor_ = 0;
    size_t runEnd_ = 0;
    std::mutex jobsLock_;
    std::mutex cursorLock_;
    bool dumpFlag_ = false;
    bool jobsChanged_ = false;
};

class IJobManager {
public:
    virtual ~IJobManager() = default;
    virtual IJobSection* findSection(const char* name) { return nullptr; }
    virtual void addSection(IJobSection* section) {}
    virtual IJobSection* detachSection(const char* name) { return nullptr; }
    virtual void removeSection(const char* name) {}
    virtual void execute(float seconds) {}
    virtual void requestDump() {}
    virtual uint32_t getWorkerCount() { return 0; }
};

// How a job manager runs its sections: on its worker threads, or inline on
// the calling thread, every job of a section in registration order, so that
// work which must stay on the game thread (or a test) sees a fixed order.
enum class JobRunMode { kWorkers, kInline };

class JobManager : public IJobManager {
public:
    static constexpr uint32_t kDefaultWorkers = 7;

    // An inline manager starts no thread until it is switched to workers; it
    // still reports the worker count asked for, so owners register the same
    // jobs either way.
    JobManager(uint32_t workerCount, size_t stackSize, const char* namePrefix,
               JobRunMode mode = JobRunMode::kWorkers);
    ~JobManager() override;

    IJobSection* findSection(const char* name) override;
    void addSection(IJobSection* section) override;
    IJobSection* detachSection(const char* name) override;
    void removeSection(const char* name) override;
    void execute(float seconds) override;
    void requestDump() override { dumpRequested_ = 1; }
    uint32_t getWorkerCount() override;

    JobRunMode getRunMode() const { return mode_; }
    // Switching to workers starts the threads on first use.
    void setRunMode(JobRunMode mode);

    // Names of the worker threads, for diagnostics.
    std::vector<std::string> workerNames() const;

private:
    struct Worker {
        std::atomic<uint8_t> quit{0};
        uint32_t index = 0;
        float timeStep = 0;
        IJobSection* section = nullptr;
        std::atomic<int32_t> state{0};  // 0 idle, 1 running, 2 done, 3 collected
        std::unique_ptr<platform::CriticalSection> lock;
    };
    static uint32_t workerLoop(vexa::CThread* thread, void* worker);
    void startWorkers();
    void executeInline(IJobSection* section, float seconds, bool dump);

    JobRunMode mode_;
    uint32_t requestedWorkers_;
    size_t stackSize_;
    std::string namePrefix_;
    uint8_t dumpRequested_ = 0;
    std::list<IJobSection*> sections_;
    std::vector<vexa::CThread*> threads_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

// A worker count of 0 means seven. The reserved arguments are not used.
IJobManager* createJobManager(int reserved, uint32_t workerCount, size_t stackSize, const char* namePrefix,
                              bool reservedFlag, JobRunMode mode = JobRunMode::kWorkers);
IJobSection* createJobSection(const char* name, uint32_t order);

// Owner-side helper: registers jobs in sections and removes them again.
class JobHelper {
public:
    JobHelper();
    virtual ~JobHelper();

    // The name serves diagnostics only.
    Job* addJob(IJobSection* section, const char* name, Job::Function function, uint64_t argument = 0);
    void removeAllJobs();

    class Impl {
    public:
        virtual ~Impl() = default;
        std::map<IJobSection*, std::vector<Job*>> jobs;
    };

private:
    Impl* impl_;
};

}  // namespace brisal
