#include "framework/core/Job.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/CSystem.h"
#include "engine/core/CThread.h"
#include "platform/CriticalSection.h"
#include "platform/DebugOutput.h"
#include "platform/Event.h"
#include "platform/Sleep.h"

namespace brisal {

namespace {
std::atomic<uint64_t> g_jobSerial{0};
}

Job::Job(Function fn, uint64_t arg) : id(++g_jobSerial), function(std::move(fn)), argument(arg) {}

// ---- JobSection ----

JobSection::JobSection(const char* name, uint32_t order) : order_(order) {
    if (name) name_.assign(name, strnlen(name, kMaxName));
}

JobSection::~JobSection() { collectFinished(); }

uint32_t JobSection::getJobCount() {
    std::lock_guard<std::mutex> guard(jobsLock_);
    return static_cast<uint32_t>(jobs_.size());
}

void JobSection::beginRun(bool dump) {
    dumpFlag_ = dump;
    std::lock_guard<std::mutex> guard(jobsLock_);
    if (jobsChanged_) {
        runList_.assign(jobs_.begin(), jobs_.end());
        jobsChanged_ = false;
    }
    std::lock_guard<std::mutex> cursor(cursorLock_);
    cursor_ = 0;
    runEnd_ = runList_.size();
}

void JobSection::run(uint32_t workerIndex, float seconds) {
    for (;;) {
        Job* job;
        {
            std::lock_guard<std::mutex> guard(cursorLock_);
            if (cursor_ == runEnd_) return;
            job = runList_[cursor_++];
        }
        if (job->enabled.load() != 1) continue;
        if (job->function && job->function({this, job, job->argument, workerIndex, seconds}))
            job->finished = 1;
    }
}

void JobSection::collectFinished() {
    {
        std::lock_guard<std::mutex> guard(jobsLock_);
        const size_t before = jobs_.size();
        jobs_.remove_if([](Job* j) { return j->finished.load() != 0; });
        if (jobs_.size() != before) jobsChanged_ = true;
    }
    for (Job* j : pendingDelete_) delete j;
    pendingDelete_.clear();
}

void JobSection::pushBack(Job* job) {
    std::lock_guard<std::mutex> guard(jobsLock_);
    jobs_.push_back(job);
    jobsChanged_ = true;
}

void JobSection::pushFront(Job* job) {
    std::lock_guard<std::mutex> guard(jobsLock_);
    jobs_.push_front(job);
    jobsChanged_ = true;
}

void JobSection::removeJob(Job* job) {
    std::lock_guard<std::mutex> guard(jobsLock_);
    auto it = std::find(jobs_.begin(), jobs_.end(), job);
    if (it == jobs_.end()) return;
    jobs_.erase(it);
    jobsChanged_ = true;
}

// ---- JobManager ----

JobManager::JobManager(uint32_t workerCount, size_t stackSize, const char* namePrefix, JobRunMode mode)
    : mode_(mode),
      requestedWorkers_(workerCount == 0 ? kDefaultWorkers : workerCount),
      stackSize_(stackSize),
      namePrefix_(namePrefix ? namePrefix : "") {
    if (mode_ == JobRunMode::kWorkers) startWorkers();
}

void JobManager::startWorkers() {
    if (!threads_.empty()) return;
    for (uint32_t i = 0; i < requestedWorkers_; ++i) {
        auto w = std::make_unique<Worker>();
        w->index = i;
        w->lock = std::make_unique<platform::CriticalSection>();
        char name[32];
        std::snprintf(name, sizeof name, "%sJobWorker[%d]", namePrefix_.c_str(), static_cast<int>(i));
        vexa::CSystem* system = vexa::CSystem::Get();
        vexa::CThread* t = system ? system->CreateThread(&JobManager::workerLoop, w.get(),
                                                         static_cast<uint32_t>(stackSize_), 2, 0, name)
                                  : nullptr;
        if (!t) break;
        threads_.push_back(t);
        workers_.push_back(std::move(w));
    }
}

uint32_t JobManager::getWorkerCount() {
    return mode_ == JobRunMode::kInline ? requestedWorkers_ : static_cast<uint32_t>(threads_.size());
}

void JobManager::setRunMode(JobRunMode mode) {
    mode_ = mode;
    if (mode_ == JobRunMode::kWorkers) startWorkers();
}

JobManager::~JobManager() {
    for (size_t i = 0; i < threads_.size(); ++i) {
        workers_[i]->quit = 1;
        threads_[i]->Start();
        threads_[i]->Join();
        vexa::CResource::LockedRelease(threads_[i]);
    }
    threads_.clear();
    workers_.clear();
    sections_.clear();
}

std::vector<std::string> JobManager::workerNames() const {
    std::vector<std::string> names;
    for (vexa::CThread* t : threads_) names.push_back(t->GetName() ? t->GetName() : "");
    return names;
}

uint32_t JobManager::workerLoop(vexa::CThread* thread, void* arg) {
    auto* w = static_cast<Worker*>(arg);
    while (!w->quit.load()) {
        {
            std::lock_guard<platform::CriticalSection> guard(*w->lock);
            w->state = 1;
            if (w->section) w->section->run(w->index, w->timeStep);
            w->state = 2;
        }
        thread->GetStartEvent()->wait(platform::Event::kInfinite);
    }
    return 0;
}

IJobSection* JobManager::findSection(const char* name) {
    if (!name) return nullptr;
    for (IJobSection* s : sections_) {
        const char* n = s->getName();
        if (n && std::strcmp(n, name) == 0) return s;
    }
    return nullptr;
}

void JobManager::addSection(IJobSection* section) {
    if (!section) return;
    sections_.push_back(section);
    // Stable: equal orders keep their insertion order.
    sections_.sort([](IJobSection* a, IJobSection* b) { return a->getOrder() < b->getOrder(); });
}

IJobSection* JobManager::detachSection(const char* name) {
    IJobSection* s = findSection(name);
    if (s) sections_.remove(s);
    return s;
}

void JobManager::removeSection(const char* name) { delete detachSection(name); }

void JobManager::executeInline(IJobSection* section, float seconds, bool dump) {
    if (section->getJobCount() == 0) return;
    section->beginRun(dump);
    // One pass of the section's cursor claims every job in its order.
    section->run(0, seconds);
    section->collectFinished();
}

void JobManager::execute(float seconds) {
    const bool dump = dumpRequested_ != 0;
    if (dump) platform::debugOutput("------------ Job dump begin ------------\n");
    for (IJobSection* section : sections_) {
        if (mode_ == JobRunMode::kInline) {
            executeInline(section, seconds, dump);
            continue;
        }
        for (auto& w : workers_) {
            w->timeStep = seconds;
            w->section = section;
            w->state = 0;
        }
        const uint32_t n = section->getJobCount();
        if (n == 0) continue;
        section->beginRun(dump);
        const size_t woken = std::min<size_t>(n, threads_.size());
        for (size_t i = 0; i < woken; ++i) threads_[i]->Start();
        size_t collected = 0;
        while (collected < woken) {
            for (size_t i = 0; i < woken; ++i) {
                Worker& w = *workers_[i];
                const int32_t st = w.state.load();
                if (st != 1 && st != 2) continue;
                // The worker holds its lock while it runs: entering it means
                // the worker has left the section's run.
                std::lock_guard<platform::CriticalSection> guard(*w.lock);
                w.state = 3;
                ++collected;
            }
            if (collected < woken) platform::sleepMs(0);
        }
        section->collectFinished();
    }
    if (dump) platform::debugOutput("------------ Job dump end ------------\n");
    dumpRequested_ = 0;
}

IJobManager* createJobManager(int, uint32_t workerCount, size_t stackSize, const char* namePrefix, bool,
                              JobRunMode mode) {
    return new JobManager(workerCount, stackSize, namePrefix, mode);
}

IJobSection* createJobSection(const char* name, uint32_t order) { return new JobSection(name, order); }

// ---- JobHelper ----

JobHelper::JobHelper() : impl_(new Impl) {}

JobHelper::~JobHelper() { delete impl_; }

Job* JobHelper::addJob(IJobSection* section, const char*, Job::Function function, uint64_t argument) {
    if (!section) return nullptr;
    Job* job = new Job(std::move(function), argument);
    impl_->jobs[section].push_back(job);
    section->pushBack(job);
    return job;
}

void JobHelper::removeAllJobs() {
    for (auto& [section, jobs] : impl_->jobs) {
        for (Job* job : jobs) {
            section->removeJob(job);
            delete job;
        }
    }
    impl_->jobs.clear();
}

}  // namespace brisal
