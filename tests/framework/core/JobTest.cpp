#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "framework/core/HeapMgrFixture.h"
#include "framework/core/Job.h"
#include "platform/DebugOutput.h"

namespace {

TEST(JobSystem, ZeroWorkersMeansSevenNamedByPrefix) {
    heapmgrtest::EngineSystem engine;
    auto* m = static_cast<brisal::JobManager*>(brisal::createJobManager(0, 0, 0x20000, "QVField_", false));
    EXPECT_EQ(m->getWorkerCount(), 7u);
    const auto names = m->workerNames();
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names.front(), "QVField_JobWorker[0]");
    EXPECT_EQ(names.back(), "QVField_JobWorker[6]");
    delete m;
}

TEST(JobSystem, EachJobRunsOnceOnAtMostAsManyWorkersAsJobs) {
    heapmgrtest::EngineSystem engine;
    brisal::IJobManager* m = brisal::createJobManager(0, 7, 0x10000, "", false);
    brisal::IJobSection* s = brisal::createJobSection("Btl_Chara", 0x70);
    m->addSection(s);
    brisal::JobHelper helper;
    std::atomic<int> runs[3] = {};
    std::mutex mutex;
    std::set<uint32_t> workers;
    for (uint64_t i = 0; i < 3; ++i) {
        helper.addJob(
            s, "job",
            [&](const brisal::Job::Arg& a) {
                runs[a.argument]++;
                EXPECT_FLOAT_EQ(a.timeStep, 0.25f);
                EXPECT_EQ(a.section, s);
                std::lock_guard<std::mutex> g(mutex);
                workers.insert(a.workerIndex);
                return false;
            },
            i);
    }
    m->execute(0.25f);
    m->execute(0.25f);
    for (auto& r : runs) EXPECT_EQ(r.load(), 2);
    for (uint32_t w : workers) EXPECT_LT(w, 3u);  // only the first three workers woke
    helper.removeAllJobs();
    EXPECT_EQ(s->getJobCount(), 0u);
    m->removeSection("Btl_Chara");
    EXPECT_EQ(m->findSection("Btl_Chara"), nullptr);
    delete m;
}

TEST(JobSystem, FinishedAndDisabledJobsAndSectionOrder) {
    heapmgrtest::EngineSystem engine;
    brisal::IJobManager* m = brisal::createJobManager(0, 2, 0, "", false);
    std::vector<std::string> order;
    std::mutex mutex;
    brisal::IJobSection* late = brisal::createJobSection("FMWorld_PostAnimate", 0x50);
    brisal::IJobSection* early = brisal::createJobSection("FMWorld_Animate", 0x40);
    brisal::IJobSection* sameOrder = brisal::createJobSection("Second_0x50", 0x50);
    m->addSection(late);
    m->addSection(early);
    m->addSection(sameOrder);
    brisal::JobHelper helper;
    int onceRuns = 0;
    auto log = [&](const char* what) {
        std::lock_guard<std::mutex> g(mutex);
        order.push_back(what);
    };
    helper.addJob(early, "once", [&](const brisal::Job::Arg&) {
        ++onceRuns;
        log("early");
        return true;
    });
    brisal::Job* off = helper.addJob(late, "off", [&](const brisal::Job::Arg&) {
        log("off");
        return false;
    });
    off->enabled = 0;
    helper.addJob(late, "late", [&](const brisal::Job::Arg&) {
        log("late");
        return false;
    });
    helper.addJob(sameOrder, "same", [&](const brisal::Job::Arg&) {
        log("same");
        return false;
    });
    m->execute(0.f);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "same"}));
    EXPECT_EQ(early->getJobCount(), 0u);
    m->execute(0.f);
    EXPECT_EQ(onceRuns, 1);
    EXPECT_EQ(m->findSection(nullptr), nullptr);
    EXPECT_EQ(m->detachSection("nope"), nullptr);
    helper.removeAllJobs();
    m->removeSection("FMWorld_Animate");
    m->removeSection("FMWorld_PostAnimate");
    m->removeSection("Second_0x50");
    delete m;
}

TEST(JobSystem, JobAddedDuringExecuteRunsNextTime) {
    heapmgrtest::EngineSystem engine;
    brisal::IJobManager* m = brisal::createJobManager(0, 3, 0, "", false);
    // B runs before A, so a job that A's run adds to B waits for the next
    // execute.
    brisal::IJobSection* a = brisal::createJobSection("A", 2);
    brisal::IJobSection* b = brisal::createJobSection("B", 1);
    m->addSection(a);
    m->addSection(b);
    brisal::JobHelper helper;
    std::atomic<int> bRuns{0};
    bool added = false;
    helper.addJob(a, "adder", [&](const brisal::Job::Arg&) {
        if (!added) {
            added = true;
            helper.addJob(b, "b", [&](const brisal::Job::Arg&) {
                ++bRuns;
                return false;
            });
        }
        return false;
    });
    helper.addJob(b, "existing", [&](const brisal::Job::Arg&) { return false; });
    m->execute(0.f);
    EXPECT_EQ(bRuns.load(), 0);
    m->execute(0.f);
    EXPECT_EQ(bRuns.load(), 1);
    helper.removeAllJobs();
    m->removeSection("A");
    m->removeSection("B");
    delete m;
}

TEST(JobSystem, DumpRequestPrintsTwoLinesOnce) {
    heapmgrtest::EngineSystem engine;
    platform::DebugCapture capture;
    brisal::IJobManager* m = brisal::createJobManager(0, 1, 0, "", false);
    m->requestDump();
    m->execute(0.f);
    m->execute(0.f);
    EXPECT_EQ(capture.text(),
              "------------ Job dump begin ------------\n------------ Job dump end ------------\n");
    delete m;
}

}  // namespace

namespace {

// Inline runs keep registration order on the calling thread; switching the
// same manager to workers gives the same totals and finish handling.
TEST(JobSystem, InlineModeRunsJobsInOrderOnTheCallerThenWorkersAgree) {
    heapmgrtest::EngineSystem engine;
    auto* m = static_cast<brisal::JobManager*>(
        brisal::createJobManager(0, 0, 0x10000, "", false, brisal::JobRunMode::kInline));
    EXPECT_EQ(m->getWorkerCount(), 7u);
    EXPECT_TRUE(m->workerNames().empty());
    brisal::IJobSection* s = brisal::createJobSection("Btl_Chara", 0x70);
    m->addSection(s);
    brisal::JobHelper helper;
    std::mutex mutex;
    std::vector<uint64_t> order;
    std::set<std::thread::id> threads;
    int finishing = 0;
    for (uint64_t i = 0; i < 5; ++i)
        helper.addJob(
            s, "job",
            [&](const brisal::Job::Arg& a) {
                std::lock_guard<std::mutex> g(mutex);
                order.push_back(a.argument);
                threads.insert(std::this_thread::get_id());
                // Job 2 finishes on its second run.
                return a.argument == 2 && ++finishing == 2;
            },
            i);
    m->execute(0.1f);
    m->execute(0.1f);
    m->execute(0.1f);
    EXPECT_EQ(order, (std::vector<uint64_t>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 3, 4}));
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
    EXPECT_EQ(s->getJobCount(), 4u);

    m->setRunMode(brisal::JobRunMode::kWorkers);
    EXPECT_EQ(m->workerNames().size(), 7u);
    order.clear();
    m->execute(0.1f);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<uint64_t>{0, 1, 3, 4}));
    helper.removeAllJobs();
    m->removeSection("Btl_Chara");
    delete m;
}

}  // namespace
