#include "framework/core/ProcessEntry.h"

#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "engine/core/Random.h"
#include "framework/core/QVFramework.h"
#include "framework/core/StoreHooks.h"
#include "framework/file/QVFileManager.h"
#include "framework/file/QVPath.h"
#include "platform/GraphicsDevice.h"
#include "platform/InstanceLock.h"
#include "platform/NativePath.h"
#include "platform/Sleep.h"
#include "platform/Thread.h"
#include "platform/Window.h"

namespace brisal {

const char* const kInstanceLockName = "PondelSteam";

namespace {
std::atomic<bool> g_gameThreadFinished{false};

// -1: no boot phase; 0: booting; 1: booted.
std::atomic<int> g_bootPhase{-1};
std::atomic<int64_t> g_bootFrames{0};
std::atomic<int64_t> g_frames{0};
std::atomic<bool> g_frameLimitReached{false};
std::atomic<bool> g_pacing{true};
std::atomic<uint32_t> g_bootFailures{0};
std::mutex g_summaryLock;
std::string g_firstBootFailure;

constexpr const char* kUsage =
    "usage: horl [--frames N] [--no-pacing] [--root DIR] [--help]\n"
    "  --frames N   end the run after N frames counted from the title (0 or more)\n"
    "  --no-pacing  present as fast as possible instead of at 60 Hz\n"
    "  --root DIR   the folder mounted as ROOT: (default: the executable's folder)\n"
    "  --help       print this and end\n"
    "environment: BRISAL_MEMORY_PROFILE=default|small chooses the heap sizes\n";

// A whole decimal count from 0 to INT64_MAX, nothing else.
bool parseCount(const char* text, int64_t* out) {
    if (!text || !*text) return false;
    int64_t v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        const int digit = *p - '0';
        if (v > (INT64_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    *out = v;
    return true;
}
}  // namespace

const char* processUsage() { return kUsage; }

void beginBootPhase() {
    g_bootPhase.store(0);
    g_bootFailures.store(0);
    std::lock_guard<std::mutex> guard(g_summaryLock);
    g_firstBootFailure.clear();
}

void endBootPhase() {
    int booting = 0;
    g_bootPhase.compare_exchange_strong(booting, 1);
}

void noteBootFailure(const char* what) {
    if (g_bootFailures.fetch_add(1) == 0) {
        std::lock_guard<std::mutex> guard(g_summaryLock);
        g_firstBootFailure = what ? what : "";
    }
}

RunSummary lastRunSummary() {
    RunSummary r;
    r.bootFrames = g_bootFrames.load();
    r.frames = g_frames.load();
    r.bootEnded = g_bootPhase.load() != 0;
    r.frameLimitReached = g_frameLimitReached.load();
    r.bootFailures = g_bootFailures.load();
    std::lock_guard<std::mutex> guard(g_summaryLock);
    r.firstBootFailure = g_firstBootFailure;
    return r;
}

std::string describeRun(const RunSummary& r) {
    std::string text = "run: " + std::to_string(r.frames) + " frames";
    if (g_bootPhase.load() >= 0) {
        text += r.bootEnded ? " after the title (boot " + std::to_string(r.bootFrames) + " frames)"
                            : " (the boot did not reach the title)";
    }
    text += r.frameLimitReached ? "; ended: frame limit reached\n" : "; ended: quit requested\n";
    if (r.bootFailures) {
        text += "run: the boot had " + std::to_string(r.bootFailures) + " failure" +
                (r.bootFailures == 1 ? "" : "s") + ", first: " + r.firstBootFailure + "\n";
    }
    return text;
}

ParseOutcome parseProcessArguments(int argc, char** argv, ProcessOptions* out, std::string* message) {
    auto fail = [message](std::string text) {
        if (message) *message = std::move(text);
        return ParseOutcome::kError;
    };
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            return ParseOutcome::kHelp;
        } else if (std::strcmp(a, "--frames") == 0) {
            if (i + 1 >= argc) return fail("--frames needs a frame count");
            int64_t n = 0;
            if (!parseCount(argv[++i], &n))
                return fail(std::string("--frames: '") + argv[i] + "' is not a frame count (0 to " +
                            std::to_string(INT64_MAX) + ")");
            out->maxFrames = n;
        } else if (std::strcmp(a, "--no-pacing") == 0) {
            out->pacePresents = false;
        } else if (std::strcmp(a, "--root") == 0) {
            if (i + 1 >= argc) return fail("--root needs a folder");
            char resolved[PATH_MAX];
            struct stat st;
            if (!::realpath(argv[++i], resolved) || ::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
                return fail(std::string("--root: '") + argv[i] + "' is not an existing folder");
            out->rootFolder = resolved;
        } else {
            return fail(std::string("unknown argument '") + a + "'");
        }
    }
    return ParseOutcome::kRun;
}

bool parseProcessOptions(int argc, char** argv, ProcessOptions* out) {
    return parseProcessArguments(argc, argv, out, nullptr) == ParseOutcome::kRun;
}

int setupProcessGlobals() {
    QVPath::initialize();
    randSeed(static_cast<uint32_t>(std::time(nullptr)));
    return 0;
}

uint32_t gameThreadMain(QVFramework& fw, int64_t maxFrames) {
    g_bootFrames.store(0);
    g_frames.store(0);
    g_frameLimitReached.store(false);
    fw.initializeGameThread();
    while (!fw.endRequested.load()) {
        // Frames of the boot (the one reaching the title included) do not
        // count against the limit: a short run still sees the title.
        const bool booting = g_bootPhase.load() == 0;
        fw.doFrame();
        if (booting) {
            g_bootFrames.fetch_add(1);
            // The boot mostly waits for the loading thread; an unpaced run
            // would spin thousands of empty frames meanwhile.
            if (!g_pacing.load()) platform::sleepMs(1);
            continue;
        }
        const int64_t frames = g_frames.fetch_add(1) + 1;
        if (maxFrames >= 0 && frames >= maxFrames && !g_frameLimitReached.load()) {
            g_frameLimitReached.store(true);
            fw.requestEnd();
        }
    }
    fw.terminateGameThread();
    g_gameThreadFinished = true;
    return 0;
}

int runProcess(QVFramework& fw, const ProcessOptions& options) {
    uint32_t lastError = 0;
    platform::InstanceLock* lock = platform::createInstanceLock(kInstanceLockName, &lastError);
    if (lastError == platform::kErrorAlreadyExists) {
        std::fputs("horl: another instance is running (it holds the single-instance lock); this one ends\n",
                   stderr);
        platform::closeInstanceLock(lock);
        return 0;
    }
    if (!lock) return 0;

    platform::disableInputMethod(0);
    if (!storeInitialize()) {
        platform::closeInstanceLock(lock);
        return 0;
    }
    // The game's data lies next to the executable unless the user names
    // another folder.
    QVFileManager::setRootFolder(options.rootFolder.empty() ? std::string()
                                                            : platform::toProgramPath(options.rootFolder));
    setupProcessGlobals();
    platform::setPresentPacing(options.pacePresents);
    g_pacing.store(options.pacePresents);

    platform::Message msg;
    platform::peekMessage(&msg, nullptr, platform::PM_NOREMOVE);

    if (fw.initialize(0, 0) != 0) {
        fw.terminate();
        // The lock and the store client are left to the end of the process.
        return 1;
    }

    g_gameThreadFinished = false;
    platform::Thread gameThread;
    gameThread.start([&fw, &options]() { return gameThreadMain(fw, options.maxFrames); }, {}, 0x10000);

    while (!fw.endRequested.load() && !g_gameThreadFinished.load()) {
        bool quitSeen = false;
        while (platform::peekMessage(&msg, nullptr, platform::PM_REMOVE)) {
            if (msg.message == platform::WM_QUIT) {
                platform::sendMessage(QVFramework::window(), platform::WM_CLOSE, 0, 0);
                fw.requestEnd();
                quitSeen = true;
                break;
            }
            platform::translateMessage(msg);
            platform::dispatchMessage(msg);
        }
        platform::sleepMs(10);
        if (quitSeen) break;
    }

    gameThread.join();
    storeShutdown();
    fw.saveProfile();
    std::fputs(describeRun(lastRunSummary()).c_str(), stdout);
    std::fflush(stdout);
    platform::closeInstanceLock(lock);
    return 0;
}

}  // namespace brisal
