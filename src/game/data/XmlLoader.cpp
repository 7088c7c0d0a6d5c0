#include "game/data/XmlLoader.h"

#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/CSystem.h"
#include "engine/core/CThread.h"
#include "engine/core/DebugPrint.h"
#include "framework/core/QVFramework.h"
#include "framework/core/QVSpinLock.h"
#include "framework/core/QVThread.h"
#include "platform/Sleep.h"

namespace {

constexpr std::uint32_t kParseThreadStack = 0x100000;
constexpr int kParseThreadPriorityStep = 2;  // below normal

// ---- parse queue

struct ParseQueue {
    std::deque<XmlLoader::parseArg::base*>* jobs = nullptr;
    std::atomic<std::size_t> count{0};
    std::atomic<std::uint8_t> quit{0};
    vexa::CThread* thread = nullptr;
    brisal::QVSpinLock lock{-1};
    std::atomic<std::uint32_t> failures{0};
    const void* running = nullptr;  // owner of the job being parsed, under `lock`
    XmlLoader::ParseMode mode = XmlLoader::ParseMode::kThread;
};

ParseQueue g_queue;

bool runJob(XmlLoader::parseArg::base* job) {
    auto* target = static_cast<XmlLoader::parseArg::base*>(job);
    bool ok = false;
    try {
        ok = target->parse();
    } catch (const std::bad_alloc&) {
        // A table that asks for more memory than there is fails to load; the
        // parse thread and the jobs behind it go on.
        vexa::DebugPrint("XmlLoader :: queued parse ran out of memory\n");
    }
    delete job;
    if (!ok) {
        g_queue.failures.fetch_add(1);
        vexa::DebugPrint("XmlLoader :: queued parse failed\n");
    }
    return ok;
}

thread_local bool t_onParseThread = false;

// The popped job counts as running until finishJob, so a waiter never sees
// its owner as idle between the pop and the parse.
XmlLoader::parseArg::base* popJob() {
    std::lock_guard<brisal::QVSpinLock> guard(g_queue.lock);
    if (!g_queue.jobs || g_queue.jobs->empty()) return nullptr;
    XmlLoader::parseArg::base* job = g_queue.jobs->front();
    g_queue.jobs->pop_front();
    g_queue.count.fetch_sub(1);
    g_queue.running = job->owner();
    return job;
}

void finishJob() {
    std::lock_guard<brisal::QVSpinLock> guard(g_queue.lock);
    g_queue.running = nullptr;
}

bool isOwnerBusy(const void* owner) {
    std::lock_guard<brisal::QVSpinLock> guard(g_queue.lock);
    if (g_queue.running == owner) return true;
    if (!g_queue.jobs) return false;
    for (const XmlLoader::parseArg::base* job : *g_queue.jobs)
        if (job->owner() == owner) return true;
    return false;
}

// ---- boot and reload lists

struct StepEntry {
    XmlLoader::StepFunc load = nullptr;
    XmlLoader::StepFunc reload = nullptr;
};

bool emptyStep() { return true; }

std::array<StepEntry, XmlLoader::kBootStepCount> g_steps;
std::array<XmlLoader::ReleaseFunc, XmlLoader::kReleaseCount> g_releases{};
std::mutex g_registryLock;

bool frameworkQuitRequested() {
    brisal::QVFramework* fw = brisal::QVFramework::instance();
    return fw && fw->endRequested.load() != 0;
}

std::atomic<XmlLoader::QuitCheck> g_quitCheck{&frameworkQuitRequested};

bool quitRequested() { return g_quitCheck.load()(); }

void installBuiltInSteps() { g_steps[XmlLoader::kStepEmpty32] = {&emptyStep, &emptyStep}; }

struct BuiltIns {
    BuiltIns() { installBuiltInSteps(); }
} g_builtIns;

constexpr std::array<const char*, XmlLoader::kBootStepCount> kStepNames = {
    "ShaderParam",
    "FieldShadowParam",
    "UnderWaterParamXml",
    "CharaXml",
    "QVCurveData",
    "ItemXml",
    "SystemMessageXml",
    "DeliveryXml",
    "ShopXml",
    "FriendXml",
    "FMDataNpcXml",
    "FMDataEnemyXml",
    "QuestXml",
    "BonusXml",
    "AchievementXml",
    "SystemDataList",
    "FMDataMapControlXml",
    "FMDataMarqueeXml",
    "MixXml",
    "FMSkyDefaultXml",
    "FMSkyWeatherXml",
    "FieldVisualEffect",
    "TextDataXml",
    "BtlXml",
    "PartyXml",
    "EnemyXml",
    "SkillXml",
    "TobsActionTable",
    "TobsSoundXmlLoader",
    "TobsEffectXmlLoader",
    "QornXml",
    "SummaryXml",
    "Empty",
    "BtlVoiceXml",
    "EventShadowParam",
    "FieldSoundXml",
    "MapMarkerXml",
    "WeaponForgeXml",
    "FMRiverXml",
    "LensFlareXml",
    "FMDataFieldMapXml",
    "RainParam",
    "FeedingXml",
    "PhotoModeChara",
    "RuinXml",
    "FMCollectXml",
    "AlchemyTreeXml",
    "FMRewardXml",
    "FMDataMoveNpcXml",
    "FMDataNoticeXml",
    "HousingXml",
    "FMDataEnlivenNpcXml",
    "ReasoningMemoXmlMgr",
    "GraphicsOptionXml",
    "QuickMenuXml",
};

constexpr std::array<const char*, XmlLoader::kReleaseCount> kReleaseNames = {
    "FieldShadowParam",
    "UnderWaterParamXml",
    "CharaXml",
    "QVCurveData",
    "ItemXml",
    "SystemMessageXml",
    "DeliveryXml",
    "ShopXml",
    "FMDataMapControlXml",
    "FMDataMarqueeXml",
    "FriendXml",
    "FMDataNpcXml",
    "FMDataEnemyXml",
    "BonusXml",
    "AchievementXml",
    "SystemDataList",
    "MixXml",
    "FMSkyDefaultXml",
    "FMSkyWeatherXml",
    "FieldVisualEffect",
    "CharaRegistry",
    "TextDataXml",
    "BtlXml",
    "PartyXml",
    "EnemyXml",
    "SkillXml",
    "TobsActionTable",
    "TobsSoundXmlLoader",
    "TobsEffectXmlLoader",
    "QornXml",
    "SummaryXml",
    "BtlVoiceXml",
    "EventShadowParam",
    "QuestXml",
    "FieldSoundXml",
    "FMProgressXml",
    "MapMarkerXml",
    "WeaponForgeXml",
    "FMRiverXml",
    "LensFlareXml",
    "FMDataFieldMapXml",
    "FeedingXml",
    "PhotoModeChara",
    "FieldCharaUtility",
    "RainParam",
    "RuinXml",
    "FMCollectXml",
    "AlchemyTreeXml",
    "FMRewardXml",
    "FMDataMoveNpcXml",
    "FMDataNoticeXml",
    "Housing::DataManager",
    "FMDataEnlivenNpcXml",
    "ReasoningMemoXmlMgr",
    "GraphicsOptionXml",
    "QuickMenuXml",
};

constexpr std::array<int, 12> kQueuedSteps = {5, 8, 10, 12, 14, 22, 25, 30, 37, 40, 44, 45};

bool xmlLoaderInRange(int i, int n) { return i >= 0 && i < n; }

StepEntry stepAt(int i) {
    std::lock_guard<std::mutex> guard(g_registryLock);
    return g_steps[i];
}

std::uint32_t reloadFirstHalf(vexa::CThread*, void*) {
    const std::int32_t range[2] = {1, 27};
    XmlLoader::reloadXmlRange(nullptr, range);
    return 0;
}

std::uint32_t reloadSecondHalf(vexa::CThread*, void*) {
    const std::int32_t range[2] = {27, XmlLoader::kBootStepCount};
    XmlLoader::reloadXmlRange(nullptr, range);
    return 0;
}

}  // namespace

