#include "framework/core/QVNowLoading.h"

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/sound/system/SubmitFrame.h"
#include "framework/core/QVFramework.h"
#include "framework/core/FrameworkSections.h"
#include "framework/sound/QVSound.h"
#include "platform/Clock.h"
#include "platform/CriticalSection.h"
#include "platform/DebugOutput.h"
#include "platform/Sleep.h"

namespace brisal {

namespace {
void (*g_captureDrawer)(vexa::CGraphicsDevice*) = nullptr;

bool endRequested() {
    QVFramework* fw = QVFramework::instance();
    return fw && fw->endRequested.load() != 0;
}

float secondsBetween(int64_t from, int64_t to) {
    int64_t freq = 0;
    if (!platform::performanceFrequency(&freq) || freq <= 0) freq = 1000;
    return static_cast<float>(static_cast<double>(static_cast<uint64_t>(to - from)) /
                              static_cast<double>(static_cast<uint64_t>(freq)));
}

constexpr int kWaitLimit = 3001;
}  // namespace

void QVNowLoading::setScreenCaptureDrawer(void (*drawer)(vexa::CGraphicsDevice*)) {
    g_captureDrawer = drawer;
}

QVNowLoading::QVNowLoading() : drawSection_(std::make_unique<platform::CriticalSection>()) {}

QVNowLoading::~QVNowLoading() = default;

float QVNowLoading::elapsed() {
    std::lock_guard<std::mutex> g(lock_);
    return elapsed_;
}

bool QVNowLoading::waitForDrawer() {
    for (int i = 0; i < kWaitLimit && drawing_.load(); ++i) {
        if (endRequested()) return false;
        platform::sleepMs(1);
    }
    return !drawing_.load();
}

void QVNowLoading::activateFresh() {
    std::lock_guard<std::mutex> g(lock_);
    elapsed_ = 0;
    lastTime_ = platform::performanceCounter();
    active_ = 1;
}

void QVNowLoading::setActive(bool show, bool resetTimer) {
    if (!active_.load() && show) {
        std::lock_guard<std::mutex> g(lock_);
        if (resetTimer) {
            elapsed_ = 0;
            lastTime_ = platform::performanceCounter();
        }
        active_ = 1;
    } else if (active_.load() && !show) {
        waitForDrawer();
        std::lock_guard<std::mutex> g(lock_);
        if (resetTimer) elapsed_ = 0;
        active_ = 0;
    }
}

void QVNowLoading::forceSleep() {
    if (drawing_.load()) platform::debugOutput("\nQVNowLoading::forceSleep() executed.\n\n");
    if (!active_.load()) return;
    waitForDrawer();
    {
        std::lock_guard<std::mutex> g(lock_);
        elapsed_ = 0;
        active_ = 0;
    }
    activateFresh();
}

void QVNowLoading::forceAwake() {
    if (active_.load()) {
        std::lock_guard<std::mutex> g(lock_);
        elapsed_ = 2.0f;
    } else {
        activateFresh();
    }
    // A short pass can set and clear the drawing flag between two looks, so a
    // pass drawn since the call counts as well.
    const auto awake = [this, passes = drawnPasses_.load()] {
        return drawing_.load() || drawnPasses_.load() != passes;
    };
    int i = 0;
    for (; i < kWaitLimit && !awake(); ++i) {
        if (endRequested()) break;
        platform::sleepMs(1);
    }
    if (!awake() && (i >= kWaitLimit || endRequested()))
        platform::debugOutput("QVNowLoading::forceAwake() failed.");
    platform::debugOutput("\nQVNowLoading::forceAwake() executed.\n\n");
}

void QVNowLoading::requestQuit() { quit_ = 1; }

void QVNowLoading::beginFrame() {
    framePaused_ = 1;
    while (drawing_.load()) platform::sleepMs(0);
    std::lock_guard<std::mutex> g(lock_);
    elapsed_ = 0;
}

void QVNowLoading::endFrame() { framePaused_ = 0; }

bool QVNowLoading::runPass() {
    if (endRequested()) return false;
    if (!active_.load()) {
        std::lock_guard<std::mutex> g(lock_);
        elapsed_ = 0;
        lastTime_ = platform::performanceCounter();
        return true;
    }
    float dt;
    bool wait;
    {
        std::lock_guard<std::mutex> g(lock_);
        const int64_t now = platform::performanceCounter();
        dt = secondsBetween(lastTime_, now);
        lastTime_ = now;
        wait = elapsed_ < 1.0f || framePaused_.load();
        if (wait) elapsed_ += dt;
    }
    if (wait) {
        if (drawStarted_) {
            onDrawEnd();
            drawStarted_ = 0;
        }
        return true;
    }
    if (!drawStarted_) {
        onDrawBegin();
        drawStarted_ = 1;
    }
    vexa::CGraphicsDevice* device = QVFramework::getDevice();
    QVFramework::lockFrame();
    QVFramework::lockScreenResources();
    drawing_ = 1;
    drawSection_->enter();
    lockRender();
    lockDevice();
    update(dt);
    // Every target cleared to opaque black and the far depth.
    if (device && device->Begin(0x3F, 0xFF000000u, 1.0f, 0)) {
        if (g_captureDrawer) g_captureDrawer(device);
        draw(device);
        device->End(0);
    }
    if (device) vexa::SubmitFrame(device, QVSound::soundSystem(), 0);
    ++drawnPasses_;
    unlockDevice();
    unlockRender();
    drawSection_->leave();
    QVFramework::unlockFrame();
    QVFramework::unlockScreenResources();
    drawing_ = 0;
    return true;
}

void QVNowLoading::run() {
    {
        std::lock_guard<std::mutex> g(lock_);
        lastTime_ = platform::performanceCounter();
    }
    if (quit_.load()) return;
    do {
        if (!runPass()) return;
        platform::sleepMs(20);
    } while (!quit_.load());
}

}  // namespace brisal