// ---- parse queue

void XmlLoader::setParseMode(ParseMode mode) { g_queue.mode = mode; }

XmlLoader::ParseMode XmlLoader::getParseMode() { return g_queue.mode; }

bool XmlLoader::isParseQueueRunning() { return g_queue.jobs != nullptr; }

void XmlLoader::startParseQueue() {
    // A queue left running by a caller that never ended it is drained first,
    // so no job is lost and no thread leaks.
    if (g_queue.jobs) endParseQueue();
    g_queue.jobs = new std::deque<parseArg::base*>;
    g_queue.count = 0;
    g_queue.failures = 0;
    g_queue.quit = 0;
    if (g_queue.mode == ParseMode::kThread) {
        vexa::CSystem* system = vexa::CSystem::Get();
        g_queue.thread = system
                             ? system->CreateThread(&XmlLoader::parseThreadMain, nullptr, kParseThreadStack,
                                                    kParseThreadPriorityStep, 0, "parse")
                             : nullptr;
        if (g_queue.thread) {
            g_queue.thread->Start();
        } else {
            vexa::DebugPrint("XmlLoader :: parse thread not created, parsing on the loading thread\n");
        }
    }
}

void XmlLoader::pushParseJob(parseArg::base* job) {
    if (!job) return;
    if (!g_queue.jobs || !g_queue.thread) {
        runJob(job);
        return;
    }
    std::lock_guard<brisal::QVSpinLock> guard(g_queue.lock);
    g_queue.jobs->push_back(job);
    g_queue.count.fetch_add(1);
}

bool XmlLoader::endParseQueue() {
    if (!g_queue.jobs) return true;
    g_queue.quit = 1;
    if (g_queue.thread) {
        g_queue.thread->Join();
        vexa::CResource::LockedRelease(g_queue.thread);
        g_queue.thread = nullptr;
    }
    // Jobs queued while the thread was ending (or without a thread) still run.
    while (parseArg::base* job = popJob()) {
        runJob(job);
        finishJob();
    }
    delete g_queue.jobs;
    g_queue.jobs = nullptr;
    return g_queue.failures.load() == 0;
}

void XmlLoader::waitForParse(const void* owner) {
    if (!owner || t_onParseThread) return;
    while (isOwnerBusy(owner)) platform::sleepMs(1);
}

std::uint32_t XmlLoader::parseThreadMain(vexa::CThread*, void*) {
    t_onParseThread = true;
    for (;;) {
        if (g_queue.count.load() > 0) {
            if (parseArg::base* job = popJob()) {
                runJob(job);
                finishJob();
            }
            continue;
        }
        if (g_queue.quit.load()) return 0;
        platform::sleepMs(1);
    }
}

// ---- registry

void XmlLoader::registerStep(int step, StepFunc load, StepFunc reload) {
    if (!VEXA_ASSERT(xmlLoaderInRange(step, kBootStepCount))) return;
    std::lock_guard<std::mutex> guard(g_registryLock);
    g_steps[step] = {load, reload ? reload : load};
}

void XmlLoader::registerRelease(int slot, ReleaseFunc release) {
    if (!VEXA_ASSERT(xmlLoaderInRange(slot, kReleaseCount))) return;
    std::lock_guard<std::mutex> guard(g_registryLock);
    g_releases[slot] = release;
}

void XmlLoader::clearRegistry() {
    std::lock_guard<std::mutex> guard(g_registryLock);
    g_steps = {};
    g_releases = {};
    installBuiltInSteps();
}

const char* XmlLoader::getStepName(int step) { return xmlLoaderInRange(step, kBootStepCount) ? kStepNames[step] : ""; }

const char* XmlLoader::getReleaseName(int slot) {
    return xmlLoaderInRange(slot, kReleaseCount) ? kReleaseNames[slot] : "";
}

bool XmlLoader::isQueuedStep(int step) {
    for (int q : kQueuedSteps)
        if (q == step) return true;
    return false;
}

bool XmlLoader::hasStep(int step) { return xmlLoaderInRange(step, kBootStepCount) && stepAt(step).load != nullptr; }

void XmlLoader::setQuitCheck(QuitCheck check) { g_quitCheck = check ? check : &frameworkQuitRequested; }

bool XmlLoader::isQuitRequested() { return quitRequested(); }

// ---- lists

bool XmlLoader::smartLoadXml(std::uint8_t mode) {
    startParseQueue();
    for (int i = 0; i < kBootStepCount; ++i) {
        if ((mode == 1) != (i == 0)) continue;
        const StepEntry step = stepAt(i);
        if (!step.load) {
            vexa::DebugPrint("XmlLoader :: smartLoadXml step %d (%s) has no owner, skipped\n", i,
                             kStepNames[i]);
            continue;
        }
        if (quitRequested()) return false;
        platform::sleepMs(1);
        if (!step.load()) {
            vexa::DebugPrint("XmlLoader :: smartLoadXml step %d (%s) failed\n", i, kStepNames[i]);
            vexa::ReportSuperAssertion(__FILE__, __LINE__, "XmlLoader::smartLoadXml",
                                       "XmlLoader :: smartLoadXml error:%d\n", i);
            return false;
        }
    }
    return true;
}

bool XmlLoader::reloadXmlRange(void*, const std::int32_t* range) {
    if (!range) return false;
    const int first = range[0] < 0 ? 0 : range[0];
    const int end = range[1] > kBootStepCount ? kBootStepCount : range[1];
    for (int i = first; i < end; ++i) {
        const StepEntry step = stepAt(i);
        if (!step.reload) continue;
        if (quitRequested()) return false;
        platform::sleepMs(0);
        if (!step.reload()) {
            vexa::ReportSuperAssertion(__FILE__, __LINE__, "XmlLoader::reloadXmlRange",
                                       "XmlLoader :: reloadAllXml error:%d\n", i);
            return false;
        }
    }
    return true;
}

bool XmlLoader::reloadAllXml() {
    vexa::DebugPrint("XmlLoader :: reloadAllXml start\n");
    const std::int64_t t0 = vexa::GetPerformanceCounter();
    const std::int32_t range[2] = {0, kBootStepCount};
    const bool ok = reloadXmlRange(nullptr, range);
    const std::int64_t t1 = vexa::GetPerformanceCounter();
    const vexa::CSystem* system = vexa::CSystem::Get();
    const std::int64_t frequency =
        (system && system->GetCounterFrequency() > 0) ? system->GetCounterFrequency() : 1000;
    const double micros = double(t1 - t0) * 1000000.0 / double(frequency);
    vexa::DebugPrint("XmlLoader :: reloadAllXml end (%0.2f sec)\n", micros * 1e-6);
    return ok;
}

bool XmlLoader::reloadAllXmlWithOutShader() {
    vexa::DebugPrint("XmlLoader :: reloadAllXmlWithOutShader start\n");
    std::vector<brisal::ParallelProcedure> halves = {&reloadFirstHalf, &reloadSecondHalf};
    brisal::runParallel(nullptr, halves);
    vexa::DebugPrint("XmlLoader :: reloadAllXml end\n");
    return true;
}

bool XmlLoader::releaseAll() {
    releaseShaderParam();
    std::array<ReleaseFunc, kReleaseCount> releases;
    {
        std::lock_guard<std::mutex> guard(g_registryLock);
        releases = g_releases;
    }
    for (ReleaseFunc release : releases)
        if (release) release();
    return true;
}
